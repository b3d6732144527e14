// The camera's interpolators: a value chasing its target with a rate of change, as a critically
// damped spring whose Speed (per second) sets how fast it closes in; a Speed of 0 or less jumps
// to the target. Script sets the targets; the camera code advances them once a frame.
#pragma once

#include "UnMath.h"
#include "UnObject.h"
#include "UnRotator.h"

struct FGloamCameraVectorInterpolator {
  FVector Value = FVector(0, 0, 0);
  FVector Rate = FVector(0, 0, 0);
  FVector Target = FVector(0, 0, 0);
  FLOAT Speed = 0.f;

  void Advance(FLOAT _DeltaSeconds);
  // Value and target at once, at rest.
  void Reset(const FVector& _Value);
};
DECLARE_STRUCT(FGloamCameraVectorInterpolator)

// Angles in the engine's rotation units, each chasing its target the short way round.
struct FGloamCameraRotatorInterpolator {
  FRotator Value;
  FVector Rate = FVector(0, 0, 0);
  FRotator Target;
  FLOAT Speed = 0.f;

  void Advance(FLOAT _DeltaSeconds);
  void Reset(const FRotator& _Value);
};
DECLARE_STRUCT(FGloamCameraRotatorInterpolator)
