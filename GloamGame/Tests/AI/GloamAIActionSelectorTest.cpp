// The action selector running pooled plans through a builder into the NPC's behaviour manager, and
// the behaviour builders it files.
#include "WorldLifeTestSupport.h"

#include "Behaviors/GloamAIBehaviorIdle.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIManager.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"

#include <cstdlib>

#include <string>
#include <vector>

namespace {
// Listener calls from the selector, in the order they arrive. The tests compare the whole vector,
// so a missing, extra or swapped message fails them. It lives outside the fixture because the
// hearer's natives write to it, which is why SetUp and TearDown both clear it.
std::vector<std::string> GSelectorLog;
}  // namespace

// Runs until the test lets it finish by itself.
class USelTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(USelTestBehavior, UGloamAIBehavior, 0, GloamAIActionSelectorTest)

public:
  // Set by a test on a running behaviour. It takes effect at the next Update, not at once, so a
  // test calls Frame() after setting it.
  UBOOL mbFinish = FALSE;
  // The result passed to Complete, or -1 as long as Complete has not been called.
  INT mCompletedWith = -1;
  // A true return means finished. The base class gets a delta of 0, so no time passes for it,
  // whatever frame length the manager hands in.
  UBOOL Update(FLOAT /*_DeltaTime*/) override { return mbFinish || UGloamAIBehavior::Update(0.f); }
  // Notes the result first and then lets the base class do the real completion, so the selector
  // and manager see normal behaviour.
  void Complete(INT _Result) override {
    mCompletedWith = _Result;
    UGloamAIBehavior::Complete(_Result);
  }
};
IMPLEMENT_CLASS(USelTestBehavior) {}

// Builds a test behaviour for every step, or none when told.
class USelTestBuilder : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(USelTestBuilder, UGloamAIBehaviorBuilder, 0, GloamAIActionSelectorTest)

public:
  // The selector makes its builders itself from the class in each pair, so a test has no builder
  // instance to hand a list to. This static points at the fixture's list instead and is null
  // outside a test.
  static inline std::vector<USelTestBehavior*>* GBuilt = nullptr;
  // The step is not looked at, which lets one builder class serve both step classes paired in
  // SetUp. The behaviour is initialised with the controller before it is handed over, and it is
  // also noted in the list so that tests can count what was built.
  UGloamAIBehavior* Build(UGloamGOAPAction* /*_Action*/) override {
    auto* Behavior = ConstructObject<USelTestBehavior>(mController->GetGloamPawn_NPC());
    Behavior->Init(mController);
    if (GBuilt) GBuilt->push_back(Behavior);
    return Behavior;
  }
};
IMPLEMENT_CLASS(USelTestBuilder) {}

// What the selector's listener delegates are bound to.
class USelTestHearer : public UObject {
  DECLARE_CLASS(USelTestHearer, UObject, 0, GloamAIActionSelectorTest)

public:
  // The behaviour the selector still holds when a plan's end is heard.
  UGloamAIActionSelector* mSelector = nullptr;
  // Overwritten at every end heard, so it describes the latest plan only.
  UGloamAIBehavior* mBehaviorAtEnd = nullptr;
  SCRIPT_NATIVE(void, HeardEnded, (INT _PlanID, BYTE _Result))
  SCRIPT_NATIVE(void, HeardStarted, (INT _PlanID))
};
// The delegates find their targets by name, so both functions have to be filed here as natives
// under the names SetUp binds.
IMPLEMENT_CLASS(USelTestHearer) {
  NATIVE(HeardEnded);
  NATIVE(HeardStarted);
}
// Writes "ended <plan> <result>", for example "ended 4 2", and looks at the selector during the
// call itself, since the selector has already dropped the behaviour by the time Frame() returns.
void USelTestHearer::HeardEnded(INT _PlanID, BYTE _Result) {
  GSelectorLog.push_back("ended " + std::to_string(_PlanID) + " " + std::to_string((int)_Result));
  if (mSelector) mBehaviorAtEnd = mSelector->mCurrentBehavior;
}
void USelTestHearer::HeardStarted(INT _PlanID) { GSelectorLog.push_back("started " + std::to_string(_PlanID)); }

