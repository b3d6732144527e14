/*
 * Keeps the state of a controller input as a set of bits and tells the pawn's input events when
 * bits change. Device events enter through UpdateState, which sets the press and release edges;
 * Tick later drops the short-lived bits, advances the timers and raises the hold states.
 * Directional inputs derive magnitude, angle and octant from a raw vector, cache them, and turn a
 * change of octant into a press or release, so UpdateDirection has to run after a new raw value.
 * Head tracking smooths a pose and reports just a release.
 */
#include "GloamControllerInput.h"

#include "GameTick.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnCurve.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnPawn.h"
#include "UnQuat.h"
#include "UnWorld.h"
#include "WinWindow.h"

#include <cmath>

// The display texts are what button prompts append to a key's name.
IMPLEMENT_ENUM(EControllerState, GloamGame, "Released|RELEASED", "JustPressed|PRESS", "Pressed|HOLD",
               "ShortHold|SHORT HOLD", "LongHold|LONG HOLD", "JustReleased|RELEASE", "DoubleTap|DOUBLE TAP",
               "Analog|ANALOG", "Tap|TAP", "RepeatHold|REPEAT", "ControllerState_MAX")

// The inputs' script names, in EControllerInputs order.
IMPLEMENT_ENUM(EControllerInputs, GloamGame,
    "CI_LeftStick", "CI_RightStick", "CI_LeftTrigger", "CI_RightTrigger", "CI_A_Button", "CI_B_Button",
    "CI_X_Button", "CI_Y_Button", "CI_LeftShoulder", "CI_RightShoulder", "CI_LeftThumbstick",
    "CI_RightThumbstick", "CI_DPadUp", "CI_DPadDown", "CI_DPadLeft", "CI_DPadRight", "CI_Start", "CI_Back",
    "CI_BackSpace", "CI_Tab", "CI_Enter", "CI_Pause", "CI_CapsLock", "CI_Escape", "CI_SpaceBar", "CI_PageUp",
    "CI_PageDown", "CI_End", "CI_Home", "CI_Left", "CI_Up", "CI_Right", "CI_Down", "CI_Insert", "CI_Delete",
    "CI_Zero", "CI_One", "CI_Two", "CI_Three", "CI_Four", "CI_Five", "CI_Six", "CI_Seven", "CI_Eight",
    "CI_Nine", "CI_A", "CI_B", "CI_C", "CI_D", "CI_E", "CI_F", "CI_G", "CI_H", "CI_I", "CI_J", "CI_K", "CI_L",
    "CI_M", "CI_N", "CI_O", "CI_P", "CI_Q", "CI_R", "CI_S", "CI_T", "CI_U", "CI_V", "CI_W", "CI_X", "CI_Y",
    "CI_Z", "CI_NumPadZero", "CI_NumPadOne", "CI_NumPadTwo", "CI_NumPadThree", "CI_NumPadFour",
    "CI_NumPadFive", "CI_NumPadSix", "CI_NumPadSeven", "CI_NumPadEight", "CI_NumPadNine", "CI_Multiply",
    "CI_Add", "CI_Subtract", "CI_Decimal", "CI_Divide", "CI_F1", "CI_F2", "CI_F3", "CI_F4", "CI_F5", "CI_F6",
    "CI_F7", "CI_F8", "CI_F9", "CI_F10", "CI_F11", "CI_F12", "CI_NumLock", "CI_ScrollLock", "CI_LeftShift",
    "CI_RightShift", "CI_LeftControl", "CI_RightControl", "CI_LeftAlt", "CI_RightAlt", "CI_Semicolon",
    "CI_Equals", "CI_Comma", "CI_Underscore", "CI_Period", "CI_Slash", "CI_Tilde", "CI_LeftBracket",
    "CI_Backslash", "CI_RightBracket", "CI_Quote", "CI_LeftMouseButton", "CI_RightMouseButton",
    "CI_MiddleMouseButton", "CI_MouseScrollUp", "CI_MouseScrollDown", "CI_ThumbMouseButton",
    "CI_ThumbMouseButton2", "CI_MouseMovement", "CI_Touchpad_A", "CI_Touchpad_B", "CI_Touchpad_A_Axes",
    "CI_Touchpad_B_Axes", "CI_Gamepad_Orientation", "CI_Gamepad_AngularVelocity", "CI_Gamepad_Acceleration",
    "CI_Body_Lean", "CI_Body_Lean_Speed", "CI_X1_System_Play", "CI_X1_System_Pause", "CI_X1_System_Back",
    "CI_Voice_Shout", "CI_VR_Head", "CI_Nop", "CI_MAX")
