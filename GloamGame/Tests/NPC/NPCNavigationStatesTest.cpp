// The navigation states: the stride plan that lands the last stride on the goal, the turn-on-spot
// ratio, the stop scale without a stop animation, and the hand-over from the root to idle, to a
// turn and to a short step.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "UnAnimBlackboard.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

namespace {

TEST(NPCNavigationPlanTest, AGoal35StridesAwayPlans4StepsAndWithAnEndFootTheRightParity) {
  FGloamNavAnimContext Context;
  Context.mStrideLeft = Context.mStrideRight = 1.f;
  Context.mFoot = 2;
  PlanNavStrides(Context, FVector(0, 0, 0), FVector(3.5f, 0, 0), FALSE, FALSE, 0);
  EXPECT_EQ(Context.mStepCount, 4);
  EXPECT_FLOAT_EQ(Context.mStrideScale, 3.5f / 4.f);
  EXPECT_TRUE(Context.mbLeftFirst);

  struct FCase {
    FLOAT Distance;
    INT Foot, EndFoot, Steps;
  } Cases[] = {
      // 3.2 strides: nearer to 3, which ends on the first foot's other side.
      {3.2f, 2, 0, 3},
      // Left first, to end on foot code 1: an even count; 3 is odd, so one more.
      {3.2f, 2, 1, 4},
      {3.2f, 2, 2, 3},
      {3.2f, 3, 2, 4},
  };
  for (const FCase& Case : Cases) {
    Context.mFoot = Case.Foot;
    PlanNavStrides(Context, FVector(0, 0, 0), FVector(Case.Distance, 0, 0), FALSE, FALSE, Case.EndFoot);
    EXPECT_EQ(Context.mStepCount, Case.Steps) << Case.Distance << " foot " << Case.Foot << " end " << Case.EndFoot;
  }

  // A stop moves the goal back by the stop stride; a short stop scales the first stride.
  Context.mFoot = 3;
  Context.mStopStride = 2.f;
  PlanNavStrides(Context, FVector(0, 0, 0), FVector(10, 0, 0), TRUE, FALSE, 0);
  EXPECT_EQ(Context.mAdjustedGoal, FVector(8, 0, 0));
  EXPECT_EQ(Context.mStepCount, 8);
  PlanNavStrides(Context, FVector(0, 0, 0), FVector(2, 0, 0), TRUE, FALSE, 0);
  EXPECT_FLOAT_EQ(Context.mStrideScale, 2.f);
}

TEST(NPCNavigationPlanTest, AMissingStopAnimationOrAZeroStrideKeepsTheScaleAt1) {
  EXPECT_EQ(GetNavStopScale(120.f, 0.f), 1.f);
  EXPECT_FLOAT_EQ(GetNavStopScale(120.f, 60.f), 2.f);
  FGloamNavAnimContext Context;
  Context.mFoot = 3;
  Context.mStrideLeft = 1.f;
  Context.mStrideRight = 0.f;
  Context.mStopStride = 5.f;
  PlanNavStrides(Context, FVector(0, 0, 0), FVector(3, 0, 0), TRUE, FALSE, 0);
  EXPECT_EQ(Context.mStrideScale, 1.f) << "a short stop over a zero first stride";
  Context.mStrideLeft = 0.f;
  PlanNavStrides(Context, FVector(0, 0, 0), FVector(30, 0, 0), FALSE, FALSE, 0);
  EXPECT_EQ(Context.mStrideScale, 1.f) << "no strides at all";
}

TEST(NPCNavigationPlanTest, TurnRatiosFollowTheAngleWithItsSign) {
  EXPECT_NEAR(GetTurnOnSpotRatio(0.7853982f), 1.f / 3.f, 1e-6f);
  EXPECT_NEAR(GetTurnOnSpotRatio(1.5707964f), 5.f / 9.f, 1e-6f);
  EXPECT_NEAR(GetTurnOnSpotRatio(-3.1415927f), -1.f, 1e-6f);
  EXPECT_NEAR(GetTurnOnSpotRatio(0.5235988f), 0.22f, 1e-6f);
  // A corner of whole pairs walks at its rate.
  EXPECT_FLOAT_EQ(GetNavCornerScale(4.f, 1.f, 1.f), 1.f);
  EXPECT_EQ(GetNavCornerScale(4.f, 0.f, 0.f), 1.f);
}

class NPCNavigationStatesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    NPC->SetRotation(FRotator(0, 0, 0));
    NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
    NPC->AttachComponent(NPC->Mesh);
    Component = ConstructObject<UGloamNPCAnimComponent>(NPC);
    NPC->AttachComponent(Component);
    NPC->mAnimComponent = Component;
    ASSERT_NE(Component->mStateMachine, nullptr);
  }
  // The machine's top state, as a navigation state.
  FGloamNavState* Top() const { return dynamic_cast<FGloamNavState*>(Component->mStateMachine->GetTopState()); }
  void Step() { Component->mStateMachine->Tick(1.f / 30.f); }
  void MakeTreeReady() {
    DWORD Ready = 1;
    NPC->GetAnimationOutputBlackboard()->Write(GetAnimInputKey(FName(TEXT("//NavigationRoot"))), &Ready, sizeof(Ready));
    Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_AnimNavigation;
  }
  void OrderMoveTo(const FVector& _Goal) {
    Component->mDestinationA = _Goal;
    Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
  }

  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Component = nullptr;
};

