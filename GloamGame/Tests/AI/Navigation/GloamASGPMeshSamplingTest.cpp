// Sampling the navigation mesh for the sector analyzer: the cell sampler's reuse between updates,
// slot heights over stacked floors, the triangle walker's radius and scratch memory, the
// remembered triangles' validity; and the projection of a room's points onto usable ground.
#include "Navigation/GloamASGPMeshSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KyCells.h"
#include "KyNavigation.h"
#include "KyScratch.h"
#include "KynapseEngine.h"
#include "KynapseVolumes.h"

namespace {

// Cells of exactly 4 metres.
constexpr float TestUnitsPerMetre = float(Ky::CellGrid::CellSize) / 4.f;

// Appends a rectangle as two triangles with one terrain mask each, both counter-clockwise seen
// from above when X0 < X1 and Y0 < Y1. Base shifts the indices past the vertices already there, so
// quads can be added one after another; neighbours share no vertices, just coordinates along the
// common edge.
void AddQuad(Ky::CookInput& Input, float X0, float Y0, float X1, float Y1, float Z, std::uint32_t Mask = 1u) {
  const int Base = int(Input.Vertices.size());
  Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(X0, Y0, Z), Ky::Vec3(X1, Y0, Z), Ky::Vec3(X1, Y1, Z), Ky::Vec3(X0, Y1, Z)});
  Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  Input.TriangleMasks.insert(Input.TriangleMasks.end(), {Mask, Mask});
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
  // True when the point lies within 3 cm of one of the four lines that bound the mesh. This tells
  // borders from seams only on a rectangular floor, so the tests that rely on it load a single
  // quad.
  bool IsOnOutline(const FGloamASGPPoint& P) const {
    const float Tolerance = 0.03f;
    return std::fabs(P.X - Outline[0]) < Tolerance || std::fabs(P.Y - Outline[1]) < Tolerance ||
           std::fabs(P.X - Outline[2]) < Tolerance || std::fabs(P.Y - Outline[3]) < Tolerance;
  }
  void ExpectOnlyBorders(const TArray<FGloamASGPWallSegment>& Walls) const {
    // An empty list would pass the loop below without checking anything, so it has to fail here.
    EXPECT_GT(Walls.Num(), 0);
    for (const FGloamASGPWallSegment& Wall : Walls) {
      EXPECT_TRUE(IsOnOutline(Wall.P0) && IsOnOutline(Wall.P1))
          << "a seam taken for a wall: " << Wall.P0.X << "," << Wall.P0.Y << " - " << Wall.P1.X << "," << Wall.P1.Y;
    }
  }

  // Declaration order matters: members are destroyed in reverse, so the grid goes before the world
  // whose database it was built on. Data comes from the world's database manager and is not
  // deleted here.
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
  // The block is given as lowest and highest cell, both included: 0 to 2 on each axis makes 3 by 3
  // cells of 4 metres. All nine are read because the sampler is new.
  Sampler.Update(*Grid, {0, 0, 2, 2}, {6.f, 6.f, 1.f});
  EXPECT_EQ(Sampler.CellsReadByLastRebuild, 9);
  // Cell (1, 1) spans 4 to 8 metres on a floor of 20 by 12 and touches no border itself, so the
  // walls returned for it must include those of the cells around it.
  ExpectOnlyBorders(Sampler.GetWalls(1, 1));
  const INT CellsBuilt = Grid->GetCellsBuilt();

  Sampler.Update(*Grid, {1, 0, 3, 2}, {10.f, 6.f, 1.f});
  // Columns 1 and 2 of the old block stay in the new one, which makes six cells kept; column 3
  // with its three rows is what remains to be read.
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
  // The last value of the position passed to Update is the limit a floor must lie below: 1.5
  // admits the floor at 0 alone, while 4.5 admits both and the one at 3 wins.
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
  // Every bit but the slope flag is set, so that flag alone decides. A flat triangle must yield
  // its height exactly, hence the equality check; the sloped one is interpolated and gets a
  // tolerance.
  Flat.Flags = ~DWORD(FGloamASGPTriangle::FLAG_Sloped);
  EXPECT_EQ(TriangleHeightAt(Flat, 0.3f, 0.3f), 2.f);
  FGloamASGPTriangle Sloped;
  Sloped.V[0] = {0.f, 0.f, 0.f};
  Sloped.V[1] = {3.f, 0.f, 3.f};
  Sloped.V[2] = {0.f, 3.f, 6.f};
  Sloped.Flags = 0xFFFFFFFFu;
  // The corners lie on the plane z = x + 2y, which gives 1 + 2 = 3 at the centroid and 3 + 0 = 3
  // at the second corner.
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
  // From x = 2 a radius of 5 ends at x = 7, inside cell 1, while the box admits cells up to 4. The
  // radius is therefore what stops this walk.
  Walker.Init(*Grid, 5.f, 45.f, Centre, OnMesh, {-1, -1, 4, 1}, &Analyzer);
  Walker.Walk(Start);
  ExpectOnlyBorders(Walker.Walls);
  for (const FGloamASGPWallSegment& Wall : Walker.Walls) {
    // A triangle that the radius touches may reach beyond it, so the bound is not 7 but 12, where
    // the last cell of the corridor begins.
    EXPECT_LT(std::min(Wall.P0.X, Wall.P1.X), 12.f) << "walls only where the walk went";
  }
  // The far end of the corridor was never reached, so its end wall is not among them.
  EXPECT_FALSE(std::any_of(Walker.Walls.begin(), Walker.Walls.end(), [&](const FGloamASGPWallSegment& W) {
    // Both ends must lie at the largest x. A long side wall can touch that line with one end; the
    // wall across the corridor has both ends on it.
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
  // The radius still covers the whole corridor, so the box alone holds this walk back. The walk
  // before went on into later cells, so the check also relies on the walker dropping its old list.
  for (const FGloamASGPTriangleId& Id : Walker.Visited) EXPECT_LE(Id.CellX, 1);
}

TEST_F(GloamASGPMeshSamplingTest, AFloodTakesOneScratchBlockGivesItBackAndKeepsToItsMask) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 8.f, 8.f, 0.f);
  AddQuad(Input, 8.f, 0.f, 16.f, 8.f, 0.f, 2u);
  Load(Input);
  Analyzer.SetRadii(1.f, 1.5f, 2.f, 3.f);
  Analyzer.Rebuild({4.f, 4.f, 0.f});
  const FGloamASGPPoint Centre{4.f, 4.f, 0.5f};
  FGloamASGPTriangleId Start;
  FLOAT Height = 0.f;
  ASSERT_TRUE(FindCellTriangleUnder(*Grid, Centre, 0.f, Start, Height));
  Ky::ScratchProvider& Provider = Ky::GetScratchProvider();
  FGloamASGPTriangleWalker Walker;
  // The second half of the floor carries mask 2. A mask with all bits set admits it, while 1
  // shares no bit with 2 and ends the walk at the seam at x = 8.
  struct FCase {
    DWORD Mask;
    UBOOL bReachesSecondHalf;
  } const Cases[] = {{0xFFFFFFFFu, TRUE}, {1u, FALSE}};
  INT Blocks = -1;
  for (const FCase& Case : Cases) {
    Walker.Init(*Grid, 30.f, 45.f, Centre, {4.f, 4.f, Height}, {-10, -10, 10, 10}, &Analyzer);
    Walker.SamplingMask = Case.Mask;
    ASSERT_EQ(Walker.Walk(Start), Ky::Ok);
    EXPECT_EQ(Provider.GetOutstandingCount(), 0);
    if (Blocks < 0) Blocks = Provider.GetBlockCount();
    EXPECT_EQ(Provider.GetBlockCount(), Blocks) << "the block is reused, not made again";
    const UBOOL bSecond = std::any_of(Walker.Visited.begin(), Walker.Visited.end(), [&](const FGloamASGPTriangleId& Id) {
      const Ky::CellFloor* Floor = Grid->GetFloor(Id.CellX, Id.CellY, Id.Floor);
      return Floor && Floor->TerrainMasks[size_t(Id.Triangle)] == 2u;
    });
    EXPECT_EQ(bSecond, Case.bReachesSecondHalf) << std::hex << Case.Mask;
    // Each triangle is reached once.
    for (INT Index = 0; Index < Walker.Visited.Num(); ++Index)
      for (INT Other = Index + 1; Other < Walker.Visited.Num(); ++Other) ASSERT_FALSE(Walker.Visited[Index] == Walker.Visited[Other]);
  }
  // A queue too small for the floor ends the walk with the kit's result, keeps what it gathered and
  // still gives its memory back.
  const size_t Unit = Provider.GetUnitSize();
  // The provider is shared with other tests, so the unit size must be put back below. Keep the
  // checks in between as EXPECT: a failing ASSERT would return early and leave later tests with a
  // unit size of 1.
  Provider.SetUnitSize(1);
  Walker.Init(*Grid, 30.f, 45.f, Centre, {4.f, 4.f, Height}, {-10, -10, 10, 10}, &Analyzer);
  EXPECT_LT(Walker.Walk(Start), 0);
  EXPECT_GT(Walker.Visited.Num(), 0);
  EXPECT_EQ(Provider.GetOutstandingCount(), 0);
  Provider.SetUnitSize(Unit);
}

