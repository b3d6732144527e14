// The rappel rope: the path from its anchors, its bend over a mesh's edge, the distance and
// projection queries, showing and resetting, and the tube mesh.
#include "3C/GloamRope.h"
#include "HeroAimTestSupport.h"
#include "UnAggregateGeom.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"

#include <cmath>

namespace {

// Every test works on the hero's own rope. The pattern is to write the anchors with SetAnchor,
// call RebuildPath, and only then read Points, the queries or the mesh, which follow the rebuilt
// path and not the anchors.
class RopeTest : public FHeroAimFixture {
 protected:
  // The base SetUp has to come first, since it makes the hero that owns the rope. InitAnchors then
  // readies the anchor slots before a test writes to them.
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Rope = Hero->mRope;
    ASSERT_TRUE(Rope) << "the hero makes its rope";
    Rope->InitAnchors();
  }
  // The count is asserted before the loop, so a path that is too short ends this helper instead of
  // being read past its end. The assertion returns from the helper only; the calling test goes on.
  // Points are compared by their distance, within 0.01 units.
  void ExpectPath(const std::vector<FVector>& _Expected) {
    ASSERT_EQ(Rope->Points.Num(), (INT)_Expected.size());
    for (size_t Index = 0; Index < _Expected.size(); ++Index) {
      SCOPED_TRACE(Index);
      EXPECT_NEAR((Rope->Points((INT)Index).Location - _Expected[Index]).Size(), 0.f, 0.01f);
    }
  }
  UGloamRope* Rope = nullptr;
};