TEST_F(NPCNavigationStatesTest, TheRootWaitsForTheTreeThenIdleWritesItsAnimationAndMovementState) {
  NPC->Velocity = FVector(100, 0, 0);
  Step();
  ASSERT_NE(Top(), nullptr);
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavRoot::StaticStateTypeId());
  EXPECT_EQ(NPC->Velocity, FVector(0, 0, 0)) << "the root stops him";
  EXPECT_EQ(Component->mMovementMode, 4);
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavRoot::StaticStateTypeId()) << "no tree yet";
  MakeTreeReady();
  Component->mNavAnimState = 7;
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  EXPECT_EQ(Component->mNavAnimState, NAVANIM_Idle);
  EXPECT_EQ(Component->GetMovementState(), NPCMOVE_Idle);
  EXPECT_EQ(Component->mStateContext->mFoot, 4);
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId()) << "nothing to do: it stays";
}

TEST_F(NPCNavigationStatesTest, AGoalBehindTurnsOnTheSpotAndAShortStepNeedsMoreThanATenth) {
  MakeTreeReady();
  for (INT i = 0; i < 3; ++i) Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  // 0.05 units away: no short step, and not far enough for anything.
  OrderMoveTo(NPC->Location + FVector(0.05f, 0, 0));
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  // 30 units ahead: a short step, straight onto the goal at 500 units a second.
  Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit18;
  OrderMoveTo(NPC->Location + FVector(30, 0, 0));
  const FVector Goal = NPC->Location + FVector(30, 0, 0);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStepTo::StaticStateTypeId());
  for (INT i = 0; i < 5 && Top()->GetStateTypeId() == FGloamNavStepTo::StaticStateTypeId(); ++i) Step();
  EXPECT_NEAR(NPC->Location.X, Goal.X, 1e-3f);
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());

  // 400 units behind: a turn on the spot, its ratio a full half turn.
  OrderMoveTo(NPC->Location + FVector(-400, 1, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavTurnOnSpot::StaticStateTypeId());
  EXPECT_EQ(Component->mNavAnimState, NAVANIM_Turn);
  EXPECT_EQ(Component->GetMovementState(), NPCMOVE_TurnOnSpot);
  EXPECT_NEAR(Abs(Component->mTreeValues.TurnOnSpotRatio), 1.f, 1e-2f);
  // Its animation end, through the machine's root, ends the turn.
  FGloamNPCGenericNotifyEvent End;
  End.mRecord.EventName = NPCAnimNotify::TurnOnSpotAnimEnd();
  Component->mStateMachine->DispatchEvent(End);
  EXPECT_TRUE(Top()->mbAnimEnded);
}

// A move order the component holds suspended (its bit 24) leaves him standing; let go, he starts
// off on foot 1 and his idle's turn rate is gone.
TEST_F(NPCNavigationStatesTest, ASuspendedMoveOrderKeepsHimStandingAndHeStartsOffOnFootOne) {
  MakeTreeReady();
  Component->mTurnThreshold = 45.f;
  for (INT i = 0; i < 3; ++i) Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_MoveOrderSuspended;
  OrderMoveTo(NPC->Location + FVector(400, 0, 0));
  Step();
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId()) << "suspended: no start";
  Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_MoveOrderSuspended;
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStart::StaticStateTypeId());
  EXPECT_EQ(Component->mStateContext->mFoot, 1) << "a standing foot (4) starts on foot 1";

  // Back to idle: the turn rate the walk left is reset.
  Component->mTreeValues.TurnRate = 0.5f;
  Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
  FGloamNPCGenericNotifyEvent End;
  End.mRecord.EventName = NPCAnimNotify::Idle2MoveAnimEnd();
  Component->mStateMachine->DispatchEvent(End);
  for (INT i = 0; i < 4 && Top()->GetStateTypeId() != FGloamNavIdle::StaticStateTypeId(); ++i) {
    Step();
    FGloamNPCGenericNotifyEvent Stopped;
    Stopped.mRecord.EventName = NPCAnimNotify::Move2IdleAnimEnd();
    Component->mStateMachine->DispatchEvent(Stopped);
  }
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  EXPECT_EQ(Component->mTreeValues.TurnRate, 0.f);
}

