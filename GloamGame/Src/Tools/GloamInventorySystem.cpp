#include "GloamInventorySystem.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamInventoryItem, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
}

IMPLEMENT_STRUCT(FGloamInventoryNotice, GloamGame) {
  PROPERTY(mItem);
  PROPERTY(mCount);
  PROPERTY(mReason);
}

IMPLEMENT_STRUCT(FGloamShopStock, GloamGame) {
  PROPERTY(mProgressIndex);
  PROPERTY(mItems);
}

IMPLEMENT_CLASS(UGloamInventorySystem) {
  PROPERTY(mItems);
  PROPERTY(mNotices, CPF_Transient);
  PROPERTY(mSelectedItem, CPF_Transient);
  PROPERTY(mItemCaps, CPF_Edit);
}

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

FArchive& operator<<(FArchive& Ar, FGloamInventoryItem& _Item) { return Ar << _Item.mItem << _Item.mCount; }

UBOOL UGloamInventorySystem::RemoveItemByName(FName _Item, INT _Count) {
  if (_Count <= 0 || _Item.IsNone()) return FALSE;
  for (FGloamInventoryItem& Entry : mItems) {
    if (Entry.mItem != _Item) continue;
    if (Entry.mCount < _Count) return FALSE;
    Entry.mCount -= _Count;
    return TRUE;
  }
  return FALSE;
}

void UGloamInventorySystem::AddItemByName(FName _Item, INT _Count, FName _Reason) {
  if (_Count <= 0 || _Item.IsNone()) return;
  AddItemByName(_Item, _Count);
  mNotices.AddItem(FGloamInventoryNotice{_Item, _Count, _Reason});
}

INT UGloamInventorySystem::AddItem(UObject* _ItemSettings, INT _Count, UBOOL /*_bFlag*/) {
  if (!_ItemSettings || _Count < 0) return 0;
  AddItemByName(_ItemSettings->GetFName(), _Count);
  return GetItemCount(_ItemSettings->GetFName());
}

void UGloamInventorySystem::CheckpointWrite(FArchive& Ar) { Ar << mItems; }

void UGloamInventorySystem::CheckpointRead(FArchive& Ar) {
  Ar << mItems;
  // A record that does not read back whole leaves no half inventory.
  if (Ar.IsError()) mItems.Empty();
}

INT UGloamInventorySystem::GetItemCount(FName _Item) const {
  for (const FGloamInventoryItem& Entry : mItems) {
    if (Entry.mItem == _Item) return Entry.mCount;
  }
  return 0;
}

void UGloamInventorySystem::SetItemCount(FName _Item, INT _Count, UBOOL _bNotify) {
  if (_Item.IsNone()) return;
  const INT Before = GetItemCount(_Item);
  for (INT Index = 0; Index < mItems.Num(); ++Index) {
    if (mItems(Index).mItem != _Item) continue;
    if (_Count > 0) {
      mItems(Index).mCount = _Count;
    } else {
      mItems.Remove(Index);
    }
    break;
  }
  if (Before == 0 && _Count > 0) mItems.AddItem(FGloamInventoryItem{_Item, _Count});
  if (_bNotify && _Count > Before) mNotices.AddItem(FGloamInventoryNotice{_Item, _Count - Before, FName()});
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

UBOOL UGloamInventorySystem::IsItemAtCap(FName _Item) const {
  for (const FGloamInventoryItem& Cap : mItemCaps) {
    if (Cap.mItem == _Item) return GetItemCount(_Item) == Cap.mCount;
  }
  return FALSE;
}
