// Smart objects of which most sleep: one frame of the smart-object tick manager (its update with
// the dormant visit and the prune, and the three tick groups' calls) beside the anchor, a plain
// loop that ticks only the 100 awake objects and their components. The manager's frame stays near
// the anchor whatever the number of sleepers: it visits 25 of them a frame.
#include "GameObjectsStart.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectTickManager.h"
#include "TestLevelBuilder.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

constexpr INT GAwakeCount = 100;
constexpr FLOAT GFrameTime = 1.f / 30.f;

void StartTickManagerBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    return true;
  }();
  (void)bStarted;
}

// One level of built, begun smart objects, each with its system component and one attached mesh:
// the awake ones drawn this very moment (so they keep ticking), the sleepers unseen for a while.
struct FTickManagerBenchScene {
  FTestLevelBuilder Level;
  std::vector<AGloamSmartObject*> Awake;
  UGloamSmartObjectTickManager* Manager = nullptr;
  INT SleeperCount = 0;

  explicit FTickManagerBenchScene(INT _Sleepers)
      : Level(*FString::Printf("TickManagerBenchmarkMap%d", _Sleepers)), SleeperCount(_Sleepers) {
    Manager = ConstructObject<UGloamSmartObjectTickManager>(UObject::GetTransientPackage());
    // Only this scene refers to it: rooted, so that building the next scene's level keeps it.
    Manager->AddToRoot();
    Level.GetWorldInfo()->TimeSeconds = 100.f;
    for (INT i = 0; i < GAwakeCount + _Sleepers; ++i) {
      const UBOOL bAwake = i % (1 + _Sleepers / GAwakeCount) == 0 && (INT)Awake.size() < GAwakeCount;
      auto* Object = Level.Spawn<AGloamSmartObject>(FVector(FLOAT(i % 100) * 100.f, FLOAT(i / 100) * 100.f, 0.f));
      Object->mSmartObjectFlags |= SOF_ConstructionValid;
      Object->bHasBegunPlay = 1;
      Object->mInitStage = SOSTAGE_Complete;
      Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
      Object->AttachComponent(ConstructObject<UStaticMeshComponent>(Object));
      Object->LastRenderTime = bAwake ? 100.f : 10.f;
      Manager->SetIsTickable(Object, TRUE);
      if (bAwake) Awake.push_back(Object);
    }
    // The requests apply and the prune puts the unseen ones to sleep.
    Manager->Update();
  }

  void ManagerFrame() {
    Manager->Update();
    for (ETickingGroup Group : {TG_PreAsyncWork, TG_DuringAsyncWork, TG_PostAsyncWork}) {
      Manager->TickPriorityActor(Group, LEVELTICK_All, GFrameTime);
      Manager->TickActor(Group, LEVELTICK_All, GFrameTime);
    }
  }

  // The same work for the awake objects, without any bookkeeping.
  void PlainFrame() {
    for (AGloamSmartObject* Object : Awake) {
      Object->Tick(GFrameTime, LEVELTICK_All);
      for (UActorComponent* Component : Object->Components) {
        if (Component) Component->ConditionalTick(GFrameTime);
      }
    }
  }
};

FTickManagerBenchScene& Scene(INT _Sleepers) {
  StartTickManagerBenchObjects();
  // The scenes live to the program's end and are never torn down: the engine goes before them.
  static std::map<INT, FTickManagerBenchScene*> Made;
  FTickManagerBenchScene*& Entry = Made[_Sleepers];
  if (!Entry) Entry = new FTickManagerBenchScene(_Sleepers);
  // The benchmarks run in any order: each in its own scene's world.
  GWorld = Entry->Level.GetWorld();
  return *Entry;
}

// The manager's frame: Update and the three groups' calls.
void BM_TickManagerFrameWithSleepers(benchmark::State& State) {
  FTickManagerBenchScene& Bench = Scene((INT)State.range(0));
  for (auto _ : State) Bench.ManagerFrame();
  if (Bench.Manager->mTickableActors.Num() != GAwakeCount || Bench.Manager->mDormantActors.Num() != Bench.SleeperCount) {
    State.SkipWithError("the awake and the sleeping objects did not stay apart");
  }
  State.SetItemsProcessed(State.iterations() * GAwakeCount);
}
BENCHMARK(BM_TickManagerFrameWithSleepers)->Arg(900)->Arg(9900)->Unit(benchmark::kMicrosecond);

// The anchor: the awake objects ticked in a plain loop.
void BM_PlainTickOfTheAwake(benchmark::State& State) {
  FTickManagerBenchScene& Bench = Scene((INT)State.range(0));
  for (auto _ : State) Bench.PlainFrame();
  State.SetItemsProcessed(State.iterations() * GAwakeCount);
}
BENCHMARK(BM_PlainTickOfTheAwake)->Arg(900)->Arg(9900)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
