// The HUD's weapon selector (UI kind 4): the slots with their items, counts, caps and states, the
// two consumable indicators, the slot marked current and the one selected, the two quick-select
// slots, and the radial weapons menu (mode 0) with the two quick-select menus (modes 1 and 2)
// beside the bar that the game pad path opens for a while.
#pragma once

#include "GloamUIHUDComponent.h"
#include "UnString.h"

class UGloamInventoryItemSettings;

inline constexpr INT GLOAMUI_WeaponSelector = 4;

// One slot as the widget shows it. A count or cap of -1 is unknown (the cap: unlimited).
struct FGloamUIWeaponSlot {
  UGloamInventoryItemSettings* Item = nullptr;
  INT OldCount = -1;
  INT Count = -1;
  INT Cap = -1;
  // Shown with the slot's own mark (the selector sets it for items it does not list as unflagged).
  UBOOL bFlag = FALSE;
  UBOOL bDisabled = FALSE;
  // Something changed that the movie has not drawn yet.
  UBOOL bDirty = FALSE;
  FString Label;
};

class UGloamUIWeaponSelector : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIWeaponSelector, UGloamUIHUDComponent, 0, GloamGame)

public:
  UGloamUIWeaponSelector() { Kind = GLOAMUI_WeaponSelector; }

  enum : INT { MODE_Closed = -1, MODE_Weapons = 0, MODE_QuickSelect1 = 1, MODE_QuickSelect2 = 2 };
  INT mMode = MODE_Closed;
  NOT_REFLECTED TArray<FGloamUIWeaponSlot> mSlots;
  INT mHighlightedIndex = -1;
  // The slot marked current (the tool or arrow in hand) and the slot last chosen; -1 for none.
  INT mCurrentSlot = -1;
  INT mSelectedSlot = -1;
  // The slots the two quick-select actions choose (-1: none).
  INT mQuickSelectSlots[2] = {-1, -1};
  // The two consumables (health, focus): their items, whether usable, and their counts.
  UGloamInventoryItemSettings* mQuickItems[2] = {nullptr, nullptr};
  NOT_REFLECTED UBOOL mbQuickItemEnabled[2] = {FALSE, FALSE};
  INT mQuickItemOldCounts[2] = {0, 0};
  INT mQuickItemCounts[2] = {0, 0};
  // The hero's health state (EHealthState) and whether his focus is full.
  INT mHealthState = 0;
  UBOOL mbFocusFull = FALSE;
  BITFIELD mbBarOpen : 1 = 0;

  // -- The menus (the selector's state machine opens and closes them) ----------------------------
  // Opens the menu in the mode.
  virtual void SetMode(INT _Mode);
  // Closes the menu.
  void Close() override;
  UBOOL IsMenuOpen() const { return mMode != MODE_Closed; }
  INT GetHighlightedIndex() const { return mHighlightedIndex; }
  INT GetItemCount() const { return mSlots.Num(); }
  // -1 highlights nothing; in a quick-select mode the slot also becomes that quick-select slot.
  virtual void SetHighlighted(INT _Index);
  // Quick-select slot 0 or 1 chooses the slot (-1: none).
  virtual void SetQuickSelect(INT _QuickSlot, INT _Slot);

  // -- The bar ---------------------------------------------------------------------------------
  virtual void OpenBar() { mbBarOpen = 1; }
  virtual void CloseBar() { mbBarOpen = 0; }
  UBOOL IsBarOpen() const { return mbBarOpen; }
  void CloseMenuAndBar();

  // -- The slots -------------------------------------------------------------------------------
  // One fresh slot per item (null items included), every slot dirty; the labels are refreshed.
  virtual void SetItems(const TArray<UGloamInventoryItemSettings*>& _Items);
  // The slot's item; null outside the list.
  UGloamInventoryItemSettings* GetItem(INT _Slot) const;
  // The slot holding the item (the first); -1 for none.
  INT FindSlot(const UGloamInventoryItemSettings* _Item) const;
  // The setters do nothing for a slot outside the list.
  void SetItemCount(INT _Slot, INT _OldCount, INT _NewCount);
  void SetItemMaxCount(INT _Slot, INT _Cap);
  void SetItemFlag(INT _Slot, UBOOL _bFlag);
  void SetItemDisabled(INT _Slot, UBOOL _bDisabled);
  UBOOL IsItemDisabled(INT _Slot) const;
  // -1 or a slot of the list; anything else is refused.
  void SetCurrentSlot(INT _Slot);
  void SetSelectedSlot(INT _Slot);

  // -- The consumables (0 health, 1 focus) and the hero's state -------------------------------------
  void SetQuickItems(UGloamInventoryItemSettings* _Health, UGloamInventoryItemSettings* _Focus);
  void SetQuickItemEnabled(INT _Index, UBOOL _bEnabled);
  // Counts below 0 are shown as 0.
  void SetQuickItemCount(INT _Index, INT _OldCount, INT _NewCount);
  void SetHealthState(INT _State) { mHealthState = _State; }
  void SetFocusState(UBOOL _bFull) { mbFocusFull = _bFull; }

  // The HUD it draws on is there.
  virtual UBOOL IsReady() const;
  // Each slot's text becomes its item's localized singular name.
  virtual void RefreshLabels();

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
