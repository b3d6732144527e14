// The HUD's weapon selector (UI kind 20): the radial weapons menu (mode 0) and the two quick-select
// menus (modes 1 and 2), the item highlighted in it and the items shown in the quick-select slots.
#pragma once

#include "GloamUIComponentManager.h"

inline constexpr INT GLOAMUI_WeaponSelector = 20;

class UGloamUIWeaponSelector : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIWeaponSelector, UGloamUIComponent, 0, GloamGame)

public:
  UGloamUIWeaponSelector() { mKind = GLOAMUI_WeaponSelector; }

  enum : INT { MODE_Closed = -1, MODE_Weapons = 0, MODE_QuickSelect1 = 1, MODE_QuickSelect2 = 2 };
  INT mMode = MODE_Closed;
  // The items the menu offers, in slot order.
  TArray<FName> mItems;
  INT mHighlightedIndex = -1;
  // The item shown in each quick-select slot (None: empty).
  FName mQuickSelectItems[2];

  // Opens the menu in the mode.
  virtual void SetMode(INT _Mode);
  void Close() override;
  INT GetHighlightedIndex() const { return mHighlightedIndex; }
  INT GetItemCount() const { return mItems.Num(); }
  // -1 highlights nothing; in a quick-select mode the item also shows in that slot.
  virtual void SetHighlighted(INT _Index);
  // Slot 0 or 1.
  virtual void SetQuickSelect(INT _Slot, FName _Item);
};