TEST_F(GloamASGPMeshSamplingTest, RememberedTrianglesLapseWithTheirDataOrOutsideTheMesh) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 8.f, 8.f, 0.f);
  Load(Input);
  FGloamASGPTriangleId Start;
  FLOAT Height = 0.f;
  ASSERT_TRUE(FindCellTriangleUnder(*Grid, {4.f, 4.f, 0.5f}, 0.f, Start, Height));
  FGloamASGPTriangleWalker Walker;
  Walker.Init(*Grid, 30.f, 45.f, {4.f, 4.f, 0.5f}, {4.f, 4.f, Height}, {-10, -10, 10, 10}, nullptr);
  ASSERT_EQ(Walker.Walk(Start), Ky::Ok);
  const TArray<FGloamASGPTriangleId> Reached = Walker.Visited;
  EXPECT_TRUE(AreRememberedTrianglesLoaded(Reached, *Grid));
  // Each bad id differs from the start triangle in one field and is added to a list that is
  // otherwise valid, so a single stale entry must be enough to reject the whole list. Both -1 and
  // -2 are refused as triangle numbers, so a check against one special value would not do.
  struct FCase {
    const char* Name;
    FGloamASGPTriangleId Id;
  } const Cases[] = {
      {"no triangle", {Start.CellX, Start.CellY, Start.Floor, -2, Start.Stamp}},
      {"unset triangle", {Start.CellX, Start.CellY, Start.Floor, -1, Start.Stamp}},
      {"a cell off the mesh", {Start.CellX + 5, Start.CellY, Start.Floor, Start.Triangle, Start.Stamp}},
      {"a floor the cell lacks", {Start.CellX, Start.CellY, 3, Start.Triangle, Start.Stamp}},
      {"another stamp", {Start.CellX, Start.CellY, Start.Floor, Start.Triangle, Start.Stamp + 1}},
  };
  for (const FCase& Case : Cases) {
    TArray<FGloamASGPTriangleId> Ids = Reached;
    Ids.AddItem(Case.Id);
    EXPECT_FALSE(AreRememberedTrianglesLoaded(Ids, *Grid)) << Case.Name;
  }
  // The same data poured in again is other data.
  std::vector<unsigned char> Blob;
  ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
  Ky::PathdataDescriptor Descriptor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
  // The same cooked input goes out and comes back, so an old id still names a cell, floor and
  // triangle that exist; its stamp is what gives it away. The grid gets no call in between and
  // must notice the change by itself.
  ASSERT_EQ(Data->RemovePathdata(Descriptor), Ky::Ok);
  ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  EXPECT_FALSE(AreRememberedTrianglesLoaded(Reached, *Grid));
}

