// The gamma screens: one slider ("GammaSlider") that sets the display gamma of the player's
// profile. The settings menus open the plain screen; the main menu shows the boot screen at first
// start, before its main screen, until the player confirms a calibration. Both save the profile as
// they go when it changed.
#pragma once

#include "Menus/GloamUIMenuScreen.h"

class UGloamUIGammaScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIGammaScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // The movie's slider, once it is initialised.
  UGFxObject* mGammaSlider = nullptr;
  // The CRC of the profile block when the clips were bound (0: none taken).
  DWORD ProfileChecksum = 0;

  void SetScreenData(UObject* _ScreenData) override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void BindClips() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  SCRIPT_NATIVE(void, OnSliderValueChanged, (UGFxObject * _Event))
};

class UGloamUIBootGammaScreen : public UGloamUIGammaScreen {
  DECLARE_CLASS(UGloamUIBootGammaScreen, UGloamUIGammaScreen, CLASS_Config, GloamGame)

public:
  void SetScreenData(UObject* _ScreenData) override;
  // A confirmation ends the calibration.
  void UpdateScreen(FLOAT _DeltaTime) override;
  void BindClips() override;
  // Marks the calibration done and gives way to the member-account screen when it is due, else
  // to the main menu's main screen.
  void ConfirmCalibration();
};

// Whether the start-up flow still owes the player the gamma calibration.
UBOOL IsGammaCalibrationDue();
