// The machine-driven behaviour frame under a real behaviour manager: a behaviour without a live
// pawn, completion while the machine runs, sub-behaviour ends, the relayed events, the focus
// helpers and an abort that leaves nothing listening to freed state.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Doubles as the test's record: the root state writes into it and the test reads it through the
// behaviour's mRecord. It lives only until the behaviour deletes its context, so references to it
// must not be used after End or Abort.
struct FFrameTestContext : public TBehaviorHsmContext<FFrameTestContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;
  // The delta times the root's per-frame update saw, and whether the behaviour had ended then.
  std::vector<FLOAT> Steps;
  // Filled together with Steps, one entry per step, so the same index in both describes the same
  // step.
  std::vector<UBOOL> EndedAtStep;
  INT StimulusAnswer = 0;
  std::vector<UObject*> FinishedRequests;
};

// A root without children or transitions. It only writes down what the frame passes to it, so each
// step of the machine appears as exactly one entry in the record.
class FFrameTestRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  // The cast holds because UTestHsmBehavior starts this root with an FFrameTestContext and nothing
  // else starts it.
  FFrameTestContext& Ctx() const { return *static_cast<FFrameTestContext*>(GetContext()); }
  void PostUpdate(FLOAT _DeltaTime) override {
    Ctx().Steps.push_back(_DeltaTime);
    Ctx().EndedAtStep.push_back(Ctx().IsBehaviorEnded());
  }
  // Returns whatever the test stored, which lets a test check that the answer travels back through
  // HandleStimulusEvent unchanged.
  INT EvaluateStimulus(UGloamAIEventStimulus*) override { return Ctx().StimulusAnswer; }
  INT OnActionRequestFinished(UObject* _Request) override {
    Ctx().FinishedRequests.push_back(_Request);
    return 1;
  }
};

// The shared action states as a parent chooses them: 1 the move, 2 the look, else an idle child.
struct FSharedStatesContext : public TBehaviorHsmContext<FSharedStatesContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;
  // Only read when the machine checks its transitions, so a new value takes effect with the next
  // manager update and not at once.
  INT Want = 0;
};

// Does nothing at all. Choosing it is how a test makes the machine leave the move or look state
// and run that state's exit.
class FIdleChild : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
};

class FSharedStatesRoot : public FBehaviorHsmState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FBehaviorHsmState::FBehaviorHsmState;
  void CheckTransition(FHsmTransition& _Out, FLOAT) override {
    switch (static_cast<FSharedStatesContext*>(GetContext())->Want) {
      case 1:
        ChooseChild<GotoMoveTargetState>(_Out);
        break;
      case 2:
        ChooseChild<LookAtTargetState>(_Out);
        break;
      default:
        ChooseChild<FIdleChild>(_Out);
    }
  }
};

}  // namespace

// Owns its context: InitHSMContext creates it and DeleteHSMContext frees it. The machine and its
// states only borrow the pointer.
class UTestHsmSharedStatesBehavior : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UTestHsmSharedStatesBehavior, UGloamAIBehaviorHSM, 0, GloamAIBehaviorHSMTest)

public:
  NOT_REFLECTED FSharedStatesContext* mRecord = nullptr;
  void InitHSMContext(FGameStateMachine& _Machine) override {
    mRecord = new FSharedStatesContext(this);
    // The context must exist before Start, because its address is packed into the descriptor as an
    // integer; the states get it back through GetContext and cast it to this type.
    _Machine.Start(FGameStateMachineDesc{&ConstructGameState<FSharedStatesRoot>, (QWORD)(UPTRINT)mRecord}, this, 1024);
  }
  void DeleteHSMContext() override {
    delete mRecord;
    // GetBaseHSMContext returns this pointer, so it must become null with the delete, or the frame
    // would be handed freed memory.
    mRecord = nullptr;
  }
  FBehaviorHsmContext* GetBaseHSMContext() override { return mRecord; }
};
IMPLEMENT_CLASS(UTestHsmSharedStatesBehavior) {}

