// The ragdoll behaviour under a real behaviour manager, on a pawn whose mesh has physics bodies
// without a physics scene (the bodies keep what is asked of them): the pin behind the hit, the
// pushes at the start, the way to the end and what is left of the request, and the ragdoll
// component's layered requests.
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRagDollSettings.h"
#include "GloamCustomAction.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "HeldAnimationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using FRagdoll = UGloamAIBehaviorRagdoll;

class GloamAIBehaviorRagdollTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterHeldTestAnimation();
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    // Walls 180 units along +X and 170 units along +Y from (0, 0, 100), for the pin checks.
    Level.AddBox(FBox(FVector(180, -50, 0), FVector(280, 50, 400)));
    Level.AddBox(FBox(FVector(-50, 170, 0), FVector(50, 270, 400)));
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = Equip(Pawn, Controller);
    Ragdoll = Pawn->mRagdollComponent;
    Settings = Pawn->mNPCDefinition->mRagdollSettings;
  }

  // A behaviour manager, a ragdoll component, a mesh with bodies for the spine, the upper spine
  // and the pelvis, and a definition with ragdoll settings.
  static UGloamAIBehaviorManager* Equip(AGloamPawn_NPC* _Pawn, AGloamAIController* _Controller) {
    UGloamAIBehaviorManager* Behaviors = ConstructObject<UGloamAIBehaviorManager>(_Pawn);
    Behaviors->Init(_Controller);
    _Controller->mBehaviorManager = Behaviors;
    _Pawn->mRagdollComponent = ConstructObject<UGloamRagdollComponent>(_Pawn);
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(_Pawn);
    _Pawn->Mesh = Mesh;
    Mesh->PhysicsAsset = ConstructObject<UPhysicsAsset>(_Pawn);
    for (const TCHAR* Bone : {TEXT("Bone-Spine"), TEXT("Bone-Spine2"), TEXT("Bone-Pelvis")}) {
      URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Mesh->PhysicsAsset);
      Setup->BoneName = FName(Bone);
      Mesh->PhysicsAsset->BodySetup.AddItem(Setup);
    }
    Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
    Mesh->PhysicsAssetInstance->InitInstance(Mesh->PhysicsAsset);
    for (INT Index = 0; Index < Mesh->PhysicsAsset->BodySetup.Num(); ++Index)
      Mesh->PhysicsAssetInstance->Bodies(Index)->InitBody(Mesh->PhysicsAsset->BodySetup(Index), FMatrix::Identity,
                                                          FVector(1, 1, 1), FALSE);
    _Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(_Pawn);
    _Pawn->mNPCDefinition->mRagdollSettings = ConstructObject<UGloamAIRagDollSettings>(_Pawn);
    return Behaviors;
  }

  FRagdoll* Make(BYTE _State, BYTE _Layer, DWORD _Options = 0, BYTE _FinishMode = 0) {
    FRagdoll* Behavior = Cast<FRagdoll>(ConstructPooledObject(Pawn, FRagdoll::StaticClass()));
    Behavior->Init(Controller);
    FGloamRagdollSetup Setup;
    Setup.mRequest.mLayer = _Layer;
    Setup.mRequest.mRagdollState = _State;
    Setup.mOptions = _Options;
    Setup.mFinishMode = _FinishMode;
    Behavior->SetRagdollSetup(Setup);
    return Behavior;
  }
  void Hit(FRagdoll* _Behavior, const TCHAR* _Bone, const FVector& _Location, const FVector& _Direction) {
    _Behavior->mHit.BoneName = FName(_Bone);
    _Behavior->mHit.HitLocation = _Location;
    _Behavior->mHit.HitDirection = _Direction;
    _Behavior->mHit.Impulse = 10.f;
  }
  URB_BodyInstance* Body(const TCHAR* _Bone) const { return Ragdoll->FindBoneBody(FName(_Bone)); }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGloamRagdollComponent* Ragdoll = nullptr;
  UGloamAIRagDollSettings* Settings = nullptr;
};

