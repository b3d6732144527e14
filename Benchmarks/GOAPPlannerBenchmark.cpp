// The guards' goal-based planner: Plan for a guard whose planner holds the seventeen action classes
// and six goals, in four situations whose plans run 4, 2, 3 and 1 steps, beside a brute-force anchor
// in the same program that tries every action sequence of up to four steps against the same
// conditions. Reports the heap allocations per plan (a global operator new counts them) and the
// symbols each run computed from the guard (each at most once: "evals_per_plan" never exceeds
// "symbols_per_plan").
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "TestLevelBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>


namespace {

// Shorthand for one symbol and the value wanted of it or given to it; Conds turns a list of these
// into the state objects the planner reads.
struct FCond {
  BYTE Symbol;
  UBOOL bValue;
};

// A guard in a world with a game info (and so the AI manager's block pool), its knowledge, its
// container manager and a planner of seventeen actions and six goals.
struct FGuard {
  FTestLevelBuilder Level{TEXT("GOAPPlannerBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIPlanner* Planner = nullptr;
  UGAIK_Disturbance* Suspicious = nullptr;

  FGuard() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    NPC = Level.Spawn<AGloamPawn_NPC>(FVector(0, 0, 90));
    // The controller and pawn are linked by hand in both directions, since neither is spawned
    // through the other.
    auto* AI = Level.Spawn<AGloamAIPuppetController>(FVector(0, 0, 90));
    AI->Pawn = NPC;
    NPC->Controller = AI;
    // A stance no container asks for.
    NPC->mStance = 7;
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager->mOwner = NPC;
    // Both knowledge entries are stored under their own key. AreaSecured is never changed after
    // this, while Enter rewrites the disturbance entry for each situation.
    auto* Secured = ConstructObject<UGAIK_Bool>(NPC);
    Secured->mKey = FName(TEXT("AreaSecured"));
    NPC->mKnowledgeHolder->AddKnowledge(Secured->mKey, Secured);
    Suspicious = ConstructObject<UGAIK_Disturbance>(NPC);
    Suspicious->mKey = FName(TEXT("SuspiciousDisturbance"));
    NPC->mKnowledgeHolder->AddKnowledge(Suspicious->mKey, Suspicious);
    Planner = ConstructObject<UGloamAIPlanner>(Game);
    // Twice the longest plan the content needs (four steps), so this limit does not decide which
    // plan is found.
    Planner->mMaxPlanLength = 8;
    BuildContent();
  }

  // Builds new state objects on each call, so no two actions or goals share one. An empty list
  // gives an empty array, which Holds treats as satisfied.
  TArray<UGloamGOAPState*> Conds(std::initializer_list<FCond> _Conds) {
    TArray<UGloamGOAPState*> Out;
    for (const FCond& C : _Conds) {
      auto* State = ConstructObject<UGloamGOAPBlackboardState>(Game);
      State->mSymbol = C.Symbol;
      State->mValue = C.bValue ? 1 : 0;
      Out.AddItem(State);
    }
    return Out;
  }
  // Actions are appended in call order, and that position is the index FBruteForce stores in its
  // sequences and the order in which it tries them.
  template <class T> void Act(FLOAT _Cost, std::initializer_list<FCond> _Pre, std::initializer_list<FCond> _Effects) {
    T* Action = ConstructObject<T>(Game);
    Action->mCost = _Cost;
    Action->mPreconditions = Conds(_Pre);
    Action->mEffects = Conds(_Effects);
    Planner->mActions.AddItem(Action);
  }
  void Goal(const TCHAR* _Name, FLOAT _Priority, std::initializer_list<FCond> _Relevance,
            std::initializer_list<FCond> _Wants) {
    auto* G = ConstructObject<UGloamGOAPGoal>(Game);
    G->mName = _Name;
    G->mPriority = _Priority;
    G->mRelevanceConditions = Conds(_Relevance);
    G->mGoalStates = Conds(_Wants);
    Planner->mGoals.AddItem(G);
  }

  void BuildContent() {
    // The chains the goals need, cheapest first, with dearer or impossible alternatives beside them.
    Act<UGGA_MoveTo>(1.f, {}, {{BBS_HasTarget, TRUE}});
    // Same effect as MoveTo at five times the cost, so a cheapest plan has no use for it.
    Act<UGGA_ReactToOverride>(5.f, {}, {{BBS_HasTarget, TRUE}});
    Act<UGGA_ChangeStance>(1.f, {{BBS_HasTarget, TRUE}}, {{BBS_PawnFlag16, TRUE}});
    Act<UGGA_DrawSword>(1.f, {{BBS_PawnFlag16, TRUE}}, {{BBS_InDesiredStance, TRUE}});
    // Ends the four-step chain of situation 0: MoveTo 1, ChangeStance 1, DrawSword 1 and Combat 2
    // cost 5 in all.
    Act<UGGA_Combat>(2.f, {{BBS_InDesiredStance, TRUE}}, {{BBS_AreaCleared, TRUE}});
    // No action has a container symbol among its effects, so this cheap shortcut to AreaCleared is
    // open only when the situation itself starts in container 1. The same holds for
    // ReactToStimulus, and for Duty with container 5.
    Act<UGGA_PlayAnim>(0.5f, {{BBS_InContainer1, TRUE}}, {{BBS_AreaCleared, TRUE}});
    Act<UGGA_Hide>(1.f, {}, {{BBS_InFlaggedRoom, TRUE}});
    // The dear way to the flagged room: with MoveTo and ChangeStance before it the cost is 5,
    // against 1 for Hide.
    Act<UGGA_Patrol>(3.f, {{BBS_PawnFlag16, TRUE}}, {{BBS_InFlaggedRoom, TRUE}});
    // Situation 1 takes Hide and then this, two steps at a cost of 2.
    Act<UGGA_Investigate>(1.f, {{BBS_InFlaggedRoom, TRUE}}, {{BBS_HasOpenDisturbance, FALSE}});
    Act<UGGA_ReactToStimulus>(0.5f, {{BBS_InContainer1, TRUE}}, {{BBS_HasOpenDisturbance, FALSE}});
    Act<UGGA_NoticeHeroPresence>(1.f, {}, {{BBS_GroupRole1, TRUE}});
    Act<UGGA_Duty>(4.f, {{BBS_InContainer5, TRUE}}, {{BBS_GroupRole1, TRUE}});
    // The one action with two preconditions. Situation 2 must meet both, with Hide and
    // NoticeHeroPresence in either order, so its plan has three steps and costs 3.
    Act<UGGA_ClearArea>(1.f, {{BBS_GroupRole1, TRUE}, {BBS_InFlaggedRoom, TRUE}}, {{BBS_AreaSecured, TRUE}});
    Act<UGGA_Involved>(2.f, {}, {{BBS_GroupRole2, TRUE}});
    // The single step of situation 3. It depends on the stance set in the constructor being a
    // wrong one; otherwise the Occupy goal would already hold and be passed over.
    Act<UGGA_Interact>(1.f, {{BBS_StanceWrongAreaCleared, FALSE}}, {{BBS_StanceWrongAreaNotCleared, FALSE}});
    Act<UGGA_SheatheSword>(1.f, {{BBS_HasTarget, TRUE}}, {{BBS_TargetStateIsNot4, TRUE}});
    Act<UGGA_Idle>(1.f, {}, {{BBS_False, TRUE}});
    // Six goals; the situation decides which is relevant.
    Goal(TEXT("Fight"), 60.f, {{BBS_InContainer5, TRUE}}, {{BBS_AreaCleared, TRUE}});
    Goal(TEXT("Investigate"), 50.f, {{BBS_HasOpenDisturbance, TRUE}}, {{BBS_HasOpenDisturbance, FALSE}});
    Goal(TEXT("Secure"), 40.f, {{BBS_GroupRole2, TRUE}}, {{BBS_AreaSecured, TRUE}});
    Goal(TEXT("Watch"), 35.f, {{BBS_GroupRole1, TRUE}}, {{BBS_TargetStateIsNot4, TRUE}});
    Goal(TEXT("Occupy"), 30.f, {{BBS_InContainer1, TRUE}}, {{BBS_StanceWrongAreaNotCleared, FALSE}});
    // With no relevance conditions this goal is a candidate in every situation, but its priority
    // is the lowest, so it is reached only when the other five are skipped or have no sequence.
    Goal(TEXT("Idle"), 10.f, {}, {{BBS_False, TRUE}});
  }

  // Situation 0: chase (4 steps); 1: suspicious with an open disturbance (2); 2: group role 2
  // in no container (3); 3: calm (1).
  void Enter(INT _Situation) {
    // Indexed by situation, which must be 0 to 3. Enter writes the container, role and disturbance
    // every time, so nothing carries over from the situation before.
    static const BYTE Containers[] = {5, 2, 0, 1};
    NPC->mContainerManager->mCurrentContainer = Containers[_Situation];
    NPC->mGroupRole = _Situation == 2 ? 2 : 0;
    Suspicious->mDisturbance = _Situation == 1 ? Disturbance() : nullptr;
  }
  // Made on first use and then reused. It is rooted because the knowledge entry points at it in
  // only one situation of four, and collection could otherwise take it in between.
  UGloamAIDisturbance* Disturbance() {
    static UGloamAIDisturbance* Made = nullptr;
    if (!Made) {
      Made = ConstructObject<UGloamAIDisturbance>(Game);
      Made->AddToRoot();
    }
    return Made;
  }
};

// The object system must be running before the guard is built. Both benchmarks share this one
// guard, which is never destroyed, so no teardown runs at exit.
FGuard& Guard() {
  StartGameObjectSystem();
  static FGuard* Made = new FGuard();
  return *Made;
}

// -- The anchor: every sequence of up to four actions, run forward -----------------------------

struct FBruteForce {
  FGloamPlanningBlackboard& Blackboard;
  const TArray<UGloamGOAPAction*>& Actions;
  // The run's symbol values, computed once each as the planner computes them.
  BYTE Values[256];
  // Guards Values, which stays uninitialised: an entry there may be read only once its flag here
  // is TRUE.
  UBOOL Known[256];
  // The path being tried. Its four entries match the depth at which Try stops; a deeper search
  // needs this, BestSequence and that limit raised together.
  INT Sequence[4];
  INT BestSequence[4];
  // Zero means nothing found yet, and Try then accepts the first sequence whatever BestCost holds.
  INT BestLength = 0;
  FLOAT BestCost = 0.f;

