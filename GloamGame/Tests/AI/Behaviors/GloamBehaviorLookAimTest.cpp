// The look-and-aim context and its five sub-states under a real behaviour manager: the look and aim
// records, the look timer by mode, the running request, the stance state with its animation, the
// keep flags of the goto and interact states; the context's queries (distance, signed angle, aim
// tolerance, stance) and the two event-type sets.
#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamAIController.h"
#include "GloamAIEvent.h"
#include "GloamAIPuppetController.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Which sub-state the root opens: 1 goto, 2 focus, 3 look or aim, 4 stance, 5 interact, else an
// idle child.
struct FLookAimTestContext : public TBehaviorHsmContext<FLookAimTestContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;
  // Zero at construction, so the first update in SetUp opens the idle child and a test can fill
  // the context before any state under test has been entered.
  INT Want = 0;
};

// Overrides nothing, so moving to it makes the state under test exit without any effect of its
// own. Open(0) relies on this between cases.
class FLookAimIdleChild : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
};

class FLookAimTestRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  // Picks the child from Want alone and ignores whether the current one is done, so a finished
  // state stays on top for its checks until the test changes Want. Naming the same child again
  // does not restart it: the look timer keeps running down over several updates.
  void CheckTransition(FHsmTransition& _Out, FLOAT) override {
    // The unchecked cast holds because InitHSMContext hands the machine an FLookAimTestContext as
    // its context.
    switch (static_cast<FLookAimTestContext*>(GetContext())->Want) {
      case 1: ChooseChild<GotoMoveTargetState>(_Out); break;
      case 2: ChooseChild<LookAtTargetState>(_Out); break;
      case 3: ChooseChild<ExecuteActionState>(_Out); break;
      case 4: ChooseChild<ApplyNPCStageState>(_Out); break;
      case 5: ChooseChild<InteractTargetState>(_Out); break;
      default: ChooseChild<FLookAimIdleChild>(_Out);
    }
  }
};

}  // namespace

// Matches wanted value v to stance v, with the first hand's item out for 3.
class ATestLookAimController : public AGloamAIPuppetController {
  // The last argument is the package name that SetUp registers; keep the two the same.
  DECLARE_CLASS(ATestLookAimController, AGloamAIPuppetController, 0, GloamBehaviorLookAimTest)

public:
  FGloamAIStance GetDesiredStance(FGloamAIStance& _OutStance, BYTE _Value) override {
    // Reset first, so the second hand and any other field hold their defaults whatever the caller
    // passed in. Value 2 thus gives stance 2 with nothing out, and value 3 gives stance 3 with the
    // first item out.
    _OutStance = FGloamAIStance();
    _OutStance.mStance = _Value;
    _OutStance.mFirstHandOut = _Value == 3;
    return _OutStance;
  }
};
IMPLEMENT_CLASS(ATestLookAimController) {}

// Owns the context and, as the behaviours do, its running request.
class UTestLookAimBehavior : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UTestLookAimBehavior, UGloamAIBehaviorHSM, 0, GloamBehaviorLookAimTest)

public:
  // Created in InitHSMContext and deleted in DeleteHSMContext. The fixture's Context is a plain
  // copy of this pointer and must not be used after the delete.
  NOT_REFLECTED FLookAimTestContext* mRecord = nullptr;
  void InitHSMContext(FGameStateMachine& _Machine) override {
    mRecord = new FLookAimTestContext(this);
    // Made up front because StartRequest queues nothing when mActionRequest is null; without it
    // the states would leave no request to check.
    mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
    // The context must exist before this call, since its address goes into the descriptor. The
    // cast through UPTRINT carries the pointer into the 64-bit field without loss at either
    // pointer width.
    _Machine.Start(FGameStateMachineDesc{&ConstructGameState<FLookAimTestRoot>, (QWORD)(UPTRINT)mRecord}, this, 1024);
  }
  void DeleteHSMContext() override {
    delete mRecord;
    // Cleared so that GetBaseHSMContext answers null from here on and a second call deletes
    // nothing.
    mRecord = nullptr;
  }
  FBehaviorHsmContext* GetBaseHSMContext() override { return mRecord; }
};
IMPLEMENT_CLASS(UTestLookAimBehavior) {}

