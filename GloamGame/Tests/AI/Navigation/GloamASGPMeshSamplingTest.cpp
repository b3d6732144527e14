// Sampling the navigation mesh for the sector analyzer: the cell sampler's reuse between updates,
// slot heights over stacked floors, and the triangle walker's radius.
#include "Navigation/GloamASGPMeshSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KyCells.h"
#include "KyNavigation.h"

namespace {

// Cells of exactly 4 metres.
constexpr float TestUnitsPerMetre = float(Ky::CellGrid::CellSize) / 4.f;

void AddQuad(Ky::CookInput& Input, float X0, float Y0, float X1, float Y1, float Z) {
  const int Base = int(Input.Vertices.size());
  Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(X0, Y0, Z), Ky::Vec3(X1, Y0, Z), Ky::Vec3(X1, Y1, Z), Ky::Vec3(X0, Y1, Z)});
  Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  Input.TriangleMasks.insert(Input.TriangleMasks.end(), {1u, 1u});
}

class GloamASGPMeshSamplingTest : public testing::Test {
protected:
  void Load(const Ky::CookInput& Input) {
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
    Grid = std::make_unique<Ky::CellGrid>(*Data, TestUnitsPerMetre);
    // The mesh's outline, to tell its borders from seams between cells.
    std::vector<Ky::PolyRef> Polys;
    std::vector<Ky::Vec3> Corners;
    Data->GetAllPolys(Polys);
    Outline[0] = Outline[1] = 1e9f;
    Outline[2] = Outline[3] = -1e9f;
    for (Ky::PolyRef Poly : Polys) {
      Data->GetPolyVertices(Poly, Corners);
      for (const Ky::Vec3& C : Corners) {
        Outline[0] = std::min(Outline[0], C.X);
        Outline[1] = std::min(Outline[1], C.Y);
        Outline[2] = std::max(Outline[2], C.X);
        Outline[3] = std::max(Outline[3], C.Y);
      }
    }
  }
  bool IsOnOutline(const FGloamASGPPoint& P) const {
    const float Tolerance = 0.03f;
    return std::fabs(P.X - Outline[0]) < Tolerance || std::fabs(P.Y - Outline[1]) < Tolerance ||
           std::fabs(P.X - Outline[2]) < Tolerance || std::fabs(P.Y - Outline[3]) < Tolerance;
  }
  void ExpectOnlyBorders(const TArray<FGloamASGPWallSegment>& Walls) const {
    EXPECT_GT(Walls.Num(), 0);
    for (const FGloamASGPWallSegment& Wall : Walls) {
      EXPECT_TRUE(IsOnOutline(Wall.P0) && IsOnOutline(Wall.P1))
          << "a seam taken for a wall: " << Wall.P0.X << "," << Wall.P0.Y << " - " << Wall.P1.X << "," << Wall.P1.Y;
    }
  }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  std::unique_ptr<Ky::CellGrid> Grid;
  float Outline[4] = {};
  FGloamASGPAnalyzer Analyzer;
};

TEST_F(GloamASGPMeshSamplingTest, ABlockMovedByOneCellKeepsSixCellsAndReadsThree) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 20.f, 12.f, 0.f);
  Load(Input);
  Analyzer.SetRadii(1.f, 1.5f, 2.f, 3.f);
  Analyzer.Rebuild({6.f, 6.f, 0.f});
  FGloamASGPCellSampler Sampler(&Analyzer);
  Sampler.Update(*Grid, {0, 0, 2, 2}, {6.f, 6.f, 1.f});
  EXPECT_EQ(Sampler.CellsReadByLastRebuild, 9);
  ExpectOnlyBorders(Sampler.GetWalls(1, 1));
  const INT CellsBuilt = Grid->GetCellsBuilt();

  Sampler.Update(*Grid, {1, 0, 3, 2}, {10.f, 6.f, 1.f});
  EXPECT_EQ(Sampler.CellsReadByLastRebuild, 3);
  EXPECT_EQ(Grid->GetCellsBuilt(), CellsBuilt + 3) << "only the new column is worked out from the tiles";
  // The kept records hold what a fresh gather of the same block reads.
  FGloamASGPAnalyzer Other;
  FGloamASGPCellSampler Fresh(&Other);
  Fresh.Update(*Grid, {1, 0, 3, 2}, {10.f, 6.f, 1.f});
  for (INT Cell = 0; Cell < FGloamASGPCellSampler::CellCount; ++Cell) {
    EXPECT_EQ(Sampler.Current[Cell].KeyX, Fresh.Current[Cell].KeyX) << Cell;
    EXPECT_EQ(Sampler.Current[Cell].KeyY, Fresh.Current[Cell].KeyY) << Cell;
    EXPECT_EQ(Sampler.Current[Cell].Triangles.Num(), Fresh.Current[Cell].Triangles.Num()) << Cell;
    EXPECT_EQ(Sampler.Current[Cell].Walls.Num(), Fresh.Current[Cell].Walls.Num()) << Cell;
  }
  EXPECT_EQ(Sampler.Current[0].KeyY, 2) << "rows run from the largest y down";
  ExpectOnlyBorders(Sampler.GetWalls(2, 1));
  // The same block again reads nothing.
  Sampler.Update(*Grid, {1, 0, 3, 2}, {10.f, 6.f, 1.f});
  EXPECT_EQ(Sampler.CellsReadByLastRebuild, 3) << "no rebuild for the same origin";
  EXPECT_EQ(Grid->GetCellsBuilt(), CellsBuilt + 3);
}

