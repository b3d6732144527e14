// The gameplay and HUD settings: the gameplay screen (focus mode, mouse and stick sensitivity,
// look inversion, aim assist, vibration), the gameplay-HUD screen (focus mode and every HUD
// element) and the HUD screen (the HUD elements without focus mode and the weapon bar). Each HUD
// element is a bit or a display mode of the player's profile; a few changes reach the HUD
// components on screen at once.
#pragma once

#include "Menus/GloamUISettingsScreenBase.h"

class UGloamUIGameplaySettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIGameplaySettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    GAMEPLAYOPTION_FocusMode = 0,
    GAMEPLAYOPTION_XYInvert = 1,
    GAMEPLAYOPTION_StickSensibility = 3,
    GAMEPLAYOPTION_AimAssist = 4,
    GAMEPLAYOPTION_Vibration = 5,
    GAMEPLAYOPTION_MouseSensitivity = 11,
  };

  void SetScreenData(UObject* _ScreenData) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  // Vibration's help line names the game pad.
  void UpdateHelpText(INT _OptionId) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
};

// What the two HUD screens share: their option tables and how a value reaches the profile.
class UGloamUIHudSettingsScreenBase : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIHudSettingsScreenBase, UGloamUISettingsScreenBase, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnListChanged(INT _OptionId, INT _Index) override;

  // TRUE for the gameplay-HUD screen's ids, FALSE for the HUD screen's.
  virtual UBOOL UsesGameplayHudIds() const { return FALSE; }
};

class UGloamUIGameplayHudSettingsScreen : public UGloamUIHudSettingsScreenBase {
  DECLARE_CLASS(UGloamUIGameplayHudSettingsScreen, UGloamUIHudSettingsScreenBase, CLASS_Config, GloamGame)

public:
  void SetScreenData(UObject* _ScreenData) override;
  UBOOL UsesGameplayHudIds() const override { return TRUE; }
  // Resets focus mode and the HUD fields but the lock-picking and frame-search bits.
  void RestoreDefaults() override;
};

class UGloamUIHudSettingsScreen : public UGloamUIHudSettingsScreenBase {
  DECLARE_CLASS(UGloamUIHudSettingsScreen, UGloamUIHudSettingsScreenBase, CLASS_Config, GloamGame)

public:
  void SetScreenData(UObject* _ScreenData) override;
  // The nineteen HUD elements in list order, each read from the profile as it is built.
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  // The choice of the health bar (10), focus bar (11, only while focus mode is on) or inventory
  // selection (15) over the three fade keys, handed to the movie as they are; null for any other id.
  UGFxObject* CreateFadeOption(INT _OptionId);
};

// A help line "<key>_HELP" used as a format of one text, the translated generic pad name.
FString FormatControllerHelp(UGloamUIMenuScreen* _Screen, const FString& _Key);
