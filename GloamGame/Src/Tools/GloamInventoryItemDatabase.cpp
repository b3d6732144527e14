#include "GloamInventoryItemDatabase.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamItemSettings) {}

IMPLEMENT_CLASS(UGloamInventoryItemDatabase) { PROPERTY(mItems); }


UGloamItemSettings* UGloamInventoryItemDatabase::FindItem(FName _Name) const {
  if (_Name.IsNone()) return nullptr;
  for (UGloamItemSettings* Item : mItems) {
    if (Item && Item->GetFName() == _Name) return Item;
  }
  return nullptr;
}

void UGloamInventoryItemDatabase::GetItems(TArray<UGloamItemSettings*>& _Out, const FString& _Filter) const {
  _Out.Empty();
  for (UGloamItemSettings* Item : mItems) {
    if (Item && (_Filter.IsEmpty() || Item->GetName().StartsWith(*_Filter))) _Out.AddItem(Item);
  }
}
