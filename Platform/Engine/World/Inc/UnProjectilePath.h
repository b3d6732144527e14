// The arc a projectile would fly: what aiming displays draw before a throw.
#pragma once

#include "UnArray.h"
#include "UnCollision.h"
#include "UnVector.h"

class AActor;
class UWorld;

struct FProjectilePathResult {
  // Start first; one point per time step, the last one at the hit when there is one.
  TArray<FVector> Points;
  UBOOL bHit = FALSE;
  FCheckResult Hit;

  INT NumSegments() const { return Points.Num() > 1 ? Points.Num() - 1 : 0; }
};

// Steps the arc from Start at Velocity under a gravity of GravityZ × GravityScale, with a line
// check (TraceFlags, ignoring Source) per step, until something is hit or MaxDistance has been
// flown along the arc. A time step of 0 or less takes 1/30 s.
void PredictProjectilePath(UWorld* World, AActor* Source, const FVector& Start, const FVector& Velocity, FLOAT GravityZ,
                           FLOAT GravityScale, FLOAT MaxDistance, DWORD TraceFlags, FProjectilePathResult& Out,
                           FLOAT TimeStep = 0.f);
