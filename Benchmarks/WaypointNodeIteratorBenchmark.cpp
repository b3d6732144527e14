// The route node iterator over 500 waypoints beside a plain depth-first walk of the same links
// held as index arrays, with a std::vector stack and a std::unordered_set of visited nodes. The
// route is a chain with a side branch every fifth waypoint and a link back every seventh, so the
// visited set turns nodes away as a real route's loops do. The iterator is meant to stay within 2
// times the plain walk.
#include "GameObjectsStart.h"
#include "Navigation/WaypointNodeIterator.h"
#include "TestLevelBuilder.h"
#include "Waypoint.h"

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

namespace {

constexpr int Count = 500;

struct FRouteScene {
  FTestLevelBuilder* Level = nullptr;
  std::vector<AWaypoint*> Waypoints;
  std::vector<std::vector<int>> Links;

  FRouteScene() {
    StartGameObjectSystem();
    Level = new FTestLevelBuilder();
    for (int Index = 0; Index < Count; ++Index) Waypoints.push_back(Level->Spawn<AWaypoint>(FVector(Index * 100.f, 0.f, 0.f)));
    Links.resize(Count);
    auto Link = [this](int From, int To) {
      if (To < 0 || To >= Count) return;
      Links[From].push_back(To);
      Waypoints[From]->mNextWaypoints.AddItem(Waypoints[To]);
    };
    for (int Index = 0; Index < Count; ++Index) {
      Link(Index, Index + 1);
      if (Index % 5 == 0) Link(Index, Index + 3);
      if (Index % 7 == 6) Link(Index, Index - 4);
    }
  }
};

FRouteScene& GetScene() {
  static FRouteScene Scene;
  return Scene;
}

void BM_WaypointNodeIterator(benchmark::State& _State) {
  FRouteScene& Scene = GetScene();
  IWaypointInterface* Start = Scene.Waypoints[0];
  int64_t Visited = 0;
  for (auto _ : _State) {
    for (FWaypointNodeIterator It(Start); It; It.Next()) {
      benchmark::DoNotOptimize(It.GetCurrent());
      ++Visited;
    }
  }
  _State.counters["visited"] = benchmark::Counter(double(Visited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaypointNodeIterator)->Unit(benchmark::kMicrosecond);

void BM_PlainDepthFirstWalk(benchmark::State& _State) {
  FRouteScene& Scene = GetScene();
  int64_t Visited = 0;
  for (auto _ : _State) {
    // Made for each walk, as the iterator's storage is.
    std::vector<int> Pending;
    std::unordered_set<int> Seen;
    int Current = 0;
    Seen.insert(Current);
    while (true) {
      benchmark::DoNotOptimize(Current);
      ++Visited;
      for (int Next : Scene.Links[Current]) {
        if (Seen.insert(Next).second) Pending.push_back(Next);
      }
      if (Pending.empty()) break;
      Current = Pending.back();
      Pending.pop_back();
    }
  }
  _State.counters["visited"] = benchmark::Counter(double(Visited), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainDepthFirstWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
