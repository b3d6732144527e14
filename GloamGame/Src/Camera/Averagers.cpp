// The averagers.
#include "Averagers.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"

#include <cmath>

// Keeps the time for the averagers below: mElapsedTime runs up to mDuration, and mAlpha is the
// fraction with which the derived classes go from mStart to mTarget.
IMPLEMENT_CLASS(UBaseAverager) {
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mCurve, CPF_Edit);
  PROPERTY(mElapsedTime, CPF_Transient);
  PROPERTY(mAlpha, CPF_Transient);
}

IMPLEMENT_CLASS(UFloatAverager) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mStart, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
  PROPERTY(mVelocity, CPF_Transient);
  PROPERTY_BOOL(mUseCriticalDamping, CPF_Edit);
}

IMPLEMENT_CLASS(UAngleAverager) { PROPERTY(mDirection, CPF_Transient); }

IMPLEMENT_CLASS(UVectorAverager) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mStart, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
}

IMPLEMENT_CLASS(URotatorAverager) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mStart, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
}

IMPLEMENT_CLASS(UBoneAtomAverager) {}

IMPLEMENT_CLASS(UBoneAtomDeltaAverager) {}

namespace {

// A curve with no key has no end: its blend never finishes.
constexpr FLOAT CURVE_WITHOUT_KEYS_DURATION = 3.4e38f;

// Starts from mCurrent, so a restart in mid-blend does not jump. mTarget is left alone, and
// clearing the curve makes the fraction linear in time.
template <class T> void StartBlendOf(T& _Averager, FLOAT _Duration) {
  _Averager.mStart = _Averager.mCurrent;
  _Averager.mDuration = _Duration;
  _Averager.mElapsedTime = 0.f;
  _Averager.mCurve = nullptr;
}

// The curve's last key sets the length: a last key at 1.5 gives a blend of 1.5 seconds. Without a
// curve the duration is 0 and the next Update takes the fraction as 1.
template <class T> void StartBlendWithCurveOf(T& _Averager, UCurve* _Curve) {
  _Averager.mStart = _Averager.mCurrent;
  _Averager.mElapsedTime = 0.f;
  _Averager.mCurve = _Curve;
  _Averager.mDuration = !_Curve ? 0.f : _Curve->HasKeys() ? _Curve->GetLastKeyTime() : CURVE_WITHOUT_KEYS_DURATION;
}

FQuat ScaleQuat(const FQuat& _Q, FLOAT _S) { return FQuat(_Q.X * _S, _Q.Y * _S, _Q.Z * _S, _Q.W * _S); }

// Start toward target by alpha, the start flipped to the target's hemisphere (the short way).
FQuat BlendQuats(const FQuat& _Start, const FQuat& _Target, FLOAT _Alpha) {
  // A quaternion and its negative are the same rotation. With a dot product of -0.9 and an alpha
  // of 0.25, the start is weighted by -0.75 and the target by 0.25.
  const FLOAT Bias = (_Start | _Target) >= 0.f ? 1.f : -1.f;
  return ScaleQuat(_Start, Bias * (1.f - _Alpha)) + ScaleQuat(_Target, _Alpha);
}

}  // namespace

// Applies _A first and _B after it. Without rotation, a translation of 1 in _A under a scale of 2
// and a translation of 5 in _B ends at 1 * 2 + 5 = 7.
FBoneAtom AveragerMultiplyBoneAtoms(const FBoneAtom& _A, const FBoneAtom& _B) {
  FBoneAtom Result;
  Result.Rotation = _B.Rotation * _A.Rotation;
  Result.Translation = _B.Rotation.RotateVector(_A.Translation * _B.Scale) + _B.Translation;
  Result.Scale = _A.Scale * _B.Scale;
  return Result;
}

// Moves the value one step along a critically damped spring; the caller keeps _Velocity between
// calls as the spring's state. From 0 at rest toward 10, with a smooth time of 1 and a step of
// 0.1, K is about 0.819, the value becomes about 0.17 and the velocity about 3.28.
void SmoothCriticallyDamped(FLOAT& _Value, FLOAT& _Velocity, FLOAT _Target, FLOAT _SmoothTime, FLOAT _DeltaTime) {
  if (_SmoothTime > 0.f) {
    const FLOAT Omega = 2.f / _SmoothTime;
    const FLOAT X = Omega * _DeltaTime;
    // Approximates exp(-X) and stays between 0 and 1 for positive steps, so a long step does not
    // blow up.
    const FLOAT K = 1.f / (1.f + X + 0.48f * X * X + 0.235f * X * X * X);
    const FLOAT Change = _Value - _Target;
    const FLOAT Temp = (_Velocity + Omega * Change) * _DeltaTime;
    _Velocity = (_Velocity - Omega * Temp) * K;
    _Value = _Target + (Change + Temp) * K;
  } else if (_DeltaTime > 0.f) {
    // With no smooth time the target is reached in one step, and the velocity is what that step
    // took. A step of zero changes nothing, which also keeps the division off zero.
    _Velocity = (_Target - _Value) / _DeltaTime;
    _Value = _Target;
  }
}

