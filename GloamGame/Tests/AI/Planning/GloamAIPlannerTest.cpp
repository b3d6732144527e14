// The NPC's goal-based planning: how blackboard symbols read the NPC (and are kept for the run),
// how conditions match, how an action becomes a plan step, and how the planner picks goals and
// searches for the cheapest plan, with the run's plan-length abort and its depth bound.
#include "WorldLifeTestSupport.h"

#include "GloamAIContainerManager.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamGOAPActionPool.h"
#include "GloamSmartObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "UnController.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {
// One symbol with the truth asked of it or given to it. The same pair describes a precondition, an
// effect, a relevance condition or a goal state, depending on the list it is put in.
struct FCond {
  BYTE Symbol;
  UBOOL bValue;
};
}  // namespace

// Tests build their actions and goals straight into the planner's own lists, run it against one
// NPC, and then read the plan, the blackboard and the pool. The planner takes plans and steps from
// the AI manager's pool, so a check on objects in use also shows whether a failed search gave
// everything back.
class GloamAIPlannerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The game has to run first: the pool belongs to its AI manager, and the NPC is spawned into
    // its level.
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_NE(Game->AIManager, nullptr);
    Pool = Game->AIManager->mPoolManager;
    ASSERT_NE(Pool, nullptr);
    // The pawn gets a plain AController, not an AI controller, so the symbols that ask for a
    // stance start from their "no controller" answers.
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // The symbols read knowledge and the current container through these two objects, so both are
    // attached before any test evaluates one. The holder starts without entries and the tests file
    // what they need.
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager->mOwner = NPC;
    Planner = ConstructObject<UGloamAIPlanner>(Game);
    // Longer than the longest plan in these tests, which has four steps, so the length abort
    // occurs only where a test lowers the limit.
    Planner->mMaxPlanLength = 8;
  }

  // Builds one blackboard condition. The value is stored as 1 or 0, the two evaluation results
  // that can satisfy a condition.
  UGloamGOAPBlackboardState* Cond(BYTE _Symbol, UBOOL _bValue) {
    auto* State = ConstructObject<UGloamGOAPBlackboardState>(Game);
    State->mSymbol = _Symbol;
    State->mValue = _bValue ? 1 : 0;
    return State;
  }
  TArray<UGloamGOAPState*> Conds(std::initializer_list<FCond> _Conds) {
    TArray<UGloamGOAPState*> Out;
    for (const FCond& C : _Conds) Out.AddItem(Cond(C.Symbol, C.bValue));
    return Out;
  }
  // Adds an action template to the planner's list and returns it for further set-up. A plan does
  // not contain this object: its steps are pooled instances made from it. Calls append, so the
  // order of the calls is the list order, which a test can set against the order of cost.
  template <class T> T* Act(FLOAT _Cost, std::initializer_list<FCond> _Pre, std::initializer_list<FCond> _Effects) {
    T* Action = ConstructObject<T>(Game);
    Action->mCost = _Cost;
    Action->mPreconditions = Conds(_Pre);
    Action->mEffects = Conds(_Effects);
    Planner->mActions.AddItem(Action);
    return Action;
  }
  // Adds a goal. An empty relevance list leaves the goal relevant, while an empty list of wanted
  // states gives the planner nothing to plan for.
  UGloamGOAPGoal* Goal(const TCHAR* _Name, FLOAT _Priority, std::initializer_list<FCond> _Relevance,
                       std::initializer_list<FCond> _Wants) {
    auto* G = ConstructObject<UGloamGOAPGoal>(Game);
    G->mName = _Name;
    G->mPriority = _Priority;
    G->mRelevanceConditions = Conds(_Relevance);
    G->mGoalStates = Conds(_Wants);
    Planner->mGoals.AddItem(G);
    return G;
  }
  // Files an entry under the key it also carries itself, and returns it so that a test can change
  // its value later. The template type matters: a symbol that expects a bool does not accept
  // another kind under the same key.
  template <class T> T* FileKnowledge(const TCHAR* _Key) {
    T* Entry = ConstructObject<T>(NPC);
    Entry->mKey = FName(_Key);
    NPC->mKnowledgeHolder->AddKnowledge(Entry->mKey, Entry);
    return Entry;
  }
  void SetContainer(BYTE _Container) { NPC->mContainerManager->mCurrentContainer = _Container; }

  // The pooled objects handed out and not given back.
  INT InUse() const {
    // Counts plans and steps together, so a finished plan of one step counts as 2 and a run that
    // gave everything back as 0.
    INT Count = 0;
    for (UGloamPoolableObject* Object : Pooled()) Count += Object->IsInUse() ? 1 : 0;
    return Count;
  }
  // Every object of the pool's blocks.
  TArray<UGloamPoolableObject*> Pooled() const {
    TArray<UGloamPoolableObject*> Out;
    for (const UGGA_PoolManager::FSlot& Slot : Pool->mSlots) {
      // A block holds either plans or actions. The cast that does not fit gives null, so each
      // block adds its objects once.
      for (UObject* Block : Slot.BlockObjects) {
        if (auto* Plans = Cast<UGloamAIPlanBlock>(Block)) Out += Plans->Objects;
        if (auto* Actions = Cast<UGloamGOAPActionBlock>(Block)) Out += Actions->Objects;
      }
    }
    return Out;
  }
  // The classes of the plan's steps, in order.
  static std::vector<std::string> StepsOf(const UGloamAIPlan* _Plan) {
    // Class names come without the C++ prefix: a UGGA_Idle step is listed as "GGA_Idle".
    std::vector<std::string> Out;
    for (UGloamGOAPAction* Step : _Plan->mSteps) Out.push_back(std::string(*Step->GetClass()->GetName()));
    return Out;
  }
  UGloamAIPlan* RunPlan() {
    // Each call plans on a new blackboard, so no symbol value or abort carries over from an
    // earlier run. The blackboard is gone on return; a test that inspects it builds its own and
    // calls Plan directly.
    FGloamPlanningBlackboard Blackboard(NPC);
    return Planner->Plan(nullptr, Blackboard);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGGA_PoolManager* Pool = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIPlanner* Planner = nullptr;
};

