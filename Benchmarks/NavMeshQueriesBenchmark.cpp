// FindNearestNavMeshPoint for 1,000 points 30 units above the built-in map's floor (some over the
// pillar's hole), beside Detour's bare dtNavMeshQuery::findNearestPoly over the same box on the
// same mesh (meant to stay within 3 times it); each iteration is all the points. The allocations
// per query are counted: the box query's buffer is allocated once.
#include "CountingAllocator.h"
#include "GloamNavMeshQueries.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapStart.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

namespace {

constexpr int NumPoints = 1000;
constexpr float SearchRadius = 200.f;
constexpr float HeightTolerance = 100.f;

struct FMapScene {
  // Lives as long as the program: the world points into it.
  FTestMapWithHero* Map = nullptr;
  FGloamNavMeshAgent Agent;
  const Ky::Database* Database = nullptr;
  dtNavMeshQuery* Query = nullptr;
  std::vector<FVector> Points;
  const char* Error = nullptr;

  FMapScene() {
    Map = StartTestMap(Error);
    if (Error) return;
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    Agent.mWorld = Navigation ? Navigation->GetKitWorld() : nullptr;
    Database = Agent.mWorld ? Agent.mWorld->GetDatabaseManager().GetDatabase(0) : nullptr;
    if (!Database || !Database->HasData() || !Database->GetNavMesh(0)) {
      Error = "no navigation mesh";
      return;
    }
    Query = dtAllocNavMeshQuery();
    if (!Query || dtStatusFailed(Query->init(Database->GetNavMesh(0), 2048))) {
      Error = "no Detour query";
      return;
    }
    // Seeded points over the room, 30 units up.
    unsigned Seed = 4321u;
    auto Next = [&Seed] {
      Seed = Seed * 1103515245u + 12345u;
      return float((Seed >> 8) & 0xffff) / 65535.f;
    };
    for (int i = 0; i < NumPoints; ++i) Points.push_back(FVector(-950.f + 1900.f * Next(), -950.f + 1900.f * Next(), 30.f));
  }
};

FMapScene& GetScene() {
  static FMapScene Scene;
  return Scene;
}

void BM_FindNearestNavMeshPoint(benchmark::State& _State) {
  FMapScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  FGloamNavMeshQueryOptions Options;
  Options.mHeightTolerance = HeightTolerance;
  int64_t Found = 0;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : _State) {
    for (const FVector& Start : Scene.Points) {
      FVector Point = Start;
      Ky::TriangleRef Triangle;
      Found += FindNearestNavMeshPoint(Point, SearchRadius, &Scene.Agent, Scene.Database, Options, &Triangle, FALSE);
      benchmark::DoNotOptimize(Point);
    }
  }
  const double Calls = double(_State.iterations()) * double(Scene.Points.size());
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
  _State.counters["allocations_per_query"] = double(GAllocations.load() - AllocationsBefore) / Calls;
  _State.counters["per_point"] =
      benchmark::Counter(double(Scene.Points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindNearestNavMeshPoint)->Unit(benchmark::kMicrosecond);

void BM_DetourFindNearestPoly(benchmark::State& _State) {
  FMapScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  dtQueryFilter Filter;
  // The same box in Detour's space (its second axis is the height).
  const float Extents[3] = {SearchRadius * 0.01f, HeightTolerance * 0.01f, SearchRadius * 0.01f};
  int64_t Found = 0;
  for (auto _ : _State) {
    for (const FVector& Start : Scene.Points) {
      const FVector Kit = KyEngineToKit(Start);
      const float Center[3] = {Kit.X, Kit.Z, -Kit.Y};
      dtPolyRef Poly = 0;
      float Nearest[3];
      Scene.Query->findNearestPoly(Center, Extents, &Filter, &Poly, Nearest);
      Found += Poly != 0;
      benchmark::DoNotOptimize(Nearest);
    }
  }
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
  _State.counters["per_point"] =
      benchmark::Counter(double(Scene.Points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DetourFindNearestPoly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