TEST_F(GloamAIBehaviorRagdollTest, ABoneOutsideTheRegionTableIsTheFeet) {
  struct FCase {
    const TCHAR* Bone;
    INT Region;
  } const Cases[] = {
      {TEXT("Bone-R-Foot"), 0},     {TEXT("Bone-L-Thigh"), 1},     {TEXT("Bone-R-Calf"), 2},
      {TEXT("Bone-Spine"), 3},      {TEXT("Bone-Spine1"), 4},      {TEXT("Bone-Spine2"), 5},
      {TEXT("Bone-L-Clavicle"), 6}, {TEXT("Bone-R-UpperArm"), 7},  {TEXT("Bone-L-ForeArm"), 8},
      {TEXT("Bone-R-Hand"), 9},     {TEXT("Bone-Neck"), 10},       {TEXT("Bone-Head"), 11},
      {TEXT("Bone-Pelvis"), 0},     {TEXT("Bone-Tail"), 0},        {TEXT("None"), 0},
  };
  for (const FCase& Case : Cases)
    EXPECT_EQ(UGloamAIRagDollSettings::GetBoneRegion(FName(Case.Bone)), Case.Region) << Case.Bone;
  FName Bones[2];
  EXPECT_EQ(UGloamAIRagDollSettings::GetRegionBones(10, Bones), 1);
  EXPECT_EQ(Bones[0], FName(TEXT("Bone-Neck")));
  EXPECT_EQ(UGloamAIRagDollSettings::GetRegionBones(12, Bones), 0);
}

