// State-machine behaviours under a real behaviour manager: the wait state and deferred requests,
// completion with a running sub-behaviour, the override bases' effects on the NPC, and the
// framework's test behaviours.
#include "Behaviors/GloamAIBehaviorOverride.h"
#include "Behaviors/GloamAIBehaviorTest.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIContainerManager.h"
#include "GloamCustomAction.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Log drops its lines while this is null. SetUp points it at the fixture's Calls and TearDown
// clears it, so a behaviour call made after the test cannot write into a vector that is gone.
std::vector<std::string>* GLog = nullptr;
void Log(const std::string& _Line) {
  if (GLog) GLog->push_back(_Line);
}
}  // namespace

// An FSM behaviour that logs its machine's calls and reacts as each test says.
class UTestFSMBehavior : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UTestFSMBehavior, UGloamAIBehaviorFSM, 0, GloamAIBehaviorFSMTest)

public:
  // Called for every machine call, updates included, after the logging and before the base's
  // UpdateFSM. A sub-behaviour started here on an enter call is therefore already linked when the
  // base handles that call.
  std::function<void(BYTE, INT)> React;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override {
    // Indexed by the call kind, so the order has to match the values of the GloamFSMCall
    // constants: enter 0, update 1, exit 2. Updates are filtered out below, or they would swamp
    // the exact call lists the tests compare.
    static const char* const Kinds[] = {"enter", "update", "exit"};
    if (_Kind != GloamFSMCall_Update) Log(std::string(Kinds[_Kind]) + " " + std::to_string(_State));
    if (React) React(_Kind, _State);
    return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override {
    // The machine also hears its own end; only the ends of other behaviours are logged. The base
    // gets both, as it does its own work on them.
    if (_Behavior != this) Log("heard end " + std::to_string(_EndCode));
    UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  }
  using UGloamAIBehaviorFSM::StartSubBehavior;
};
IMPLEMENT_CLASS(UTestFSMBehavior) {}

// A plain behaviour that finishes once completed.
class UTestLeafBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UTestLeafBehavior, UGloamAIBehavior, 0, GloamAIBehaviorFSMTest)

public:
  void Complete(INT _Result) override {
    // Logged before the base acts, so this line comes ahead of anything the completion sets off,
    // such as the parent's "heard end 4".
    Log("leaf complete");
    UGloamAIBehavior::Complete(_Result);
  }
};
IMPLEMENT_CLASS(UTestLeafBehavior) {}

// Adds nothing to the base, so what the tests see through it is the base's own behaviour.
class UTestOverrideSimple : public UGloamAIBehaviorOverrideSimple {
  DECLARE_CLASS(UTestOverrideSimple, UGloamAIBehaviorOverrideSimple, 0, GloamAIBehaviorFSMTest)
};
IMPLEMENT_CLASS(UTestOverrideSimple) {}

// Hears every behaviour end with its code.
class UTestEndListener : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestEndListener, UObject, 0, GloamAIBehaviorFSMTest)

public:
  // Kept in the order heard. EndCodeOf only compares the pointers and never follows them, so an
  // entry may outlive its behaviour.
  std::vector<std::pair<UGloamAIBehavior*, INT>> Ends;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override { Ends.push_back({_Behavior, _EndCode}); }
};
IMPLEMENT_CLASS(UTestEndListener) { IMPLEMENTS(IGloamAIBehaviorListener); }

