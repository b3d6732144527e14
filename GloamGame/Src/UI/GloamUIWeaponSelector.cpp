#include "GloamUIWeaponSelector.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIWeaponSelector) {
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mItems, CPF_Transient);
  PROPERTY(mHighlightedIndex, CPF_Transient);
  PROPERTY(mQuickSelectItems, CPF_Transient);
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
  mHighlightedIndex = mItems.IsValidIndex(_Index) ? _Index : -1;
  if (mHighlightedIndex >= 0 && (mMode == MODE_QuickSelect1 || mMode == MODE_QuickSelect2)) {
    SetQuickSelect(mMode - MODE_QuickSelect1, mItems(mHighlightedIndex));
  }
}

void UGloamUIWeaponSelector::SetQuickSelect(INT _Slot, FName _Item) {
  if (_Slot == 0 || _Slot == 1) mQuickSelectItems[_Slot] = _Item;
}
