/*
 * Drives a location and velocity pair towards a target pair with a damped spring, stepped
 * separately on X, Y and Z, while Elapsed counts towards Duration.
 */
#include "3C/GloamDampedPair.h"

#include "GloamMathHelpers.h"

namespace {

UBOOL IsNear(const FVector& _A, const FVector& _B) {
  return Abs(_A.X - _B.X) < 0.01f && Abs(_A.Y - _B.Y) < 0.01f && Abs(_A.Z - _B.Z) < 0.01f;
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
  // With TRUE a goal that has barely moved keeps the running clock; the current pair is
  // overwritten either way.
  SetTargets(_Location, Duration, _Velocity, TRUE);
  CurrentLocation = _Location;
  CurrentVelocity = _Velocity;
}

void FGloamDampedPair::Advance(FLOAT _DeltaTime) {
  if (Duration > 0.f) {
    // A Duration of 0.5 gives a frequency of 2; zero or less skips the spring and lands on the
    // target.
    const FLOAT Frequency = 1.f / Duration;
    StepDampedSpring(CurrentLocation.X, CurrentVelocity.X, TargetLocation.X, TargetVelocity.X, Frequency, _DeltaTime);
    StepDampedSpring(CurrentLocation.Y, CurrentVelocity.Y, TargetLocation.Y, TargetVelocity.Y, Frequency, _DeltaTime);
    StepDampedSpring(CurrentLocation.Z, CurrentVelocity.Z, TargetLocation.Z, TargetVelocity.Z, Frequency, _DeltaTime);
  } else {
    CurrentLocation = TargetLocation;
    CurrentVelocity = TargetVelocity;
  }
  // The clock stops at Duration: 0.45 plus 0.1 with a Duration of 0.5 gives 0.5.
  Elapsed = Min(Elapsed + _DeltaTime, Max(Duration, 0.f));
}
