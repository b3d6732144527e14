// The climbing move's wedge search: FindNodesInCone gathering, scoring and sorting the candidates
// of 500 guidance edges round the hero, and the candidate sort alone beside std::sort on the same
// candidates as the anchor. The environment probe's evaluation over 1,000 edges: one call a frame
// beside ten calls a frame (the lists are built once a frame; ten should cost less than twice one),
// with the heap allocations counted per query.
#include "GameObjectsStart.h"
#include "GloamGuidance.h"
#include "Moves/Gloam3CVNTraversalQueries.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnPawn.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnRandom.h"
#include "VNTestWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Heap allocations made by this program, counted for the probe's per-query figure.
namespace {
std::atomic<long long> GHeapAllocations{0};
}
void* operator new(std::size_t _Size) {
  ++GHeapAllocations;
  if (void* Block = std::malloc(_Size ? _Size : 1)) return Block;
  throw std::bad_alloc();
}
void operator delete(void* _Block) noexcept { std::free(_Block); }
void operator delete(void* _Block, std::size_t) noexcept { std::free(_Block); }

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

// A probe on an actor of an empty level, its 1,000 edges round the owner held as runtime points
// (the rebuild copies them into the edge list, as it reads a mesh's).
// The object system comes up once, before the first level names anything.
bool StartObjectsOnce() {
  static const bool bStarted = (StartGameObjectSystem(), true);
  return bStarted;
}

struct FProbeScene {
  bool bObjects = StartObjectsOnce();
  FTestLevelBuilder Level{TEXT("ProbeBenchmarkMap")};
  UGloamEnvironmentProbeComponent* Probe = nullptr;
  AActor* Carrier = nullptr;
  FGloamGuidanceQuery Query;
  FGloamMoveRequest Scorer;

  FProbeScene() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
    // A plain actor is not spawnable: a pawn carries the probe.
    Carrier = Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f);
    Probe = ConstructObject<UGloamEnvironmentProbeComponent>(UGloamEnvironmentProbeComponent::StaticClass(), Carrier);
    Probe->Owner = Carrier;
    appSrand(11);
    auto Coord = [](FLOAT _Range) { return (appRand() / 32767.f * 2.f - 1.f) * _Range; };
    for (INT Index = 0; Index < 1000; ++Index) {
      FGloamGuidancePoint Edge;
      const FVector Start(Coord(400.f), Coord(400.f), Coord(150.f) + 150.f);
      Edge.InitEdge(nullptr, 3, FALSE, FVector(Coord(1.f), Coord(1.f), 0.f).SafeNormal(), Start,
                       Start + FVector(Coord(80.f), Coord(80.f), Coord(40.f)), 1u << (Index % 4), 0, nullptr, Index, 0,
                       FALSE);
      Probe->AddRuntimePoint(Edge, Carrier);
    }
    Query.bEdges = 1;
    Query.mFlagMask = 0xF;
    Query.mSectorAngle = 120.f;
    FGloamMoveRequest::Init(Scorer, Query, 300.f, 0.f, 300.f, FALSE);
  }
  INT Evaluate(TArray<FGloamGuidanceResult>& _Out, const FVector& _Direction = FVector(1, 0, 0)) {
    return Probe->Evaluate(_Out, Query, FVector(0, 0, 0), _Direction, 300.f, 0.f, 300.f, Scorer, 0, 0);
  }
};

void BM_ProbeEvaluate(benchmark::State& State) {
  FProbeScene Scene;
  const INT Calls = (INT)State.range(0);
  TArray<FGloamGuidanceResult> Out;
  Scene.Evaluate(Out);
  long long Queries = 0;
  long long Allocations = 0;
  for (auto _ : State) {
    // A new frame: the lists are built again by the first query.
    Scene.Probe->InvalidateCaches();
    Scene.Evaluate(Out);
    const long long Before = GHeapAllocations.load();
    for (INT Call = 1; Call < Calls; ++Call) benchmark::DoNotOptimize(Scene.Evaluate(Out));
    Allocations += GHeapAllocations.load() - Before;
    Queries += Calls - 1;
  }
  State.counters["results"] = Out.Num();
  State.counters["allocs_per_query"] = Queries ? (double)Allocations / (double)Queries : 0.0;
}
BENCHMARK(BM_ProbeEvaluate)->Arg(1)->Arg(10);

// Ten different queries a frame (the direction turned by a tenth of a turn each time): nothing
// of one answer serves the next, so this is the evaluation's own cost beside the frame's rebuild.
void BM_ProbeEvaluateVaried(benchmark::State& State) {
  FProbeScene Scene;
  const INT Calls = (INT)State.range(0);
  TArray<FGloamGuidanceResult> Out;
  FVector Directions[10];
  for (INT Call = 0; Call < 10; ++Call) {
    const FLOAT Angle = (FLOAT)Call * 2.f * (FLOAT)PI / 10.f;
    Directions[Call] = FVector(appCos(Angle), appSin(Angle), 0.f);
  }
  Scene.Evaluate(Out);
  long long Queries = 0;
  long long Allocations = 0;
  for (auto _ : State) {
    Scene.Probe->InvalidateCaches();
    Scene.Evaluate(Out, Directions[0]);
    const long long Before = GHeapAllocations.load();
    for (INT Call = 1; Call < Calls; ++Call) benchmark::DoNotOptimize(Scene.Evaluate(Out, Directions[Call % 10]));
    Allocations += GHeapAllocations.load() - Before;
    Queries += Calls - 1;
  }
  State.counters["allocs_per_query"] = Queries ? (double)Allocations / (double)Queries : 0.0;
}
BENCHMARK(BM_ProbeEvaluateVaried)->Arg(1)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
