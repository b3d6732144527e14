/*
 * Keeps what an NPC should look at or face, as an actor, a world point or a rotation, and turns it
 * into one world position on each update while a duration runs down. The setters store a target
 * together with mFocusMode, and ComputeFocusPosition reads the field that this mode selects, so
 * fields of the other modes may hold old values without effect. UnsetPoint marks the lack of a
 * position and has to be tested with IsUnset before any arithmetic. Rotation mode needs a subclass
 * to compute its point. When the duration runs out, the pawn is told through NotifyReached.
 */
#include "GloamFocusControl.h"

#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamFocusControl) {
  CONFIG(AI);
  PROPERTY(mFocusName, CPF_Transient);
  PROPERTY(mFocusLocation, CPF_Transient);
  PROPERTY(mFocusActor, CPF_Transient);
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mFocusMode, CPF_Transient);
  PROPERTY(mChannel, CPF_Transient);
  PROPERTY(mActorOffset, CPF_Transient);
  PROPERTY_INT(mStateFlags, CPF_Config);
  PROPERTY(mCurrentFocusPosition, CPF_Transient);
  PROPERTY(mFocusRotation, CPF_Transient);
  PROPERTY(mValue, CPF_Transient);
  PROPERTY(mSpeed, CPF_Transient);
  PROPERTY(mTimeout, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mStopCount, CPF_Transient);
}

const FVector UGloamFocusControl::UnsetPoint(NPCFOCUS_NoValue, NPCFOCUS_NoValue, NPCFOCUS_NoValue);

FLOAT FGloamLCGStream::NextFraction() {
  mState = mState * 196314165u + 907633515u;
  // The low 23 bits fill the mantissa under the exponent of 1.0, so the float lies in [1, 2) and
  // the result in [0, 1). Mantissa bits 0x400000, for example, make 1.5 and return 0.5.
  const DWORD Bits = 0x3F800000u | (mState & 0x007FFFFFu);
  FLOAT Value;
  std::memcpy(&Value, &Bits, sizeof(Value));
  return Value - 1.f;
}

// Leaves mFocusMode, mFocusActor and mFocusRotation alone, so setters write their target and mode
// after this call.
void UGloamFocusControl::Reset() {
  mFocusName = NAME_None;
  mFocusLocation = UnsetPoint;
  mActorOffset = UnsetPoint;
  mDuration = NoLimit;
  // Clears the reached bit alone, because the other bits of mStateFlags can come from config.
  mStateFlags &= ~FOCUS_Reached;
}

UBOOL UGloamFocusControl::Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) {
  mCurrentFocusPosition = ComputeFocusPosition(_Pawn);
  return UpdateDuration(_DeltaTime, _Pawn);
}

// A negative duration means no limit. With 0.05 left and a step of 0.1 the value becomes -0.05 and
// TRUE is returned; the next call sees a negative value and returns FALSE, so the end is reported
// once.
UBOOL UGloamFocusControl::UpdateDuration(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) {
  if (mDuration < 0.f) return FALSE;
  mDuration -= _DeltaTime;
  if (mDuration >= 0.f) return FALSE;
  NotifyReached(_Pawn);
  return TRUE;
}

FVector UGloamFocusControl::ComputeFocusPosition(AGloamPawn_NPC* _Pawn) {
  switch (mFocusMode) {
    case FOCUSMODE_Location: return mFocusLocation;
    case FOCUSMODE_Actor: {
      if (!mFocusActor || mFocusActor->IsPendingKill()) return UnsetPoint;
      // An actor aimed without an offset keeps the unset marker there: it adds nothing.
      return IsUnset(mActorOffset) ? mFocusActor->Location : mFocusActor->Location + mActorOffset;
    }
    case FOCUSMODE_Rotation: return ComputeFocusPosition_RotationMode(_Pawn);
    default: return UnsetPoint;
  }
}

