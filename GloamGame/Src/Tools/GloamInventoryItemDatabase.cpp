#include "GloamInventoryItemDatabase.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamItemSettings) {}

IMPLEMENT_CLASS(UGloamInventoryItemDatabase) { PROPERTY(mItems); }


void UGloamInventoryItemDatabase::GetItems(TArray<UGloamItemSettings*>& _Out, const FString& _Filter) const {
  _Out.Empty();
  for (UGloamItemSettings* Item : mItems) {
    if (Item && (_Filter.IsEmpty() || Item->GetName().StartsWith(*_Filter))) _Out.AddItem(Item);
  }
}