// Anchor 0 is the start. Anchors 1 and 2 are ordered by their distance from it, then 3 and 4
// follow in slot order. A zero vector leaves its slot out of the path. In "two nearer", anchor 1
// lies 200 units from the start and anchor 2 lies 100, so anchor 2 comes first.
TEST_F(RopeTest, ThePathRunsFromTheStartThroughTheSetAnchorsNearerFirst) {
  const FVector Start(0, 0, 1000);
  const FVector Near(0, 0, 900);
  const FVector Far(0, 0, 800);
  const FVector End(0, 0, 700);
  struct FCase {
    const char* Name;
    FVector One, Two, Three, Four;
    std::vector<FVector> Path;
  } const Cases[] = {
      {"two nearer", Far, Near, FVector(), End, {Start, Near, Far, End}},
      {"one nearer", Near, Far, End, FVector(), {Start, Near, Far, End}},
      {"equally far: one first", FVector(100, 0, 1000), FVector(-100, 0, 1000), FVector(), FVector(),
       {Start, FVector(100, 0, 1000), FVector(-100, 0, 1000)}},
      {"only two", FVector(), Far, End, End + FVector(0, 0, -50), {Start, Far, End, End + FVector(0, 0, -50)}},
      {"none", FVector(), FVector(), FVector(), FVector(), {Start}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The cases share one rope, so each of them writes all five slots. A slot left out would keep
    // the previous case's anchor and add it to the path.
    Rope->SetAnchor(0, Start);
    Rope->SetAnchor(1, Case.One);
    Rope->SetAnchor(2, Case.Two);
    Rope->SetAnchor(3, Case.Three);
    Rope->SetAnchor(4, Case.Four);
    Rope->RebuildPath();
    ExpectPath(Case.Path);
  }
}

TEST_F(RopeTest, TheRopeBendsOverAMeshEdgeStandingHighEnoughAboveItsEnd) {
  // The same ledge as a box and as a convex hull of the mesh's collision.
  for (const bool bConvex : {false, true}) {
    SCOPED_TRACE(bConvex ? "convex" : "box");
    // Each ledge stands apart, so the rope meets only its own.
    const FVector At(0, bConvex ? 1000.f : 0.f, 0);
    AStaticMeshActor* Ledge = Level.SpawnStaticMeshBox(FBox(FVector(400, -100, 0) + At, FVector(500, 100, 200) + At));
    ASSERT_TRUE(Ledge);
    UStaticMesh* Mesh = Ledge->StaticMeshComponent->StaticMesh;
    // The collision shape is given by hand in the mesh's own space, centred on its origin. The
    // half extent (50, 100, 100) matches the 100 x 200 x 200 ledge spawned above.
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    const FVector HalfExtent(50, 100, 100);
    if (bConvex) {
      FKConvexElem Convex;
      Convex.Hull.SetBox(FBox(-HalfExtent, HalfExtent));
      Mesh->BodySetup->AggGeom.ConvexElems.AddItem(Convex);
    } else {
      FKBoxElem Box;
      Box.HalfExtent = HalfExtent;
      Mesh->BodySetup->AggGeom.BoxElems.AddItem(Box);
    }
    // The hero faces the wall: its back is toward +X, where the rope hangs.
    Hero->SetRotation(FRotator(0, 32768, 0));

    // The anchor is 10 units above the ledge's top and the end hangs 30 units out from its face at
    // X 500. The straight line between them would cut through the ledge, so a point is added at
    // the top's height, one unit clear of the face: (501, 0, 200).
    const FVector Anchor = FVector(450, 0, 210) + At;
    Rope->SetAnchor(0, Anchor);
    Rope->SetAnchor(3, FVector(530, 0, 100) + At);
    Rope->RebuildPath();
    ExpectPath({Anchor, FVector(501, 0, 200) + At, FVector(530, 0, 100) + At});
    EXPECT_FALSE(Rope->Points(1).IsSet()) << "a bend is not a set point";
    // The bend carries no set flag, so the answer here is still the start, although the path runs
    // on to the end.
    EXPECT_EQ(Rope->GetLastSetPoint(), Anchor);

    // The edge stands only 3 units above the end: no bend.
    Rope->SetAnchor(0, FVector(420, 0, 205) + At);
    // The straight line falls to about 199.2 at the face, just under the top at 200, so it still
    // cuts the corner. The end at 197 is too close below the edge for a bend, and the path keeps
    // its two points.
    Rope->SetAnchor(3, FVector(530, 0, 197) + At);
    Rope->RebuildPath();
    ExpectPath({FVector(420, 0, 205) + At, FVector(530, 0, 197) + At});
  }
}

// The path drops 100 units from Z 300 to Z 200 and then runs 100 units along X, so its length is
// 200 and the corner lies at distance 100.
TEST_F(RopeTest, DistanceAndProjectionQueriesWalkThePath) {
  Rope->SetAnchor(0, FVector(0, 0, 300));
  Rope->SetAnchor(1, FVector(0, 0, 200));
  Rope->SetAnchor(3, FVector(100, 0, 200));
  Rope->RebuildPath();
  EXPECT_FLOAT_EQ(Rope->GetLength(), 200.f);
  struct FCase {
    FLOAT Distance;
    FVector Point;
  } const Cases[] = {
      {0.f, FVector(0, 0, 300)}, {-5.f, FVector(0, 0, 300)}, {50.f, FVector(0, 0, 250)},
      {150.f, FVector(50, 0, 200)}, {500.f, FVector(100, 0, 200)},
  };
  // Distances are clamped to the path: -5 gives the start and 500 gives the end. Distance 150 uses
  // up the first segment's 100 units and goes 50 into the second.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Distance);
    EXPECT_EQ(Rope->GetPointAtDistance(Case.Distance), Case.Point);
  }
  // The last segment with a positive parameter wins, not the nearest one.
  EXPECT_EQ(Rope->GetPathProjection(FVector(10, 0, 260), UGloamRope::ANCHOR_None), FVector(10, 0, 200));
  // The middle anchor bridged over: one segment from the start to the end.
  EXPECT_EQ(Rope->GetPathProjection(FVector(0, 0, 300), 1), FVector(0, 0, 300));
  // The bridged segment runs from (0, 0, 300) to (100, 0, 200). The point's parameter on it is
  // 10000 / 20000 = 0.5, which gives the middle of the segment.
  const FVector Bridged = Rope->GetPathProjection(FVector(100, 0, 300), 1);
  EXPECT_NEAR(Bridged.X, 50.f, 1e-3f);
  EXPECT_NEAR(Bridged.Z, 250.f, 1e-3f);
}

