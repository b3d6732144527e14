// The object that runs a smart object's complex interaction for the player (a search, a lock):
// while the hero's interaction state holds one, it gets the input actions no state took and may
// drive the hero's velocity and rotation.
#pragma once

#include "UnName.h"
#include "UnObject.h"
#include "UnRotator.h"
#include "UnVector.h"

class UGloamPlayerInteraction : public UObject {
  DECLARE_CLASS(UGloamPlayerInteraction, UObject, 0, GloamGame)

public:
  // Non-zero when it took the action (_WordA and _WordB are what its owner gave it).
  virtual INT HandleInputAction(FName /*_Action*/, INT /*_WordA*/, INT /*_WordB*/) { return 0; }
  virtual UBOOL DrivesVelocity() const { return FALSE; }
  virtual FVector GetDesiredVelocity(FLOAT /*_DeltaTime*/) { return FVector(); }
  virtual UBOOL DrivesRotation() const { return FALSE; }
  virtual FRotator GetDesiredRotation(FLOAT /*_DeltaTime*/) { return FRotator(); }
  // The view limits it asks for: pitch min, pitch max, yaw min, yaw max and one more value.
  virtual UBOOL GetViewLimits(INT (& /*_OutLimits*/)[5]) const { return FALSE; }
  virtual UBOOL CanBeSaved(INT /*_WordA*/, INT /*_WordB*/) const { return FALSE; }

  // Whether a restored checkpoint puts the hero back where he stood.
  BITFIELD mbMoveHero : 1 = 1;
};