TEST_F(GloamAIBehaviorRagdollTest, AHitNearerThanSevenTenthsOfTheCheckPinsTheBoneElseTheHitPushes) {
  struct FCase {
    FVector Direction;
    FLOAT WallDistance;
    UBOOL bPinned;
    BYTE Layer;  // apart, so that the first case's end leaves the second's request alone
  } const Cases[] = {{FVector(1, 0, 0), 180.f, FALSE, 1}, {FVector(0, 1, 0), 170.f, TRUE, 2}};
  for (const FCase& Case : Cases) {
    FRagdoll* Behavior = Cast<FRagdoll>(ConstructPooledObject(Pawn, FRagdoll::StaticClass()));
    Behavior->Init(Controller);
    Behavior->mRequest.mRagdollState = 2;
    Behavior->mRequest.mLayer = Case.Layer;
    Hit(Behavior, TEXT("Bone-Spine2"), FVector(0, 0, 100), Case.Direction);
    Behavior->mRagdollFlags = FRagdoll::RAGDOLLFLAG_TryPin | FRagdoll::RAGDOLLFLAG_HitImpulse;
    const INT HitsBefore = Ragdoll->mHitsTaken;
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);

    const FString Where = FString::Printf(TEXT("wall at %.0f"), Case.WallDistance);
    EXPECT_EQ(Behavior->mPinJoint != nullptr, Case.bPinned) << *Where;
    // A failed pin falls back to the hit; a pin does not push.
    EXPECT_EQ(Ragdoll->mHitsTaken - HitsBefore, Case.bPinned ? 0 : 1) << *Where;
    if (!Case.bPinned) continue;

    URB_ConstraintInstance* Joint = Behavior->mPinJoint;
    EXPECT_TRUE(Joint->bToWorld) << "the level is no dynamic body";
    EXPECT_EQ(Joint->Body2, Ragdoll->FindBoneBody(FName(TEXT("Bone-Spine2"))));
    // 5 units back from the hit (the line check stops a hair short of the wall).
    EXPECT_TRUE(Behavior->mPinPoint.Equals(FVector(0, Case.WallDistance - 5.f, 100), 0.2f));
    EXPECT_TRUE(Joint->LocalFrame1.Translation.Equals(Behavior->mPinPoint, 0.01f));
    EXPECT_TRUE(Behavior->mPinDirection.Equals(Case.Direction));
    // The joint's X axis runs along the hit.
    EXPECT_TRUE(Joint->LocalFrame1.Rotation.RotateVector(FVector(1, 0, 0)).Equals(Case.Direction, 1e-4f));
    const BYTE Pinned[JOINTAXIS_MAX] = {JOINTMOTION_Free,   JOINTMOTION_Locked, JOINTMOTION_Locked,
                                        JOINTMOTION_Locked, JOINTMOTION_Locked, JOINTMOTION_Free};
    for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) EXPECT_EQ(Joint->Motions[Axis], Pinned[Axis]) << "axis " << Axis;
    EXPECT_FLOAT_EQ(Joint->Drives[JOINTDRIVE_X].Stiffness, 250.f);
    EXPECT_FLOAT_EQ(Joint->Drives[JOINTDRIVE_X].Damping, 31.622776f);
    EXPECT_FALSE(Joint->Drives[JOINTDRIVE_X].bAcceleration);
    // The update that pinned it let the bone move: the first check is at the next one.
    EXPECT_EQ(Behavior->mRagdollFlags & 3u, 0u);

    // The bone still slides along the pin: no lock. At rest, one update later than the first
    // check could, it is held where it lies.
    URB_BodyInstance* Bone = Joint->Body2;
    Bone->SetVelocities(Case.Direction * 4.f, FVector());
    Manager->Update(0.1f);
    EXPECT_EQ(Behavior->mPinJoint, Joint);
    Bone->SetVelocities(Case.Direction * 0.5f + FVector(0, 0, 3.f), FVector());
    Manager->Update(0.1f);
    ASSERT_NE(Behavior->mPinJoint, Joint);
    ASSERT_NE(Behavior->mPinJoint, nullptr);
    EXPECT_FALSE(Joint->HasJoint()) << "the sliding joint is released";
    const BYTE Locked[JOINTAXIS_MAX] = {JOINTMOTION_Locked, JOINTMOTION_Locked, JOINTMOTION_Locked,
                                        JOINTMOTION_Locked, JOINTMOTION_Locked, JOINTMOTION_Free};
    for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis)
      EXPECT_EQ(Behavior->mPinJoint->Motions[Axis], Locked[Axis]) << "axis " << Axis;
    EXPECT_TRUE(Behavior->mRagdollFlags & FRagdoll::RAGDOLLFLAG_PinLocked);

    // The end lets the pin go.
    URB_ConstraintInstance* Lock = Behavior->mPinJoint;
    Behavior->Complete(0);
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    EXPECT_EQ(Behavior->mPinJoint, nullptr);
    EXPECT_FALSE(Lock->HasJoint());
  }
}

TEST_F(GloamAIBehaviorRagdollTest, TheRegionImpulseIsSharedByTheBonesOfTheEnabledRegionsOnly) {
  FRagdoll* Behavior = Make(2, 1, FRagdoll::RAGDOLLOPTION_RegionImpulse);
  Behavior->mRegionImpulse = FVector(0, 0, 300.f);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  for (const TCHAR* Bone : {TEXT("Bone-Spine"), TEXT("Bone-Spine2"), TEXT("Bone-Pelvis")})
    EXPECT_TRUE(Body(Bone)->PendingForce.IsZero()) << "no region enabled: " << Bone;

  // Spine (one bone), spine 2 (one bone) and the hands (two, without bodies here): four shares.
  Settings->mRegions[3].mRegionFlags = 1;
  Settings->mRegions[5].mRegionFlags = 1;
  Settings->mRegions[9].mRegionFlags = 1;
  Settings->mRegions[11].mRegionFlags = 2;
  FRagdoll* Second = Make(2, 1, FRagdoll::RAGDOLLOPTION_RegionImpulse);
  Second->mRegionImpulse = FVector(0, 0, 300.f);
  Manager->StartBehavior(Second);
  Manager->Update(0.1f);
  EXPECT_TRUE(Body(TEXT("Bone-Spine"))->PendingForce.Equals(FVector(0, 0, 75.f)));
  EXPECT_TRUE(Body(TEXT("Bone-Spine2"))->PendingForce.Equals(FVector(0, 0, 75.f)));
  EXPECT_TRUE(Body(TEXT("Bone-Pelvis"))->PendingForce.IsZero());
}

