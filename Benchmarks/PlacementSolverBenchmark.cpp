// The verozada placement solver against 256 candidate boxes (the search space of a scene set in a
// cluttered room): whole solves with the game's portal contact test (support points, tolerance
// 1e-4, budget 40) beside the same solves with a plain oriented-box separating-axis test, and one
// box's overlaps with every candidate by each test.
#include "CollisionQuery.h"
#include "GloamVerozadaPlacement.h"
#include "UnRandom.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr INT CandidateCount = 256;

class FRandom {
public:
  explicit FRandom(DWORD Seed) : State(Seed) {}
  FLOAT Range(FLOAT Lo, FLOAT Hi) {
    State = State * 1664525u + 1013904223u;
    return Lo + (Hi - Lo) * ((FLOAT)(State >> 8) / (FLOAT)(1u << 24));
  }

private:
  DWORD State;
};

// Boxes of 5 to 30 half size, turned any way about the vertical, between 40 and 260 from the
// placement's start: the ones near it overlap the full box, most do not.
struct FScene {
  std::vector<FGJKGeomBox> Boxes;
  TArray<const FGJKGeom*> Candidates;
  FGloamVerozadaPlacementParams Params;

  FScene() {
    FRandom Random(7);
    Boxes.reserve(CandidateCount);
    for (INT Index = 0; Index < CandidateCount; ++Index) {
      const FLOAT Angle = Random.Range(0.f, 2.f * (FLOAT)PI);
      const FLOAT Distance = Random.Range(40.f, 260.f);
      const FVector Centre(appCos(Angle) * Distance, appSin(Angle) * Distance, Random.Range(-40.f, 40.f));
      const FRotator Turn(0, (INT)Random.Range(0.f, 65535.f), 0);
      Boxes.emplace_back(Random.Range(5.f, 30.f), Random.Range(5.f, 30.f), Random.Range(5.f, 30.f),
                         FRotationTranslationMatrix(Turn, Centre));
    }
    for (const FGJKGeomBox& Box : Boxes) Candidates.AddItem(&Box);
    Params.mExtents = FVector(60, 40, 50);
    Params.mScaleSteps = 4;
    Params.mMinPush = 2.f;
    Params.mMaxPush = 25.f;
    Params.mYawStep = 0.1f;
    Params.mYawRange = 0.6f;
    Params.mIterations = 40;
  }
};

const FScene& Scene() {
  static const FScene Instance;
  return Instance;
}

// The plain test: the fifteen axes of two oriented boxes; the depth is the least overlap.
UBOOL SeparatingAxisOverlap(const FGJKGeom& _A, const FGJKGeom& _B, FLOAT& _OutPenetration) {
  const FGJKGeomBox& A = static_cast<const FGJKGeomBox&>(_A);
  const FGJKGeomBox& B = static_cast<const FGJKGeomBox&>(_B);
  const FVector AxesA[3] = {A.Matrix.GetAxis(0), A.Matrix.GetAxis(1), A.Matrix.GetAxis(2)};
  const FVector AxesB[3] = {B.Matrix.GetAxis(0), B.Matrix.GetAxis(1), B.Matrix.GetAxis(2)};
  const FVector HalfA = A.HalfSize * A.Scale;
  const FVector HalfB = B.HalfSize * B.Scale;
  const FVector Between = B.Matrix.GetOrigin() - A.Matrix.GetOrigin();
  FLOAT Least = BIG_NUMBER;
  auto Test = [&](const FVector& _Axis) {
    const FLOAT Length = _Axis.Size();
    if (Length < 1e-6f) return TRUE;
    const FVector L = _Axis / Length;
    const FLOAT RA = HalfA.X * Abs(AxesA[0] | L) + HalfA.Y * Abs(AxesA[1] | L) + HalfA.Z * Abs(AxesA[2] | L);
    const FLOAT RB = HalfB.X * Abs(AxesB[0] | L) + HalfB.Y * Abs(AxesB[1] | L) + HalfB.Z * Abs(AxesB[2] | L);
    const FLOAT Overlap = RA + RB - Abs(Between | L);
    if (Overlap < 0.f) return FALSE;
    Least = Min(Least, Overlap);
    return TRUE;
  };
  for (INT i = 0; i < 3; ++i) {
    if (!Test(AxesA[i]) || !Test(AxesB[i])) return FALSE;
  }
  for (INT i = 0; i < 3; ++i) {
    for (INT j = 0; j < 3; ++j) {
      if (!Test(AxesA[i] ^ AxesB[j])) return FALSE;
    }
  }
  _OutPenetration = Least;
  return TRUE;
}

void RunSolves(benchmark::State& _State, FGloamPlacementOverlapTest _Test) {
  const FScene& World = Scene();
  INT Tests = 0;
  INT Solves = 0;
  INT Free = 0;
  for (auto _ : _State) {
    appSrand(1);
    FGloamVerozadaPlacementPose Pose;
    Free += SolveVerozadaPlacementPose(Pose, FVector(1, 1, 1), World.Candidates, World.Params, _Test, &Tests) ? 1 : 0;
    ++Solves;
    benchmark::DoNotOptimize(Pose);
  }
  _State.counters["overlap_tests_per_solve"] = Solves ? (double)Tests / Solves : 0.0;
  _State.counters["free"] = Solves ? (double)Free / Solves : 0.0;
}

void BM_PlacementSolve_SupportPoints(benchmark::State& _State) { RunSolves(_State, &GloamPlacementConvexOverlap); }
void BM_PlacementSolve_SeparatingAxes(benchmark::State& _State) { RunSolves(_State, &SeparatingAxisOverlap); }

// One full-size box at the start against every candidate.
void RunOverlaps(benchmark::State& _State, FGloamPlacementOverlapTest _Test) {
  const FScene& World = Scene();
  const FGJKGeomBox Box(World.Params.mExtents.X, World.Params.mExtents.Y, World.Params.mExtents.Z,
                           FMatrix::Identity);
  INT Overlapping = 0;
  for (auto _ : _State) {
    Overlapping = 0;
    for (const FGJKGeom* Candidate : World.Candidates) {
      FLOAT Depth = 0.f;
      if (_Test(Box, *Candidate, Depth) && Depth > 0.0001f) ++Overlapping;
    }
    benchmark::DoNotOptimize(Overlapping);
  }
  _State.counters["overlapping"] = Overlapping;
}

void BM_Overlaps256_SupportPoints(benchmark::State& _State) { RunOverlaps(_State, &GloamPlacementConvexOverlap); }
void BM_Overlaps256_SeparatingAxes(benchmark::State& _State) { RunOverlaps(_State, &SeparatingAxisOverlap); }

}  // namespace

BENCHMARK(BM_PlacementSolve_SupportPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementSolve_SeparatingAxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overlaps256_SupportPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Overlaps256_SeparatingAxes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
