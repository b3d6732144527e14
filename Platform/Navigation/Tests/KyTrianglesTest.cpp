// Triangle references and the triangle queries of a database, the position query and the world's
// straight-line query, on the U of floor.
#include <gtest/gtest.h>

#include <vector>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// Checks how a database hands out triangle references and answers queries with them, how the world
// tests a straight line, which obstacles stand at a point, and how triangles name their
// neighbours. The fixture loads the U of floor into one database, whose arms and the gap between
// them give places with and without triangles. References found by one query are passed to others,
// so the tests also check that the queries agree. The obstacle and neighbour tests stand outside
// the fixture and build their own data.
class KyTrianglesTest : public testing::Test {
protected:
  void SetUp() override {
    Blob = KyTest::Cook(KyTest::UFloor());
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }
  // Tells whether P lies in the triangle seen from above; heights are ignored. P is inside when it
  // is on the same side of all three edges, whichever way the corners wind, and the small margin
  // lets a point on an edge count.
  static bool Over(const Ky::Vec3 C[3], const Ky::Vec3& P) {
    // Positive when P is left of the line from A to B: for A (0, 0), B (4, 0) and P (2, 1) it is 4
    // * 1 - 0 * 2 = 4.
    auto Side = [&](const Ky::Vec3& A, const Ky::Vec3& B) { return (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X); };
    const float S0 = Side(C[0], C[1]), S1 = Side(C[1], C[2]), S2 = Side(C[2], C[0]);
    return (S0 >= -1e-6f && S1 >= -1e-6f && S2 >= -1e-6f) || (S0 <= 1e-6f && S1 <= 1e-6f && S2 <= 1e-6f);
  }

  Ky::World KitWorld{nullptr};
  std::vector<unsigned char> Blob;
  Ky::PathdataDescriptor Descriptor;
  Ky::Database* Data = nullptr;
};

TEST_F(KyTrianglesTest, ATriangleUnderAPointHoldsItAndItsReferenceLapsesWhenTheDataIsLoadedAgain) {
  const Ky::Vec3 Point(2.f, 10.f, 0.5f);
  Ky::TriangleRef Found;
  float Height = -1.f;
  // The first distance is the reach downwards: the floor is about 0.5 below the point and found
  // within 1, while from a height of 3 it is not.
  ASSERT_TRUE(Data->FindTriangleUnder(Point, 1.f, 0.f, Found, &Height));
  EXPECT_TRUE(Found.IsValid());
  EXPECT_EQ(Found.GetFloor(), 0);
  EXPECT_NEAR(Height, 0.f, 0.15f) << "the cooked floor, a cell up";
  Ky::Vec3 Corners[3];
  ASSERT_TRUE(Data->GetTriangleVertices(Found, Corners));
  EXPECT_TRUE(Over(Corners, Point));
  EXPECT_EQ(Data->GetTriangleTerrainMask(Found), 1u);

  // Too far above the floor, in the gap of the U, and below the floor.
  Ky::TriangleRef None;
  EXPECT_FALSE(Data->FindTriangleUnder(Ky::Vec3(2.f, 10.f, 3.f), 1.f, 0.f, None));
  EXPECT_FALSE(Data->FindTriangleUnder(Ky::Vec3(10.f, 10.f, 0.f), 1.f, 1.f, None));
  EXPECT_FALSE(Data->FindTriangleUnder(Ky::Vec3(2.f, 10.f, -0.5f), 1.f, 0.f, None));
  EXPECT_EQ(None, Ky::TriangleRef()) << "left alone";

  // The same data comes back with the same triangle number, so the stamp alone tells the old
  // reference from the new. A reference kept across a reload has to be looked up again.
  ASSERT_EQ(Data->RemovePathdata(Descriptor), Ky::Ok);
  ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  EXPECT_FALSE(Data->IsTriangleValid(Found)) << "same tile, same polygon, other data";
  Ky::TriangleRef Again;
  ASSERT_TRUE(Data->FindTriangleUnder(Point, 1.f, 0.f, Again));
  EXPECT_TRUE(Data->IsTriangleValid(Again));
  EXPECT_EQ(Again.Triangle, Found.Triangle);
  EXPECT_NE(Again.GetStamp(), Found.GetStamp());
  EXPECT_FALSE(Data->IsTriangleValid(Ky::TriangleRef()));
}

