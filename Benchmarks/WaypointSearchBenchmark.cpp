// The investigation graph search over a 40 x 25 grid of investigation waypoints 100 units apart
// (1,000 waypoints, each linked to its right and lower neighbours, links walked both ways) from the
// middle: its cost-limited kind (a 600-unit limit) and its radius kind (600 units), beside a plain
// Dijkstra with std::priority_queue over the same adjacency held as index arrays. The search is
// meant to stay within 2 times the Dijkstra and to allocate nothing but its results (whose room is
// kept from one iteration to the next).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "Navigation/GloamInvestigationSearch.h"
#include "TestLevelBuilder.h"
#include "Waypoint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <queue>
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
    auto Link = [&](int _From, int _To) {
      Waypoints[_From]->mNextWaypoints.AddItem(Waypoints[_To]);
      Waypoints[_To]->mPreviousWaypoints.AddItem(Waypoints[_From]);
      Links[_From].push_back(_To);
      Links[_To].push_back(_From);
    };
    for (int Row = 0; Row < Rows; ++Row) {
      for (int Column = 0; Column < Columns; ++Column) {
        const int Index = Row * Columns + Column;
        if (Column + 1 < Columns) Link(Index, Index + 1);
        if (Row + 1 < Rows) Link(Index, Index + Columns);
      }
    }
    Start = (Rows / 2) * Columns + Columns / 2;
  }
};

FGridScene& GetScene() {
  static FGridScene Scene;
  return Scene;
}

template <class FQuery> void RunSearch(benchmark::State& _State, FQuery& _Query) {
  SearchInvestigationGraph(_Query);
  const long long Before = GAllocations;
  int64_t Found = 0;
  for (auto _ : _State) {
    _Query.mResults.Reset();
    SearchInvestigationGraph(_Query);
    Found += _Query.mResults.Num();
    benchmark::DoNotOptimize(_Query.mResults.GetData());
  }
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
  _State.counters["allocations"] = benchmark::Counter(double(GAllocations - Before), benchmark::Counter::kAvgIterations);
}

void BM_SearchInvestigationGraphCostLimited(benchmark::State& _State) {
  FGridScene& Scene = GetScene();
  FGloamInvestigationCostQuery Query(Scene.Waypoints[Scene.Start], 0.f, Limit, FALSE, FALSE);
  RunSearch(_State, Query);
}
BENCHMARK(BM_SearchInvestigationGraphCostLimited)->Unit(benchmark::kMicrosecond);

void BM_SearchInvestigationGraphRadius(benchmark::State& _State) {
  FGridScene& Scene = GetScene();
  AWaypointInvestigation* Start = Scene.Waypoints[Scene.Start];
  FGloamInvestigationRadiusQuery Query(Start, Start->Location, Limit);
  RunSearch(_State, Query);
}
BENCHMARK(BM_SearchInvestigationGraphRadius)->Unit(benchmark::kMicrosecond);

// What the cost-limited kind finds: what lies within the limit, and what is first reached beyond.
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