using Steps = std::vector<std::string>;

// -- Symbols and conditions ---------------------------------------------------------------------

TEST_F(GloamAIPlannerTest, SymbolsReadTheNPCAndUndeterminedValuesSatisfyNeitherTruth) {
  struct FCase {
    const char* Name;
    BYTE Symbol;
    // 0 is false and 1 is true. 2 and 3 are undetermined: a condition asking for TRUE and one
    // asking for FALSE both fail on them.
    BYTE Expected;
  };
  // No knowledge filed, container 0, no AI controller, no hero.
  const FCase Cases[] = {
      {"false", BBS_False, 0},
      {"true", BBS_True, 1},
      {"area secured without knowledge", BBS_AreaSecured, 1},
      {"area cleared without knowledge", BBS_AreaCleared, 0},
      {"no controller: stance wrong, area not cleared", BBS_StanceWrongAreaNotCleared, 1},
      {"no controller: stance wrong, area cleared", BBS_StanceWrongAreaCleared, 0},
      {"no controller: not in the desired stance", BBS_InDesiredStance, 0},
      {"no target", BBS_HasTarget, 0},
      {"target not the hero", BBS_TargetStateIsNot4, 3},
      {"no disturbance in container 0", BBS_HasOpenDisturbance, 0},
      {"no room", BBS_InFlaggedRoom, 0},
      {"unknown symbol", 16, 2},
      {"unknown symbol 200", 200, 2},
  };
  for (const FCase& Case : Cases) {
    // Evaluating a symbol directly does not keep the result; asking through a condition does.
    FGloamPlanningBlackboard Blackboard(NPC);
    EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, Case.Symbol), Case.Expected) << Case.Name;
    const UBOOL bAsksTrue = Cond(Case.Symbol, TRUE)->IsSatisfied(Blackboard, nullptr);
    // The second question gets its own run, so it is answered by a new evaluation and not by the
    // value the first condition left behind.
    FGloamPlanningBlackboard Fresh(NPC);
    const UBOOL bAsksFalse = Cond(Case.Symbol, FALSE)->IsSatisfied(Fresh, nullptr);
    // For an expected 2 or 3 both right-hand sides are false, so these two lines also check that
    // an undetermined value satisfies neither condition.
    EXPECT_EQ(bAsksTrue, Case.Expected == 1) << Case.Name;
    EXPECT_EQ(bAsksFalse, Case.Expected == 0) << Case.Name;
  }
  // A pawn that is no NPC leaves every symbol undetermined.
  APawn* Plain = Level->SpawnPawn(FVector(500.f, 0.f, 100.f), 30.f, 80.f);
  FGloamPlanningBlackboard Other(Plain);
  // Even the constant symbol reads 2 here, so the check for an NPC comes before the symbol is
  // looked at.
  EXPECT_EQ(EvaluateBlackboardSymbol(Other, BBS_True), 2);
  EXPECT_FALSE(Cond(BBS_False, FALSE)->IsSatisfied(Other, nullptr));
}