namespace {

class GloamBehaviorLookAimTest : public testing::Test {
protected:
  // Order matters: the package is registered before its classes are spawned or constructed, the
  // controller gets its manager before the behaviour starts, and one update must pass before the
  // behaviour is checked as started.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamBehaviorLookAimTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<UTestLookAimBehavior>();
                                           P.Class<ATestLookAimController>();
                                         });
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), ATestLookAimController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    // Aim and Look dereference the records of this component without a null check, so it has to be
    // in place before a test calls them.
    Pawn->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(Pawn);
    Pawn->mAnimComponent->mOwnerPawn = Pawn;
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Behavior = Cast<UTestLookAimBehavior>(ConstructPooledObject(Pawn, UTestLookAimBehavior::StaticClass()));
    Behavior->Init(Controller);
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    ASSERT_TRUE(Behavior->IsStarted());
    // Borrowed from the behaviour, which deletes it.
    Context = Behavior->mRecord;
  }

  // Opens the sub-state (one frame) and answers it.
  FGameState* Open(INT _Want) {
    // Written before the update, because the root reads it during that same update.
    Context->Want = _Want;
    Manager->Update(0.1f);
    return Behavior->mMachine->GetTopState();
  }
  // The cast is unchecked and holds only while the root maps 3 to ExecuteActionState and that
  // state is on top after one frame.
  ExecuteActionState* OpenLook() { return static_cast<ExecuteActionState*>(Open(3)); }
  FGloamNPCAimRequest& Aim() const { return *NPCAnimGetAimRequest(Pawn->mAnimComponent); }
  FGloamNPCLookRequest& Look() const { return *NPCAnimGetLookRequest(Pawn->mAnimComponent); }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UTestLookAimBehavior* Behavior = nullptr;
  FLookAimTestContext* Context = nullptr;
};

TEST_F(GloamBehaviorLookAimTest, AnAimFillsTheAimRecordAndLeavesTheResultWhenItTimesOut) {
  // Mode 3 makes this an aim. The 0.25 is its time in seconds, and 42 is the result that reaches
  // the record only when the aim ends.
  Context->SetLookGoal(3, 9, 0.25f, FVector(500, 20, 150), 42);
  ExecuteActionState* State = OpenLook();
  ASSERT_EQ(State->GetStateTypeId(), ExecuteActionState::StaticStateTypeId());
  EXPECT_EQ(Aim().mTarget, FVector(500, 20, 150));
  EXPECT_EQ(Aim().mSpare, 0);
  EXPECT_EQ(Aim().mKind, 3);
  UGloamPawnARAnimActionRequest* Request = Behavior->mActionRequest;
  EXPECT_EQ(Request->mAimRequest, &Aim());
  EXPECT_EQ(Request->mLookRequest, nullptr);
  EXPECT_TRUE(Pawn->mQueuedActionRequests.ContainsItem(Request));
  EXPECT_EQ(Aim().mResult, 0);

  // The opening frame already counted: 0.25 went to 0.15 there and goes to 0.05 here, so the aim
  // is still running. The next update takes it past zero.
  Manager->Update(0.1f);
  EXPECT_EQ(Aim().mResult, 0) << "still aiming";
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  // The timer stops at zero: four frames of 0.1 would otherwise leave it at -0.15.
  EXPECT_FLOAT_EQ(State->GetTimer(), 0.f);
  EXPECT_EQ(Aim().mResult, 42) << "timed out";
  EXPECT_FALSE(State->IsDone()) << "done only when the request completes";

  // The completion of another request is not this state's.
  UGloamPawnARAnimActionRequest* Other = ConstructObject<UGloamPawnARAnimActionRequest>(Pawn);
  Behavior->OnRequestedActionEnded(Other);
  EXPECT_EQ(Context->bActionDone, 0);
  Behavior->OnRequestedActionEnded(Request);
  EXPECT_EQ(Context->bActionDone, 1);
  EXPECT_TRUE(State->IsDone());
}

