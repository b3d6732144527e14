// The marker of where the hero's claw bit into the wall, left by a claw notify.
#pragma once

#include "UnActor.h"

class FGloam3CVerticalNavigation;

class AGloamClawImpact : public AActor {
  DECLARE_CLASS(AGloamClawImpact, AActor, 0, GloamGame)

public:
  FVector mImpactLocation;
  FRotator mImpactRotation;

  virtual void InitClawImpact(const FVector& _Location, const FRotator& _Rotation);
};

// Places a claw-impact marker, owned by the hero, at the claw's contact point. Where the hero
// does nothing that knows one, the marker stands at the origin in the default rotation.
AGloamClawImpact* SpawnClawImpact(FGloam3CVerticalNavigation* _Request);
