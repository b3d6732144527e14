// The game's mover: pawns walking in circles on a level with walls and steps, one world frame an
// iteration, at 1 and 200 pawns (per_pawn is the movement cost of one pawn for one frame, which
// should stay flat as the count grows), beside the anchor: the engine's own pawn walking on the
// same level.
#include "GameObjectsStart.h"
#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "GloamPawn.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnName.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;
constexpr FLOAT Speed = 250.f;

void StartObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    GDeltaTime = Frame;
    return true;
  }();
  (void)bStarted;
}

// A 5000 x 5000 floor with a lattice of walls and low steps between them.
void BuildLevel(FTestLevelBuilder& Level) {
  Level.AddFloor(FVector(0.f, 0.f, 0.f), 2500.f, 2500.f);
  for (INT i = -2; i <= 2; ++i) {
    Level.AddWall(FVector(i * 1000.f - 300.f, i * 500.f, 0.f), FVector(i * 1000.f + 300.f, i * 500.f, 0.f), 300.f);
    Level.AddWall(FVector(i * 700.f, -i * 900.f - 250.f, 0.f), FVector(i * 700.f, -i * 900.f + 250.f, 0.f), 300.f);
  }
  for (INT x = -2; x <= 2; ++x) {
    for (INT y = -2; y <= 2; ++y) {
      const FVector Corner(x * 900.f + 200.f, y * 900.f - 350.f, 0.f);
      Level.AddBox(FBox(Corner, Corner + FVector(200.f, 200.f, 20.f + 3.f * (x + y + 4))));
    }
  }
  Level.Build();
}

// Count walkers on a grid, each with a controller.
std::vector<APawn*> SpawnWalkers(FTestLevelBuilder& Level, INT Count, UClass* PawnClass) {
  std::vector<APawn*> Pawns;
  const INT Side = (INT)std::ceil(std::sqrt((double)Count));
  for (INT i = 0; i < Count; ++i) {
    const FVector At(-2200.f + (i % Side) * 4400.f / Side, -2200.f + (i / Side) * 4400.f / Side, 80.f);
    APawn* Pawn = Level.SpawnPawn(At, 30.f, 50.f, NAME_None, PawnClass, AController::StaticClass());
    if (!Pawn) continue;
    Pawn->SetPhysics(PHYS_Walking);
    Pawns.push_back(Pawn);
  }
  return Pawns;
}

// Each pawn goes round its own circle (radius 125), clear of its neighbours' but not of the walls
// and steps.
FVector CircleVelocity(INT Index, FLOAT Time) {
  const FLOAT Angle = 2.f * Time + (FLOAT)Index;
  return FVector(std::cos(Angle) * Speed, std::sin(Angle) * Speed, 0.f);
}

void Report(benchmark::State& State, INT Count) {
  State.counters["pawns"] = (double)Count;
  State.counters["per_pawn"] =
      benchmark::Counter((double)Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GameMover(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("PawnMoverBenchmark"));
  BuildLevel(Level);
  const std::vector<APawn*> Pawns = SpawnWalkers(Level, (INT)State.range(0), AGloamPawn::StaticClass());
  FLOAT Time = 0.f;
  for (auto _ : State) {
    for (size_t i = 0; i < Pawns.size(); ++i) {
      static_cast<AGloamPawn*>(Pawns[i])->mDesiredVelocity = CircleVelocity((INT)i, Time);
    }
    Level.Tick(Frame, 1);
    Time += Frame;
  }
  Report(State, (INT)Pawns.size());
}
BENCHMARK(BM_GameMover)->Arg(1)->Arg(200);

void BM_EngineMover(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("PawnMoverBenchmark"));
  BuildLevel(Level);
  const std::vector<APawn*> Pawns = SpawnWalkers(Level, (INT)State.range(0), APawn::StaticClass());
  FLOAT Time = 0.f;
  for (auto _ : State) {
    for (size_t i = 0; i < Pawns.size(); ++i) {
      Pawns[i]->Acceleration = CircleVelocity((INT)i, Time).SafeNormal() * Pawns[i]->AccelRate;
      Pawns[i]->GroundSpeed = Speed;
    }
    Level.Tick(Frame, 1);
    Time += Frame;
  }
  Report(State, (INT)Pawns.size());
}
BENCHMARK(BM_EngineMover)->Arg(1)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
