// The hero's weapon selector: the item of each slot, the slot selected, and the keyboard's number,
// next and previous keys, which it reads every tick. It runs the weapon menus' machine
// ("WeaponSelector HSM", GloamWeaponSelectorStates.h), which the hero's 3C hands its input actions.
#pragma once

#include "3C/Gloam3CComponentManager.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnName.h"

class FGameStateMachine;
class UAkEvent;
class UGloamInventorySystem;
struct FGloamWeaponSelectorContext;

class UGloamWeaponSelectorComponent : public UActorComponent, public IGloam3CEventHandler {
  DECLARE_CLASS(UGloamWeaponSelectorComponent, UActorComponent, 0, GloamGame)

public:
  // The item each slot holds (None: an empty slot).
  TArray<FName> mSlotItems;
  // The selected slot; -1 for none.
  INT mCurrentSlot = -1;
  // The inventory whose items the slots use; none set: the owning hero's.
  UGloamInventorySystem* mInventory = nullptr;
  UGloamInventorySystem* GetInventory() const;

  // The slot's item is one the inventory holds.
  virtual UBOOL CanSelectSlot(INT _Slot) const;
  // Selects the slot (-1 does nothing); _Flag is the selection's source (1: a key).
  virtual void SelectSlot(INT _Slot, INT _Flag);
  INT GetCurrentSlot() const { return mCurrentSlot; }
  // 0 at rest; 1-3 while it opens, shows or switches (no shot is released then).
  BYTE mBusyState = 0;
  UBOOL IsBusy() const { return mBusyState >= 1 && mBusyState <= 3; }
  INT GetNumSlots() const { return mSlotItems.Num(); }
  // The bow's arrow kind changed: the slot holding it becomes current (none holding it: nothing).
  virtual void SetArrowItem(FName _Item, UBOOL _bNotify);
  // The item of the first slot, the last excluded, that is one of the database's gear items.
  virtual class UGloamInventoryItemSettings* GetFirstArrowItem() const;

  // -- The menus' side ----------------------------------------------------------------------------
  // The quick-select slots saved with the player's choices (-1: none).
  INT mSavedQuickSelect[2] = {-1, -1};
  // The potion items, and the sounds of the menus (none: silent), posted on the owner.
  FName mHealthPotionItem;
  FName mFocusPotionItem;
  UAkEvent* mMenuOpenedSound = nullptr;
  UAkEvent* mMenuClosedSound = nullptr;
  UAkEvent* mHighlightSound = nullptr;

  // Whether the inventory holds a usable item for the slot.
  UBOOL IsItemUsable(INT _Index) const { return CanSelectSlot(_Index); }
  // Equips the slot's item when it is usable (an index outside the slots does nothing).
  virtual void SelectItem(INT _Index, UBOOL _bEquip);
  // One potion less, when the inventory has one; TRUE when one was taken.
  virtual UBOOL ConsumeHealthPotion();
  virtual UBOOL ConsumeFocusPotion();
  // The HUD's weapon selector offers the slots' items.
  virtual void RefreshItems();
  void PostMenuSound(UAkEvent* _Event);

  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED FGloamWeaponSelectorContext* mContext = nullptr;
  // Once, for a hero with a player: the context and the machine, and the hero's 3C hands its
  // input actions here.
  virtual void InitializeMachine();
  // The machine's input: non-zero when a state consumed the event.
  UBOOL Handle3CEvent(Gloam3CEvent& /*_Event*/) override { return FALSE; }
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override;

  void BeginPlay() override;
  // The keyboard's selection, unless quick saves are blocked now (a menu, a video, an interaction);
  // then the machine.
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