TEST_F(GloamAIBehaviorRagdollTest, TheTimedHitImpulseRunsHalfASecondWithTheStruckRegionsScales) {
  Settings->mRegions[5].mImpulseScale = 2.f;
  Settings->mRegions[5].mUpImpulse = 30.f;
  Settings->mRegions[5].mSpinScale = 10.f;
  FRagdoll* Behavior = Make(2, 1);
  // Struck at the side (+Y of the pawn) while pushed along +X: a turn about -Z.
  Hit(Behavior, TEXT("Bone-Spine2"), FVector(0, 40, 150), FVector(100, 0, 0));
  Behavior->mRagdollFlags = FRagdoll::RAGDOLLFLAG_HitImpulse | FRagdoll::RAGDOLLFLAG_TimedImpulse;
  Manager->StartBehavior(Behavior);
  Manager->Update(0.2f);
  EXPECT_TRUE(Behavior->mHitImpulse.Equals(FVector(200.f, 0, 30.f)));
  EXPECT_TRUE(Behavior->mHitTorque.Equals(FVector(0, 0, -10.f)));
  EXPECT_EQ(Ragdoll->mHitsTaken, 0) << "the timed impulse replaces the plain hit";

  const FLOAT Steps[] = {0.2f, 0.2f, 0.2f, 0.2f};
  for (FLOAT Step : Steps) Manager->Update(Step);
  // Applied in the three updates of the half second, the last one included; none after.
  EXPECT_TRUE(Body(TEXT("Bone-Spine2"))->PendingForce.Equals(FVector(600.f, 0, 90.f)));
  EXPECT_TRUE(Body(TEXT("Bone-Pelvis"))->AngularVelocity.Equals(FVector(0, 0, -30.f)));
  EXPECT_FALSE(Behavior->mRagdollFlags & FRagdoll::RAGDOLLFLAG_TimedImpulse);
  EXPECT_FLOAT_EQ(Behavior->mHitImpulseTime, 0.f);
}

TEST_F(GloamAIBehaviorRagdollTest, CompletingInTheRagdollGoesToGetUpOrWaitAndTheFinishModeDecidesTheRequest) {
  struct FCase {
    DWORD Options;
    BYTE FinishMode;
    BYTE StateLeft;  // the ragdoll state once the behaviour is over
  } const Cases[] = {
      {0, FRagdoll::FINISH_LeaveRequest, 3},
      {0, FRagdoll::FINISH_ClearLayer, GLOAMPAWN_NoRagdollState},
      {0, 0, 0},
      {FRagdoll::RAGDOLLOPTION_GetUp, FRagdoll::FINISH_LeaveRequest, 0},
  };
  for (const FCase& Case : Cases) {
    Ragdoll->ClearRagdollRequest(2);
    Ragdoll->mbFinished = FALSE;
    FRagdoll* Behavior = Make(3, 2, Case.Options, Case.FinishMode);
    Behavior->mRequest.mDuration = 4.f;
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    ASSERT_EQ(Behavior->GetState(), FRagdoll::STATE_Ragdoll);
    EXPECT_EQ(Ragdoll->GetRagdollState(), 3);
    EXPECT_TRUE(Pawn->mRagdollStartFlags & 1u);
    Manager->Update(0.1f);
    EXPECT_EQ(Behavior->GetState(), FRagdoll::STATE_Ragdoll) << "it stays while the state holds";

    Behavior->Complete(0);
    EXPECT_FLOAT_EQ(Behavior->mRequest.mDuration, -1.f);
    EXPECT_TRUE(Behavior->IsEnded());
    const INT Expected = (Case.Options & FRagdoll::RAGDOLLOPTION_GetUp) ? FRagdoll::STATE_GetUp : FRagdoll::STATE_WaitForEnd;
    EXPECT_EQ(Behavior->mStateMachine->mNextState, Expected) << "options " << Case.Options;
    for (INT Pass = 0; Pass < 4; ++Pass) Manager->Update(0.1f);
    EXPECT_EQ(Ragdoll->GetRagdollState(), Case.StateLeft) << "finish mode " << (INT)Case.FinishMode;
    EXPECT_TRUE(Ragdoll->mbFinished);
    EXPECT_TRUE(Behavior->mRagdollFlags & FRagdoll::RAGDOLLFLAG_Finished);
  }
}

