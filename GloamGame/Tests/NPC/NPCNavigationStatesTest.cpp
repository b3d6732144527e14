// The navigation states: the stride plan that lands the last stride on the goal, the turn-on-spot
// ratio, the stop scale without a stop animation, and the hand-overs between the states.
#include "GloamAnimNodes.h"
#include "GloamAnimNotifies.h"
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

#include <functional>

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
    MakeNPC(FVector(0, 0, 100));
  }
  void MakeNPC(const FVector& _Where) {
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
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
  // A sequence whose root goes straight ahead through _Xs, its keys spread over _Length.
  UAnimSequence* AddRootSequence(UAnimSet* _Set, const TCHAR* _Name, FLOAT _Length, std::initializer_list<FLOAT> _Xs) {
    UAnimSequence* Sequence = _Set->AddSequence(FName(_Name));
    Sequence->SequenceLength = _Length;
    for (const FLOAT X : _Xs) {
      FAnimRootKey Key;
      Key.Translation = FVector(X, 0, 0);
      Sequence->RootKeys.AddItem(Key);
    }
    Sequence->NumFrames = Sequence->RootKeys.Num();
    EXPECT_TRUE(Sequence->BuildRootKeyBlocks());
    return Sequence;
  }
  void AddFootDown(UAnimSequence* _Sequence, BYTE _Pose, FLOAT _Time) {
    UGloamAnimNotify_FootPose* Pose = ConstructObject<UGloamAnimNotify_FootPose>(_Sequence);
    Pose->mFootPose = _Pose;
    FAnimNotifyEvent Event;
    Event.Time = _Time;
    Event.Notify = Pose;
    _Sequence->Notifies.AddItem(Event);
  }
  // His navigation animations and the tree that plays them by the navigation animation, as the
  // guards' content has them: a walk of two strides of 75 a second, the left foot down as it
  // begins and the right at _RightDown (none below 0), a start of 55 and stops of 45 and 90.
  void DressWithNavAnims(FLOAT _RightDown) {
    UAnimSet* Set = ConstructObject<UAnimSet>(NPC);
    Set->TrackBoneNames = {FName(TEXT("Root"))};
    AddRootSequence(Set, TEXT("NavIdle"), 2.f, {0.f});
    Walk = AddRootSequence(Set, TEXT("NavWalk"), 1.f, {0.f, 37.5f, 75.f, 112.5f, 150.f});
    if (_RightDown >= 0.f) {
      AddFootDown(Walk, FOOTPOSE_LeftContact, 0.f);
      AddFootDown(Walk, FOOTPOSE_RightContact, _RightDown);
    }
    AddRootSequence(Set, TEXT("NavIdle2Move"), 0.6f, {0.f, 10.f, 30.f, 55.f});
    AddRootSequence(Set, TEXT("MoveStop_RtPass_Lt0"), 0.6f, {0.f, 25.f, 40.f, 45.f});
    AddRootSequence(Set, TEXT("RunStop"), 0.8f, {0.f, 40.f, 70.f, 85.f, 90.f});
    NPC->Mesh->AnimSets.Empty();
    NPC->Mesh->AnimSets.AddItem(Set);
    UAnimTree* Tree = ConstructObject<UAnimTree>(NPC);
    UGloamAnimNode_BlendByInteger* Blend = ConstructObject<UGloamAnimNode_BlendByInteger>(Tree);
    Blend->VariableName = FName(NPCNavAnimStateVariableName);
    for (const TCHAR* Name : {TEXT("NavIdle"), TEXT("NavWalk"), TEXT("NavTurnOnSpot"), TEXT("NavIdle2Move"), TEXT("NavMove2Idle")}) {
      UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
      Node->AnimSeqName = FName(Name);
      Blend->AddChild(Node);
    }
    UAnimNodeSlot* Slot = ConstructObject<UAnimNodeSlot>(Tree);
    Slot->AddChild(Blend, 1.f);
    Tree->AddChild(Slot, 1.f);
    NPC->Mesh->AnimTreeTemplate = Tree;
  }
  // Stands him ready, orders him 400 ahead and lets the start end: he walks.
  void WalkOff() {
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
  }

  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Component = nullptr;
  UAnimSequence* Walk = nullptr;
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
    WalkOff();
    if (HasFatalFailure()) return;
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

// Through a corner he keeps within the corner's radius of the line he walks (from where he planned
// to his goal, or the legs of his path's corner): beyond it he is brought back onto its edge,
// inside it he is left where he walked.
TEST_F(NPCNavigationStatesTest, TheCornerWalkKeepsHimWithinItsRadiusOfThePath) {
  FGloamNavAnimContext& Context = *Component->mStateContext;
  const FLOAT Z = NPC->Location.Z;
  Context.mStartLocation = FVector(0, 0, Z);
  Context.mCornerData.Radius = 50.f;
  struct FCase {
    FVector At;
    FVector Kept;
  };
  // Each place he stands at, and where one step of the corner walk leaves him.
  auto CheckKept = [&](std::initializer_list<FCase> _Cases) {
    for (const FCase& Case : _Cases) {
      NPC->SetLocation(Case.At);
      FGloamNavMoveCorner Corner(*Component->mStateMachine, reinterpret_cast<QWORD>(&Context));
      Corner.Update(1.f / 30.f);
      EXPECT_TRUE(NPC->Location.Equals(Case.Kept, 1e-2f))
          << Case.At.X << ", " << Case.At.Y << ": " << NPC->Location.X << ", " << NPC->Location.Y;
    }
  };
  OrderMoveTo(FVector(400, 0, Z));
  CheckKept({
      {FVector(100, 80, Z), FVector(100, 50, Z)},
      {FVector(200, -120, Z), FVector(200, -50, Z)},
      {FVector(100, 30, Z), FVector(100, 30, Z)},
  });

  // Walking a corner of his path (at 200 ahead, turning north), the band is about the leg he walks,
  // into the corner and, within its radius, out of it, whatever lies beyond.
  Context.mPathMode = 1;
  Context.mCornerData.Location = FVector(200, 0, Z);
  Context.mCornerData.Points[1] = FVector(200, 300, Z);
  OrderMoveTo(FVector(-400, 400, Z));
  CheckKept({
      {FVector(100, 80, Z), FVector(100, 50, Z)},
      {FVector(190, -70, Z), FVector(190, -50, Z)},
      {FVector(230, 20, Z), FVector(230, 20, Z)},
  });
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

// Each state entered by its hand-over and left again: from a fresh machine, from standing or from
// walking, one change hands over into the state and a second hands over out of it.
TEST_F(NPCNavigationStatesTest, EachStateIsEnteredByItsHandOverAndLeftAgain) {
  enum EFrom { Fresh, Standing, Walking };
  const FVector Ahead(400, 0, 0), Behind(-400, 1, 0);
  auto Notify = [this](FName _Name) {
    FGloamNPCGenericNotifyEvent End;
    End.mRecord.EventName = _Name;
    Component->mStateMachine->DispatchEvent(End);
  };
  auto Order = [this](const FVector& _Offset) { OrderMoveTo(NPC->Location + _Offset); };
  auto Flag = [this](DWORD _Bit, UBOOL _bOn) {
    if (_bOn) Component->mFlags |= _Bit;
    else Component->mFlags &= ~_Bit;
  };
  constexpr DWORD Hold = 1u << 5;
  using Flags = UGloamNPCAnimComponent;
  struct FCase {
    const char* Name;
    EFrom From;
    std::function<void()> In;
    INT InId;
    std::function<void()> Out;
    INT OutId;
  };
  const FCase Cases[] = {
      {"root waits for the tree", Fresh, [] {}, FGloamNavRoot::StaticStateTypeId(), [&] { MakeTreeReady(); },
       FGloamNavIdle::StaticStateTypeId()},
      {"idle starts towards a goal he faces", Standing, [] {}, FGloamNavIdle::StaticStateTypeId(), [&] { Order(Ahead); },
       FGloamNavStart::StaticStateTypeId()},
      // Let go, he is back in idle, which starts him at once.
      {"hold while its flag stands", Standing, [&] { Flag(Hold, TRUE), Order(Ahead); }, FGloamNavHold::StaticStateTypeId(),
       [&] { Flag(Hold, FALSE); }, FGloamNavStart::StaticStateTypeId()},
      {"turn on the spot to a goal behind", Standing, [&] { Order(Behind); }, FGloamNavTurnOnSpot::StaticStateTypeId(),
       [&] { Flag(Flags::NPCANIMFLAG_DestinationA, FALSE), Notify(NPCAnimNotify::TurnOnSpotAnimEnd()); },
       FGloamNavIdle::StaticStateTypeId()},
      {"the turn hands over to the start once he faces the goal", Standing, [&] { Order(Behind); },
       FGloamNavTurnOnSpot::StaticStateTypeId(), [&] { NPC->SetRotation(FRotator(0, 32768, 0)); },
       FGloamNavStart::StaticStateTypeId()},
      {"start, then the walk", Standing, [&] { Order(Ahead); }, FGloamNavStart::StaticStateTypeId(),
       [&] { Notify(NPCAnimNotify::Idle2MoveAnimEnd()); }, FGloamNavMove::StaticStateTypeId()},
      {"stop when the order ends", Walking, [&] { Flag(Flags::NPCANIMFLAG_DestinationA, FALSE); },
       FGloamNavStop::StaticStateTypeId(), [&] { Notify(NPCAnimNotify::Move2IdleAnimEnd()); },
       FGloamNavIdle::StaticStateTypeId()},
      {"custom action while it plays", Standing, [&] { Component->mRequestFlags |= Flags::REQFLAG_ActionPlaying; },
       FGloamNavCustomAction::StaticStateTypeId(), [&] { Component->mRequestFlags &= ~Flags::REQFLAG_ActionPlaying; },
       FGloamNavIdle::StaticStateTypeId()},
      {"walk on while still carried at his pace", Standing, [&] { NPC->Velocity = FVector(150, 0, 0), Order(Ahead); },
       FGloamNavMove::StaticStateTypeId(), [&] { Flag(Flags::NPCANIMFLAG_DestinationA, FALSE); },
       FGloamNavStop::StaticStateTypeId()},
      // Turned, he faces his goal as the turn would have left him.
      {"planted turn to a goal behind the walk", Walking, [&] { Order(Behind); }, FGloamNavPlantTurn::StaticStateTypeId(),
       [&] { NPC->SetRotation(FRotator(0, 32768, 0)), Notify(NPCAnimNotify::PlantTurnAnimEnd()); },
       FGloamNavMove::StaticStateTypeId()},
      {"planted turn without a walk rate", Walking, [&] { Order(Behind); }, FGloamNavPlantTurn::StaticStateTypeId(),
       [&] { NPC->SetRotation(FRotator(0, 32768, 0)), Component->mTreeValues.MoveSetPlayRate = 0.f; },
       FGloamNavMove::StaticStateTypeId()},
      {"idle again while the order is held", Walking, [&] { Flag(Flags::NPCANIMFLAG_MoveOrderSuspended, TRUE); },
       FGloamNavIdleAgain::StaticStateTypeId(), [&] { Flag(Flags::NPCANIMFLAG_MoveOrderSuspended, FALSE); },
       FGloamNavMove::StaticStateTypeId()},
      {"stairs while the ground climbs", Walking, [&] { NPC->SetLocation(NPC->Location + FVector(40, 0, 30)); },
       FGloamNavStairs::StaticStateTypeId(), [&] { NPC->SetLocation(NPC->Location + FVector(40, 0, 0)); },
       FGloamNavMove::StaticStateTypeId()},
      {"adjust to a goal within a stride", Standing, [&] { Flag(Flags::NPCANIMFLAG_RequestBit18, TRUE), Order(FVector(40, 0, 0)); },
       FGloamNavAdjust::StaticStateTypeId(), [] {}, FGloamNavIdle::StaticStateTypeId()},
      {"fill-in when one is asked for", Walking, [&] { Component->mTreeValues.CycleBreakerID = 3; },
       FGloamNavFillIn::StaticStateTypeId(), [&] { Notify(NPCAnimNotify::FillInAnimEnd()); },
       FGloamNavMove::StaticStateTypeId()},
      {"step to a goal a short step away", Standing, [&] { Order(FVector(30, 0, 0)); }, FGloamNavStepTo::StaticStateTypeId(),
       [] {}, FGloamNavIdle::StaticStateTypeId()},
      // Through the root and idle, on to a start.
      {"a short step whose goal went far falls back", Standing, [&] { Order(FVector(30, 0, 0)); },
       FGloamNavStepTo::StaticStateTypeId(), [&] { Order(FVector(300, 0, 0)); }, FGloamNavStart::StaticStateTypeId()},
      {"strafe when its transition is asked for", Walking, [&] { Flag(Flags::NPCANIMFLAG_TransitionToStrafe, TRUE); },
       FGloamNavStrafe::StaticStateTypeId(), [&] { Notify(NPCAnimNotify::StrafeMoveTransitionAnimEnd()); },
       FGloamNavMove::StaticStateTypeId()},
      {"the root when the level takes the animated walk back", Walking, [&] { Flag(Flags::NPCANIMFLAG_AnimNavigation, FALSE); },
       FGloamNavRoot::StaticStateTypeId(),
       [&] { Flag(Flags::NPCANIMFLAG_AnimNavigation, TRUE), Flag(Flags::NPCANIMFLAG_DestinationA, FALSE); },
       FGloamNavIdle::StaticStateTypeId()},
  };
  INT Index = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    MakeNPC(FVector(2000.f * ++Index, 0, 100));
    if (HasFatalFailure()) return;
    NPC->mLocomotionDistance = 75.f;
    Component->mMaxLocomotionSpeed = 150.f;
    Component->mTurnThreshold = 45.f;
    if (Case.From != Fresh) {
      MakeTreeReady();
      for (INT i = 0; i < 3; ++i) Step();
      ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
    }
    if (Case.From == Walking) {
      Order(Ahead);
      Step();
      Notify(NPCAnimNotify::Idle2MoveAnimEnd());
      Step();
      ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
    }
    Case.In();
    Step();
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->GetStateTypeId(), Case.InId) << "in";
    Case.Out();
    for (INT i = 0; i < 10 && Top()->GetStateTypeId() == Case.InId; ++i) Step();
    EXPECT_EQ(Top()->GetStateTypeId(), Case.OutId) << "out";
  }
}

