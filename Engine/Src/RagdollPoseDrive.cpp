/*
 * Pulls a ragdoll towards its animated pose with spring joints. Create places a kinematic anchor
 * at the pelvis and joins it to the pelvis body and to each limb body found; Update moves the
 * anchor with the animated pelvis and gives each limb joint a target relative to it. Poses are
 * built in component space from the bone chain, and LimbFrames, fixed at creation from the
 * reference pose, is the base the limb targets are measured from. Destroy releases the joints and
 * anchor and clears the state for another Create.
 */
#include "RagdollPoseDrive.h"

#include <cfloat>

#include "PhysXIntegration.h"
#include "PhysicsObject.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Each damping is twice the square root of its stiffness, critical damping for a unit mass: 2 *
// sqrt(2500000) = 3162.28. Change the two together to keep that ratio.
constexpr FLOAT AnchorDriveStiffness = 2500000.f;
constexpr FLOAT AnchorDriveDamping = 3162.2776f;  // sqrt(1e7)
constexpr FLOAT LimbDriveStiffness = 5000000.f;
constexpr FLOAT LimbDriveDamping = 4472.136f;  // sqrt(2e7)

// A then B: B's transform applied after A's (A relative to B's space).
FBoneAtom Compose(const FBoneAtom& A, const FBoneAtom& B) {
  // The right-hand rotation acts first, so A turns before B. Without rotation, A at (1,0,0) under
  // a B of scale 2 at (10,0,0) ends at (12,0,0).
  return FBoneAtom(B.Rotation * A.Rotation, B.Rotation.RotateVector(A.Translation * B.Scale) + B.Translation,
                   A.Scale * B.Scale);
}

// Undoes a pose: scale 2 at (10,0,0) without rotation gives scale 0.5 at (-5,0,0). A zero scale
// gives a zero inverse scale instead of a division by zero.
FBoneAtom Inverse(const FBoneAtom& A) {
  const FQuat InvRotation = A.Rotation.Inverse();
  const FLOAT InvScale = A.Scale != 0.f ? 1.f / A.Scale : 0.f;
  return FBoneAtom(InvRotation, InvRotation.RotateVector(A.Translation * -InvScale), InvScale);
}

FBoneAtom Normalised(FBoneAtom A) {
  A.Rotation.Normalize();
  return A;
}

// Composes the bone's local pose with each parent's up to the root. The walk stops only at
// INDEX_NONE, so the root bone must have that as its parent.
FBoneAtom ComponentSpacePose(FName BoneName, const USkeletalMeshComponent* Mesh, UBOOL bReference) {
  if (!Mesh || !Mesh->SkeletalMesh) return FBoneAtom::Identity;
  const TArray<FMeshBone>& Bones = Mesh->SkeletalMesh->RefSkeleton;
  INT Bone = Mesh->SkeletalMesh->MatchRefBone(BoneName);
  FBoneAtom Pose;
  for (UBOOL bFirst = TRUE; Bone != INDEX_NONE; Bone = Bones[Bone].ParentIndex) {
    const FBoneAtom& Local =
        bReference || !Mesh->LocalAtoms.IsValidIndex(Bone) ? Bones[Bone].BonePos : Mesh->LocalAtoms[Bone];
    // The first local pose is taken whole, so the default-constructed Pose never enters the
    // product.
    Pose = bFirst ? Local : Compose(Pose, Local);
    bFirst = FALSE;
  }
  return Normalised(Pose);
}

// With bAcceleration off the spring gives a force, so a heavier body answers more slowly to the
// same stiffness.
FJointDrive ForceDrive(FLOAT Stiffness, FLOAT Damping) {
  FJointDrive Drive;
  Drive.Stiffness = Stiffness;
  Drive.Damping = Damping;
  Drive.ForceLimit = FLT_MAX;
  Drive.bAcceleration = FALSE;
  return Drive;
}