TEST_F(GloamAIBehaviorRagdollTest, TheRagdollEndsWhenItsComponentLeavesTheRequestedState) {
  FRagdoll* Behavior = Make(3, 1, 0, FRagdoll::FINISH_LeaveRequest);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FRagdoll::STATE_Ragdoll);
  // A request of a higher layer takes over.
  FGloamRagdollRequest Drag;
  Drag.mLayer = 3;
  Drag.mRagdollState = 4;
  Ragdoll->PushRagdollRequest(Drag);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->mRagdollFlags & FRagdoll::RAGDOLLFLAG_Finished);
  EXPECT_EQ(Ragdoll->GetRagdollState(), 4);
  EXPECT_TRUE(Ragdoll->mRequests[1].mActive) << "finish mode 2 leaves its request";
}

TEST_F(GloamAIBehaviorRagdollTest, TheComponentAnswersTheHighestActiveLayerAndPushesOnlyBodiesItHas) {
  EXPECT_EQ(Ragdoll->GetRagdollState(), GLOAMPAWN_NoRagdollState);
  FGloamRagdollRequest Low;
  Low.mLayer = 0;
  Low.mRagdollState = 1;
  Low.mDuration = 2.f;
  Ragdoll->PushRagdollRequest(Low);
  FGloamRagdollRequest High;
  High.mLayer = 9;  // counts as the top layer
  High.mRagdollState = 5;
  Ragdoll->PushRagdollRequest(High);
  EXPECT_EQ(Ragdoll->GetRagdollState(), 5);
  EXPECT_TRUE(Ragdoll->mRequests[3].mActive);
  Ragdoll->ClearRagdollRequest(3);
  EXPECT_EQ(Ragdoll->GetRagdollState(), 1);
  EXPECT_FLOAT_EQ(Ragdoll->mRequests[0].mDuration, 2.f);
  Ragdoll->ClearRagdollRequest(0);
  EXPECT_EQ(Ragdoll->GetRagdollState(), GLOAMPAWN_NoRagdollState);

  FGloamHitDescription Blow;
  Blow.BoneName = FName(TEXT("Bone-Spine"));
  Blow.HitLocation = FVector(0, 10, 0);
  Blow.HitDirection = FVector(1, 0, 0);
  Blow.Impulse = 50.f;
  Ragdoll->ApplyHit(Blow);
  EXPECT_TRUE(Body(TEXT("Bone-Spine"))->PendingForce.Equals(FVector(50.f, 0, 0)));
  // Off the body's origin the force also turns it.
  EXPECT_TRUE(Body(TEXT("Bone-Spine"))->PendingTorque.Equals(FVector(0, 0, -500.f)));
  Ragdoll->AddForceAtBone(FName(TEXT("Bone-Head")), FVector(), FVector(1, 1, 1));
  Ragdoll->AddTorqueToBone(FName(TEXT("Bone-Pelvis")), FVector(0, 0, 2.f));
  Ragdoll->AddTorqueToBone(FName(TEXT("Bone-Pelvis")), FVector(0, 0, 2.f));
  EXPECT_TRUE(Body(TEXT("Bone-Pelvis"))->AngularVelocity.Equals(FVector(0, 0, 4.f)));
}

