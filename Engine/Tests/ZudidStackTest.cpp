#include "ZudidStack.h"

#include <cfloat>

#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

FName Pelvis() { return FName(TEXT("Pelvis")); }
FName Spine() { return FName(TEXT("Spine")); }
FName Head() { return FName(TEXT("Head")); }

// A mesh of four bones (Pelvis() > Spine() > Head(), Pelvis() > Tail), bodies on the first three, joints
// Pelvis()-Spine() and Spine()-Head() whose swing is limited to 30 degrees, and the states "FullAnim"
// (all fixed), "Limp" (all limp, drive 2/3, the head's 4/5) and "Ragdoll" (all simulated, its own
// asset limiting the spine's swing to 60 degrees).
class ZudidStackTest : public testing::Test {
protected:
  USkeletalMesh* Mesh = nullptr;
  USkeletalMeshComponent* Component = nullptr;
  UPhysicsAsset* Asset = nullptr;
  UZudidStack* Stack = nullptr;

  static URB_ConstraintSetup* MakeJoint(UObject* Outer, FName Bone1, FName Bone2, FLOAT Swing) {
    URB_ConstraintSetup* Setup = ConstructObject<URB_ConstraintSetup>(Outer);
    Setup->JointName = Bone2;
    Setup->ConstraintBone1 = Bone1;
    Setup->ConstraintBone2 = Bone2;
    Setup->bSwingLimited = TRUE;
    Setup->Swing1LimitAngle = Setup->Swing2LimitAngle = Swing;
    Setup->SwingLimitStiffness = 100.f;
    return Setup;
  }

  UZudidState* AddState(const TCHAR* Name, BYTE Mode) {
    UZudidState* State = ConstructObject<UZudidState>(Mesh);
    State->StateName = FName(Name);
    State->DefaultBodyMode = Mode;
    Mesh->ZudidStates.AddItem(State);
    return State;
  }

  void SetUp() override {
    Mesh = ConstructObject<USkeletalMesh>();
    Mesh->AddBone(Pelvis(), NAME_None, FVector());
    Mesh->AddBone(Spine(), Pelvis(), FVector(0.f, 0.f, 20.f));
    Mesh->AddBone(Head(), Spine(), FVector(0.f, 0.f, 30.f));
    Mesh->AddBone(FName(TEXT("Tail")), Pelvis(), FVector(-10.f, 0.f, 0.f));
    Asset = ConstructObject<UPhysicsAsset>(Mesh);
    for (FName Bone : {Pelvis(), Spine(), Head()}) {
      URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Asset);
      Body->BoneName = Bone;
      Asset->BodySetup.AddItem(Body);
    }
    Asset->ConstraintSetup.AddItem(MakeJoint(Asset, Pelvis(), Spine(), 30.f));
    Asset->ConstraintSetup.AddItem(MakeJoint(Asset, Spine(), Head(), 30.f));
    AddState(TEXT("FullAnim"), OBM_Fixed);
    UZudidState* Limp = AddState(TEXT("Limp"), OBM_Limp);
    Limp->DefaultDrive = {2.f, 3.f};
    Limp->BlendOutTime = 0.4f;
    FZudidBodyOverride HeadDrive;
    HeadDrive.BodyName = Head();
    HeadDrive.BodyMode = OBM_Limp;
    HeadDrive.Drive = {4.f, 5.f};
    Limp->BodyOverrides.AddItem(HeadDrive);
    UZudidState* Ragdoll = AddState(TEXT("Ragdoll"), OBM_Simulated);
    Ragdoll->OverridePhysicsAsset = ConstructObject<UPhysicsAsset>(Mesh);
    Ragdoll->OverridePhysicsAsset->ConstraintSetup.AddItem(MakeJoint(Ragdoll->OverridePhysicsAsset, Pelvis(), Spine(), 60.f));