namespace {

class GloamAIBehaviorFSMTest : public testing::Test {
protected:
  void SetUp() override {
    // The package name has to agree with the one in the DECLARE_CLASS lines, and the registration
    // comes before the first object of these classes is built.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorFSMTest"), [](FNativePackageContents& P) {
      P.Class<UTestFSMBehavior>();
      P.Class<UTestLeafBehavior>();
      P.Class<UTestOverrideSimple>();
      P.Class<UTestEndListener>();
    });
    GLog = &Calls;
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    APawn* Spawned = Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                     AGloamAIPuppetController::StaticClass());
    Pawn = Cast<AGloamPawn_NPC>(Spawned);
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    // The manager is wired by hand in both directions: Init gives it the controller, and
    // mBehaviorManager lets the controller's side find it.
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    // This listener joins before any behaviour does and stays for the whole test, which is why a
    // count of one listener later means that the behaviours have all left.
    Ends = ConstructObject<UTestEndListener>(Pawn);
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Ends));
  }
  void TearDown() override { GLog = nullptr; }

  template <class T> T* Make() {
    // The cast is not checked, so T has to be a registered behaviour class. Init comes before
    // anything else is done with the behaviour, as it supplies the controller.
    T* Behavior = Cast<T>(ConstructPooledObject(Pawn, T::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  // A root FSM behaviour that starts a leaf when it enters state 0, both started and running.
  UTestFSMBehavior* StartWithLeaf(UTestLeafBehavior*& _OutLeaf) {
    UTestFSMBehavior* Root = Make<UTestFSMBehavior>();
    UTestLeafBehavior* Leaf = ConstructObject<UTestLeafBehavior>(Pawn);
    // The pointers are captured by value because the lambda outlives this function. The leaf
    // starts on entering state 0 only, so a change to another state starts nothing new; a return
    // to state 0 would start the same leaf again.
    Root->React = [Root, Leaf](BYTE _Kind, INT _State) {
      if (_Kind == GloamFSMCall_Enter && _State == 0) Root->StartSubBehavior(Leaf);
    };
    Manager->StartBehavior(Root);
    // Two updates are needed: the first enters state 0 and links the leaf, the second lets the
    // manager start it.
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    _OutLeaf = Leaf;
    return Root;
  }
  INT EndCodeOf(UGloamAIBehavior* _Behavior) const {
    // Returns the first end heard for the behaviour. Codes are bytes from 0 to 255, so -1 cannot
    // be mistaken for one and means that no end was heard.
    for (const auto& End : Ends->Ends)
      if (End.first == _Behavior) return End.second;
    return -1;
  }

  std::vector<std::string> Calls;
  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UTestEndListener* Ends = nullptr;
};

// Follows a deferred change through two updates: the first goes from 0 to the wait state and gets
// rid of the leaf, the second goes from the wait state to the requested 5.
TEST_F(GloamAIBehaviorFSMTest, ADeferredChangeCompletesTheSubBehaviorAndEntersAfterTheManagerEndedIt) {
  UTestLeafBehavior* Leaf = nullptr;
  UTestFSMBehavior* Root = StartWithLeaf(Leaf);
  // A fresh machine enters its first state.
  EXPECT_EQ(Calls, (std::vector<std::string>{"exit 0", "enter 0"}));
  ASSERT_TRUE(Leaf->IsStarted());
  ASSERT_EQ(Root->mSubBehavior, Leaf);

  Calls.clear();
  Root->ChangeState(5, TRUE);
  EXPECT_EQ(Root->GetState(), 0) << "nothing happens before the machine's update";
  Manager->Update(0.1f);
  // Entering the wait state completed the leaf; the manager ended it in the same update.
  EXPECT_EQ(Calls, (std::vector<std::string>{"exit 0", "enter -2", "leaf complete", "heard end 4"}));
  EXPECT_EQ(Root->GetState(), UGloamAIBehaviorFSM::WaitForSubBehavior);
  // The link is gone by the end of the same update, so the wait state has nothing left to wait for
  // and the next update can leave it.
  EXPECT_EQ(Root->mSubBehavior, nullptr);

  Calls.clear();
  Manager->Update(0.1f);
  // The requested 5 was kept through the wait state; nobody asks for it again here.
  EXPECT_EQ(Calls, (std::vector<std::string>{"exit -2", "enter 5"}));
  EXPECT_EQ(Root->GetState(), 5);
}

TEST_F(GloamAIBehaviorFSMTest, WaitStateRequestsTheLastWinsAndAnUndeferredOneLeavesTheSubBehaviorRunning) {
  {
    UTestLeafBehavior* Leaf = nullptr;
    UTestFSMBehavior* Root = StartWithLeaf(Leaf);
    Root->ChangeState(5, TRUE);
    // Replaces the pending 5, as there is room for one request, not a queue.
    Root->ChangeState(7, TRUE);
    // A request for the current state is ignored, even with another one pending.
    Root->ChangeState(0, FALSE);
    Calls.clear();
    // One update to enter the wait state, one to enter the requested state, and one spare that
    // shows the machine stays there.
    for (INT Update = 0; Update < 3; ++Update) Manager->Update(0.1f);
    EXPECT_EQ(Root->GetState(), 7);
    // The final state alone would not tell whether the machine passed through 5 on its way to 7;
    // the log does.
    for (const std::string& Call : Calls) EXPECT_NE(Call, "enter 5");
    // Frees the manager's root for the second half, which starts a machine and leaf of its own.
    Manager->DestroyAllBehaviors();
  }
  {
    UTestLeafBehavior* Leaf = nullptr;
    UTestFSMBehavior* Root = StartWithLeaf(Leaf);
    // Not deferred, so there is no wait state in between: one update reaches 3 and the leaf stays
    // linked and running under the new state.
    Root->ChangeState(3, FALSE);
    Manager->Update(0.1f);
    EXPECT_EQ(Root->GetState(), 3);
    EXPECT_EQ(Root->mSubBehavior, Leaf);
    EXPECT_FALSE(Leaf->IsEnded());
  }
}

TEST_F(GloamAIBehaviorFSMTest, CompletingWithARunningSubBehaviorSucceedsOnlyOnceTheManagerUnlinkedIt) {
  UTestLeafBehavior* Leaf = nullptr;
  UTestFSMBehavior* Root = StartWithLeaf(Leaf);
  // The completion reaches the leaf at once, without an update, but the root does not count as
  // succeeded while the leaf is still linked to it. The manager then needs two updates: the first
  // ends the leaf and unlinks it, the second finds the root succeeded and ends it.
  Root->Complete(0);
  EXPECT_TRUE(Leaf->IsEnded());
  EXPECT_FALSE(Root->IsSucceeded());
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Leaf), 4);
  EXPECT_EQ(EndCodeOf(Root), -1);
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Root), 4);
  EXPECT_EQ(Manager->mRootBehavior, nullptr);
  // Ended, it no longer listens.
  EXPECT_EQ(Manager->mBehaviorListeners.Num(), 1);
}

