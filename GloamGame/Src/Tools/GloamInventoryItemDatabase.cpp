#include "GloamInventoryItemDatabase.h"

#include "AkSoundAssets.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamItemSettings) {
  PROPERTY_INT(mValue, CPF_Edit);
  PROPERTY(mWeightClass, CPF_Edit);
  PROPERTY(mPickUpEvent, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCollectionReward, GloamGame) {
  PROPERTY(mItem, CPF_Edit);
  PROPERTY(mCount, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOCollection) {
  PROPERTY(mItems, CPF_Edit);
  PROPERTY(mDisplayName, CPF_Edit);
  PROPERTY(mRewards, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamInventoryItemDatabase) {
  PROPERTY(mItems);
  PROPERTY(mCollections, CPF_Edit);
  PROPERTY(mArrows, CPF_Edit);
}

UBOOL UGloamInventoryItemDatabase::IsInCollection(const UGloamItemSettings* _Item) const {
  if (!_Item) return FALSE;
  for (const UGSOCollection* Collection : mCollections) {
    if (Collection && Collection->mItems.ContainsItem(const_cast<UGloamItemSettings*>(_Item))) return TRUE;
  }
  return FALSE;
}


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

UGSOCollection* FindCollectionContaining(const UObject* _Object, const TArray<UGSOCollection*>& _Collections) {
  if (!_Object) return nullptr;
  for (UGSOCollection* Collection : _Collections) {
    if (!Collection) continue;
    for (const UGloamItemSettings* Item : Collection->mItems) {
      if (Item == _Object) return Collection;
    }
  }
  return nullptr;
}

const TArray<UGSOCollection*>* GetGameLootCollections() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->ItemDatabase ? &Game->ItemDatabase->mCollections : nullptr;
}