TEST_F(GloamASGPMeshSamplingTest, ASlotOverStackedFloorsTakesTheHighestBelowTheLimit) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 8.f, 8.f, 0.f);
  AddQuad(Input, 0.f, 0.f, 8.f, 8.f, 3.f);
  Load(Input);
  struct Case {
    FLOAT Limit, ExpectedZ;
  };
  for (const Case& C : {Case{1.5f, 0.f}, Case{4.5f, 3.f}}) {
    Analyzer.SetRadii(1.f, 1.5f, 2.f, 3.f);
    Analyzer.Rebuild({4.f, 4.f, 0.f});
    FGloamASGPCellSampler Sampler(&Analyzer);
    Sampler.Update(*Grid, {0, 0, 2, 2}, {4.f, 4.f, C.Limit});
    for (INT Sector = 0; Sector < 32; ++Sector) {
      ASSERT_EQ(Analyzer.OuterSlots[Sector].Valid, 1) << C.Limit << " " << Sector;
      EXPECT_NEAR(Analyzer.OuterSlots[Sector].Z, C.ExpectedZ, 0.25f) << C.Limit << " " << Sector;
      EXPECT_EQ(Analyzer.OuterSlots[Sector].Marker, -1.f);
      EXPECT_NEAR(Analyzer.MiddleSlots[Sector].Z, C.ExpectedZ, 0.25f) << C.Limit << " " << Sector;
    }
  }
  // Below both floors nothing is found.
  Analyzer.Rebuild({4.f, 4.f, 0.f});
  FGloamASGPCellSampler Sampler(&Analyzer);
  Sampler.Update(*Grid, {0, 0, 2, 2}, {4.f, 4.f, -1.f});
  EXPECT_EQ(Analyzer.OuterSlots[0].Valid, 0);
}

TEST_F(GloamASGPMeshSamplingTest, TriangleHeightsFlatAndSloped) {
  FGloamASGPTriangle Flat;
  Flat.V[0] = {0.f, 0.f, 2.f};
  Flat.V[1] = {1.f, 0.f, 2.f};
  Flat.V[2] = {0.f, 1.f, 2.f};
  Flat.Flags = ~DWORD(FGloamASGPTriangle::FLAG_Sloped);
  EXPECT_EQ(TriangleHeightAt(Flat, 0.3f, 0.3f), 2.f);
  FGloamASGPTriangle Sloped;
  Sloped.V[0] = {0.f, 0.f, 0.f};
  Sloped.V[1] = {3.f, 0.f, 3.f};
  Sloped.V[2] = {0.f, 3.f, 6.f};
  Sloped.Flags = 0xFFFFFFFFu;
  EXPECT_NEAR(TriangleHeightAt(Sloped, 1.f, 1.f), 3.f, 1e-5f) << "the centroid: the mean of the corners";
  EXPECT_NEAR(TriangleHeightAt(Sloped, 3.f, 0.f), 3.f, 1e-5f);
}