TEST_F(GloamAIBehaviorFSMTest, ARootOverrideSetsTheOverrideStateAndSensesAndGivesThemBackAsItsFlagsSay) {
  using O = UGloamAIBehaviorOverride;
  // The senses switched off.
  const DWORD Vision = AGloamPawn_NPC::NPCSENSE_Vision;
  const DWORD All = Vision | AGloamPawn_NPC::NPCSENSE_Hearing | AGloamPawn_NPC::NPCSENSE_Touch;
  // The two Off masks hold the senses from All that should be off, during the override and after
  // its end. An OverrideStateAfter of 3 means that the state was left as the override set it.
  struct FCase {
    DWORD Flags;
    DWORD OffWhileRunning;
    BYTE OverrideStateAfter;
    DWORD OffAfter;
  };
  const FCase Cases[] = {
      {O::OVERRIDE_DisableSenses | O::OVERRIDE_RestoreAtEnd, All, 0, 0},
      {O::OVERRIDE_DisableVision | O::OVERRIDE_RestoreAtEnd, Vision, 0, 0},
      {O::OVERRIDE_DisableSenses, All, 3, All},
      {O::OVERRIDE_RestoreAtEnd, 0, 0, 0},
  };
  for (const FCase& Case : Cases) {
    // Reset for each case: the third one restores nothing and leaves state 3 and all senses off,
    // which would otherwise carry over into the fourth.
    Pawn->SetOverrideState(0);
    Pawn->mSenseSwitches = All;
    UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
    Override->mOverrideState = 3;
    Override->mOverrideFlags = Case.Flags;
    // Started directly, without a manager or a parent, so it acts as a root override.
    Override->Start();
    EXPECT_EQ(Pawn->GetOverrideState(), 3);
    // Gives the senses switched off. With vision disabled the switches keep hearing and touch, so
    // masking All with their complement leaves just Vision.
    EXPECT_EQ(All & ~Pawn->mSenseSwitches, Case.OffWhileRunning) << Case.Flags;
    Override->Complete(0);
    Override->End();
    EXPECT_EQ(Pawn->GetOverrideState(), Case.OverrideStateAfter) << Case.Flags;
    EXPECT_EQ(All & ~Pawn->mSenseSwitches, Case.OffAfter) << Case.Flags;
  }
}