IMPLEMENT_ENUM(EOctants, GloamGame, "Octant_Right", "Octant_UpRight", "Octant_Up", "Octant_UpLeft", "Octant_Left",
               "Octant_DownLeft", "Octant_Down", "Octant_DownRight", "Octant_None", "Octant_MAX")

IMPLEMENT_CLASS(UGloamControllerInput) {
  CONFIG(Input);
  PROPERTY_INT(mStateFlags);
  PROPERTY(mHoldTime);
  PROPERTY(mTimeSinceRelease);
  PROPERTY(mRepeatTimer);
  PROPERTY(mShortHoldTime, CPF_Config);
  PROPERTY(mLongHoldTime, CPF_Config);
  PROPERTY(mRepeatInterval, CPF_Config);
  PROPERTY(mDoubleTapTime, CPF_Config);
  PROPERTY(mDeadZoneMin, CPF_Config);
  PROPERTY(mDeadZoneMax, CPF_Config);
  PROPERTY(mPressCount);
  PROPERTY(mControllerId);
  PROPERTY(mInputId);
}
IMPLEMENT_CLASS(UGloamPressableInput) { CONFIG(Input); }
IMPLEMENT_CLASS(UGloamDirectionalInput) {
  CONFIG(Input);
  PROPERTY(mRawValue);
  PROPERTY(mFilteredValue);
  PROPERTY_INT(mCacheFlags);
  PROPERTY(mAngle);
  PROPERTY(mRawAngle);
  PROPERTY(mOctant);
  PROPERTY(mMagnitude);
  PROPERTY(mFilteredDelta);
  PROPERTY(mSnapZone, CPF_Config);
  PROPERTY(mSnapZoneCurve);
  PROPERTY(mSnapMagnitudeCurve);
}
IMPLEMENT_CLASS(UGloamTriggerInput) {
  CONFIG(Input);
  PROPERTY(mRawIntensity);
  NATIVE(UpdateState);
  NATIVE(GetRawIntensity);
  NATIVE(GetFilteredIntensity);
}
IMPLEMENT_CLASS(UGloamDPadInput) {
  CONFIG(Engine);
  PROPERTY(mValue);
}
IMPLEMENT_CLASS(UGloam3DInput) {
  CONFIG(Input);
  PROPERTY(mValue);
}
IMPLEMENT_CLASS(UGloamHeadMatrixInput) {
  CONFIG(Input);
  PROPERTY(mPosition);
  PROPERTY(mRotation);
  PROPERTY(mRawPosition);
  PROPERTY(mRawRotation);
  PROPERTY(mMaxSmoothingTime, CPF_Config);
  PROPERTY(mMinSmoothingTime, CPF_Config);
  PROPERTY(mLowPositionSpeed, CPF_Config);
  PROPERTY(mHighPositionSpeed, CPF_Config);
  PROPERTY(mLowRotationSpeed, CPF_Config);
  PROPERTY(mHighRotationSpeed, CPF_Config);
}
IMPLEMENT_CLASS(UGloamSeqEvt_InputEvent) {
  PROPERTY(mControllerId);
  PROPERTY(mInput);
  PROPERTY(mState);
  PROPERTY(mOctant);
}

