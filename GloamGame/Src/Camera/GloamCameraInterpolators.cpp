/*
 * Eases a vector or a rotation toward a target with a critically damped spring, axis by axis.
 * Callers set Target and Speed and call Advance once per frame; Value and Rate carry the motion
 * between calls, so changing the target midway keeps the current speed. Reset places the value at
 * rest.
 */
#include "Camera/GloamCameraInterpolators.h"

#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_STRUCT(FGloamCameraVectorInterpolator, GloamGame) {
  PROPERTY(Value);
  PROPERTY(Rate);
  PROPERTY(Target);
  PROPERTY(Speed);
}

IMPLEMENT_STRUCT(FGloamCameraRotatorInterpolator, GloamGame) {
  PROPERTY(Value);
  PROPERTY(Rate);
  PROPERTY(Target);
  PROPERTY(Speed);
}

namespace {

// One step of a critically damped spring from _Offset (value minus target) with _Rate: exact for
// any step, so a long frame never overshoots.
void SpringStep(FLOAT _Speed, FLOAT _DeltaSeconds, FLOAT& _Offset, FLOAT& _Rate) {
  // From offset 1 at rest, with speed 2 and a step of 0.5, the decay is 0.368 and the new offset
  // 0.736.
  const FLOAT Decay = std::exp(-_Speed * _DeltaSeconds);
  // Must be taken before _Rate is overwritten, since both results need the old rate.
  const FLOAT Temp = (_Rate + _Speed * _Offset) * _DeltaSeconds;
  _Rate = (_Rate - _Speed * Temp) * Decay;
  _Offset = (_Offset + Temp) * Decay;
}

}  // namespace

void FGloamCameraVectorInterpolator::Advance(FLOAT _DeltaSeconds) {
  if (!(_DeltaSeconds > 0.f)) return;
  // Without a speed the spring would not pull at all, so the value jumps to the target.
  if (!(Speed > 0.f)) {
    Reset(Target);
    return;
  }
  FLOAT Offsets[3] = {Value.X - Target.X, Value.Y - Target.Y, Value.Z - Target.Z};
  FLOAT Rates[3] = {Rate.X, Rate.Y, Rate.Z};
  for (INT Axis = 0; Axis < 3; ++Axis) SpringStep(Speed, _DeltaSeconds, Offsets[Axis], Rates[Axis]);
  Value = FVector(Target.X + Offsets[0], Target.Y + Offsets[1], Target.Z + Offsets[2]);
  Rate = FVector(Rates[0], Rates[1], Rates[2]);
}

void FGloamCameraVectorInterpolator::Reset(const FVector& _Value) {
  Value = _Value;
  Target = _Value;
  Rate = FVector(0, 0, 0);
}

void FGloamCameraRotatorInterpolator::Advance(FLOAT _DeltaSeconds) {
  if (!(_DeltaSeconds > 0.f)) return;
  if (!(Speed > 0.f)) {
    Reset(Target);
    return;
  }
  INT* const Values[3] = {&Value.Pitch, &Value.Yaw, &Value.Roll};
  const INT Targets[3] = {Target.Pitch, Target.Yaw, Target.Roll};
  FLOAT Rates[3] = {Rate.X, Rate.Y, Rate.Z};
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // The offset is the short way round: a value of 32000 with a target of -32000 is 1536 units
    // short of it, not 64000 past it.
    FLOAT Offset = FLOAT(FRotator::NormalizedAxisDelta(*Values[Axis], Targets[Axis]));
    SpringStep(Speed, _DeltaSeconds, Offset, Rates[Axis]);
    *Values[Axis] = FRotator::NormalizeAxis(Targets[Axis] + appRound(Offset));
  }
  Rate = FVector(Rates[0], Rates[1], Rates[2]);
}

void FGloamCameraRotatorInterpolator::Reset(const FRotator& _Value) {
  Value = _Value;
  Target = _Value;
  Rate = FVector(0, 0, 0);
}
