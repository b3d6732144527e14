// Path searches over the built-in map's mesh with the two hero-avoiding edge rules installed (the
// end rule as the search's cost, the cost rule as its player factor), beside the same searches
// with the default rules (plain length, no factor). The rules are meant to stay within 1.5 times
// the default searches.
#include "GameContent.h"
#include "GameObjectsStart.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamAvoidHeroRules.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnPawn.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct FPathScene {
  FTestLevelBuilder* Level = nullptr;
  const Ky::Database* Database = nullptr;
  std::vector<std::pair<Ky::Vec3, Ky::Vec3>> Ends;
  AvoidHeroEndRule EndRule;
  AvoidHeroCostRule CostRule;
  const char* Error = nullptr;

  FPathScene() {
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
    KynapseBot* Bot = Controller ? Controller->GetBot() : nullptr;
    Database = Bot && Bot->GetBrain() ? Bot->GetBrain()->GetDatabase() : nullptr;
    if (!Database) {
      Error = "TestWalker has no bot on the mesh";
      return;
    }
    // The hero in the middle of the room's south half, the searches crossing the room round him.
    if (!Level->SpawnPawn(FVector(0.f, -300.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                          AGloamPlayerController::StaticClass())) {
      Error = "no hero";
      return;
    }
    const float Floor = Bot->GetBody().Position.Z;
    const std::pair<float, float> Points[][2] = {
        {{-8.f, 3.f}, {8.f, 3.f}}, {{-8.f, 6.f}, {7.f, -1.f}}, {{-7.f, 8.f}, {8.f, 7.f}}, {{-6.f, 1.f}, {6.f, 6.f}},
        {{8.f, 2.f}, {-8.f, 7.f}}, {{-3.f, 8.f}, {3.f, 1.f}}, {{-8.f, 4.f}, {2.f, 8.f}}, {{7.f, 8.f}, {-7.f, 2.f}},
    };
    for (const auto& Pair : Points) Ends.push_back({Ky::Vec3(Pair[0].first, Pair[0].second, Floor), Ky::Vec3(Pair[1].first, Pair[1].second, Floor)});
    EndRule.Radius = 1.5f;
    CostRule.AvoidRadius = KynapseBot::PlayerAvoidRadius;
  }

  // The searches of one iteration; how many found a way.
  int64_t Search(const Ky::Constraint* _Cost, const Ky::Constraint* _Factor) const {
    int64_t Found = 0;
    for (const auto& [Start, End] : Ends) {
      Ky::PathQuery Query;
      Query.Start = Start;
      Query.End = End;
      Query.Cost = _Cost;
      Query.CostFactor = _Factor;
      Ky::Path Way;
      Found += Database->ComputePath(Query, Way) >= 0;
      benchmark::DoNotOptimize(Way.Cost);
    }
    return Found;
  }
};

FPathScene& GetScene() {
  static FPathScene Scene;
  return Scene;
}

void BM_PathSearchDefaultRules(benchmark::State& _State) {
  FPathScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  int64_t Found = 0;
  for (auto _ : _State) Found += Scene.Search(nullptr, nullptr);
  _State.counters["searches"] = benchmark::Counter(double(Scene.Ends.size()));
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathSearchDefaultRules)->Unit(benchmark::kMicrosecond);

void BM_PathSearchHeroAvoidingRules(benchmark::State& _State) {
  FPathScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  int64_t Found = 0;
  for (auto _ : _State) Found += Scene.Search(&Scene.EndRule, &Scene.CostRule);
  _State.counters["searches"] = benchmark::Counter(double(Scene.Ends.size()));
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathSearchHeroAvoidingRules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
