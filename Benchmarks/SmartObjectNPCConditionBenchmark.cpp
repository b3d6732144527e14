// The NPC-prevents-interaction condition over 200 NPCs, each with its AI, in the hero's room (the
// hero and the room looked up as the condition does, every NPC within reach but none aware, so
// that each is examined), beside a brute-force loop over the same NPCs held in an array that makes
// the same distance, death and awareness tests. Allocations are counted per evaluation.
#include "GameObjectsStart.h"
#include "BehaviorTree/Conditions/GSOBConditionWorldState.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> GNPCBenchAllocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t _Size) {
  GNPCBenchAllocations.store(GNPCBenchAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _Memory) noexcept { std::free(_Memory); }
[[gnu::noinline]] void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

namespace {

constexpr INT GNPCCount = 200;
constexpr FLOAT GReach = 1500.f;

struct FSelf : IGloamSmartObjectInterface {
  UObject* Implementor = nullptr;
  UObject* GetImplementor() override { return Implementor; }
};

struct FScene {
  FTestLevelBuilder Level{TEXT("NPCConditionBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  std::vector<AGloamPawn_NPC*> NPCs;
  UGSOBConditionNPCPreventInteraction* Condition = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  FSelf Self;
  FGloamSmartObjectEvent Event;

  FScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    // The room and its NPCs first, as a map has its guards in place before the player arrives.
    auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 200));
    Room->mRoomId = 1;
    Room->mExtent = FVector(3000, 3000, 200);
    for (INT Index = 0; Index < GNPCCount; ++Index) {
      const FVector At(-1000.f + (Index % 20) * 100.f, -500.f + (Index / 20) * 100.f + 50.f, 90.f);
      auto* NPC = Level.Spawn<AGloamPawn_NPC>(At);
      NPC->mAwarenessState = 1;
      // Each guard has its AI, as the map's NPCs have.
      auto* AI = Level.Spawn<AGloamAIPuppetController>(At);
      AI->Pawn = NPC;
      NPC->Controller = AI;
      Room->AddActor(NPC);
      NPCs.push_back(NPC);
    }
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Hero->mCurrentRoomId = 1;
    auto* Object = Level.Spawn<AGloamSmartObject>(FVector(0, 300, 0));
    auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(Level.GetPackage());
    Instance->Owner = Component;
    Self.Implementor = Object;
    Condition = ConstructObject<UGSOBConditionNPCPreventInteraction>(Level.GetPackage());
    Condition->mRadius = GReach;
  }
};

void ReportAllocations(benchmark::State& _State, long long _Before) {
  _State.counters["allocations/evaluation"] =
      benchmark::Counter(static_cast<double>(GNPCBenchAllocations.load() - _Before) / static_cast<double>(_State.iterations()));
}

void BM_NPCPreventInteraction(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  if (Scene.NPCs.size() != (size_t)GNPCCount || !Scene.Hero) {
    State.SkipWithError("the scene was not built");
    return;
  }
  const long long Before = GNPCBenchAllocations.load();
  for (auto _ : State) {
    UBOOL bPrevents = Scene.Condition->CheckCondition(Scene.Instance, &Scene.Event, &Scene.Self);
    benchmark::DoNotOptimize(bPrevents);
  }
  ReportAllocations(State, Before);
}
BENCHMARK(BM_NPCPreventInteraction)->Unit(benchmark::kMicrosecond);

// The same answer from the NPCs and the hero held by pointer.
void BM_BruteForceDistanceLoop(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  const AGloamPawn_Hero* Hero = Scene.Hero;
  const FLOAT RadiusSquared = GReach * GReach;
  const long long Before = GNPCBenchAllocations.load();
  for (auto _ : State) {
    UBOOL bPrevents = FALSE;
    for (const AGloamPawn_NPC* NPC : Scene.NPCs) {
      if ((NPC->Location - Hero->Location).SizeSquared() > RadiusSquared) continue;
      if (!NPC->IsDead() && NPC->GetAwarenessState() > 2) {
        bPrevents = TRUE;
        break;
      }
    }
    benchmark::DoNotOptimize(bPrevents);
  }
  ReportAllocations(State, Before);
}
BENCHMARK(BM_BruteForceDistanceLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