TEST_F(GloamAIPlannerTest, KnowledgeContainersAndFlagsDecideTheirSymbols) {
  UGAIK_Bool* Secured = FileKnowledge<UGAIK_Bool>(TEXT("AreaSecured"));
  UGAIK_Bool* Cleared = FileKnowledge<UGAIK_Bool>(TEXT("AreaCleared"));
  // Both values are the opposite of what the symbols read without knowledge (secured 1, cleared
  // 0), so the results below can only come from the filed entries.
  Secured->mValue = 0;
  Cleared->mValue = 1;
  NPC->mGroupRole = 2;
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_PlannerFlag;
  SetContainer(5);
  // A disturbance open in the suspicious knowledge does not count in the chase container.
  UGAIK_Disturbance* Suspicious = FileKnowledge<UGAIK_Disturbance>(TEXT("SuspiciousDisturbance"));
  Suspicious->mDisturbance = ConstructObject<UGloamAIDisturbance>(Game);
  // One blackboard can serve the whole test, although the NPC changes between the checks, because
  // direct evaluation reads the NPC anew each time.
  FGloamPlanningBlackboard Blackboard(NPC);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_AreaSecured), 0);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_AreaCleared), 1);
  // Without an AI controller the stance counts as wrong, and AreaCleared decides which symbol of
  // this pair holds. With the area cleared it is this one; in the table of the previous test it
  // was the other.
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_StanceWrongAreaCleared), 1);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_StanceWrongAreaNotCleared), 0);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_GroupRole2), 1);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_GroupRole1), 0);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_InContainer5), 1);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_InContainer1), 0);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_PawnFlag16), 1);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_HasOpenDisturbance), 0);
  // The container picks the knowledge entry that is read. Container 2 reads the suspicious one, so
  // the disturbance filed above now counts although nothing about it changed.
  SetContainer(2);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_HasOpenDisturbance), 1);
  // An investigated disturbance is no longer open, even though it is still filed.
  Suspicious->mDisturbance->bInvestigated = 1;
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_HasOpenDisturbance), 0);
  // Container 4 reads the alert knowledge, which is missing.
  Suspicious->mDisturbance->bInvestigated = 0;
  SetContainer(4);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_HasOpenDisturbance), 0);
  // Knowledge of another kind under a bool key reads as absent.
  NPC->mKnowledgeHolder->RemoveKnowledgeByKey(FName(TEXT("AreaSecured")));
  FileKnowledge<UGAIK_Float>(TEXT("AreaSecured"));
  // The first entry held 0, so reading 1 shows the symbol is back at its default for missing
  // knowledge and does not interpret the float.
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_AreaSecured), 1);
}

TEST_F(GloamAIPlannerTest, ASleepingNPCWithItsWakeUpFlagIsInItsDesiredStance) {
  // The object and the interaction name together make the NPC asleep. That alone is not the
  // desired stance, as the first check shows; the wake-up flag has to be set as well.
  NPC->mInteractingSmartObject = Level->Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 100.f));
  ASSERT_NE(NPC->mInteractingSmartObject, nullptr);
  NPC->mCurrentInteractionName = FName(TEXT("Sleep"));
  FGloamPlanningBlackboard Blackboard(NPC);
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_InDesiredStance), 0);
  NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_WakeUp;
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_InDesiredStance), 1);
  // A flagged interaction is no occupation.
  NPC->mCurrentInteractionFlags = 1;
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_InDesiredStance), 0);
}

TEST_F(GloamAIPlannerTest, TheTargetIsTheHeroFromTheTargetKnowledgeFiledOnFirstAsking) {
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(300.f, 0.f, 100.f), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  FGloamPlanningBlackboard Blackboard(NPC);
  // Asking this symbol changes the NPC: it sets the target pawn and files the "Target" knowledge.
  // The checks below depend on this evaluation having run first.
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_HasTarget), 1);
  EXPECT_EQ(NPC->mTargetPawn, Hero);
  auto* Target = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Actor>(FName(TEXT("Target")));
  ASSERT_NE(Target, nullptr);
  EXPECT_EQ(Target->mActor, Hero);
  ASSERT_NE(Target->GetMarker(), nullptr);
  // The new entry knows who the target is but not where, so its marker stands at the agreed "no
  // position" point and not at the hero's location.
  EXPECT_EQ(Target->GetMarker()->Location, GetKnowledgeNoPosition());
  // The hero's state value is not 4.
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_TargetStateIsNot4), 1);
  // A target that is no hero leaves the state symbol undetermined.
  NPC->mTargetPawn = Level->SpawnPawn(FVector(-300.f, 0.f, 100.f), 30.f, 80.f);
  // The symbol follows mTargetPawn as it is now, so replacing the pawn is enough to go from 1 to
  // the undetermined 3.
  EXPECT_EQ(EvaluateBlackboardSymbol(Blackboard, BBS_TargetStateIsNot4), 3);
}