namespace {

// A state's bit position is its enum value, so one mask can report several states at once and
// MatchesInput can test it with mState.
constexpr DWORD Bit(EControllerState _State) { return 1u << _State; }

}  // namespace

// Bits set by UpdateState live until the next tick, which clears them before it advances the
// timers. Clearing them after the hold tests would wipe a repeat raised in the same tick before
// anyone could read it.
void UGloamControllerInput::Tick(FLOAT _DeltaTime) {
  if (mStateFlags & Bit(CONTROLLERSTATE_JustPressed)) {
    mStateFlags &= ~Bit(CONTROLLERSTATE_JustPressed);
    mHoldTime = 0.f;
    mRepeatTimer = 0.f;
  }
  if (mStateFlags & Bit(CONTROLLERSTATE_JustReleased)) {
    mStateFlags &= ~Bit(CONTROLLERSTATE_JustReleased);
    mTimeSinceRelease = 0.f;
  }
  // The timer restarts on the tick after a repeat, and that tick's time already counts. With an
  // interval of 0.25 and ticks of 0.1 the timer reads 0.1, 0.2, 0.3, so a repeat is raised on
  // every third tick.
  if (mStateFlags & Bit(CONTROLLERSTATE_RepeatHold)) {
    mStateFlags &= ~Bit(CONTROLLERSTATE_RepeatHold);
    mRepeatTimer = 0.f;
  }
  mStateFlags &= ~(Bit(CONTROLLERSTATE_DoubleTap) | Bit(CONTROLLERSTATE_Tap));
  if (mStateFlags & Bit(CONTROLLERSTATE_Pressed)) {
    // A held pad button keeps the machine awake.
    SendNullMouseInput();
    mHoldTime += _DeltaTime;
    mRepeatTimer += _DeltaTime;
    DWORD Changed = 0;
    // Only a bit that was clear counts as a change. ShortHold and LongHold stay set until the
    // release, so they are reported once per hold, while RepeatHold is cleared above and can be
    // reported again.
    auto Raise = [this, &Changed](EControllerState _State, UBOOL _bReached) {
      if (_bReached && !(mStateFlags & Bit(_State))) {
        mStateFlags |= Bit(_State);
        Changed |= Bit(_State);
      }
    };
    Raise(CONTROLLERSTATE_LongHold, mHoldTime >= mLongHoldTime);
    Raise(CONTROLLERSTATE_ShortHold, mHoldTime >= mShortHoldTime);
    Raise(CONTROLLERSTATE_RepeatHold, mRepeatTimer >= mRepeatInterval);
    // Thresholds crossed in the same tick go out together in one mask.
    if (Changed) NotifyStateChanged(mControllerId, mInputId, Changed, OCTANT_NotGiven);
  }
  // On the first tick after a release the timer was zeroed above, so it starts with this tick's
  // time. The next double tap test reads it.
  if (mStateFlags & Bit(CONTROLLERSTATE_Released)) mTimeSinceRelease += _DeltaTime;
}

