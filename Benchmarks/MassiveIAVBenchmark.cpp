// The massive IAV manager's tick over 40 components of 100 instances, the viewer stepping past the
// rebuild distance every frame (so every tick sorts again), every component drawn and a fixed frame
// budget of spawns; beside a brute-force choice that sorts every component by its box distance
// with std::sort each frame and spawns and releases within the same budget. Both start from a
// warm pool; allocations are counted per tick.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamIAVComponent.h"
#include "GloamMassiveIAVManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr INT GComponentCount = 40;
constexpr INT GInstanceCount = 100;
constexpr INT GFrameBudget = 400;
constexpr FLOAT GCategoryDistance = 1200.f;
constexpr FLOAT GRebuildDistance = 50.f;

struct FScene {
  FTestLevelBuilder Level{TEXT("MassiveIAVBenchmarkMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamMassiveIAVManager* Manager = nullptr;
  std::vector<UGloamIAVComponent*> Components;
  FLOAT Now = 0.f;
  INT Frame = 0;

  FScene() {
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    AWorldInfo* Info = Level.GetWorldInfo();
    Info->MassiveIAVFrameBudget = GFrameBudget;
    Info->MassiveIAVRebuildDistance = GRebuildDistance;
    for (FMassiveIAVCategorySettings* Table : {Info->MassiveIAVCategories, Info->MassiveIAVCategoriesHighEnd}) {
      for (INT Category = 0; Category < 3; ++Category) Table[Category].Distance = GCategoryDistance;
    }
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Manager = ConstructObject<UGloamMassiveIAVManager>(Level.GetPackage());
    UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    // A 8 x 5 grid of components 600 apart round the viewer.
    for (INT Index = 0; Index < GComponentCount; ++Index) {
      const FVector At(-2100.f + (Index % 8) * 600.f, -1200.f + (Index / 8) * 600.f, 0.f);
      auto* Actor = Level.Spawn<AGloamIAVActor>(At);
      UGloamIAVComponent* Component = Actor->IAVComponent;
      Component->Category = (BYTE)(Index % 3);
      Component->MeshEntries.AddItem(FGloamIAVMeshEntry());
      Component->MeshEntries(0).Mesh = Mesh;
      Component->PhysicsEntries.AddItem(FGloamIAVPhysicsEntry());
      Component->DisplaySettings.AddItem(FGloamIAVDisplaySettings());
      for (INT Instance = 0; Instance < GInstanceCount; ++Instance) {
        FGloamIAVInstance Record;
        Record.Location = At + FVector((Instance % 10) * 20.f, (Instance / 10) * 20.f, 0.f);
        Component->Instances.AddItem(Record);
      }
      Component->PostLoad();
      Manager->AddIAVActor(Actor);
      Components.push_back(Component);
    }
  }
  // The viewer steps 60 units back and forth, past the rebuild distance; everything was just drawn.
  void Advance() {
    ++Frame;
    Now += 1.f / 30.f;
    Level.GetWorldInfo()->TimeSeconds = Now;
    Hero->Location = FVector((Frame & 1) ? 60.f : 0.f, 0.f, 100.f);
    for (UGloamIAVComponent* Component : Components) Component->LastRenderTime = Now;
  }
};

void BM_MassiveIAVManagerTick(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  for (INT Warm = 0; Warm < 30; ++Warm) {
    Scene.Advance();
    Scene.Manager->Tick(1.f / 30.f);
  }
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    Scene.Advance();
    Scene.Manager->Tick(1.f / 30.f);
    benchmark::DoNotOptimize(Scene.Manager->mRebuildCount);
  }
  State.counters["allocs/tick"] = (double)(GAllocations.load() - Before) / (double)State.iterations();
  INT Spawned = 0;
  for (UGloamIAVComponent* Component : Scene.Components) Spawned += Component->HasSpawnedComponents() ? 1 : 0;
  State.counters["spawned"] = (double)Spawned;
}
BENCHMARK(BM_MassiveIAVManagerTick)->Unit(benchmark::kMicrosecond);

// Every frame every component sorted by its box distance; those within their distance are wanted,
// the others released, then the wanted ones spawned, all within the same frame budget.
void BM_BruteForceSortByBoxDistance(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  struct FEntry {
    UGloamIAVComponent* Component;
    FLOAT Distance;
  };
  std::vector<FEntry> Order;
  Order.reserve(Scene.Components.size());
  TArray<UGloamIAVStaticMeshComponent*> Pool;
  auto Step = [&]() {
    Scene.Advance();
    const FVector View = Scene.Hero->GetPawnViewLocation();
    Order.clear();
    for (UGloamIAVComponent* Component : Scene.Components) {
      Order.push_back({Component, MassiveIAVBoxDistanceSquared(View, Component->InstanceBounds.Min, Component->InstanceBounds.Max)});
    }
    std::sort(Order.begin(), Order.end(), [](const FEntry& _A, const FEntry& _B) { return _A.Distance < _B.Distance; });
    INT Budget = GFrameBudget;
    const FLOAT Limit = GCategoryDistance * GCategoryDistance;
    for (auto It = Order.rbegin(); It != Order.rend() && Budget > 0; ++It) {
      if (It->Distance > Limit && It->Component->HasSpawnedComponents()) {
        Budget -= It->Component->Instances.Num();
        It->Component->ReleaseInstances(Pool, 0);
      }
    }
    for (auto It = Order.begin(); It != Order.end() && Budget > 0; ++It) {
      if (It->Distance <= Limit && It->Component->LastRenderTime >= Scene.Now - 0.2f && !It->Component->HasSpawnedComponents()) {
        It->Component->SpawnInstances(Pool, 0);
        Budget -= It->Component->Instances.Num();
      }
    }
  };
  for (INT Warm = 0; Warm < 30; ++Warm) Step();
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    Step();
    benchmark::DoNotOptimize(Order.data());
  }
  State.counters["allocs/tick"] = (double)(GAllocations.load() - Before) / (double)State.iterations();
}
BENCHMARK(BM_BruteForceSortByBoxDistance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
