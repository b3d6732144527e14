// The controller inputs: one small object per physical input of a controller (a game-pad button or
// stick, a trigger, a keyboard key, a mouse button, the mouse's movement, a touchpad or motion
// sensor, head tracking) that turns the engine's key and axis events into a word of timed states.
// The input manager owns one per input and controller, feeds them their events and ticks them once
// per frame, so every state is seen by the whole frame. Every change of state bits may fire the
// input events of level scripts placed on the player's pawn.
#pragma once

#include "UnMath.h"
#include "UnObject.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnSequence.h"

class APawn;
class UCurve;

// The inputs, numbered as the input manager's key table numbers them (0..139); the script names of
// every value are registered with the enum.
enum EControllerInputs : BYTE {
  CI_LeftStick = 0,
  CI_RightStick = 1,
  CI_LeftTrigger = 2,
  CI_RightTrigger = 3,
  CI_AButton = 4,
  CI_DPadUp = 12,
  CI_DPadDown = 13,
  CI_DPadLeft = 14,
  CI_DPadRight = 15,
  CI_BackSpace = 18,
  CI_Escape = 23,
  CI_SpaceBar = 24,
  CI_MouseMovement = 124,
  CI_FirstThreeAxis = 127,  // touchpads, motion sensors and body lean: 127..133
  CI_LastThreeAxis = 133,
  CI_HeadTracking = 138,
  CI_Nop = 139,
  CI_MAX = 140,
};
DECLARE_ENUM(EControllerInputs)

// Directions counter-clockwise from the positive x axis (x right, y up), 45 degrees apart.
enum EOctants : BYTE {
  OCTANT_Right = 0,
  OCTANT_UpRight = 1,
  OCTANT_Up = 2,
  OCTANT_UpLeft = 3,
  OCTANT_Left = 4,
  OCTANT_DownLeft = 5,
  OCTANT_Down = 6,
  OCTANT_DownRight = 7,
  OCTANT_None = 8,  // at rest; "any" where a filter takes it
  OCTANT_MAX = 9,
};
DECLARE_ENUM(EOctants)
// NotifyStateChanged's octant when the caller has none to give.
inline constexpr BYTE OCTANT_NotGiven = 9;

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
  // Fires the input events of the controller's local player's pawn that wait for one of the
  // changed bits (and, for the sticks and the mouse, the octant); nothing while the game is paused.
  virtual void NotifyStateChanged(BYTE _ControllerId, BYTE _InputId, DWORD& _ChangedBits, BYTE _Octant);
  // Forgets the press: only Released stays, the hold ends, and the release counts as _TimeSinceRelease
  // seconds old (so that the next press makes no double tap with an earlier one). _bReleased false
  // keeps the state word as it is and only resets the timers.
  virtual void Reset(UBOOL _bReleased, FLOAT _TimeSinceRelease);
};

// Buttons, keys and mouse buttons.
class UGloamPressableInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamPressableInput, UGloamControllerInput, CLASS_Config, GloamGame)
};

// A stick, or the mouse's movement: the raw two-axis value of the frame's axis events, dead-zoned
// into a magnitude, an angle snapped toward the axes and one of eight directions. The direction
// acts as the input's button: moving into a new octant is a fresh press, coming to rest a release.
class UGloamDirectionalInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamDirectionalInput, UGloamControllerInput, CLASS_Config, GloamGame)

public:
  // Bits of mCacheFlags: what was computed since the last UpdateDirection.
  enum : DWORD {
    CACHE_Angle = 1u << 0,
    CACHE_FilteredValue = 1u << 1,
    CACHE_Magnitude = 1u << 2,
  };

  FVector2D mRawValue = FVector2D(0.f, 0.f);
  FVector2D mFilteredValue = FVector2D(0.f, 0.f);
  DWORD mCacheFlags = 0;
  // Radians, 0..2pi.
  FLOAT mAngle = 0.f;
  FLOAT mRawAngle = 0.f;
  BYTE mOctant = OCTANT_None;
  FLOAT mMagnitude = 0.f;
  FVector2D mFilteredDelta = FVector2D(0.f, 0.f);
  // Half-width (radians) of the zone around each axis where the angle is pulled onto the axis.
  FLOAT mSnapZone = 0.f;
  // Snap strength over the place inside the zone (0 on the axis, 1 at its edge), and over the
  // dead-zoned magnitude. Without both curves nothing snaps.
  UCurve* mSnapZoneCurve = nullptr;
  UCurve* mSnapMagnitudeCurve = nullptr;

  // The base tick, then the raw value goes back to zero: it lasts one frame.
  void Tick(FLOAT _DeltaTime) override;
  // The octant given, else the current one.
  void NotifyStateChanged(BYTE _ControllerId, BYTE _InputId, DWORD& _ChangedBits, BYTE _Octant) override;
  // Once per frame after the frame's axis events: forgets the cached values, finds the octant and
  // presses (a direction) or releases (at rest) the input.
  virtual void UpdateDirection();
  virtual FVector2D GetRawValue() const { return mRawValue; }
  virtual FVector2D GetFilteredValue();
  virtual void ComputeFilteredValue();
  virtual FLOAT GetRawMagnitude() const { return mRawValue.Size(); }
  // 0 inside the inner dead zone, 1 past the outer limit, linear between.
  virtual FLOAT GetMagnitude();
  virtual FLOAT GetAngle();
  virtual FLOAT GetRawAngle();
  virtual FVector2D GetFilteredDelta();
  BYTE GetOctant() const { return mOctant; }

