// Guards' sight lines through a cloud component of about 10,000 cells: the walk's own choice
// between testing every cell and marching along the line, beside testing every cell always. The
// lines cross the whole component, or a tenth of it. Per line: see the "per_line" counters.
#include "GameObjectsStart.h"
#include "GloamGameNatives.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamNames.h"
#include "TestLevelBuilder.h"
#include "UnName.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr INT NumLines = 100;
constexpr INT Side = 19;

// One component: a block of thin smoke (so that no line stops early) with its boundary.
struct FCloudScene {
  FTestLevelBuilder Level{TEXT("CloudOpacityBenchmarkMap")};
  AGloamLocalizedCloud* Cloud = nullptr;
  FBox Bounds;
  TArray<FVector> Through[2];
  TArray<FVector> Tenth[2];

  FCloudScene() {
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    UGloamLocalizedCloudParticle* Settings = ConstructObject<UGloamLocalizedCloudParticle>(Level.GetPackage());
    FGloamLocalizedCloudType Smoke;
    Smoke.Name = FName(TEXT("Smoke"));
    Smoke.ElementMask = 0x600;
    Smoke.SightDensity = 1.f;
    Settings->CloudTypes.AddItem(Smoke);
    Settings->Sanitize();
    const FVector Centre(0, 0, 1500);
    Cloud = Level.Spawn<AGloamLocalizedCloud>(Centre);
    Cloud->Settings = Settings;
    Cloud->AddGas(Centre, 0, 0.0001f, 0.f, 50.f);
    FGloamCloudGrid& Grid = *Cloud->CloudComponents[0]->Grid;
    for (INT I = 0; I < Side; ++I) {
      for (INT J = 0; J < Side; ++J) {
        for (INT K = 0; K < Side; ++K) {
          Grid.AddGas(Grid.LatticeToWorld(I - Side / 2, J - Side / 2, K - Side / 2), 0, 0.0001f, 0.f, 50.f, Settings);
        }
      }
    }
    Cloud->Tick(0.001f, LEVELTICK_All);
    Bounds = Cloud->CloudComponents[0]->CloudBounds;
    // Lines across the block at heights and sides spread over it, and segments a tenth as long
    // inside it.
    const FVector Size = Bounds.Max - Bounds.Min;
    for (INT Line = 0; Line < NumLines; ++Line) {
      const FLOAT U = ((Line * 37) % NumLines) / (FLOAT)NumLines, V = ((Line * 61) % NumLines) / (FLOAT)NumLines;
      const FVector A(Bounds.Min.X - 100.f, Bounds.Min.Y + Size.Y * U, Bounds.Min.Z + Size.Z * V);
      const FVector B(Bounds.Max.X + 100.f, Bounds.Max.Y - Size.Y * V, Bounds.Max.Z - Size.Z * U);
      Through[0].AddItem(A);
      Through[1].AddItem(B);
      const FVector Middle = (A + B) * 0.5f, Half = (B - A) * 0.05f;
      Tenth[0].AddItem(Middle - Half);
      Tenth[1].AddItem(Middle + Half);
    }
  }

  static FCloudScene& Get() {
    StartGameObjectSystem();
    static std::unique_ptr<FCloudScene> Scene(new FCloudScene());
    return *Scene;
  }
};

void RunLines(benchmark::State& State, BYTE _Method, UBOOL _bTenth) {
  FCloudScene& Scene = FCloudScene::Get();
  const TArray<FVector>* Lines = _bTenth ? Scene.Tenth : Scene.Through;
  for (auto _ : State) {
    for (INT Line = 0; Line < NumLines; ++Line) {
      benchmark::DoNotOptimize(Scene.Cloud->Opacity(Lines[0][Line], Lines[1][Line], AGloamLocalizedCloud::SightStopOpacity,
                                                    CLOUDELEMENT_BlocksSight, _Method));
    }
  }
  State.counters["cells"] = Scene.Cloud->CloudComponents[0]->GetNumCells();
  State.counters["per_line"] = benchmark::Counter((double)NumLines, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

void BM_SightLines_Choose_Through(benchmark::State& State) { RunLines(State, CLOUDWALK_Choose, FALSE); }
void BM_SightLines_TestEveryCell_Through(benchmark::State& State) { RunLines(State, CLOUDWALK_TestEveryCell, FALSE); }
void BM_SightLines_Choose_Tenth(benchmark::State& State) { RunLines(State, CLOUDWALK_Choose, TRUE); }
void BM_SightLines_TestEveryCell_Tenth(benchmark::State& State) { RunLines(State, CLOUDWALK_TestEveryCell, TRUE); }
// Each line on its own, both ways (the best of many runs each): the worst ratio of the choice to
// testing every cell over all 200 lines, as "worst_ratio".
void BM_SightLines_WorstLineRatio(benchmark::State& State) {
  FCloudScene& Scene = FCloudScene::Get();
  auto Time = [&](const FVector& _A, const FVector& _B, BYTE _Method) {
    double Best = 1e30;
    for (INT Run = 0; Run < 30; ++Run) {
      const auto Start = std::chrono::steady_clock::now();
      for (INT Repeat = 0; Repeat < 4; ++Repeat) {
        benchmark::DoNotOptimize(
            Scene.Cloud->Opacity(_A, _B, AGloamLocalizedCloud::SightStopOpacity, CLOUDELEMENT_BlocksSight, _Method));
      }
      Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    }
    return Best;
  };
  double Worst = 0.0;
  for (auto _ : State) {
    for (const TArray<FVector>* Lines : {Scene.Through, Scene.Tenth}) {
      for (INT Line = 0; Line < NumLines; ++Line) {
        Worst = std::max(Worst, Time(Lines[0][Line], Lines[1][Line], CLOUDWALK_Choose) /
                                    Time(Lines[0][Line], Lines[1][Line], CLOUDWALK_TestEveryCell));
      }
    }
  }
  State.counters["worst_ratio"] = Worst;
}

BENCHMARK(BM_SightLines_Choose_Through);
BENCHMARK(BM_SightLines_TestEveryCell_Through);
BENCHMARK(BM_SightLines_Choose_Tenth);
BENCHMARK(BM_SightLines_TestEveryCell_Tenth);
BENCHMARK(BM_SightLines_WorstLineRatio)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
