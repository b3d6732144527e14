// Skeletal controls: per-frame adjustments of a mesh's bones after its animation (a limb reaching
// for an effector). A control blends its strength in and out; the mesh applies it with that
// strength. Game thread only.
#pragma once

#include "UnObject.h"
#include "UnVector.h"

class USkeletalMeshComponent;

class USkelControlBase : public UObject {
  DECLARE_ABSTRACT_CLASS(USkelControlBase, UObject, 0, Engine)

public:
  FName ControlName;
  // Its strength now, and the strength it blends to over what is left of the blend time.
  FLOAT ControlStrength = 1.f;
  NOT_REFLECTED FLOAT StrengthTarget = 1.f;
  NOT_REFLECTED FLOAT BlendTimeToGo = 0.f;
  FLOAT BlendInTime = 0.2f;
  FLOAT BlendOutTime = 0.2f;

  // Once a frame before the mesh applies it: the blend moves on.
  virtual void TickSkelControl(FLOAT DeltaSeconds, USkeletalMeshComponent* SkelComp);
  // Blends the strength to 1 over the blend-in time, or to 0 over the blend-out time.
  void SetSkelControlActive(UBOOL bInActive);
  // Blends the strength to NewStrength over BlendTime (at once for 0).
  void SetSkelControlStrength(FLOAT NewStrength, FLOAT BlendTime);
  UBOOL IsControlActive() const { return StrengthTarget > 0.f || ControlStrength > 0.f; }
};

// A two-bone limb whose end reaches for the effector location.
class USkelControlLimb : public USkelControlBase {
  DECLARE_CLASS(USkelControlLimb, USkelControlBase, 0, Engine)

public:
  FVector EffectorLocation;
  FVector JointTargetLocation;
};