// Edges are found by comparing the event with the stored bits: a press counts only while Pressed
// is clear, a release only while Released is clear. Repeating the same event therefore raises no
// second edge.
void UGloamControllerInput::UpdateState(BYTE _Event, FLOAT /*_Amount*/) {
  DWORD Changed = 0;
  switch (_Event) {
    case CONTROLLEREVENT_Press:
      if (!(mStateFlags & Bit(CONTROLLERSTATE_Pressed))) {
        // RepeatHold is set with the press, so code that polls it sees a first pulse at once. It
        // is left out of Changed, so input events hear only of the repeats raised in Tick.
        mStateFlags |= Bit(CONTROLLERSTATE_JustPressed) | Bit(CONTROLLERSTATE_RepeatHold);
        Changed |= Bit(CONTROLLERSTATE_JustPressed);
        // The hold starts now, not at the next tick: a release in the same frame is a tap, whatever
        // the last press's length was.
        mHoldTime = 0.f;
        // Double taps are tested on every second press, against the last release.
        if (++mPressCount >= 2) {
          // With a limit of 0.3, a second press 0.2 after the release is a double tap. The count
          // then returns to 0, so a quick third press opens a new pair and isn't tested.
          if (mDoubleTapTime >= mTimeSinceRelease) {
            mStateFlags |= Bit(CONTROLLERSTATE_DoubleTap);
            Changed |= Bit(CONTROLLERSTATE_DoubleTap);
          }
          mPressCount = 0;
        }
      }
      mStateFlags |= Bit(CONTROLLERSTATE_Pressed);
      mStateFlags &= ~Bit(CONTROLLERSTATE_Released);
      break;
    case CONTROLLEREVENT_Repeat:
      mStateFlags |= Bit(CONTROLLERSTATE_Pressed);
      mStateFlags &= ~Bit(CONTROLLERSTATE_JustPressed);
      // Reported on each repeat event, even though the bit is usually set already. The first press
      // reports JustPressed instead.
      Changed |= Bit(CONTROLLERSTATE_Pressed);
      break;
    case CONTROLLEREVENT_Release:
      if (!(mStateFlags & Bit(CONTROLLERSTATE_Released))) {
        mStateFlags |= Bit(CONTROLLERSTATE_JustReleased);
        Changed |= Bit(CONTROLLERSTATE_JustReleased);
        // With a short hold time of 0.2, a hold of 0.15 is a tap and one of 0.25 is not. A hold of
        // exactly the limit still counts as a tap.
        if (mShortHoldTime >= mHoldTime) {
          mStateFlags |= Bit(CONTROLLERSTATE_Tap);
          Changed |= Bit(CONTROLLERSTATE_Tap);
        }
      }
      mStateFlags |= Bit(CONTROLLERSTATE_Released);
      // Dropping the hold bits lets Tick raise and report them again for the next press.
      mStateFlags &= ~(Bit(CONTROLLERSTATE_Pressed) | Bit(CONTROLLERSTATE_ShortHold) | Bit(CONTROLLERSTATE_LongHold));
      break;
    default:
      break;
  }
  if (Changed) NotifyStateChanged(mControllerId, mInputId, Changed, OCTANT_NotGiven);
}

// Sends no notification. Without _bReleased the state bits survive and only the timers and the
// press count start over. With the count at 0, the next press can't be a double tap.
void UGloamControllerInput::Reset(UBOOL _bReleased, FLOAT _TimeSinceRelease) {
  if (_bReleased) mStateFlags = Bit(CONTROLLERSTATE_Released);
  mHoldTime = 0.f;
  mRepeatTimer = 0.f;
  mTimeSinceRelease = _TimeSinceRelease;
  mPressCount = 0;
}

void UGloamDirectionalInput::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  // The raw vector lasts one tick and has to be written again by the device. The magnitude and
  // angle cached by UpdateDirection stay readable, since the cache bits are not touched here.
  mRawValue = FVector2D(0.f, 0.f);
}

// Finds the local player with this controller id and offers the change to the events of that
// player's pawn. The state bits are already updated by then, so a paused game or a missing pawn
// loses the event activation but not the state.
void UGloamControllerInput::NotifyStateChanged(BYTE _ControllerId, BYTE _InputId, DWORD& _ChangedBits, BYTE _Octant) {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (!Client) return;
  APlayerController* Target = nullptr;
  for (ULocalPlayer* Player : Client->GamePlayers) {
    if (Player && Player->ControllerId == (INT)_ControllerId) {
      Target = Player->Actor;
      break;
    }
  }
  if (!Target || !GWorld || IsGamePaused(GWorld)) return;
  APawn* Pawn = Target->Pawn;
  if (!Pawn) return;
  // An activation may change the pawn's list.
  const TArray<UObject*> Events = Pawn->GeneratedEvents;
  for (UObject* Object : Events) {
    if (UGloamSeqEvt_InputEvent* Event = Cast<UGloamSeqEvt_InputEvent>(Object)) {
      // The result is ignored, so one change can activate several events.
      Event->MatchesInput(Pawn, _ControllerId, _InputId, _ChangedBits, _Octant);
    }
  }
}

