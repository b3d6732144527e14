#include "XInput.h"

#include "WinModules.h"

#include <mutex>

namespace {

struct FPad {
  bool bInstalled = false;
  XINPUT_STATE State;
  XINPUT_VIBRATION Vibration;
  uint32_t StateCalls = 0;
};

struct FPads {
  std::mutex Mutex;
  FPad Slots[XUSER_MAX_COUNT];
  bool bLibrary = false;
};

// The instance is never deleted, so it stays usable while other static objects are destroyed at
// exit.
FPads& Pads() {
  static FPads* Instance = new FPads();
  return *Instance;
}

uint32_t StandInGetState(uint32_t _UserIndex, XINPUT_STATE* _State) {
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  if (_UserIndex >= XUSER_MAX_COUNT) return ERROR_DEVICE_NOT_CONNECTED;
  FPad& Pad = P.Slots[_UserIndex];
  // Counted before the installed check, so queries of an empty slot count too; an index out of
  // range does not.
  ++Pad.StateCalls;
  if (!Pad.bInstalled) return ERROR_DEVICE_NOT_CONNECTED;
  if (_State) *_State = Pad.State;
  return 0;
}

uint32_t StandInSetState(uint32_t _UserIndex, XINPUT_VIBRATION* _Vibration) {
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  if (_UserIndex >= XUSER_MAX_COUNT || !P.Slots[_UserIndex].bInstalled) return ERROR_DEVICE_NOT_CONNECTED;
  if (_Vibration) P.Slots[_UserIndex].Vibration = *_Vibration;
  return 0;
}

}  // namespace

// Earlier slot contents are kept: a state set before the install is what the first query returns.
void InstallTestPad(uint32_t UserIndex) {
  if (UserIndex >= XUSER_MAX_COUNT) return;
  FPads& P = Pads();
  bool bRegister = false;
  {
    std::lock_guard<std::mutex> Lock(P.Mutex);
    P.Slots[UserIndex].bInstalled = true;
    // True only for the first install since a reset: installing pads 0 and 1 registers the module
    // once.
    bRegister = !P.bLibrary;
    P.bLibrary = true;
  }
  if (bRegister) {
    static const FStandInExport Exports[] = {{"XInputGetState", ToFarProc(&StandInGetState)},
                                             {"XInputSetState", ToFarProc(&StandInSetState)}};
    RegisterStandInModule(XINPUT_DLL, Exports, 2);
  }
}

void RemoveTestPad(uint32_t UserIndex) {
  if (UserIndex >= XUSER_MAX_COUNT) return;
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  // Clears state, vibration and call count too; the module stays registered even when no pad is
  // left.
  P.Slots[UserIndex] = FPad();
}

void SetTestPadState(uint32_t UserIndex, const XINPUT_GAMEPAD& Gamepad) {
  if (UserIndex >= XUSER_MAX_COUNT) return;
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  XINPUT_STATE& State = P.Slots[UserIndex].State;
  const XINPUT_GAMEPAD& Old = State.Gamepad;
  // Compared before the copy below, because Old refers to the stored gamepad and would then match.
  const bool bChanged = Old.wButtons != Gamepad.wButtons || Old.bLeftTrigger != Gamepad.bLeftTrigger ||
                        Old.bRightTrigger != Gamepad.bRightTrigger || Old.sThumbLX != Gamepad.sThumbLX ||
                        Old.sThumbLY != Gamepad.sThumbLY || Old.sThumbRX != Gamepad.sThumbRX ||
                        Old.sThumbRY != Gamepad.sThumbRY;
  State.Gamepad = Gamepad;
  if (bChanged) ++State.dwPacketNumber;
}

XINPUT_VIBRATION GetTestPadVibration(uint32_t UserIndex) {
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  return UserIndex < XUSER_MAX_COUNT ? P.Slots[UserIndex].Vibration : XINPUT_VIBRATION();
}

uint32_t GetTestPadStateCalls(uint32_t UserIndex) {
  FPads& P = Pads();
  std::lock_guard<std::mutex> Lock(P.Mutex);
  return UserIndex < XUSER_MAX_COUNT ? P.Slots[UserIndex].StateCalls : 0;
}

void ResetTestPads() {
  FPads& P = Pads();
  bool bUnregister = false;
  {
    std::lock_guard<std::mutex> Lock(P.Mutex);
    for (FPad& Pad : P.Slots) Pad = FPad();
    bUnregister = P.bLibrary;
    P.bLibrary = false;
  }
  if (bUnregister) UnregisterStandInModule(XINPUT_DLL);
}
