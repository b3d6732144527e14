#include "GloamUIWeaponSelector.h"

#include "GloamInventoryItemDatabase.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIWeaponSelector) {
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mHighlightedIndex, CPF_Transient);
  PROPERTY(mCurrentSlot, CPF_Transient);
  PROPERTY(mSelectedSlot, CPF_Transient);
  PROPERTY(mQuickSelectSlots, CPF_Transient);
  PROPERTY(mQuickItems, CPF_Transient);
  PROPERTY(mQuickItemOldCounts, CPF_Transient);
  PROPERTY(mQuickItemCounts, CPF_Transient);
  PROPERTY(mHealthState, CPF_Transient);
  PROPERTY_BOOL(mbFocusFull, CPF_Transient);
  PROPERTY_BOOL(mbBarOpen, CPF_Transient);
}

void UGloamUIWeaponSelector::SetMode(INT _Mode) {
  mMode = _Mode;
  if (!mbOpen) Open();
}

void UGloamUIWeaponSelector::Close() {
  mMode = MODE_Closed;
  mHighlightedIndex = -1;
  if (mbOpen) Super::Close();
}

void UGloamUIWeaponSelector::SetHighlighted(INT _Index) {
  mHighlightedIndex = mSlots.IsValidIndex(_Index) ? _Index : -1;
  if (mHighlightedIndex >= 0 && (mMode == MODE_QuickSelect1 || mMode == MODE_QuickSelect2)) {
    SetQuickSelect(mMode - MODE_QuickSelect1, mHighlightedIndex);
  }
}

void UGloamUIWeaponSelector::SetQuickSelect(INT _QuickSlot, INT _Slot) {
  if (_QuickSlot != 0 && _QuickSlot != 1) return;
  mQuickSelectSlots[_QuickSlot] = mSlots.IsValidIndex(_Slot) ? _Slot : -1;
}

void UGloamUIWeaponSelector::CloseMenuAndBar() {
  Close();
  CloseBar();
}

void UGloamUIWeaponSelector::SetItems(const TArray<UGloamInventoryItemSettings*>& _Items) {
  mSlots.Empty(_Items.Num());
  for (UGloamInventoryItemSettings* Item : _Items) {
    FGloamUIWeaponSlot Slot;
    Slot.Item = Item;
    Slot.bDirty = TRUE;
    mSlots.AddItem(Slot);
  }
  // Slots past the new list are no slots any more.
  if (!mSlots.IsValidIndex(mCurrentSlot)) mCurrentSlot = -1;
  if (!mSlots.IsValidIndex(mSelectedSlot)) mSelectedSlot = -1;
  if (!mSlots.IsValidIndex(mHighlightedIndex)) mHighlightedIndex = -1;
  for (INT& Quick : mQuickSelectSlots) {
    if (!mSlots.IsValidIndex(Quick)) Quick = -1;
  }
  RefreshLabels();
}

UGloamInventoryItemSettings* UGloamUIWeaponSelector::GetItem(INT _Slot) const {
  return mSlots.IsValidIndex(_Slot) ? mSlots(_Slot).Item : nullptr;
}

INT UGloamUIWeaponSelector::FindSlot(const UGloamInventoryItemSettings* _Item) const {
  if (!_Item) return -1;
  for (INT Index = 0; Index < mSlots.Num(); ++Index) {
    if (mSlots(Index).Item == _Item) return Index;
  }
  return -1;
}

void UGloamUIWeaponSelector::SetItemCount(INT _Slot, INT _OldCount, INT _NewCount) {
  if (!mSlots.IsValidIndex(_Slot)) return;
  FGloamUIWeaponSlot& Slot = mSlots(_Slot);
  Slot.OldCount = _OldCount;
  Slot.Count = _NewCount;
  Slot.bDirty = TRUE;
}

void UGloamUIWeaponSelector::SetItemMaxCount(INT _Slot, INT _Cap) {
  if (!mSlots.IsValidIndex(_Slot)) return;
  mSlots(_Slot).Cap = _Cap;
  mSlots(_Slot).bDirty = TRUE;
}

void UGloamUIWeaponSelector::SetItemFlag(INT _Slot, UBOOL _bFlag) {
  if (!mSlots.IsValidIndex(_Slot) || mSlots(_Slot).bFlag == (_bFlag != 0)) return;
  mSlots(_Slot).bFlag = _bFlag != 0;
  mSlots(_Slot).bDirty = TRUE;
}

void UGloamUIWeaponSelector::SetItemDisabled(INT _Slot, UBOOL _bDisabled) {
  if (!mSlots.IsValidIndex(_Slot) || mSlots(_Slot).bDisabled == (_bDisabled != 0)) return;
  mSlots(_Slot).bDisabled = _bDisabled != 0;
  mSlots(_Slot).bDirty = TRUE;
}

UBOOL UGloamUIWeaponSelector::IsItemDisabled(INT _Slot) const {
  return mSlots.IsValidIndex(_Slot) && mSlots(_Slot).bDisabled;
}

void UGloamUIWeaponSelector::SetCurrentSlot(INT _Slot) {
  if (_Slot == -1 || mSlots.IsValidIndex(_Slot)) mCurrentSlot = _Slot;
}

void UGloamUIWeaponSelector::SetSelectedSlot(INT _Slot) {
  if (_Slot == -1 || mSlots.IsValidIndex(_Slot)) mSelectedSlot = _Slot;
}

void UGloamUIWeaponSelector::SetQuickItems(UGloamInventoryItemSettings* _Health, UGloamInventoryItemSettings* _Focus) {
  mQuickItems[0] = _Health;
  mQuickItems[1] = _Focus;
}

void UGloamUIWeaponSelector::SetQuickItemEnabled(INT _Index, UBOOL _bEnabled) {
  if (_Index == 0 || _Index == 1) mbQuickItemEnabled[_Index] = _bEnabled != 0;
}

void UGloamUIWeaponSelector::SetQuickItemCount(INT _Index, INT _OldCount, INT _NewCount) {
  if (_Index != 0 && _Index != 1) return;
  mQuickItemOldCounts[_Index] = _OldCount;
  mQuickItemCounts[_Index] = Max(_NewCount, 0);
}

UBOOL UGloamUIWeaponSelector::IsReady() const { return GetHUD() != nullptr; }

void UGloamUIWeaponSelector::RefreshLabels() {
  for (FGloamUIWeaponSlot& Slot : mSlots) {
    const FString Label = Slot.Item ? LocalizeItemName(Slot.Item) : FString();
    if (Label == Slot.Label) continue;
    Slot.Label = Label;
    Slot.bDirty = TRUE;
  }
}

void UGloamUIWeaponSelector::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUIWeaponSlot& Slot : mSlots) {
    if (Slot.Item) ObjectArray.AddItem(Slot.Item);
  }
}
