// 50 guards' awareness machines, each filtering one stimulus and ticking per frame (half of them
// calm, half suspicious), beside 50 bare one-state machines dispatching one event and ticking:
// the time per NPC of each. The heap allocations made during the frames, by new and by the
// engine's heap, are counted (the mindset refills its six events, so none is expected); a second
// run posts all six events per NPC and frame.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GameStateMachineBase.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int NumNPCs = 50;
constexpr FLOAT FrameTime = 1.f / 30.f;
// A sighting no held disturbance covers: the filter walks every rule and keeps it.
constexpr BYTE StimulusType = 31;

struct FGuard {
  AGloamPawn_NPC* NPC = nullptr;
  UGloamAIAwarenessMindsetManager* Mindset = nullptr;
  UGloamAIEventStimulus* Stimulus = nullptr;
  // An impact on the NPC itself: its own reaction, no alarm.
  UGloamAIEvent* OwnEvent = nullptr;
};

struct FAwarenessScene {
  FTestLevelBuilder* Level = nullptr;
  std::vector<FGuard> Guards;
  UGAIK_Disturbance* Knowledge = nullptr;

  FAwarenessScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("AwarenessHsmBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level->Build();
    for (int Index = 0; Index < NumNPCs; ++Index) {
      const FVector At(-1800.f + 70.f * (Index % 50), -1800.f + 400.f * (Index / 50), 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                       AGloamAIPuppetController::StaticClass()));
      auto* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
      if (!AI) continue;
      NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
      AI->CreateInstances();
      AI->InitKnowledges();
      FGuard Guard;
      Guard.NPC = NPC;
      Guard.Mindset = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
      Guard.Mindset->EnsureAwarenessTrigger();
      Guard.Mindset->Initialize(AI, Index % 2 ? 2 : 1, nullptr);
      Guard.Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
      Guard.Stimulus->InitEvent(NPC, StimulusType, At, At, 1);
      Guard.Stimulus->mSeverity = 1;
      Guard.Stimulus->mDisturbanceId = 1000 + Index;
      Guard.OwnEvent = ConstructObject<UGloamAIEvent>(NPC);
      Guard.OwnEvent->mType = 62;
      Guard.OwnEvent->mSource = NPC;
      Guards.push_back(Guard);
    }
    Knowledge = ConstructObject<UGAIK_Disturbance>(UObject::GetTransientPackage());
  }
};

FAwarenessScene& GetScene() {
  static FAwarenessScene Scene;
  return Scene;
}

void FilterAndTick(FGuard& _Guard) {
  _Guard.Stimulus->mType = StimulusType;
  benchmark::DoNotOptimize(_Guard.Mindset->FilterKnowledge(_Guard.Stimulus));
  benchmark::DoNotOptimize(_Guard.Mindset->Update(FrameTime));
}

void BM_AwarenessFilterAndTick(benchmark::State& _State) {
  FAwarenessScene& Scene = GetScene();
  if ((int)Scene.Guards.size() != NumNPCs) {
    _State.SkipWithError("the guards did not spawn");
    return;
  }
  for (FGuard& Guard : Scene.Guards) FilterAndTick(Guard);
  long long Allocations = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    for (FGuard& Guard : Scene.Guards) FilterAndTick(Guard);
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  _State.counters["allocs_per_frame"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
  _State.counters["per_npc"] =
      benchmark::Counter(double(NumNPCs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AwarenessFilterAndTick);

// All six events per NPC and frame, each refilled and posted, then the tick.
void BM_AwarenessSixEventsAndTick(benchmark::State& _State) {
  FAwarenessScene& Scene = GetScene();
  if ((int)Scene.Guards.size() != NumNPCs) {
    _State.SkipWithError("the guards did not spawn");
    return;
  }
  auto Frame = [&](FGuard& _Guard) {
    UGloamAIAwarenessMindsetManager* Mindset = _Guard.Mindset;
    FGloamAIReactionData Reaction;
    _Guard.Stimulus->mType = StimulusType;
    // Severity 0 asks for no stage: the machines stay where they are.
    _Guard.Stimulus->mSeverity = 0;
    benchmark::DoNotOptimize(Mindset->FilterKnowledge(_Guard.Stimulus));
    benchmark::DoNotOptimize(Mindset->TrackKnowledge(_Guard.Stimulus));
    Mindset->ChooseKnowledgeReaction(_Guard.Stimulus, Reaction);
    Reaction = FGloamAIReactionData();
    Mindset->ChooseStimulusReaction(_Guard.OwnEvent, Reaction);
    benchmark::DoNotOptimize(Mindset->OnGoalChanged(0x0103, 0x0104));
    Mindset->OnContainerTransitionKnowledge(Scene.Knowledge);
    benchmark::DoNotOptimize(Mindset->Update(FrameTime));
    _Guard.Stimulus->mSeverity = 1;
  };
  for (FGuard& Guard : Scene.Guards) Frame(Guard);
  long long Allocations = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    for (FGuard& Guard : Scene.Guards) Frame(Guard);
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  _State.counters["allocs_per_frame"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
  _State.counters["per_npc"] =
      benchmark::Counter(double(NumNPCs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AwarenessSixEventsAndTick);

// -- The anchor: a bare one-state machine answering one event and ticking.

class FBareEvent : public TGameStateEvent<FBareEvent> {
public:
  FBareEvent() : TGameStateEvent(FLAG_InnermostFirst) {}
  INT mValue = 0;
};

class FBareState : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameState::FGameState;
  INT HandleEvent(const FGameStateEvent& _Event) override {
    const auto* Event = GameStateEventCast<FBareEvent>(_Event);
    return Event ? Event->mValue : 0;
  }
};

void BM_BareMachineDispatchAndTick(benchmark::State& _State) {
  std::vector<std::unique_ptr<FGameStateMachine>> Machines;
  for (int Index = 0; Index < NumNPCs; ++Index) {
    Machines.push_back(std::make_unique<FGameStateMachine>());
    Machines.back()->Start(FGameStateMachineDesc{&ConstructGameState<FBareState>}, nullptr, 1024);
  }
  FBareEvent Event;
  Event.mValue = 1;
  long long Allocations = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    for (auto& Machine : Machines) {
      benchmark::DoNotOptimize(Machine->DispatchEvent(Event));
      benchmark::DoNotOptimize(Machine->Tick(FrameTime));
    }
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  _State.counters["allocs_per_frame"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
  _State.counters["per_npc"] =
      benchmark::Counter(double(NumNPCs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareMachineDispatchAndTick);

}  // namespace

BENCHMARK_MAIN();