// The turn on the spot looks where he turns to, at the height of his head bone.
TEST_F(NPCNavigationStatesTest, TheTurnOnTheSpotLooksAheadAtHeadHeight) {
  USkeletalMesh* Body = ConstructObject<USkeletalMesh>(NPC);
  Body->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Body->AddBone(FName(TEXT("Bone-Head")), FName(TEXT("Root")), FVector(0, 0, 70));
  NPC->Mesh->SetSkeletalMesh(Body);
  const FVector Head = NPC->Mesh->GetBoneLocation(FName(TEXT("Bone-Head")));
  ASSERT_NE(Head.Z, NPC->Location.Z);
  MakeTreeReady();
  for (INT i = 0; i < 3; ++i) Step();
  OrderMoveTo(NPC->Location + FVector(-400, 1, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavTurnOnSpot::StaticStateTypeId());
  EXPECT_NEAR(Component->mLookAtPoint.Z, Head.Z, 1e-3f);
  EXPECT_NEAR(Component->mLookAtPoint.X, NPC->Location.X - 100.f, 1e-1f) << "100 units towards the goal";
}

// The context takes the level's navigation world for its ground queries.
TEST_F(NPCNavigationStatesTest, TheContextTakesTheLevelsNavigationWorld) {
  EXPECT_EQ(Component->mStateContext->mNavWorld, nullptr) << "a level without one";
  UObject* NavWorld = ConstructObject<UObject>(NPC);
  NPC->GetWorld()->GetWorldInfo()->KynapseWorld = NavWorld;
  InitNavigationContext(*Component->mStateContext);
  EXPECT_EQ(Component->mStateContext->mNavWorld, NavWorld);
  NPC->GetWorld()->GetWorldInfo()->KynapseWorld = nullptr;
}

TEST_F(NPCNavigationStatesTest, ATurnBelowTheThresholdFinishesAtOnceWithoutPlaying) {
  MakeTreeReady();
  for (INT i = 0; i < 3; ++i) Step();
  Component->mTurnThreshold = 45.f;
  Component->mNavAnimState = NAVANIM_Idle;
  // 30 degrees to the right: straight to the start, no turn.
  OrderMoveTo(NPC->Location + FVector(400.f * 0.8660254f, 400.f * 0.5f, 0));
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavStart::StaticStateTypeId());
  EXPECT_EQ(Component->mNavAnimState, NAVANIM_Idle2Move);
  EXPECT_EQ(Component->GetMovementState(), NPCMOVE_MoveStart);
}

// Walking, he turns towards a goal that moved aside at his yaw rate, a frame's share at a time,
// and ends facing it without swinging past.
TEST_F(NPCNavigationStatesTest, TheWalkTurnsTowardsItsGoalNoFasterThanHisYawRate) {
  struct FCase {
    FVector Aside;
    INT Yaw;
  };
  const FCase Cases[] = {{FVector(0, 400, 0), 16384}, {FVector(0, -400, 0), -16384}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Yaw);
    NPC->SetRotation(FRotator(0, 0, 0));
    NPC->RotationRate = FRotator(0, 16384, 0);
    NPC->mLocomotionDistance = 75.f;
    MakeTreeReady();
    Component->mTurnThreshold = 45.f;
    for (INT i = 0; i < 3; ++i) Step();
    OrderMoveTo(NPC->Location + FVector(400, 0, 0));
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStart::StaticStateTypeId());
    FGloamNPCGenericNotifyEvent End;
    End.mRecord.EventName = NPCAnimNotify::Idle2MoveAnimEnd();
    Component->mStateMachine->DispatchEvent(End);
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
    EXPECT_EQ(NPC->Rotation.Yaw, 0) << "the goal straight ahead";
    OrderMoveTo(NPC->Location + Case.Aside);
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
    EXPECT_EQ(NPC->Rotation.Yaw, Case.Yaw / 30) << "a thirtieth of his quarter turn a second";
    for (INT i = 0; i < 40; ++i) Step();
    EXPECT_EQ(NPC->Rotation.Yaw, Case.Yaw);
    EXPECT_EQ(NPC->DesiredRotation.Yaw, Case.Yaw);
    // Back to standing for the next case.
    Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
    Step();
    Component->mStateMachine->DispatchEvent([] {
      FGloamNPCGenericNotifyEvent Stop;
      Stop.mRecord.EventName = NPCAnimNotify::Move2IdleAnimEnd();
      return Stop;
    }());
    Step();
  }
}