// Owns a test context; its machine starts with the recording root.
class UTestHsmBehavior : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UTestHsmBehavior, UGloamAIBehaviorHSM, 0, GloamAIBehaviorHSMTest)

public:
  NOT_REFLECTED FFrameTestContext* mRecord = nullptr;
  void InitHSMContext(FGameStateMachine& _Machine) override {
    mRecord = new FFrameTestContext(this);
    // The root chosen here and the context type created above must belong together, since
    // FFrameTestRoot casts without checking.
    _Machine.Start(FGameStateMachineDesc{&ConstructGameState<FFrameTestRoot>, (QWORD)(UPTRINT)mRecord}, this, 1024);
  }
  void DeleteHSMContext() override {
    delete mRecord;
    mRecord = nullptr;
  }
  FBehaviorHsmContext* GetBaseHSMContext() override { return mRecord; }
};
IMPLEMENT_CLASS(UTestHsmBehavior) {}

// A behaviour that is neither the frame's move nor its interaction.
class UTestHsmOtherBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UTestHsmOtherBehavior, UGloamAIBehavior, 0, GloamAIBehaviorHSMTest)
};
IMPLEMENT_CLASS(UTestHsmOtherBehavior) {}

namespace {

class GloamAIBehaviorHSMTest : public testing::Test {
protected:
  void SetUp() override {
    // The test classes are declared in this file, so their package is registered before any test
    // asks for one of them through StaticClass.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorHSMTest"), [](FNativePackageContents& P) {
      P.Class<UTestHsmBehavior>();
      P.Class<UTestHsmOtherBehavior>();
      P.Class<UTestHsmSharedStatesBehavior>();
    });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    APawn* Spawned = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                     AGloamAIPuppetController::StaticClass());
    Pawn = Cast<AGloamPawn_NPC>(Spawned);
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    // The manager is built by hand and must know its controller before the controller points to
    // it; MakeRunning drives everything through it.
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
  }

  UTestHsmBehavior* Make() {
    auto* Behavior = Cast<UTestHsmBehavior>(ConstructPooledObject(Pawn, UTestHsmBehavior::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  // Started as the root of the NPC's chain, its machine ticked once.
  UTestHsmBehavior* MakeRunning() {
    // The single update of 0.1 leaves exactly one entry in Steps, which the tests take as their
    // starting point. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    UTestHsmBehavior* Behavior = Make();
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    EXPECT_TRUE(Behavior->IsStarted());
    return Behavior;
  }
  // The bit stays set until someone clears it, so a test clears it before the call whose effect it
  // wants to see.
  UBOOL UpdateAgainAsked() const { return (Pawn->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_UpdateAgain) != 0; }
  UBOOL IsListening(UGloamAIBehavior* _Behavior) const {
    // The array holds interface references, so the object behind each one is compared with the
    // behaviour.
    for (INT i = 0; i < Manager->mBehaviorListeners.Num(); ++i) {
      if (Manager->mBehaviorListeners(i).GetObject() == _Behavior) return TRUE;
    }
    return FALSE;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

TEST_F(GloamAIBehaviorHSMTest, WithoutALivePawnThereIsNoMachineStartDoesNothingAndUpdateSucceeds) {
  // Set before Make, so that Init already sees a pawn that is being deleted and creates neither
  // machine nor context.
  Pawn->bDeleteMe = 1;
  UTestHsmBehavior* Behavior = Make();
  EXPECT_EQ(Behavior->mMachine, nullptr);
  EXPECT_EQ(Behavior->mStimulusEvent, nullptr);
  EXPECT_EQ(Behavior->mRecord, nullptr);
  Behavior->Start();
  EXPECT_FALSE(Behavior->IsStarted());
  EXPECT_EQ(Behavior->HandleStimulusEvent(nullptr), 0);
  EXPECT_TRUE(Behavior->Update(0.1f)) << "the first update marks it succeeded";
  // Put back so that the level is torn down with the pawn as it was spawned.
  Pawn->bDeleteMe = 0;
}

TEST_F(GloamAIBehaviorHSMTest, CompleteWhileRunningMarksItEndedAndStepsTheMachineByZeroTimeOnce) {
  UTestHsmBehavior* Behavior = MakeRunning();
  FFrameTestContext& Record = *Behavior->mRecord;
  ASSERT_EQ(Record.Steps, std::vector<FLOAT>{0.1f});

  // The update in MakeRunning may already have set the bit; cleared here, it can only come from
  // Complete.
  Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_UpdateAgain;
  Behavior->Complete(3);
  EXPECT_TRUE(Behavior->IsEnded());
  EXPECT_FALSE(Behavior->IsSucceeded()) << "the states decide when it is over";
  EXPECT_TRUE(UpdateAgainAsked());
  // The extra step runs inside Complete, not in the next frame. Its time is zero, so the states
  // can react to the end without any time being counted twice.
  EXPECT_EQ(Record.Steps, (std::vector<FLOAT>{0.1f, 0.f}));
  EXPECT_EQ(Record.EndedAtStep.back(), TRUE) << "the states saw the ended bit in that step";

  // The behaviour is already ended, so the call must return before stepping. Otherwise a state
  // that completes again during that step could step the machine over and over.
  Behavior->Complete(3);
  EXPECT_EQ(Record.Steps.size(), 2u) << "a second Complete does nothing";
}

TEST_F(GloamAIBehaviorHSMTest, OnlyTheMoveAndInteractEndsStepTheMachineAndNotifyTheController) {
  UTestHsmBehavior* Behavior = MakeRunning();
  FFrameTestContext& Record = *Behavior->mRecord;
  // The last three arguments appear in the checks below: 2 becomes the urgency, 1 sets the
  // stop-when-seen flag and 5 becomes the sense channel.
  ASSERT_TRUE(Behavior->StartMove(FVector(300, 0, 100), GetNoDirectionVector(), 2, 1, 5));
  UGloamAIBehaviorGoto* Move = Behavior->mMoveBehavior;
  ASSERT_NE(Move, nullptr);
  EXPECT_NE(Move->mGotoFlags & UGloamAIBehaviorGoto::GOTO_StopWhenSeen, 0u);
  EXPECT_EQ(Move->mSenseChannel, 5);
  EXPECT_EQ(Move->mUrgency, 2);
  EXPECT_TRUE(IsListening(Behavior));

  // Taken after StartMove, so the comparisons count only the steps caused by the end notices.
  const size_t StepsBefore = Record.Steps.size();
  Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_UpdateAgain;
  UTestHsmOtherBehavior* Other = ConstructObject<UTestHsmOtherBehavior>(Pawn);
  // The manager tells its listeners about other behaviours too, so the frame has to compare the
  // ended one with its own move and interaction and ignore the rest.
  Behavior->OnBehaviorEnded(Other, 0);
  EXPECT_EQ(Record.Steps.size(), StepsBefore);
  EXPECT_FALSE(UpdateAgainAsked());
  EXPECT_EQ(Record.bMoveDone, 0);

  Behavior->OnBehaviorEnded(Move, 0);
  EXPECT_EQ(Record.bMoveDone, 1);
  EXPECT_EQ(Record.bInteractionDone, 0);
  EXPECT_EQ(Record.Steps.size(), StepsBefore + 1);
  EXPECT_TRUE(UpdateAgainAsked());
  // A non-null mMoveBehavior does not mean that a move is running; bMoveDone tells whether its end
  // was heard.
  EXPECT_EQ(Behavior->mMoveBehavior, Move) << "the reference stays";
}

TEST_F(GloamAIBehaviorHSMTest, AnAbortLeavesNothingListeningToItsFreedContext) {
  UTestHsmBehavior* Behavior = MakeRunning();
  ASSERT_TRUE(Behavior->StartMove(FVector(300, 0, 100), FVector(1, 0, 0), 0, 0, 0));
  // Kept apart from the behaviour, because the move must still be reachable after the abort has
  // torn the behaviour's state down.
  UGloamAIBehaviorGoto* Move = Behavior->mMoveBehavior;
  Behavior->Abort();
  EXPECT_EQ(Behavior->mRecord, nullptr);
  EXPECT_EQ(Behavior->mMachine, nullptr);
  // Listening has to stop with the abort: the manager outlives the behaviour's context and would
  // otherwise go on calling it.
  EXPECT_FALSE(IsListening(Behavior));
  // The move ends later and the manager tells its listeners; under the sanitizer a write into the
  // freed context fails here.
  Move->Complete(0);
  Manager->Update(0.1f);
  // Called directly as well, because the update above no longer reaches the behaviour. Even then a
  // missing context must be tolerated.
  Behavior->OnBehaviorEnded(Move, 0);
  EXPECT_EQ(Behavior->HandleStimulusEvent(nullptr), 0);
}

TEST_F(GloamAIBehaviorHSMTest, RelayedEventsReachTheStatesAndOnlyTheFilteringOnesStep) {
  UTestHsmBehavior* Behavior = MakeRunning();
  FFrameTestContext& Record = *Behavior->mRecord;
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>();

  Record.StimulusAnswer = 2;
  const size_t Steps = Record.Steps.size();
  // The answer 2 comes from the root state, and the stimulus also costs one machine step, so the
  // states can act on it at once.
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus), 2);
  EXPECT_EQ(Record.Steps.size(), Steps + 1);

  // States that ignore a bark offer: not handled, and the machine is not stepped.
  FGloamBarkParams Params;
  EXPECT_FALSE(Behavior->TryHandleBark(Params));
  EXPECT_EQ(Record.Steps.size(), Steps + 1);

  // Any object will do as the request, since the test only compares the pointer that arrives.
  UObject* Request = ConstructObject<UTestHsmOtherBehavior>(Pawn);
  Behavior->OnRequestedActionCancelled(Request);
  // A cancelled action reaches the states through the same handler as a finished one, and without
  // a step of its own; the states see the result in the next update.
  EXPECT_EQ(Record.FinishedRequests, std::vector<UObject*>{Request});
  EXPECT_EQ(Record.Steps.size(), Steps + 1);
}

TEST_F(GloamAIBehaviorHSMTest, FocusWithoutNotifyMakesNoListenerAndClearsThePawnsFlag) {
  UTestHsmBehavior* Behavior = MakeRunning();
  FFrameTestContext& Record = *Behavior->mRecord;
  // Set by hand first, so the check below shows that the call clears it and not merely that it was
  // never set.
  Pawn->mbFocusNotify = TRUE;
  Behavior->FocusOnActorWithNotify(Pawn, FALSE);
  EXPECT_EQ(Behavior->mFocusListener, nullptr);
  EXPECT_FALSE(Pawn->mbFocusNotify);
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.Num(), 0);

  Behavior->FocusOnActorWithNotify(Pawn, TRUE);
  UGloamPawn_NPCFocusListener* Listener = Behavior->mFocusListener;
  ASSERT_NE(Listener, nullptr);
  EXPECT_TRUE(Pawn->mbFocusNotify);
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.FindItemIndex(Listener), 0);

  // The listener's delegates reach the behaviour: the hips set bLookDone, the head LookSpare.
  Listener->delegateOnFocusReached(ConstructObject<UGloamFocusControlHead>());
  EXPECT_EQ(Record.LookSpare, 1);
  EXPECT_EQ(Record.bLookDone, 0);
  Listener->delegateOnFocusReached(ConstructObject<UGloamFocusControlHips>());
  EXPECT_EQ(Record.bLookDone, 1);

  // End has to take the listener off the focus manager as well as free the context; a focus
  // reached later would otherwise call into freed memory. Record dangles from here on.
  Behavior->End();
  EXPECT_EQ(Pawn->GetFocusManager()->mListeners.Num(), 0);
  EXPECT_EQ(Behavior->mFocusListener, nullptr);
  EXPECT_EQ(Behavior->mRecord, nullptr);
}

