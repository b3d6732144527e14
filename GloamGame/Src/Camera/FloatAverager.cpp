/*
 * Moves a number, a vector or a rotation from a start value to a target over a set time, in a
 * straight line or along a curve. Starting a blend records the current value as the start and sets
 * the elapsed time to zero. Update then adds the frame's time, turns the elapsed time into a ratio
 * and mixes start and target by it. When no blend runs, Update writes the target itself.
 */
#include "FloatAverager.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"

IMPLEMENT_CLASS(UFloatAverager) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(ElapsedTime, CPF_Transient);
  PROPERTY(BlendRatio, CPF_Transient);
  PROPERTY(CurrentValue, CPF_Transient);
  PROPERTY(StartValue, CPF_Transient);
  PROPERTY(TargetValue, CPF_Transient);
  PROPERTY(Curve, CPF_Transient);
}

IMPLEMENT_CLASS(UVectorAverager) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(ElapsedTime, CPF_Transient);
  PROPERTY(CurrentValue, CPF_Transient);
  PROPERTY(StartValue, CPF_Transient);
  PROPERTY(TargetValue, CPF_Transient);
  PROPERTY(Curve, CPF_Transient);
}

IMPLEMENT_CLASS(URotatorAverager) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(ElapsedTime, CPF_Transient);
  PROPERTY(CurrentValue, CPF_Transient);
  PROPERTY(StartValue, CPF_Transient);
  PROPERTY(TargetValue, CPF_Transient);
  PROPERTY(Curve, CPF_Transient);
}

FLOAT GetAveragerBlendRatio(const UCurve* _Curve, FLOAT _Elapsed, FLOAT _Duration) {
  // The curve is read at the elapsed seconds, not at a fraction of the duration, and its result is
  // not clamped, so a curve may overshoot the target. A curve without keys falls through to the
  // linear ratio.
  if (_Curve && _Curve->HasKeys()) return _Curve->Eval(_Elapsed);
  // A duration of zero counts as finished, which also keeps the division away from zero.
  return _Duration > 0.f ? Clamp(_Elapsed / _Duration, 0.f, 1.f) : 1.f;
}

namespace {

// The duration of a shaped blend: the curve's length unless the caller names one.
FLOAT CurveDuration(const UCurve* _Curve, FLOAT _Duration) {
  // Zero counts as a named duration; only a negative one asks for the curve's length.
  if (_Duration >= 0.f) return _Duration;
  return _Curve ? _Curve->GetLastKeyTime() : 0.f;
}

// The difference is wrapped to a signed 16-bit value, so a turn is at most half a circle. From
// 65000 to 500 the raw difference is -64500, which wraps to 1036: a small step forward, not almost
// a full turn back.
INT ShortWay(INT _From, INT _To) { return (INT)(SWORD)(WORD)((_To - _From) & 0xFFFF); }

}  // namespace

void UFloatAverager::Update(FLOAT _DeltaTime) {
  if (!IsBlending()) {
    BlendRatio = 1.f;
    CurrentValue = TargetValue;
    return;
  }
  // A negative frame time is taken as zero, so a blend cannot run backwards, and the sum stops at
  // the duration.
  ElapsedTime = Min(Duration, ElapsedTime + Max(0.f, _DeltaTime));
  BlendRatio = Curve ? GetAveragerBlendRatio(Curve, ElapsedTime, Duration) : (Duration > 0.f ? ElapsedTime / Duration : 1.f);
  CurrentValue = StartValue + (TargetValue - StartValue) * BlendRatio;
}

void UFloatAverager::StartBlend(FLOAT _Duration) {
  // Starting from the current value lets a new blend take over from a running one without a jump.
  StartValue = CurrentValue;
  ElapsedTime = 0.f;
  Duration = Max(0.f, _Duration);
  BlendRatio = 0.f;
  if (Duration <= 0.f) Reset(TargetValue);
}

void UFloatAverager::Reset(FLOAT _Value) {
  CurrentValue = StartValue = TargetValue = _Value;
  // Elapsed equal to the duration marks the blend as finished, whatever the duration is.
  ElapsedTime = Duration;
  BlendRatio = 1.f;
}

void UFloatAverager::SetBlendCurve(UCurve* _Curve, FLOAT _Duration) {
  Curve = _Curve;
  StartValue = CurrentValue;
  ElapsedTime = 0.f;
  Duration = CurveDuration(_Curve, _Duration);
  BlendRatio = 0.f;
}

void UFloatAverager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (Curve) ObjectArray.AddItem(Curve);
}

// == Locations and rotations =========================================================================

void UVectorAverager::Update(FLOAT _DeltaTime) {
  if (ElapsedTime >= Duration) {
    // The exact target is written once the time is up, so a curve whose last value is not 1 still
    // ends there.
    CurrentValue = TargetValue;
    return;
  }
  ElapsedTime = Min(Duration, ElapsedTime + Max(0.f, _DeltaTime));
  CurrentValue = StartValue + (TargetValue - StartValue) * GetAveragerBlendRatio(Curve, ElapsedTime, Duration);
}

void UVectorAverager::Reset(const FVector& _Value) {
  CurrentValue = StartValue = TargetValue = _Value;
  ElapsedTime = Duration;
}

void UVectorAverager::SetBlendCurve(UCurve* _Curve, FLOAT _Duration) {
  Curve = _Curve;
  StartValue = CurrentValue;
  ElapsedTime = 0.f;
  Duration = CurveDuration(_Curve, _Duration);
}

void UVectorAverager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (Curve) ObjectArray.AddItem(Curve);
}

void URotatorAverager::Update(FLOAT _DeltaTime) {
  if (ElapsedTime >= Duration) {
    CurrentValue = TargetValue;
    return;
  }
  ElapsedTime = Min(Duration, ElapsedTime + Max(0.f, _DeltaTime));
  const FLOAT Ratio = GetAveragerBlendRatio(Curve, ElapsedTime, Duration);
  // The sums are not wrapped: a start of 65000 plus a full turn of 1036 gives 66036, the same
  // angle as 500. The update after the end then stores the target's own numbers.
  CurrentValue = FRotator(StartValue.Pitch + appTrunc(ShortWay(StartValue.Pitch, TargetValue.Pitch) * Ratio),
                          StartValue.Yaw + appTrunc(ShortWay(StartValue.Yaw, TargetValue.Yaw) * Ratio),
                          StartValue.Roll + appTrunc(ShortWay(StartValue.Roll, TargetValue.Roll) * Ratio));
}

void URotatorAverager::Reset(const FRotator& _Value) {
  CurrentValue = StartValue = TargetValue = _Value;
  ElapsedTime = Duration;
}

void URotatorAverager::SetBlendCurve(UCurve* _Curve, FLOAT _Duration) {
  Curve = _Curve;
  StartValue = CurrentValue;
  ElapsedTime = 0.f;
  Duration = CurveDuration(_Curve, _Duration);
}

void URotatorAverager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (Curve) ObjectArray.AddItem(Curve);
}