  FBruteForce(FGloamPlanningBlackboard& _Blackboard, const TArray<UGloamGOAPAction*>& _Actions)
      : Blackboard(_Blackboard), Actions(_Actions) {
    for (INT Index = 0; Index < 256; ++Index) Known[Index] = FALSE;
  }
  BYTE Value(BYTE _Symbol) {
    if (!Known[_Symbol]) {
      Values[_Symbol] = EvaluateBlackboardSymbol(Blackboard, _Symbol);
      ++Blackboard.mNumEvaluations;
      Known[_Symbol] = TRUE;
    }
    return Values[_Symbol];
  }
  // States are arrays of 16 bytes, so every symbol used in the content must be below 16. The cast
  // relies on Conds making nothing but blackboard states.
  static UBOOL Holds(const BYTE* _State, const TArray<UGloamGOAPState*>& _Conditions) {
    for (const UGloamGOAPState* Condition : _Conditions) {
      const auto* State = static_cast<const UGloamGOAPBlackboardState*>(Condition);
      const BYTE V = _State[State->mSymbol];
      // A value above 1 is neither true nor false: a 2 fails a condition that wants TRUE and one
      // that wants FALSE alike.
      if (V > 1 || (V == 1) != (State->mValue != 0)) return FALSE;
    }
    return TRUE;
  }
  // Depth-first and without pruning: it goes on past a reached goal and past the best cost. With
  // seventeen actions that is at most 17 + 289 + 4,913 + 83,521 = 88,740 sequences; the
  // preconditions cut this down.
  void Try(const BYTE* _State, INT _Length, FLOAT _Cost, const UGloamGOAPGoal* _Goal) {
    // The strict comparison keeps the first of equal sequences. In situation 2, Hide (index 6) is
    // tried before NoticeHeroPresence (index 10), so the order starting with Hide stays although
    // both cost 3.
    if (_Length > 0 && Holds(_State, _Goal->mGoalStates) && (BestLength == 0 || _Cost < BestCost)) {
      BestLength = _Length;
      BestCost = _Cost;
      for (INT Index = 0; Index < _Length; ++Index) BestSequence[Index] = Sequence[Index];
    }
    if (_Length == 4) return;
    for (INT Index = 0; Index < Actions.Num(); ++Index) {
      const UGloamGOAPAction* Action = Actions(Index);
      if (!Holds(_State, Action->mPreconditions)) continue;
      // Each action works on its own copy, so the next one tried at this depth starts from the
      // unchanged state and nothing has to be undone.
      BYTE Next[16];
      for (INT Symbol = 0; Symbol < 16; ++Symbol) Next[Symbol] = _State[Symbol];
      for (const UGloamGOAPState* Effect : Action->mEffects) {
        const auto* State = static_cast<const UGloamGOAPBlackboardState*>(Effect);
        Next[State->mSymbol] = State->mValue ? 1 : 0;
      }
      // The next action at this depth overwrites the entry. Deeper entries may be left from
      // earlier branches, which is harmless as only the first _Length are copied.
      Sequence[_Length] = Index;
      Try(Next, _Length + 1, _Cost + Action->mCost, _Goal);
    }
  }
  // The cheapest sequence for the highest relevant goal that has one; its length.
  INT Run(const TArray<UGloamGOAPGoal*>& _Goals) {
    BYTE Start[16];
    // Reads all sixteen symbols up front, whether or not a goal needs them, so each run pays for
    // sixteen evaluations.
    for (INT Symbol = 0; Symbol < 16; ++Symbol) Start[Symbol] = Value((BYTE)Symbol);
    // Sorts a copy, leaving the planner's own goal order alone. The vector's heap block counts
    // towards the anchor's allocations.
    std::vector<const UGloamGOAPGoal*> Sorted(_Goals.begin(), _Goals.end());
    std::sort(Sorted.begin(), Sorted.end(),
              [](const UGloamGOAPGoal* _A, const UGloamGOAPGoal* _B) { return _A->mPriority > _B->mPriority; });
    for (const UGloamGOAPGoal* Goal : Sorted) {
      // Passes over goals that do not apply and goals already met, for which an empty sequence
      // would do.
      if (!Holds(Start, Goal->mRelevanceConditions) || Holds(Start, Goal->mGoalStates)) continue;
      BestLength = 0;
      Try(Start, 0, 0.f, Goal);
      // Priority comes before cost: a lower goal is not looked at once a higher one has a
      // sequence, even if it would be cheaper.
      if (BestLength > 0) return BestLength;
    }
    return 0;
  }
};

void BM_PlannerPlan(benchmark::State& State) {
  FGuard& G = Guard();
  long long Allocations = 0, Evaluations = 0, Symbols = 0, Steps = 0, Plans = 0, MaxEvaluations = 0;
  INT Situation = 0;
  for (auto _ : State) {
    // Comes before the allocation count is read, so making the disturbance object the first time
    // is not charged to the planner.
    G.Enter(Situation);
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    // A new blackboard for each plan, as symbol values computed in one situation would be wrong in
    // the next. Building it is part of the counted work.
    FGloamPlanningBlackboard Blackboard(G.NPC);
    UGloamAIPlan* Plan = G.Planner->Plan(nullptr, Blackboard);
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    if (!Plan) {
      State.SkipWithError("no plan");
      return;
    }
    // The plan's steps must be read before ReleasePlan gives it back.
    Steps += Plan->mSteps.Num();
    Evaluations += Blackboard.mNumEvaluations;
    if (Blackboard.mNumEvaluations > MaxEvaluations) MaxEvaluations = Blackboard.mNumEvaluations;
    Symbols += Blackboard.mSymbolValues.Num();
    ++Plans;
    // Given back, as the action selector does when the plan is done.
    State.PauseTiming();
    ReleasePlan(Plan);
    State.ResumeTiming();
    // The situations take turns, so the averages cover all four: (4 + 2 + 3 + 1) / 4 = 2.5 steps
    // per plan over whole rounds.
    Situation = (Situation + 1) % 4;
  }
  State.counters["allocs_per_plan"] = Plans ? (double)Allocations / Plans : 0.0;
  State.counters["steps_per_plan"] = Plans ? (double)Steps / Plans : 0.0;
  State.counters["evals_per_plan"] = Plans ? (double)Evaluations / Plans : 0.0;
  State.counters["symbols_per_plan"] = Plans ? (double)Symbols / Plans : 0.0;
  State.counters["max_evals"] = (double)MaxEvaluations;
}
BENCHMARK(BM_PlannerPlan)->Unit(benchmark::kMicrosecond);

void BM_BruteForceAnchor(benchmark::State& State) {
  FGuard& G = Guard();
  long long Allocations = 0, Steps = 0, Plans = 0;
  INT Situation = 0;
  for (auto _ : State) {
    G.Enter(Situation);
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    FGloamPlanningBlackboard Blackboard(G.NPC);
    // Uses the planner's own actions and goals, so both benchmarks answer the same question and
    // their steps_per_plan can be compared. It lives on the stack, so there is nothing to give
    // back and no pause in the timing.
    FBruteForce Search(Blackboard, G.Planner->mActions);
    const INT Length = Search.Run(G.Planner->mGoals);
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    if (Length == 0) {
      State.SkipWithError("no sequence");
      return;
    }
    Steps += Length;
    ++Plans;
    Situation = (Situation + 1) % 4;
  }
  State.counters["allocs_per_plan"] = Plans ? (double)Allocations / Plans : 0.0;
  State.counters["steps_per_plan"] = Plans ? (double)Steps / Plans : 0.0;
}
BENCHMARK(BM_BruteForceAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
