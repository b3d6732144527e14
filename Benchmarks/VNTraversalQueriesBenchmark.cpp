// The climbing move's wedge search: FindNodesInCone gathering, scoring and sorting the candidates
// of 500 guidance edges round the hero, and the candidate sort alone beside std::sort on the same
// candidates as the anchor.
#include "Moves/Gloam3CVNTraversalQueries.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnRandom.h"
#include "VNTestWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

struct FBenchScene {
  FGloam3CVerticalNavigation VN{nullptr, nullptr};
  FVNTestWorld World;
  FGloamVNQuerySettings Settings;
  FGloamVNNodeQuery Query;

  FBenchScene() {
    Query.KindMask = TEF_LedgeOrPipe | TEF_Claw;
    Query.MaxDistance = 400.f;
    Query.PreferredDistance = 150.f;
    Query.UpAngle = Query.DownAngle = 80.f;
    Query.SideAngle = 85.f;
    Query.FacingWeight = Query.SideWeight = Query.VerticalWeight = 0.5f;
    appSrand(7);
    auto Coord = [](FLOAT _Range) { return (appRand() / 32767.f * 2.f - 1.f) * _Range; };
    for (INT Index = 0; Index < 500; ++Index) {
      const FVector Start(Coord(350.f), Coord(350.f), Coord(200.f));
      const FVector End = Start + FVector(Coord(80.f), Coord(80.f), Coord(80.f));
      World.Edges.AddItem(MakeVNTestEdge(Index % 5 ? TEK_Segment : TEK_Triangle, Start, End,
                                         FVector(Coord(1.f), Coord(1.f), Coord(0.3f)).SafeNormal(),
                                         Index % 3 ? TEF_LedgeOrPipe : TEF_Claw, Index));
    }
  }
  FGloamVNTraversalQueries Queries() { return FGloamVNTraversalQueries(VN, World, Settings); }
};

void BM_FindNodesInCone(benchmark::State& State) {
  FBenchScene Scene;
  TArray<FGloamTraversalCandidate> Out;
  for (auto _ : State) {
    Scene.Queries().FindNodesInCone(Out, Scene.Query, FVector(), FVector(0, 0, 1), FVector(1, 0, 0), FALSE);
    benchmark::DoNotOptimize(Out.GetData());
  }
  State.counters["candidates"] = Out.Num();
}
BENCHMARK(BM_FindNodesInCone);

// The candidates of one search, shuffled again before each sort.
std::vector<FGloamTraversalCandidate> SceneCandidates() {
  FBenchScene Scene;
  TArray<FGloamTraversalCandidate> Out;
  Scene.Queries().FindNodesInCone(Out, Scene.Query, FVector(), FVector(0, 0, 1), FVector(1, 0, 0), FALSE);
  return std::vector<FGloamTraversalCandidate>(Out.GetData(), Out.GetData() + Out.Num());
}

void BM_SortCandidates(benchmark::State& State) {
  const std::vector<FGloamTraversalCandidate> Source = SceneCandidates();
  std::vector<FGloamTraversalCandidate> Work;
  for (auto _ : State) {
    Work = Source;
    FGloam3CVerticalNavigation::SortCandidates(Work.data(), static_cast<INT>(Work.size()));
    benchmark::DoNotOptimize(Work.data());
  }
}
BENCHMARK(BM_SortCandidates);

void BM_StdSortCandidates(benchmark::State& State) {
  const std::vector<FGloamTraversalCandidate> Source = SceneCandidates();
  std::vector<FGloamTraversalCandidate> Work;
  for (auto _ : State) {
    Work = Source;
    std::sort(Work.begin(), Work.end(),
              [](const FGloamTraversalCandidate& _A, const FGloamTraversalCandidate& _B) { return _A.Score > _B.Score; });
    benchmark::DoNotOptimize(Work.data());
  }
}
BENCHMARK(BM_StdSortCandidates);

}  // namespace

BENCHMARK_MAIN();
