#include "GloamInventorySystem.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamInventoryItem, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
}

IMPLEMENT_STRUCT(FGloamShopStock, GloamGame) {
  PROPERTY(mProgressIndex);
  PROPERTY(mItems);
}

IMPLEMENT_CLASS(UGloamInventorySystem) { PROPERTY(mItems); }

IMPLEMENT_CLASS(UGloamInventorySystem_Shop) { PROPERTY(mStock); }

void UGloamInventorySystem::AddItemByName(FName _Item, INT _Count) {
  if (_Count <= 0 || _Item.IsNone()) return;
  for (FGloamInventoryItem& Entry : mItems) {
    if (Entry.mItem == _Item) {
      Entry.mCount += _Count;
      return;
    }
  }
  mItems.AddItem(FGloamInventoryItem{_Item, _Count});
}

INT UGloamInventorySystem::GetItemCount(FName _Item) const {
  for (const FGloamInventoryItem& Entry : mItems) {
    if (Entry.mItem == _Item) return Entry.mCount;
  }
  return 0;
}

INT UGloamInventorySystem::GetTotalItemCount() const {
  INT Total = 0;
  for (const FGloamInventoryItem& Entry : mItems) Total += Entry.mCount;
  return Total;
}

UBOOL UGloamInventorySystem_Shop::Restock(INT _ProgressIndex) {
  for (const FGloamShopStock& Stock : mStock) {
    if (Stock.mProgressIndex != _ProgressIndex) continue;
    for (const FGloamInventoryItem& Item : Stock.mItems) AddItemByName(Item.mItem, Item.mCount);
    return TRUE;
  }
  return FALSE;
}
