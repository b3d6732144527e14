// The planner's object pool: 10,000 plans and actions taken and given back in the planner's
// pattern (a plan and its three steps, dropped again as a candidate fails), beside constructing the
// same objects and leaving them to the garbage collector. The pool's allocations per iteration are
// counted once its blocks exist (none expected).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPActionPool.h"
#include "UnObjPackage.h"

#include <benchmark/benchmark.h>

namespace {

// 2,500 plans of three steps each.
constexpr int Plans = 2500;
constexpr int StepsPerPlan = 3;
// A planning run keeps a handful of candidates at once.
constexpr int LiveCandidates = 8;

UClass* StepClass(int _Step) {
  switch (_Step % StepsPerPlan) {
    case 0: return UGGA_MoveTo::StaticClass();
    case 1: return UGGA_Idle::StaticClass();
    default: return UGGA_Patrol::StaticClass();
  }
}

UGGA_PoolManager* MakePool() {
  StartGameObjectSystem();
  static UGGA_PoolManager* Pool = [] {
    auto* Made = ConstructObject<UGGA_PoolManager>(UObject::GetTransientPackage());
    Made->AddToRoot();
    Made->Init();
    return Made;
  }();
  return Pool;
}

struct FCandidate {
  UGloamAIPlan* Plan = nullptr;
  UGloamGOAPAction* Steps[StepsPerPlan] = {};
};

void RunPooled(UGGA_PoolManager* _Pool) {
  FCandidate Live[LiveCandidates];
  for (int Index = 0; Index < Plans; ++Index) {
    FCandidate& Candidate = Live[Index % LiveCandidates];
    if (Candidate.Plan) {
      _Pool->ReleasePlan(Candidate.Plan);
      for (UGloamGOAPAction* Step : Candidate.Steps) _Pool->ReleaseAction(Step);
    }
    Candidate.Plan = _Pool->GetPlan();
    for (int Step = 0; Step < StepsPerPlan; ++Step) Candidate.Steps[Step] = _Pool->GetAction(StepClass(Step));
    benchmark::DoNotOptimize(Candidate.Plan);
  }
  for (FCandidate& Candidate : Live) {
    _Pool->ReleasePlan(Candidate.Plan);
    for (UGloamGOAPAction* Step : Candidate.Steps) _Pool->ReleaseAction(Step);
  }
}

void BM_PooledPlansAndActions(benchmark::State& State) {
  UGGA_PoolManager* Pool = MakePool();
  // The blocks are made once, before timing.
  RunPooled(Pool);
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load();
    RunPooled(Pool);
    Allocations += GAllocations.load() - Before;
  }
  State.counters["allocations/iteration"] =
      benchmark::Counter((double)Allocations / (double)State.iterations());
  State.SetItemsProcessed(State.iterations() * Plans * (1 + StepsPerPlan));
}
BENCHMARK(BM_PooledPlansAndActions)->Unit(benchmark::kMicrosecond);

void BM_ConstructedPlansAndActions(benchmark::State& State) {
  MakePool();
  UPackage* Transient = UObject::GetTransientPackage();
  for (auto _ : State) {
    for (int Index = 0; Index < Plans; ++Index) {
      UGloamAIPlan* Plan = ConstructObject<UGloamAIPlan>(Transient);
      benchmark::DoNotOptimize(Plan);
      for (int Step = 0; Step < StepsPerPlan; ++Step) {
        benchmark::DoNotOptimize(UObject::StaticConstructObject(StepClass(Step), Transient));
      }
    }
    // Nothing holds them: the collector takes them, as it would the planner's.
    UObject::CollectGarbage();
  }
  State.SetItemsProcessed(State.iterations() * Plans * (1 + StepsPerPlan));
}
BENCHMARK(BM_ConstructedPlansAndActions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