// Each case runs two frames of 0.1, the opening one included, so a timer that counts goes from 1
// to 0.8. One that does not count keeps the value it was entered with: -1 without a duration, 1
// with one.
TEST_F(GloamBehaviorLookAimTest, TheLookTimerCountsDownOnlyForATimedModeOtherThan1) {
  struct FCase {
    const char* Name;
    INT Mode;
    FLOAT Duration;
    // FALSE writes ActionDuration after SetLookGoal. The order is needed because that call leaves
    // no duration for modes 1 and 5.
    UBOOL bThroughGoal;
    FLOAT TimerAfterTwoFrames;
  } const Cases[] = {
      {"aim", 3, 1.f, TRUE, 0.8f},
      {"look goal of mode 5: no duration", 5, 1.f, TRUE, -1.f},
      {"look goal of mode 1: no duration", 1, 1.f, TRUE, -1.f},
      // A behaviour may write the duration itself: mode 1 still never counts down.
      {"mode 1 with a duration", 1, 1.f, FALSE, 1.f},
      {"mode 5 with a duration", 5, 1.f, FALSE, 0.8f},
  };
  for (const FCase& Case : Cases) {
    // Leaves the look state of the previous case, so that OpenLook enters it anew and takes up the
    // new goal and duration.
    Open(0);
    Context->SetLookGoal(Case.Mode, 2, Case.Duration, FVector(300, 0, 160), 0);
    if (!Case.bThroughGoal) Context->ActionDuration = Case.Duration;
    ExecuteActionState* State = OpenLook();
    Manager->Update(0.1f);
    EXPECT_NEAR(State->GetTimer(), Case.TimerAfterTwoFrames, 1e-4f) << Case.Name;
  }
}

// Pitch is in radians, positive upward: 300 ahead and 300 up gives a quarter of PI. The near point
// lies about 180 units from the eye and would give about 0.98, but is expected to be level.
TEST_F(GloamBehaviorLookAimTest, ALookFillsTheLookRecordWithALevelPitchNearTheEye) {
  const FVector Eye = Pawn->GetPawnViewLocation();
  struct FCase {
    const char* Name;
    FVector Offset;
    FLOAT Pitch;
  } const Cases[] = {
      {"far and up", FVector(300, 0, 300), (FLOAT)PI / 4.f},
      {"far and down", FVector(400, 0, -400), -(FLOAT)PI / 4.f},
      {"within 200 units", FVector(100, 0, 150), 0.f},
  };
  for (const FCase& Case : Cases) {
    Open(0);
    // The target is built from the eye, not from the pawn's location, so the expected angles do
    // not depend on how high the eye sits.
    Context->SetLookGoal(2, 6, 5.f, Eye + Case.Offset, 0);
    OpenLook();
    EXPECT_EQ(Look().mMode, 2) << Case.Name;
    EXPECT_EQ(Look().mSpare, 0) << Case.Name;
    EXPECT_NEAR(Look().mPitch, Case.Pitch, 1e-3f) << Case.Name;
    EXPECT_EQ(Look().mParameter, 6) << Case.Name;
    EXPECT_EQ(Look().mKind, 3) << Case.Name;
    EXPECT_EQ(Behavior->mActionRequest->mLookRequest, &Look()) << Case.Name;
  }
}

TEST_F(GloamBehaviorLookAimTest, LeavingTheAimWritesItsResultAndAnEndedBehaviourCancelsTheRequest) {
  Context->SetLookGoal(3, 0, 10.f, FVector(300, 0, 160), 17);
  OpenLook();
  // Only about a tenth of the 10 seconds has passed, so the result 17 can come only from the
  // state's exit, not from a time-out.
  Open(0);
  EXPECT_EQ(Aim().mResult, 17) << "left before the time-out";
  EXPECT_FALSE(Behavior->mActionRequest->IsEnded()) << "a running behaviour keeps its request";

  // The goal with result 17 still stands, so a normal exit would write it again. Clearing the
  // record lets the zero at the end show that the cancelled aim wrote nothing.
  Aim().mResult = 0;
  OpenLook();
  UGloamPawnARAnimActionRequest* Request = Behavior->mActionRequest;
  Behavior->Complete(0);
  ASSERT_TRUE(Behavior->IsEnded());
  // The states wind down while the behaviour ends: the root lets the aim go.
  Context->Want = 0;
  Behavior->StepMachine();
  EXPECT_TRUE(Request->IsEnded());
  // Leave mode 0 belongs to a request cancelled because its behaviour ended; a queued one replaced
  // through StartRequest gets 1, as the next test shows.
  EXPECT_EQ(Request->mLeaveMode, 0);
  EXPECT_EQ(Aim().mResult, 0) << "a cancelled aim leaves no result";
}

