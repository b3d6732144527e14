// A pawn move's collision tests: four box overlaps along the move and four swept-box lines (the
// move, a step up, across and down), once against the move's primitive cache (its build included)
// and once against the world itself, the anchor. Both walk the same moves through a room of walls,
// steps, standing pawns and mesh boxes; allocs_per_move counts heap allocations of a steady move.
#include "CountingAllocator.h"
#include "FMemStack.h"
#include "GameObjectsStart.h"
#include "GloamPawn.h"
#include "GloamPawnCollisionCache.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;
constexpr INT NumMoves = 64;

// A 2000 x 2000 room: walls, low steps, a few standing pawns and mesh boxes around the path.
struct FMoveLevel {
  FTestLevelBuilder Level{TEXT("PawnCollisionCacheBenchmark")};
  AGloamPawn* Pawn = nullptr;

  FMoveLevel() {
    Level.AddFloor(FVector(0.f, 0.f, 0.f), 1000.f, 1000.f);
    for (INT i = -2; i <= 2; ++i) {
      Level.AddWall(FVector(i * 400.f - 150.f, 300.f, 0.f), FVector(i * 400.f + 150.f, 300.f, 0.f), 300.f);
      Level.AddWall(FVector(i * 400.f - 150.f, -300.f, 0.f), FVector(i * 400.f + 150.f, -300.f, 0.f), 300.f);
      const FVector Corner(i * 400.f + 100.f, -40.f, 0.f);
      Level.AddBox(FBox(Corner, Corner + FVector(80.f, 80.f, 12.f + 3.f * (i + 2))));
    }
    Level.Build();
    for (INT i = -3; i <= 3; ++i) {
      Level.SpawnPawn(FVector(i * 300.f, 150.f, 51.f), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass(),
                      AController::StaticClass());
      Level.SpawnStaticMeshBox(FBox(FVector(i * 300.f - 20.f, -180.f, 0.f), FVector(i * 300.f + 20.f, -140.f, 60.f)));
    }
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(-900.f, 0.f, 51.f), 30.f, 50.f, NAME_None,
                                            AGloamPawn::StaticClass(), AController::StaticClass()));
  }
};

// The pawn's moves along the room, one frame each at a walking speed, weaving across the path.
FVector MoveStart(INT Index) {
  return FVector(-900.f + Index * 28.f, std::sin(Index * 0.3f) * 120.f, 51.f);
}

struct FMoveTests {
  FVector Start;
  FVector End;
  FVector Extent;
  FVector Up;
};

FMoveTests MakeTests(const APawn* Pawn, INT Index) {
  const FVector Start = MoveStart(Index);
  return {Start, MoveStart(Index + 1), Pawn->GetCylinderExtent(), FVector(0.f, 0.f, 35.f)};
}

void RunCached(const FMoveLevel& Move, const FMoveTests& Tests) {
  FMemMark Mark(GetThreadMemStack());
  const FVector Reach = Tests.Extent + FVector(40.f, 40.f, 40.f);
  FPawnCollisionCache Cache;
  BuildPrimitiveCache(Cache, Move.Pawn, 0, Tests.Start.ComponentMin(Tests.End) - Reach,
                      Tests.Start.ComponentMax(Tests.End) + Reach);
  INT Found = 0;
  for (INT i = 1; i <= 4; ++i) {
    FCheckResultList Hits;
    Found +=
        OverlapCachedPrimitives(Cache, Tests.Start + (Tests.End - Tests.Start) * (i / 4.f), Tests.Extent, TRUE, Hits);
  }
  const FVector Lines[4][2] = {{Tests.Start, Tests.End},
                               {Tests.Start, Tests.Start + Tests.Up},
                               {Tests.Start + Tests.Up, Tests.End + Tests.Up},
                               {Tests.End + Tests.Up, Tests.End - Tests.Up}};
  for (const auto& Line : Lines) {
    FCheckResultList Hits;
    Found += LineCheckCachedPrimitives(Cache, Line[0], Line[1], Tests.Extent, TRUE, Hits);
  }
  benchmark::DoNotOptimize(Found);
}

void RunWorld(const FMoveLevel& Move, const FMoveTests& Tests) {
  FMemMark Mark(GetThreadMemStack());
  FMemStack& Mem = GetThreadMemStack();
  UWorld* World = Move.Level.GetWorld();
  const DWORD TraceFlags = GetPawnMoveTraceFlags(Move.Pawn) | TRACE_Accurate;
  INT Found = 0;
  for (INT i = 1; i <= 4; ++i) {
    Found += World->MultiPointCheck(Mem, Tests.Start + (Tests.End - Tests.Start) * (i / 4.f), Tests.Extent,
                                    TraceFlags, Move.Pawn) != nullptr;
  }
  const FVector Lines[4][2] = {{Tests.Start, Tests.End},
                               {Tests.Start, Tests.Start + Tests.Up},
                               {Tests.Start + Tests.Up, Tests.End + Tests.Up},
                               {Tests.End + Tests.Up, Tests.End - Tests.Up}};
  for (const auto& Line : Lines) {
    Found += World->MultiLineCheck(Mem, Line[1], Line[0], Tests.Extent, TraceFlags, Move.Pawn) != nullptr;
  }
  benchmark::DoNotOptimize(Found);
}

template <void (*Run)(const FMoveLevel&, const FMoveTests&)> void BM_MoveTests(benchmark::State& State) {
  StartGameObjectSystem();
  GDeltaTime = Frame;
  FMoveLevel Move;
  // One round first, so that the memory stack's pages and the scratch lists are in place.
  for (INT i = 0; i < NumMoves; ++i) Run(Move, MakeTests(Move.Pawn, i));
  INT Index = 0;
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    Run(Move, MakeTests(Move.Pawn, Index));
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    Index = (Index + 1) % NumMoves;
  }
  State.counters["allocs_per_move"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
}

// The anchor: the same tests asked of the world.
BENCHMARK_TEMPLATE(BM_MoveTests, RunWorld)->Name("BM_WorldMoveTests");
BENCHMARK_TEMPLATE(BM_MoveTests, RunCached)->Name("BM_CachedMoveTests");

}  // namespace

BENCHMARK_MAIN();
