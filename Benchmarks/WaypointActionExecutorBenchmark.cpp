// 50 NPCs' execution contexts on one waypoint of six actions (two with a sub-action, one
// conditional with a branch action), each stepped by its own WaypointActionExecutor once per frame;
// every action lasts one update. Beside it, the same actions driven by a plain loop of their Start
// and Update over a std::vector stack. The executor is meant to stay within 1.5 times the plain
// loop per Step and to allocate nothing once the step records have grown.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointFlowActions.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Finishes on its first update.
class UBenchmarkWaitAction : public UWaypointAction {
  DECLARE_CLASS(UBenchmarkWaitAction, UWaypointAction, 0, WaypointActionExecutorBenchmark)

public:
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override {
    Super::Start(_Context, _OutStep);
    return FALSE;
  }
  UBOOL Update(UActionPathExecutionContext* /*_Context*/) override { return FALSE; }
};
IMPLEMENT_CLASS(UBenchmarkWaitAction) {}

class UBenchmarkCondition : public UWaypointActionCondition {
  DECLARE_CLASS(UBenchmarkCondition, UWaypointActionCondition, 0, WaypointActionExecutorBenchmark)

public:
  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* /*_Context*/) override {
    _OutValue = TRUE;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UBenchmarkCondition) {}

namespace {

constexpr int ContextCount = 50;

struct FExecutorScene {
  FTestLevelBuilder* Level = nullptr;
  AWaypoint* Waypoint = nullptr;
  UWaypointAction_If* Conditional = nullptr;
  std::vector<UActionPathExecutionContext*> Contexts;
  std::vector<UWaypointActionData_If*> Outcomes;

  UWaypointAction* MakeAction(UClass* _Class) {
    auto* Action = Cast<UWaypointAction>(UObject::StaticConstructObject(_Class, Level->GetPackage()));
    Action->ActionFlags = UWaypointAction::ACTIONFLAG_CanStart;
    Action->SetOwnerWaypoint(FGloamWaypointRef{Waypoint, Waypoint});
    return Action;
  }

  FExecutorScene() {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("WaypointActionExecutorBenchmark"), [](FNativePackageContents& P) {
      P.Class<UBenchmarkWaitAction>();
      P.Class<UBenchmarkCondition>();
    });
    Level = new FTestLevelBuilder();
    Waypoint = Level->Spawn<AWaypoint>(FVector(0, 0, 0));
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level->GetPackage());
    UClass* Wait = UBenchmarkWaitAction::StaticClass();
    // [First (+ its sub-action), Conditional (then: Branch), Second (+ its sub-action)]: six actions.
    UWaypointAction* First = MakeAction(Wait);
    First->SubActions.AddItem(MakeAction(Wait));
    Conditional = Cast<UWaypointAction_If>(MakeAction(UWaypointAction_If::StaticClass()));
    Conditional->mCondition = ConstructObject<UBenchmarkCondition>(Level->GetPackage());
    Conditional->mThenActions.AddItem(MakeAction(Wait));
    UWaypointAction* Second = MakeAction(Wait);
    Second->SubActions.AddItem(MakeAction(Wait));
    Waypoint->mActions = {First, Conditional, Second};
    for (int Index = 0; Index < ContextCount; ++Index) {
      UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level->GetPackage());
      Context->mActionPath = Waypoint->mActionPath;
      // The conditional action's record, as the context keeps it from its first evaluation on.
      UWaypointActionData_If* Outcome = ConstructObject<UWaypointActionData_If>(Level->GetPackage());
      Context->mActionData.Set(Conditional, Outcome);
      Contexts.push_back(Context);
      Outcomes.push_back(Outcome);
    }
  }
};

FExecutorScene& GetScene() {
  static FExecutorScene Scene;
  return Scene;
}

