/*
 * Checks that the pose drive builds its anchor and joints for a ragdoll, follows the animated
 * pelvis and releases what it made. The fixture assembles a skeletal mesh, a physics asset and its
 * body instances by hand and attaches the component to no world, so the tests read recorded joint
 * settings and poses and simulate nothing. Create comes first and picks the bodies to join, Update
 * then moves the anchor and sets the limb targets, and Destroy lets go of all of it. The bodies
 * have to exist before Create, because a limb without a usable body gets no joint.
 */
#include "RagdollPoseDrive.h"

#include <cfloat>

#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// A figure with the pelvis, a spine and the seven driven limbs, a body on each, placed in the world
// at (100, 0, 0) and turned a quarter about Z.
class RagdollPoseDriveTest : public testing::Test {
protected:
  USkeletalMeshComponent* Component = nullptr;

  void SetUp() override {
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
    const FName Pelvis = FRagdollPoseDrive::PelvisBoneName();
    const FName Spine(TEXT("Bone-Spine"));
    Mesh->AddBone(FName(TEXT("Bone-Root")), NAME_None, FVector());
    Mesh->AddBone(Pelvis, FName(TEXT("Bone-Root")), FVector(0.f, 0.f, 90.f), FQuat(FVector(0.f, 1.f, 0.f), 0.3f));
    Mesh->AddBone(Spine, Pelvis, FVector(0.f, 0.f, 20.f), FQuat(FVector(1.f, 0.f, 0.f), 0.2f));
    for (INT Limb = 0; Limb < RagdollPoseDriveLimbCount; ++Limb) {
      // Limbs 0 to 4 hang from the spine, the later ones from the pelvis. Offset and turn grow
      // with the index: limb 2 sits at (10, 10, -3), turned 0.2 radians about Z. A target worked
      // out in the wrong frame would thus not come out as zero.
      Mesh->AddBone(FRagdollPoseDrive::LimbBoneName(Limb), Limb < 5 ? Spine : Pelvis,
                    FVector(5.f * Limb, 10.f, -3.f), FQuat(FVector(0.f, 0.f, 1.f), 0.1f * Limb));
    }
    UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Mesh);
    for (const FMeshBone& Bone : Mesh->RefSkeleton) {
      // The root gets no body, so body and bone indices differ by one: the pelvis is bone 1 but
      // body 0.
      if (Bone.Name == FName(TEXT("Bone-Root"))) continue;
      URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Asset);
      Body->BoneName = Bone.Name;
      Asset->BodySetup.AddItem(Body);
    }
    Component = ConstructObject<USkeletalMeshComponent>();
    Component->SetSkeletalMesh(Mesh);
    Component->PhysicsAsset = Asset;
    Component->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Component);
    Component->PhysicsAssetInstance->InitInstance(Asset);
    for (URB_BodyInstance* Body : Component->PhysicsAssetInstance->Bodies) {
      Body->InitBody(nullptr, FMatrix::Identity, FVector(1.f, 1.f, 1.f), FALSE);
    }
    // A full turn is 65536 rotator units, so 16384 is 90 degrees of yaw.
    Component->SetRotation(FRotator(0, 16384, 0));
    Component->SetTranslation(FVector(100.f, 0.f, 0.f));
    Component->ConditionalAttach(nullptr, nullptr, FMatrix::Identity);
    Component->RefreshBoneTransforms();
  }

  URB_BodyInstance* BodyOf(FName Bone) {
    // The index is looked up in the asset and used in the instance, whose Bodies follow the order
    // of the asset's BodySetup. The bone must have a set-up there.
    return Component->PhysicsAssetInstance->Bodies[Component->PhysicsAsset->FindBodyIndex(Bone)];
  }
};

