// The mark the hero's climbing claw leaves where it strikes: placed against the surface in front
// of the claw, it plays that surface's impact effects and goes when its lifetime has run out.
#pragma once

#include "UnActor.h"

class UGloamSurfaceDependentEvent;

class AGloamClawImpact : public AActor {
  DECLARE_CLASS(AGloamClawImpact, AActor, 0, GloamGame)

public:
  enum : DWORD { CLAWIMPACT_Placed = 0x1 };

  // Seconds left once placed; the class defaults give it.
  FLOAT mLifetime = 3.f;
  DWORD mFlags = 0;
  // The per-surface impact effects; none: the strike leaves no effect.
  UGloamSurfaceDependentEvent* mSurfaceEffectTable = nullptr;

  AGloamClawImpact();
  // Counts the lifetime down once placed, and destroys the actor when it has gone below 0.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // Finds the surface within 10 units either way along the rotation at _Location and plays its
  // impact effects there, then starts the lifetime.
  virtual void PlaceImpact(const FVector& _Location, const FRotator& _Rotation);
};