// What the states write on the way in: the planted turn's foot, the stairs' direction, the
// strafe's frozen plan, the adjust's shuffle onto the goal.
TEST_F(NPCNavigationStatesTest, TheNewStatesWriteTheirFootDirectionAndPlan) {
  NPC->mLocomotionDistance = 75.f;
  Component->mTurnThreshold = 45.f;
  MakeTreeReady();
  for (INT i = 0; i < 3; ++i) Step();
  auto Walk = [this] {
    OrderMoveTo(NPC->Location + FVector(400, 0, 0));
    Step();
    FGloamNPCGenericNotifyEvent End;
    End.mRecord.EventName = NPCAnimNotify::Idle2MoveAnimEnd();
    Component->mStateMachine->DispatchEvent(End);
    Step();
    ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  };
  Walk();
  // Behind him and to his right: the right foot (3) plants the turn.
  OrderMoveTo(NPC->Location + FVector(-400, 50, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavPlantTurn::StaticStateTypeId());
  EXPECT_EQ(Component->mStateContext->mFoot, 3);
  EXPECT_EQ(Component->GetMovementState(), NPCMOVE_PlantTurn);
  EXPECT_NE(Component->mTreeValues.PlantAndTurnFlags & 1u, 0u) << "past 80 degrees on the right foot: wide";
  // Turned, he walks on ahead.
  NPC->SetRotation(FRotator(0, 0, 0));
  OrderMoveTo(NPC->Location + FVector(400, 0, 0));
  FGloamNPCGenericNotifyEvent Turned;
  Turned.mRecord.EventName = NPCAnimNotify::PlantTurnAnimEnd();
  Component->mStateMachine->DispatchEvent(Turned);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  // Up a slope of three quarters over 40 units: stairs going up; then down again.
  NPC->SetLocation(NPC->Location + FVector(40, 0, 30));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStairs::StaticStateTypeId());
  EXPECT_EQ(Component->mTreeValues.StairsState, 1);
  EXPECT_NE(Component->mTreeValues.StairsFlags & 2u, 0u);
  EXPECT_EQ(Component->mNavAnimState, NAVANIM_Stairs);
  NPC->SetLocation(NPC->Location + FVector(40, 0, -30));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStairs::StaticStateTypeId());
  EXPECT_EQ(Component->mTreeValues.StairsFlags & 2u, 0u) << "going down";
  NPC->SetLocation(NPC->Location + FVector(20, 0, 0));
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavStairs::StaticStateTypeId()) << "too short a stretch to tell";
  NPC->SetLocation(NPC->Location + FVector(20, 0, 0));
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  EXPECT_EQ(Component->mTreeValues.StairsState, 0);

  // The strafe freezes the plan, which the walk after it keeps once.
  Component->mStateContext->mStepCount = 7;
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe;
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStrafe::StaticStateTypeId());
  EXPECT_TRUE(Component->mStateContext->mbPlanLocked);
  EXPECT_FALSE(Component->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe) << "asked once";
  FGloamNPCGenericNotifyEvent End;
  End.mRecord.EventName = NPCAnimNotify::StrafeMoveTransitionAnimEnd();
  Component->mStateMachine->DispatchEvent(End);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  EXPECT_EQ(Component->mStateContext->mStepCount, 7);
  EXPECT_FALSE(Component->mStateContext->mbPlanLocked);

  // A goal within a stride he may not step to: he shuffles onto it at his walking pace.
  Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_DestinationA;
  Step();
  FGloamNPCGenericNotifyEvent Stopped;
  Stopped.mRecord.EventName = NPCAnimNotify::Move2IdleAnimEnd();
  Component->mStateMachine->DispatchEvent(Stopped);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  Component->mMaxLocomotionSpeed = 150.f;
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_RequestBit18;
  const FVector Goal = NPC->Location + FVector(0, 60, 0);
  OrderMoveTo(Goal);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavAdjust::StaticStateTypeId());
  EXPECT_EQ(Component->GetMovementState(), NPCMOVE_Adjust);
  EXPECT_EQ(Component->mMovementMode, 2);
  const FLOAT Before = Goal.Y - NPC->Location.Y;
  Step();
  EXPECT_NEAR(Before - (Goal.Y - NPC->Location.Y), 5.f, 1e-2f) << "a frame's share of 150 units a second";
  for (INT i = 0; i < 20 && Top()->GetStateTypeId() == FGloamNavAdjust::StaticStateTypeId(); ++i) Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavIdle::StaticStateTypeId());
  EXPECT_LE(Goal.Y - NPC->Location.Y, 9.f) << "within reach of it";
  EXPECT_GT(NPC->Location.Y, 40.f);
}