TEST_F(GloamBehaviorLookAimTest, StartRequestCancelsAQueuedRequestAndNeedsARunningOne) {
  Context->SetLookGoal(2, 0, -1.f, FVector(300, 0, 160), 0);
  OpenLook();
  UGloamPawnARAnimActionRequest* First = Behavior->mActionRequest;
  ASSERT_TRUE(Pawn->mQueuedActionRequests.ContainsItem(First));

  // Replaces rather than reuses: the queued request is ended and taken out of the pawn's queue,
  // and a new object carrying the aim record becomes the behaviour's running request.
  Context->StartRequest(&Aim(), nullptr);
  EXPECT_TRUE(First->IsEnded());
  EXPECT_EQ(First->mLeaveMode, 1) << "a waiting request gives way with argument 1";
  UGloamPawnARAnimActionRequest* Second = Behavior->mActionRequest;
  ASSERT_NE(Second, First);
  EXPECT_EQ(Second->mAimRequest, &Aim());
  EXPECT_TRUE(Pawn->mQueuedActionRequests.ContainsItem(Second));
  EXPECT_FALSE(Pawn->mQueuedActionRequests.ContainsItem(First));

  // Without a running request nothing is queued.
  Behavior->mActionRequest = nullptr;
  // The queue's length is compared because there is no request object left to search for.
  const INT Queued = Pawn->mQueuedActionRequests.Num();
  Context->StartRequest(&Look(), nullptr);
  EXPECT_EQ(Pawn->mQueuedActionRequests.Num(), Queued);
  EXPECT_EQ(Behavior->mActionRequest, nullptr);
}

TEST_F(GloamBehaviorLookAimTest, TheStanceStateAsksForTheControllersStanceAndPlaysItsAnimationTowardTheFocus) {
  // The controller wants stance 2 with nothing in hand for value 2; the pawn stands in 0.
  Context->WantedStance = 2;
  Context->bPlayAnimation = 1;
  Context->FocusLocation = FVector(50, 60, 70);
  FGloamNPCAnimationRequest& Animation = *NPCAnimGetAnimationRequest(Pawn->mAnimComponent);
  // Stale values on purpose. The wait time must come back as 0 and both flag bits must be gone,
  // which shows that the state replaces the whole mask instead of adding to it.
  Animation.mWaitTime = 3.f;
  Animation.mRequestFlags = FGloamNPCAnimationRequest::ANIMREQ_Bit0 | FGloamNPCAnimationRequest::ANIMREQ_Bit1;
  // A precondition: with the stance already reached the state would start neither a request nor an
  // animation.
  ASSERT_FALSE(Context->IsStanceReached());

  FGameState* State = Open(4);
  ASSERT_EQ(State->GetStateTypeId(), ApplyNPCStageState::StaticStateTypeId());
  const FGloamNPCStanceRequest& Stance = *NPCAnimGetStanceRequest(Pawn->mAnimComponent);
  EXPECT_EQ(Stance.mStance, 2);
  EXPECT_FALSE(Stance.mbProp0Out);
  EXPECT_EQ(Behavior->mActionRequest->mStanceRequest, &Stance);
  EXPECT_EQ(Behavior->mActionRequest->mBarkRequest, nullptr);
  EXPECT_EQ(Animation.mWaitTime, 0.f);
  EXPECT_EQ(Animation.mTargetLocation, FVector(50, 60, 70));
  EXPECT_EQ(Animation.mRequestFlags, FGloamNPCAnimationRequest::ANIMREQ_Location | FGloamNPCAnimationRequest::ANIMREQ_Bit5);
  EXPECT_EQ(Animation.mPriority, 10);
  EXPECT_EQ(Animation.mState, NPCANIMREQ_Running);
  EXPECT_FALSE(State->IsDone());

  // The test moves the pawn into the stance itself; the state notices through IsDone, without
  // another update.
  Pawn->mStance = 2;
  EXPECT_TRUE(State->IsDone()) << "the stance is reached and its record is not playing";

  Open(0);
  EXPECT_EQ(Animation.mState, NPCANIMREQ_Idle) << "the animation stops with the state";
}

