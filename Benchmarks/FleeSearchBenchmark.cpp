// FFleeSearch::Search on the built-in map's mesh (inner 300, outer 1,500 units) with TestWalker's
// bot fleeing a threat 5 m behind it, beside bare mesh ray casts of the navigation layer, one per
// link the search's grid ends with (each sample's link to what it was made from, and each ring
// link): fewer than the search casts, as its refused samples are not counted. The search is meant
// to stay within 1.5 times the casts and to allocate nothing after its first search.
#include "CountingAllocator.h"
#include "GameContent.h"
#include "GameObjectsStart.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamFleeSearch.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnPawn.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct FFleeScene {
  FTestLevelBuilder* Level = nullptr;
  KynapseBot* Bot = nullptr;
  const Ky::Database* Database = nullptr;
  FFleeSearch Search;
  Ky::Vec3 Threat;
  std::vector<std::pair<Ky::Vec3, Ky::Vec3>> Rays;
  const char* Error = nullptr;

  FFleeScene() {
    StartGameObjectSystem();
    setenv("GLOAM_SOURCE_DIR", GLOAM_BENCHMARK_SOURCE_DIR, 0);
    UseGameContent();
    if (!UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None)) {
      Error = "the test map did not load";
      return;
    }
    Level = new FTestLevelBuilder(TEXT("GloamTestMap"));
    PopulateLevel(Level->GetWorld(), Level->GetLevel());
    APawn* Walker = Level->FindActor<APawn>(TEXT("TestWalker"));
    Level->BeginPlay();
    Level->Tick(1.f / 20.f);
    auto* Controller = Walker ? Cast<AKynapseAIController>(Walker->Controller) : nullptr;
    Bot = Controller ? Controller->GetBot() : nullptr;
    Database = Bot && Bot->GetBrain() ? Bot->GetBrain()->GetDatabase() : nullptr;
    if (!Database) {
      Error = "TestWalker has no bot on the mesh";
      return;
    }
    Walker->Location = FVector(-300.f, -300.f, Walker->Location.Z);
    Search.Init(3.f, 15.f, 5.4977875f);
    Search.SetBot(Bot);
    Bot->GetBody().SetFrontAndAngles(Ky::Vec3(1.f, 0.f, 0.f));
    Threat = Bot->GetBody().Position - Ky::Vec3(5.f, 0.f, 0.f);
    if (!Search.Search(Threat)) {
      Error = "the search found nothing";
      return;
    }
    const FFleeGraph& Graph = Search.Graph;
    for (INT Id = 1; Id < Graph.Nodes.Num(); ++Id) {
      const FFleeNode& Node = Graph.Nodes[Id];
      for (INT i = 0; i < Node.LinkCount; ++i) {
        const FFleeLink& Link = Node.Links[i];
        if (i == 0 || Link.Direction == FLEELINK_Forward) Rays.push_back({Graph.Nodes[Link.Node].Position, Node.Position});
      }
    }
  }
};

FFleeScene& GetScene() {
  static FFleeScene Scene;
  return Scene;
}

void BM_FleeSearch(benchmark::State& _State) {
  FFleeScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  Scene.Search.Search(Scene.Threat);
  // Counted round the search alone: the benchmark loop itself may allocate now and then.
  long long Allocations = 0;
  int64_t Nodes = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations;
    benchmark::DoNotOptimize(Scene.Search.Search(Scene.Threat));
    Allocations += GAllocations - Before;
    Nodes += Scene.Search.Graph.Nodes.Num();
  }
  _State.counters["nodes"] = benchmark::Counter(double(Nodes), benchmark::Counter::kAvgIterations);
  _State.counters["allocations"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FleeSearch)->Unit(benchmark::kMicrosecond);

void BM_BareRayCasts(benchmark::State& _State) {
  FFleeScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  int64_t Clear = 0;
  for (auto _ : _State) {
    for (const auto& [From, To] : Scene.Rays) {
      Ky::Vec3 Hit;
      Clear += Scene.Database->RayCast(From, To, 0xFFFFFFFFu, &Hit);
      benchmark::DoNotOptimize(Hit);
    }
  }
  _State.counters["rays"] = benchmark::Counter(double(Scene.Rays.size()));
  _State.counters["clear"] = benchmark::Counter(double(Clear), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareRayCasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
