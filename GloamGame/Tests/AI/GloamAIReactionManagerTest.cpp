// The reaction manager on the built-in map: overrides before stimuli, the controller's filter and
// the running behaviour's say, what a submitted reaction leaves on the NPC, and the end of its plan.
#include "GloamAIActionSelector.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIPuppetController.h"
#include "GloamAIReactionManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "PlanningControllerTestSupport.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Its override filter clears the type of the first overrides it is shown, and records them all.
class AReactionTestController : public AGloamAIPuppetController {
  // The first three classes of the tests must have this macro and a matching IMPLEMENT_CLASS
  // below, and be listed in the native package that SetUp registers, before SpawnNPC or
  // ConstructObject is asked for them.
  DECLARE_CLASS(AReactionTestController, AGloamAIPuppetController, 0, GloamAIReactionManagerTests)

public:
  // How many of the coming overrides are still to be refused. It counts down, so with 1 and two
  // overrides the first is cleared and the second passes.
  NOT_REFLECTED INT mRefusals = 0;
  NOT_REFLECTED std::vector<UGloamAIEventOverride*> mFiltered;
  // Records before it refuses, so the list holds refused and accepted overrides alike and its size
  // tells how many reached the filter.
  void FilterOverride(UGloamAIEventOverride* _Override) override {
    mFiltered.push_back(_Override);
    if (mRefusals > 0) {
      --mRefusals;
      // Kind 0 is how a refusal is told: the event stays the same object, and the reaction manager
      // passes over it when it finds no kind left.
      _Override->mType = 0;
    }
  }
};

// A running behaviour that gives a set answer about every event and counts the questions.
class UReactionTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UReactionTestBehavior, UGloamAIBehavior, 0, GloamAIReactionManagerTests)

public:
  // One answer serves stimuli and overrides alike. A test that queues both therefore gets the same
  // reply to each.
  NOT_REFLECTED INT mAnswer = 0;
  NOT_REFLECTED INT mStimulusQuestions = 0;
  NOT_REFLECTED INT mOverrideQuestions = 0;
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override {
    // Counted whatever the answer is, so a count of 0 means the event was never offered, not that
    // it was turned down.
    ++mStimulusQuestions;
    return mAnswer;
  }
  INT HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) override {
    ++mOverrideQuestions;
    return mAnswer;
  }
};

// Counts the new-stimuli notices it is given while it runs.
class UReactionTestPlan : public UGloamAIPlan {
  DECLARE_CLASS(UReactionTestPlan, UGloamAIPlan, 0, GloamAIReactionManagerTests)

public:
  NOT_REFLECTED INT mNotices = 0;
  // Does not call the base class, so a notice leaves no other trace than the count.
  void OnNewStimuli() override { ++mNotices; }
};

IMPLEMENT_CLASS(AReactionTestController) {}
IMPLEMENT_CLASS(UReactionTestBehavior) {}
IMPLEMENT_CLASS(UReactionTestPlan) {}