TEST_F(GloamAIPlannerTest, ASymbolIsComputedOncePerRunAndKeptThere) {
  UGAIK_Bool* Cleared = FileKnowledge<UGAIK_Bool>(TEXT("AreaCleared"));
  FGloamPlanningBlackboard Blackboard(NPC);
  UGloamGOAPBlackboardState* WantsCleared = Cond(BBS_AreaCleared, TRUE);
  // Without a true value the area reads as not cleared, and this answer, 0, is stored in the
  // blackboard for the rest of the run.
  EXPECT_FALSE(WantsCleared->IsSatisfied(Blackboard, nullptr));
  Cleared->mValue = 1;
  // The knowledge now says 1, but the stored 0 still answers. A search therefore works on one
  // unchanging picture of the NPC, altered only by the effects it writes itself.
  EXPECT_FALSE(WantsCleared->IsSatisfied(Blackboard, nullptr));
  EXPECT_EQ(Blackboard.mNumEvaluations, 1);
  // A new run computes it afresh.
  FGloamPlanningBlackboard Next(NPC);
  EXPECT_TRUE(WantsCleared->IsSatisfied(Next, nullptr));
}

TEST_F(GloamAIPlannerTest, ConditionsMatchOnSymbolAndValueAndDescribeThemselves) {
  UGloamGOAPBlackboardState* A = Cond(BBS_AreaCleared, TRUE);
  UGloamGOAPBlackboardState* SameAsA = Cond(BBS_AreaCleared, TRUE);
  UGloamGOAPBlackboardState* Opposite = Cond(BBS_AreaCleared, FALSE);
  FGloamPlanningBlackboard Blackboard(NPC);
  EXPECT_TRUE(A->IsEquivalent(SameAsA));
  // This is the question the planner asks of an effect: does it bring about that precondition?
  // Symbol and value must both agree, so an effect that sets the symbol to the opposite value
  // resolves nothing, whichever side asks.
  EXPECT_TRUE(A->CanResolvePrecondition(Blackboard, SameAsA));
  EXPECT_FALSE(A->IsEquivalent(Opposite));
  EXPECT_FALSE(A->CanResolvePrecondition(Blackboard, Opposite));
  EXPECT_FALSE(Opposite->CanResolvePrecondition(Blackboard, A));
  EXPECT_FALSE(A->IsEquivalent(nullptr));
  EXPECT_STREQ(*A->GetDescription(), "BBS_AreaCleared == TRUE");
  EXPECT_STREQ(*Cond(BBS_True, FALSE)->GetDescription(), "BBS_True == FALSE");
  // A number without a symbol name is described as "None" and still gives a usable text.
  EXPECT_STREQ(*Cond(40, TRUE)->GetDescription(), "None == TRUE");
}

// -- Plan steps -----------------------------------------------------------------------------------

TEST_F(GloamAIPlannerTest, AStepIsAPooledInstanceWithOnlyItsRunTimeParametersBound) {
  FGloamPlanningBlackboard Blackboard(NPC);
  // Act also lists the template with the planner, but no search runs in this test;
  // InstantiateForPlan is called directly to look at the binding alone.
  UGGA_MoveTo* MoveTemplate = Act<UGGA_MoveTo>(1.f, {}, {});
  MoveTemplate->mMoveMode = 3;
  MoveTemplate->mDestinationKey = FName(TEXT("Post"));
  MoveTemplate->mDestination = FVector(1.f, 2.f, 3.f);
  auto* Move = Cast<UGGA_MoveTo>(InstantiateForPlan(MoveTemplate, Blackboard));
  ASSERT_NE(Move, nullptr);
  EXPECT_NE(Move, MoveTemplate);
  EXPECT_TRUE(Move->IsInUse());
  // The mode and the key are copied from the template, whereas the destination itself is not, as
  // the checks below show.
  EXPECT_EQ(Move->mMoveMode, 3);
  EXPECT_EQ(Move->mDestinationKey, FName(TEXT("Post")));
  // Not the template's destination: the pooled instance's, its class default at first use (a
  // map's content may give the default one).
  EXPECT_EQ(Move->mDestination, UGGA_MoveTo::StaticClass()->GetDefaultObject<UGGA_MoveTo>()->mDestination);
  // Makes sure the comparison with the default means something: it would prove nothing if the
  // default were (1, 2, 3) too.
  EXPECT_NE(Move->mDestination, MoveTemplate->mDestination);

  UGGA_Interact* InteractTemplate = Act<UGGA_Interact>(1.f, {}, {});
  InteractTemplate->mTargetKey = FName(TEXT("Template"));
  InteractTemplate->mInteractionParam = 77;
  auto* Interact = Cast<UGGA_Interact>(InstantiateForPlan(InteractTemplate, Blackboard));
  ASSERT_NE(Interact, nullptr);
  // The template's key is not copied. The step takes it from the run's named value "TargetObject",
  // and as none is set yet the key stays None, while the plain parameter 77 does come from the
  // template.
  EXPECT_EQ(Interact->mTargetKey, NAME_None);
  EXPECT_EQ(Interact->mInteractionParam, 77u);
  const FName Chair(TEXT("Chair"));
  QWORD Value = 0;
  // Named values are stored as raw 64-bit words, so the name goes in as its bytes and not as text.
  // The copy reads sizeof(Value) bytes, which relies on FName being at least that large.
  memcpy(&Value, static_cast<const void*>(&Chair), sizeof(Value));
  Blackboard.mNamedValues.Set(FName(TEXT("TargetObject")), Value);
  // Same template, same blackboard: only the named value is new, and the next instance picks it
  // up.
  Interact = Cast<UGGA_Interact>(InstantiateForPlan(InteractTemplate, Blackboard));
  ASSERT_NE(Interact, nullptr);
  EXPECT_EQ(Interact->mTargetKey, Chair);

  UGAIK_Disturbance* Suspicious = FileKnowledge<UGAIK_Disturbance>(TEXT("SuspiciousDisturbance"));
  UGGA_Investigate* InvestigateTemplate = Act<UGGA_Investigate>(1.f, {}, {});
  // The step is bound to the knowledge of the container the NPC is in when the step is made: the
  // suspicious entry in container 2, and null in container 4, whose alert entry is not filed.
  SetContainer(2);
  auto* Investigate = Cast<UGGA_Investigate>(InstantiateForPlan(InvestigateTemplate, Blackboard));
  ASSERT_NE(Investigate, nullptr);
  EXPECT_EQ(Investigate->mDisturbanceKnowledge, Suspicious);
  SetContainer(4);
  EXPECT_EQ(Cast<UGGA_Investigate>(InstantiateForPlan(InvestigateTemplate, Blackboard))->mDisturbanceKnowledge, nullptr);
}

