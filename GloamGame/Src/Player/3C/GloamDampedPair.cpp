#include "3C/GloamDampedPair.h"

namespace {

UBOOL IsNear(const FVector& _A, const FVector& _B) {
  return Abs(_A.X - _B.X) < 0.01f && Abs(_A.Y - _B.Y) < 0.01f && Abs(_A.Z - _B.Z) < 0.01f;
}

void StepAxis(FLOAT& _Position, FLOAT& _Velocity, FLOAT _Target, FLOAT _TargetVelocity, FLOAT _Stiffness,
              FLOAT _Damping, FLOAT _DeltaTime) {
  const FLOAT Acceleration =
      (_Stiffness * (_Target - _Position) + (_Stiffness * _DeltaTime + _Damping) * (_TargetVelocity - _Velocity)) /
      (1.f + _Damping * _DeltaTime + _Stiffness * _DeltaTime * _DeltaTime);
  _Velocity += Acceleration * _DeltaTime;
  _Position += _Velocity * _DeltaTime;
}

}  // namespace

void FGloamDampedPair::Init() {
  TargetLocation = CurrentLocation = TargetVelocity = CurrentVelocity = FVector();
  Elapsed = 0.f;
}

void FGloamDampedPair::SetTargets(const FVector& _Location, FLOAT _Duration, const FVector& _Velocity,
                                  UBOOL _bOnlyIfChanged) {
  if (_bOnlyIfChanged && IsNear(_Location, TargetLocation) && IsNear(_Velocity, TargetVelocity)) return;
  TargetLocation = _Location;
  TargetVelocity = _Velocity;
  Elapsed = 0.f;
  Duration = _Duration;
}

void FGloamDampedPair::SetTargetsAndSnap(const FVector& _Location, const FVector& _Velocity) {
  SetTargets(_Location, Duration, _Velocity, TRUE);
  CurrentLocation = _Location;
  CurrentVelocity = _Velocity;
}

void FGloamDampedPair::Advance(FLOAT _DeltaTime) {
  if (Duration > 0.f) {
    const FLOAT K = 1.f / Duration;
    const FLOAT Stiffness = 25.f * K * K;
    const FLOAT Damping = 9.f * K;
    StepAxis(CurrentLocation.X, CurrentVelocity.X, TargetLocation.X, TargetVelocity.X, Stiffness, Damping, _DeltaTime);
    StepAxis(CurrentLocation.Y, CurrentVelocity.Y, TargetLocation.Y, TargetVelocity.Y, Stiffness, Damping, _DeltaTime);
    StepAxis(CurrentLocation.Z, CurrentVelocity.Z, TargetLocation.Z, TargetVelocity.Z, Stiffness, Damping, _DeltaTime);
  } else {
    CurrentLocation = TargetLocation;
    CurrentVelocity = TargetVelocity;
  }
  Elapsed = Min(Elapsed + _DeltaTime, Max(Duration, 0.f));
}
