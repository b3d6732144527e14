/*
 * Drives a limb control from two properties of the owning actor, named by path: a float for the
 * strength and a matrix for the target. Each tick resolves both, maps the float to a strength, and
 * copies the matrix position into the effector while the limb is active. If a path or type does
 * not fit, the control keeps its last state.
 */
#include "GloamLimbControl.h"

#include "PropertyPath.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnMatrix.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamSkelControlLimb) {
  PROPERTY(mStrengthProperty, CPF_Edit);
  PROPERTY(mEffectorProperty, CPF_Edit);
  PROPERTY(mStrengthMin, CPF_Edit);
  PROPERTY(mStrengthMax, CPF_Edit);
}

namespace {

// Below this the limb counts as let go.
constexpr FLOAT ActiveStrength = 1e-4f;

}  // namespace

FLOAT UGloamSkelControlLimb::MapStrength(FLOAT _Value, FLOAT _Min, FLOAT _Max) {
  const FLOAT Range = _Max - _Min;
  // An empty range would divide by zero, so the value passes through unclamped. Otherwise 15 in 10
  // to 30 gives 0.25, and with the ends swapped 0.75.
  if (std::fabs(Range) < 1e-8f) return _Value;
  return Clamp((_Value - _Min) / Range, 0.f, 1.f);
}

void UGloamSkelControlLimb::TickSkelControl(FLOAT DeltaSeconds, USkeletalMeshComponent* SkelComp) {
  Super::TickSkelControl(DeltaSeconds, SkelComp);
  AActor* Owner = SkelComp ? SkelComp->GetOwner() : nullptr;
  if (!Owner) return;
  FResolvedPropertyPath Strength;
  if (!ResolvePropertyPath(*mStrengthProperty, Owner, Strength)) return;
  FResolvedPropertyPath Effector;
  if (!ResolvePropertyPath(*mEffectorProperty, Owner, Effector)) return;
  const UStructProperty* Matrix = Cast<UStructProperty>(Effector.Property);
  // The types are checked before the raw locations are cast below.
  if (!Cast<UFloatProperty>(Strength.Property) || !Matrix || !Matrix->Struct ||
      Matrix->Struct->GetFName() != FName(TEXT("Matrix"))) {
    return;
  }
  const FLOAT Value = MapStrength(*static_cast<const FLOAT*>(Strength.Location), mStrengthMin, mStrengthMax);
  const UBOOL bActive = Value > ActiveStrength;
  SetSkelControlActive(bActive);
  SetSkelControlStrength(Value, 0.f);
  if (bActive) {
    const FMatrix& Transform = *static_cast<const FMatrix*>(Effector.Location);
    // Row 3 of the matrix holds its translation.
    EffectorLocation = FVector(Transform.M[3][0], Transform.M[3][1], Transform.M[3][2]);
  }
}
