// A limb control driven by two properties of its actor: a float whose range maps to the control's
// strength, and a matrix whose origin is where the limb reaches. Either property missing or of
// another type leaves the control as it is.
#pragma once

#include "UnSkelControl.h"
#include "UnString.h"

class UGloamSkelControlLimb : public USkelControlLimb {
  DECLARE_CLASS(UGloamSkelControlLimb, USkelControlLimb, 0, GloamGame)

public:
  // Property paths resolved on the mesh's owner.
  FString mStrengthProperty;
  FString mEffectorProperty;
  // The strength property's range mapped to 0..1.
  FLOAT mStrengthMin = 0.f;
  FLOAT mStrengthMax = 1.f;

  void TickSkelControl(FLOAT DeltaSeconds, USkeletalMeshComponent* SkelComp) override;

  // The strength for a property value: mapped and clamped, or the value itself for an empty range.
  static FLOAT MapStrength(FLOAT _Value, FLOAT _Min, FLOAT _Max);
};
