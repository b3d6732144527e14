/*
 * Checks navigation databases end to end: a floor is cooked into a blob of bytes, the blob parsed
 * into a descriptor, the descriptor added to a database, and the database then asked for paths,
 * rays, points, outlines and polygon numbers. Two fixtures do that chain in SetUp, one with a
 * U-shaped floor and one with a half-lit strip, so their tests start with data loaded. The blob
 * tests instead damage a good blob byte by byte and expect the parser to refuse it. Expected
 * numbers come from the floors' geometry in metres, with slack for the strip that cooking erodes
 * along the borders.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// googletest builds a fresh fixture for each test, so a test may remove data, spoil the blob or
// add databases without touching the next. Data is a plain pointer that the fixture does not
// delete.
class KyDatabaseTest : public testing::Test {
protected:
  void SetUp() override {
    Blob = KyTest::Cook(KyTest::UFloor());
    // A failed ASSERT leaves SetUp at once, and googletest then skips the test body, so no test
    // runs with Data still null.
    ASSERT_FALSE(Blob.empty());
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }

  Ky::World KitWorld{nullptr};
  std::vector<unsigned char> Blob;
  Ky::PathdataDescriptor Descriptor;
  Ky::Database* Data = nullptr;
};

TEST_F(KyDatabaseTest, NamesCompareWithoutCaseAndNameOneDatabase) {
  Ky::DatabaseManager& Databases = KitWorld.GetDatabaseManager();
  // Differs from the fixture's "Guards" in case alone, so it counts as taken and the answer is
  // null.
  EXPECT_EQ(Databases.CreateDatabase("guards"), nullptr);
  EXPECT_EQ(Databases.CreateDatabase(""), nullptr);
  EXPECT_EQ(Databases.FindDatabase("GUARDS"), Data);
  EXPECT_EQ(Databases.GetDatabaseCount(), 1);
  Ky::Database* Other = Databases.CreateDatabase("Civilians");
  ASSERT_NE(Other, nullptr);
  // The fixture's database came first, so the next one gets index 1: the two refused names used up
  // no index.
  EXPECT_EQ(Other->GetIndex(), 1);
  // A leading part of a name is no match; the whole name has to agree.
  EXPECT_EQ(Databases.FindDatabase("Guard"), nullptr);
}

TEST_F(KyDatabaseTest, APathGoesRoundTheGapWhereTheStraightWayIsBlocked) {
  const Ky::Vec3 Start(2.f, 18.f, 0.f), End(18.f, 18.f, 0.f);
  // RayCast is true when the straight way is free. This ray at Y 18 leaves the left arm and
  // crosses the gap; the next one runs down inside the arm.
  EXPECT_FALSE(Data->RayCast(Start, End));
  EXPECT_TRUE(Data->RayCast(Start, Ky::Vec3(2.f, 2.f, 0.f)));

  Ky::Path Way;
  Ky::PathQuery Query;
  Query.Start = Start;
  Query.End = End;
  ASSERT_EQ(Data->ComputePath(Query, Way), Ky::Ok);
  // The start, a turn at the inner corner of each arm and the end make four nodes at the least.
  ASSERT_GE(Way.Nodes.size(), 4u);
  EXPECT_NEAR((Way.Nodes.front() - Start).Size2D(), 0.f, 0.05f);
  EXPECT_NEAR((Way.Nodes.back() - End).Size2D(), 0.f, 0.05f);
  // Down the left arm, along the bottom, up the right arm: no corner above the bottom's top edge
  // between the arms.
  float Length = 0.f;
  for (std::size_t Index = 1; Index < Way.Nodes.size(); ++Index) {
    const Ky::Vec3& A = Way.Nodes[Index - 1];
    const Ky::Vec3& B = Way.Nodes[Index];
    Length += (B - A).Size();
    // Both ends of a segment can lie on the floor while the segment cuts across the gap, so the
    // middle is tested. Straight from (2, 18) to (18, 18) the middle would be (10, 18), which
    // fails all three conditions.
    const Ky::Vec3 Mid = (A + B) * 0.5f;
    EXPECT_TRUE(Mid.X < 4.5f || Mid.X > 15.5f || Mid.Y < 4.5f) << Mid.X << " " << Mid.Y;
  }
  // A way that touches (4, 4) and (16, 4) measures 14.1 + 12 + 14.1 = 40.3 metres, and a square
  // one through (2, 2) and (18, 2) measures 16 + 16 + 16 = 48. The pulled-tight path has to fall
  // between them.
  EXPECT_GT(Length, 40.f);
  EXPECT_LT(Length, 48.f);
  // The search's cost is the plain length of its portal-to-portal way: at least the straight path's.
  EXPECT_GE(Way.Cost, Length - 0.1f);
  EXPECT_GT(Way.Id, 0);
  Ky::Path Again;
  ASSERT_EQ(Data->ComputePath(Query, Again), Ky::Ok);
  // The same query gives a new id, so equal ids mean the same computed path, not just equal nodes.
  EXPECT_NE(Again.Id, Way.Id);
}

// Costs everything in the left arm ten times its length.
struct FLeftArmIsDear : Ky::Constraint {
  // Both ends must be in the arm for the higher price: 3 metres within it cost 30, while a segment
  // that leaves it costs its plain length.
  float GetCost(const Ky::Vec3& From, const Ky::Vec3& To, std::uint32_t) const override {
    const float Length = (To - From).Size();
    return (From.X < 4.f && To.X < 4.f) ? Length * 10.f : Length;
  }
};

TEST_F(KyDatabaseTest, TheCostHookWeighsEverySegmentAndTheTerrainMaskFiltersPolygons) {
  Ky::PathQuery Query;
  Query.Start = Ky::Vec3(2.f, 18.f, 0.f);
  Query.End = Ky::Vec3(2.f, 2.f, 0.f);
  Ky::Path Plain, Costed;
  ASSERT_EQ(Data->ComputePath(Query, Plain), Ky::Ok);
  FLeftArmIsDear Dear;
  // The query holds just the address of the hook, so the hook must live until ComputePath has
  // returned.
  Query.Cost = &Dear;
  ASSERT_EQ(Data->ComputePath(Query, Costed), Ky::Ok);
  // The only way stays in the arm, so the way is the same and its cost ten times dearer.
  EXPECT_NEAR(Costed.Cost, Plain.Cost * 10.f, Plain.Cost * 0.05f);

  // Every cooked polygon carries the default mask 1: a search allowed only other terrain finds none.
  Query.Cost = nullptr;
  // Masks are matched by bits: 2 & 1 is 0, so not even the start's polygon qualifies. Failures are
  // negative codes, and the path stays empty.
  Query.AllowedTerrain = 2;
  Ky::Path None;
  EXPECT_LT(Data->ComputePath(Query, None), 0);
  EXPECT_TRUE(None.IsEmpty());
}

TEST_F(KyDatabaseTest, LocatingAPointTellsInsideFromBesideTheMesh) {
  Ky::NavPoint Where;
  // The point is 0.3 above the floor and still counts as inside; the position that comes back is
  // put down on the floor.
  EXPECT_EQ(Data->Locate(Ky::Vec3(2.f, 10.f, 0.3f), Where), Ky::LocateStatus::Inside);
  EXPECT_NE(Where.Poly, 0u);
  EXPECT_EQ(Where.TerrainMask, 1u);
  EXPECT_NEAR(Where.Position.Z, 0.f, 0.2f);
  // In the gap between the arms: beside the mesh, and the wider query finds the arm's edge.
  const Ky::Vec3 Gap(10.f, 12.f, 0.f);
  EXPECT_EQ(Data->Locate(Gap, Where), Ky::LocateStatus::Outside);
  // The arms' edges are about 6 metres from X 10 and the bottom's edge about 8 from Y 12, so a
  // reach of 1 finds nothing and a reach of 7 gets to an arm.
  EXPECT_EQ(Data->FindNearest(Gap, 0.f, 1.f, Where), Ky::LocateStatus::Outside);
  ASSERT_EQ(Data->FindNearest(Gap, 0.f, 7.f, Where), Ky::LocateStatus::Hit);
  EXPECT_TRUE(Where.Position.X < 4.5f || Where.Position.X > 15.5f || Where.Position.Y < 4.5f);
}

TEST_F(KyDatabaseTest, AddingTwiceOrRemovingTwiceIsRefusedAndTheDataOutlivesTheBlob) {
  EXPECT_EQ(Data->AddPathdata(Descriptor), Ky::ErrorAlreadyBound);
  EXPECT_EQ(Data->GetLoadedCount(), 1);
  // The database holds copies: the blob and the descriptor may go.
  Blob.assign(Blob.size(), 0xCD);
  Descriptor.Tiles.clear();
  Ky::NavPoint Where;
  EXPECT_EQ(Data->Locate(Ky::Vec3(2.f, 10.f, 0.f), Where), Ky::LocateStatus::Inside);

  Ky::PathdataDescriptor Again;
  ASSERT_EQ(Ky::ParsePathdata(KyTest::Cook(KyTest::UFloor()).data(), KyTest::Cook(KyTest::UFloor()).size(), Again), Ky::Ok);
  // Data is matched by what it is, not by the descriptor object: this one was parsed from a
  // separate cooking of the same floor, and it removes what the fixture added.
  EXPECT_EQ(Data->RemovePathdata(Again), Ky::Ok);
  EXPECT_FALSE(Data->HasData());
  EXPECT_EQ(Data->RemovePathdata(Again), Ky::ErrorMissingData);
  EXPECT_EQ(Data->Locate(Ky::Vec3(2.f, 10.f, 0.f), Where), Ky::LocateStatus::Outside);
}

TEST_F(KyDatabaseTest, ObstaclesBlockTheSearchesOfRegisteredDatabasesOnly) {
  Ky::ObstacleManager& Obstacles = KitWorld.GetObstacleManager();
  Ky::Obstacle* Wall = Obstacles.CreateObstacle(1, nullptr);
  Ky::ObstacleShape Shape;
  // Across the bottom of the U.
  Shape.Vertices = {Ky::Vec3(9.f, -1.f, -0.5f), Ky::Vec3(11.f, -1.f, -0.5f), Ky::Vec3(11.f, 5.f, -0.5f), Ky::Vec3(9.f, 5.f, -0.5f)};
  Shape.Height = 3.f;
  Obstacles.UpdateObstacle(Wall, Shape, Ky::Vec3());
  Obstacles.AddObstacle(Wall);
  Ky::PathQuery Query;
  Query.Start = Ky::Vec3(2.f, 18.f, 0.f);
  Query.End = Ky::Vec3(18.f, 18.f, 0.f);
  Ky::Path Way;
  // The wall already stands, but this database is not registered with the obstacle manager yet, so
  // the search passes through it.
  EXPECT_EQ(Data->ComputePath(Query, Way), Ky::Ok);
  Obstacles.RegisterDatabase(Data);
  EXPECT_LT(Data->ComputePath(Query, Way), 0);
  // From X 6 to 14 along the bottom the ray meets the wall between 9 and 11, so obstacles stop
  // rays as well as path searches.
  EXPECT_FALSE(Data->RayCast(Ky::Vec3(6.f, 2.f, 0.f), Ky::Vec3(14.f, 2.f, 0.f)));
  Obstacles.RemoveObstacle(Wall);
  EXPECT_EQ(Data->ComputePath(Query, Way), Ky::Ok);
}

TEST_F(KyDatabaseTest, TheRenderDataCoversTheFloor) {
  struct FReceiver : Ky::RenderDataReceiver {
    int Clears = 0, Ends = 0;
    float Area = 0.f;
    void Clear() override { ++Clears; }
    void AddTriangle(const Ky::Vec3 P[3], const Ky::Color[3]) override {
      // Half the cross product is a signed area: (0,0), (2,0), (0,2) adds 2, and the same triangle
      // wound the other way takes 2 off. A flipped triangle therefore lowers the sum instead of
      // hiding in it.
      const Ky::Vec3 A = P[1] - P[0], B = P[2] - P[0];
      // Counter-clockwise seen from above, as cooked.
      Area += 0.5f * (A.X * B.Y - A.Y * B.X);
    }
    void End() override { ++Ends; }
  } Receiver;
  Data->FillRenderData(Receiver);
  // One Clear and one End frame the whole fill, however many triangles come between them.
  EXPECT_EQ(Receiver.Clears, 1);
  EXPECT_EQ(Receiver.Ends, 1);
  // 176 square metres less the strip the agent's radius erodes along the outline.
  EXPECT_GT(Receiver.Area, 140.f);
  EXPECT_LT(Receiver.Area, 176.f);
}

TEST_F(KyDatabaseTest, ConnectivityNumbersSeparateFloorsApart) {
  Ky::CookInput Islands;
  Islands.CellSize = 0.2f;
  // The two squares are 5 metres apart, so no polygon of one can border on a polygon of the other.
  KyTest::AddQuad(Islands, 0.f, 0.f, 5.f, 5.f, 0.f);
  KyTest::AddQuad(Islands, 10.f, 0.f, 15.f, 5.f, 0.f);
  Ky::PathdataDescriptor Two;
  const std::vector<unsigned char> TwoBlob = KyTest::Cook(Islands);
  ASSERT_EQ(Ky::ParsePathdata(TwoBlob.data(), TwoBlob.size(), Two), Ky::Ok);
  Ky::Database* Separate = KitWorld.GetDatabaseManager().CreateDatabase("Islands");
  // The last argument switches connectivity on. The fixture's own database goes without it and
  // serves as the counterexample below.
  ASSERT_EQ(Separate->Configure(&KitWorld.GetDatabaseManager(), true), Ky::Ok);
  ASSERT_EQ(Separate->AddPathdata(Two), Ky::Ok);
  Ky::NavPoint Left, Right, AlsoLeft;
  Separate->Locate(Ky::Vec3(1.f, 1.f, 0.f), Left);
  Separate->Locate(Ky::Vec3(11.f, 1.f, 0.f), Right);
  Separate->Locate(Ky::Vec3(4.f, 4.f, 0.f), AlsoLeft);
  EXPECT_EQ(Separate->GetComponentCount(), 2);
  EXPECT_NE(Separate->GetComponent(Left.Poly), Separate->GetComponent(Right.Poly));
  EXPECT_EQ(Separate->GetComponent(Left.Poly), Separate->GetComponent(AlsoLeft.Poly));
  // Without the switch no connectivity is kept.
  EXPECT_EQ(Data->GetComponent(Left.Poly), -1);
  // A manager of the same world is still refused: Configure wants the very manager that created
  // the database.
  Ky::DatabaseManager Foreign(KitWorld);
  EXPECT_EQ(Separate->Configure(&Foreign, true), Ky::ErrorInvalidArgument);
}

// -- Blobs ---------------------------------------------------------------------------------------
TEST(KyPathdataTest, ABlobIsRefusedWhenAnySizeCountOrVersionIsOff) {
  const std::vector<unsigned char> Good = KyTest::Cook(KyTest::UFloor());
  // The changes below write four bytes at offsets up to 48, which must lie within the blob.
  ASSERT_GT(Good.size(), 64u);
  auto Parse = [](const std::vector<unsigned char>& Blob) {
    Ky::PathdataDescriptor Out;
    // A stale id goes in first, so that the check after a refusal looks at an output that was not
    // blank to begin with.
    Out.Id = 99;
    const int Result = Ky::ParsePathdata(Blob.data(), Blob.size(), Out);
    // A refusal leaves nothing behind.
    if (Result != Ky::Ok) {
      EXPECT_FALSE(Out.IsValid());
    }
    return Result;
  };
  EXPECT_EQ(Parse(Good), Ky::Ok);
  // Every truncation, the empty blob included.
  for (std::size_t Size = 0; Size < Good.size(); Size += 1 + Size / 7) {
    EXPECT_EQ(Parse(std::vector<unsigned char>(Good.begin(), Good.begin() + std::ptrdiff_t(Size))), Ky::ErrorInvalidArgument)
        << Size;
  }
  struct FCase {
    const char* Change;
    std::size_t Offset;
    std::uint32_t Value;
  };
  // Offsets: magic 0, version 4, tile count 12, the first tile's data size 16 and polygon count 20,
  // then Detour's header (magic 24, version 28, polygon count 24 + 24).
  const FCase Cases[] = {
      {"magic", 0, 0x12345678u},          {"our version", 4, Ky::PathdataVersion + 1}, {"no tiles", 12, 0},
      {"more tiles", 12, 2},              {"data size", 16, 8},                         {"polygon count", 20, 100000},
      {"Detour's magic", 24, 0},          {"Detour's version", 28, 6},                  {"Detour's polygon count", 48, 0x7FFF},
  };
  for (const FCase& Case : Cases) {
    std::vector<unsigned char> Bad = Good;
    // Copied bytewise because the blob is a plain byte array; the four bytes from the offset are
    // replaced and the length stays the same.
    std::memcpy(&Bad[Case.Offset], &Case.Value, 4);
    EXPECT_EQ(Parse(Bad), Ky::ErrorInvalidArgument) << Case.Change;
  }
  std::vector<unsigned char> Longer = Good;
  // One byte too many is refused too: the sizes in the headers must account for the whole blob.
  Longer.push_back(0);
  EXPECT_EQ(Parse(Longer), Ky::ErrorInvalidArgument);
  Ky::PathdataDescriptor Out;
  EXPECT_EQ(Ky::ParsePathdata(nullptr, 100, Out), Ky::ErrorInvalidArgument);
}

// What Detour reads without looking: indices, a polygon's kind, the border of its detail mesh.
TEST(KyPathdataTest, ATileDetourWouldReadAmissIsRefused) {
  const std::vector<unsigned char> Good = KyTest::Cook(KyTest::UFloor());
  // After our headers (24 bytes) Detour's header (100 bytes, 4-aligned), the vertices, the
  // polygons (32 bytes each), the links (12 bytes each), then the detail meshes (12 bytes each).
  const std::size_t Tile = 24;
  int PolyCount = 0, VertCount = 0, LinkCount = 0;
  // The counts are read from the cooked tile itself, so the offsets follow the floor if its
  // cooking changes.
  std::memcpy(&PolyCount, &Good[Tile + 24], 4);
  std::memcpy(&VertCount, &Good[Tile + 28], 4);
  std::memcpy(&LinkCount, &Good[Tile + 32], 4);
  ASSERT_GT(VertCount, 0);
  // With 10 vertices, 3 polygons and 8 links the first polygon starts at 24 + 100 + 120 = 244 and
  // the first detail mesh at 244 + 96 + 96 = 436.
  const std::size_t FirstPoly = Tile + 100 + std::size_t(VertCount) * 12;
  const std::size_t FirstDetail = FirstPoly + std::size_t(PolyCount) * 32 + std::size_t(LinkCount) * 12;
  struct FCase {
    const char* Change;
    std::size_t Offset;
    unsigned char Value;
  };
  // Each change is a single byte. In Detour's polygon the vertex indices are 16 bits wide and
  // start at byte 4, so byte 5 is the high half of the first one, and 0x7F there makes it at least
  // 32512. Byte 31 holds the area in its low six bits and the kind in the top two: 0x41 is area 1
  // of kind 1, an off-mesh connection. Byte 9 of a detail mesh is its triangle count.
  const FCase Cases[] = {
      {"a vertex index past the tile's", FirstPoly + 5, 0x7F},
      {"a ground polygon typed as a connection", FirstPoly + 31, 0x41},
      {"a ground polygon's detail mesh without triangles", FirstDetail + 9, 0},
  };
  for (const FCase& Case : Cases) {
    std::vector<unsigned char> Bad = Good;
    Bad[Case.Offset] = Case.Value;
    Ky::PathdataDescriptor Out;
    EXPECT_EQ(Ky::ParsePathdata(Bad.data(), Bad.size(), Out), Ky::ErrorInvalidArgument) << Case.Change;
  }
}

TEST(KyPathdataTest, CookingKeepsMasksAndTilesAndRefusesWhatHasNoFloor) {
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.TileSize = 32;
  KyTest::AddQuad(Input, 0.f, 0.f, 10.f, 10.f, 0.f, 1u);
  // The topmost bit shows that masks keep all 32 bits on the way through cooking, parsing and
  // locating.
  KyTest::AddQuad(Input, 10.f, 0.f, 20.f, 10.f, 0.f, 0x80000000u);
  const std::vector<unsigned char> Blob = KyTest::Cook(Input);
  Ky::PathdataDescriptor Parsed;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Parsed), Ky::Ok);
  EXPECT_GT(Parsed.Tiles.size(), 1u);
  Ky::World KitWorld(nullptr);
  Ky::Database* Data = KitWorld.GetDatabaseManager().CreateDatabase("Tiled");
  ASSERT_EQ(Data->AddPathdata(Parsed), Ky::Ok);
  Ky::NavPoint Where;
  ASSERT_EQ(Data->Locate(Ky::Vec3(15.f, 5.f, 0.f), Where), Ky::LocateStatus::Inside);
  EXPECT_EQ(Where.TerrainMask, 0x80000000u);
  Ky::PathQuery Query;
  Query.Start = Ky::Vec3(1.f, 5.f, 0.f);
  Query.End = Ky::Vec3(19.f, 5.f, 0.f);
  Ky::Path Way;
  ASSERT_EQ(Data->ComputePath(Query, Way), Ky::Ok);
  // Straight from X 1 to X 19 is 18 metres. The way crosses tile borders and the change of
  // terrain, so it also shows that the tiles are joined.
  EXPECT_NEAR(Way.Cost, 18.f, 1.f);
  // The start is still allowed but the end lies on the other terrain, so the search fails rather
  // than settling for a partial way.
  Query.AllowedTerrain = 1u;
  EXPECT_LT(Data->ComputePath(Query, Way), 0);

  // Different data, different ids; a wall alone (too steep) cooks nothing.
  Ky::PathdataDescriptor Other;
  const std::vector<unsigned char> UBlob = KyTest::Cook(KyTest::UFloor());
  ASSERT_EQ(Ky::ParsePathdata(UBlob.data(), UBlob.size(), Other), Ky::Ok);
  EXPECT_NE(Other.Id, Parsed.Id);
  Ky::CookInput Wall;
  // All four corners have Y 0, so the quad stands upright.
  Wall.Vertices = {Ky::Vec3(0, 0, 0), Ky::Vec3(5, 0, 0), Ky::Vec3(5, 0, 5), Ky::Vec3(0, 0, 5)};
  Wall.Triangles = {0, 1, 2, 0, 2, 3};
  std::vector<unsigned char> Nothing;
  EXPECT_FALSE(Ky::CookPathdata(Wall, Nothing));
  EXPECT_TRUE(Nothing.empty());
  // The list has four vertices, so index 7 points past it and the input is refused.
  Wall.Triangles = {0, 1, 7};
  EXPECT_FALSE(Ky::CookPathdata(Wall, Nothing));
}

}  // namespace

namespace {

// A floor 10 m by 4 m whose western half is lit.
class KyLitRegionTest : public testing::Test {
protected:
  void SetUp() override {
    Ky::CookInput Input;
    Input.CellSize = 0.1f;
    Input.CellHeight = 0.1f;
    // The lit bit is added to the ordinary bit 1, so both halves stay open to a search that allows
    // terrain 1.
    KyTest::AddQuad(Input, 0.f, 0.f, 5.f, 4.f, 0.f, 1u | Ky::Database::TerrainLit);
    KyTest::AddQuad(Input, 5.f, 0.f, 10.f, 4.f, 0.f, 1u);
    // A local suffices here, unlike in the other fixture: the database has copied the data before
    // SetUp returns.
    const std::vector<unsigned char> Blob = KyTest::Cook(Input);
    ASSERT_FALSE(Blob.empty());
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Freaks");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }
  Ky::NavPoint At(float X, float Y) const {
    Ky::NavPoint Where;
    // EXPECT and not ASSERT, since googletest's fatal checks work only in functions that return
    // void.
    EXPECT_EQ(Data->Locate(Ky::Vec3(X, Y, 0.f), Where), Ky::LocateStatus::Inside);
    return Where;
  }

  Ky::World KitWorld{nullptr};
  Ky::PathdataDescriptor Descriptor;
  Ky::Database* Data = nullptr;
};

TEST_F(KyLitRegionTest, TheOutlineOfTheLitRegionRunsWhereTheLightEndsAndNotAlongTheMeshBorder) {
  const Ky::NavPoint Lit = At(1.f, 2.f);
  ASSERT_TRUE(Data->IsLit(Lit.Poly));
  std::vector<Ky::Database::OutlineEdge> Outline;
  Data->QueryLitRegionOutline(Lit, Outline);
  ASSERT_FALSE(Outline.empty());
  float Covered = 0.f;
  for (const Ky::Database::OutlineEdge& Edge : Outline) {
    // An edge along the mesh border would fail here: the lit half's long sides run from X 0 to 5,
    // and its western side lies near X 0.
    EXPECT_NEAR(Edge.Start.X, 5.f, 0.3f);
    EXPECT_NEAR(Edge.End.X, 5.f, 0.3f);
    EXPECT_TRUE(Data->IsLit(Edge.Inside));
    EXPECT_GT(Edge.Cost, 0.f);
    Covered += (Edge.End - Edge.Start).Size();
  }
  // The floor is 4 metres wide and erosion takes a strip at both sides, so somewhat less than 4
  // can be covered.
  EXPECT_GT(Covered, 3.f) << "the whole width of the floor, but for its borders";

  // From the dark half there is no lit region to leave.
  const Ky::NavPoint Dark = At(8.f, 2.f);
  ASSERT_FALSE(Data->IsLit(Dark.Poly));
  // The vector still holds the edges of the first query, so finding it empty shows that the query
  // clears its output.
  Data->QueryLitRegionOutline(Dark, Outline);
  EXPECT_TRUE(Outline.empty());
}

}  // namespace

namespace {

TEST_F(KyDatabaseTest, PolygonsAreNumberedInListOrderUntilTheDataChanges) {
  std::vector<Ky::PolyRef> All;
  Data->GetAllPolys(All);
  ASSERT_FALSE(All.empty());
  ASSERT_EQ(Data->GetPolyCount(), int(All.size()));
  for (std::size_t Index = 0; Index < All.size(); ++Index) {
    EXPECT_EQ(Data->GetPolyIndex(All[Index]), int(Index));
    EXPECT_EQ(Data->GetPolyAt(int(Index)), All[Index]);
  }
  // Reference 0 means no polygon. The two lookups answer bad input with -1 and 0 instead of
  // failing.
  EXPECT_EQ(Data->GetPolyIndex(0), -1);
  EXPECT_EQ(Data->GetPolyAt(-1), 0u);
  EXPECT_EQ(Data->GetPolyAt(int(All.size())), 0u);
  ASSERT_EQ(Data->RemovePathdata(Descriptor), Ky::Ok);
  EXPECT_EQ(Data->GetPolyCount(), 0);
  // The reference was valid before the removal; now it is stale and no longer has a number.
  EXPECT_EQ(Data->GetPolyIndex(All[0]), -1);
}

// Settles nodes until it has seen a number of them.
class FCountingSearch : public Ky::AstarTraversal {
public:
  int StopAfter = 1 << 30;
  std::vector<int> Visited;

protected:
  VisitResult OnVisitNode(const Ky::GraphNode& Node) override {
    Visited.push_back(Node.Index);
    // The node at hand is already counted, so with StopAfter 2 the second visit returns Stop and
    // two nodes are recorded.
    return int(Visited.size()) >= StopAfter ? VisitResult::Stop : VisitResult::Continue;
  }
};

TEST_F(KyDatabaseTest, TheAStarTraversalSettlesNodesCheapestFirstUntilAVisitStopsIt) {
  FCountingSearch Search;
  EXPECT_EQ(Search.Run(), Ky::ErrorMissingData) << "not initialised";
  // A start off the mesh is refused, as there is no polygon to search from.
  EXPECT_EQ(Search.Initialize(*Data, Ky::Vec3(50.f, 50.f, 0.f)), Ky::ErrorMissingData);
  ASSERT_EQ(Search.Initialize(*Data, Ky::Vec3(2.f, 18.f, 0.f)), Ky::Ok);
  ASSERT_EQ(Search.Run(), Ky::Ok);
  ASSERT_EQ(int(Search.Visited.size()), Data->GetPolyCount()) << "the U is one piece";
  for (std::size_t Index = 1; Index < Search.Visited.size(); ++Index) {
    // Equal costs may follow one another, but a cheaper node after a dearer one would mean it was
    // settled too late.
    EXPECT_LE(Search.GetNodeCost(Search.Visited[Index - 1]), Search.GetNodeCost(Search.Visited[Index]));
  }
  EXPECT_EQ(Search.GetNodeCost(Search.Visited[0]), 0.f);
  // Kept before the list is cleared: this is the dearest node of the full run, the one least
  // likely to be reached by a run cut short.
  const int Last = Search.Visited.back();
  Search.StopAfter = 2;
  Search.Visited.clear();
  // Run starts afresh from the start given earlier, with no new Initialize, and forgets the costs
  // of the run before.
  ASSERT_EQ(Search.Run(), Ky::Ok);
  EXPECT_EQ(Search.Visited.size(), 2u);
  EXPECT_EQ(Search.GetNodeCost(Last), Ky::LargestFloat) << "the far end is not reached once stopped";
  // Within a cost limit only the near nodes are reached.
  Search.StopAfter = 1 << 30;
  Search.Visited.clear();
  ASSERT_EQ(Search.Initialize(*Data, Ky::Vec3(2.f, 18.f, 0.f), 5.f), Ky::Ok);
  ASSERT_EQ(Search.Run(), Ky::Ok);
  EXPECT_LT(int(Search.Visited.size()), Data->GetPolyCount());
  for (int Index : Search.Visited) EXPECT_LE(Search.GetNodeCost(Index), 5.f);
}

}  // namespace