namespace {

using FLines = std::vector<std::string>;

// One NPC whose controller holds both a real behaviour manager and the selector under test. Plans
// go in through the selector, the test builder turns steps into behaviours, and the hearer logs
// what listeners are told.
class GloamAIActionSelectorTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    // The package name has to match the one given in the three DECLARE_CLASS lines above.
    UObject::StaticRegisterNativePackage(TEXT("GloamAIActionSelectorTest"), [](FNativePackageContents& P) {
      P.Class<USelTestBehavior>();
      P.Class<USelTestBuilder>();
      P.Class<USelTestHearer>();
    });
    FWorldLifeTest::SetUp();
    Game = StartGame();
    // A failed ASSERT leaves SetUp early, and the test body is then skipped, so the lines below
    // can use these pointers without further checks.
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Game->AIManager, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    AI = Cast<AGloamAIController>(NPC->Controller);
    ASSERT_NE(AI, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Manager->Init(AI);
    AI->mBehaviorManager = Manager;
    Selector = ConstructObject<UGloamAIActionSelector>(NPC);
    // Normal steps are idles, reaction steps override reactions: both served by the test builder.
    for (UClass* Action : {UGGA_Idle::StaticClass(), UGGA_ReactToOverride::StaticClass()}) {
      FGloamAIBuilderClassPair Pair;
      Pair.mActionClass = Action;
      Pair.mBuilderClass = USelTestBuilder::StaticClass();
      Selector->mBuilderClasses.AddItem(Pair);
    }
    // Has to follow the loop, because Init makes one builder for each pair it finds in
    // mBuilderClasses.
    Selector->Init(AI);
    AI->mActionSelector = Selector;
    Hearer = ConstructObject<USelTestHearer>(NPC);
    Hearer->mSelector = Selector;
    auto* Listener = ConstructObject<UGloamAIActionSelectorListener>(NPC);
    // Bound by function name: renaming a native of the hearer means changing the text here too.
    Listener->__OnPlanEnded__Delegate.Bind(Hearer, FName(TEXT("HeardEnded")));
    Listener->__OnPlanStarted__Delegate.Bind(Hearer, FName(TEXT("HeardStarted")));
    Selector->mListeners.AddItem(Listener);
    // From here on each behaviour the test builder makes lands in Built, in build order, so
    // Built.back() is the newest.
    USelTestBuilder::GBuilt = &Built;
    GSelectorLog.clear();
  }
  // Also runs when SetUp stopped halfway, so it touches only the statics. The pointer to Built has
  // to go because that list dies with the fixture.
  void TearDown() override {
    USelTestBuilder::GBuilt = nullptr;
    GSelectorLog.clear();
    FWorldLifeTest::TearDown();
  }

  // A pooled plan of that many idle steps, ending with an override reaction when asked.
  UGloamAIPlan* MakePlan(INT _Idles, UBOOL _bReaction = FALSE) {
    // EXPECT and a null return stand in for ASSERT, which works only in functions returning void.
    // MakePlan(2) gives two idle steps, MakePlan(0, TRUE) a lone reaction step, and MakePlan(0) an
    // empty plan.
    auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
    EXPECT_NE(Plan, nullptr);
    if (!Plan) return nullptr;
    for (INT i = 0; i < _Idles; ++i) Plan->mSteps.AddItem(Cast<UGGA_Idle>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass())));
    if (_bReaction) {
      Plan->mSteps.AddItem(Cast<UGGA_ReactToOverride>(GetPoolManager()->GetAction(UGGA_ReactToOverride::StaticClass())));
    }
    return Plan;
  }
  // One frame of the NPC's AI: the selector, then the behaviours, until nothing changes.
  void Frame() {
    // The selector goes first, so a behaviour it starts is updated in the same round. Several
    // rounds are needed because a finished step and the start of the next fall in different ones.
    // The count is fixed at six, which gives behaviours 0.6 seconds per call and the selector
    // none.
    for (INT i = 0; i < 6; ++i) {
      Selector->Update(0.f);
      Manager->Update(0.1f);
    }
  }
  // Null when nothing runs, but also when the current behaviour is of another class, as with the
  // native builders further down.
  USelTestBehavior* Running() const { return Cast<USelTestBehavior>(Selector->mCurrentBehavior); }
  // Ended and Started spell the expected lines exactly as the hearer writes them; the two places
  // have to change together.
  static std::string Ended(INT _ID, INT _Result) { return "ended " + std::to_string(_ID) + " " + std::to_string(_Result); }
  static std::string Started(INT _ID) { return "started " + std::to_string(_ID); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  AGloamAIController* AI = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGloamAIActionSelector* Selector = nullptr;
  USelTestHearer* Hearer = nullptr;
  std::vector<USelTestBehavior*> Built;
};