TEST_F(GloamASGPMeshSamplingTest, TheWalkStopsAtItsRadiusWithoutTakingTheEdgeForAWall) {
  // A corridor 16 metres long crossing four cells.
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 16.f, 3.f, 0.f);
  Load(Input);
  Analyzer.SetRadii(1.f, 1.5f, 2.f, 3.f);
  Analyzer.Rebuild({2.f, 1.5f, 0.f});
  FGloamASGPTriangleWalker Walker;
  const FGloamASGPPoint Centre{2.f, 1.5f, 0.5f};
  FGloamASGPTriangleId Start;
  FLOAT Height = 0.f;
  ASSERT_TRUE(FindCellTriangleUnder(*Grid, Centre, 0.f, Start, Height));
  const FGloamASGPPoint OnMesh{Centre.X, Centre.Y, Height};
  Walker.Init(*Grid, 5.f, 45.f, Centre, OnMesh, {-1, -1, 4, 1}, &Analyzer);
  Walker.Walk(Start);
  ExpectOnlyBorders(Walker.Walls);
  for (const FGloamASGPWallSegment& Wall : Walker.Walls) {
    EXPECT_LT(std::min(Wall.P0.X, Wall.P1.X), 12.f) << "walls only where the walk went";
  }
  // The far end of the corridor was never reached, so its end wall is not among them.
  EXPECT_FALSE(std::any_of(Walker.Walls.begin(), Walker.Walls.end(), [&](const FGloamASGPWallSegment& W) {
    return std::fabs(W.P0.X - Outline[2]) < 0.03f && std::fabs(W.P1.X - Outline[2]) < 0.03f;
  }));
  EXPECT_TRUE(std::any_of(Walker.Walls.begin(), Walker.Walls.end(), [&](const FGloamASGPWallSegment& W) {
    return std::fabs(W.P0.X - Outline[0]) < 0.03f && std::fabs(W.P1.X - Outline[0]) < 0.03f;
  })) << "the near end is a wall";
  const INT Visited = Walker.Visited.Num();
  EXPECT_GT(Visited, 1);
  // The walk raised the slots it passed over onto the floor.
  EXPECT_EQ(Analyzer.MiddleSlots[0].Valid, 1);
  EXPECT_NEAR(Analyzer.MiddleSlots[0].Z, Height, 1e-4f);
  // A wider radius walks the whole corridor and finds its far end.
  Walker.Init(*Grid, 30.f, 45.f, Centre, OnMesh, {-1, -1, 4, 1}, &Analyzer);
  Walker.Walk(Start);
  EXPECT_GT(Walker.Visited.Num(), Visited);
  ExpectOnlyBorders(Walker.Walls);
  EXPECT_TRUE(std::any_of(Walker.Walls.begin(), Walker.Walls.end(), [&](const FGloamASGPWallSegment& W) {
    return std::fabs(W.P0.X - Outline[2]) < 0.03f && std::fabs(W.P1.X - Outline[2]) < 0.03f;
  }));
  // A box that stops at cell 1 keeps the walk out of the cells beyond.
  Walker.Init(*Grid, 30.f, 45.f, Centre, OnMesh, {-1, -1, 1, 1}, &Analyzer);
  Walker.Walk(Start);
  for (const FGloamASGPTriangleId& Id : Walker.Visited) EXPECT_LE(Id.CellX, 1);
}

TEST(GloamASGPQueryBuffersTest, BuffersGrowToTheirOwnSizesAndAreKeptWhileLargeEnough) {
  FGloamASGPQueryBuffers Buffers;
  Buffers.Reserve(256, 0, 100);
  EXPECT_EQ(Buffers.Sizes[0], 20 * 256);
  EXPECT_EQ(Buffers.Sizes[1], 0);
  EXPECT_EQ(Buffers.Sizes[2], 8 * 100 + 20 * 256);
  BYTE* const First = Buffers.Buffers[0];
  Buffers.Reserve(10, 0, 10);
  EXPECT_EQ(Buffers.Buffers[0], First);
  EXPECT_EQ(Buffers.Sizes[0], 20 * 256);
  Buffers.Reserve(300, 2, 10);
  EXPECT_EQ(Buffers.Sizes[0], 20 * 300);
  EXPECT_EQ(Buffers.Sizes[1], 20 * 300 * 2);
  Buffers.Reset();
  for (INT Index = 0; Index < 3; ++Index) {
    EXPECT_EQ(Buffers.Sizes[Index], 0);
    EXPECT_EQ(Buffers.Buffers[Index], nullptr);
  }
}

}  // namespace
