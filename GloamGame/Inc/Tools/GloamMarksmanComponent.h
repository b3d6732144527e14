// The hero's bow aiming: whether it aims now (the hero's height, velocity and camera read it).
#pragma once

#include "UnComponent.h"

class UCurve;
class UPrimitiveComponent;

// The bow's tuning the aim assist reads.
class UGloamMarksmanSettings : public UObject {
  DECLARE_CLASS(UGloamMarksmanSettings, UObject, CLASS_Config, GloamGame)

public:
  // How far around a target's box (times half its x size) the aim is still helped.
  FLOAT mAimAssistRadiusScale = 1.f;
  // The strength by squared distance from the box over the squared reach (0 to 1); none: no help
  // outside the box.
  UCurve* mAimAssistStrengthCurve = nullptr;
};

class UGloamMarksmanComponent : public UActorComponent {
  DECLARE_CLASS(UGloamMarksmanComponent, UActorComponent, 0, GloamGame)

public:
  BITFIELD mbAiming : 1 = 0;
  // How far the aim has come (the cameras read both).
  FLOAT mAimValue = 0.f;
  FLOAT mAimRatio = 0.f;
  // The bow the hero carries (none while it has none) and the bow's mesh.
  AActor* mBow = nullptr;
  UPrimitiveComponent* mBowMesh = nullptr;

  // The tuning in force; class defaults without one.
  UGloamMarksmanSettings* mSettings = nullptr;
  // How much the aim is helped this frame (0 to 1), which the targeting writes.
  FLOAT mAimAssistStrength = 0.f;

  virtual UBOOL IsMarksmanActive() const { return mbAiming; }
  // What the bow asks of the hero this tick while it holds the aim: no velocity of its own and
  // the owner's rotation, until the bow's states drive them.
  virtual FVector GetDesiredVelocity(FLOAT _DeltaTime) const;
  virtual FRotator GetDesiredRotation(FLOAT _DeltaTime) const;
  const UGloamMarksmanSettings* GetSettings() const;
};