// -- Directional inputs ---------------------------------------------------------------------------

namespace {

constexpr FLOAT TwoPi = 2.f * PI;
constexpr FLOAT QuarterPi = PI / 4.f;

// 0 below the start, 1 past the end, linear between.
FLOAT DeadZoned(FLOAT _Value, FLOAT _Min, FLOAT _Max) {
  if (_Value < _Min) return 0.f;
  if (_Value > _Max) return 1.f;
  // Only equal limits fail this test here, and then the value sits exactly on them; the 1 avoids a
  // division by zero.
  return _Max > _Min ? (_Value - _Min) / (_Max - _Min) : 1.f;
}

}  // namespace

// Fills in the current octant when the caller gave none, because MatchesInput compares it for
// directional inputs. UpdateDirection sets mOctant before it calls UpdateState, so on a release it
// is already OCTANT_None.
void UGloamDirectionalInput::NotifyStateChanged(BYTE _ControllerId, BYTE _InputId, DWORD& _ChangedBits, BYTE _Octant) {
  DWORD Changed = _ChangedBits;
  Super::NotifyStateChanged(_ControllerId, _InputId, Changed, _Octant == OCTANT_NotGiven ? mOctant : _Octant);
}

FLOAT UGloamDirectionalInput::GetMagnitude() {
  if (!(mCacheFlags & CACHE_Magnitude)) {
    // With limits of 0.2 and 0.8, a raw magnitude of 0.5 becomes 0.5, 0.1 becomes 0 and 0.9
    // becomes 1.
    mMagnitude = DeadZoned(GetRawMagnitude(), mDeadZoneMin, mDeadZoneMax);
    mCacheFlags |= CACHE_Magnitude;
  }
  return mMagnitude;
}

FLOAT UGloamDirectionalInput::GetAngle() {
  if (mCacheFlags & CACHE_Angle) return mAngle;
  mCacheFlags |= CACHE_Angle;
  const FLOAT Magnitude = GetMagnitude();
  // Inside the dead zone the direction means nothing, so the angle is 0 and is cached as such.
  if (std::fabs(Magnitude) < 1e-8f) {
    mRawAngle = mAngle = 0.f;
    return mAngle;
  }
  const FLOAT X = mRawValue.X, Y = mRawValue.Y;
  FLOAT Angle = 0.f;
  // The arctangent covers only the right half plane, so the other quadrants are shifted into 0 to
  // 2 pi: (1, -1) gives -pi/4 + 2 pi = 7 pi/4, and (-1, 1) gives -pi/4 + pi = 3 pi/4. X = 0 is
  // handled apart because it can't be divided by.
  if (X > 0.f) {
    Angle = std::atan(Y / X);
    if (Y < 0.f) Angle += TwoPi;
  } else if (X < 0.f) {
    Angle = std::atan(Y / X) + PI;
  } else {
    Angle = Y > 0.f ? HALF_PI : Y < 0.f ? 3.f * HALF_PI : 0.f;
  }
  Angle = Clamp(Angle, 0.f, TwoPi);
  mRawAngle = mAngle = Angle;
  // Pulled toward the nearest axis inside the snap zone.
  const FLOAT Distance = QuarterPi - std::fabs(QuarterPi - std::fmod(Angle, HALF_PI));
  // Distance is the angle to the nearest axis, on either side of it: both 80 and 100 degrees give
  // 10. Without both curves the angle stays unsnapped.
  if (Distance < mSnapZone && mSnapZoneCurve && mSnapMagnitudeCurve) {
    // Rounds to the nearest even octant, which is an axis. 100 degrees lies in sector 2 and gives
    // 2, or 90 degrees; 350 degrees lies in sector 7 and gives 8, or 360 degrees, so the pull goes
    // forward and not back round to 0.
    const FLOAT Octant = 2.f * std::floor((std::floor(Angle * 4.f / PI) + 1.f) / 2.f);
    const FLOAT AxisAngle = Octant * QuarterPi;
    const FLOAT Strength = mSnapZoneCurve->GetSafeValueAt(Distance / mSnapZone) * mSnapMagnitudeCurve->GetSafeValueAt(Magnitude);
    // A strength of 0.5 moves 100 degrees to 95. mRawAngle keeps the 100.
    mAngle = Angle + (AxisAngle - Angle) * Strength;
  }
  return mAngle;
}

