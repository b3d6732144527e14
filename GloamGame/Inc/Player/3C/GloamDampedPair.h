// A position and a velocity that follow their targets over a duration, each axis driven by a
// critically damped spring (stiffness 25/T², damping 9/T, solved implicitly so large steps stay
// stable); a duration of 0 snaps to the targets.
#pragma once

#include "CoreTypes.h"
#include "UnVector.h"

struct FGloamDampedPair {
  FVector TargetLocation;
  FVector CurrentLocation;
  FVector TargetVelocity;
  FVector CurrentVelocity;
  // Since the targets were last set, never more than the duration.
  FLOAT Elapsed = 0.f;
  FLOAT Duration = 0.f;

  void Init();
  // Only the targets change.
  void SetTargetsRaw(const FVector& _Location, const FVector& _Velocity) {
    TargetLocation = _Location;
    TargetVelocity = _Velocity;
  }
  // New targets and a fresh run of the duration; with _bOnlyIfChanged nothing happens while every
  // axis of both targets is less than 0.01 from the old ones.
  void SetTargets(const FVector& _Location, FLOAT _Duration, const FVector& _Velocity, UBOOL _bOnlyIfChanged);
  // Retargets there with the current duration, then stands there at that velocity.
  void SetTargetsAndSnap(const FVector& _Location, const FVector& _Velocity);
  void Advance(FLOAT _DeltaTime);
};