TEST_F(GloamAIActionSelectorTest, AThreeStepPlanThatFinishesByItselfStartsOnceAndEndsOnceWithTwo) {
  const INT ID = Selector->SubmitPlan(MakePlan(3));
  EXPECT_GE(ID, 0);
  // Busy as soon as the plan is submitted, before the first Update.
  EXPECT_TRUE(Selector->IsBusy());
  // Each pass starts one step and then marks it finished, which only the next Frame() acts on.
  // Pass 0 starts step 0, pass 1 ends it and starts step 1, pass 2 does the same for step 2, and
  // the Frame() after the loop ends step 2 and with it the plan.
  for (INT Step = 0; Step < 3; ++Step) {
    Frame();
    ASSERT_NE(Running(), nullptr) << Step;
    EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_Running);
    Running()->mbFinish = TRUE;
  }
  Frame();
  // Who hears the end still finds the last step's behaviour; afterwards it is let go.
  EXPECT_EQ(Hearer->mBehaviorAtEnd, Built.back());
  EXPECT_EQ(Selector->mCurrentBehavior, nullptr);
  EXPECT_EQ(Built.size(), 3u);
  // One start for three steps: listeners hear about plans, not steps. Result 2 is the end of a
  // normal plan whose steps all finished by themselves.
  EXPECT_EQ(GSelectorLog, (FLines{Started(ID), Ended(ID, 2)}));
  EXPECT_FALSE(Selector->IsBusy());
  EXPECT_EQ(Selector->mCurrentPlan, nullptr);
}

TEST_F(GloamAIActionSelectorTest, AReactionPlanCompletesTheRunningBehaviourWithItsKindEndsThePlanWithThreeAndStarts) {
  const INT Normal = Selector->SubmitPlan(MakePlan(2));
  Frame();
  USelTestBehavior* First = Running();
  ASSERT_NE(First, nullptr);

  // No Frame() comes between this call and the checks below: the running behaviour is completed
  // inside the submit, while the reaction's own step waits for the next Update.
  const INT Reaction = Selector->SubmitReactionPlan(MakePlan(0, TRUE));
  EXPECT_NE(Reaction, Normal);
  // An override reaction plan is of kind 1: the behaviour is completed with it.
  EXPECT_EQ(First->mCompletedWith, 1);
  EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_Interrupted);
  Frame();
  // The old plan's end is heard before the new plan's start, so a listener never has two plans
  // open here.
  EXPECT_EQ(GSelectorLog, (FLines{Started(Normal), Ended(Normal, 3), Started(Reaction)}));
  ASSERT_NE(Running(), nullptr);
  EXPECT_NE(Running(), First);
  EXPECT_TRUE(Selector->mIsRunningReactionPlan);

  // A normal plan waits for the reaction plan's end.
  GSelectorLog.clear();
  const INT Next = Selector->SubmitPlan(MakePlan(1));
  // Still -1: unlike a reaction, a normal plan does not complete the behaviour that is running.
  EXPECT_EQ(Running()->mCompletedWith, -1);
  Running()->mbFinish = TRUE;
  Frame();
  // The reaction's behaviour finished by itself, yet its plan ends with 3, where a normal plan
  // would end with 2.
  EXPECT_EQ(GSelectorLog, (FLines{Ended(Reaction, 3), Started(Next)}));
  EXPECT_FALSE(Selector->mIsRunningReactionPlan);
}