// Returns signed degrees in the pawn's horizontal plane, positive towards its local Y axis: a
// local offset of (1, 1) gives 45, (1, -1) gives -45.
FLOAT UGloamFocusControl::GetAngleToFocus(AGloamPawn_NPC* _Pawn) {
  const FVector Point = ComputeFocusPosition(_Pawn);
  if (IsUnset(Point) || !_Pawn) return NPCFOCUS_NoValue;
  const FVector Local = FInverseRotationMatrix(_Pawn->Rotation).TransformNormal(Point - _Pawn->Location);
  FLOAT X = Local.X;
  FLOAT Y = Local.Y;
  const FLOAT SizeSquared = X * X + Y * Y;
  if (SizeSquared > 1e-8f) {
    const FLOAT Scale = appInvSqrt(SizeSquared);
    X *= Scale;
    Y *= Scale;
  }
  // Rounding can push X slightly past 1, where the arc cosine has no value.
  const FLOAT Degrees = appAcos(Clamp(X, -1.f, 1.f)) * (180.f / PI);
  return Y < 0.f ? -Degrees : Degrees;
}

FVector UGloamFocusControl::ComputeFocusPosition_RotationMode(AGloamPawn_NPC* /*_Pawn*/) {
  ReportPureVirtual(TEXT("UGloamFocusControl::ComputeFocusPosition_RotationMode"), PVS_Error);
  return FVector(0.f, 0.f, 1.f);
}

void UGloamFocusControl::SetFocusActor(FName _Name, AActor* _Actor, FLOAT _Duration) {
  Reset();
  mFocusName = _Name;
  mFocusActor = _Actor;
  mDuration = _Duration;
  mFocusMode = FOCUSMODE_Actor;
}

void UGloamFocusControl::SetFocusLocation(FName _Name, const FVector& _Location, FLOAT _Duration) {
  Reset();
  mFocusName = _Name;
  mFocusLocation = _Location;
  mDuration = _Duration;
  mFocusMode = FOCUSMODE_Location;
}

void UGloamFocusControl::SetFocusRotation(FName _Name, const FRotator& _Rotation, FLOAT _Duration) {
  Reset();
  mFocusName = _Name;
  mFocusRotation = _Rotation;
  mDuration = _Duration;
  mFocusMode = FOCUSMODE_Rotation;
}

void UGloamFocusControl::ResetWithName(FName _Name) {
  Reset();
  mFocusName = _Name;
}

// Unlike SetFocusActor this skips Reset, so the name, remaining duration and actor offset carry on
// with the new target.
void UGloamFocusControl::SetTargetActor(AActor* _Actor) {
  mFocusActor = _Actor;
  mFocusMode = FOCUSMODE_Actor;
}

void UGloamFocusControl::SetTargetLocation(const FVector& _Location) {
  mFocusLocation = _Location;
  mFocusMode = FOCUSMODE_Location;
}

void UGloamFocusControl::SetTargetRotation(const FRotator& _Rotation) {
  mFocusRotation = _Rotation;
  mFocusMode = FOCUSMODE_Rotation;
}

void UGloamFocusControl::AimAt(AActor* _Actor, const FVector& _Point, FName _Name, const FGloamNPCFocusParams* _Params) {
  // mDuration is passed by value, so the remaining time survives the Reset inside the setter.
  if (_Actor) SetFocusActor(_Name, _Actor, mDuration);
  else SetFocusLocation(_Name, _Point, mDuration);
  mCurrentFocusPosition = _Actor ? _Actor->Location : _Point;
  mParams = _Params ? *_Params : FGloamNPCFocusParams();
  mValue = mParams.mValue;
}

// An actor focus yields UnsetPoint from here on, while a location or rotation focus keeps its
// target.
void UGloamFocusControl::Stop() {
  mFocusActor = nullptr;
  mFocusName = NAME_None;
  ++mStopCount;
}

FRotator UGloamFocusControl::GetFocusRotationFor(const AGloamPawn_NPC* _Pawn) const {
  if (_Pawn && (mStateFlags & FOCUS_RotationRelativeToPawn)) return _Pawn->Rotation + mFocusRotation;
  return mFocusRotation;
}

void UGloamFocusControl::NotifyReached(AGloamPawn_NPC* _Pawn) {
  if (_Pawn) _Pawn->NotifyFocusReached(this);
}
