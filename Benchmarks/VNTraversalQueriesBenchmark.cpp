// The climbing move's wedge search: FindNodesInCone gathering, scoring and sorting the candidates
// of 500 guidance edges round the hero, and the candidate sort alone beside std::sort on the same
// candidates as the anchor. The environment probe's evaluation over 1,000 edges: one call a frame
// beside ten calls a frame (the lists are built once a frame; ten should cost less than twice one),
// with the heap allocations counted per query. The hero's walking-traversal sweep over 20
// candidate edges of which none passes a kind, its checks run lazily, beside the same candidates
// with every check of the kind table run eagerly, with the heap allocations of a sweep.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalSettings.h"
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
    const long long Before = GAllocations.load();
    for (INT Call = 1; Call < Calls; ++Call) benchmark::DoNotOptimize(Scene.Evaluate(Out));
    Allocations += GAllocations.load() - Before;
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
    const long long Before = GAllocations.load();
    for (INT Call = 1; Call < Calls; ++Call) benchmark::DoNotOptimize(Scene.Evaluate(Out, Directions[Call % 10]));
    Allocations += GAllocations.load() - Before;
    Queries += Calls - 1;
  }
  State.counters["allocs_per_query"] = Queries ? (double)Allocations / (double)Queries : 0.0;
}
BENCHMARK(BM_ProbeEvaluateVaried)->Arg(1)->Arg(10);

// A cooked room: a floor, the hero, and 20 ledge edges ahead of him in mid air (nothing to stand
// on or vault over: no kind passes, so every candidate is tested).
struct FSweepScene {
  bool bObjects = StartObjectsOnce();
  FTestLevelBuilder Level{TEXT("SweepBenchmarkMap")};
  AGloamPawn_Hero* Hero = nullptr;

  FSweepScene() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 86), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    UGloamHeroSettings* Settings = ConstructObject<UGloamHeroSettings>(Hero);
    UGloamTraversalSettings* Traversal = ConstructObject<UGloamTraversalSettings>(Settings);
    Traversal->EdgeQuery.bEdges = 1;
    Traversal->EdgeQuery.mFlagMask = TEF_LedgeOrPipe;
    Traversal->EdgeQuery.mSectorAngle = 120.f;
    Settings->mTraversalSettings = Traversal;
    Hero->mHeroSettings = Settings;
    Hero->Physics = PHYS_Walking;
    Hero->Acceleration = FVector(500, 0, 0);
    for (INT Index = 0; Index < 20; ++Index) {
      FGloamGuidancePoint Edge;
      const FLOAT X = 40.f + 2.f * Index;
      const FLOAT Z = 150.f + 3.f * Index;
      Edge.InitEdge(nullptr, 0, FALSE, FVector(-1, 0, 0), FVector(X, -100.f - Index, Z), FVector(X, 100.f + Index, Z),
                    TEF_LedgeOrPipe, 0, nullptr, Index, 0, FALSE);
      Hero->mEnvironmentProbe->AddRuntimePoint(Edge, Hero);
    }
  }
};

// The kinds' checks, every one run for every candidate.
constexpr DWORD EveryCheck[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};

void BM_TraversalSweep(benchmark::State& State) {
  FSweepScene Scene;
  FGloamTraversalResult Result;
  Scene.Hero->TraversalSweep(Scene.Hero->Location, 120.f, &Result, FALSE);
  long long Sweeps = 0, Allocations = 0;
  const INT ChecksBefore = Scene.Hero->mTraversalChecksRun;
  for (auto _ : State) {
    const long long Before = GAllocations.load();
    benchmark::DoNotOptimize(Scene.Hero->TraversalSweep(Scene.Hero->Location, 120.f, &Result, FALSE));
    Allocations += GAllocations.load() - Before;
    ++Sweeps;
  }
  State.counters["candidates"] = Scene.Hero->mTraversalCandidates.Num();
  State.counters["checks_per_sweep"] = Sweeps ? (double)(Scene.Hero->mTraversalChecksRun - ChecksBefore) / Sweeps : 0.0;
  State.counters["allocs_per_sweep"] = Sweeps ? (double)Allocations / (double)Sweeps : 0.0;
}
BENCHMARK(BM_TraversalSweep);

void BM_TraversalChecksEager(benchmark::State& State) {
  FSweepScene Scene;
  FGloamTraversalResult Result;
  Scene.Hero->TraversalSweep(Scene.Hero->Location, 120.f, &Result, FALSE);
  TArray<FGloamTraversalCandidate> Candidates = Scene.Hero->mTraversalCandidates;
  for (auto _ : State) {
    for (FGloamTraversalCandidate& Candidate : Candidates) {
      AGloamPawn_Hero::FTraversalProbeContext& Context = Scene.Hero->mTraversalProbe;
      Context = AGloamPawn_Hero::FTraversalProbeContext();
      Context.Edge = &Candidate;
      Context.Direction = FVector(1, 0, 0);
      Context.TopHeight = Candidate.Target.Point.Z;
      for (DWORD Bit : EveryCheck) benchmark::DoNotOptimize(Scene.Hero->RunTraversalCheck(Bit));
    }
  }
  State.counters["candidates"] = Candidates.Num();
}
BENCHMARK(BM_TraversalChecksEager);

}  // namespace

BENCHMARK_MAIN();