TEST_F(GloamAIActionSelectorTest, AReactionBetweenTwoStepsEndsTheRunningPlanAndOtherEndsChangeNothing) {
  const INT Normal = Selector->SubmitPlan(MakePlan(2));
  Frame();
  USelTestBehavior* First = Running();
  ASSERT_NE(First, nullptr);
  // The end of a behaviour that is not the current one is ignored.
  auto* Stranger = ConstructObject<USelTestBehavior>(NPC);
  Selector->OnBehaviorEnded(Stranger, GLOAMAIBEHAVIOREND_Finished);
  EXPECT_EQ(Selector->mCurrentBehavior, First);
  EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_Running);

  // The first step finished: the second is due, and a reaction arrives before it starts.
  Selector->OnBehaviorEnded(First, GLOAMAIBEHAVIOREND_Finished);
  EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_StepDue);
  const INT Reaction = Selector->SubmitReactionPlan(MakePlan(0, TRUE));
  Frame();
  // The plan ends with 3 although its first step finished normally, because the second was still
  // due.
  EXPECT_EQ(GSelectorLog, (FLines{Started(Normal), Ended(Normal, 3), Started(Reaction)}));
}

TEST_F(GloamAIActionSelectorTest, EmptyPlansMissingBuildersAndNoPlanEndWithThree) {
  // A null plan is refused with -1. It reaches no listener either, as the log checked below holds
  // only the empty plan's line.
  EXPECT_EQ(Selector->SubmitPlan(nullptr), -1);
  EXPECT_EQ(Selector->SubmitReactionPlan(nullptr), -1);
  EXPECT_FALSE(Selector->IsBusy());

  // No OnPlanStarted for an empty plan.
  const INT Empty = Selector->SubmitPlan(MakePlan(0));
  Frame();
  EXPECT_EQ(GSelectorLog, (FLines{Ended(Empty, 3)}));
  EXPECT_FALSE(Selector->IsBusy());

  // A step no builder serves: started, then ended with 3.
  GSelectorLog.clear();
  auto* Plan = MakePlan(0);
  // SetUp pairs no builder with this step class, so the selector finds none for it.
  Plan->mSteps.AddItem(Cast<UGGA_Hide>(GetPoolManager()->GetAction(UGGA_Hide::StaticClass())));
  const INT Unserved = Selector->SubmitPlan(Plan);
  Frame();
  // The start is announced before the step is built, so listeners can hear a start and an end with
  // no behaviour in between.
  EXPECT_EQ(GSelectorLog, (FLines{Started(Unserved), Ended(Unserved, 3)}));
  EXPECT_TRUE(Built.empty());
}

TEST_F(GloamAIActionSelectorTest, ASecondSubmittedPlanGivesTheWaitingOneBackToThePool) {
  UGloamAIPlan* First = MakePlan(1);
  // Fetched before the plan is handed over, because the check below comes after the plan has gone
  // back to the pool.
  UGloamGOAPAction* FirstStep = First->mSteps(0);
  const INT FirstID = Selector->SubmitPlan(First);
  const INT SecondID = Selector->SubmitPlan(MakePlan(1));
  // Heard during the second submit, without an Update. The first plan never started, so a listener
  // has to cope with an end that had no start.
  EXPECT_EQ(GSelectorLog, (FLines{Ended(FirstID, 3)}));
  // Back in the pool, and its step with it (a young block hands out its never-used objects first).
  EXPECT_FALSE(First->IsInUse());
  EXPECT_FALSE(FirstStep->IsInUse());
  EXPECT_NE(GetPoolManager()->GetPlan(), First);
  Frame();
  EXPECT_EQ(GSelectorLog, (FLines{Ended(FirstID, 3), Started(SecondID)}));
}

TEST_F(GloamAIActionSelectorTest, ResetAndInitStartOver) {
  Selector->SubmitPlan(MakePlan(2));
  Frame();
  ASSERT_NE(Running(), nullptr);
  // Find returns a pointer to the stored value, and it is dereferenced unchecked: this relies on
  // the idle pair filed in SetUp.
  UGloamAIBehaviorBuilder* Before = *Selector->mBuilders.Find(UGGA_Idle::StaticClass());
  // Called while a step is running, so there is a plan, a step and a behaviour to let go of.
  Selector->Reset();
  EXPECT_FALSE(Selector->IsBusy());
  EXPECT_EQ(Selector->mCurrentPlan, nullptr);
  EXPECT_EQ(Selector->mCurrentStep, nullptr);
  EXPECT_EQ(Selector->mCurrentBehavior, nullptr);
  // Init again files fresh builders for each pair.
  Selector->Init(AI);
  UGloamAIBehaviorBuilder* After = *Selector->mBuilders.Find(UGGA_Idle::StaticClass());
  EXPECT_NE(After, Before);
  EXPECT_EQ(After->mController, AI);
  // Two pairs still give two entries after the second Init: the builders are replaced, not added
  // to.
  EXPECT_EQ(Selector->mBuilders.Num(), 2);
}