TEST_F(GloamBehaviorLookAimTest, AReachedStanceStartsNothingAndAFocusActorNeedsNoLocationFlag) {
  Context->WantedStance = 2;
  Pawn->mStance = 2;
  Context->bPlayAnimation = 1;
  // Kept so that the check after Open can tell that the state left the behaviour's request alone
  // instead of replacing it.
  UGloamPawnARAnimActionRequest* Request = Behavior->mActionRequest;
  Open(4);
  EXPECT_EQ(Behavior->mActionRequest, Request);
  EXPECT_FALSE(Pawn->mQueuedActionRequests.ContainsItem(Request));
  EXPECT_EQ(NPCAnimGetAnimationRequest(Pawn->mAnimComponent)->mState, NPCANIMREQ_Idle);

  Open(0);
  // Makes the stance unreached again, so the second visit does start the animation.
  Pawn->mStance = 0;
  Context->FocusActor = Pawn;
  FGloamNPCAnimationRequest& Animation = *NPCAnimGetAnimationRequest(Pawn->mAnimComponent);
  // Set beforehand so that its absence afterwards proves something: with a focus actor the target
  // is the actor, and the location flag has to be cleared.
  Animation.mRequestFlags = FGloamNPCAnimationRequest::ANIMREQ_Location;
  Open(4);
  EXPECT_EQ(Animation.mTargetActor, Pawn);
  EXPECT_EQ(Animation.mRequestFlags, FGloamNPCAnimationRequest::ANIMREQ_Bit5);
}

TEST_F(GloamBehaviorLookAimTest, TheKeepFlagsLeaveTheChildBehavioursRunningWhenTheirStatesExit) {
  Context->SetMoveTarget(FVector(600, 0, 100), GetNoDirectionVector(), 0, 0, 0);
  Context->bKeepGoto = 1;
  Open(1);
  UGloamAIBehaviorGoto* Move = Behavior->mMoveBehavior;
  ASSERT_NE(Move, nullptr);
  Open(0);
  EXPECT_FALSE(Move->IsEnded()) << "kept";

  Context->bKeepGoto = 0;
  Open(1);
  // Read again, since the second visit may run a different move object from the kept one.
  Move = Behavior->mMoveBehavior;
  Open(0);
  // Either outcome counts as ended here; the test does not fix which way the exit closes the move.
  EXPECT_TRUE(Move->IsEnded() || Move->mIsSucceeded) << "not kept: ended with the state";

  // Without an interaction id the interact state starts nothing.
  Context->SetInteraction(NAME_None, Pawn, 2);
  Open(5);
  EXPECT_EQ(Behavior->mInteractBehavior, nullptr);
}

TEST_F(GloamBehaviorLookAimTest, TheAimToleranceIsTheLargerOfTheLookAtTermAndTheWeaponlessAngle) {
  // 500 rotation units, where 65536 make a full circle, come to about 2.7466 degrees. This is the
  // floor of the tolerance, with or without look-at settings.
  const FLOAT Weaponless = 500.f * 360.f / 65536.f;
  EXPECT_FLOAT_EQ(Context->GetAimTolerance(), Weaponless) << "no look-at settings";

  auto* Settings = ConstructObject<UActionLookAtSettings>(Pawn);
  Pawn->mLookAtSettings = Settings;
  struct FCase {
    BYTE WeightMode;
    FLOAT First, Second;
    // In full weight mode both tunings add up, 8 + 4 = 12. Without weight only the second counts,
    // so 4 stays 4, while 1 is below 2.7466 and the weaponless angle wins.
    FLOAT Expected;
  } const Cases[] = {
      {UActionLookAtSettings::WEIGHTMODE_Full, 8.f, 4.f, 12.f},
      {UActionLookAtSettings::WEIGHTMODE_None, 8.f, 4.f, 4.f},
      {UActionLookAtSettings::WEIGHTMODE_None, 8.f, 1.f, Weaponless},
  };
  for (const FCase& Case : Cases) {
    Settings->mWeightMode = Case.WeightMode;
    Settings->mFirstTuning = Case.First;
    Settings->mSecondTuning = Case.Second;
    EXPECT_FLOAT_EQ(Context->GetAimTolerance(), Case.Expected) << INT(Case.WeightMode) << " " << Case.Second;
  }
  Pawn->mLookAtSettings = nullptr;
}