FLOAT UGloamDirectionalInput::GetRawAngle() {
  // GetAngle fills both angles, so one cache bit covers them.
  if (!(mCacheFlags & CACHE_Angle)) GetAngle();
  return mRawAngle;
}

// Must run once per direction update, which the cache bit ensures for the getters. A second run on
// the same input would compare the value with itself and turn the delta into zero.
void UGloamDirectionalInput::ComputeFilteredValue() {
  const FLOAT Magnitude = GetMagnitude();
  const FLOAT Angle = GetAngle();
  const FVector2D Value(std::cos(Angle) * Magnitude, std::sin(Angle) * Magnitude);
  // Taken before mFilteredValue is overwritten, as it needs the previous value.
  mFilteredDelta = Value - mFilteredValue;
  mFilteredValue = Value;
  mCacheFlags |= CACHE_FilteredValue;
}

FVector2D UGloamDirectionalInput::GetFilteredValue() {
  if (!(mCacheFlags & CACHE_FilteredValue)) ComputeFilteredValue();
  return mFilteredValue;
}

FVector2D UGloamDirectionalInput::GetFilteredDelta() {
  if (!(mCacheFlags & CACHE_FilteredValue)) ComputeFilteredValue();
  return mFilteredDelta;
}

void UGloamDirectionalInput::UpdateOctant() {
  if (GetMagnitude() == 0.f) {
    mOctant = OCTANT_None;
    return;
  }
  // Octants are centred on their directions, 22.5 degrees to each side, and numbered in the order
  // of EOctants. 30 degrees gives floor(0.67 + 0.5) = 1, up-right; 350 degrees gives floor(7.78 +
  // 0.5) = 8, which wraps to 0, right.
  const INT Nearest = (INT)std::floor(GetAngle() / QuarterPi + 0.5f);
  mOctant = (BYTE)(Nearest >= 8 ? 0 : Max(Nearest, 0));
}

void UGloamDirectionalInput::UpdateDirection() {
  const BYTE OldOctant = mOctant;
  // The cache has to be dropped before UpdateOctant, which would otherwise work from the last
  // update's magnitude and angle.
  mCacheFlags &= ~(CACHE_Angle | CACHE_FilteredValue | CACHE_Magnitude);
  UpdateOctant();
  // A new direction is a fresh press.
  if (mOctant != OldOctant && mOctant != OCTANT_None) mStateFlags = 0;
  // While the octant stays the same, this repeated press finds Pressed already set and reports
  // nothing.
  UpdateState(mOctant == OCTANT_None ? CONTROLLEREVENT_Release : CONTROLLEREVENT_Press, 0.f);
}

// -- Triggers, the pad, three-axis inputs and head tracking -------------------------------------

void UGloamTriggerInput::UpdateState(BYTE _Event, FLOAT _Amount) {
  Super::UpdateState(_Event, _Amount);
  // Stored after the base call, so an event activated from there still reads the previous
  // intensity.
  mRawIntensity = _Amount;
}

FLOAT UGloamTriggerInput::GetRawIntensity() { return mRawIntensity; }

FLOAT UGloamTriggerInput::GetFilteredIntensity() { return DeadZoned(mRawIntensity, mDeadZoneMin, mDeadZoneMax); }