TEST_F(KyTrianglesTest, TheBoxQueryFillsAtMostItsCapacityAndNeedsData) {
  Ky::TriangleRef Found[100];
  int All = 0;
  ASSERT_TRUE(Data->QueryTriangles(Ky::Vec3(-1.f, -1.f, -1.f), Ky::Vec3(21.f, 21.f, 1.f), Found, 100, All));
  // More than three are needed here, or the query with a capacity of 3 below would have nothing to
  // cut off.
  ASSERT_GT(All, 3);
  for (int Index = 0; Index < All; ++Index) EXPECT_TRUE(Data->IsTriangleValid(Found[Index])) << Index;
  int Some = 0;
  // Running out of room is no failure: the query still returns true, with the count at the
  // capacity.
  ASSERT_TRUE(Data->QueryTriangles(Ky::Vec3(-1.f, -1.f, -1.f), Ky::Vec3(21.f, 21.f, 1.f), Found, 3, Some));
  EXPECT_EQ(Some, 3);
  // Over the floor but above its height, and inside the gap.
  int None = -1;
  // The count starts at -1 to show that the query writes the 0 itself.
  EXPECT_TRUE(Data->QueryTriangles(Ky::Vec3(0.f, 0.f, 2.f), Ky::Vec3(20.f, 20.f, 3.f), Found, 100, None));
  EXPECT_EQ(None, 0);
  EXPECT_TRUE(Data->QueryTriangles(Ky::Vec3(8.f, 8.f, -1.f), Ky::Vec3(12.f, 12.f, 1.f), Found, 100, None));
  EXPECT_EQ(None, 0);
  Ky::Database* Empty = KitWorld.GetDatabaseManager().CreateDatabase("Empty");
  // Without data the query returns false, unlike the boxes above, which are searched and hold
  // nothing.
  EXPECT_FALSE(Empty->QueryTriangles(Ky::Vec3(-1.f, -1.f, -1.f), Ky::Vec3(21.f, 21.f, 1.f), Found, 100, None));
}

TEST_F(KyTrianglesTest, TheNearestTriangleFromTheGapLiesOnTheArmsEdge) {
  Ky::TriangleRef Found;
  Ky::Vec3 Point;
  // The point is 2 m from the left arm's side at x = 4 and 10 m from the right arm's at x = 16, so
  // the left one is within the reach of 4.
  ASSERT_TRUE(Data->FindNearestTriangle(Ky::Vec3(6.f, 10.f, 0.f), 4.f, 2.5f, Found, Point));
  // The left arm ends at x = 4, less the cooked agent radius.
  EXPECT_GT(Point.X, 3.3f);
  EXPECT_LT(Point.X, 4.05f);
  EXPECT_NEAR(Point.Y, 10.f, 0.5f);
  EXPECT_TRUE(Data->IsTriangleValid(Found));
  EXPECT_FALSE(Data->FindNearestTriangle(Ky::Vec3(10.f, 10.f, 0.f), 4.f, 2.5f, Found, Point)) << "6 m from either arm";
}

TEST_F(KyTrianglesTest, ThePositionQueryNeedsItsScratchAndFindsTheTriangleUnderThePosition) {
  std::vector<unsigned char> Scratch(Ky::PositionQueryScratchSize);
  Ky::PositionQuery Query;
  Query.Position = Ky::Vec3(18.f, 10.f, 0.5f);
  // One byte too few is refused, and so is a null buffer with the right size given.
  EXPECT_FALSE(Data->RunPositionQuery(Query, Scratch.data(), Scratch.size() - 1));
  EXPECT_FALSE(Data->RunPositionQuery(Query, nullptr, Scratch.size()));
  ASSERT_TRUE(Data->RunPositionQuery(Query, Scratch.data(), Scratch.size()));
  EXPECT_EQ(Query.Status, Ky::PositionQuery::StatusFound);
  Ky::TriangleRef Under;
  ASSERT_TRUE(Data->FindTriangleUnder(Query.Position, 1.f, 0.f, Under));
  // The query has to name the same triangle as the direct lookup at that position.
  EXPECT_EQ(Query.Result, Under);

  Ky::PositionQuery Gap;
  Gap.Position = Ky::Vec3(10.f, 10.f, 0.5f);
  EXPECT_FALSE(Data->RunPositionQuery(Gap, Scratch.data(), Scratch.size()));
  // The call returns false here too, but with good scratch; the status says that the search ran
  // and found nothing.
  EXPECT_EQ(Gap.Status, Ky::PositionQuery::StatusNotFound);
  EXPECT_FALSE(Gap.Result.IsValid());
}

