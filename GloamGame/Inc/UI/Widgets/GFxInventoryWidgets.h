// Small HUD widgets: the tool or arrow chosen (its icon and count, swapped with an outro and an
// intro), a pop-up whose text native code sets, and a minimap icon that can stick to the map's edge
// with a pointer turned toward its target.
#pragma once

#include "UnGFxObjects.h"
#include "UnScript.h"

class UGloamUIWeaponSelector;
struct FGloamWeaponSelectorItem;

class UGFxInventorySelection : public UGFxObject {
  DECLARE_CLASS(UGFxInventorySelection, UGFxObject, CLASS_Transient, GloamGame)

public:
  UGFxObject* mWeaponIcon = nullptr;
  INT mCurrentItem = -1;
  BITFIELD mOutroPlaying : 1 = 0;
  // Where the items come from; the running game's weapon selector when none.
  UGloamUIWeaponSelector* mSelector = nullptr;

  void InitSelection();
  void SetSelectedItem(INT _Index);
  void UpdateSelectedItem(INT _Index);
  void ShowSelectedItem(INT _Index);
  // The movie's "onOutroFinished" of a clip.
  SCRIPT_NATIVE(void, OnOutroFinished, (UGFxObject * _Clip))

  // The weapon selector's entry at the index; null without one.
  virtual const FGloamWeaponSelectorItem* GetSelectionItem(INT _Index) const;
};

// The dialogs' pop-up clip.
class UGFxPopUp : public UGFxObject {
  DECLARE_CLASS(UGFxPopUp, UGFxObject, CLASS_Transient, GloamGame)

public:
  void SetPopUpText(const FString& _Text);
};

class UGFxMiniMapIcon : public UGFxObject {
  DECLARE_CLASS(UGFxMiniMapIcon, UGFxObject, CLASS_Transient, GloamGame)

public:
  UGFxObject* mStickedIndicator = nullptr;
  UGFxObject* mTracked = nullptr;
  UGFxObject* mAbove = nullptr;
  UGFxObject* mBelow = nullptr;
  UGFxObject* mLine = nullptr;
  BYTE mHeightState = 2;

  void InitMiniMapIcon();
  void SetSticked(UBOOL _bSticked);
  void SetStickedRotation(FLOAT _Degrees);
  void SetTracked(UBOOL _bTracked);
};

// "_Intro" or "_Outro" on the clip; nothing without one.
void PlayIntroOutro(UGFxObject* _Clip, UBOOL _bIntro);