TEST_F(GloamASGPMeshSamplingTest, AResetSamplerForgetsItsCellsAndReadsThemAgain) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  AddQuad(Input, 0.f, 0.f, 12.f, 12.f, 0.f);
  Load(Input);
  Analyzer.SetRadii(1.f, 1.5f, 2.f, 3.f);
  Analyzer.Rebuild({6.f, 6.f, 0.f});
  FGloamASGPCellSampler Sampler(&Analyzer);
  Sampler.Update(*Grid, {0, 0, 2, 2}, {6.f, 6.f, 1.f});
  ASSERT_GT(Sampler.TriangleIds.Num(), 0);
  EXPECT_TRUE(AreRememberedTrianglesLoaded(Sampler.TriangleIds, *Grid));
  Sampler.Reset();
  EXPECT_EQ(Sampler.TriangleIds.Num(), 0);
  for (const FGloamASGPCellRecord& Record : Sampler.Current) EXPECT_EQ(Record.Triangles.Num(), 0);
  // Without the reset this update would read nothing, since the block is the one already held. The
  // wall check below shows that the emptied records were filled again.
  Sampler.Update(*Grid, {0, 0, 2, 2}, {6.f, 6.f, 1.f});
  EXPECT_EQ(Sampler.CellsReadByLastRebuild, 9) << "the same block is read again, nothing kept";
  ExpectOnlyBorders(Sampler.GetWalls(1, 1));
}