namespace {

constexpr FLOAT GReactionTestFrame = 1.f / 30.f;

class GloamAIReactionManagerTest : public FPlanningControllerTest {
protected:
  // The package has to be registered before the controller is spawned, and the base fixture has to
  // have built the map before that too.
  void SetUp() override {
    // The registration outlives a single test while SetUp runs for each of them, hence the check
    // by name.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIReactionManagerTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIReactionManagerTests"), [](FNativePackageContents& P) {
        P.Class<AReactionTestController>();
        P.Class<UReactionTestBehavior>();
        P.Class<UReactionTestPlan>();
      });
    }
    FPlanningControllerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone. Without this check the
    // spawn below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    AI = SpawnNPC<AReactionTestController>();
    ASSERT_TRUE(AI);
    NPC = AI->GetGloamPawn_NPC();
    Reactions = AI->mReactionManager;
    Events = NPC->mEventManager;
    ASSERT_TRUE(Reactions && Events);
    // The helpers below queue events on the NPC's event manager. Were the reaction manager reading
    // another one, the tests that expect no reaction would pass for the wrong reason.
    ASSERT_EQ(Reactions->mEventManager, Events);
  }

  // Overrides go in through ReceiveOverride, unlike the stimuli below, which are put straight into
  // the array.
  UGloamAIEventOverride* QueueOverride(BYTE _Type) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
    Override->InitEvent(NPC, _Type, NPC->Location, NPC->Location, 1);
    Events->ReceiveOverride(Override, NPC);
    return Override;
  }

  // Writes to the queue directly, so nothing done on receipt can alter or turn away the stimulus.
  // Kind and severity reach Update just as the test gave them.
  UGloamAIEventStimulus* QueueStimulus(BYTE _Type, BYTE _Severity) {
    auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
    Stimulus->InitEvent(NPC, _Type, NPC->Location + FVector(300, 0, 0), NPC->Location, 1);
    Stimulus->mSeverity = _Severity;
    Stimulus->mSource = Map->Hero;
    Events->mStimuli.AddItem(Stimulus);
    return Stimulus;
  }

  // A plan of the selector runs a behaviour that answers as told.
  UReactionTestBehavior* RunAnsweringBehavior(INT _Answer) {
    // Each call makes a new behaviour and a new plan, so the question and notice counts start from
    // 0 in every round of a test's loop.
    auto* Behavior = ConstructObject<UReactionTestBehavior>(NPC);
    Behavior->Init(AI);
    Behavior->mAnswer = _Answer;
    AI->mBehaviorManager->StartBehavior(Behavior);
    // State, behaviour and plan are set by hand. The reaction manager then finds a selector in the
    // middle of a plan without any planning having taken place.
    AI->mActionSelector->mState = UGloamAIActionSelector::STATE_Running;
    AI->mActionSelector->mCurrentBehavior = Behavior;
    RunningPlan = ConstructObject<UReactionTestPlan>(NPC);
    AI->mActionSelector->mCurrentPlan = RunningPlan;
    return Behavior;
  }

  // GoogleTest calls this even when SetUp failed, so the controller and its selector may still be
  // null. The plan is taken off the selector before the base class tears the level down.
  void TearDown() override {
    // The test's plan is not the pool's.
    if (AI && AI->mActionSelector && AI->mActionSelector->mCurrentPlan == RunningPlan) AI->mActionSelector->mCurrentPlan = nullptr;
    FPlanningControllerTest::TearDown();
  }

  // Read afresh on each call: null until a reaction is submitted, and null again once the plan has
  // been released.
  UGloamAIPlan* SubmittedPlan() const { return AI->mActionSelector->mPendingReactionPlan; }

  AReactionTestController* AI = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIReactionManager* Reactions = nullptr;
  UGloamAIEventManager* Events = nullptr;
  UReactionTestPlan* RunningPlan = nullptr;
};

TEST_F(GloamAIReactionManagerTest, WithAnOverrideAndAStimulusPendingOnlyTheOverrideIsConsideredThatFrame) {
  // Answer 0 lets the override through, so it is the override's precedence and not the behaviour
  // that keeps the stimulus back.
  UReactionTestBehavior* Running = RunAnsweringBehavior(0);
  UGloamAIEventOverride* Override = QueueOverride(60);
  QueueStimulus(29, 1);
  // Both flags are set beforehand so that the checks below can see them being cleared.
  NPC->mAIFlags |= AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
  NPC->mAIFlags2 |= AGloamPawn_NPC::NPCAI2_ClearedByReaction;

  Reactions->Update(GReactionTestFrame);
  EXPECT_EQ(Running->mOverrideQuestions, 1);
  EXPECT_EQ(Running->mStimulusQuestions, 0) << "the stimulus was never offered";
  EXPECT_EQ(RunningPlan->mNotices, 0);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
  ASSERT_TRUE(SubmittedPlan());
  // The stored id is what OnPlanEnded later compares with the plan that ended, so it must be the
  // id of the very plan submitted.
  EXPECT_EQ(Reactions->mPlanID, SubmittedPlan()->mPlanID);
  ASSERT_EQ(SubmittedPlan()->mSteps.Num(), 1);
  auto* Step = Cast<UGGA_ReactToOverride>(SubmittedPlan()->mSteps(0));
  ASSERT_TRUE(Step);
  EXPECT_EQ(Step->mOverrideEvent, Override);
  // Both queues are emptied once a reaction is taken.
  EXPECT_FALSE(Events->HasOverrides());
  EXPECT_FALSE(Events->HasStimuli());
  // Not in a smart object: the reaction stays with the NPC.
  EXPECT_EQ(NPC->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject, 0u);
  EXPECT_EQ(NPC->mAIFlags2 & AGloamPawn_NPC::NPCAI2_ClearedByReaction, 0u);
  auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance));
  ASSERT_TRUE(Knowledge);
  EXPECT_EQ((INT)Knowledge->mLevel, 2) << "an override's handling mode";
  EXPECT_EQ((INT)Knowledge->mExtra, 3) << "the reaction's priority";

  // Next frame, with a stimulus alone: while the override reaction is planned, stimuli wait.
  UGloamAIEventStimulus* Later = QueueStimulus(29, 1);
  Reactions->Update(GReactionTestFrame);
  EXPECT_EQ(Running->mStimulusQuestions, 0);
  // The previous reaction lags one update behind: the first Update set the state to Override, the
  // second records that as the previous one.
  EXPECT_EQ(Reactions->mPreviousReaction, UGloamAIReactionManager::REACTION_Override);
  // A waiting stimulus stays queued, in contrast to the one above that was thrown away when the
  // override was taken.
  EXPECT_TRUE(Events->mStimuli.ContainsItem(Later));
}