    Component = ConstructObject<USkeletalMeshComponent>();
    Component->SetSkeletalMesh(Mesh);
    Component->RefreshBoneTransforms();
    Component->PhysicsAsset = Asset;
    Component->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Component);
    Component->PhysicsAssetInstance->InitInstance(Asset);
    Component->bPhysicsSceneLinked = TRUE;
    Component->ConditionalAttach(nullptr, nullptr, FMatrix::Identity);
    Stack = ConstructObject<UZudidStack>(Component);
    Stack->SetOwner(Component, TRUE);
    ASSERT_TRUE(Stack->IsActive());
  }

  FZudidBodyRecord& Body(FName Name) { return *Stack->FindBody(Name); }
  URB_ConstraintInstance* Joint(INT Index) { return Component->PhysicsAssetInstance->Constraints[Index]; }
  INT Wakes() {
    INT Count = 0;
    for (URB_BodyInstance* Instance : Component->PhysicsAssetInstance->Bodies) Count += Instance->WakeCount;
    return Count;
  }
};

TEST_F(ZudidStackTest, APushWithoutBlendSwitchesAtOnceAndLimpBodiesGetFreeDrivenJoints) {
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Limp")), 0.f));
  EXPECT_FALSE(Stack->IsBlending());
  for (FName Name : {Pelvis(), Spine(), Head()}) {
    SCOPED_TRACE(*Name.ToString());
    EXPECT_EQ(Body(Name).CurrentMode, OBM_Limp);
    EXPECT_EQ(Body(Name).StartMode, OBM_Limp) << "the blend finished inside the push";
    EXPECT_EQ(Body(Name).Flags, ZUDIDBODY_Simulated);
    EXPECT_FALSE(Body(Name).BodyInstance->bFixed);
  }
  EXPECT_EQ(Stack->LimpCount, 3);
  EXPECT_EQ(Stack->FixedCount, 0);
  struct FCase {
    INT Joint;
    FLOAT Stiffness, Damping;
  } const Cases[] = {{0, 2.f, 3.f}, {1, 4.f, 5.f}};
  for (const FCase& Case : Cases) {
    const URB_ConstraintInstance* J = Joint(Case.Joint);
    for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) EXPECT_EQ(J->Motions[Axis], JOINTMOTION_Free);
    EXPECT_FLOAT_EQ(J->Drives[JOINTDRIVE_Slerp].Stiffness, Case.Stiffness * 1000.f);
    EXPECT_FLOAT_EQ(J->Drives[JOINTDRIVE_Slerp].Damping, Case.Damping * 31.622776f);
    EXPECT_EQ(J->Drives[JOINTDRIVE_Slerp].ForceLimit, FLT_MAX);
    for (INT Kind = JOINTDRIVE_X; Kind <= JOINTDRIVE_Z; ++Kind) {
      EXPECT_FLOAT_EQ(J->Drives[Kind].Stiffness, 5e7f);
      EXPECT_FLOAT_EQ(J->Drives[Kind].Damping, 14142.136f);
    }
  }

  // Back to the animation: fixed bodies, the drives cleared.
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("FullAnim")), 0.f));
  for (FName Name : {Pelvis(), Spine(), Head()}) {
    EXPECT_EQ(Body(Name).CurrentMode, OBM_Fixed);
    EXPECT_TRUE(Body(Name).BodyInstance->bFixed);
  }
  EXPECT_EQ(Stack->FixedCount, 3);
  EXPECT_EQ(Stack->LimpCount, 0);
  EXPECT_EQ(Joint(0)->Drives[JOINTDRIVE_Slerp].Stiffness, 0.f);
  EXPECT_EQ(Joint(0)->Drives[JOINTDRIVE_X].Stiffness, 0.f);

  // Simulated: the joints take their limits again, the state's own asset first.
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Ragdoll")), 0.f));
  EXPECT_EQ(Joint(0)->Motions[JOINTAXIS_Swing1], JOINTMOTION_Limited);
  EXPECT_NEAR(Joint(0)->SwingYAngle, 60.f * 0.017453292f, 1e-6f);
  EXPECT_NEAR(Joint(1)->SwingYAngle, 30.f * 0.017453292f, 1e-6f);
}

