// The hero's bow aiming: whether it aims now (the hero's height, velocity and camera read it).
#pragma once

#include "UnComponent.h"

class UPrimitiveComponent;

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

  virtual UBOOL IsMarksmanActive() const { return mbAiming; }
};