TEST_F(GloamAIReactionManagerTest, OverrideKindsSetTheHandlingModeOfTheDisturbanceKnowledge) {
  const struct {
    BYTE Type;
    INT Mode;
  } Cases[] = {{72, 2}, {73, 3}, {74, 3}, {75, 2}};
  // The entry exists before any reaction and is written in place, so one pointer serves all the
  // cases.
  auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance));
  ASSERT_TRUE(Knowledge);
  for (const auto& Case : Cases) {
    // Each case starts from no reaction; otherwise the override reaction of the case before would
    // still stand.
    Reactions->mReactionState = UGloamAIReactionManager::REACTION_None;
    // No case expects 0, so a mode that was not written cannot pass as a right one.
    Knowledge->mLevel = 0;
    QueueOverride(Case.Type);
    Reactions->Update(GReactionTestFrame);
    EXPECT_EQ((INT)Knowledge->mLevel, Case.Mode) << "override kind " << (INT)Case.Type;
  }
}

TEST_F(GloamAIReactionManagerTest, AnOverrideTheFilterClearsIsSkippedAndTheNextIsTriedInTheSameFrame) {
  AI->mRefusals = 1;
  QueueOverride(60);
  QueueOverride(61);

  Reactions->Update(GReactionTestFrame);
  // An ASSERT, since the lines below index both entries.
  ASSERT_EQ(AI->mFiltered.size(), 2u) << "both in this one frame";
  EXPECT_EQ(AI->mFiltered[0]->mType, 0);
  ASSERT_TRUE(SubmittedPlan());
  // Compared with the second recorded override and not with the second queued one, so the check
  // does not rest on the order in which the queue is walked.
  EXPECT_EQ(Cast<UGGA_ReactToOverride>(SubmittedPlan()->mSteps(0))->mOverrideEvent, AI->mFiltered[1]);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);

  // Every override refused: no reaction, and the stimuli get their turn in the same frame.
  Reactions->mReactionState = UGloamAIReactionManager::REACTION_None;
  // The plan of the first half has to go, or the last check would find it and not what this frame
  // did.
  ReleasePlan(AI->mActionSelector->mPendingReactionPlan);
  AI->mFiltered.clear();
  AI->mRefusals = 2;
  QueueOverride(60);
  QueueOverride(61);
  // With answer 2 the behaviour consumes the stimulus, so the frame ends with no reaction although
  // the stimulus did get its turn.
  UReactionTestBehavior* Running = RunAnsweringBehavior(2);
  QueueStimulus(29, 1);
  Reactions->Update(GReactionTestFrame);
  EXPECT_EQ(AI->mFiltered.size(), 2u);
  EXPECT_EQ(Running->mOverrideQuestions, 0) << "a refused override is not offered to the behaviour";
  EXPECT_EQ(Running->mStimulusQuestions, 1);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_None);
  EXPECT_FALSE(SubmittedPlan());
}

TEST_F(GloamAIReactionManagerTest, TheRunningBehavioursAnswerDecidesWhetherAnOverrideBecomesAReaction) {
  // 1: it reacts on its own; 2: it consumes the event; 0: no opinion.
  const struct {
    INT Answer;
    UBOOL bPlanned;
  } Cases[] = {{0, TRUE}, {1, FALSE}, {2, FALSE}};
  for (const auto& Case : Cases) {
    Reactions->mReactionState = UGloamAIReactionManager::REACTION_None;
    ReleasePlan(AI->mActionSelector->mPendingReactionPlan);
    // Made anew for every answer; the counts checked below are those of a single Update.
    UReactionTestBehavior* Running = RunAnsweringBehavior(Case.Answer);
    QueueOverride(60);
    QueueStimulus(29, 1);
    Reactions->Update(GReactionTestFrame);
    const std::string What = "answer " + std::to_string(Case.Answer);
    EXPECT_EQ(Running->mOverrideQuestions, 1) << What;
    // The comparison yields 0 or 1, which are also the values of FALSE and TRUE, so it can be held
    // directly against the table.
    EXPECT_EQ(SubmittedPlan() != nullptr, Case.bPlanned) << What;
    EXPECT_EQ(Reactions->mReactionState == UGloamAIReactionManager::REACTION_Override, Case.bPlanned) << What;
    // A refused override leaves the frame to the stimuli; the running plan hears of them.
    EXPECT_EQ(Running->mStimulusQuestions, Case.bPlanned ? 0 : 1) << What;
    EXPECT_EQ(RunningPlan->mNotices, Case.bPlanned ? 0 : 1) << What;
  }
}

