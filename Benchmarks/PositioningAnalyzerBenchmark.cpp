// The positioning analyzer's MarkWalls over 200 wall segments (and the conversion of its 64 slots),
// beside the same sector classification with atan2 angles: the pseudo-angle path is meant to be at
// least twice as fast per segment. And the cell sampler following a centre that moves by one cell
// (six cell records kept, three read) beside gathering all nine cells: meant to take at most half
// as long. Both sampler runs read cells the mesh's cell view already holds, so they measure the
// sampler itself.
#include "Navigation/GloamASGPAnalyzer.h"
#include "Navigation/GloamASGPMeshSampling.h"
#include "KyCells.h"
#include "KyNavigation.h"
#include "UnRandom.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int WallCount = 200;

std::vector<FGloamASGPWallSegment> MakeWalls() {
  appSrand(7);
  auto Uniform = [](float Low, float High) { return Low + (High - Low) * float(appRand()) / 32767.f; };
  std::vector<FGloamASGPWallSegment> Walls;
  for (int Index = 0; Index < WallCount; ++Index) {
    // Short borders round the centre, within the outer ring, all facing it.
    const float Angle = Uniform(0.f, 6.2831853f);
    const float Distance = Uniform(0.5f, 7.f);
    const float CX = Distance * std::cos(Angle), CY = Distance * std::sin(Angle);
    const float TX = -std::sin(Angle), TY = std::cos(Angle);
    const float Half = Uniform(0.2f, 1.5f);
    Walls.push_back({{CX - TX * Half, CY - TY * Half, 0.f}, {CX + TX * Half, CY + TY * Half, 0.f}});
  }
  return Walls;
}

FGloamASGPAnalyzer MakeAnalyzer() {
  FGloamASGPAnalyzer Analyzer;
  Analyzer.SetRadii(1.6f, 2.f, 6.5f, 12.f);
  Analyzer.Rebuild({0.f, 0.f, 0.f});
  for (int Sector = 0; Sector < 32; ++Sector) Analyzer.OuterSlots[Sector].Valid = Analyzer.MiddleSlots[Sector].Valid = 1;
  return Analyzer;
}

void BM_MarkWallsDiamondAngle(benchmark::State& State) {
  const std::vector<FGloamASGPWallSegment> Walls = MakeWalls();
  FGloamASGPAnalyzer Analyzer = MakeAnalyzer();
  for (auto _ : State) {
    for (int& Rings : Analyzer.FreeRings) Rings = 3;
    Analyzer.MarkWalls(Walls.data(), int(Walls.size()), nullptr, 0, {0.f, 0.f, 0.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
    benchmark::DoNotOptimize(Analyzer.FreeRings);
  }
  State.SetItemsProcessed(State.iterations() * WallCount);
}
BENCHMARK(BM_MarkWallsDiamondAngle);

// The same classification with true angles: what the pseudo-angles save.
struct FAtan2Classifier {
  FGloamASGPAnalyzer& A;
  float SlopeTangent;
  static float Degrees(float X, float Y) {
    const float D = std::atan2(Y, X) * 57.2957795f;
    return D < 0.f ? D + 360.f : D;
  }
  void MarkSpan(const FGloamASGPPoint& P, const FGloamASGPPoint& Q, int Limit) {
    float Start = std::fmod(Degrees(P.X - A.Centre.X, P.Y - A.Centre.Y) - A.RotationDegrees + 360.f, 360.f);
    float End = std::fmod(Degrees(Q.X - A.Centre.X, Q.Y - A.Centre.Y) - A.RotationDegrees + 360.f, 360.f);
    const float Side = (Q.X - P.X) * (A.Centre.Y - P.Y) - (Q.Y - P.Y) * (A.Centre.X - P.X);
    if (Side < 0.f) std::swap(Start, End);
    if (End < Start) End += 360.f;
    const int First = int(Start * 5825.4224f + 32767.f) >> 16, Last = int(End * 5825.4224f + 32767.f) >> 16;
    for (int Sector = First; Sector <= Last && Sector < First + 32; ++Sector) {
      int& Rings = A.FreeRings[Sector & 31];
      if (Limit < Rings) Rings = Limit;
    }
  }
  void MarkWall(const FGloamASGPWallSegment& W) {
    const float Facing = std::atan2(A.Centre.Y - W.P0.Y, A.Centre.X - W.P0.X) - std::atan2(W.P1.Y - W.P0.Y, W.P1.X - W.P0.X);
    if (std::sin(Facing) < 0.f) return;
    const FGloamASGPPoint Nearest = NearestPointOnSegment(W.P0, W.P1, A.Centre);
    const float Height = std::fabs(Nearest.Z - A.Centre.Z);
    if (Height > 0.f && std::hypot(Nearest.X - A.Centre.X, Nearest.Y - A.Centre.Y) / Height < SlopeTangent) return;
    FGloamASGPPoint OA, OB, MA, MB, IA, IB;
    if (!SegmentCircleClip(W.P0, W.P1, A.Centre, A.OuterRadius, OA, OB)) return;
    MarkSpan(OA, OB, 2);
    if (!SegmentCircleClip(OA, OB, A.Centre, A.MiddleRadius, MA, MB)) return;
    MarkSpan(MA, MB, 1);
    if (SegmentCircleClip(MA, MB, A.Centre, A.InnerRadius, IA, IB)) MarkSpan(IA, IB, 0);
  }
};

void BM_MarkWallsAtan2(benchmark::State& State) {
  const std::vector<FGloamASGPWallSegment> Walls = MakeWalls();
  FGloamASGPAnalyzer Analyzer = MakeAnalyzer();
  // The frame and centre as MarkWalls sets them.
  Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 0.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
  for (auto _ : State) {
    for (int& Rings : Analyzer.FreeRings) Rings = 3;
    FAtan2Classifier Classifier{Analyzer, std::tan(45.f * 0.0174532925f)};
    for (const FGloamASGPWallSegment& Wall : Walls) Classifier.MarkWall(Wall);
    for (int Sector = 0; Sector < 32; ++Sector) {
      for (FGloamASGPSlot* Slot : {&Analyzer.OuterSlots[Sector], &Analyzer.MiddleSlots[Sector]}) {
        Slot->WorldX = Slot->X * 100.f;
        Slot->WorldY = Slot->Y * -100.f;
        Slot->WorldZ = Slot->Z * 100.f;
      }
    }
    benchmark::DoNotOptimize(Analyzer.FreeRings);
  }
  State.SetItemsProcessed(State.iterations() * WallCount);
}
BENCHMARK(BM_MarkWallsAtan2);

// A 40 m square floor with pillars, in cells of 4 m.
struct FSamplerScene {
  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  std::unique_ptr<Ky::CellGrid> Grid;

  FSamplerScene() {
    Ky::CookInput Input;
    Input.CellSize = 0.2f;
    Input.CellHeight = 0.1f;
    auto AddBox = [&](float X0, float Y0, float X1, float Y1, float Z0, float Z1) {
      const int Base = int(Input.Vertices.size());
      for (float Z : {Z0, Z1})
        Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(X0, Y0, Z), Ky::Vec3(X1, Y0, Z), Ky::Vec3(X1, Y1, Z), Ky::Vec3(X0, Y1, Z)});
      const int Faces[][3] = {{4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                              {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
      for (const auto& F : Faces) {
        Input.Triangles.insert(Input.Triangles.end(), {Base + F[0], Base + F[1], Base + F[2]});
        Input.TriangleMasks.push_back(1u);
      }
    };
    const int Base = int(Input.Vertices.size());
    Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(40.f, 0.f, 0.f), Ky::Vec3(40.f, 40.f, 0.f), Ky::Vec3(0.f, 40.f, 0.f)});
    Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    Input.TriangleMasks.insert(Input.TriangleMasks.end(), {1u, 1u});
    for (float X = 3.f; X < 40.f; X += 5.f)
      for (float Y = 3.f; Y < 40.f; Y += 5.f) AddBox(X, Y, X + 1.f, Y + 1.f, 0.f, 3.f);
    std::vector<unsigned char> Blob;
    Ky::PathdataDescriptor Descriptor;
    if (!Ky::CookPathdata(Input, Blob) || Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor) != Ky::Ok) return;
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    if (Data->AddPathdata(Descriptor) != Ky::Ok) return;
    Grid = std::make_unique<Ky::CellGrid>(*Data, float(Ky::CellGrid::CellSize) / 4.f);
    // Every cell worked out once, so the runs below measure the sampler alone.
    for (int X = 0; X < 10; ++X)
      for (int Y = 0; Y < 10; ++Y) Grid->GetFloorCount(X, Y);
  }
};