TEST_F(GloamAIBehaviorHSMTest, TheMoveStateStopsAnUnfinishedMoveOnExitAndTheLookStateFocusesAndLetsGo) {
  auto* Behavior = Cast<UTestHsmSharedStatesBehavior>(ConstructPooledObject(Pawn, UTestHsmSharedStatesBehavior::StaticClass()));
  Behavior->Init(Controller);
  Manager->StartBehavior(Behavior);
  Manager->Update(0.1f);
  FSharedStatesContext& Context = *Behavior->mRecord;

  // The target is stored before Want changes, because the move state reads it from the context
  // when the next update enters it.
  Context.SetMoveTarget(FVector(400, 0, 100), GetNoDirectionVector(), 0, 0, 0);
  Context.Want = 1;
  Manager->Update(0.1f);
  UGloamAIBehaviorGoto* FirstMove = Behavior->mMoveBehavior;
  ASSERT_NE(FirstMove, nullptr);
  EXPECT_EQ(FirstMove->mDestination, FVector(400, 0, 100));

  // Left before it arrived: the move is stopped.
  Context.FocusActor = Pawn;
  Context.bNotifyLook = 1;
  Context.Want = 2;
  // One update does both halves of the change: the move state exits and stops its move, then the
  // look state enters and takes the focus.
  Manager->Update(0.1f);
  // Either sign is accepted, since stopping may show as ended or as succeeded.
  EXPECT_TRUE(FirstMove->IsEnded() || FirstMove->mIsSucceeded);
  EXPECT_EQ(Pawn->GetFocusTarget(NPCFOCUS_Head), Pawn);
  EXPECT_EQ(Pawn->GetFocusTarget(NPCFOCUS_Body), Pawn);
  ASSERT_NE(Pawn->mFocusManager, nullptr);
  EXPECT_TRUE(Pawn->mFocusManager->HasActiveFocus(NPCFOCUS_Head));
  EXPECT_TRUE(Pawn->mFocusManager->HasActiveFocus(NPCFOCUS_Body));
  EXPECT_NE(Behavior->mFocusListener, nullptr);
  EXPECT_TRUE(Pawn->mbFocusNotify);

  // Stands in for the listener's report, so the look counts as finished before the state is left.
  Context.bLookDone = 1;
  Context.Want = 0;
  Manager->Update(0.1f);
  EXPECT_FALSE(Pawn->mFocusManager->HasActiveFocus(NPCFOCUS_Head));
  EXPECT_FALSE(Pawn->mFocusManager->HasActiveFocus(NPCFOCUS_Body));
  // Cleared once the look is over, so a later look does not start out as already done.
  EXPECT_EQ(Context.bLookDone, 0);

  // A move whose end the behaviour heard is left alone when its state exits.
  Context.Want = 1;
  // The context still holds the earlier move target, so choosing the move state again is enough to
  // start a second move.
  Manager->Update(0.1f);
  UGloamAIBehaviorGoto* SecondMove = Behavior->mMoveBehavior;
  ASSERT_NE(SecondMove, nullptr);
  // Only the notice is sent; the move itself has not ended. If the exit stopped it anyway, IsEnded
  // would turn true below. The first move got no such notice and was therefore stopped.
  Behavior->OnBehaviorEnded(SecondMove, 0);
  ASSERT_EQ(Context.bMoveDone, 1);
  Context.Want = 0;
  Manager->Update(0.1f);
  EXPECT_FALSE(SecondMove->IsEnded());
}

}  // namespace