TEST_F(GloamAIReactionManagerTest, AStimulusIsPlannedOnlyWithASeverityAndATargetOrKind50AndTheBehavioursLeave) {
  const struct {
    BYTE Type, Severity;
    INT Answer;
    UBOOL bPlanned;
  } Cases[] = {
      {50, 1, 0, TRUE}, {50, 0, 0, FALSE}, {50, 2, 1, FALSE}, {50, 2, 2, FALSE},
  };
  auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance));
  ASSERT_TRUE(Knowledge);
  for (const auto& Case : Cases) {
    Reactions->mReactionState = UGloamAIReactionManager::REACTION_None;
    ReleasePlan(AI->mActionSelector->mPendingReactionPlan);
    UReactionTestBehavior* Running = RunAnsweringBehavior(Case.Answer);
    // 9 is none of the severities in the table, so it shows whether the knowledge was written at
    // all.
    Knowledge->mLevel = 9;
    UGloamAIEventStimulus* Stimulus = QueueStimulus(Case.Type, Case.Severity);
    Reactions->Update(GReactionTestFrame);
    const std::string What = "kind " + std::to_string(Case.Type) + " severity " + std::to_string(Case.Severity) +
                             " answer " + std::to_string(Case.Answer);
    EXPECT_EQ(Running->mStimulusQuestions, 1) << What;
    // The queue is emptied in every case, also when no plan comes of the stimulus: an event that
    // was turned down is not offered again next frame.
    EXPECT_FALSE(Events->HasStimuli()) << What;
    EXPECT_EQ(Reactions->mReactionState == UGloamAIReactionManager::REACTION_Stimulus, Case.bPlanned) << What;
    // Must stop the test on a mismatch, because the plan's steps are read below.
    ASSERT_EQ(SubmittedPlan() != nullptr, Case.bPlanned) << What;
    if (!Case.bPlanned) {
      EXPECT_EQ((INT)Knowledge->mLevel, 9) << What << ": the knowledge is only written with a plan";
      continue;
    }
    auto* Step = Cast<UGGA_ReactToStimulus>(SubmittedPlan()->mSteps(0));
    ASSERT_TRUE(Step) << What;
    EXPECT_EQ(Step->mStimulusEvent, Stimulus) << What;
    EXPECT_EQ(SubmittedPlan()->mGoal->mName, TEXT("React")) << What;
    EXPECT_EQ(Reactions->mPlanID, SubmittedPlan()->mPlanID) << What;
    EXPECT_EQ((INT)Knowledge->mLevel, (INT)Case.Severity) << What << ": a stimulus's handling mode is its severity";
  }
}

TEST_F(GloamAIReactionManagerTest, AnUntypedStimulusIsNeverOfferedAndANullEntryIsDropped) {
  Events->mStimuli.AddItem(nullptr);
  UGloamAIEventStimulus* Cleared = QueueStimulus(29, 1);
  // Cleared after queueing, which leaves an entry that is present but has no kind, as a refusal by
  // the filter does with an override.
  Cleared->mType = 0;
  UReactionTestBehavior* Running = RunAnsweringBehavior(2);
  Reactions->Update(GReactionTestFrame);
  // The untyped entry is the only one left: it is not offered, and the queue is emptied.
  EXPECT_EQ(Running->mStimulusQuestions, 0);
  // The notice depends on there having been something in the queue, not on the behaviour being
  // asked: one notice, no question.
  EXPECT_EQ(RunningPlan->mNotices, 1);
  EXPECT_FALSE(Events->HasStimuli());
}

