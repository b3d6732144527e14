// The waypoint neighbourhood search over a 40 x 25 grid of investigation waypoints 100 units apart
// (1,000 waypoints, each linked to its four neighbours) with a 600-unit limit from the middle,
// beside a plain Dijkstra with std::priority_queue over the same graph held as index arrays. The
// search is meant to stay within 2 times the Dijkstra and to allocate nothing but its results
// (whose room is kept from one iteration to the next).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamWaypointNeighbourhoodSearch.h"
#include "TestLevelBuilder.h"
#include "Waypoint.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int Columns = 40;
constexpr int Rows = 25;
constexpr float Spacing = 100.f;
constexpr float Limit = 600.f;

struct FGridScene {
  FTestLevelBuilder* Level = nullptr;
  std::vector<AWaypointInvestigation*> Waypoints;
  std::vector<std::vector<int>> Links;
  std::vector<FVector> Positions;
  int Start = 0;

  FGridScene() {
    StartGameObjectSystem();
    Level = new FTestLevelBuilder();
    for (int Row = 0; Row < Rows; ++Row) {
      for (int Column = 0; Column < Columns; ++Column) {
        const FVector At(Column * Spacing, Row * Spacing, 0.f);
        Waypoints.push_back(Level->Spawn<AWaypointInvestigation>(At));
        Positions.push_back(At);
      }
    }
    Links.resize(Waypoints.size());
    for (int Row = 0; Row < Rows; ++Row) {
      for (int Column = 0; Column < Columns; ++Column) {
        const int Index = Row * Columns + Column;
        const int Neighbours[4][2] = {{Column + 1, Row}, {Column - 1, Row}, {Column, Row + 1}, {Column, Row - 1}};
        for (const auto& Next : Neighbours) {
          if (Next[0] < 0 || Next[0] >= Columns || Next[1] < 0 || Next[1] >= Rows) continue;
          const int Other = Next[1] * Columns + Next[0];
          Links[Index].push_back(Other);
          Waypoints[Index]->mNeighbours.AddItem(Waypoints[Other]);
        }
      }
    }
    Start = (Rows / 2) * Columns + Columns / 2;
  }
};

FGridScene& GetScene() {
  static FGridScene Scene;
  return Scene;
}

void BM_SearchWaypointNeighbourhood(benchmark::State& _State) {
  FGridScene& Scene = GetScene();
  FGloamWaypointQuery Query(Scene.Waypoints[Scene.Start], 0.f, Limit, 0, FALSE);
  SearchWaypointNeighbourhood(nullptr, Query);
  const long long Before = GAllocations;
  int64_t Found = 0;
  for (auto _ : _State) {
    Query.mResults.Reset();
    SearchWaypointNeighbourhood(nullptr, Query);
    Found += Query.mResults.Num();
    benchmark::DoNotOptimize(Query.mResults.GetData());
  }
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
  _State.counters["allocations"] = benchmark::Counter(double(GAllocations - Before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SearchWaypointNeighbourhood)->Unit(benchmark::kMicrosecond);

void BM_PlainDijkstra(benchmark::State& _State) {
  FGridScene& Scene = GetScene();
  const size_t Count = Scene.Positions.size();
  std::vector<float> Cost(Count);
  std::vector<int> Found;
  Found.reserve(Count);
  using FOpen = std::pair<float, int>;
  // Emptied by every run, so its room is kept too.
  std::priority_queue<FOpen, std::vector<FOpen>, std::greater<FOpen>> Open;
  int64_t Total = 0;
  for (auto _ : _State) {
    std::fill(Cost.begin(), Cost.end(), 3.4e38f);
    Found.clear();
    Cost[Scene.Start] = 0.f;
    Open.push({0.f, Scene.Start});
    while (!Open.empty()) {
      const auto [Length, Index] = Open.top();
      Open.pop();
      if (Length > Cost[Index]) continue;
      Found.push_back(Index);
      if (Length > Limit) continue;
      for (int Next : Scene.Links[Index]) {
        const float Candidate = Length + (Scene.Positions[Next] - Scene.Positions[Index]).Size();
        if (Candidate < Cost[Next]) {
          Cost[Next] = Candidate;
          Open.push({Candidate, Next});
        }
      }
    }
    Total += int64_t(Found.size());
    benchmark::DoNotOptimize(Found.data());
  }
  _State.counters["found"] = benchmark::Counter(double(Total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainDijkstra)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