// All axes are freed so that the drives alone hold the body; a locked axis would not give way to
// its drive.
void FreeAndDrive(URB_ConstraintInstance* Joint, const FJointDrive& Drive) {
  for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) Joint->SetMotion((EJointAxis)Axis, JOINTMOTION_Free);
  for (INT Kind = 0; Kind < JOINTDRIVE_MAX; ++Kind) Joint->SetDrive((EJointDriveKind)Kind, Drive);
}

// Relies on the instance's Bodies having the same order as the asset's body set-ups, since one
// index serves both. Mesh must not be null.
URB_BodyInstance* FindRigidDynamic(const USkeletalMeshComponent* Mesh, FName BoneName) {
  if (!Mesh->PhysicsAsset || !Mesh->PhysicsAssetInstance) return nullptr;
  const INT Index = Mesh->PhysicsAsset->FindBodyIndex(BoneName);
  if (!Mesh->PhysicsAssetInstance->Bodies.IsValidIndex(Index)) return nullptr;
  URB_BodyInstance* Body = Mesh->PhysicsAssetInstance->Bodies[Index];
  return Body && Body->IsRigidDynamic() ? Body : nullptr;
}

}  // namespace

FBoneAtom GetReferenceBonePose(FName BoneName, const USkeletalMeshComponent* Mesh) {
  return ComponentSpacePose(BoneName, Mesh, TRUE);
}

FBoneAtom GetAnimatedBonePose(FName BoneName, const USkeletalMeshComponent* Mesh) {
  return ComponentSpacePose(BoneName, Mesh, FALSE);
}

FName FRagdollPoseDrive::PelvisBoneName() {
  static const FName Name(TEXT("Bone-Pelvis"));
  return Name;
}

// The limb number also indexes LimbJoints and LimbFrames, so the order must stay the same for a
// drive's whole life.
FName FRagdollPoseDrive::LimbBoneName(INT Limb) {
  static const FName Names[RagdollPoseDriveLimbCount] = {
      FName(TEXT("Bone-Head")),       FName(TEXT("Bone-L-Hand")),     FName(TEXT("Bone-R-Hand")),
      FName(TEXT("Bone-L-UpperArm")), FName(TEXT("Bone-R-UpperArm")), FName(TEXT("Bone-L-Foot")),
      FName(TEXT("Bone-R-Foot"))};
  return Limb >= 0 && Limb < RagdollPoseDriveLimbCount ? Names[Limb] : FName();
}

// While the drive exists its mesh is marked pose-driven, and the shapes of the mesh's bodies take
// the contact-modification roles.
static void MarkPoseDriven(USkeletalMeshComponent* Mesh, UBOOL bDriven) {
  FPhysicsObject* Record = Mesh->GetPhysicsObject();
  if (!Record) return;
  Record->Flags = bDriven ? (Record->Flags | PHYSOBJF_PoseDriven) : (Record->Flags & ~PHYSOBJF_PoseDriven);
  RefreshBodyFilterRoles(Mesh);
}