// The native builders, wired into the selector the way the content wires them.
class GloamAIBehaviorBuilderTest : public GloamAIActionSelectorTest {
protected:
  // Makes a builder without going through the selector and gives it the controller, which the
  // selector's Init otherwise does. It has to be set before Build, since the behaviours built are
  // expected to carry it.
  template <class B> UGloamAIBehaviorBuilder* Make() {
    auto* Builder = ConstructObject<B>(NPC);
    Builder->SetController(AI);
    return Builder;
  }
};

TEST_F(GloamAIBehaviorBuilderTest, PlayAnimTakesTheStepsAnimationOrTheTableEntryAndNoneBeyondTheTable) {
  UGloamAIBehaviorBuilder* Builder = Make<UGloamAIBehaviorBuilderPlayAnim>();
  auto* Table0 = ConstructObject<UGloamCustomAction>(NPC);
  auto* Table1 = ConstructObject<UGloamCustomAction>(NPC);
  auto* Own = ConstructObject<UGloamCustomAction>(NPC);
  NPC->mAnimationTable.AddItem(Table0);
  NPC->mAnimationTable.AddItem(Table1);
  auto* Step = Cast<UGGA_PlayAnim>(GetPoolManager()->GetAction(UGGA_PlayAnim::StaticClass()));
  ASSERT_NE(Step, nullptr);
  // Index 1 rather than 0, so that a builder which took the first entry regardless would be
  // caught.
  Step->mAnimationIndex = 1;
  Step->mUseHipsFocus = 1;
  Step->mHipsFocusParams = FVector(1.f, 2.f, 3.f);

  auto* Behavior = Cast<UGloamAIBehaviorPlayAnim>(Builder->Build(Step));
  ASSERT_NE(Behavior, nullptr);
  EXPECT_EQ(Behavior->mAnimation, Table1);
  EXPECT_EQ(Behavior->mHipsFocusParams, FVector(1.f, 2.f, 3.f));
  // Only the bit of value 8 is compared, leaving the other play flags free. It is the one that
  // goes with a hips focus.
  EXPECT_EQ(Behavior->mPlayFlags & 8u, 8u);
  EXPECT_EQ(Behavior->mController, AI);

  Step->mAnimation = Own;
  // Index 9 lies past the table of two entries. The build still succeeds, so the step's own
  // animation is taken before the index matters.
  Step->mAnimationIndex = 9;
  Behavior = Cast<UGloamAIBehaviorPlayAnim>(Builder->Build(Step));
  ASSERT_NE(Behavior, nullptr);
  EXPECT_EQ(Behavior->mAnimation, Own);

  // Without an animation of its own, an index past the table builds nothing.
  Step->mAnimation = nullptr;
  EXPECT_EQ(Builder->Build(Step), nullptr);
  // Another step class builds nothing either.
  EXPECT_EQ(Builder->Build(Cast<UGGA_Idle>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass()))), nullptr);
}

