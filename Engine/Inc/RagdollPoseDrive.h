// Pulls an NPC's ragdoll towards its animated pose: a kinematic anchor follows the animated pelvis,
// a driven joint pulls the pelvis body to the anchor, and seven more pull the head, hands, upper
// arms and feet towards their animated places relative to the pelvis.
#pragma once

#include "UnBoneAtom.h"

class USkeletalMesh;
class USkeletalMeshComponent;
class URB_BodyInstance;
class URB_ConstraintInstance;
class FName;

inline constexpr INT RagdollPoseDriveLimbCount = 7;

// Component-space transforms of a bone: its local transform composed with each parent's up to the
// root, from the reference pose or from the animated pose; the rotation normalised.
FBoneAtom GetReferenceBonePose(FName BoneName, const USkeletalMeshComponent* Mesh);
FBoneAtom GetAnimatedBonePose(FName BoneName, const USkeletalMeshComponent* Mesh);

struct FRagdollPoseDrive {
  USkeletalMeshComponent* Mesh = nullptr;
  // Each limb joint's frame on the anchor: the limb's reference pose relative to the pelvis.
  FBoneAtom LimbFrames[RagdollPoseDriveLimbCount];
  URB_BodyInstance* Anchor = nullptr;
  URB_ConstraintInstance* AnchorJoint = nullptr;
  URB_ConstraintInstance* LimbJoints[RagdollPoseDriveLimbCount] = {};

  FRagdollPoseDrive() = default;
  FRagdollPoseDrive(const FRagdollPoseDrive&) = delete;
  FRagdollPoseDrive& operator=(const FRagdollPoseDrive&) = delete;
  ~FRagdollPoseDrive() { Destroy(); }

  UBOOL IsCreated() const { return Mesh != nullptr; }
  // Nothing when already created. Without a simulated pelvis body there is no anchor and no joint.
  void Create(USkeletalMeshComponent* InMesh);
  void Update();
  void Destroy();

  // "Bone-Pelvis", then the limbs in order.
  static FName PelvisBoneName();
  static FName LimbBoneName(INT Limb);
};
