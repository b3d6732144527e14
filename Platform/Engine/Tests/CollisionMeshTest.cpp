/*
 * Checks the triangle mesh mainly by asking the same question in two ways and comparing the
 * answers: a box of triangles against a true box, a built mesh against an unbuilt one, a gathered
 * subset against the whole, and a placed mesh against one whose corners were transformed
 * beforehand. Small hand-made meshes cover what random ones might miss, such as shared edges, back
 * faces and degenerate triangles. Random meshes and moves come from generators with fixed seeds,
 * so a failing case number can be run again. As elsewhere in these tests, a check returns TRUE for
 * a clear way.
 */
#include "CollisionTestUtil.h"
#include "FMemStack.h"

#include <vector>

namespace {

// A square floor at height Z from -Size to Size, two triangles facing up.
void AddFloor(FCollisionTriangleMesh& Mesh, FLOAT Size, FLOAT Z, WORD Surface = 0, WORD Flags = 0) {
  // The corners run counter-clockwise seen from above, which is what makes both triangles face up.
  const INT A = Mesh.AddVertex(FVector(-Size, -Size, Z));
  const INT B = Mesh.AddVertex(FVector(Size, -Size, Z));
  const INT C = Mesh.AddVertex(FVector(Size, Size, Z));
  const INT D = Mesh.AddVertex(FVector(-Size, Size, Z));
  // (B - A) ^ (C - A) points up for this winding.
  Mesh.AddTriangle(A, B, C, Surface, Flags);
  // The two triangles share the diagonal y = x: the first holds the part with y < x, this one the
  // part with y > x. Tests that expect a given Item rely on this order.
  Mesh.AddTriangle(A, C, D, Surface, Flags);
}

// Adds small triangles scattered about the origin. Two generators with the same seed give two
// equal soups, which the built and unbuilt comparisons need. In a mesh that starts empty, triangle
// i has surface i % 7, and each third one is two-sided.
void AddRandomSoup(FCollisionTriangleMesh& Mesh, FTestRandom& Random, INT Count) {
  for (INT i = 0; i < Count; ++i) {
    const FVector Center = Random.Vector(-200, 200);
    const INT A = Mesh.AddVertex(Center + Random.Vector(-30, 30));
    const INT B = Mesh.AddVertex(Center + Random.Vector(-30, 30));
    const INT C = Mesh.AddVertex(Center + Random.Vector(-30, 30));
    Mesh.AddTriangle(A, B, C, (WORD)(i % 7), (i % 3 == 0) ? CTF_TwoSided : 0);
  }
}

// Compares the answers of two checks of the same move. The ASSERT leaves only this helper, so the
// calling loop goes on with the next case. After two misses there is nothing more to compare. The
// tolerances allow for rounding, as the two sides reach their result by different arithmetic.
void ExpectSameHit(UBOOL bClearA, const FCheckResult& A, UBOOL bClearB, const FCheckResult& B, INT Case) {
  ASSERT_EQ(bClearA, bClearB) << "case " << Case;
  if (bClearA) return;
  EXPECT_NEAR(A.Time, B.Time, 1e-4f) << "case " << Case;
  EXPECT_VECTOR_NEAR(A.Normal, B.Normal, 1e-3f);
  EXPECT_EQ(A.bStartPenetrating, B.bStartPenetrating) << "case " << Case;
}

}  // namespace

TEST(CollisionMesh, BoxOfTrianglesAnswersAsTheBox) {
  const FBox Bounds(FVector(-10, -20, -30), FVector(10, 20, 30));
  FCollisionTriangleMesh Mesh;
  Mesh.AddBox(Bounds);
  Mesh.Build();
  const FCollisionBox Box(Bounds);
  FTestRandom Random(11);
  INT NumHits = 0;
  for (INT i = 0; i < 400; ++i) {
    // Odd cases sweep a box and even ones a plain line, so both kinds of check are covered.
    const FVector Extent = (i % 2) ? Random.Vector(0, 8) : FVector();
    // Starts outside: from inside, the box reports being inside while the one-sided faces let go.
    FVector Start;
    // Draws again until the start is at least one unit clear of the box grown by the largest
    // extent, so that no sweep begins in contact.
    do {
      Start = Random.Vector(-80, 80);
    } while (Bounds.ExpandBy(Extent.GetMax() + 1.f).IsInside(Start));
    const FVector End = Random.Vector(-80, 80);
    FCheckResult MeshHit, BoxHit;
    const UBOOL bMeshClear = Mesh.LineCheck(MeshHit, End, Start, Extent, TRACE_Accurate);
    const UBOOL bBoxClear = Box.LineCheck(BoxHit, End, Start, Extent, TRACE_Accurate);
    ExpectSameHit(bMeshClear, MeshHit, bBoxClear, BoxHit, i);
    NumHits += !bMeshClear;
  }
  // Guards against a run in which nearly all moves miss and the comparison proves little.
  EXPECT_GT(NumHits, 60);
}