TEST_F(GloamAIBehaviorRagdollTest, TheChildlessStepGetsUpWithThePausedAnimationWhichPlaysOnOnceAnimated) {
  UHeldTestAnimation* GetUp = ConstructObject<UHeldTestAnimation>(Pawn);
  GetUp->Anims.AddItem(FCustomActionAnim());  // its first sequence lacks the play-at-once flag
  Pawn->mAnimationTable.AddZeroed(90);
  Pawn->mAnimationTable(89) = GetUp;
  FRagdoll* Behavior = Make(1, 1, FRagdoll::RAGDOLLOPTION_GetUp, FRagdoll::FINISH_LeaveRequest);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->mGetUpBehavior, nullptr) << "no ragdoll animation for id 0";
  EXPECT_EQ(Ragdoll->GetRagdollState(), 1);

  // As the stunned-ground behaviour does: no animation runs, so it goes to get up.
  Behavior->ChildlessStep();
  Manager->Update(0.1f);
  UGloamAIBehaviorPlayAnim* Play = Behavior->mGetUpBehavior;
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Play->mAnimation, GetUp) << "a pawn without its orientation bone gets up from its back (89)";
  // The request went back to state 0; the component is animated, so it is getting up, and the
  // same animation plays on, unpaused.
  EXPECT_EQ(Ragdoll->GetRagdollState(), 0);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->GetState(), FRagdoll::STATE_GettingUp);
  EXPECT_TRUE(Behavior->IsPastGetUp());
  EXPECT_EQ(Behavior->mGetUpBehavior, Play);
  EXPECT_FALSE(Play->mPlayFlags & UGloamAIBehaviorPlayAnim::PLAYFLAG_Paused);

  // The animation's end ends the episode.
  Play->Complete(0);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_EQ(Behavior->mGetUpBehavior, nullptr);
  EXPECT_TRUE(Behavior->mRagdollFlags & FRagdoll::RAGDOLLFLAG_Finished);
  EXPECT_TRUE(Ragdoll->mbFinished);
}

TEST_F(GloamAIBehaviorRagdollTest, TheGetUpAnimationIsTheGivenOneElseChosenByTheWayTheBodyLies) {
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Pawn);
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Bone-Pelvis")), FName(TEXT("Root")), FVector(0, 0, 95.f));
  Pawn->Mesh->SetSkeletalMesh(Skeleton);
  FRagdoll* Behavior = Make(1, 1);
  struct FCase {
    BYTE Given;
    FRotator PelvisRotation;
    BYTE Expected;
  } const Cases[] = {
      {0, FRotator(0, 0, 0), 89},             // the pelvis's Y axis level: on the back
      {0, FRotator(0, 0, -16384), 89},        // its Y axis straight up
      {0, FRotator(0, 0, 16384), 90},         // straight down: on the front
      {0, FRotator(0, 0, 32768 + 1000), 89},  // upside down, the Y axis a little up
      {0, FRotator(0, 0, 32768 - 1000), 90},  // and a little down
      {12, FRotator(0, 0, 16384), 12},        // a given animation wins
  };
  for (const FCase& Case : Cases) {
    Pawn->Mesh->SpaceBases.Empty();
    Pawn->Mesh->SpaceBases.AddItem(FMatrix::Identity);
    Pawn->Mesh->SpaceBases.AddItem(FRotationMatrix(Case.PelvisRotation));
    Behavior->mGetUpAnimID = Case.Given;
    EXPECT_EQ(Behavior->ChooseGetUpAnimID(), Case.Expected) << "roll " << Case.PelvisRotation.Roll;
  }
}

TEST_F(GloamAIBehaviorRagdollTest, ARagdollDropsOverridesOfType71AndLeavesTheOthers) {
  FRagdoll* Behavior = Make(1, 1);
  UGloamAIEventOverride* Event = ConstructObject<UGloamAIEventOverride>(Pawn);
  const struct {
    BYTE Type;
    INT Answer;
  } Cases[] = {{71, 2}, {70, 0}, {72, 0}, {62, 0}};
  for (const auto& Case : Cases) {
    Event->mType = Case.Type;
    EXPECT_EQ(Behavior->HandleOverrideEvent(Event), Case.Answer) << (INT)Case.Type;
  }
  EXPECT_TRUE(Behavior->CanStartWhileInteracting());
}

}  // namespace