// ---- base ----

void UBaseAverager::Update(FLOAT _DeltaTime) {
  // A duration at or below the minimum counts as finished, so the value reaches its target on the
  // next update.
  if (mDuration > AVERAGER_MIN_DURATION) {
    const FLOAT Remaining = mDuration - mElapsedTime;
    if (Remaining >= AVERAGER_MIN_DURATION && Remaining > 0.f) {
      // The clamp ends an overshooting step on mDuration: 0.4 plus a step of 0.2 in a blend of 0.5
      // gives 0.5. A negative step cannot go before the start.
      mElapsedTime = Max(Min(mElapsedTime + _DeltaTime, mDuration), 0.f);
    }
    // A finished blend keeps recomputing its final fraction.
    UpdateAlpha();
  } else {
    mAlpha = 1.f;
  }
}

void UBaseAverager::Reset() {
  mElapsedTime = 0.f;
  mDuration = 0.f;
  mCurve = nullptr;
}

// Update guards the division by calling this only for a duration above the minimum. A curve's
// value is taken as it is, so the fraction may leave the range 0 to 1.
void UBaseAverager::UpdateAlpha() { mAlpha = mCurve ? mCurve->GetSafeValueAt(mElapsedTime) : mElapsedTime / mDuration; }

// ---- float and angle ----

void UFloatAverager::Update(FLOAT _DeltaTime) {
  UBaseAverager::Update(_DeltaTime);
  // Damping ignores mAlpha and uses the remaining time as smooth time, so the spring tightens
  // toward the end and lands on the target when no time is left.
  if (mUseCriticalDamping) {
    SmoothCriticallyDamped(mCurrent, mVelocity, mTarget, GetRemainingTime(), _DeltaTime);
    return;
  }
  const FLOAT Old = mCurrent;
  mCurrent = mStart + (mTarget - mStart) * mAlpha;
  // In this mode the change over this update, not a rate per second as under damping.
  mVelocity = mCurrent - Old;
}

void UFloatAverager::Reset() {
  UBaseAverager::Reset();
  mCurrent = mStart = mTarget = mVelocity = 0.f;
}

void UFloatAverager::StartBlendWithCurve(UCurve* _Curve) {
  StartBlendWithCurveOf(*this, _Curve);
  mVelocity = 0.f;
}

void UFloatAverager::StartBlend(FLOAT _Duration) {
  StartBlendOf(*this, _Duration);
  mVelocity = 0.f;
}

// Calls the base class directly, so neither the damping nor mVelocity of the float averager takes
// part.
void UAngleAverager::Update(FLOAT _DeltaTime) {
  UBaseAverager::Update(_DeltaTime);
  // The sign of mDirection picks the way round, in degrees. From 350 to 10 the span is 20 when it
  // is positive and -340 otherwise.
  const FLOAT Span = mDirection > 0.f ? std::fmod(mTarget + 360.f - mStart, 360.f)
                                      : std::fmod(mTarget - (mStart + 360.f), 360.f);
  // The added turn keeps the sum positive for start angles from 0 to 360, because fmod keeps the
  // sign of its input.
  mCurrent = std::fmod(mStart + Span * mAlpha + 360.f, 360.f);
}

// ---- vector ----

void UVectorAverager::Update(FLOAT _DeltaTime) {
  UBaseAverager::Update(_DeltaTime);
  // Taking the target itself avoids rounding at the end, and a curve that rises above 1 does not
  // overshoot.
  mCurrent = mAlpha >= 1.f ? mTarget : mStart + (mTarget - mStart) * mAlpha;
}

void UVectorAverager::Reset() {
  UBaseAverager::Reset();
  mCurrent = mStart = mTarget = FVector();
}

void UVectorAverager::StartBlendWithCurve(UCurve* _Curve) { StartBlendWithCurveOf(*this, _Curve); }
void UVectorAverager::StartBlend(FLOAT _Duration) { StartBlendOf(*this, _Duration); }

// Sets the values but not the timing: a duration and elapsed time from before stay in force until
// a StartBlend call or Reset.
void UVectorAverager::Init(const FVector& _Current, const FVector& _Target) {
  mCurrent = mStart = _Current;
  mTarget = _Target;
}

void UVectorAverager::SetTargetWithCurve(const FVector& _Target, UCurve* _Curve) {
  SetTarget(_Target);
  StartBlendWithCurve(_Curve);
}

void UVectorAverager::SetTargetWithDuration(const FVector& _Target, FLOAT _Duration) {
  SetTarget(_Target);
  StartBlend(_Duration);
}

// ---- rotator ----

void URotatorAverager::Update(FLOAT _DeltaTime) {
  UBaseAverager::Update(_DeltaTime);
  // Skips the trip through quaternions, which could turn the target into different but equivalent
  // angles.
  if (mAlpha >= 1.f) {
    mCurrent = mTarget;
    return;
  }
  // The sum of two scaled unit quaternions is no unit one: the conversion needs it normalised.
  mCurrent = BlendQuats(FQuat(mStart), FQuat(mTarget), mAlpha).GetNormalized().Rotator();
}