TEST_F(GloamAIBehaviorBuilderTest, TheSwordStepsGiveTheirBehavioursTheHipsFocusSourceAndTheStartingDelay) {
  auto* Source = Cast<UGGA_PlayAnim>(GetPoolManager()->GetAction(UGGA_PlayAnim::StaticClass()));
  ASSERT_NE(Source, nullptr);
  Source->mHipsFocusParams = FVector(4.f, 5.f, 6.f);
  auto* Draw = Cast<UGGA_DrawSword>(GetPoolManager()->GetAction(UGGA_DrawSword::StaticClass()));
  ASSERT_NE(Draw, nullptr);
  UGloamAIBehaviorBuilder* DrawBuilder = Make<UGloamAIBehaviorBuilderDrawSword>();
  auto* Plain = Cast<UGloamAIBehaviorDrawSword>(DrawBuilder->Build(Draw));
  ASSERT_NE(Plain, nullptr);
  // Without a source the bit stays clear; the second build from the same step, with a source set,
  // has it.
  EXPECT_EQ(Plain->mPlayFlags & 8u, 0u);
  // The parameters come from another step, here a play-anim one. The test never sets mUseHipsFocus
  // on it, so having a source is what turns the focus on.
  Draw->mHipsFocusSource = Source;
  auto* Focused = Cast<UGloamAIBehaviorDrawSword>(DrawBuilder->Build(Draw));
  ASSERT_NE(Focused, nullptr);
  EXPECT_EQ(Focused->mPlayFlags & 8u, 8u);
  EXPECT_EQ(Focused->mHipsFocusParams, FVector(4.f, 5.f, 6.f));

  auto* Sheathe = Cast<UGGA_SheatheSword>(GetPoolManager()->GetAction(UGGA_SheatheSword::StaticClass()));
  ASSERT_NE(Sheathe, nullptr);
  Sheathe->mStartingDelay = 0.4f;
  auto* Behavior = Cast<UGloamAIBehaviorSheatheSword>(Make<UGloamAIBehaviorBuilderSheatheSword>()->Build(Sheathe));
  ASSERT_NE(Behavior, nullptr);
  EXPECT_FLOAT_EQ(Behavior->mStartingDelay, 0.4f);
  EXPECT_EQ(Behavior->mController, AI);
}

TEST_F(GloamAIBehaviorBuilderTest, AnIdleStepHoldsThePlanUntilItsIdleBehaviourIsCompleted) {
  UGloamAIBehaviorBuilder* Builder = Make<UGloamAIBehaviorBuilderIdle>();
  // Replaces the test builder for idle steps only, so MakePlan's idles now run the native
  // behaviour.
  Selector->mBuilders.Set(UGGA_Idle::StaticClass(), Builder);
  EXPECT_EQ(Builder->Build(Cast<UGloamGOAPAction>(GetPoolManager()->GetAction(UGGA_PlayAnim::StaticClass()))), nullptr);

  const INT ID = Selector->SubmitPlan(MakePlan(1));
  // Five calls of six rounds at 0.1 seconds give the idle behaviour 3 seconds in which it could
  // have ended.
  for (INT i = 0; i < 5; ++i) Frame();
  auto* Idle = Cast<UGloamAIBehaviorIdle>(Selector->mCurrentBehavior);
  ASSERT_NE(Idle, nullptr);
  EXPECT_EQ(Idle->mController, AI);
  EXPECT_EQ(Manager->mRootBehavior, Idle);
  EXPECT_EQ(Selector->mState, UGloamAIActionSelector::STATE_Running);
  EXPECT_EQ(GSelectorLog, (FLines{Started(ID)}));

  // It never finishes by itself: completed from outside, it ends the plan as interrupted.
  Idle->Complete(0);
  Frame();
  EXPECT_EQ(GSelectorLog, (FLines{Started(ID), Ended(ID, 3)}));
  EXPECT_FALSE(Selector->IsBusy());
  // Its End lets go of nothing, yet the pool has it back for the next idle step.
  EXPECT_EQ(Builder->Build(Cast<UGloamGOAPAction>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass()))), Idle);
}

TEST_F(GloamAIBehaviorBuilderTest, AnOverrideReactionOfType72ForANonFreakBuildsNothingAndThePlanEndsWithThree) {
  Selector->mBuilders.Set(UGGA_ReactToOverride::StaticClass(), Make<UGloamAIBehaviorBuilderReactToOverride>());
  UGloamAIPlan* Plan = MakePlan(0, TRUE);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  // Set before the plan is submitted, because the builder reads the type from the step when it is
  // built.
  Step->mOverrideEventType = 72;
  NPC->mNPCKind = 7;
  const INT ID = Selector->SubmitReactionPlan(Plan);
  Frame();
  // A builder that returns null ends the plan just as a missing builder does: started, then ended
  // with 3.
  EXPECT_EQ(GSelectorLog, (FLines{Started(ID), Ended(ID, 3)}));
  EXPECT_FALSE(Selector->IsBusy());
}

