// A point driven towards a target location and velocity by a critically damped spring over a
// duration (stiffness 25/T², damping 9/T per axis, solved implicitly so large steps stay stable).
#pragma once

#include "CoreTypes.h"
#include "UnVector.h"

struct FSpringMover {
  FVector TargetLocation;
  FVector CurrentLocation;
  FVector TargetVelocity;
  FVector CurrentVelocity;
  FLOAT Elapsed = 0.f;
  FLOAT Duration = 0.f;

  // Only the targets change.
  void SetTarget(const FVector& _Location, const FVector& _Velocity) {
    TargetLocation = _Location;
    TargetVelocity = _Velocity;
  }
  // New targets and a fresh run of the duration; with _bOnlyIfChanged nothing happens while every
  // axis of both targets is within 0.01 of the old ones.
  void Retarget(const FVector& _Location, FLOAT _Duration, const FVector& _Velocity, UBOOL _bOnlyIfChanged);
  // Retargets there with the current duration, then stands there at that velocity.
  void Reset(const FVector& _Location, const FVector& _Velocity);
  void Step(FLOAT _DeltaTime);
};