// Two rooms and a doorway between them (the delimiter's terrain type): room 1 wide on the left,
// room 2 a corridor narrower than twice the clearance on the right. Rooms by where a triangle lies.
class GloamASGPPointProjectionTest : public testing::Test {
protected:
  // The narrow room runs from y = 2.7 to 3.3, so its middle is 0.3 from either wall and no point
  // in it can have a clearance of 0.5.
  static constexpr FLOAT Clearance = 0.5f;
  class FRoomsByX : public FGloamNavRoomLookup {
  public:
    // Assigns a triangle by the x of its centroid: below 6 is room 1, from 7 on room 2. The
    // doorway in between belongs to no room: the result is FALSE and _OutRoomID keeps its old
    // value, as it also does when the triangle's corners cannot be read.
    UBOOL FindRoomOf(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle, INT& _OutRoomID) const override {
      Ky::Vec3 C[3];
      if (!_Mesh.GetTriangleVertices(_Triangle, C)) return FALSE;
      const FLOAT X = (C[0].X + C[1].X + C[2].X) / 3.f;
      if (X > 6.f && X < 7.f) return FALSE;
      _OutRoomID = X < 6.f ? 1 : 2;
      return TRUE;
    }
  };

  void SetUp() override {
    Ky::CookInput Input;
    Input.CellSize = 0.1f;
    Input.CellHeight = 0.05f;
    // With no agent radius the cook takes no margin off the edges. The rooms keep about the sizes
    // given here, and the corridor, just 0.6 metres wide, is not eroded away.
    Input.AgentRadius = 0.f;
    AddQuad(Input, 0.f, 0.f, 6.f, 6.f, 0.f);
    AddQuad(Input, 6.f, 1.5f, 7.f, 4.5f, 0.f, TerrainTypeToMask(30));
    AddQuad(Input, 7.f, 2.7f, 13.f, 3.3f, 0.f);
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }
  static FVector World(FLOAT _X, FLOAT _Y) { return KyKitToEngine(FVector(_X, _Y, 0.1f)); }
  static FVector Nav(const FVector& _World) { return KyEngineToKit(_World); }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  FRoomsByX Rooms;
};