TEST_F(GloamAIPlannerTest, ReleasingAPlanGivesEveryStepBackResetAndKindFollowsTheLastReactionStep) {
  auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
  ASSERT_NE(Plan, nullptr);
  // A plan without a reaction step is of kind 0, whether it is empty or, as below, holds other
  // actions.
  EXPECT_EQ(GetPlanKind(Plan), 0);
  auto* Stimulus = Cast<UGGA_ReactToStimulus>(GetPoolManager()->GetAction(UGGA_ReactToStimulus::StaticClass()));
  auto* Override = Cast<UGGA_ReactToOverride>(GetPoolManager()->GetAction(UGGA_ReactToOverride::StaticClass()));
  auto* Idle = Cast<UGGA_Idle>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass()));
  Stimulus->mStimulusEvent = ConstructObject<UGloamAIEventStimulus>(Game);
  Plan->mSteps.AddItem(Idle);
  EXPECT_EQ(GetPlanKind(Plan), 0);
  Plan->mSteps.AddItem(Stimulus);
  EXPECT_EQ(GetPlanKind(Plan), 2);
  Plan->mSteps.AddItem(Override);
  // Both reaction kinds are now in the plan. The override was added last, so it decides: 1, not
  // the stimulus's 2.
  EXPECT_EQ(GetPlanKind(Plan), 1);
  // Three steps and the plan itself.
  EXPECT_EQ(InUse(), 4);
  // ReleasePlan sets the caller's pointer to null, so a second pointer is needed to look at the
  // object, which stays in its pool block.
  UGloamAIPlan* Held = Plan;
  ReleasePlan(Plan);
  EXPECT_EQ(Plan, nullptr);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(Held->mSteps.Num(), 0);
  // The reset drops the event, so the next user of this pooled action does not start with someone
  // else's stimulus.
  EXPECT_EQ(Stimulus->mStimulusEvent, nullptr);
}

// -- The planner ----------------------------------------------------------------------------------

TEST_F(GloamAIPlannerTest, TheCheaperCandidateIsTriedFirstAndIsThePlan) {
  // The dearer action is listed first, so picking the first match in the list would give Combat;
  // the cost of 1 against 3 has to decide.
  Act<UGGA_Combat>(3.f, {}, {{BBS_AreaCleared, TRUE}});
  Act<UGGA_ClearArea>(1.f, {}, {{BBS_AreaCleared, TRUE}});
  UGloamGOAPGoal* G = Goal(TEXT("Clear"), 1.f, {}, {{BBS_AreaCleared, TRUE}});
  UGloamAIPlan* Plan = RunPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(Plan->mGoal, G);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_ClearArea"}));
}