void UGloamDPadInput::SetDirection(BYTE _Input, BYTE _Event) {
  FLOAT Amount;
  if (_Event == CONTROLLEREVENT_Press || _Event == CONTROLLEREVENT_Repeat) {
    Amount = 1.f;
  } else if (_Event == CONTROLLEREVENT_Release) {
    Amount = 0.f;
  } else {
    return;
  }
  switch (_Input) {
    case CI_DPadUp:
      mValue.Y = Amount;
      break;
    case CI_DPadDown:
      // Up and down share Y, as left and right share X, so the latest event decides the axis. A
      // release stores -0 here, which still compares equal to 0 in GetOctant.
      mValue.Y = -Amount;
      break;
    case CI_DPadLeft:
      mValue.X = -Amount;
      break;
    case CI_DPadRight:
      mValue.X = Amount;
      break;
    default:
      break;
  }
}

BYTE UGloamDPadInput::GetOctant() const {
  struct FPosition {
    FLOAT X, Y;
    BYTE Octant;
  };
  static const FPosition Positions[] = {{1.f, 0.f, OCTANT_Right},  {1.f, 1.f, OCTANT_UpRight},  {0.f, 1.f, OCTANT_Up},
                                        {-1.f, 1.f, OCTANT_UpLeft}, {-1.f, 0.f, OCTANT_Left},    {-1.f, -1.f, OCTANT_DownLeft},
                                        {0.f, -1.f, OCTANT_Down},   {1.f, -1.f, OCTANT_DownRight}};
  for (const FPosition& Position : Positions) {
    // Exact comparison works because SetDirection writes only -1, 0 and 1. The centre (0, 0) has
    // no entry and falls through to OCTANT_None.
    if (mValue.X == Position.X && mValue.Y == Position.Y) return Position.Octant;
  }
  return OCTANT_None;
}

void UGloam3DInput::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  mValue = FVector(0.f, 0.f, 0.f);
}

// No press is ever sent from here; the input is read through its value, not its state.
void UGloam3DInput::UpdateFromDevice() { UpdateState(CONTROLLEREVENT_Release, 0.f); }

// Slow movement gets the long time, which hides jitter, and fast movement the short one, which
// cuts lag. With speeds 10 to 110 and times 0.1 to 0.6, K is -0.005, so a speed of 60 gives -0.3 +
// 0.65 = 0.35. Speeds outside the range are clamped to the end times.
FLOAT GetHeadSmoothingTime(FLOAT _Speed, FLOAT _LowSpeed, FLOAT _HighSpeed, FLOAT _MinTime, FLOAT _MaxTime) {
  // Equal speeds leave no slope to compute and would divide by zero below.
  if (_HighSpeed == _LowSpeed) return _MinTime;
  const FLOAT K = (_MinTime - _MaxTime) / (_HighSpeed - _LowSpeed);
  const FLOAT Time = _Speed * K + (_MaxTime - _LowSpeed * K);
  return Max(Min(Time, _MaxTime), _MinTime);
}

namespace {

// Tracker axes to the game's: a tracker vector (x, y, z) is (-z, x, y) here.
FVector TrackerToGame(const FVector& _V) { return FVector(-_V.Z, _V.X, _V.Y); }

}  // namespace

