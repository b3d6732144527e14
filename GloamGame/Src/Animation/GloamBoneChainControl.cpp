/*
 * Bends a chain of bones by a world-space offset that grows from the first bone to the last, and
 * carries two companion bones along with each link. The offset is brought into component space,
 * each chain bone is moved by its share, and its companions are moved and then turned about it by
 * the change in direction seen from the root bone. Results go straight into the component's
 * SpaceBases, so those must already hold the current pose.
 */
#include "GloamBoneChainControl.h"

#include "UnSkeletalMeshComponent.h"

#include <cmath>

// With four bones the linear weights are 0.25, 0.5, 0.75 and 1; squared they are 0.0625, 0.25,
// 0.5625 and 1, which keeps the bend nearer the tip.
UBOOL GBoneChainQuadraticWeights = FALSE;

namespace {

FVector SafeUnit(const FVector& _V) {
  const FLOAT SizeSquared = _V.SizeSquared();
  // Vectors shorter than 0.0001 become zero, which avoids dividing by almost nothing and later
  // marks a turn without an axis.
  return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : _V * (1.f / std::sqrt(SizeSquared));
}

UBOOL IsBone(const USkeletalMeshComponent* _Component, INT _Bone) { return _Bone >= 0 && _Bone < _Component->SpaceBases.Num(); }

FVector BoneTranslation(const USkeletalMeshComponent* _Component, INT _Bone) {
  return IsBone(_Component, _Bone) ? _Component->SpaceBases(_Bone).GetOrigin() : FVector();
}

void SetBoneTranslation(USkeletalMeshComponent* _Component, INT _Bone, const FVector& _Translation) {
  if (IsBone(_Component, _Bone)) _Component->SpaceBases(_Bone).SetOrigin(_Translation);
}

}  // namespace

void ApplyChainOffset(FGloamBoneChainControl& _Control, const FVector& _Offset) {
  USkeletalMeshComponent* Component = _Control.Component;
  const INT Count = _Control.ChainLength;
  if (Count < 1 || !Component || _Control.ChainBones.Num() < Count || _Control.CompanionBonesA.Num() < Count ||
      _Control.CompanionBonesB.Num() < Count) {
    return;
  }
  FMatrix Unscaled = Component->LocalToWorld;
  Unscaled.SetOrigin(FVector());
  const FVector Local = Unscaled.InverseTransformNormal(_Offset);
  const FVector Root = BoneTranslation(Component, _Control.RootBone);
  FVector PreviousOffset;
  for (INT Index = 0; Index < Count; ++Index) {
    FLOAT Weight = static_cast<FLOAT>(Index + 1) / Count;
    if (GBoneChainQuadraticWeights) Weight *= Weight;
    const FVector Move = Local * Weight;
    const INT Bone = _Control.ChainBones(Index);
    const FVector Before = BoneTranslation(Component, Bone);
    const FVector Moved = Before + Move;
    SetBoneTranslation(Component, Bone, Moved);

    const FVector NewDirection = SafeUnit(Moved - Root);
    // The old direction includes the previous link's move, so the turn covers just what this link
    // adds.
    const FVector OldDirection = SafeUnit(Before + PreviousOffset - Root);
    const FVector Cross = OldDirection ^ NewDirection;
    const FVector Axis = SafeUnit(Cross);
    // Rounding can push the sine past 1, where asin has no result. A sine of 0.5 gives 0.5236
    // radians, which is cut to 5461 units.
    const FLOAT Sine = Clamp(Cross.Size(), -1.f, 1.f);
    // The engine's 16-bit turn, back in radians.
    const SWORD Units = static_cast<SWORD>(static_cast<INT>(std::asin(Sine) * 10430.378f));
    const FQuat Turn(Axis, Units * (2.f * PI / 65536.f));
    for (const INT Companion : {_Control.CompanionBonesA(Index), _Control.CompanionBonesB(Index)}) {
      const FVector Shifted = BoneTranslation(Component, Companion) + Move;
      SetBoneTranslation(Component, Companion, Moved + (Axis.IsZero() ? Shifted - Moved : Turn.RotateVector(Shifted - Moved)));
    }
    PreviousOffset = Move;
  }
}