TEST_F(ZudidStackTest, APushDuringABlendSnapsTheRunningBlendToItsTarget) {
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Ragdoll")), 1.f));
  EXPECT_TRUE(Stack->IsBlending());
  Stack->Tick(0.25f);
  EXPECT_FLOAT_EQ(Stack->BlendWeight, 0.25f);
  const FLOAT Swing30 = 30.f * 0.017453292f, Swing60 = 60.f * 0.017453292f;
  EXPECT_NEAR(Stack->CurrentParams[0].Swing1Angle, Swing30 + (Swing60 - Swing30) * 0.25f, 1e-5f);
  EXPECT_NEAR(Stack->CurrentParams[1].Swing1Angle, Swing30, 1e-5f) << "the head's joint is not overridden";

  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("FullAnim")), 1.f));
  EXPECT_NEAR(Stack->FromParams[0].Swing1Angle, Swing60, 1e-5f) << "the new blend starts where the old one ended";
  EXPECT_NEAR(Stack->ToParams[0].Swing1Angle, Swing30, 1e-5f);
  EXPECT_EQ(Body(Spine()).StartMode, OBM_Simulated);
  EXPECT_EQ(Body(Spine()).Flags, ZUDIDBODY_Simulated) << "fixed, but counted simulated until the blend ends";
  Stack->Tick(1.f);
  EXPECT_FALSE(Stack->IsBlending());
  EXPECT_EQ(Body(Spine()).Flags, ZUDIDBODY_Fixed);
  EXPECT_EQ(Stack->FixedCount, 3) << "fixed bodies again follow the animation";
}

TEST_F(ZudidStackTest, EntriesBelowTheTopLeaveWithoutTouchingTheBodies) {
  UZudidState* Limp = Stack->FindState(FName(TEXT("Limp")));
  Limp->Duration = 1.f;
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Limp")), 0.f));
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("FullAnim")), 0.f, 0.f));
  EXPECT_EQ(Stack->Entries.Last().Duration, FLT_MAX) << "no duration of its own or given: until popped";
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Ragdoll")), 0.f, 5.f));
  EXPECT_EQ(Stack->PushZudidState(FName(TEXT("FullAnim")), 0.f)->StateName, FName(TEXT("FullAnim")))
      << "the entry already there";
  EXPECT_EQ(Stack->Entries.Num(), 3);
  const INT WakesBefore = Wakes();

  // The lower "Limp" runs out while "Ragdoll" is on top; the middle one is popped by name.
  Stack->Tick(1.f);
  EXPECT_EQ(Stack->Entries.Num(), 2);
  EXPECT_TRUE(Stack->PopZudidState(FName(TEXT("FullAnim"))));
  ASSERT_EQ(Stack->Entries.Num(), 1);
  EXPECT_EQ(Stack->GetTopStateName(), FName(TEXT("Ragdoll")));
  EXPECT_EQ(Wakes(), WakesBefore);
  EXPECT_EQ(Body(Spine()).CurrentMode, OBM_Simulated);
  EXPECT_FALSE(Stack->PopZudidState(FName(TEXT("Limp"))));
  EXPECT_FALSE(Stack->PushZudidState(FName(TEXT("Unknown"))));
}

TEST_F(ZudidStackTest, PoppingTheTopBlendsBackOverItsBlendOutTimeAndRestartsTheStateBelow) {
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("FullAnim")), 0.f, 2.f));
  Stack->Tick(1.5f);
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Limp")), 0.f));
  EXPECT_TRUE(Stack->PopZudidState(FName(TEXT("Limp"))));
  const FZudidStackEntry* Top = Stack->GetTopEntry();
  ASSERT_TRUE(Top);
  EXPECT_EQ(Top->BlendTime, 0.4f);
  EXPECT_EQ(Top->ElapsedTime, 0.f);
  EXPECT_TRUE(Stack->IsBlending());
  Stack->Tick(1.f);
  EXPECT_EQ(Stack->GetTopStateName(), FName(TEXT("FullAnim"))) << "its two seconds count again from the pop";
  Stack->Tick(1.f);
  EXPECT_TRUE(Stack->IsEmpty());
}

TEST_F(ZudidStackTest, ABodyLeftWithoutModeKeepsAFixedBodyWhileAJointToASimulatedNeighbourNeedsIt) {
  UZudidState* Partial = AddState(TEXT("Partial"), OBM_NoBody);
  FZudidBodyOverride SpineOverride;
  SpineOverride.BodyName = Spine();
  SpineOverride.BodyMode = OBM_Simulated;
  Partial->BodyOverrides.AddItem(SpineOverride);
  Stack->Reset();
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Partial")), 0.f));
  EXPECT_EQ(Body(Spine()).CurrentMode, OBM_Simulated);
  EXPECT_EQ(Body(Pelvis()).CurrentMode, OBM_Fixed);
  EXPECT_TRUE(Body(Pelvis()).BodyInstance->HasActor());
  EXPECT_EQ(Body(Head()).CurrentMode, OBM_NoBody);
  EXPECT_FALSE(Body(Head()).BodyInstance->HasActor());
}

