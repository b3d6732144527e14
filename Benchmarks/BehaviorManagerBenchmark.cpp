// One frame of the NPCs' behaviour managers: 50 NPCs, each running a three-deep chain of behaviours
// that keep running, one manager Update per NPC and iteration (per_npc is one NPC's update). Beside
// it the floor: the same 150 behaviours updated by a plain loop over them.
#include "GameObjectsStart.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <vector>

// A behaviour that runs on: a little work per update, never finished.
class UBMBenchBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UBMBenchBehavior, UGloamAIBehavior, 0, BehaviorManagerBenchmark)

public:
  // Gives every update a write to the object's own memory, so the plain loop has real work to time
  // as well.
  FLOAT mElapsed = 0.f;
  UBOOL Update(FLOAT _DeltaTime) override {
    mElapsed += _DeltaTime;
    // This class doesn't mark itself as succeeded; it passes on what the base reports, so repeated
    // frames go on updating the same chain.
    return IsSucceeded();
  }
};
IMPLEMENT_CLASS(UBMBenchBehavior) {}

namespace {

constexpr INT NPCCount = 50;
constexpr INT ChainDepth = 3;
constexpr FLOAT Frame = 1.f / 30.f;

void StartObjects() {
  // The static's initialiser runs once, however often the benchmark functions are entered. It has
  // to run before FNPCs constructs a UBMBenchBehavior, whose class is registered here.
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("BehaviorManagerBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UBMBenchBehavior>(); });
    return true;
  }();
  (void)bStarted;
}

struct FNPCs {
  // Declared first, so the level exists before the constructor body spawns into it and is
  // destroyed after the two vectors, which hold plain pointers to objects made in its package.
  FTestLevelBuilder Level{TEXT("BehaviorManagerBenchmark")};
  std::vector<UGloamAIBehaviorManager*> Managers;
  std::vector<UGloamAIBehavior*> Behaviors;

  FNPCs() {
    Level.AddFloor(FVector(0, 0, 0), 5000.f, 5000.f);
    Level.Build();
    for (INT i = 0; i < NPCCount; ++i) {
      // Ten columns by five rows, 800 units apart: i = 0 stands at (-4000, -4000), i = 49 at
      // (3200, -800).
      const FVector At(-4000.f + (i % 10) * 800.f, -4000.f + (i / 10) * 800.f, 90.f);
      AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                                 AGloamAIPuppetController::StaticClass()));
      AGloamAIController* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
      if (!AI) continue;
      UGloamAIBehaviorManager* Manager = ConstructObject<UGloamAIBehaviorManager>(Level.GetPackage());
      Manager->Init(AI);
      UGloamAIBehavior* Parent = nullptr;
      for (INT Depth = 0; Depth < ChainDepth; ++Depth) {
        UGloamAIBehavior* Behavior = ConstructObject<UBMBenchBehavior>(Level.GetPackage());
        Behavior->Init(AI);
        // The first behaviour has no parent and starts on its own; the second becomes its child,
        // and the third the child of the second.
        if (Parent) {
          Manager->StartChildBehavior(Parent, Behavior);
        } else {
          Manager->StartBehavior(Behavior);
        }
        // One update after each start, so a parent has been through an update before its child is
        // attached, and all of this set-up stays outside the timed loop.
        Manager->Update(Frame);
        Behaviors.push_back(Behavior);
        Parent = Behavior;
      }
      Managers.push_back(Manager);
    }
  }
};

void Report(benchmark::State& State) {
  State.counters["npcs"] = NPCCount;
  // The rate is 50 times the iterations divided by the time, and kInvert turns it into time per
  // NPC: an iteration of 100 microseconds gives 2 microseconds.
  State.counters["per_npc"] =
      benchmark::Counter((double)NPCCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BehaviorManagerUpdate(benchmark::State& State) {
  StartObjects();
  FNPCs NPCs;
  for (UGloamAIBehavior* Behavior : NPCs.Behaviors) {
    // After SkipWithError the timed loop below runs no iterations, so a chain that isn't running
    // yields an error instead of a time.
    if (!Behavior->IsStarted()) State.SkipWithError("a chain did not start");
  }
  for (auto _ : State) {
    for (UGloamAIBehaviorManager* Manager : NPCs.Managers) Manager->Update(Frame);
  }
  Report(State);
}
BENCHMARK(BM_BehaviorManagerUpdate)->Unit(benchmark::kMicrosecond);

// The floor: the same behaviours' Update calls, nothing else.
void BM_PlainBehaviorLoop(benchmark::State& State) {
  StartObjects();
  FNPCs NPCs;
  for (auto _ : State) {
    // The Update calls go straight to the behaviours, NPC by NPC and parent before child, in the
    // order the fixture stored them. DoNotOptimize keeps each result in use.
    for (UGloamAIBehavior* Behavior : NPCs.Behaviors) benchmark::DoNotOptimize(Behavior->Update(Frame));
  }
  Report(State);
}
BENCHMARK(BM_PlainBehaviorLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
