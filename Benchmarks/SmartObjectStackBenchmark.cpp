// Behaviour-tree frames: a run of pushes and pops of mixed frame kinds on a pooled execution stack,
// beside new and delete of the same sizes; and a smart object's tree handling one-shot events on
// pooled flows, with the heap allocations per event once running (steady state: none).
#include "GameObjectsStart.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamGameInfo.h"
#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "TestLevelBuilder.h"
#include "UnObject.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> GStackBenchAllocations{0};
}  // namespace

// Out of line, as the library's are.
[[gnu::noinline]] void* operator new(std::size_t _Size) {
  // Counted without a locked add: the count must not weigh on the new and delete being compared.
  GStackBenchAllocations.store(GStackBenchAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _Memory) noexcept { std::free(_Memory); }
[[gnu::noinline]] void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

namespace {

void StartStackBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    return true;
  }();
  (void)bStarted;
}

// A flow's worth of nesting: an action, a sequence's index, a counter, a larger state, a throw.
template <INT... Kinds> struct TFrameMix {
  static constexpr INT Count = sizeof...(Kinds);
};
using FMixedKinds = TFrameMix<GSOFRAME_Action, 4, 11, 3, 28, GSOFRAME_Throw, 9, 24>;
constexpr INT GMixedCount = FMixedKinds::Count;
// Pushes and pops per iteration: a million of each.
constexpr INT GRounds = 1000000 / GMixedCount;

// The nodes of a tree know the kind they push: the typed push, as they make it.
template <INT... Kinds> void PushMix(UGSOBehaviorExecutionStack* _Stack, UObject* _Node, TFrameMix<Kinds...>) {
  (benchmark::DoNotOptimize(_Stack->PushFrame<Kinds>(_Node)), ...);
}

// The same records, each built in its own block (the heap aligns to 16, as new of a frame does).
template <INT... Kinds> void NewMix(FGSOBehaviorFrame** _Frames, UObject* _Node, TFrameMix<Kinds...>) {
  INT i = 0;
  (
      [&] {
        using T = typename TGSOBehaviorFrameOfKind<Kinds>::Type;
        T* Frame = new (::operator new(sizeof(T))) T;
        Frame->Node = _Node;
        _Frames[i] = Frame;
        benchmark::DoNotOptimize(_Frames[i]);
        ++i;
      }(),
      ...);
}

void BM_PooledStackPushPop(benchmark::State& State) {
  StartStackBenchObjects();
  auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
  // Room for the mix with its alignment, whatever the frames' sizes have grown to.
  Stack->SetArenaSize(16384);
  Stack->Initialize(nullptr, GSOFLOW_Main, GMixedCount + 1);
  for (auto _ : State) {
    for (INT Round = 0; Round < GRounds; ++Round) {
      PushMix(Stack, Stack, FMixedKinds{});
      for (INT i = 0; i < GMixedCount; ++i) benchmark::DoNotOptimize(Stack->PopFrame());
    }
  }
  if (Stack->Frames.Num() != 1) State.SkipWithError("the pushes did not all fit or did not all pop");
  State.SetItemsProcessed(State.iterations() * GRounds * GMixedCount);
}
BENCHMARK(BM_PooledStackPushPop)->Unit(benchmark::kMillisecond);

void BM_NewDeleteFrames(benchmark::State& State) {
  StartStackBenchObjects();
  UObject* const Owner = UObject::GetTransientPackage();
  FGSOBehaviorFrame* Frames[GMixedCount];
  for (auto _ : State) {
    for (INT Round = 0; Round < GRounds; ++Round) {
      NewMix(Frames, Owner, FMixedKinds{});
      for (INT i = GMixedCount - 1; i >= 0; --i) ::operator delete(Frames[i]);
    }
  }
  State.SetItemsProcessed(State.iterations() * GRounds * GMixedCount);
}
BENCHMARK(BM_NewDeleteFrames)->Unit(benchmark::kMillisecond);

// Probes on a chest-like tree: the flow's pair comes from the pool, its action node pushes its
// frame on the working stack and writes the flow's result, the pair goes back.
void BM_TreeHandlesOneShotEvents(benchmark::State& State) {
  StartStackBenchObjects();
  FTestLevelBuilder Level(TEXT("StackBenchmarkMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(Level.GetPackage());
  auto* Node = ConstructObject<UGSOBActionSendKismetEventNode>(Tree);
  Node->mActionTag = FName(TEXT("Default"));
  Tree->mLogicNode = Node;
  auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(Level.GetPackage());
  Instance->Tree = Tree;
  Instance->Initialize(nullptr);
  FGloamSmartObjectEvent Event;
  FGloamSORequestResult Result;
  // An action event, entered as the smart object's logic enters one. Warm up: the pool's pair and
  // its frame list exist once.
  Instance->HandleActionEvent(&Event, Result);
  const long long Before = GStackBenchAllocations.load();
  for (auto _ : State) {
    Result.ResetRequestResult();
    Instance->HandleActionEvent(&Event, Result);
    Instance->Tick(1.f / 30.f);
    benchmark::DoNotOptimize(Result);
  }
  State.counters["allocations/event"] =
      benchmark::Counter(static_cast<double>(GStackBenchAllocations.load() - Before) / static_cast<double>(State.iterations()));
  if (Result.mStatus != 0) State.SkipWithError("the event was not handled");
}
BENCHMARK(BM_TreeHandlesOneShotEvents);

}  // namespace

BENCHMARK_MAIN();
