// The controller inputs: one small object per physical input of a controller (a game-pad button or
// stick, a keyboard key, a mouse button, the mouse's movement) that turns the engine's key and axis
// events into a word of timed states. The input manager owns one per input and controller, feeds
// them their events and ticks them once per frame, so every state is seen by the whole frame.
#pragma once

#include "UnMath.h"
#include "UnObject.h"

// The states, each also the number of its bit in an input's state word (Analog has no bit).
enum EControllerState : BYTE {
  CONTROLLERSTATE_Released = 0,      // up; set on release, cleared on press
  CONTROLLERSTATE_JustPressed = 1,   // went down since the last tick
  CONTROLLERSTATE_Pressed = 2,       // held down
  CONTROLLERSTATE_ShortHold = 3,     // held for at least the short-hold time
  CONTROLLERSTATE_LongHold = 4,      // held for at least the long-hold time
  CONTROLLERSTATE_JustReleased = 5,  // went up since the last tick
  CONTROLLERSTATE_DoubleTap = 6,     // a second press soon enough after a release (one tick)
  CONTROLLERSTATE_Analog = 7,        // no bit: the input's analog value
  CONTROLLERSTATE_Tap = 8,           // released before the short-hold time (one tick)
  CONTROLLERSTATE_RepeatHold = 9,    // on the press, then every repeat interval while held (one tick)
  CONTROLLERSTATE_MAX = 10,
};
DECLARE_ENUM(EControllerState)

// The engine's key events as an input takes them.
enum EControllerInputEvent : BYTE {
  CONTROLLEREVENT_Press = 0,
  CONTROLLEREVENT_Release = 1,
  CONTROLLEREVENT_Repeat = 2,
};

class UGloamControllerInput : public UObject {
  DECLARE_CLASS(UGloamControllerInput, UObject, CLASS_Config, GloamGame)

public:
  DWORD mStateFlags = 1u << CONTROLLERSTATE_Released;
  FLOAT mHoldTime = 0.f;
  FLOAT mTimeSinceRelease = 0.f;
  FLOAT mRepeatTimer = 0.f;
  // Also the longest press that still counts as a tap.
  FLOAT mShortHoldTime = 0.25f;
  FLOAT mLongHoldTime = 0.6f;
  FLOAT mRepeatInterval = 0.25f;
  // The longest gap from a release to the next press that makes a double tap.
  FLOAT mDoubleTapTime = 0.3f;
  FLOAT mDeadZoneMin = 0.f;
  FLOAT mDeadZoneMax = 1.f;
  INT mPressCount = 0;
  BYTE mControllerId = 0;
  BYTE mInputId = 0;

  // The one-frame states end; the hold states and the repeat come as the timers reach them.
  virtual void Tick(FLOAT _DeltaTime);
  // A press, release or repeat (EControllerInputEvent); other events change nothing.
  virtual void UpdateState(BYTE _Event, FLOAT _Amount);
  virtual DWORD GetState() const { return mStateFlags; }
  UBOOL IsInState(BYTE _State) const { return _State < 32 && (mStateFlags & (1u << _State)) != 0; }
  UBOOL IsPressed() const { return IsInState(CONTROLLERSTATE_Pressed); }
  UBOOL IsJustPressed() const { return IsInState(CONTROLLERSTATE_JustPressed); }
  UBOOL IsJustReleased() const { return IsInState(CONTROLLERSTATE_JustReleased); }
  UBOOL IsShortHold() const { return IsInState(CONTROLLERSTATE_ShortHold); }
  UBOOL IsLongHold() const { return IsInState(CONTROLLERSTATE_LongHold); }
  UBOOL IsRepeatHold() const { return IsInState(CONTROLLERSTATE_RepeatHold); }
  UBOOL IsDoubleTap() const { return IsInState(CONTROLLERSTATE_DoubleTap); }
  UBOOL IsTap() const { return IsInState(CONTROLLERSTATE_Tap); }
  BYTE GetInputId() const { return mInputId; }
  BYTE GetControllerId() const { return mControllerId; }
  // Forgets the press: only Released stays, the hold ends, and the release counts as _TimeSinceRelease
  // seconds old (so that the next press makes no double tap with an earlier one). _bReleased false
  // keeps the state word as it is and only resets the timers.
  virtual void Reset(UBOOL _bReleased, FLOAT _TimeSinceRelease);
};

// Buttons, keys and mouse buttons.
class UGloamPressableInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamPressableInput, UGloamControllerInput, CLASS_Config, GloamGame)
};

// A stick, or the mouse's movement: the raw two-axis value of the frame's axis events.
class UGloamDirectionalInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamDirectionalInput, UGloamControllerInput, CLASS_Config, GloamGame)

public:
  FVector2D mRawValue = FVector2D(0.f, 0.f);

  // The base tick, then the raw value goes back to zero: it lasts one frame.
  void Tick(FLOAT _DeltaTime) override;
  FVector2D GetRawValue() const { return mRawValue; }
};