TEST_F(GloamAIBehaviorFSMTest, ASimpleOverrideWithoutAnimationFinishesInState1WithCode3) {
  UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
  // An ID of 0 means no animation, so there is no sub-behaviour to wait for and one update takes
  // the override from its start to its end.
  Override->mAnimationID = 0;
  Manager->StartBehavior(Override);
  Manager->Update(0.1f);
  EXPECT_EQ(Override->GetState(), UGloamAIBehaviorOverrideSimple::STATE_Finish);
  EXPECT_EQ(EndCodeOf(Override), 3);
}

TEST_F(GloamAIBehaviorFSMTest, AVulnerableOverridePlaysItsAnimationAndTheFirstEndItHearsClosesTheTakedown) {
  UGloamCustomAction* Animation = ConstructObject<UGloamCustomAction>(Pawn);
  // The override finds its action by this slot number, so it has to equal the mAnimationID set
  // below.
  Pawn->mCustomActions[40] = Animation;
  UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
  Override->mAnimationID = 40;
  Override->mIsVulnerable = TRUE;
  // Any value but 0 would do; it lets the check for 0 further down show that the state was reset.
  Override->mTakedownState = 9;
  Manager->StartBehavior(Override);
  Manager->Update(0.1f);
  UGloamAIBehaviorPlayAnim* Play = Cast<UGloamAIBehaviorPlayAnim>(Override->mSubBehavior);
  ASSERT_NE(Play, nullptr);
  EXPECT_EQ(Play->mAnimation, Animation);
  // The takedown is open as soon as the animation is linked, before Play itself has started.
  EXPECT_TRUE(Pawn->IsVulnerable());
  EXPECT_EQ(Pawn->mTakedownState, 9);
  EXPECT_TRUE(Pawn->IsTakedownTypeEnabled(0));

  // The animation has no clip to play: its request completes at once and the sub-behaviour with
  // it, which the override hears.
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Play), -1);
  // Stepped by hand because the manager's update does not complete the pawn's action requests;
  // without this call Play would go on waiting.
  Pawn->UpdateActionRequests(0.1f);
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Play), 3);
  EXPECT_FALSE(Pawn->IsVulnerable());
  EXPECT_EQ(Pawn->mTakedownState, 0);
  EXPECT_FALSE(Pawn->IsTakedownTypeEnabled(0));
  // Hearing Play's end closed the takedown, but the override itself is ended one update later.
  EXPECT_EQ(EndCodeOf(Override), -1);
  Manager->Update(0.1f);
  EXPECT_EQ(EndCodeOf(Override), 3);
}

TEST_F(GloamAIBehaviorFSMTest, AnOverrideRunningAsSubBehaviorLeavesTheNPCAlone) {
  UTestFSMBehavior* Root = Make<UTestFSMBehavior>();
  UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
  Override->mOverrideState = 5;
  Override->mOverrideFlags = UGloamAIBehaviorOverride::OVERRIDE_DisableSenses;
  Root->React = [Root, Override](BYTE _Kind, INT _State) {
    if (_Kind == GloamFSMCall_Enter && _State == 0) Root->StartSubBehavior(Override);
  };
  Manager->StartBehavior(Root);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  // Without this the checks below would prove little, as an override that had not started would
  // leave the NPC alone too.
  EXPECT_TRUE(Override->IsStarted());
  EXPECT_EQ(Pawn->GetOverrideState(), 0);
  EXPECT_TRUE(Pawn->IsVisionEnabled() && Pawn->IsHearingEnabled() && Pawn->IsTouchEnabled());
}