protected:
  void UpdateOctant();
};

// A trigger: its analog amount, between the start (mDeadZoneMin) and full (mDeadZoneMax)
// thresholds.
class UGloamTriggerInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamTriggerInput, UGloamControllerInput, CLASS_Config, GloamGame)

public:
  FLOAT mRawIntensity = 0.f;

  // The base update, then the event's amount is the raw intensity.
  SCRIPT_NATIVE(void, UpdateState, (BYTE _Event, FLOAT _Amount))
  SCRIPT_NATIVE(FLOAT, GetRawIntensity, ())
  SCRIPT_NATIVE(FLOAT, GetFilteredIntensity, ())
};

// The directional pad as one two-axis value (each axis -1, 0 or +1), beside its four buttons.
class UGloamDPadInput : public UObject {
  DECLARE_CLASS(UGloamDPadInput, UObject, CLASS_Config, GloamGame)

public:
  FVector2D mValue = FVector2D(0.f, 0.f);

  virtual void Tick(FLOAT /*_DeltaTime*/) {}
  // A pad direction (inputs 12..15) pressed, repeated or released.
  virtual void SetDirection(BYTE _Input, BYTE _Event);
  virtual FVector2D GetValue() const { return mValue; }
  // Exact values only: anything but the nine pad positions is no direction.
  virtual BYTE GetOctant() const;
};

// Touchpads, motion sensors and body lean: a three-axis value that lasts one frame.
class UGloam3DInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloam3DInput, UGloamControllerInput, CLASS_Config, GloamGame)

public:
  FVector mValue = FVector(0.f, 0.f, 0.f);

  // The base tick, then the value goes back to zero.
  void Tick(FLOAT _DeltaTime) override;
  // The device's frame: the input counts as released.
  virtual void UpdateFromDevice();
  virtual FVector GetVector() const { return mValue; }
};

// Head tracking: the device writes the tracker's position (metres) and orientation quaternion;
// each frame turns them into the game's axes and smooths them, the more the slower the head moves.
// A quaternion that is not of unit length (an idle tracker) puts the head back at zero.
class UGloamHeadMatrixInput : public UGloamControllerInput {
  DECLARE_CLASS(UGloamHeadMatrixInput, UGloamControllerInput, CLASS_Config, GloamGame)

public:
  // The smoothed head, in world units and rotator units.
  FVector mPosition = FVector(0.f, 0.f, 0.f);
  FRotator mRotation = FRotator(0, 0, 0);
  FVector mRawPosition = FVector(0.f, 0.f, 0.f);
  // x, y, z, w.
  FLOAT mRawRotation[4] = {0.f, 0.f, 0.f, 0.f};
  // Seconds of smoothing at or below the low speed, and at or above the high speed.
  FLOAT mMaxSmoothingTime = 0.5f;
  FLOAT mMinSmoothingTime = 0.05f;
  FLOAT mLowPositionSpeed = 5.f;
  FLOAT mHighPositionSpeed = 100.f;
  // Rotator units per second.
  FLOAT mLowRotationSpeed = 500.f;
  FLOAT mHighRotationSpeed = 10000.f;

  // Filters the tracker's pose over the engine's frame time, then the input counts as released.
  virtual void UpdateFromDevice();
  // The filter's step over _DeltaTime (0 or less keeps the smoothed pose).
  void FilterPose(FLOAT _DeltaTime);
};

// The smoothing time of a speed: the maximum at or below the low speed, the minimum at or above
// the high one, in a straight line between (the minimum when both speeds are equal).
FLOAT GetHeadSmoothingTime(FLOAT _Speed, FLOAT _LowSpeed, FLOAT _HighSpeed, FLOAT _MinTime, FLOAT _MaxTime);

// The level scripts' input event: fires when the input of the controller gets the state bit (and,
// for the sticks and the mouse, in the octant).
class UGloamSeqEvt_InputEvent : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_InputEvent, USequenceEvent, 0, GloamGame)

public:
  INT mControllerId = 0;
  BYTE mInput = 0;
  BYTE mState = 0;
  BYTE mOctant = OCTANT_None;

  // Whether it waits for this change; when it does it is activated (with the pawn as originator
  // and instigator) and the activation's answer is returned.
  virtual UBOOL MatchesInput(APawn* _Pawn, BYTE _ControllerId, BYTE _Input, DWORD _ChangedBits, BYTE _Octant);
};
