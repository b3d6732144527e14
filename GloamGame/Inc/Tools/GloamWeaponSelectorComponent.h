// The hero's weapon selector: the item of each slot, the slot selected, and the keyboard's number,
// next and previous keys, which it reads every tick.
#pragma once

#include "UnArray.h"
#include "UnComponent.h"
#include "UnName.h"

class UGloamInventorySystem;

class UGloamWeaponSelectorComponent : public UActorComponent {
  DECLARE_CLASS(UGloamWeaponSelectorComponent, UActorComponent, 0, GloamGame)

public:
  // The item each slot holds (None: an empty slot).
  TArray<FName> mSlotItems;
  // The selected slot; -1 for none.
  INT mCurrentSlot = -1;
  // The inventory whose items the slots use.
  UGloamInventorySystem* mInventory = nullptr;

  // The slot's item is one the inventory holds.
  virtual UBOOL CanSelectSlot(INT _Slot) const;
  // Selects the slot (-1 does nothing); _Flag is the selection's source (1: a key).
  virtual void SelectSlot(INT _Slot, INT _Flag);
  INT GetCurrentSlot() const { return mCurrentSlot; }
  // 0 at rest; 1-3 while it opens, shows or switches (no shot is released then).
  BYTE mBusyState = 0;
  UBOOL IsBusy() const { return mBusyState >= 1 && mBusyState <= 3; }
  INT GetNumSlots() const { return mSlotItems.Num(); }

  // The keyboard's selection, unless quick saves are blocked now (a menu, a video, an interaction).
  void Tick(FLOAT _DeltaSeconds) override;
};
