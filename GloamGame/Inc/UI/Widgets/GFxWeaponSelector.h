// The weapon selectors of the HUD: the game pad's ring of segments around the two potion gauges
// (and its grid variant), and the keyboard's bar of numbered buttons with the two potion buttons at
// its end. They build their slots from the weapon selector's entries and show what it decides:
// selection, counts, potion state, opening and closing.
#pragma once

#include "UnGFxObjects.h"

struct FGloamWeaponSelectorItem;
class UGloamUIWeaponSelector;
class UGFxBarPotionSlot;
class UGFxRadialWeaponSlot;

class UGFxRadialWeaponSelector : public UGFxObject {
  DECLARE_CLASS(UGFxRadialWeaponSelector, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGFxObject* mInfoDisplayer = nullptr;
  UGFxObject* mQuickSwapText = nullptr;
  UGFxObject* mHealthPotion = nullptr;
  UGFxObject* mFocusPotion = nullptr;
  UGFxObject* mSlotHolder = nullptr;
  TArray<UGFxRadialWeaponSlot*> mSlots;
  BYTE mOpenMode = 0;
  BYTE mOpenState = 3;
  INT mSelectedIndex = -1;
  INT MaxSlotCount = 8;
  // Where the entries come from; the running game's weapon selector when none.
  UGloamUIWeaponSelector* mSelector = nullptr;

  virtual void UpdateSlot(INT _Index);
  virtual void RefreshTexts();
  virtual void SelectItem(INT _Index);
  virtual void SetHealthPotionCount(INT _OldCount, INT _NewCount);
  virtual void SetFocusPotionCount(INT _OldCount, INT _NewCount);
  virtual void Open(BYTE _Mode);
  virtual void Close(UBOOL _bInstant);
  virtual void SetFocusPotionVisible(UBOOL _bVisible);
  virtual void SetHealthPotionVisible(UBOOL _bVisible);
  virtual void SetFocusPotionFull(UBOOL _bFull);
  virtual void SetHealthPotionFull(UBOOL _bFull);

  void BuildSlots(const TArray<FGloamWeaponSelectorItem>& _Items);
  UBOOL IsOpen() const { return mOpenState == 0; }
  void UpdateInfoDisplay(const FGloamWeaponSelectorItem* _Item);
  void SetPotionInfo(UGFxObject* _Clip, INT _IconFrame, const FString& _Name, const FString& _ButtonText);
  void SetPotionCounts(UGFxObject* _Clip, INT _OldCount, INT _NewCount);

protected:
  // The weapon selector's entry at the index; null outside its list.
  const FGloamWeaponSelectorItem* FetchItem(INT _Index) const;
};

// The ring's behaviour on a grid of slots.
class UGFxGridWeaponSelector : public UGFxRadialWeaponSelector {
  DECLARE_CLASS(UGFxGridWeaponSelector, UGFxRadialWeaponSelector, CLASS_Transient | CLASS_Config, GloamGame)
};

class UGFxBarWeaponSelector : public UGFxRadialWeaponSelector {
  DECLARE_CLASS(UGFxBarWeaponSelector, UGFxRadialWeaponSelector, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGFxBarPotionSlot* mHealthPotionSlot = nullptr;
  UGFxBarPotionSlot* mFocusPotionSlot = nullptr;
  // Shared by every bar.
  static UBOOL bHealthPotionFull;
  static UBOOL bFocusPotionFull;
  // What this bar's texts last showed of the two; -1 before they were first made.
  NOT_REFLECTED INT mShownHealthFull = -1;
  NOT_REFLECTED INT mShownFocusFull = -1;

  // Position 0 to 9 of the bar shows these entries; -1 outside.
  static INT BarItemIndex(INT _Position);
  // The first position showing the entry; -1 for none.
  static INT BarPosition(INT _ItemIndex);

  void UpdateSlot(INT _Index) override;
  void RefreshTexts() override;
  void SelectItem(INT _Index) override;
  void SetHealthPotionCount(INT _OldCount, INT _NewCount) override;
  void SetFocusPotionCount(INT _OldCount, INT _NewCount) override;
  void Open(BYTE _Mode) override;
  void Close(UBOOL _bInstant) override;
  void SetFocusPotionVisible(UBOOL _bVisible) override;
  void SetHealthPotionVisible(UBOOL _bVisible) override;
  void SetFocusPotionFull(UBOOL _bFull) override;
  void SetHealthPotionFull(UBOOL _bFull) override;

  void BuildSlots(const TArray<FGloamWeaponSelectorItem>& _Items);
};