// Two things decide: the ended id must equal the stored 7, and the result must suit the state.
// Override with result 1 stays, Override with 2 is cleared, Blocked is cleared by 1 as well, and
// id 8 changes nothing whatever its result.
TEST_F(GloamAIReactionManagerTest, APlanEndingWithResult1KeepsTheReactionStateAnd2Or3ClearIt) {
  const struct {
    BYTE State;
    INT EndedID;
    BYTE Result;
    UBOOL bCleared;
  } Cases[] = {
      {UGloamAIReactionManager::REACTION_Override, 7, 1, FALSE}, {UGloamAIReactionManager::REACTION_Override, 7, 2, TRUE},
      {UGloamAIReactionManager::REACTION_Stimulus, 7, 3, TRUE},  {UGloamAIReactionManager::REACTION_Stimulus, 8, 2, FALSE},
      {UGloamAIReactionManager::REACTION_Blocked, 7, 1, TRUE},   {UGloamAIReactionManager::REACTION_Blocked, 8, 3, FALSE},
  };
  for (const auto& Case : Cases) {
    Reactions->mReactionState = Case.State;
    Reactions->mPlanID = 7;
    // The stimulus is a probe: when the state is cleared, stimuli that gathered during the
    // reaction are thrown away with it.
    QueueStimulus(29, 1);
    Reactions->OnPlanEnded(Case.EndedID, Case.Result);
    const std::string What = "state " + std::to_string(Case.State) + " plan " + std::to_string(Case.EndedID) +
                             " result " + std::to_string(Case.Result);
    // The cast gives both arms of the conditional the type BYTE, which is also the type of the
    // state.
    EXPECT_EQ(Reactions->mReactionState, Case.bCleared ? (BYTE)UGloamAIReactionManager::REACTION_None : Case.State) << What;
    EXPECT_EQ(Reactions->mPlanID, Case.bCleared ? 0 : 7) << What;
    EXPECT_EQ(Events->HasStimuli(), !Case.bCleared) << What;
    // Cases that keep their state also keep the stimulus, so it is removed here before the next
    // one is queued.
    Events->ClearStimuli();
  }
  // Without a stored plan nothing is cleared.
  Reactions->mReactionState = UGloamAIReactionManager::REACTION_Override;
  Reactions->mPlanID = 0;
  // Ended id and stored id are both 0 and result 2 would clear the state, yet 0 means no plan and
  // does not count as a match.
  Reactions->OnPlanEnded(0, 2);
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
}

TEST_F(GloamAIReactionManagerTest, TheSelectorsEndOfTheReactionPlanReachesItThroughThePlanListener) {
  ASSERT_TRUE(Reactions->mPlanListener);
  EXPECT_EQ(Reactions->mPlanListener->GetOuter(), NPC);
  EXPECT_TRUE(AI->mActionSelector->mListeners.ContainsItem(Reactions->mPlanListener));
  // A second Init makes no second listener.
  Reactions->Init(AI);
  INT Listed = 0;
  // The comparison binds tighter than the addition, so this adds 1 for each entry that is the
  // listener.
  for (UGloamAIActionSelectorListener* Listener : AI->mActionSelector->mListeners) Listed += Listener == Reactions->mPlanListener;
  EXPECT_EQ(Listed, 1);

  QueueOverride(60);
  Reactions->Update(GReactionTestFrame);
  ASSERT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_Override);
  // The selector takes the plan; its step's behaviour ends and so does the plan.
  for (INT Frame = 0; Frame < 5 && Reactions->mReactionState != UGloamAIReactionManager::REACTION_None; ++Frame) {
    // The selector goes first so that the step's behaviour is there to be completed, then the
    // behaviour manager gets its update. Five rounds bound the loop, so a state that is never
    // cleared fails the checks below and does not hang.
    AI->mActionSelector->Update(GReactionTestFrame);
    if (UGloamAIBehavior* Step = AI->mActionSelector->mCurrentBehavior) Step->Complete(0);
    AI->mBehaviorManager->Update(0.f);
  }
  EXPECT_EQ(Reactions->mReactionState, UGloamAIReactionManager::REACTION_None);
  EXPECT_EQ(Reactions->mPlanID, 0);
}

TEST_F(GloamAIReactionManagerTest, BlockedReactionsTakeNothingAndAMissingEventManagerMakesUpdateDoNothing) {
  Reactions->mReactionState = UGloamAIReactionManager::REACTION_Blocked;
  QueueOverride(60);
  QueueStimulus(50, 2);
  Reactions->Update(GReactionTestFrame);
  EXPECT_FALSE(SubmittedPlan());
  EXPECT_TRUE(Events->HasOverrides());
  EXPECT_TRUE(Events->HasStimuli());
  // The filter was not even asked: Blocked stops the update before the first override is looked
  // at.
  EXPECT_TRUE(AI->mFiltered.empty());

  Reactions->mReactionState = UGloamAIReactionManager::REACTION_None;
  // Only the manager's own pointer is cleared. The events of the first half are still queued and
  // can be checked through the fixture's pointer.
  Reactions->mEventManager = nullptr;
  Reactions->Update(GReactionTestFrame);
  EXPECT_FALSE(SubmittedPlan());
  EXPECT_TRUE(Events->HasOverrides());
}

}  // namespace
