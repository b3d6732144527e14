// One tick of a burning 10,000-vertex mesh (spreading, burning down, paint, reports, weights,
// lights) beside a plain loop that only computes each vertex's intensity; the tick's scratch
// comes from the frame stack, so it makes no heap allocation of its own.
#include "CountingAllocator.h"
#include "FMemStack.h"
#include "GameObjectsStart.h"
#include "GloamBurnableSMActor.h"
#include "GloamElements.h"
#include "GloamFirePropagationComponent.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnStaticMeshComponent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr INT Quads = 4999;  // 10,000 vertices, 9,998 triangles

struct FFireScene {
  FTestLevelBuilder Level{TEXT("FirePropagationBenchmarkMap")};
  AGloamBurnableSMActor* Burnable = nullptr;
  UGloamFirePropagationComponent* Fire = nullptr;
  TArray<FGloamFireVertexState> Start;

  FFireScene() {
    GIsGame = TRUE;
    Level.AddFloor(FVector(0, 0, -200), 8000.f, 8000.f);
    Level.Build();
    AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
    if (!Game->ElementInteractionManager)
      Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
    GCurrentGameInfo = Game;
    // A strip of quads 2 units long and 10 wide, sharing vertices.
    auto* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    FStaticMeshLODModel& LOD = Mesh->LODModels(Mesh->LODModels.Add());
    for (INT Column = 0; Column <= Quads; ++Column) {
      LOD.Positions.AddItem(FVector(Column * 2.f, 0.f, 0.f));
      LOD.Positions.AddItem(FVector(Column * 2.f, 10.f, 0.f));
    }
    for (INT Quad = 0; Quad < Quads; ++Quad) {
      const INT A = Quad * 2, B = Quad * 2 + 1, C = Quad * 2 + 2, D = Quad * 2 + 3;
      for (INT Index : {A, C, D, A, D, B}) LOD.Indices.AddItem(Index);
    }
    Mesh->BuildFireData();
    Burnable = Level.Spawn<AGloamBurnableSMActor>(FVector());
    Burnable->StaticMeshComponent->SetStaticMesh(Mesh);
    Burnable->StaticMeshComponent->bInstanceColorsNeedUpdate = 1;
    Burnable->StaticMeshComponent->bFireColors = 1;
    Fire = Burnable->mFirePropagation;
    Fire->mPropagationSpeed = 100.f;
    Fire->mIntensityRampTime = 0.5f;
    Fire->mBurnDuration = 60.f;
    Fire->BindComponents();
    // Half the mesh alight and heating, the rest intact: every pass has work.
    for (INT Vertex = 0; Vertex < Fire->mVertexStates.Num() / 2; ++Vertex) Fire->mVertexStates(Vertex).mHeat = 10.f + Vertex % 40;
    Fire->SetBurning(TRUE, FALSE);
    Fire->Tick(0.02f);
    Start = Fire->mVertexStates;
  }
  static FFireScene& Get() {
    StartGameObjectSystem();
    static std::unique_ptr<FFireScene> Scene(new FFireScene());
    return *Scene;
  }
};

// The tick alone is timed: the harness's pause and resume read the CPU clock, which costs more
// than a tenth of the tick, so the scene is set again untimed by the tick's own clock instead.
void FireTick(benchmark::State& State) {
  FFireScene& Scene = FFireScene::Get();
  long long Allocations = 0;
  for (auto _ : State) {
    Scene.Fire->mVertexStates = Scene.Start;
    Scene.Fire->mbBurning = 1;
    FMemMark Mark(GMainThreadMemStack);
    const long long Before = GAllocations.load();
    const auto Start = std::chrono::steady_clock::now();
    Scene.Fire->Tick(0.02f);
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    Allocations += GAllocations.load() - Before;
    benchmark::DoNotOptimize(Scene.Fire->mIntensity);
  }
  State.counters["vertices"] = Scene.Fire->mVertexStates.Num();
  State.counters["heap_allocs_per_tick"] = benchmark::Counter((double)Allocations / State.iterations());
}

// What every tick does at the least: each vertex's intensity.
void IntensityLoop(benchmark::State& State) {
  FFireScene& Scene = FFireScene::Get();
  const FLOAT Full = Max(Scene.Fire->mIntensityRampTime * Scene.Fire->mPropagationSpeed, 0.0001f);
  std::vector<FLOAT> Intensity(Scene.Start.Num());
  for (auto _ : State) {
    for (INT Vertex = 0; Vertex < Scene.Start.Num(); ++Vertex) {
      const FGloamFireVertexState& Vertex_ = Scene.Start(Vertex);
      Intensity[Vertex] = (1.f - Vertex_.mBurnt) * Min(1.f, Vertex_.mHeat / Full);
    }
    benchmark::DoNotOptimize(Intensity.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(FireTick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(IntensityLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
