// DirectInput 8, headless: the system mouse only.
//
// The system mouse reports what the headless user's mouse does (WinWindow.h: their relative moves
// and wheel turns, as the window system takes them) while the device is acquired: each change of
// an axis is a buffered event with its offset (DIMOFS_X, DIMOFS_Y, DIMOFS_Z for the wheel), its
// value, a time stamp in milliseconds and a sequence number. The buffer holds DIPROP_BUFFERSIZE
// events; the oldest go when it is full. A foreground device acquires only for the foreground
// window, and losing the foreground (another window activated) unacquires it, as Windows does.
//
// Every function may be called from any thread.
#pragma once

#include <cstdint>

#include "WinWindow.h"

typedef int32_t HRESULT;

enum : HRESULT {
  DI_OK = 0,
  DI_BUFFEROVERFLOW = 1,
  DIERR_INPUTLOST = (HRESULT)0x8007001E,
  DIERR_NOTACQUIRED = (HRESULT)0x8007000C,
  DIERR_INVALIDPARAM = (HRESULT)0x80070057,
  DIERR_OTHERAPPHASPRIO = (HRESULT)0x80070005,
  DIERR_OLDDIRECTINPUTVERSION = (HRESULT)0x8007047E,
};

inline constexpr uint32_t DIRECTINPUT_VERSION = 0x0800;

// The device's cooperative level.
enum : uint32_t {
  DISCL_EXCLUSIVE = 0x1,
  DISCL_NONEXCLUSIVE = 0x2,
  DISCL_FOREGROUND = 0x4,
  DISCL_BACKGROUND = 0x8,
};

// The mouse's offsets in its state record (DIMOUSESTATE).
enum : uint32_t {
  DIMOFS_X = 0,
  DIMOFS_Y = 4,
  DIMOFS_Z = 8,
  DIMOFS_BUTTON0 = 12,
};

// Properties (SetProperty).
enum : uint32_t {
  DIPROP_BUFFERSIZE = 1,
  DIPROP_AXISMODE = 2,
};
enum : uint32_t {
  DIPROPAXISMODE_ABS = 0,
  DIPROPAXISMODE_REL = 1,
};

struct DIPROPDWORD {
  uint32_t dwData = 0;
};

// One buffered event (GetDeviceData's record size: sizeof, 24 bytes).
struct DIDEVICEOBJECTDATA {
  uint32_t dwOfs = 0;
  uint32_t dwData = 0;  // the value; a relative axis's change, signed
  uint32_t dwTimeStamp = 0;
  uint32_t dwSequence = 0;
  uintptr_t uAppData = 0;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 24);

// The data formats a device reads in; the mouse's with four buttons.
enum DIDATAFORMAT : uint32_t { c_dfDIMouse = 1, c_dfDIMouse2 = 2 };

// The system mouse's id (CreateDevice).
enum REFGUID : uint32_t { GUID_SysMouse = 1 };


class IDirectInputDevice8 {
public:
  virtual HRESULT SetDataFormat(DIDATAFORMAT Format) = 0;
  virtual HRESULT SetProperty(uint32_t Property, const DIPROPDWORD* Value) = 0;
  virtual HRESULT SetCooperativeLevel(HWND Window, uint32_t Flags) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  // DIERR_INPUTLOST when the device lost its acquisition since, DIERR_NOTACQUIRED when not acquired.
  virtual HRESULT Poll() = 0;
  // Takes up to *InOut events into Data, oldest first, and sets *InOut to the count. Null Data with
  // *InOut = INFINITE discards the whole buffer. DI_BUFFEROVERFLOW when events were lost.
  virtual HRESULT GetDeviceData(uint32_t ObjectDataSize, DIDEVICEOBJECTDATA* Data, uint32_t* InOut, uint32_t Flags) = 0;
  virtual uint32_t Release() = 0;

protected:
  virtual ~IDirectInputDevice8() = default;
};

class IDirectInput8 {
public:
  // Only GUID_SysMouse; DIERR_INVALIDPARAM for anything else.
  virtual HRESULT CreateDevice(REFGUID Guid, IDirectInputDevice8** Device, void* Outer) = 0;
  virtual uint32_t Release() = 0;

protected:
  virtual ~IDirectInput8() = default;
};

inline constexpr uint32_t INFINITE = 0xFFFFFFFF;

// DIERR_OLDDIRECTINPUTVERSION for a version other than DIRECTINPUT_VERSION.
HRESULT DirectInput8Create(void* Instance, uint32_t Version, IDirectInput8** Out, void* Outer);

// For tests: an event on every acquired system mouse as if the mouse had reported it, with a time
// stamp of the test's choosing; the buffered events of the system mice; the acquired mice lose
// their acquisition (as when another program takes the mouse).
void InjectSystemMouseEvent(uint32_t Offset, int32_t Value, uint32_t TimeStamp);
uint32_t GetSystemMouseBufferedEventCount();
void LoseSystemMouseAcquisition();
