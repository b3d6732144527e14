// The weapon selectors' slots: one ring segment ("ButtonAnim"), one bar button ("InvSlotPCAnim")
// and the bar's potion buttons. A slot shows the weapon selector's entry it is handed (icon, count,
// equipped mark, background kind, quick-assign tab) through its clip's labels, visibility and texts;
// it never reads the inventory itself.
#pragma once

#include "UnGFxObjects.h"

struct FGloamWeaponSelectorItem;

class UGFxRadialWeaponSlot : public UGFxObject {
  DECLARE_CLASS(UGFxRadialWeaponSlot, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  // The button state word: mSelected, mDisabled and mStateChanged.
  static constexpr DWORD STATE_Selected = 1u << 0;
  static constexpr DWORD STATE_Disabled = 1u << 1;
  static constexpr DWORD STATE_Changed = 1u << 2;

  UGFxObject* mButtonHolder = nullptr;
  UGFxObject* mButton = nullptr;
  UGFxObject* mBackground = nullptr;
  UGFxObject* mInfosHolder = nullptr;
  UGFxObject* mEquipped = nullptr;
  UGFxObject* mTabHighlight = nullptr;
  UGFxObject* mBackgroundQuickAssign = nullptr;
  UGFxObject* mQuickAssignTab = nullptr;
  UGFxObject* mQuickAssignIcon = nullptr;
  DWORD mButtonState = 0;

  UBOOL IsSelected() const { return (mButtonState & STATE_Selected) != 0; }
  UBOOL IsDisabled() const { return (mButtonState & STATE_Disabled) != 0; }

  virtual void InitSlot(const FGloamWeaponSelectorItem* _Item);
  virtual void SetItem(const FGloamWeaponSelectorItem* _Item);
  virtual void SetSlotRotation(FLOAT _Degrees);
  virtual void SetAssignMode(BYTE _Mode);
  virtual void SetQuickAssignIndex(INT _Index);
  virtual void SetCount(INT _Count, UBOOL _bShowCount);
  virtual void SetEquipped(UBOOL _bEquipped);
  virtual void SetIcon(const FString& _Label);

  // Plays the label of the selected and disabled pair, once per change.
  void UpdateButtonState();
  void UpdateBackgroundKind(const FGloamWeaponSelectorItem* _Item);
  // The selectors' selection: the changed bit marks a real change only.
  void Select();
  void Deselect();

protected:
  // The clips every weapon slot has; the ring binds its quick-assign clips on top.
  void BindCommonClips();
  // The item is there to be shown.
  static UBOOL IsShown(const FGloamWeaponSelectorItem* _Item);
};

class UGFxBarWeaponSlot : public UGFxRadialWeaponSlot {
  DECLARE_CLASS(UGFxBarWeaponSlot, UGFxRadialWeaponSlot, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGFxObject* mKeyMapping = nullptr;

  void InitSlot(const FGloamWeaponSelectorItem* _Item) override;
  void SetItem(const FGloamWeaponSelectorItem* _Item) override;
  // The bar's buttons do not turn and have no quick-assign tab.
  void SetSlotRotation(FLOAT /*_Degrees*/) override {}
  void SetAssignMode(BYTE _Mode) override;
  void SetQuickAssignIndex(INT /*_Index*/) override {}
  // Equipping also takes the selection highlight off.
  void SetEquipped(UBOOL _bEquipped) override;
};

class UGFxBarPotionSlot : public UGFxObject {
  DECLARE_CLASS(UGFxBarPotionSlot, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGFxObject* mButtonHolder = nullptr;
  UGFxObject* mButton = nullptr;
  UGFxObject* mBackground = nullptr;
  UGFxObject* mInfosHolder = nullptr;
  UGFxObject* mEquipped = nullptr;
  UGFxObject* mKeyMapping = nullptr;
  UGFxObject* mTabHighlight = nullptr;

  void InitPotionSlot(const FString& _IconLabel, const FString& _KeyText);
  void SetIcon(const FString& _Label);
  // The count and its normal or empty look; the button's label stays.
  void SetCount(INT _Count);
};

// "infos_mc"."icon_mc" under the holder goes to the label (nothing without the clip).
void SetWeaponSlotIcon(UGFxObject* _InfosHolder, const FString& _Label);