TEST_F(ZudidStackTest, WithNoStateLeftALimpBodysDrivesFadeOut) {
  ASSERT_TRUE(Stack->PushZudidState(FName(TEXT("Limp")), 0.f));
  ASSERT_TRUE(Stack->PopZudidState(FName(TEXT("Limp"))));
  EXPECT_TRUE(Stack->IsEmpty());
  EXPECT_FALSE(Stack->IsBlending()) << "nothing below to blend to";
  for (INT j = 0; j < Stack->ToDrives.Num(); ++j) {
    EXPECT_EQ(Stack->ToDrives[j].Stiffness, 0.f);
    EXPECT_EQ(Stack->ToDrives[j].Damping, 0.f);
  }
  for (FName Name : {Pelvis(), Spine(), Head()}) EXPECT_EQ(Body(Name).CurrentMode, OBM_NoBody);
}

TEST(ZudidJointParams, SmallAnglesAndExtentsLeaveTheJointsLimitsUntouched) {
  struct FCase {
    const char* Name;
    FLOAT Extent, Swing1, Swing2, Twist;
    FLOAT WantExtent, WantSwingY, WantSwingZ, WantTwist;
  } const Cases[] = {
      {"all below", 0.05f, 0.08f, 0.08f, 0.08f, 9.f, 9.f, 9.f, 9.f},
      {"all at the thresholds", 0.1f, 0.08726646f, 0.08726646f, 0.08726646f, 0.1f, 0.08726646f, 0.08726646f, 0.08726646f},
      {"one swing above keeps the other", 0.f, 1.f, 0.01f, 0.f, 9.f, 1.f, 9.f, 9.f},
      {"a swing past a half turn is clamped", 0.f, 4.f, 0.f, 0.f, 9.f, 3.1414928f, 9.f, 9.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    URB_ConstraintInstance* Joint = ConstructObject<URB_ConstraintInstance>();
    Joint->LinearLimit = Joint->SwingYAngle = Joint->SwingZAngle = Joint->TwistUpper = 9.f;
    FZudidJointParams Params;
    Params.LinearExtent = Case.Extent;
    Params.LinearStiffness = 16.f;
    Params.Swing1Angle = Case.Swing1;
    Params.Swing2Angle = Case.Swing2;
    Params.Swing1Stiffness = 25.f;
    Params.TwistUpper = Case.Twist;
    Params.TwistUpperStiffness = 4.f;
    Params.Motion = 0x210121;
    UZudidStack::ApplyJointParams(Params, *Joint);
    EXPECT_FLOAT_EQ(Joint->LinearLimit, Case.WantExtent);
    EXPECT_FLOAT_EQ(Joint->SwingYAngle, Case.WantSwingY);
    EXPECT_FLOAT_EQ(Joint->SwingZAngle, Case.WantSwingZ);
    EXPECT_FLOAT_EQ(Joint->TwistUpper, Case.WantTwist);
    if (Case.WantExtent != 9.f) {
      EXPECT_FLOAT_EQ(Joint->LinearLimitDamping, 8.f);
    }
    const BYTE Want[JOINTAXIS_MAX] = {1, 2, 1, 0, 1, 2};
    for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) EXPECT_EQ(Joint->Motions[Axis], Want[Axis]) << Axis;
  }
}

