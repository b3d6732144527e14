// Marks a spot on its owner as a point of interest for the AI: the AI manager lists it while it
// is in play, and it tells where it is in the world on demand.
#pragma once

#include "UnComponent.h"
#include "UnMath.h"

class UGloamAIPointOfInterestComponent : public UActorComponent {
  DECLARE_CLASS(UGloamAIPointOfInterestComponent, UActorComponent, 0, GloamGame)

public:
  // In the owner's local space.
  FVector LocalOffset = FVector(0.f, 0.f, 0.f);

  void BeginPlay() override;
  // The offset through the owner's transform (rotation, scale and translation); the offset as it
  // stands without an owner.
  virtual FVector GetWorldLocation() const;

protected:
  void Detach() override;
};