TEST_F(GloamAIBehaviorFSMTest, AnOverrideCutShortHandsTheReactionToItsContainersDisturbance) {
  Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
  Pawn->mKnowledgeHolder->Init(Pawn);
  Pawn->mContainerManager = ConstructObject<UGloamAIContainerManager>(Pawn);
  auto AddEntry = [this](EName _Key) {
    UGAIK_Disturbance* Entry = ConstructObject<UGAIK_Disturbance>(Pawn);
    Pawn->mKnowledgeHolder->AddKnowledge(FName(_Key), Entry);
    return Entry;
  };
  UGAIK_Disturbance* Reaction = AddEntry(NAME_ReactionDisturbance);
  UGAIK_Disturbance* Suspicious = AddEntry(NAME_SuspiciousDisturbance);
  UGAIK_Disturbance* Alert = AddEntry(NAME_AlertDisturbance);
  UGAIK_Disturbance* Chase = AddEntry(NAME_ChaseDisturbance);
  UGloamAIDisturbance* Heard = ConstructObject<UGloamAIDisturbance>(Pawn);
  UGloamAIDisturbance* Chased = ConstructObject<UGloamAIDisturbance>(Pawn);
  // Set once for all cases. The hand-over has to leave it in the reaction entry, or the later
  // cases would have nothing to pass on.
  Reaction->SetDisturbance(Heard);

  struct FCase {
    BYTE Container;
    UBOOL bCompleted;
    UGAIK_Disturbance* Receiver;  // none: nobody takes it
    // What the chase entry holds beforehand. In the fourth case it already has Chased, which must
    // stay there and not be replaced by Heard.
    UGloamAIDisturbance* ChaseHolds;
  };
  const FCase Cases[] = {
      {2, FALSE, Suspicious, nullptr}, {4, FALSE, Alert, nullptr}, {5, FALSE, Chase, nullptr},
      {5, FALSE, nullptr, Chased},     {4, TRUE, nullptr, nullptr}, {1, FALSE, nullptr, nullptr},
  };
  for (const FCase& Case : Cases) {
    // Takes back what an earlier case handed over, so each case starts with empty receivers.
    for (UGAIK_Disturbance* Entry : {Suspicious, Alert}) Entry->SetDisturbance(nullptr);
    Chase->SetDisturbance(Case.ChaseHolds);
    Pawn->mContainerManager->mCurrentContainer = Case.Container;
    UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
    Override->Start();
    // An End without a Complete before it is what counts as cut short; the completed case hands
    // nothing on.
    if (Case.bCompleted) Override->Complete(0);
    Override->End();
    EXPECT_EQ(Suspicious->mDisturbance, Case.Receiver == Suspicious ? Heard : nullptr) << (INT)Case.Container;
    EXPECT_EQ(Alert->mDisturbance, Case.Receiver == Alert ? Heard : nullptr) << (INT)Case.Container;
    EXPECT_EQ(Chase->mDisturbance, Case.Receiver == Chase ? Heard : Case.ChaseHolds) << (INT)Case.Container;
  }
}

TEST_F(GloamAIBehaviorFSMTest, AnOverrideBarkWithoutABarkManagerIsDroppedAndItsContextFollowsTheState) {
  UTestOverrideSimple* Override = Make<UTestOverrideSimple>();
  Override->mOverrideState = 2;
  Override->mOverrideFlags = UGloamAIBehaviorOverride::OVERRIDE_Bark;
  Override->Start();
  EXPECT_EQ(Override->mBarkRequest, nullptr);
  // Pairs of override state and expected bark context. Several states share one: 1, 22 and 24 give
  // 2, while 6 and 20 give 15.
  const std::pair<BYTE, BYTE> Contexts[] = {{1, 2},  {22, 2}, {24, 2}, {2, 6},  {3, 4}, {5, 14},
                                            {6, 15}, {20, 15}, {7, 11}, {0, 1}, {4, 1}, {25, 1}};
  for (const auto& Context : Contexts)
    EXPECT_EQ(UGloamAIBehaviorOverride::GetOverrideBarkContext(Context.first), Context.second) << (INT)Context.first;
}