// His strides come from the animations his tree plays: the walk split at its foot contacts (half
// a cycle each without them), the start and the stop of each gait whole; the walk's figures come
// with them, each measured once until his animation sets change.
TEST_F(NPCNavigationStatesTest, TheStridesAreMeasuredFromHisNavigationAnimationsOnce) {
  struct FCase {
    FLOAT RightDown, Left, Right;
  } Cases[] = {{0.5f, 75.f, 75.f}, {0.4f, 90.f, 60.f}, {-1.f, 75.f, 75.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.RightDown);
    DressWithNavAnims(Case.RightDown);
    NPC->mLocomotionDistance = 0.f;
    Component->mMaxLocomotionSpeed = 0.f;
    Component->RefreshLocomotionMetrics();
    FLOAT Left = 0.f, Right = 0.f;
    ASSERT_TRUE(Component->GetNavWalkStrides(Left, Right));
    EXPECT_NEAR(Left, Case.Left, 1e-3f);
    EXPECT_NEAR(Right, Case.Right, 1e-3f);
    EXPECT_NEAR(NPC->mLocomotionDistance, 75.f, 1e-3f);
    EXPECT_NEAR(Component->mMaxLocomotionSpeed, 150.f, 1e-3f);
  }
  EXPECT_NEAR(Component->GetNavStartStride(), 55.f, 1e-3f);
  EXPECT_NEAR(Component->GetNavStopStride(1), 45.f, 1e-3f);
  EXPECT_NEAR(Component->GetNavStopStride(2), 90.f, 1e-3f);
  EXPECT_EQ(Component->GetNavStopStride(0), 0.f) << "no stop of that mode";

  // Moved contacts are not seen until his sets change.
  DressWithNavAnims(0.4f);
  FLOAT Left = 0.f, Right = 0.f;
  ASSERT_TRUE(Component->GetNavWalkStrides(Left, Right));
  Walk->Notifies(1).Time = 0.5f;
  ASSERT_TRUE(Component->GetNavWalkStrides(Left, Right));
  EXPECT_NEAR(Left, 90.f, 1e-3f) << "measured once";
  Component->RefreshLocomotionMetrics();
  ASSERT_TRUE(Component->GetNavWalkStrides(Left, Right));
  EXPECT_NEAR(Left, 75.f, 1e-3f) << "measured again";

  // Without a tree that plays a walk he has no strides, and his figures stay.
  NPC->Mesh->AnimTreeTemplate = nullptr;
  EXPECT_FALSE(Component->GetNavWalkStrides(Left, Right));
  EXPECT_EQ(Component->GetNavStartStride(), 0.f);
  EXPECT_NEAR(NPC->mLocomotionDistance, 75.f, 1e-3f);
}