// Can stop part-way with Mesh already set and marked, when the pelvis body, the anchor or its
// joint is not available. A limb without a dynamic body is skipped and its joint stays null.
void FRagdollPoseDrive::Create(USkeletalMeshComponent* InMesh) {
  if (IsCreated() || !InMesh) return;
  Mesh = InMesh;
  MarkPoseDriven(Mesh, TRUE);
  URB_BodyInstance* Pelvis = FindRigidDynamic(Mesh, PelvisBoneName());
  if (!Pelvis) return;
  UPhysicsAssetInstance* Instance = Mesh->PhysicsAssetInstance;
  const INT PelvisBone = Mesh->MatchRefBone(PelvisBoneName());
  const FMatrix PelvisWorld = Mesh->GetBoneMatrix(PelvisBone).GetMatrixWithoutScale();
  FKinematicAnchorDesc Desc;
  Desc.SphereRadius = 5.f;
  Desc.PositionIterations = 8;
  Desc.FilterWord0 = GLOAM_FILTER_NeverCollide;
  Desc.bSceneQueries = FALSE;
  Anchor = Instance->CreateKinematicAnchor(FQuatRotationTranslationMatrix(FQuat(PelvisWorld).GetNormalized(),
                                                                          PelvisWorld.GetOrigin()),
                                           Desc);
  if (!Anchor) return;
  AnchorJoint = Instance->CreateJoint(Anchor, FBoneAtom::Identity, Pelvis, FBoneAtom::Identity);
  if (!AnchorJoint) return;
  FreeAndDrive(AnchorJoint, ForceDrive(AnchorDriveStiffness, AnchorDriveDamping));
  const FBoneAtom InvPelvisRef = Inverse(GetReferenceBonePose(PelvisBoneName(), Mesh));
  for (INT Limb = 0; Limb < RagdollPoseDriveLimbCount; ++Limb) {
    URB_BodyInstance* Body = FindRigidDynamic(Mesh, LimbBoneName(Limb));
    if (!Body) continue;
    // The limb's reference pose seen from the pelvis. Without rotation, a pelvis at (0,0,100) and
    // a hand at (30,0,140) give the frame (30,0,40).
    LimbFrames[Limb] = Normalised(Compose(GetReferenceBonePose(LimbBoneName(Limb), Mesh), InvPelvisRef));
    LimbJoints[Limb] = Instance->CreateJoint(Anchor, LimbFrames[Limb], Body, FBoneAtom::Identity);
    if (LimbJoints[Limb]) FreeAndDrive(LimbJoints[Limb], ForceDrive(LimbDriveStiffness, LimbDriveDamping));
  }
}

void FRagdollPoseDrive::Update() {
  if (!IsCreated()) return;
  const FBoneAtom Pelvis = GetAnimatedBonePose(PelvisBoneName(), Mesh);
  if (Anchor) {
    const FMatrix ComponentToWorld = Mesh->LocalToWorld;
    // The pelvis pose is in component space; the matrix on the right then takes it to the world.
    Anchor->SetKinematicTarget(Pelvis.ToMatrix() * ComponentToWorld);
  }
  const FBoneAtom InvPelvis = Inverse(Pelvis);
  for (INT Limb = 0; Limb < RagdollPoseDriveLimbCount; ++Limb) {
    if (!LimbJoints[Limb]) continue;
    const FBoneAtom Relative = Compose(GetAnimatedBonePose(LimbBoneName(Limb), Mesh), InvPelvis);
    // The target is measured from the joint's frame, so the reference pose gives identity. With a
    // frame at (30,0,40) and the animated hand at (30,0,60) from the pelvis, the target is
    // (0,0,20).
    LimbJoints[Limb]->SetDrivePose(Compose(Relative, Inverse(LimbFrames[Limb])));
  }
}

void FRagdollPoseDrive::Destroy() {
  if (!IsCreated()) return;
  // Needs Mesh, so it runs before the fields are cleared.
  MarkPoseDriven(Mesh, FALSE);
  UPhysicsAssetInstance* Instance = Mesh->PhysicsAssetInstance;
  if (Instance) {
    if (Anchor) {
      Anchor->ClearKinematicTarget();
      Instance->ReleaseKinematicAnchor(Anchor);
    }
    Instance->ReleaseJoint(AnchorJoint);
    for (URB_ConstraintInstance* Joint : LimbJoints) Instance->ReleaseJoint(Joint);
  }
  Mesh = nullptr;
  Anchor = nullptr;
  AnchorJoint = nullptr;
  for (INT Limb = 0; Limb < RagdollPoseDriveLimbCount; ++Limb) {
    LimbJoints[Limb] = nullptr;
    LimbFrames[Limb] = FBoneAtom::Identity;
  }
}
