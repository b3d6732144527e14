// 2,000 resting smart objects, all asleep in the smart-object tick manager: its frame (its update
// with the visit of a few sleepers, the three tick groups and the component pass), the
// NeedsTicking test it asks of every ticking object, and the anchor: a loop that reads one flag
// word per object.
#include "GameObjectsStart.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSmartObjectTickManager.h"
#include "TestLevelBuilder.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr INT GObjectCount = 2000;

void StartTickBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    return true;
  }();
  (void)bStarted;
}

// The objects of one level: built, begun, each with its system component and one attached mesh,
// at rest and unseen for a while; all ticking through one manager.
struct FTickBenchScene {
  FTestLevelBuilder Level{TEXT("TickBenchmarkMap")};
  std::vector<AGloamSmartObject*> Objects;
  UGloamSmartObjectTickManager* Manager = nullptr;

  FTickBenchScene() {
    Manager = ConstructObject<UGloamSmartObjectTickManager>(UObject::GetTransientPackage());
    Level.GetWorldInfo()->TimeSeconds = 100.f;
    for (INT i = 0; i < GObjectCount; ++i) {
      auto* Object = Level.Spawn<AGloamSmartObject>(FVector(FLOAT(i % 50) * 100.f, FLOAT(i / 50) * 100.f, 0.f));
      Object->mSmartObjectFlags |= SOF_ConstructionValid;
      Object->bHasBegunPlay = 1;
      Object->mInitStage = SOSTAGE_Complete;
      Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
      Object->AttachComponent(ConstructObject<UStaticMeshComponent>(Object));
      Object->LastRenderTime = 10.f;
      Manager->SetIsTickable(Object, TRUE);
      Objects.push_back(Object);
    }
  }

  void Frame() {
    Manager->Update();
    for (ETickingGroup Group : {TG_PreAsyncWork, TG_DuringAsyncWork, TG_PostAsyncWork}) {
      Manager->TickPriorityActor(Group, LEVELTICK_All, 1.f / 30.f);
      Manager->TickActor(Group, LEVELTICK_All, 1.f / 30.f);
    }
    Manager->UpdateComponents();
  }
};

FTickBenchScene& Scene() {
  StartTickBenchObjects();
  static FTickBenchScene Made;
  return Made;
}

// The manager's frame over the resting objects.
void BM_TickManagerFrame(benchmark::State& State) {
  FTickBenchScene& Bench = Scene();
  for (auto _ : State) Bench.Frame();
  if (Bench.Manager->mDormantActors.Num() != GObjectCount) State.SkipWithError("a resting object woke or left");
  State.SetItemsProcessed(State.iterations() * GObjectCount);
}
BENCHMARK(BM_TickManagerFrame)->Unit(benchmark::kMicrosecond);

// The test the manager asks of each ticking object; none of the resting ones needs ticking.
void BM_NeedsTick(benchmark::State& State) {
  FTickBenchScene& Bench = Scene();
  INT Needing = 0;
  for (auto _ : State) {
    Needing = 0;
    for (AGloamSmartObject* Object : Bench.Objects) Needing += Object->NeedsTicking() ? 1 : 0;
    benchmark::DoNotOptimize(Needing);
  }
  if (Needing != 0) State.SkipWithError("a resting object needs ticking");
  State.SetItemsProcessed(State.iterations() * GObjectCount);
}
BENCHMARK(BM_NeedsTick)->Unit(benchmark::kMicrosecond);

// The anchor: one flag word read per object.
void BM_FlagWordAnchor(benchmark::State& State) {
  FTickBenchScene& Bench = Scene();
  for (auto _ : State) {
    DWORD Flags = 0;
    for (AGloamSmartObject* Object : Bench.Objects) Flags |= Object->mSmartObjectFlags;
    benchmark::DoNotOptimize(Flags);
  }
  State.SetItemsProcessed(State.iterations() * GObjectCount);
}
BENCHMARK(BM_FlagWordAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