TEST_F(GloamAIBehaviorFSMTest, TheTestBehaviorsFalseCompleteLatentCancelAndSwitchStates) {
  // False complete: succeeded while its never-completing sub-behaviour runs, so never finished.
  UGloamAIBehaviorTestFalseComplete* False = Make<UGloamAIBehaviorTestFalseComplete>();
  Manager->StartBehavior(False);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  UGloamAIBehavior* Never = False->mSubBehavior;
  ASSERT_NE(Never, nullptr);
  EXPECT_TRUE(Never->IsA(UGloamAIBehaviorTestNeverComplete::StaticClass()));
  EXPECT_TRUE(Never->IsStarted());
  False->Complete(0);
  // The flag itself is set at once, while IsSucceeded also looks at the running sub-behaviour and
  // stays false. The manager therefore keeps the behaviour however often it updates.
  EXPECT_TRUE(False->mIsSucceeded);
  for (INT Update = 0; Update < 3; ++Update) Manager->Update(0.1f);
  EXPECT_FALSE(False->IsSucceeded());
  EXPECT_EQ(EndCodeOf(False), -1);
  Manager->DestroyAllBehaviors();

  // Switch states: 0 -> 1 (a latent cancel) -> the wait state, which cancels it -> 2 (a wait
  // drawn from the game's generator) -> 0.
  UGloamAIBehaviorTestSwitchStates* Switch = Make<UGloamAIBehaviorTestSwitchStates>();
  Switch->mMaxWaitTime = 2.f;
  Manager->StartBehavior(Switch);
  Manager->Update(0.1f);
  EXPECT_EQ(Switch->GetState(), UGloamAIBehaviorTestSwitchStates::STATE_SubBehavior);
  UGloamAIBehaviorTestLatentCancel* Cancel = Cast<UGloamAIBehaviorTestLatentCancel>(Switch->mSubBehavior);
  ASSERT_NE(Cancel, nullptr);
  // Not a multiple of the 0.1 s step, so the update in which the countdown runs out does not hang
  // on rounding.
  Cancel->mCancelDelay = 0.25f;
  // The latent cancel starts and the switch, seeing it run, waits for it: the completion that
  // entering the wait state sends only starts the cancel's countdown.
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_EQ(Switch->GetState(), UGloamAIBehaviorFSM::WaitForSubBehavior);
  EXPECT_EQ(Cancel->GetState(), UGloamAIBehaviorTestLatentCancel::STATE_Cancelling);
  // The wait is drawn from the game's generator: the same seed gives the same wait.
  appSrand(1234);
  // Repeats the behaviour's own draw: appRand's 0 to 32767 scaled to 0 to mMaxWaitTime, so 16384
  // gives about 1 s.
  const FLOAT Drawn = appRand() * 2.f / 32767.f;
  ASSERT_GT(Drawn, 0.1f) << "the wait outlasts the update that enters it";
  INT Updates = 0;
  // The limit of 10 stops the loop if the state is never reached; the assertion after it then
  // fails instead of the test hanging.
  while (Switch->GetState() != UGloamAIBehaviorTestSwitchStates::STATE_Wait && Updates < 10) {
    // Seeded again before every update, as the draw happens inside whichever update enters the
    // wait. It has to be the first draw of that update to match Drawn.
    appSrand(1234);
    Manager->Update(0.1f);
    ++Updates;
  }
  ASSERT_EQ(Switch->GetState(), UGloamAIBehaviorTestSwitchStates::STATE_Wait);
  EXPECT_EQ(EndCodeOf(Cancel), 3);
  EXPECT_EQ(Updates, 2) << "the countdown's last 0.05 s, then the wait state lets go";
  // Entered and updated once in the same machine update.
  EXPECT_NEAR(Switch->mTimer, Drawn - 0.1f, 1e-5f);
  // The longest possible wait is 2 s, or 20 updates of 0.1 s, so 25 leave some room. The loop
  // stops on the first state other than the wait and already finds 1, so 0 is passed within a
  // single update.
  for (INT Update = 0; Update < 25 && Switch->GetState() == UGloamAIBehaviorTestSwitchStates::STATE_Wait; ++Update)
    Manager->Update(0.1f);
  EXPECT_EQ(Switch->GetState(), UGloamAIBehaviorTestSwitchStates::STATE_SubBehavior) << "back through 0 to 1";
  EXPECT_EQ(EndCodeOf(Switch), -1);
}

}  // namespace