TEST_F(RopeTest, StartingShowsTheRopeAndResettingHidesAndEmptiesIt) {
  Rope->StartAt(FVector(5, 6, 7));
  EXPECT_TRUE(Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse);
  EXPECT_FALSE(Rope->HiddenGame);
  ASSERT_EQ(Rope->Points.Num(), 1);
  EXPECT_EQ(Rope->GetLastSetPoint(), FVector(5, 6, 7));
  // A path of one point has no segment to walk, so a distance along it still gives that point.
  EXPECT_EQ(Rope->GetPointAtDistance(10.f), FVector(5, 6, 7));

  // A second point gives the tube a segment, so the emptied index list after Reset is checked
  // against a mesh that did have indices.
  Rope->SetAnchor(3, FVector(5, 6, -93));
  Rope->RebuildPath();
  Rope->BuildMesh();
  EXPECT_GT(Rope->Indices.Num(), 0);

  Rope->Reset();
  EXPECT_TRUE(Rope->HiddenGame);
  EXPECT_FALSE(Rope->RopeFlags & UGloamRope::ROPEFLAG_InUse);
  EXPECT_EQ(Rope->Points.Num(), 0);
  EXPECT_EQ(Rope->Indices.Num(), 0);
  EXPECT_TRUE(Rope->Anchors(0).IsSet()) << "the anchors keep their flags";
  // Reset zeroes the location but leaves the flag, so after it a set anchor no longer tells where
  // the rope was.
  EXPECT_EQ(Rope->Anchors(0).Location, FVector());
}

// The path has two segments, 100 and 200 units long. BuildMesh replaces the previous mesh rather
// than adding to it, which is why the counts hold exactly in each pass of the loop.
TEST_F(RopeTest, TheTubeHasTwoRingsASegmentTexturedAlongItsLengthWithSidesKeptSane) {
  Rope->StartAt(FVector(0, 0, 400));
  Rope->SetAnchor(1, FVector(0, 0, 300));
  Rope->SetAnchor(3, FVector(0, 0, 100));
  Rope->RebuildPath();
  Rope->TextureLength = 100.f;
  Rope->Radius = 2.f;
  struct FCase {
    INT Sides, Used;
  } const Cases[] = {{4, 4}, {0, UGloamRope::MinSides}, {-7, UGloamRope::MinSides}, {100000, UGloamRope::MaxSides}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Sides);
    Rope->Sides = Case.Sides;
    Rope->BuildMesh();
    // A ring has one vertex more than its sides, because the seam's vertex is repeated to carry
    // the texture coordinate 1 at the end of the turn.
    const INT Ring = Case.Used + 1;
    // Segments share no vertices: each of the two has its own start and end ring. Four sides give
    // 2 x 2 x 5 = 20 vertices, and two triangles a side give 2 x 6 x 4 = 48 indices.
    ASSERT_EQ(Rope->Vertices.Num(), 2 * 2 * Ring);
    EXPECT_EQ(Rope->Indices.Num(), 2 * 6 * Case.Used);
    for (const INT Index : Rope->Indices) ASSERT_LT(Index, Rope->Vertices.Num());
    // The second segment's end ring: 300 units from the anchor.
    const FGloamDynamicMeshVertex& Last = Rope->Vertices(Rope->Vertices.Num() - 1);
    EXPECT_FLOAT_EQ(Last.TexCoord[0], 1.f);
    // The coordinate along the rope is the distance over the texture length, 300 / 100 = 3. It
    // runs on over the middle anchor instead of starting again with each segment.
    EXPECT_FLOAT_EQ(Last.TexCoord[1], 3.f);
    EXPECT_NEAR((Last.Position - FVector(0, 0, 100)).Size(), 2.f, 1e-3f);
  }
}

}  // namespace
