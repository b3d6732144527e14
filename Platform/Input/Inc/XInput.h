// XInput, headless: the library "XInput9_1_0.dll" is absent until a test installs a pad.
//
// Installing the first pad registers the library (WinModules.h) with "XInputGetState" and
// "XInputSetState"; the pads' states are what the test sets, and the motor speeds the program sends
// are kept for the test to read. A slot without a pad answers ERROR_DEVICE_NOT_CONNECTED.
//
// Every function may be called from any thread.
#pragma once

#include <cstdint>

inline constexpr const char* XINPUT_DLL = "XInput9_1_0.dll";
inline constexpr uint32_t XUSER_MAX_COUNT = 4;
inline constexpr uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;

enum : uint16_t {
  XINPUT_GAMEPAD_DPAD_UP = 0x0001,
  XINPUT_GAMEPAD_DPAD_DOWN = 0x0002,
  XINPUT_GAMEPAD_DPAD_LEFT = 0x0004,
  XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008,
  XINPUT_GAMEPAD_START = 0x0010,
  XINPUT_GAMEPAD_BACK = 0x0020,
  XINPUT_GAMEPAD_LEFT_THUMB = 0x0040,
  XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080,
  XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100,
  XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200,
  XINPUT_GAMEPAD_A = 0x1000,
  XINPUT_GAMEPAD_B = 0x2000,
  XINPUT_GAMEPAD_X = 0x4000,
  XINPUT_GAMEPAD_Y = 0x8000,
};

struct XINPUT_GAMEPAD {
  uint16_t wButtons = 0;
  uint8_t bLeftTrigger = 0;
  uint8_t bRightTrigger = 0;
  int16_t sThumbLX = 0;
  int16_t sThumbLY = 0;  // positive: up
  int16_t sThumbRX = 0;
  int16_t sThumbRY = 0;
};

struct XINPUT_STATE {
  uint32_t dwPacketNumber = 0;  // changes with every change of the pad
  XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
  uint16_t wLeftMotorSpeed = 0;
  uint16_t wRightMotorSpeed = 0;
};

typedef uint32_t (*FXInputGetState)(uint32_t UserIndex, XINPUT_STATE* State);
typedef uint32_t (*FXInputSetState)(uint32_t UserIndex, XINPUT_VIBRATION* Vibration);

// For tests. A pad plugged into a slot (0 to 3); the library is there while any pad was installed
// and not reset.
void InstallTestPad(uint32_t UserIndex);
void RemoveTestPad(uint32_t UserIndex);
// The pad's state; the packet number advances when it differs from the last.
void SetTestPadState(uint32_t UserIndex, const XINPUT_GAMEPAD& Gamepad);
// The last motor speeds sent to the slot (zero before any).
XINPUT_VIBRATION GetTestPadVibration(uint32_t UserIndex);
// How often XInputGetState asked for the slot.
uint32_t GetTestPadStateCalls(uint32_t UserIndex);
// No pads, no library.
void ResetTestPads();
