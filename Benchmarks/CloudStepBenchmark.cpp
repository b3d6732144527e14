// One simulation step of a cloud's lattice of 5,000 and of 40,000 gas cells, with the neighbour
// cache beside it forced off (every neighbour a binary search).
#include "GameObjectsStart.h"
#include "GloamGameNatives.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamNames.h"
#include "TestLevelBuilder.h"
#include "UnName.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Warm smoke in a block of Side x Side x Depth cells, stepped once so that it is on the move.
struct FStepScene {
  FTestLevelBuilder Level{TEXT("CloudStepBenchmarkMap")};
  UGloamLocalizedCloudParticle* Settings = nullptr;
  std::unique_ptr<FGloamCloudGrid> Grids[2];

  FStepScene() {
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Settings = ConstructObject<UGloamLocalizedCloudParticle>(Level.GetPackage());
    FGloamLocalizedCloudType Smoke;
    Smoke.Name = FName(TEXT("Smoke"));
    Smoke.NeutralTemperature = 0.f;
    Smoke.Lifetime = 60.f;
    Settings->CloudTypes.AddItem(Smoke);
    Settings->Sanitize();
    const INT Sizes[2][2] = {{17, 17}, {34, 35}};
    for (INT Index = 0; Index < 2; ++Index) {
      Grids[Index].reset(new FGloamCloudGrid(FVector(0, 0, 2000), 45.f, 30.f, FALSE));
      FGloamCloudGrid& Grid = *Grids[Index];
      const INT Side = Sizes[Index][0], Depth = Sizes[Index][1];
      for (INT I = 0; I < Side; ++I) {
        for (INT J = 0; J < Side; ++J) {
          for (INT K = 0; K < Depth; ++K) {
            // Amounts that differ, so that pressure moves gas everywhere.
            Grid.AddGas(Grid.LatticeToWorld(I - Side / 2, J - Side / 2, K - Depth / 2), 0, 1.f + ((I + J + K) % 3) * 0.5f,
                        0.5f, 50.f, Settings);
          }
        }
      }
      Step(Grid);
    }
  }
  void Step(FGloamCloudGrid& _Grid) const {
    FGloamCloudStepParams Params;
    Params.Settings = Settings;
    Params.DeltaTime = 0.05f;
    _Grid.Step(Params);
  }
  static FStepScene& Get() {
    StartGameObjectSystem();
    static std::unique_ptr<FStepScene> Scene(new FStepScene());
    return *Scene;
  }
};

void RunStep(benchmark::State& State) {
  FStepScene& Scene = FStepScene::Get();
  const FGloamCloudGrid& Source = *Scene.Grids[State.range(0)];
  const UBOOL bCache = State.range(1) != 0;
  INT GasCells = 0;
  for (const FGloamCloudCell& Cell : Source.Cells) GasCells += Scene.Settings->IsCloudType(Cell.Type[0]) ? 1 : 0;
  for (auto _ : State) {
    State.PauseTiming();
    FGloamCloudGrid Grid = Source;
    Grid.bUseNeighbourCache = bCache;
    State.ResumeTiming();
    Scene.Step(Grid);
    benchmark::DoNotOptimize(Grid.ChangeCounter);
  }
  State.counters["gas_cells"] = GasCells;
  State.counters["cells"] = Source.Cells.Num();
}
// Grid 0: about 5,000 gas cells; grid 1: about 40,000 (past 32,766 cells). Cache on, then off.
BENCHMARK(RunStep)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
