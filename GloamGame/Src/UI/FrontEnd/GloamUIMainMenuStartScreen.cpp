/*
 * Polls for the first button press of the front end and hands the pressing controller to the
 * platform. While Stage is STARTSTAGE_WaitForDevice, UpdateScreen asks FindPressingDevice for a
 * controller; one found is bound, start is pressed on its behalf and the profile load is allowed.
 * Stage then moves to STARTSTAGE_WaitForPlatform, where later updates wait for the platform and
 * replace this screen with the autosave screen.
 */
#include "FrontEnd/GloamUIMainMenuStartScreen.h"

#include "GameStateMachineBase.h"
#include "GloamInputManager.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "PlatformStateMachine.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMainMenuStartScreen) {
  PROPERTY(Stage, CPF_Transient);
  PROPERTY(StartFlags, CPF_Transient);
}

// FALSE as well when there is no platform manager or it has no state machine.
UBOOL IsPlatformWaitingForStart() {
  const UPlatformManager* Platform = UPlatformManager::Get();
  const FGameStateMachine* Machine = Platform ? Platform->GetStateMachine() : nullptr;
  return Machine && Machine->IsInState(GetPlatformMgrStateTypeId(PMS_WaitForStart));
}

UGloamUIMainMenuStartScreen::UGloamUIMainMenuStartScreen() {
  ScreenFlags = SCREEN_EmbeddedSymbol;
  SymbolName = TEXT("MainMenuStartScreen");
}

// Returns the lowest controller index with a key newly pressed, or -1 when there is no input
// manager or no such press.
INT UGloamUIMainMenuStartScreen::FindPressingDevice(const UGloamInputManager* _Input) {
  if (!_Input) return -1;
  for (INT Player = 0; Player < _Input->mControllers.Num(); ++Player) {
    for (INT Key = 0; Key < CONTROLLERINPUT_Count; ++Key)
      // The mouse's movement is no button.
      if (Key != CONTROLLERINPUT_MouseMovement &&
          _Input->IsKeyJustPressed(Key, UGloamInputManager::GetInputDeviceClass(Key), Player)) return Player;
  }
  return -1;
}

void UGloamUIMainMenuStartScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  UPlatformManager* Platform = UPlatformManager::Get();
  if (Stage == STARTSTAGE_WaitForDevice) {
    const INT Device = FindPressingDevice(GetGloamInputManager());
    if (Device == -1) return;
    if (Menu) Menu->PlayMenuSound(MenuSoundDeviceAccepted, FALSE);
    if (Platform) {
      Platform->BindController(Device);
      Platform->PressStart();
      Platform->AllowProfileLoad();
    }
    // The stage advances even without a platform manager, so a second press is not taken; the
    // screen change is left to a later update.
    Stage = STARTSTAGE_WaitForPlatform;
    return;
  }
  // The platform may go on once its start-up chain is past the player's devices (at once without
  // one).
  if (Stage == STARTSTAGE_WaitForPlatform && Menu && (!Platform || !Platform->GetStateMachine() || Platform->CanStart()))
    Menu->ReplaceScreen(UGloamUIMainMenuAutosaveScreen::StaticClass(), nullptr);
}

void UGloamUIMainMenuStartScreen::BindClips() {
  Super::BindClips();
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->SetHDDInstallMessageShown(FALSE);
}

void UGloamUIMainMenuStartScreen::OnFocusGained() {
  Super::OnFocusGained();
  StartFlags = 0;
}
