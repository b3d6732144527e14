#include "GloamWeaponSelectorComponent.h"

#include "GloamInventorySystem.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamWeaponSelectorComponent) {
  PROPERTY(mSlotItems);
  PROPERTY(mCurrentSlot);
  PROPERTY(mInventory);
  PROPERTY(mBusyState, CPF_Transient);
}

UBOOL UGloamWeaponSelectorComponent::CanSelectSlot(INT _Slot) const {
  if (!mSlotItems.IsValidIndex(_Slot) || mSlotItems(_Slot).IsNone() || !mInventory) return FALSE;
  return mInventory->GetItemCount(mSlotItems(_Slot)) > 0;
}

void UGloamWeaponSelectorComponent::SelectSlot(INT _Slot, INT /*_Flag*/) {
  if (_Slot == -1) return;
  mCurrentSlot = _Slot;
}

void UGloamWeaponSelectorComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  if (Input && !IsQuickSaveLoadBlocked()) Input->HandleWeaponSelectionKeys(this);
}
