// One frame of perception reports to the global disturbances manager: 50 guards each report 10
// noises against 200 live disturbances; each iteration is the frame. Every noise matches a live
// disturbance at a different depth of the newest-first search, so the array stays at 200.
#include "GameObjectsStart.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnController.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NumGuards = 50;
constexpr int StimuliPerGuard = 10;
constexpr int NumDisturbances = 200;

// The guards, live disturbances and stimuli are built once and reused by every iteration, so
// object construction stays out of the timed loop.
struct FReportScene {
  FTestLevelBuilder* Level = nullptr;
  UGloamAIGlobalDisturbancesManager* Global = nullptr;
  std::vector<AGloamPawn_NPC*> Guards;
  std::vector<UGloamAIEventStimulus*> Stimuli;

  FReportScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("DisturbanceReportBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level->Build();
    // The manager's owner without a STAGE: the reports' notices go nowhere.
    auto* AI = ConstructObject<UGloamAIManager>(UObject::GetTransientPackage());
    Global = ConstructObject<UGloamAIGlobalDisturbancesManager>(UObject::GetTransientPackage());
    Global->SetOwner(AI);
    auto* Data = ConstructObject<UGloamNPCDataSet>(UObject::GetTransientPackage());
    // Maps kind 3 to type 2. The disturbances below carry that type with subtype 3, and the
    // stimuli are raised with kind 3, so these numbers must change together.
    FGloamNPCDisturbanceType Noises;
    Noises.mKinds.AddItem(3);
    Noises.mType = 2;
    Data->mDisturbanceTypes.AddItem(Noises);
    for (int Guard = 0; Guard < NumGuards; ++Guard) {
      // Ten guards to a row, 300 units apart: guard 37 stands at (2100, 900, 100).
      const FVector At((FLOAT)(Guard % 10) * 300.f, (FLOAT)(Guard / 10) * 300.f, 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(
          Level->SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      // A failed spawn leaves Guards short and Stimuli empty; the benchmark checks the guard count
      // before it uses the scene.
      if (!NPC) return;
      NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
      NPC->mNPCDefinition->mDefaultData = Data;
      Guards.push_back(NPC);
    }
    for (int Index = 0; Index < NumDisturbances; ++Index) {
      auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Global);
      Disturbance->Id = ++Global->mIdCounter;
      Disturbance->Type = 2;
      Disturbance->Subtype = 3;
      // Neighbours are 17 units apart along X. The stimuli repeat this formula, so each lands
      // exactly on its target's location.
      Disturbance->Location = FVector((FLOAT)Index * 17.f, 50.f, 0.f);
      Global->mDisturbances.AddItem(Disturbance);
    }
    for (int Guard = 0; Guard < NumGuards; ++Guard) {
      for (int Report = 0; Report < StimuliPerGuard; ++Report) {
        auto* Event = ConstructObject<UGloamAIEventStimulus>(Guards[Guard]);
        // Guard 3's report 2 gives 111 + 22 = 133, which is 66 entries before the newest one, at
        // index 199. A guard's ten targets all differ, as their offsets run from 0 to 99.
        const int Target = (Guard * 37 + Report * 11) % NumDisturbances;
        Event->InitEvent(Guards[Guard], 3, FVector((FLOAT)Target * 17.f, 50.f, 0.f), FVector(0, 0, 0), -1);
        Event->mSeverity = 1;
        Stimuli.push_back(Event);
      }
    }
  }
};

FReportScene& GetScene() {
  static FReportScene Scene;
  return Scene;
}

void BM_ReportStimulusFrame(benchmark::State& _State) {
  // Fetched before the loop, so the first call's scene construction is not timed.
  FReportScene& Scene = GetScene();
  if ((int)Scene.Guards.size() != NumGuards) {
    _State.SkipWithError("the guards did not spawn");
    return;
  }
  for (auto _ : _State) {
    for (int Index = 0; Index < (int)Scene.Stimuli.size(); ++Index) {
      FGloamAIReactionData Result;
      // Stimuli were added guard by guard, ten each, so the division recovers the reporter:
      // stimulus 37 belongs to guard 3. Changing the order in which they are added would break
      // this pairing.
      Scene.Global->ReportStimulus(Scene.Stimuli[Index], Result, Scene.Guards[Index / StimuliPerGuard]);
      benchmark::DoNotOptimize(Result);
    }
  }
  // Read after the last frame: a value other than 200 means that reports added or removed
  // disturbances, and the timings no longer describe the intended array size.
  _State.counters["disturbances"] = Scene.Global->GetNumGlobalDisturbances();
}
BENCHMARK(BM_ReportStimulusFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
