#include "GloamControllerInput.h"

#include "UnClassBuilder.h"

// The display texts are what button prompts append to a key's name.
IMPLEMENT_ENUM(EControllerState, GloamGame, "Released|RELEASED", "JustPressed|PRESS", "Pressed|HOLD",
               "ShortHold|SHORT HOLD", "LongHold|LONG HOLD", "JustReleased|RELEASE", "DoubleTap|DOUBLE TAP",
               "Analog|ANALOG", "Tap|TAP", "RepeatHold|REPEAT", "ControllerState_MAX")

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
}

namespace {

constexpr DWORD Bit(EControllerState _State) { return 1u << _State; }

}  // namespace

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
  if (mStateFlags & Bit(CONTROLLERSTATE_RepeatHold)) {
    mStateFlags &= ~Bit(CONTROLLERSTATE_RepeatHold);
    mRepeatTimer = 0.f;
  }
  mStateFlags &= ~(Bit(CONTROLLERSTATE_DoubleTap) | Bit(CONTROLLERSTATE_Tap));
  if (mStateFlags & Bit(CONTROLLERSTATE_Pressed)) {
    mHoldTime += _DeltaTime;
    mRepeatTimer += _DeltaTime;
    if (mHoldTime >= mLongHoldTime) mStateFlags |= Bit(CONTROLLERSTATE_LongHold);
    if (mHoldTime >= mShortHoldTime) mStateFlags |= Bit(CONTROLLERSTATE_ShortHold);
    if (mRepeatTimer >= mRepeatInterval) mStateFlags |= Bit(CONTROLLERSTATE_RepeatHold);
  }
  if (mStateFlags & Bit(CONTROLLERSTATE_Released)) mTimeSinceRelease += _DeltaTime;
}

void UGloamControllerInput::UpdateState(BYTE _Event, FLOAT /*_Amount*/) {
  switch (_Event) {
    case CONTROLLEREVENT_Press:
      if (!(mStateFlags & Bit(CONTROLLERSTATE_Pressed))) {
        mStateFlags |= Bit(CONTROLLERSTATE_JustPressed) | Bit(CONTROLLERSTATE_RepeatHold);
        // The hold starts now, not at the next tick: a release in the same frame is a tap, whatever
        // the last press's length was.
        mHoldTime = 0.f;
        // Double taps are tested on every second press, against the last release.
        if (++mPressCount >= 2) {
          if (mDoubleTapTime >= mTimeSinceRelease) mStateFlags |= Bit(CONTROLLERSTATE_DoubleTap);
          mPressCount = 0;
        }
      }
      mStateFlags |= Bit(CONTROLLERSTATE_Pressed);
      mStateFlags &= ~Bit(CONTROLLERSTATE_Released);
      break;
    case CONTROLLEREVENT_Repeat:
      mStateFlags |= Bit(CONTROLLERSTATE_Pressed);
      mStateFlags &= ~Bit(CONTROLLERSTATE_JustPressed);
      break;
    case CONTROLLEREVENT_Release:
      if (!(mStateFlags & Bit(CONTROLLERSTATE_Released))) {
        mStateFlags |= Bit(CONTROLLERSTATE_JustReleased);
        if (mShortHoldTime >= mHoldTime) mStateFlags |= Bit(CONTROLLERSTATE_Tap);
      }
      mStateFlags |= Bit(CONTROLLERSTATE_Released);
      mStateFlags &= ~(Bit(CONTROLLERSTATE_Pressed) | Bit(CONTROLLERSTATE_ShortHold) | Bit(CONTROLLERSTATE_LongHold));
      break;
    default:
      break;
  }
}

void UGloamControllerInput::Reset(UBOOL _bReleased, FLOAT _TimeSinceRelease) {
  if (_bReleased) mStateFlags = Bit(CONTROLLERSTATE_Released);
  mHoldTime = 0.f;
  mRepeatTimer = 0.f;
  mTimeSinceRelease = _TimeSinceRelease;
  mPressCount = 0;
}

void UGloamDirectionalInput::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  mRawValue = FVector2D(0.f, 0.f);
}
