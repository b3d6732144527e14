// The PC's input settings: the controller screen (the pad's look inversions, stick sensitivity,
// aim assist, vibration, and a row that opens the pad layout) and the mouse-and-keyboard screen
// (mouse sensitivity, the mouse's axis inversions, and a row that opens the key mapping). The
// toggles and the stick sensitivity are the profile's; the mouse sensitivity is the input
// settings' own (the registry's "mouseSensitivity").
#pragma once

#include "Menus/GloamUISettingsScreenBase.h"

class UGloamUIPCControllerSettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIPCControllerSettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    PADOPTION_XYInvert = 0,
    PADOPTION_XInvert = 1,
    PADOPTION_StickSensibility = 2,
    PADOPTION_AimAssist = 3,
    PADOPTION_Vibration = 4,
    PADOPTION_Controls = 5,
  };

  void SetScreenData(UObject* _ScreenData) override;
  // The controls row opens the pad layout, whatever the input device.
  void OnListItemClick(UGFxObject* _Event) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void UpdateHelpText(INT _OptionId) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
};

class UGloamUIPCMouseKeyboardSettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIPCMouseKeyboardSettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    MOUSEOPTION_Sensitivity = 0,
    MOUSEOPTION_InvertX = 1,
    MOUSEOPTION_InvertY = 2,
    MOUSEOPTION_KeyboardMapping = 3,
  };

  void SetScreenData(UObject* _ScreenData) override;
  void OnListItemClick(UGFxObject* _Event) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  // The mouse's inversions and sensitivity; the key bindings stay (their own screen restores them).
  void RestoreDefaults() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  // The slider shows the sensitivity less 1: value v stores (v + 1) x 100.
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
};
