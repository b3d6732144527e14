// 10,000 posts of a guard's mindset's six awareness events (filter, track, knowledge reaction,
// stimulus reaction, goal change, container transition) in turn, on a level the test builder
// makes; each iteration is all the posts. The heap allocations made during the posts, by new and
// by the engine's heap, are counted (the events are made once per NPC and refilled, so none is
// expected).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace {

constexpr int NumPosts = 10000;

struct FMindsetScene {
  FTestLevelBuilder* Level = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIAwarenessMindsetManager* Mindset = nullptr;
  UGloamAIEventStimulus* Stimulus = nullptr;
  UGAIK_Disturbance* Knowledge = nullptr;

  FMindsetScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("AwarenessMindsetBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level->Build();
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    auto* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
    if (!AI) return;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
    Mindset->EnsureAwarenessTrigger();
    Mindset->Initialize(AI, 1, nullptr);
    Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
    Stimulus->InitEvent(NPC, 5, NPC->Location, NPC->Location, 1);
    Stimulus->mSeverity = 0;
    Knowledge = ConstructObject<UGAIK_Disturbance>(NPC);
  }
};

FMindsetScene& GetScene() {
  static FMindsetScene Scene;
  return Scene;
}

// One post of the event numbered _Which (0 to 5).
void Post(FMindsetScene& _Scene, int _Which) {
  UGloamAIAwarenessMindsetManager* Mindset = _Scene.Mindset;
  FGloamAIReactionData Reaction;
  switch (_Which) {
    case 0:
      benchmark::DoNotOptimize(Mindset->FilterKnowledge(_Scene.Stimulus));
      break;
    case 1:
      benchmark::DoNotOptimize(Mindset->TrackKnowledge(_Scene.Stimulus));
      break;
    case 2:
      Mindset->ChooseKnowledgeReaction(_Scene.Stimulus, Reaction);
      break;
    case 3:
      Mindset->ChooseStimulusReaction(_Scene.Stimulus, Reaction);
      break;
    case 4:
      benchmark::DoNotOptimize(Mindset->OnGoalChanged(0x0103, 0x0104));
      break;
    default:
      Mindset->OnContainerTransitionKnowledge(_Scene.Knowledge);
      break;
  }
  benchmark::DoNotOptimize(Reaction);
}

void BM_MindsetSixEventPosts(benchmark::State& _State) {
  FMindsetScene& Scene = GetScene();
  if (!Scene.Mindset) {
    _State.SkipWithError("the guard did not spawn");
    return;
  }
  // One round first: the first posts take the machine to the level it then keeps.
  for (int i = 0; i < 6; ++i) Post(Scene, i);
  long long Allocations = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    for (int i = 0; i < NumPosts; ++i) Post(Scene, i % 6);
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  _State.counters["allocs"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
  _State.counters["level"] = Scene.Mindset->GetCurrentLevel();
  _State.counters["per_post"] =
      benchmark::Counter(double(NumPosts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MindsetSixEventPosts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