TEST_F(GloamBehaviorLookAimTest, TheStanceCountsAsReachedOnlyWithTheSameValueAndBothHands) {
  // Value 3: stance 3 with the first hand's item out.
  Context->WantedStance = 3;
  // The first row matches value 3 exactly; each later row differs from it in one field, so a
  // comparison that skipped the stance or either hand would fail on its own row.
  struct FCase {
    BYTE Stance, First, Second;
    UBOOL bReached;
  } const Cases[] = {{3, 1, 0, TRUE}, {2, 1, 0, FALSE}, {3, 0, 0, FALSE}, {3, 1, 1, FALSE}};
  for (const FCase& Case : Cases) {
    Pawn->mStance = Case.Stance;
    Pawn->mPropInHand[0] = Case.First;
    Pawn->mPropInHand[1] = Case.Second;
    EXPECT_EQ(Context->IsStanceReached(), Case.bReached)
        << INT(Case.Stance) << INT(Case.First) << INT(Case.Second);
  }
}

TEST_F(GloamBehaviorLookAimTest, DistanceAndSignedAngleAreMeasuredFromThePawn) {
  // The limit is passed squared and is inclusive: exactly 300 units is within, while 301 gives
  // 90601 against 90000 and is not.
  EXPECT_TRUE(Context->IsWithinDistance(FVector(300, 0, 100), 300.f * 300.f));
  EXPECT_FALSE(Context->IsWithinDistance(FVector(301, 0, 100), 300.f * 300.f));

  Pawn->Rotation = FRotator(0, 16384, 0);  // facing +Y
  struct FCase {
    FVector Point;
    // Radians from the pawn's facing, in the plane, so a point 800 units higher ahead is still 0.
    // Facing +Y, the -X side is positive. The point behind has X = 1 to keep it on the negative
    // side of the seam, about 0.003 from -PI.
    FLOAT Expected;
  } const Cases[] = {
      {FVector(0, 300, 100), 0.f},
      {FVector(0, 300, 900), 0.f},
      {FVector(-300, 0, 100), (FLOAT)PI / 2.f},
      {FVector(300, 0, 100), -(FLOAT)PI / 2.f},
      {FVector(1, -300, 100), -(FLOAT)PI},
      // Right above the pawn there is no bearing.
      {FVector(0, 0, 400), 0.f},
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(Context->SignedAngleTo(Case.Point), Case.Expected, 0.01f) << Case.Point.X << " " << Case.Point.Y;
  }
}

// The rows sit on both sides of each range's ends, such as 7 and 8 or 18 and 19, so a bound that
// is off by one fails. Where set A is true, set B is true too.
TEST(GloamAIEventTypeSetsTest, SetAIsTypes8To10And13To18AndSetBAdds28_30And47) {
  struct FCase {
    BYTE Type;
    UBOOL bA, bB;
  } const Cases[] = {
      {7, FALSE, FALSE},  {8, TRUE, TRUE},   {10, TRUE, TRUE},  {11, FALSE, FALSE}, {12, FALSE, FALSE},
      {13, TRUE, TRUE},   {18, TRUE, TRUE},  {19, FALSE, FALSE}, {27, FALSE, FALSE}, {28, FALSE, TRUE},
      {29, FALSE, FALSE}, {30, FALSE, TRUE}, {47, FALSE, TRUE}, {48, FALSE, FALSE}, {0, FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(IsEventTypeSetA(Case.Type), Case.bA) << INT(Case.Type);
    EXPECT_EQ(IsEventTypeSetB(Case.Type), Case.bB) << INT(Case.Type);
  }
}

}  // namespace