TEST_F(KyTrianglesTest, TheStraightLineQuerySeesTheGapHintsAndTheShareThatMustBeClear) {
  const Ky::LineFilter Filter;
  // Top to Bottom stays on the left arm. Top to Across is 16 m long and leaves the arm after 2 m
  // at most, an eighth of the way: too little for a share of 1, enough for 0.05.
  const Ky::Vec3 Top(2.f, 18.f, 0.f), Bottom(2.f, 2.f, 0.f), Across(18.f, 18.f, 0.f);
  EXPECT_TRUE(KitWorld.CanGoStraightLine(Top, Bottom, 0.15f, 0.9f, nullptr, nullptr, nullptr, -1, Filter, 1.f));
  Ky::Vec3 Hit;
  EXPECT_FALSE(KitWorld.CanGoStraightLine(Top, Across, 0.15f, 0.9f, nullptr, nullptr, &Hit, -1, Filter, 1.f));
  // The hit lies where the arm ends, at x = 4 less the cooked agent radius.
  EXPECT_GT(Hit.X, 3.f);
  EXPECT_LT(Hit.X, 4.2f);
  // A tenth of the way lies on the arm.
  EXPECT_TRUE(KitWorld.CanGoStraightLine(Top, Across, 0.15f, 0.9f, nullptr, nullptr, nullptr, -1, Filter, 0.05f));
  // Terrain the filter leaves out.
  EXPECT_FALSE(KitWorld.CanGoStraightLine(Top, Bottom, 0.15f, 0.9f, nullptr, nullptr, nullptr, -1, Ky::LineFilter{2u, 2.f}, 1.f));
  Ky::TriangleRef AtTop, AtBottom;
  // The points lie at height 0 and the cooked floor may be a cell higher, so the lookup also needs
  // some reach upwards.
  ASSERT_TRUE(Data->FindTriangleUnder(Top, 0.5f, 0.5f, AtTop));
  ASSERT_TRUE(Data->FindTriangleUnder(Bottom, 0.5f, 0.5f, AtBottom));
  // If both ends shared a triangle, the wrong hint below would be a right one.
  ASSERT_NE(AtTop, AtBottom);
  // A start hint that is not the triangle under the start makes the query fail, though the same
  // line is clear without hints.
  EXPECT_FALSE(KitWorld.CanGoStraightLine(Top, Bottom, 0.15f, 0.9f, &AtBottom, nullptr, nullptr, -1, Filter, 1.f));
  EXPECT_TRUE(KitWorld.CanGoStraightLine(Top, Bottom, 0.15f, 0.9f, &AtTop, &AtBottom, nullptr, -1, Filter, 1.f));
  EXPECT_FALSE(KitWorld.CanGoStraightLine(Top, Bottom, 0.15f, 0.9f, nullptr, nullptr, nullptr, 3, Filter, 1.f)) << "no database 3";
}

TEST(KyObstacleLayerTest, AnObstacleHoldsThePointsOfItsOutlineForItsLayersAndHeightOnly) {
  Ky::ObstacleManager Obstacles;
  Ky::Obstacle* Crate = Obstacles.CreateObstacle(1u << 2, nullptr);
  Ky::ObstacleShape Shape;
  Shape.Vertices = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(2.f, 0.f, 0.f), Ky::Vec3(2.f, 2.f, 0.f), Ky::Vec3(0.f, 2.f, 0.f)};
  Shape.Height = 1.f;
  Obstacles.UpdateObstacle(Crate, Shape, Ky::Vec3());
  std::vector<const Ky::Obstacle*> Found;
  Obstacles.FindObstaclesAt(Ky::Vec3(1.f, 1.f, 0.f), 1u << 2, Found);
  EXPECT_TRUE(Found.empty()) << "not in the world yet";
  Obstacles.AddObstacle(Crate);
  struct FCase {
    Ky::Vec3 Point;
    // The crate stands in layer bit 2 and reaches from height 0 to 1. A point 0.3 below its base
    // still counts, while one at height 2 does not.
    std::uint32_t Layers;
    bool bFound;
  } Cases[] = {{Ky::Vec3(1.f, 1.f, 0.f), 1u << 2, true},  {Ky::Vec3(1.f, 1.f, -0.3f), 0xFFFFFFFFu, true},
               {Ky::Vec3(1.f, 1.f, 0.f), 1u << 3, false}, {Ky::Vec3(3.f, 1.f, 0.f), 1u << 2, false},
               {Ky::Vec3(1.f, 1.f, 2.f), 1u << 2, false}};
  for (const FCase& Case : Cases) {
    // Found is used again without being cleared, so the call has to replace its contents: the
    // third case expects it empty right after a hit.
    Obstacles.FindObstaclesAt(Case.Point, Case.Layers, Found);
    EXPECT_EQ(!Found.empty(), Case.bFound) << Case.Point.X << " " << Case.Point.Z << " " << Case.Layers;
    if (!Found.empty()) {
      EXPECT_EQ(Found[0], Crate);
    }
  }
}