TEST_F(RagdollPoseDriveTest, InTheReferencePoseEveryLimbIsWhereTheDriveWantsIt) {
  FRagdollPoseDrive Drive;
  Drive.Create(Component);
  ASSERT_TRUE(Drive.Anchor);
  EXPECT_TRUE(Drive.Anchor->bFixed);
  EXPECT_EQ(Drive.Anchor->AnchorDesc.PositionIterations, 8);
  EXPECT_EQ(Drive.Anchor->AnchorDesc.FilterWord0, 2u);  // never collides
  EXPECT_FALSE(Drive.Anchor->AnchorDesc.bSceneQueries);
  ASSERT_TRUE(Drive.AnchorJoint);
  EXPECT_EQ(Drive.AnchorJoint->Body2, BodyOf(FRagdollPoseDrive::PelvisBoneName()));
  EXPECT_FLOAT_EQ(Drive.AnchorJoint->Drives[JOINTDRIVE_Slerp].Stiffness, 2500000.f);
  Drive.Update();
  for (INT Limb = 0; Limb < RagdollPoseDriveLimbCount; ++Limb) {
    SCOPED_TRACE(Limb);
    const URB_ConstraintInstance* Joint = Drive.LimbJoints[Limb];
    ASSERT_TRUE(Joint);
    EXPECT_EQ(Joint->Body1, Drive.Anchor);
    EXPECT_EQ(Joint->Body2, BodyOf(FRagdollPoseDrive::LimbBoneName(Limb)));
    EXPECT_FLOAT_EQ(Joint->Drives[JOINTDRIVE_X].Stiffness, 5000000.f);
    // The damping is 2 * sqrt(stiffness): 2 * sqrt(5000000) = 4472.136, which is critical damping
    // for a unit mass.
    EXPECT_NEAR(Joint->Drives[JOINTDRIVE_X].Damping, 4472.136f, 1e-2f);
    EXPECT_FALSE(Joint->Drives[JOINTDRIVE_X].bAcceleration);
    EXPECT_TRUE(Joint->DrivePose.Translation.Equals(FVector(), 1e-3f));
    // A quaternion and its negative are the same rotation, so W may be 1 or -1 when there is no
    // turn.
    EXPECT_NEAR(Abs(Joint->DrivePose.Rotation.W), 1.f, 1e-5f);
  }
  // The anchor goes where the animated pelvis is in the world, by a kinematic move.
  const INT Moves = Drive.Anchor->KinematicMoves;
  const FMatrix PelvisWorld = Component->GetBoneMatrix(Component->MatchRefBone(FRagdollPoseDrive::PelvisBoneName()));
  EXPECT_TRUE(Drive.Anchor->GlobalPose.GetOrigin().Equals(PelvisWorld.GetOrigin(), 1e-3f));
  // Atom 1 is the pelvis, the root being 0.
  FBoneAtom Moved = Component->LocalAtoms[1];
  Moved.Translation += FVector(0.f, 0.f, 10.f);
  Component->SetBoneAtom(1, Moved);
  // Runs before the bone transforms are refreshed. The comparison after the refresh shows that the
  // anchor already went to the pelvis's new place, 10 units further along the root's Z.
  Drive.Update();
  EXPECT_EQ(Drive.Anchor->KinematicMoves, Moves + 1);
  Component->RefreshBoneTransforms();
  EXPECT_TRUE(Drive.Anchor->GlobalPose.GetOrigin().Equals(
      Component->GetBoneMatrix(Component->MatchRefBone(FRagdollPoseDrive::PelvisBoneName())).GetOrigin(), 1e-3f));

  // A second create keeps the first drive; destroying releases everything.
  URB_BodyInstance* Anchor = Drive.Anchor;
  Drive.Create(Component);
  EXPECT_EQ(Drive.Anchor, Anchor);
  // Kept aside so the joint can still be asked after Destroy has emptied the drive.
  URB_ConstraintInstance* Head = Drive.LimbJoints[0];
  Drive.Destroy();
  EXPECT_FALSE(Anchor->HasActor());
  EXPECT_FALSE(Head->HasJoint());
  EXPECT_FALSE(Drive.IsCreated());
}

TEST_F(RagdollPoseDriveTest, MissingOrStaticBodiesLeaveTheirJointsOut) {
  // Only limb 3 loses its body. Its slot stays null while the anchor joint and limb 2's joint are
  // still made.
  BodyOf(FRagdollPoseDrive::LimbBoneName(3))->TermBody();
  FRagdollPoseDrive Drive;
  Drive.Create(Component);
  EXPECT_TRUE(Drive.AnchorJoint);
  EXPECT_EQ(Drive.LimbJoints[3], nullptr);
  EXPECT_TRUE(Drive.LimbJoints[2]);
  Drive.Destroy();

  // The anchor exists to hold the pelvis, so a pelvis that is not dynamic stops the whole drive:
  // no anchor, and no joint even for limbs whose bodies are fine.
  BodyOf(FRagdollPoseDrive::PelvisBoneName())->bRigidDynamic = FALSE;
  Drive.Create(Component);
  EXPECT_EQ(Drive.Anchor, nullptr);
  EXPECT_EQ(Drive.LimbJoints[0], nullptr);
  Drive.Update();  // nothing to move
}

}  // namespace