TEST_F(GloamAIPlannerTest, PlanningMakesWholeBlocksOfThePoolAndNoOtherPlanOrActionObject) {
  Act<UGGA_ChangeStance>(1.f, {}, {{BBS_InDesiredStance, TRUE}});
  Act<UGGA_ClearArea>(1.f, {{BBS_InDesiredStance, TRUE}}, {{BBS_AreaCleared, TRUE}});
  Goal(TEXT("Clear"), 1.f, {}, {{BBS_AreaCleared, TRUE}});
  EXPECT_EQ(GetPoolManager(), Pool);
  // Counts plans and actions anywhere in memory, pooled or not. Class defaults and objects already
  // marked unreachable are left out, as they are not instances made by planning.
  auto CountAll = [] {
    INT Count = 0;
    for (TObjectIterator<UGloamPoolableObject> It; It; ++It) {
      if ((It->IsA(UGloamAIPlan::StaticClass()) || It->IsA(UGloamGOAPAction::StaticClass())) &&
          !It->HasAnyFlags(RF_ClassDefaultObject | RF_Unreachable))
        ++Count;
    }
    return Count;
  };
  // Taken after the templates were built, so these are in both counts and cancel out.
  const INT Before = CountAll();
  const INT PooledBefore = Pooled().Num();
  UGloamAIPlan* Plan = RunPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_ChangeStance", "GGA_ClearArea"}));
  EXPECT_TRUE(Pooled().ContainsItem(Plan));
  for (UGloamGOAPAction* Step : Plan->mSteps) EXPECT_TRUE(Pooled().ContainsItem(Step));
  // Blocks are kept per class and hold 32 objects. The plan and the two action classes each need a
  // first block, so from an empty pool this is 3 x 32 = 96.
  const INT Made = Pooled().Num() - PooledBefore;
  EXPECT_EQ(Made % 32, 0);
  EXPECT_GT(Made, 0);
  // Compares the growth in memory with the growth of the pool: a step constructed outside a block
  // would make the left side larger.
  EXPECT_EQ(CountAll() - Before, Made) << "every new plan or action is a block's";
  // Planning again takes from the same blocks.
  ReleasePlan(Plan);
  ASSERT_NE(RunPlan(), nullptr);
  EXPECT_EQ(Pooled().Num() - PooledBefore, Made);
}

TEST_F(GloamAIPlannerTest, ACandidateThatCannotBeMetFallsBackToTheNextAndItsEffectStaysWritten) {
  // The cheap candidate needs a target no action gives.
  Act<UGGA_ClearArea>(1.f, {{BBS_HasTarget, TRUE}}, {{BBS_AreaCleared, TRUE}});
  Act<UGGA_Combat>(3.f, {}, {{BBS_AreaCleared, TRUE}});
  Goal(TEXT("Clear"), 1.f, {}, {{BBS_AreaCleared, TRUE}});
  // Built here and not in RunPlan, because the symbol values the search leaves behind are checked
  // afterwards.
  FGloamPlanningBlackboard Blackboard(NPC);
  UGloamAIPlan* Plan = Planner->Plan(nullptr, Blackboard);
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_Combat"}));
  ASSERT_NE(Blackboard.mSymbolValues.Find(BBS_AreaCleared), nullptr);
  // The search writes effects into the run's stored values and not into the NPC's knowledge.
  // Without knowledge AreaCleared evaluates to 0, so the 1 is an effect.
  EXPECT_EQ(*Blackboard.mSymbolValues.Find(BBS_AreaCleared), 1);
  // The plan and its one step are all the pool has out.
  EXPECT_EQ(InUse(), 2);
}

TEST_F(GloamAIPlannerTest, PrerequisitesRunFirstAndTheGoalsLastConditionEndsThePlan) {
  Act<UGGA_DrawSword>(1.f, {{BBS_HasTarget, TRUE}}, {{BBS_InDesiredStance, TRUE}});
  Act<UGGA_MoveTo>(1.f, {}, {{BBS_HasTarget, TRUE}});
  Act<UGGA_Combat>(2.f, {{BBS_InDesiredStance, TRUE}}, {{BBS_AreaCleared, TRUE}});
  Act<UGGA_Idle>(1.f, {}, {{BBS_GroupRole1, TRUE}});
  // The wanted states are worked off in order. AreaCleared leads to Combat, which needs the stance
  // from DrawSword, which needs the target from MoveTo; each step is added after its
  // prerequisites. GroupRole1 then adds Idle at the end.
  Goal(TEXT("Fight"), 1.f, {}, {{BBS_AreaCleared, TRUE}, {BBS_GroupRole1, TRUE}});
  UGloamAIPlan* Plan = RunPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_MoveTo", "GGA_DrawSword", "GGA_Combat", "GGA_Idle"}));
}