TEST(KyTriangleNeighboursTest, NeighboursAnswerEachOtherAcrossTerrainsAndNoneAcrossTheBorder) {
  // Two floors side by side of two terrains: the triangles meet across their seam.
  Ky::CookInput Input;
  Input.CellSize = 0.1f;
  Input.CellHeight = 0.05f;
  // With no agent radius the cooked floor keeps its full size; otherwise its border would draw in
  // from the limits tested below.
  Input.AgentRadius = 0.f;
  KyTest::AddQuad(Input, 0.f, 0.f, 4.f, 4.f, 0.f, 1u);
  KyTest::AddQuad(Input, 4.f, 0.f, 8.f, 4.f, 0.f, 2u);
  const std::vector<unsigned char> Blob = KyTest::Cook(Input);
  Ky::PathdataDescriptor Descriptor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
  Ky::World KitWorld{nullptr};
  Ky::Database* Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
  ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);

  Ky::TriangleRef All[256];
  int Count = 0;
  ASSERT_TRUE(Data->QueryTriangles(Ky::Vec3(-1.f, -1.f, -1.f), Ky::Vec3(9.f, 5.f, 1.f), All, 256, Count));
  ASSERT_GT(Count, 2);
  int Borders = 0, Crossings = 0;
  for (int Index = 0; Index < Count; ++Index) {
    Ky::TriangleRef Across[3];
    ASSERT_TRUE(Data->GetTriangleNeighbours(All[Index], Across));
    Ky::Vec3 Corners[3];
    ASSERT_TRUE(Data->GetTriangleVertices(All[Index], Corners));
    for (int Edge = 0; Edge < 3; ++Edge) {
      // Edge runs from its own corner to the next, and the neighbour at the same index lies across
      // it. An edge from (8, 0) to (8, 4) has its middle at x = 8, on the border; one on the seam
      // has it at x = 4, inside.
      const Ky::Vec3 Mid = (Corners[Edge] + Corners[(Edge + 1) % 3]) * 0.5f;
      const bool bOnBorder = Mid.X < 0.05f || Mid.X > 7.95f || Mid.Y < 0.05f || Mid.Y > 3.95f;
      EXPECT_EQ(!Across[Edge].IsValid(), bOnBorder) << Index << " edge " << Edge << " at " << Mid.X << "," << Mid.Y;
      if (!Across[Edge].IsValid()) {
        ++Borders;
        continue;
      }
      // The neighbour numbers its edges in its own order, so this triangle may be in any of its
      // three places.
      Ky::TriangleRef Back[3];
      ASSERT_TRUE(Data->GetTriangleNeighbours(Across[Edge], Back));
      EXPECT_TRUE(Back[0] == All[Index] || Back[1] == All[Index] || Back[2] == All[Index]) << "answers back";
      // A seam edge is counted from both of its triangles, so this is no count of edges; the test
      // only needs it above zero.
      if (Data->GetTriangleTerrainMask(Across[Edge]) != Data->GetTriangleTerrainMask(All[Index])) ++Crossings;
    }
  }
  // Without both kinds of edge the checks in the loop would pass without having tested them.
  EXPECT_GT(Borders, 0);
  EXPECT_GT(Crossings, 0) << "the seam between the terrains is crossed";
  Ky::TriangleRef None[3];
  EXPECT_FALSE(Data->GetTriangleNeighbours(Ky::TriangleRef(), None));

  Ky::Vec3 Min, Max;
  ASSERT_TRUE(Data->GetLoadedBounds(Min, Max));
  EXPECT_NEAR(Min.X, 0.f, 0.15f);
  EXPECT_NEAR(Min.Y, 0.f, 0.15f);
  EXPECT_NEAR(Max.X, 8.f, 0.15f);
  EXPECT_NEAR(Max.Y, 4.f, 0.15f);
  // Once the data is cleared there are no bounds to give, and the call returns false.
  Data->ClearLoadedData();
  EXPECT_FALSE(Data->GetLoadedBounds(Min, Max));
}

}  // namespace
