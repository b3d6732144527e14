// FBoneAtom: one bone's transform (rotation, translation, uniform scale), relative to its parent
// or in a skeleton's component space. Poses are arrays of them indexed by bone; the worker jobs
// that blend and sample poses (FBoneTransform) read and write the same 32-byte, 16-byte aligned
// layout.
#pragma once

#include "UnMatrix.h"
#include "UnQuat.h"
#include "UnVector.h"

struct alignas(16) FBoneAtom {
  FQuat Rotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FVector Translation;
  FLOAT Scale = 1.f;

  static const FBoneAtom Identity;

  FBoneAtom() = default;
  FBoneAtom(const FQuat& InRotation, const FVector& InTranslation, FLOAT InScale = 1.f)
      : Rotation(InRotation), Translation(InTranslation), Scale(InScale) {}

  // Scale, then rotation, then translation, as a row-vector matrix.
  FMatrix ToMatrix() const { return FScaleMatrix(Scale) * FQuatRotationTranslationMatrix(Rotation, Translation); }
  UBOOL Equals(const FBoneAtom& Other, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
           Abs(Scale - Other.Scale) <= Tolerance;
  }
};
inline const FBoneAtom FBoneAtom::Identity{};
static_assert(sizeof(FBoneAtom) == 32 && alignof(FBoneAtom) == 16, "poses are arrays of 32-byte atoms");

// The worker jobs' name for it.
typedef FBoneAtom FBoneTransform;