TEST_F(GloamAIPlannerTest, GoalsAreTriedByPriorityAndSatisfiedOrIrrelevantOnesYieldNoPlan) {
  // Highest: not relevant; next: already holds; then the one that plans.
  Goal(TEXT("Irrelevant"), 30.f, {{BBS_InContainer5, TRUE}}, {{BBS_AreaCleared, TRUE}});
  // AreaSecured reads 1 without knowledge, so this goal already holds and needs no plan.
  Goal(TEXT("Holds"), 20.f, {}, {{BBS_AreaSecured, TRUE}});
  // The order of trying is Empty (40), Irrelevant (30), Holds (20), Lower (10). Irrelevant wants
  // the same state as Lower, so ClearArea could plan it too; only its relevance condition,
  // container 5 while the NPC is in 0, keeps it back.
  UGloamGOAPGoal* Lower = Goal(TEXT("Lower"), 10.f, {}, {{BBS_AreaCleared, TRUE}});
  Goal(TEXT("Empty"), 40.f, {}, {});
  Act<UGGA_ClearArea>(1.f, {}, {{BBS_AreaCleared, TRUE}});
  UGloamAIPlan* Plan = RunPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(Plan->mGoal, Lower);
}

TEST_F(GloamAIPlannerTest, APlanLongerThanTheLimitAbortsTheRunAndNoLaterGoalIsTried) {
  Planner->mMaxPlanLength = 1;
  Act<UGGA_MoveTo>(1.f, {}, {{BBS_HasTarget, TRUE}});
  Act<UGGA_Combat>(1.f, {{BBS_HasTarget, TRUE}}, {{BBS_AreaCleared, TRUE}});
  Act<UGGA_Idle>(1.f, {}, {{BBS_GroupRole1, TRUE}});
  Goal(TEXT("TwoSteps"), 2.f, {}, {{BBS_AreaCleared, TRUE}});
  // This goal would fit the limit of 1 by itself. That the run still returns null shows the abort
  // ends the whole run and not just the goal that was too long.
  Goal(TEXT("OneStep"), 1.f, {}, {{BBS_GroupRole1, TRUE}});
  FGloamPlanningBlackboard Blackboard(NPC);
  EXPECT_EQ(Planner->Plan(nullptr, Blackboard), nullptr);
  EXPECT_TRUE(Blackboard.IsAborted());
  // The partial plan and its steps went back to the pool before Plan returned.
  EXPECT_EQ(InUse(), 0);
  // With room for both steps the same planner plans.
  Planner->mMaxPlanLength = 2;
  // Plans on a new blackboard, so the abort recorded in the first one plays no part.
  UGloamAIPlan* Plan = RunPlan();
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_MoveTo", "GGA_Combat"}));
}

TEST_F(GloamAIPlannerTest, ABranchThatKeepsSettingAndClearingASymbolFailsAndTheNextGoalPlans) {
  // Each needs what the other takes away: the search would recurse without producing a step.
  Act<UGGA_ClearArea>(1.f, {{BBS_AreaCleared, FALSE}}, {{BBS_AreaCleared, TRUE}});
  // AreaCleared starts false, yet ClearArea is not simply accepted: its effect is written before
  // its precondition is checked. It sets TRUE and then needs FALSE, Hide sets FALSE and then needs
  // TRUE, and so on until the depth bound fails the branch.
  Act<UGGA_Hide>(1.f, {{BBS_AreaCleared, TRUE}}, {{BBS_AreaCleared, FALSE}});
  Act<UGGA_Idle>(1.f, {}, {{BBS_GroupRole1, TRUE}});
  Goal(TEXT("Loop"), 2.f, {}, {{BBS_AreaCleared, TRUE}});
  UGloamGOAPGoal* Next = Goal(TEXT("Next"), 1.f, {}, {{BBS_GroupRole1, TRUE}});
  FGloamPlanningBlackboard Blackboard(NPC);
  UGloamAIPlan* Plan = Planner->Plan(nullptr, Blackboard);
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(Plan->mGoal, Next);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_Idle"}));
  // Unlike the plan-length limit, the depth bound fails only the goal at hand, which is why the
  // next goal could still be planned.
  EXPECT_FALSE(Blackboard.IsAborted());
  EXPECT_EQ(InUse(), 2);
}

TEST_F(GloamAIPlannerTest, AnActionListedTwiceIsTriedTwice) {
  // Two effects resolve the condition: the action is a candidate twice; the pool gives its step
  // once it can meet its precondition the second time round (the first attempt wrote the effect).
  Act<UGGA_ClearArea>(1.f, {{BBS_AreaCleared, TRUE}}, {{BBS_HasTarget, TRUE}, {BBS_HasTarget, TRUE}});
  // No action makes BBS_False true, so this one cannot run. It is still tried for ClearArea's
  // precondition, and its effect AreaCleared = TRUE is written before it fails.
  Act<UGGA_Combat>(5.f, {{BBS_False, TRUE}}, {{BBS_AreaCleared, TRUE}});
  Goal(TEXT("Target"), 1.f, {}, {{BBS_HasTarget, TRUE}});
  UGloamAIPlan* Plan = RunPlan();
  // The first attempt fails on AreaCleared (Combat cannot run) but writes AreaCleared; the second
  // then finds it holding.
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(StepsOf(Plan), (Steps{"GGA_ClearArea"}));
  // The plan and the one successful step; the attempts that failed left nothing taken from the
  // pool.
  EXPECT_EQ(InUse(), 2);
}