// Through a corner he keeps within the corner's radius of the line from where he planned to his
// goal: beyond it he is brought back onto its edge, inside it he is left where he walked.
TEST_F(NPCNavigationStatesTest, TheCornerWalkKeepsHimWithinItsRadiusOfThePath) {
  FGloamNavAnimContext& Context = *Component->mStateContext;
  const FLOAT Z = NPC->Location.Z;
  Context.mStartLocation = FVector(0, 0, Z);
  Context.mCornerData.Radius = 50.f;
  OrderMoveTo(FVector(400, 0, Z));
  const struct {
    FVector At;
    FVector Kept;
  } Cases[] = {
      {FVector(100, 80, Z), FVector(100, 50, Z)},
      {FVector(200, -120, Z), FVector(200, -50, Z)},
      {FVector(100, 30, Z), FVector(100, 30, Z)},
  };
  for (const auto& Case : Cases) {
    NPC->SetLocation(Case.At);
    FGloamNavMoveCorner Corner(*Component->mStateMachine, reinterpret_cast<QWORD>(&Context));
    Corner.Update(1.f / 30.f);
    EXPECT_TRUE(NPC->Location.Equals(Case.Kept, 1e-2f)) << Case.At.Y << ": " << NPC->Location.Y;
  }
}

// A stop with its goal right behind him: a mirrored stance plays the mirrored stop and keeps the
// whole turn, any other stops on his foot with the turn held to a quarter.
TEST_F(NPCNavigationStatesTest, AMirroredStanceStopsMirroredWithItsWholeTurn) {
  struct FCase {
    UBOOL bMirrored;
    const TCHAR* Timer;
    const TCHAR* Unused;
  };
  const FCase Cases[] = {
      {TRUE, TEXT("//MoveStopMirrored/SetTime"), TEXT("//MoveStopRight/SetTime")},
      // He started on foot 1: a left stop.
      {FALSE, TEXT("//MoveStopLeft/SetTime"), TEXT("//MoveStopMirrored/SetTime")},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Timer);
    NPC->GetAnimationInputBlackboard()->Empty();
    MakeTreeReady();
    Component->mTurnThreshold = 45.f;
    Component->mPreviousMovementMode = 1;
    if (Case.bMirrored) Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored;
    else Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored;
    for (INT i = 0; i < 3; ++i) Step();
    OrderMoveTo(NPC->Location + FVector(400, 0, 0));
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStart::StaticStateTypeId());
    // The start ends with the goal now just behind him: he stops.
    OrderMoveTo(NPC->Location + FVector(-5, 0.01f, 0));
    FGloamNPCGenericNotifyEvent End;
    End.mRecord.EventName = NPCAnimNotify::Idle2MoveAnimEnd();
    Component->mStateMachine->DispatchEvent(End);
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStop::StaticStateTypeId());
    EXPECT_EQ(Component->GetMovementState(), NPCMOVE_MoveStop);
    FLOAT Time = -1.f;
    EXPECT_TRUE(NPC->GetAnimationInputBlackboard()->Read(GetAnimInputKey(FName(Case.Timer)), &Time, sizeof(Time)));
    EXPECT_EQ(NPC->GetAnimationInputBlackboard()->FindEntry(GetAnimInputKey(FName(Case.Unused))), INDEX_NONE);
    if (Case.bMirrored) EXPECT_GT(Abs(Component->mTreeValues.StopTurnAngle), 3.f);
    else EXPECT_FLOAT_EQ(Abs(Component->mTreeValues.StopTurnAngle), 1.5707964f);
    // Back to standing for the next case.
    Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
    Component->mStateMachine->DispatchEvent([] {
      FGloamNPCGenericNotifyEvent Stop;
      Stop.mRecord.EventName = NPCAnimNotify::Move2IdleAnimEnd();
      return Stop;
    }());
    Step();
  }
}

}  // namespace