// Walking off towards a goal 400 ahead, he plans whole strides of his walk that end one stop
// stride short of it, scales the walk's root motion to them, and stops where the stop's own stride
// ends on the goal.
TEST_F(NPCNavigationStatesTest, HisWalkPlansItsStridesFromHisAnimationsAndStopsAStopStrideShort) {
  DressWithNavAnims(0.5f);
  MakeTreeReady();
  Component->mTurnThreshold = 45.f;
  for (INT i = 0; i < 3; ++i) Step();
  const FVector From = NPC->Location;
  OrderMoveTo(From + FVector(400, 0, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStart::StaticStateTypeId());
  FGloamNavAnimContext& Context = *Component->mStateContext;
  EXPECT_NEAR(Context.mStrideLeft, 75.f, 1e-3f);
  EXPECT_NEAR(Context.mStrideRight, 75.f, 1e-3f);
  EXPECT_NEAR(Context.mStopStride, 45.f, 1e-3f) << "the walk's stop";
  // 355 to walk: two pairs and a stride short of it, the nearer end is one more stride.
  EXPECT_EQ(Context.mStepCount, 5);
  EXPECT_NEAR(Context.mStrideScale, 355.f / 375.f, 1e-5f);
  EXPECT_TRUE(Context.mAdjustedGoal.Equals(From + FVector(355, 0, 0), 1e-3f));
  EXPECT_NEAR(Component->mTreeValues.MoveSetPlayRate, 150.f / 55.f, 1e-4f) << "the start at a pair's rate";

  // The start's root motion is its own; the walk's is scaled to the plan.
  FVector Motion(10, 4, 2);
  FGloamNPCRootMotionEvent Event;
  Event.mTranslation = &Motion;
  Component->mStateMachine->DispatchEvent(Event);
  EXPECT_EQ(Motion, FVector(10, 4, 2));
  FGloamNPCGenericNotifyEvent End;
  End.mRecord.EventName = NPCAnimNotify::Idle2MoveAnimEnd();
  Component->mStateMachine->DispatchEvent(End);
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  EXPECT_EQ(Component->mMovementMode, 1) << "the walk's gait";
  Component->mStateMachine->DispatchEvent(Event);
  EXPECT_TRUE(Motion.Equals(FVector(10 * Context.mStrideScale, 4 * Context.mStrideScale, 2), 1e-4f));

  // Within a stop stride of the goal he stops, the walk's stop.
  NPC->SetLocation(From + FVector(350, 0, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId()) << "50 away: one more stride";
  NPC->SetLocation(From + FVector(356, 0, 0));
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavStop::StaticStateTypeId());
  EXPECT_EQ(Component->mPreviousMovementMode, 1);
  EXPECT_NEAR(Context.mStopStride, 45.f, 1e-3f);
  EXPECT_NEAR(Context.mStrideScale, 44.f / 45.f, 1e-4f) << "the stop's stride stretched onto the goal";
  Motion = FVector(10, 4, 2);
  Component->mStateMachine->DispatchEvent(Event);
  EXPECT_TRUE(Motion.Equals(FVector(10 * 44.f / 45.f, 4 * 44.f / 45.f, 2), 1e-4f));
  // It plays out onto the goal still ordered, 44 away.
  Step();
  EXPECT_EQ(Top()->GetStateTypeId(), FGloamNavStop::StaticStateTypeId());
}

// Without a walk in his animations the plan he had stands.
TEST_F(NPCNavigationStatesTest, WithoutAWalkHisPreviousPlanStands) {
  WalkOff();
  FGloamNavAnimContext& Context = *Component->mStateContext;
  EXPECT_EQ(Context.mStepCount, 0);
  Context.mStepCount = 7;
  Context.mStrideScale = 0.9f;
  Component->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_MoveOrderSuspended;
  Step();
  Component->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_MoveOrderSuspended;
  Step();
  ASSERT_EQ(Top()->GetStateTypeId(), FGloamNavMove::StaticStateTypeId());
  EXPECT_EQ(Context.mStepCount, 7);
  EXPECT_EQ(Context.mStrideScale, 0.9f);
}

}  // namespace
