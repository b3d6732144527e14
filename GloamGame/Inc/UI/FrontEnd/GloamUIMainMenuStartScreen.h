// The front end's "press start" screen: it waits for a device to press a button, gives that
// device to the platform as the player's, and once the platform may go on gives way to the
// autosave notice.
#pragma once

#include "Menus/GloamUIMenuScreen.h"

class UGloamInputManager;

class UGloamUIMainMenuStartScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIMainMenuStartScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  enum : BYTE { STARTSTAGE_WaitForDevice = 0, STARTSTAGE_WaitForPlatform = 1 };
  // The sound of a device taken.
  static constexpr INT MenuSoundDeviceAccepted = 34;

  BYTE Stage = STARTSTAGE_WaitForDevice;
  BYTE StartFlags = 0;

  UGloamUIMainMenuStartScreen();
  void UpdateScreen(FLOAT _DeltaTime) override;
  // The base binding, then the platform's HDD-install notice may show again.
  void BindClips() override;
  void OnFocusGained() override;

  // The controller of the first button pressed this frame (game pad or keyboard and mouse);
  // -1 when none was, or without an input manager.
  static INT FindPressingDevice(const UGloamInputManager* _Input);
};

// The platform still waits for a player to press start: the front end opens on the start screen.
UBOOL IsPlatformWaitingForStart();