TEST_F(GloamAIBehaviorBuilderTest, CombatAndOverrideType75BuildTheCombatBehaviourOnlyWithCombatData) {
  UGloamAIBehaviorBuilder* Combat = Make<UGloamAIBehaviorBuilderCombat>();
  UGloamAIBehaviorBuilder* React = Make<UGloamAIBehaviorBuilderReactToOverride>();
  auto* CombatStep = GetPoolManager()->GetAction(UGGA_Combat::StaticClass());
  auto* ReactStep = Cast<UGGA_ReactToOverride>(GetPoolManager()->GetAction(UGGA_ReactToOverride::StaticClass()));
  ASSERT_NE(CombatStep, nullptr);
  ASSERT_NE(ReactStep, nullptr);
  ReactStep->mOverrideEventType = 75;
  // Both builds rely on mbHasCombatData as the NPC starts out with it, so they have to come before
  // it is cleared at the end.
  EXPECT_NE(Cast<UGloamAIBehaviorCombat>(Combat->Build(static_cast<UGloamGOAPAction*>(CombatStep))), nullptr);
  EXPECT_NE(Cast<UGloamAIBehaviorCombat>(React->Build(ReactStep)), nullptr);
  // The same step is reused with a new type each time, since Build reads the type on every call.
  // 57 and 79 lie on either side of the 75 that was just served.
  for (BYTE Outside : {BYTE(57), BYTE(79), BYTE(0)}) {
    ReactStep->mOverrideEventType = Outside;
    EXPECT_EQ(React->Build(ReactStep), nullptr) << (int)Outside;
  }
  NPC->mbHasCombatData = 0;
  EXPECT_EQ(Combat->Build(static_cast<UGloamGOAPAction*>(CombatStep)), nullptr);
}

TEST_F(GloamAIBehaviorBuilderTest, TheShippedPairsRunAPlayAnimStepAsAPlayAnimBehaviour) {
  // The environment variable has to be set to the source tree's root: getenv returns null when it
  // is missing.
  const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultEngine.ini");
  // A second selector, without the pairs SetUp adds to the first, so its builders come from the
  // configuration alone.
  auto* Shipped = ConstructObject<UGloamAIActionSelector>(NPC);
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  Shipped->LoadConfig(nullptr, *Ini);
  // Put back before the ASSERT below, which can leave the function early. Otherwise the global
  // would go on pointing at the local Config after it is gone.
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
  Shipped->Init(AI);
  // The number of pairs in the shipped configuration; adding or removing one there changes it.
  EXPECT_EQ(Shipped->mBuilders.Num(), 16);
  UGloamAIBehaviorBuilder** IdleBuilder = Shipped->mBuilders.Find(UGGA_Idle::StaticClass());
  EXPECT_TRUE(IdleBuilder && Cast<UGloamAIBehaviorBuilderIdle>(*IdleBuilder));
  UGloamAIBehaviorBuilder** Builder = Shipped->mBuilders.Find(UGGA_PlayAnim::StaticClass());
  ASSERT_TRUE(Builder && Cast<UGloamAIBehaviorBuilderPlayAnim>(*Builder));
  EXPECT_EQ((*Builder)->mController, AI);

  NPC->mAnimationTable.AddItem(ConstructObject<UGloamCustomAction>(NPC));
  auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
  ASSERT_NE(Plan, nullptr);
  // No index is set on this step, and the entry expected below is the first one, index 0.
  Plan->mSteps.AddItem(Cast<UGGA_PlayAnim>(GetPoolManager()->GetAction(UGGA_PlayAnim::StaticClass())));
  Shipped->SubmitPlan(Plan);
  // One Update is enough to take the waiting plan, build its step and start the behaviour; the
  // manager need not run for that.
  Shipped->Update(0.f);
  auto* Behavior = Cast<UGloamAIBehaviorPlayAnim>(Shipped->mCurrentBehavior);
  ASSERT_NE(Behavior, nullptr);
  EXPECT_EQ(Behavior->mAnimation, NPC->mAnimationTable(0));
  EXPECT_EQ(Shipped->mState, UGloamAIActionSelector::STATE_Running);
}

}  // namespace