TEST_F(GloamAIPlannerTest, NoPawnNoActionsOrNoGoalsPlanNothing) {
  Act<UGGA_Idle>(1.f, {}, {{BBS_GroupRole1, TRUE}});
  Goal(TEXT("Idle"), 1.f, {}, {{BBS_GroupRole1, TRUE}});
  FGloamPlanningBlackboard NoPawn(nullptr);
  EXPECT_EQ(Planner->Plan(nullptr, NoPawn), nullptr);
  // No blocks exist, so the run ended before it asked the pool even for a plan object.
  EXPECT_EQ(Pooled().Num(), 0);
  TArray<UGloamGOAPAction*> NoActions;
  TArray<UGloamGOAPGoal*> NoGoals;
  FGloamPlanningBlackboard Blackboard(NPC);
  // A list passed in replaces the planner's own, even when it is empty. A null pointer, as for the
  // actions in the next call, means the planner's list is used.
  EXPECT_EQ(Planner->Plan(nullptr, Blackboard, &NoActions), nullptr);
  EXPECT_EQ(Planner->Plan(nullptr, Blackboard, nullptr, &NoGoals), nullptr);
  EXPECT_EQ(Pooled().Num(), 0);
  // The planner's own lists plan; the plan length comes from the planner.
  Planner->mMaxPlanLength = 3;
  UGloamAIPlan* Plan = Planner->Plan(nullptr, Blackboard);
  ASSERT_NE(Plan, nullptr);
  // Plan copies the limit into the blackboard, where the search of this run reads it.
  EXPECT_EQ(Blackboard.mMaxPlanLength, 3);
  EXPECT_EQ(Plan->mGoal->mName, FString(TEXT("Idle")));
}

TEST_F(GloamAIPlannerTest, HandBuiltReactionPlansCarryTheirEventInOneStepOfTheReactGoal) {
  auto* Override = ConstructObject<UGloamAIEventOverride>(Game);
  Override->mType = 61;
  Override->mOverrideMode = 1;
  Override->mOverrideOptions = 0x1;
  UGloamAIPlan* Plan = BuildOverrideReactionPlan(Override);
  ASSERT_NE(Plan, nullptr);
  EXPECT_EQ(Plan->mGoal->mName, FString(TEXT("React")));
  EXPECT_EQ(Plan->mGoal->mGoalID, 5);
  // Asserted and not merely expected, because the next line reads the first step.
  ASSERT_EQ(Plan->mSteps.Num(), 1);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  ASSERT_NE(Step, nullptr);
  EXPECT_EQ(Step->mOverrideEvent, Override);
  EXPECT_EQ(Step->mOverrideEventType, 61);
  // Active (bit 1), option bit 0 in bit 2.
  EXPECT_EQ(Step->mOverrideFlags, 0x6u);
  EXPECT_EQ(GetPlanKind(Plan), 1);
  ReleasePlan(Plan);
  Override->mOverrideMode = 0;
  Override->mOverrideOptions = 0x2;
  Plan = BuildOverrideReactionPlan(Override);
  ASSERT_NE(Plan, nullptr);
  // Mode 0 leaves the active bit clear, and option bit 1 lands in bit 0: options 0x2 give flags
  // 0x1, where mode 1 with options 0x1 gave 0x6.
  EXPECT_EQ(Cast<UGGA_ReactToOverride>(Plan->mSteps(0))->mOverrideFlags, 0x1u);
  ReleasePlan(Plan);

  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(Game);
  Plan = BuildStimulusReactionPlan(Stimulus, TRUE);
  ASSERT_NE(Plan, nullptr);
  auto* React = Cast<UGGA_ReactToStimulus>(Plan->mSteps(0));
  ASSERT_NE(React, nullptr);
  EXPECT_EQ(React->mStimulusEvent, Stimulus);
  // The TRUE passed in arrives as bit 0. The other bits are masked out, so this line says nothing
  // about them.
  EXPECT_EQ(React->mReactFlags & 1u, 1u);
  EXPECT_EQ(GetPlanKind(Plan), 2);
  ReleasePlan(Plan);
  EXPECT_EQ(InUse(), 0);
}