TEST_F(GloamASGPPointProjectionTest, ADoorwayPointMovesIntoItsRoomWhereTheClearanceHolds) {
  // bMoves FALSE demands the very point that went in. TRUE asks only that the result lie in the
  // wide room with its clearance, so the point at (3, 3), which already meets both, may come back
  // as it was or shifted.
  struct FCase {
    const char* Name;
    FLOAT X, Y;
    INT Room;
    UBOOL bMoves;
  } const Cases[] = {
      {"doorway toward the wide room", 6.5f, 3.f, 1, TRUE},
      {"doorway toward the narrow room", 6.5f, 3.f, 2, FALSE},
      {"inside the narrow room", 10.f, 3.f, 2, FALSE},
      {"inside the wide room", 3.f, 3.f, 1, TRUE},
      {"off the mesh", 10.f, 5.f, 2, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const FVector Point = World(Case.X, Case.Y);
    const FVector Result = ProjectPointOnNavMesh(*Data, Point, Case.Room, Clearance, Rooms);
    if (!Case.bMoves) {
      EXPECT_EQ(Result, Point) << "left where it was";
      continue;
    }
    const FVector OnMesh = Nav(Result);
    EXPECT_LT(OnMesh.X, 6.f) << "in the wide room, never in the doorway";
    EXPECT_GE(std::min({OnMesh.X, OnMesh.Y, 6.f - OnMesh.Y}), Clearance) << "clear of the walls";
  }
  EXPECT_EQ(Ky::GetScratchProvider().GetOutstandingCount(), 0);
}

TEST_F(GloamASGPPointProjectionTest, TheWalkQueuesOnlyItsRoomAndTheDoorwayAndAveragesNoDoorway) {
  const DWORD Doorway = TerrainTypeToMask(30);
  for (INT Room : {1, 2}) {
    SCOPED_TRACE(Room);
    FGloamNavPointQuery Query;
    Query.NavMesh = Data;
    Query.ExcludedTerrainMask = Doorway;
    Query.RoomID = Room;
    // No mean keeps a clearance this wide: the walk drains everything it may reach.
    Query.ClearanceRadius = 100.f;
    ASSERT_TRUE(Data->FindTriangleUnder(Ky::Vec3(6.5f, 3.f, 0.1f), 2.f, 0.5f, Query.StartTriangle));
    // Starting in the doorway puts both rooms within reach, so the room filter alone decides which
    // way the walk goes.
    ASSERT_EQ(Data->GetTriangleTerrainMask(Query.StartTriangle), Doorway);
    std::vector<BYTE> Block(64 * 1024);
    Ky::TriangleRef Record[1024];
    FGloamNavFloodState Flood;
    // The flood works in memory lent by the caller: Block and Record must outlive it, and
    // RecordCapacity must match the array. The start has to be pushed before sampling, which takes
    // its triangles from the queue.
    Flood.Init(Block.data(), Block.size());
    Flood.Record = Record;
    Flood.RecordCapacity = 1024;
    ASSERT_EQ(Flood.Push(*Data, Query.StartTriangle), Ky::Ok);
    ASSERT_EQ(SampleNavMeshForPositioning(Query, Flood, Rooms), Ky::Ok);
    EXPECT_FALSE(Query.bFound);
    INT Doorways = 0, Averaged = 0;
    for (INT Index = 0; Index < Flood.RecordCount; ++Index) {
      INT Found = -1;
      // Doorway triangles are counted apart because the room lookup returns FALSE for them, which
      // would fail the assertion below.
      if (Data->GetTriangleTerrainMask(Record[Index]) == Doorway) {
        ++Doorways;
        continue;
      }
      ASSERT_TRUE(Rooms.FindRoomOf(*Data, Record[Index], Found));
      EXPECT_EQ(Found, Room) << "another room's triangle was queued";
      ++Averaged;
    }
    EXPECT_GT(Doorways, 0);
    EXPECT_EQ(DWORD(Averaged), Query.AveragedCount) << "the doorway is crossed, never averaged";
    EXPECT_GT(Averaged, 0);
  }
}

TEST_F(GloamASGPPointProjectionTest, AFullQueueEndsTheWalkWithTheKitsResult) {
  FGloamNavPointQuery Query;
  Query.NavMesh = Data;
  Query.ExcludedTerrainMask = TerrainTypeToMask(30);
  Query.RoomID = 1;
  Query.ClearanceRadius = Clearance;
  // Beside the doorway's side toward the wide room: the doorway across one edge, the room across another.
  ASSERT_TRUE(Data->FindTriangleUnder(Ky::Vec3(6.1f, 3.f, 0.1f), 2.f, 0.5f, Query.StartTriangle));
  // Two slots: the queue holds one triangle.
  BYTE Block[2 * 2 * sizeof(Ky::TriangleRef) + 256];
  FGloamNavFloodState Flood;
  Flood.Init(Block, 4 * sizeof(Ky::TriangleRef));
  // Init above gets room for four references, two of them the queue's slots. The visited set is
  // then moved to 256 bytes of its own, so that the queue is what runs full.
  Flood.Visited.Init(Block + 4 * sizeof(Ky::TriangleRef), 256);
  ASSERT_EQ(Flood.Push(*Data, Query.StartTriangle), Ky::Ok);
  EXPECT_EQ(Flood.Push(*Data, Query.StartTriangle), Ky::Ok) << "queued once";
  EXPECT_EQ(Flood.Queue.Num(), 1);
  // The walk takes out the start, which frees the one place. The first neighbour it accepts fills
  // that place again and the second finds none, which ends the walk with the error.
  EXPECT_EQ(SampleNavMeshForPositioning(Query, Flood, Rooms), Ky::ErrorBufferFull);
  EXPECT_FALSE(Query.bFound);
}

TEST(GloamASGPQueryBuffersTest, BuffersGrowToTheirOwnSizesAndAreKeptWhileLargeEnough) {
  FGloamASGPQueryBuffers Buffers;
  Buffers.Reserve(256, 0, 100);
  // The first buffer takes 20 * 256 = 5120 bytes, the second 5120 * 0 = 0, and the third 8 * 100 +
  // 5120 = 5920.
  EXPECT_EQ(Buffers.Sizes[0], 20 * 256);
  EXPECT_EQ(Buffers.Sizes[1], 0);
  EXPECT_EQ(Buffers.Sizes[2], 8 * 100 + 20 * 256);
  BYTE* const First = Buffers.Buffers[0];
  Buffers.Reserve(10, 0, 10);
  EXPECT_EQ(Buffers.Buffers[0], First);
  EXPECT_EQ(Buffers.Sizes[0], 20 * 256);
  // The 6000 bytes now needed exceed the 5120 held, so the first buffer grows to exactly that; the
  // second goes from nothing to 6000 * 2 = 12000.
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