TEST(ZudidJointParams, ASetUpGivesEachAxisItsMotionAndTheLargestLinearLimit) {
  URB_ConstraintSetup* Setup = ConstructObject<URB_ConstraintSetup>();
  Setup->LinearXSetup = {TRUE, 10.f};
  Setup->LinearYSetup = {TRUE, 0.f};
  Setup->LinearZSetup = {FALSE, 50.f};
  Setup->bSwingLimited = TRUE;
  Setup->Swing1LimitAngle = 45.f;
  Setup->bTwistLimited = TRUE;
  Setup->TwistLimitAngle = 0.f;
  const FZudidJointParams Params = UZudidStack::BuildJointParamsFromSetup(*Setup);
  EXPECT_EQ(Params.Motion, 0x001201u) << "X limited, Y locked, Z free, swing 1 limited, swing 2 and twist locked";
  EXPECT_FLOAT_EQ(Params.LinearExtent, 0.2f) << "a free axis's size does not count";
  EXPECT_NEAR(Params.Swing1Angle, 0.7853982f, 1e-6f);
  Setup->bSwingLimited = Setup->bTwistLimited = FALSE;
  EXPECT_EQ(UZudidStack::BuildJointParamsFromSetup(*Setup).Motion, 0x222201u);
}

TEST(ZudidStackOwner, AMeshWithADefaultStateGetsAStackThatTicksWithTheComponent) {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
  Mesh->AddBone(Pelvis(), NAME_None, FVector());
  UZudidState* FullAnim = ConstructObject<UZudidState>(Mesh);
  FullAnim->StateName = FName(TEXT("FullAnim"));
  FullAnim->DefaultBodyMode = OBM_Fixed;
  Mesh->ZudidStates.AddItem(FullAnim);
  UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Mesh);
  Asset->BodySetup.AddItem(ConstructObject<URB_BodySetup>(Asset));
  Asset->BodySetup[0]->BoneName = Pelvis();
  USkeletalMeshComponent* Component = ConstructObject<USkeletalMeshComponent>();
  Component->SetSkeletalMesh(Mesh);
  Component->PhysicsAsset = Asset;
  Component->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Component);
  Component->PhysicsAssetInstance->InitInstance(Asset);
  Component->bPhysicsSceneLinked = TRUE;

  Component->ConditionalAttach(nullptr, nullptr, FMatrix::Identity);
  EXPECT_EQ(Component->ZudidStack, nullptr) << "no default state, no stack";
  EXPECT_EQ(Component->SkelPhysicsFlags & USkeletalMeshComponent::SKELFLAG_HasZudidStack, 0u);
  // An update of the attached component's transform makes the stack too.
  Mesh->DefaultZudidStateName = FullAnim->StateName;
  Component->SetTranslation(FVector(50.f, 0.f, 0.f));
  ASSERT_TRUE(Component->ZudidStack);
  EXPECT_NE(Component->SkelPhysicsFlags & USkeletalMeshComponent::SKELFLAG_HasZudidStack, 0u);
  EXPECT_EQ(Component->ZudidStack->GetTopStateName(), FullAnim->StateName);

  // The fresh stack's first synchronisation puts the body where the bone is; after it the fixed
  // body follows the animated bone kinematically.
  URB_BodyInstance* Body = Component->PhysicsAssetInstance->Bodies[0];
  Component->Tick(0.1f);
  EXPECT_EQ(Body->KinematicMoves, 0) << "teleported";
  EXPECT_EQ(Body->GlobalPose.GetOrigin(), Component->LocalToWorld.GetOrigin());
  Component->SetTranslation(FVector(100.f, 0.f, 0.f));
  Component->Tick(0.1f);
  EXPECT_EQ(Body->KinematicMoves, 1);
  EXPECT_EQ(Body->GlobalPose.GetOrigin(), Component->LocalToWorld.GetOrigin());

  // A new instance: the stack takes it and its top state again.
  UPhysicsAssetInstance* Replacement = ConstructObject<UPhysicsAssetInstance>(Component);
  Replacement->InitInstance(Asset);
  Component->SetPhysicsAssetInstance(Replacement);
  EXPECT_EQ(Component->ZudidStack->GetTopStateName(), FullAnim->StateName);
  EXPECT_TRUE(Replacement->Bodies[0]->HasActor());
  Component->Tick(0.1f);
  EXPECT_EQ(Replacement->Bodies[0]->KinematicMoves, 0) << "the new instance's bodies are put in place";
  Component->ConditionalDetach();
  Mesh->DefaultZudidStateName = NAME_None;
  Component->ConditionalAttach(nullptr, nullptr, FMatrix::Identity);
  EXPECT_EQ(Component->ZudidStack, nullptr);
}

}  // namespace