// Offset: how many cells the block moves between updates (1 keeps six records; 3 keeps none).
void RunSampler(benchmark::State& State, int Offset) {
  static FSamplerScene Scene;
  if (!Scene.Grid) {
    State.SkipWithError("the mesh did not cook");
    return;
  }
  // The slots round each of the two centres are laid out once, outside the timing: every update
  // projects 64 points round its own centre, as in play, so both runs project the same kind of
  // ring over their blocks and only the sampler's own work differs.
  auto CentreOf = [](int X0) { return FGloamASGPPoint{4.f * float(X0 + 1) + 2.f, 18.f, 1.f}; };
  FGloamASGPAnalyzer Analyzers[2];
  for (int Index = 0; Index < 2; ++Index) {
    const FGloamASGPPoint Centre = CentreOf(3 + (Index ? Offset : 0));
    Analyzers[Index].SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Analyzers[Index].Rebuild({Centre.X, Centre.Y, 0.f});
  }
  FGloamASGPCellSampler Sampler(&Analyzers[0]);
  bool bOther = false;
  Sampler.Update(*Scene.Grid, {3, 3, 5, 5}, CentreOf(3));
  for (auto _ : State) {
    bOther = !bOther;
    const int X0 = 3 + (bOther ? Offset : 0);
    Sampler.Analyzer = &Analyzers[bOther ? 1 : 0];
    Sampler.Update(*Scene.Grid, {X0, 3, X0 + 2, 5}, CentreOf(X0));
    benchmark::DoNotOptimize(Sampler.GetWalls(X0, 3).Num());
  }
  State.counters["cells read"] = double(Sampler.CellsReadByLastRebuild);
}
void BM_CellSamplerMoveOneCell(benchmark::State& State) { RunSampler(State, 1); }
void BM_CellSamplerRebuildNineCells(benchmark::State& State) { RunSampler(State, 3); }
// The block staying put: what every update pays besides gathering (spans and slot projection).
void BM_CellSamplerSameBlock(benchmark::State& State) { RunSampler(State, 0); }
BENCHMARK(BM_CellSamplerSameBlock);
BENCHMARK(BM_CellSamplerMoveOneCell);
BENCHMARK(BM_CellSamplerRebuildNineCells);

}  // namespace

BENCHMARK_MAIN();