TEST(CollisionMesh, OneSidedFacesBlockOnlyFromTheFront) {
  FCollisionTriangleMesh OneSided, TwoSided;
  const FBox Bounds(FVector(-10, -10, -10), FVector(10, 10, 10));
  OneSided.AddBox(Bounds);
  TwoSided.AddBox(Bounds, 0, CTF_TwoSided);
  OneSided.Build();
  TwoSided.Build();
  FCheckResult Hit;
  // From the centre outward the line meets only the backs of the faces, which let it through.
  EXPECT_TRUE(OneSided.LineCheck(Hit, FVector(50, 0, 0), FVector(), FVector(), TRACE_Accurate));
  ASSERT_FALSE(TwoSided.LineCheck(Hit, FVector(50, 0, 0), FVector(), FVector(), TRACE_Accurate));
  // The face at x = 10 is a fifth of the way to 50.
  EXPECT_NEAR(Hit.Time, 0.2f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-6f);  // facing back at the mover

  // A box sunk into a floor may leave upward; moving further in, it is stuck, led out upward.
  FCollisionTriangleMesh Floor;
  AddFloor(Floor, 100, 0);
  Floor.Build();
  // The centre is at z = 3 and the half height is 5, so the box starts 2 under the floor. The
  // direction of the move alone decides between these two checks.
  EXPECT_TRUE(Floor.LineCheck(Hit, FVector(0, 0, 50), FVector(0, 0, 3), FVector(5, 5, 5), TRACE_Accurate));
  ASSERT_FALSE(Floor.LineCheck(Hit, FVector(0, 0, -50), FVector(0, 0, 3), FVector(5, 5, 5), TRACE_Accurate));
  EXPECT_TRUE(Hit.bStartPenetrating);
  // A move that starts stuck has time 0, since no part of it can be made.
  EXPECT_EQ(Hit.Time, 0.f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
}

TEST(CollisionMesh, LinesThroughSharedEdgesAndCornersCannotSlip) {
  FCollisionTriangleMesh Grid;
  // A 4 x 4 grid of squares, each split along its diagonal.
  for (INT y = 0; y <= 4; ++y) {
    // Vertices are stored row by row, five to a row, so the one at (x, y) has index y * 5 + x.
    for (INT x = 0; x <= 4; ++x) Grid.AddVertex(FVector(x * 10.f, y * 10.f, 0.f));
  }
  for (INT y = 0; y < 4; ++y) {
    for (INT x = 0; x < 4; ++x) {
      // A + 1 is the next corner along x and A + 5 the next along y. For x = 1, y = 2 this gives A
      // = 11, B = 12, C = 17 and D = 16.
      const INT A = y * 5 + x, B = A + 1, C = A + 6, D = A + 5;
      Grid.AddTriangle(A, B, C);
      Grid.AddTriangle(A, C, D);
    }
  }
  Grid.Build();
  // In order: two inner corners, the middle of a diagonal, one edge along y, one edge along x, and
  // a point on a diagonal whose coordinates a float cannot hold exactly.
  const FVector Targets[] = {{10, 10, 0}, {20, 20, 0}, {15, 15, 0}, {20, 5, 0}, {5, 20, 0}, {33.3f, 33.3f, 0}};
  for (const FVector& Target : Targets) {
    FCheckResult Hit;
    // A line aimed exactly at an edge must be caught by at least one of the triangles that share
    // it. Were each to leave the edge to its neighbour, movers could fall through the seams of a
    // floor.
    ASSERT_FALSE(Grid.LineCheck(Hit, Target - FVector(0, 0, 10), Target + FVector(0, 0, 10), FVector(), TRACE_Accurate))
        << CollisionTest::Describe(Target);
    EXPECT_NEAR(Hit.Time, 0.5f, 1e-6f);
    // A slanted line through the same point.
    ASSERT_FALSE(Grid.LineCheck(Hit, Target + FVector(-3, -7, -10), Target + FVector(3, 7, 10), FVector(),
                                TRACE_Accurate))
        << CollisionTest::Describe(Target);
  }
}

TEST(CollisionMesh, FlatBoxLandsOnAFloor) {
  FCollisionTriangleMesh Floor;
  AddFloor(Floor, 100, 0);
  Floor.Build();
  FCheckResult Hit;
  ASSERT_FALSE(Floor.LineCheck(Hit, FVector(10, 0, -40), FVector(10, 0, 60), FVector(30, 30, 0), TRACE_Accurate));
  // With no height, the box touches when its centre is at z = 0: 60 of the 100 units down.
  EXPECT_NEAR(Hit.Time, 0.6f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
  // Slid along it at its height, it touches and is not stopped.
  EXPECT_TRUE(Floor.LineCheck(Hit, FVector(50, 0, 0), FVector(-50, 0, 0), FVector(30, 30, 0), TRACE_Accurate));
}

TEST(CollisionMesh, TreeAnswersAsEveryTriangleTested) {
  FCollisionTriangleMesh Built, Unbuilt;
  // Two generators with the same seed, one for each mesh, because drawing both soups from one
  // would give different triangles.
  FTestRandom SoupA(3), SoupB(3);
  AddRandomSoup(Built, SoupA, 300);
  AddRandomSoup(Unbuilt, SoupB, 300);
  Built.Build();
  ASSERT_TRUE(Built.IsBuilt());
  // The unbuilt mesh must answer without a tree, which makes it the reference for the built one.
  ASSERT_FALSE(Unbuilt.IsBuilt());
  FTestRandom Random(5);
  INT NumHits = 0, NumOverlaps = 0;
  for (INT i = 0; i < 500; ++i) {
    const FVector Start = Random.Vector(-260, 260);
    const FVector End = Random.Vector(-260, 260);
    const FVector Extent = (i % 2) ? Random.Vector(0, 10) : FVector();
    FCheckResult A, B;
    const UBOOL bClearA = Built.LineCheck(A, End, Start, Extent, TRACE_Accurate);
    const UBOOL bClearB = Unbuilt.LineCheck(B, End, Start, Extent, TRACE_Accurate);
    ExpectSameHit(bClearA, A, bClearB, B, i);
    if (!bClearA) {
      ++NumHits;
      // The same triangle, and not just the same time, so the order in which the tree is walked
      // must not show in the result.
      EXPECT_EQ(A.Item, B.Item) << "case " << i;
      EXPECT_EQ(A.SurfaceIndex, B.SurfaceIndex);
      EXPECT_EQ(A.SurfaceIndex, A.Item % 7) << "the hit triangle's own surface";
      // Stopping at any hit still finds one.
      FCheckResult Any;
      EXPECT_FALSE(Built.LineCheck(Any, End, Start, Extent, TRACE_Accurate | TRACE_StopAtAnyHit));
      // The first hit found need not be the nearest, so its time may be later than the true one
      // but never earlier.
      EXPECT_GE(Any.Time, A.Time - 1e-6f);
    }
    const FVector BoxExtent = Random.Vector(1, 25);
    // The line check's start serves as the centre of a separate overlap box, with an extent that
    // is at least 1 on each axis.
    const UBOOL bPointClearA = Built.PointCheck(A, Start, BoxExtent, TRACE_Accurate);
    const UBOOL bPointClearB = Unbuilt.PointCheck(B, Start, BoxExtent, TRACE_Accurate);
    ASSERT_EQ(bPointClearA, bPointClearB) << "case " << i;
    if (!bPointClearA) {
      ++NumOverlaps;
      EXPECT_EQ(A.Item, B.Item) << "case " << i;
    }
  }
  EXPECT_GT(NumHits, 100);
  EXPECT_GT(NumOverlaps, 50);
}

TEST(CollisionMesh, TriangleGatherFindsWhatMeetsTheBox) {
  FCollisionTriangleMesh Built, Unbuilt;
  FTestRandom SoupA(4), SoupB(4);
  AddRandomSoup(Built, SoupA, 200);
  AddRandomSoup(Unbuilt, SoupB, 200);
  Built.Build();
  FMemStack Mem;
  // The gathered lists live on the memory stack and are given back when the mark goes out of
  // scope, so they must not be used beyond this test.
  FMemMark Mark(Mem);
  FTestRandom Random(6);
  for (INT i = 0; i < 50; ++i) {
    const FVector Center = Random.Vector(-250, 250);
    const FBox Box = FBox::BuildAABB(Center, Random.Vector(1, 80));
    const FCollisionTriangleMesh::FTriangleGather A = Built.GatherTriangles(Mem, Box);
    const FCollisionTriangleMesh::FTriangleGather B = Unbuilt.GatherTriangles(Mem, Box);
    // Comparing whole vectors demands the same triangles in the same order, so a gather from the
    // tree may not list them as it happens to meet them.
    EXPECT_EQ(std::vector<INT>(A.Triangles, A.Triangles + A.Num), std::vector<INT>(B.Triangles, B.Triangles + B.Num));
  }
  // Centres lie within 200 and corners within 30 more on each axis, so a box reaching 1000 holds
  // all 200 triangles.
  EXPECT_EQ(Built.GatherTriangles(Mem, FBox::BuildAABB(FVector(), FVector(1000, 1000, 1000))).Num, 200);
  // A default box is empty and gathers nothing.
  EXPECT_EQ(Built.GatherTriangles(Mem, FBox()).Num, 0);
}

TEST(CollisionMesh, ChecksOverAGatherAnswerAsTheWholeMeshNearThePlaceGathered) {
  FCollisionTriangleMesh Mesh;
  FTestRandom Soup(9);
  AddRandomSoup(Mesh, Soup, 300);
  Mesh.Build();
  FMemStack Mem;
  FMemMark Mark(Mem);
  FTestRandom Random(10);
  for (INT Case = 0; Case < 60; ++Case) {
    const FVector Start = Random.Vector(-150, 150);
    const FVector End = Start + Random.Vector(-40, 40);
    const FVector Extent = Case % 3 == 0 ? FVector() : Random.Vector(1, 20);
    // The swept box's reach, as a mover gathers it (with room for the overlap test's larger box).
    FBox Reach(Start - Extent, Start + Extent);
    Reach += End - Extent;
    Reach += End + Extent;
    // The overlap test below uses a box 5 larger on each side, so growing by 6 covers it with one
    // unit to spare.
    const FCollisionTriangleMesh::FTriangleGather Gather = Mesh.GatherTriangles(Mem, Reach.ExpandBy(6.f));
    FCheckResult Whole, Part;
    // The results are passed by reference, so the helper reads them after both checks have filled
    // them in, whatever order the arguments are evaluated in.
    ExpectSameHit(Mesh.LineCheck(Whole, End, Start, Extent),
                  Whole, Mesh.LineCheckTriangles(Part, End, Start, Extent, 0, Gather.Triangles, Gather.Num), Part,
                  Case);
    // Item is compared only for a true hit along the way. A start in contact may touch several
    // triangles at once, and a miss has none.
    if (!Whole.bStartPenetrating && Whole.Time < 1.f) {
      EXPECT_EQ(Whole.Item, Part.Item) << "case " << Case;
    }
    FCheckResult WholeOverlap, PartOverlap;
    ExpectSameHit(Mesh.PointCheck(WholeOverlap, Start, Extent + FVector(5, 5, 5)), WholeOverlap,
                  Mesh.PointCheckTriangles(PartOverlap, Start, Extent + FVector(5, 5, 5), 0, Gather.Triangles,
                                           Gather.Num),
                  PartOverlap, Case);
  }
  // Only the triangles listed take part; indices outside the mesh are passed over.
  FCollisionTriangleMesh Floors;
  AddFloor(Floors, 100.f, 0.f);
  AddFloor(Floors, 100.f, -50.f);
  Floors.Build();
  // Triangles 2 and 3 are the lower floor; 99 and -1 lie outside the mesh's four triangles.
  const INT Lower[] = {2, 3, 99, -1};
  FCheckResult Hit;
  ASSERT_FALSE(Floors.LineCheckTriangles(Hit, FVector(0, 0, -100), FVector(0, 0, 10), FVector(), 0, Lower, 4));
  // The line crosses the upper floor first, at z = 0, but that floor is not in the list. At the
  // origin it meets the diagonal that 2 and 3 share, and 2 is reported.
  EXPECT_EQ(Hit.Item, 2);
  EXPECT_TRUE(Floors.LineCheckTriangles(Hit, FVector(0, 0, -100), FVector(0, 0, 10), FVector(), 0, nullptr, 0));
}

TEST(CollisionMesh, PlacedMeshAnswersAsItsTransformedTriangles) {
  FCollisionTriangleMesh Local;
  FTestRandom Soup(9);
  AddRandomSoup(Local, Soup, 120);
  Local.Build();
  // The placements cover a plain turn and move, an uneven scale, under which normals do not turn
  // as directions do, and a mirror.
  const FMatrix Placements[] = {
      FRotationTranslationMatrix(FRotator(2000, 12000, 500), FVector(300, -40, 70)),
      FScaleMatrix(FVector(2.f, 0.5f, 1.5f)) * FRotationTranslationMatrix(FRotator(0, 5000, 0), FVector(0, 100, 0)),
      FScaleMatrix(FVector(-1.f, 1.f, 1.f)) * FTranslationMatrix(FVector(20, 0, 0)),  // mirrored
  };
  for (const FMatrix& Placement : Placements) {
    // A negative determinant means that the placement turns left into right and so reverses the
    // winding of each triangle.
    const UBOOL bMirrored = Placement.Determinant() < 0.f;
    SCOPED_TRACE(bMirrored ? "mirrored" : "not mirrored");
    FCollisionTriangleMesh World;
    // Vertices and triangles are copied in their own order, so an Item of one mesh means the same
    // triangle in the other.
    for (const FVector& Vertex : Local.GetVertices()) World.AddVertex(Placement.TransformFVector(Vertex));
    for (const FCollisionTriangle& Tri : Local.GetTriangles()) {
      // A mirror turns the corners' order around; the front must stay where it was.
      if (bMirrored) World.AddTriangle(Tri.Vertex[0], Tri.Vertex[2], Tri.Vertex[1], Tri.SurfaceIndex, Tri.Flags);
      else World.AddTriangle(Tri.Vertex[0], Tri.Vertex[1], Tri.Vertex[2], Tri.SurfaceIndex, Tri.Flags);
    }
    World.Build();
    const FCollisionShape Placed = FCollisionShape::MakeTriangleMesh(Local, Placement);
    // Moves are drawn around the placed bounds, since a placement may carry the mesh far from the
    // origin.
    const FVector Center = Placed.GetBounds().GetCenter();
    FTestRandom Random(21);
    INT NumHits = 0;
    for (INT i = 0; i < 300; ++i) {
      const FVector Start = Center + Random.Vector(-350, 350);
      const FVector End = Center + Random.Vector(-350, 350);
      const FVector Extent = (i % 2) ? Random.Vector(0, 6) : FVector();
      FCheckResult A, B;
      const UBOOL bClearA = Placed.LineCheck(A, End, Start, Extent, TRACE_Accurate);
      const UBOOL bClearB = World.LineCheck(B, End, Start, Extent, TRACE_Accurate);
      ExpectSameHit(bClearA, A, bClearB, B, i);
      if (!bClearA) {
        ++NumHits;
        EXPECT_EQ(A.Item, B.Item) << "case " << i;
      }
    }
    EXPECT_GT(NumHits, 20);
  }
}

TEST(CollisionMesh, HitsReportTheirTriangleAndSightLinesPassWhatDoesNotBlockSight) {
  FCollisionTriangleMesh Mesh;
  // This floor adds triangles 0 and 1 and the grate adds 2 and 3, which the expected Items depend
  // on.
  AddFloor(Mesh, 100, 0, 3);
  AddFloor(Mesh, 100, 10, 5, CTF_NoVisibilityBlock);  // a grate above the floor
  Mesh.Build();
  FCheckResult Hit;
  ASSERT_FALSE(Mesh.LineCheck(Hit, FVector(-20, 10, -10), FVector(-20, 10, 50), FVector(), TRACE_Accurate));
  EXPECT_EQ(Hit.SurfaceIndex, 5);
  EXPECT_EQ(Hit.Item, 3);  // the grate's second triangle holds (-20, 10)
  // From z = 50 the grate at 10 is 40 of the 60 units down; with the grate passed, the floor at 0
  // is 50 down.
  EXPECT_NEAR(Hit.Time, 40.f / 60.f, 1e-6f);
  ASSERT_FALSE(
      Mesh.LineCheck(Hit, FVector(-20, 10, -10), FVector(-20, 10, 50), FVector(), TRACE_Accurate | TRACE_Visible));
  EXPECT_EQ(Hit.SurfaceIndex, 3);
  EXPECT_EQ(Hit.Item, 1);
  EXPECT_NEAR(Hit.Time, 50.f / 60.f, 1e-6f);
}

TEST(CollisionMesh, PointCheckLeadsOutOfTheFront) {
  FCollisionTriangleMesh Floor;
  AddFloor(Floor, 100, 0);
  Floor.Build();
  // The half height is 5, so the box overlaps the floor plane while its centre is less than 5 from
  // it. The way out is always up to z = 5, even where down would be shorter, as at z = -3.
  const struct {
    FVector Location;
    bool bHit;
    FLOAT Rest;  // the box's height after moving out
  } Cases[] = {
      {{0, 0, 4}, true, 5.f},    // overlapping from above
      {{0, 0, -3}, true, 5.f},   // sunk past its middle: still out through the front
      {{0, 0, 5}, false, 0.f},   // resting on it
      {{0, 0, -6}, false, 0.f},  // wholly behind it
  };
  for (const auto& Case : Cases) {
    FCheckResult Hit;
    // The result is turned round because PointCheck returns TRUE for no overlap.
    ASSERT_EQ(!Floor.PointCheck(Hit, Case.Location, FVector(5, 5, 5), TRACE_Accurate), Case.bHit)
        << CollisionTest::Describe(Case.Location);
    if (!Case.bHit) continue;
    EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
    EXPECT_NEAR(Hit.Location.Z, Case.Rest, 1e-4f);
  }
  FCheckResult Hit;
  EXPECT_TRUE(Floor.PointCheck(Hit, FVector(), FVector())) << "a point has no volume to overlap a surface";
}

TEST(CollisionMesh, BadTrianglesAreRefused) {
  FCollisionTriangleMesh Mesh;
  Mesh.AddVertex(FVector());
  Mesh.AddVertex(FVector(1, 0, 0));
  // With two vertices the valid indices are 0 and 1, so 2 and -1 are each refused.
  EXPECT_EQ(Mesh.AddTriangle(0, 1, 2), INDEX_NONE);
  EXPECT_EQ(Mesh.AddTriangle(0, -1, 1), INDEX_NONE);
  EXPECT_EQ(Mesh.GetNumTriangles(), 0);
  // A degenerate triangle is kept but never hit.
  Mesh.AddVertex(FVector(2, 0, 0));
  // The three corners lie on one line, giving a triangle with no area and no normal. It keeps its
  // index, so the numbering of later triangles does not shift.
  EXPECT_EQ(Mesh.AddTriangle(0, 1, 2), 0);
  Mesh.Build();
  FCheckResult Hit;
  // Both moves pass right through the corner at (1, 0, 0), where a test that divided by the
  // missing area could report anything.
  EXPECT_TRUE(Mesh.LineCheck(Hit, FVector(1, 0, -1), FVector(1, 0, 1), FVector()));
  EXPECT_TRUE(Mesh.LineCheck(Hit, FVector(1, 0, -1), FVector(1, 0, 1), FVector(1, 1, 1)));
}