// One Step per iteration, the contexts in turn; a context whose waypoint is done starts it again
// (its conditional action evaluated anew, as after leaving and coming back).
void BM_WaypointActionExecutorStep(benchmark::State& _State) {
  FExecutorScene& Scene = GetScene();
  std::vector<TArray<FWaypointActionStep>> Steps(ContextCount);
  std::vector<std::unique_ptr<WaypointActionExecutor>> Executors;
  for (int Index = 0; Index < ContextCount; ++Index) {
    Executors.push_back(std::make_unique<WaypointActionExecutor>(Scene.Contexts[Index], Steps[Index]));
    Executors.back()->Begin(Scene.Waypoint);
  }
  // One round first, so the step records have their room.
  for (int Round = 0; Round < 16; ++Round) {
    for (int Index = 0; Index < ContextCount; ++Index) {
      if (Executors[Index]->Step()) {
        Scene.Outcomes[Index]->mOutcome = UWaypointActionData_If::OUTCOME_NotEvaluated;
        Executors[Index]->Begin(Scene.Waypoint);
      }
    }
  }
  const long long Before = GAllocations;
  int Next = 0;
  int64_t Visits = 0;
  for (auto _ : _State) {
    WaypointActionExecutor& Executor = *Executors[Next];
    if (Executor.Step()) {
      Scene.Outcomes[Next]->mOutcome = UWaypointActionData_If::OUTCOME_NotEvaluated;
      Executor.Begin(Scene.Waypoint);
      ++Visits;
    }
    if (++Next == ContextCount) Next = 0;
  }
  _State.counters["visits"] = benchmark::Counter(double(Visits), benchmark::Counter::kAvgIterations);
  _State.counters["allocations"] = benchmark::Counter(double(GAllocations - Before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaypointActionExecutorStep);

// The same run with the actions' own Start and Update over a std::vector stack: what an executor
// must do at the least.
struct FPlainRun {
  std::vector<UWaypointAction*> Stack;
  bool bStarted = false;
};

void PushPlain(FPlainRun& _Run, const TArray<UWaypointAction*>& _Actions) {
  for (INT Index = _Actions.Num() - 1; Index >= 0; --Index) {
    if (_Actions(Index)->CanStart()) _Run.Stack.push_back(_Actions(Index));
  }
}

template <bool bWithServices> void PlainLoop(benchmark::State& _State) {
  FExecutorScene& Scene = GetScene();
  std::vector<FPlainRun> Runs(ContextCount);
  for (FPlainRun& Run : Runs) {
    Run.Stack.reserve(64);
    PushPlain(Run, Scene.Waypoint->mActions);
  }
  FWaypointActionStep Record;
  int Next = 0;
  int64_t Visits = 0;
  for (auto _ : _State) {
    FPlainRun& Run = Runs[Next];
    UActionPathExecutionContext* Context = Scene.Contexts[Next];
    while (!Run.Stack.empty()) {
      UWaypointAction* Top = Run.Stack.back();
      if (Top == Scene.Conditional) {
        Run.Stack.pop_back();
        if (bWithServices) {
          Scene.Conditional->RestorePawnSwitches(Context);
          Scene.Conditional->Finish(Context);
          Scene.Conditional->MarkActionExecuted();
        }
        if (Scene.Conditional->Evaluate(Context) == UWaypointActionData_If::OUTCOME_Then) PushPlain(Run, Scene.Conditional->mThenActions);
        PushPlain(Run, Scene.Conditional->SubActions);
        continue;
      }
      if (bWithServices && !Run.bStarted) Top->ApplyPawnSwitches(Context);
      const bool bFinished = Run.bStarted ? !Top->Update(Context) : (Record = FWaypointActionStep(), Top->Start(Context, Record));
      Run.bStarted = !bFinished;
      if (!bFinished) break;
      if (bWithServices) Top->RestorePawnSwitches(Context);
      Top->Finish(Context);
      if (bWithServices) Top->MarkActionExecuted();
      Run.Stack.pop_back();
      PushPlain(Run, Top->SubActions);
    }
    if (Run.Stack.empty()) {
      Scene.Outcomes[Next]->mOutcome = UWaypointActionData_If::OUTCOME_NotEvaluated;
      PushPlain(Run, Scene.Waypoint->mActions);
      ++Visits;
    }
    if (++Next == ContextCount) Next = 0;
  }
  _State.counters["visits"] = benchmark::Counter(double(Visits), benchmark::Counter::kAvgIterations);
}
void BM_PlainStartUpdateLoop(benchmark::State& _State) { PlainLoop<false>(_State); }
BENCHMARK(BM_PlainStartUpdateLoop);
// The same loop also doing what the action base asks around Start and Finish (switches, the run
// count and the executed variable): the rest of the difference is the executor's own.
void BM_PlainLoopWithActionServices(benchmark::State& _State) { PlainLoop<true>(_State); }
BENCHMARK(BM_PlainLoopWithActionServices);

}  // namespace

BENCHMARK_MAIN();