void URotatorAverager::Reset() {
  UBaseAverager::Reset();
  mCurrent = mStart = mTarget = FRotator();
}

void URotatorAverager::StartBlendWithCurve(UCurve* _Curve) { StartBlendWithCurveOf(*this, _Curve); }
void URotatorAverager::StartBlend(FLOAT _Duration) { StartBlendOf(*this, _Duration); }

void URotatorAverager::Init(const FRotator& _Current, const FRotator& _Target) {
  mCurrent = mStart = _Current;
  mTarget = _Target;
}

void URotatorAverager::SetTargetWithCurve(const FRotator& _Target, UCurve* _Curve) {
  SetTarget(_Target);
  StartBlendWithCurve(_Curve);
}

void URotatorAverager::SetTargetWithDuration(const FRotator& _Target, FLOAT _Duration) {
  SetTarget(_Target);
  StartBlend(_Duration);
}

// ---- bone atom ----

void UBoneAtomAverager::Update(FLOAT _DeltaTime) {
  UBaseAverager::Update(_DeltaTime);
  if (mAlpha >= 1.f) {
    mCurrent = mTarget;
    return;
  }
  mCurrent.Translation = mStart.Translation + (mTarget.Translation - mStart.Translation) * mAlpha;
  mCurrent.Scale = mStart.Scale + (mTarget.Scale - mStart.Scale) * mAlpha;
  const FQuat Q = BlendQuats(mStart.Rotation, mTarget.Rotation, mAlpha);
  const FLOAT SizeSquared = Q | Q;
  // Two unit quaternions in one hemisphere blend to a squared length of at least 0.5, so the
  // identity is just for degenerate input such as zero quaternions.
  mCurrent.Rotation = SizeSquared >= 1e-8f ? ScaleQuat(Q, 1.f / std::sqrt(SizeSquared)) : FQuat(0.f, 0.f, 0.f, 1.f);
}

void UBoneAtomAverager::Reset() {
  UBaseAverager::Reset();
  mCurrent = mStart = mTarget = FBoneAtom();
}

void UBoneAtomAverager::StartBlendWithCurve(UCurve* _Curve) { StartBlendWithCurveOf(*this, _Curve); }
void UBoneAtomAverager::StartBlend(FLOAT _Duration) { StartBlendOf(*this, _Duration); }

void UBoneAtomAverager::Init(const FBoneAtom& _Current, const FBoneAtom& _Target) {
  mCurrent = mStart = _Current;
  mTarget = _Target;
}

void UBoneAtomAverager::SetTargetWithCurve(const FBoneAtom& _Target, UCurve* _Curve) {
  SetTarget(_Target);
  StartBlendWithCurve(_Curve);
}

void UBoneAtomAverager::SetTargetWithDuration(const FBoneAtom& _Target, FLOAT _Duration) {
  SetTarget(_Target);
  StartBlend(_Duration);
}

// Moves current, start and target together, so a running blend carries on in the new frame without
// a jump. _Atom is applied after each of them; in PreMultiply it is applied before.
void UBoneAtomAverager::PostMultiply(const FBoneAtom& _Atom) {
  mCurrent = AveragerMultiplyBoneAtoms(mCurrent, _Atom);
  mStart = AveragerMultiplyBoneAtoms(mStart, _Atom);
  mTarget = AveragerMultiplyBoneAtoms(mTarget, _Atom);
}

void UBoneAtomAverager::PreMultiply(const FBoneAtom& _Atom) {
  mCurrent = AveragerMultiplyBoneAtoms(_Atom, mCurrent);
  mStart = AveragerMultiplyBoneAtoms(_Atom, mStart);
  mTarget = AveragerMultiplyBoneAtoms(_Atom, mTarget);
}

void UBoneAtomDeltaAverager::Update(FLOAT _DeltaTime) {
  // Copied before the base update overwrites mCurrent, as the delta is measured from it.
  const FBoneAtom Previous = mCurrent;
  UBoneAtomAverager::Update(_DeltaTime);
  const FQuat Unturn = Previous.Rotation.Inverse();
  const FLOAT InvScale = 1.f / Previous.Scale;
  // Builds the delta in the previous atom's own space, so that AveragerMultiplyBoneAtoms(mDelta,
  // Previous) gives mCurrent again. With a previous scale of 2 and no rotation, a move of 10 is
  // stored as 5.
  mDelta.Rotation = Unturn * mCurrent.Rotation;
  mDelta.Translation = Unturn.RotateVector((mCurrent.Translation - Previous.Translation) * InvScale);
  mDelta.Scale = mCurrent.Scale * InvScale;
}

void UBoneAtomDeltaAverager::Reset() {
  UBoneAtomAverager::Reset();
  mDelta = FBoneAtom();
}