void UGloamHeadMatrixInput::FilterPose(FLOAT _DeltaTime) {
  const FQuat Rotation(mRawRotation[0], mRawRotation[1], mRawRotation[2], mRawRotation[3]);
  const FLOAT SizeSquared = Rotation.X * Rotation.X + Rotation.Y * Rotation.Y + Rotation.Z * Rotation.Z +
                            Rotation.W * Rotation.W;
  // A rotation must be a unit quaternion. A length of 1.02 squares to 1.0404 and is refused, and
  // the pose then drops to zero at once, without smoothing and even on a paused frame.
  if (std::fabs(SizeSquared - 1.f) > 0.01f) {
    mPosition = FVector(0.f, 0.f, 0.f);
    mRotation = FRotator(0, 0, 0);
    return;
  }
  // A paused frame moves nothing.
  if (_DeltaTime <= 0.f) return;
  // The pose times the basis (rows (0, 1, 0), (0, 0, 1), (-1, 0, 0)): its axes and its
  // translation taken into the game's axes.
  const FMatrix Pose = FQuatRotationTranslationMatrix(Rotation, FVector(0.f, 0.f, 0.f));
  FMatrix Game = FMatrix::Identity;
  Game.SetAxis(0, TrackerToGame(Pose.GetAxis(0)));
  Game.SetAxis(1, TrackerToGame(Pose.GetAxis(1)));
  Game.SetAxis(2, TrackerToGame(Pose.GetAxis(2)));
  // These rows are what TrackerToGame makes of an unrotated pose's axes. Subtracting this rotation
  // below makes a head at rest read as zero.
  FMatrix Basis = FMatrix::Identity;
  Basis.SetAxis(0, FVector(0.f, 1.f, 0.f));
  Basis.SetAxis(1, FVector(0.f, 0.f, 1.f));
  Basis.SetAxis(2, FVector(-1.f, 0.f, 0.f));
  const FRotator R = Game.Rotator();
  const FRotator R0 = Basis.Rotator();
  const FVector NewPosition = TrackerToGame(mRawPosition) * 100.f;
  // Listed as pitch, yaw, roll to match Smoothed below. The axis change swaps roles: pitch comes
  // from the roll difference and roll from the negated pitch difference.
  const INT NewRotation[3] = {R.Roll - R0.Roll, -(R.Yaw - R0.Yaw), R0.Pitch - R.Pitch};

  const FLOAT PositionSpeed = (NewPosition - mPosition).Size() / _DeltaTime;
  const FLOAT PositionTime =
      GetHeadSmoothingTime(PositionSpeed, mLowPositionSpeed, mHighPositionSpeed, mMinSmoothingTime, mMaxSmoothingTime);
  // The fraction stays between 0 and 1, so the position can't overshoot. A time of 0.6 with a
  // frame of 0.1 gives 0.1 / (0.1 + 0.1) = 0.5, half the remaining way; a time of 0 would jump
  // straight to the target.
  mPosition += (NewPosition - mPosition) * (_DeltaTime / (PositionTime / 6.f + _DeltaTime));

  INT* Smoothed[3] = {&mRotation.Pitch, &mRotation.Yaw, &mRotation.Roll};
  // Each axis takes its smoothing time from its own speed, so a fast turn doesn't loosen the
  // filter on a steady roll.
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const INT Difference = NewRotation[Axis] - *Smoothed[Axis];
    const FLOAT Speed = std::fabs((FLOAT)Difference) / _DeltaTime;
    const FLOAT Time = GetHeadSmoothingTime(Speed, mLowRotationSpeed, mHighRotationSpeed, mMinSmoothingTime, mMaxSmoothingTime);
    *Smoothed[Axis] += (INT)((FLOAT)Difference * (_DeltaTime / (Time / 6.f + _DeltaTime)));
  }
}

void UGloamHeadMatrixInput::UpdateFromDevice() {
  FilterPose((FLOAT)GDeltaTime);
  UpdateState(CONTROLLEREVENT_Release, 0.f);
}

UBOOL UGloamSeqEvt_InputEvent::MatchesInput(APawn* _Pawn, BYTE _ControllerId, BYTE _Input, DWORD _ChangedBits,
                                            BYTE _Octant) {
  if (mControllerId != (INT)_ControllerId || mInput != _Input) return FALSE;
  // The bound comes first because shifting a 32-bit value by 32 or more is undefined.
  if (mState >= 32 || !(_ChangedBits & (1u << mState))) return FALSE;
  const UBOOL bDirectional = _Input == CI_LeftStick || _Input == CI_RightStick || _Input == CI_MouseMovement;
  // Other inputs ignore mOctant, so its setting matters just for the two sticks and mouse
  // movement.
  if (bDirectional && mOctant != _Octant) return FALSE;
  return CheckActivate(_Pawn, _Pawn, FALSE, nullptr, FALSE);
}
