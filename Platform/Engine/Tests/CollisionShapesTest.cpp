/*
 * Checks each kind of collision shape alone, outside any level, against contact times, normals and
 * resting places worked out by hand. Tables of cases are run through one loop each, with
 * SCOPED_TRACE naming the case that failed. Most line checks pass TRACE_Accurate to get the
 * contact itself, and one test covers the small back-off that applies without it. The later tests
 * compare shapes that should agree, move shapes about, and feed in planes, boxes and points that
 * cannot be used. LineCheck and PointCheck return TRUE when nothing is hit.
 */
#include "CollisionTestUtil.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// Half the square root of two, which is each component of a unit normal at 45 degrees.
constexpr FLOAT R2 = 0.70710678f;

// One move against one shape with the answer expected. Time, Normal and bStartPenetrating count
// only where bHit is true; a miss fills them with zeros that are not looked at.
struct FLineCase {
  const char* Name;
  FCollisionShape Shape;
  FVector Start;
  FVector End;
  FVector Extent;
  bool bHit;
  FLOAT Time;
  FVector Normal;
  bool bStartPenetrating;
};

// The sliced cube: |x|, |y|, |z| <= 10 and x + z <= 10.
const FCollisionConvexHull& SlicedCube() {
  // Built once, on first use, and shared by the tests that need a hull with a slanted face.
  static const FCollisionConvexHull Hull = [] {
    FCollisionConvexHull Result;
    // Each plane keeps the points whose dot product with its normal is at most its last number.
    // The last plane's normal (1, 0, 1) is not of unit length, yet the hits expect (R2, 0, R2), so
    // the hull has to normalize it.
    TArray<FPlane> Planes = {FPlane(1, 0, 0, 10),  FPlane(-1, 0, 0, 10), FPlane(0, 1, 0, 10), FPlane(0, -1, 0, 10),
                             FPlane(0, 0, 1, 10),  FPlane(0, 0, -1, 10), FPlane(1, 0, 1, 10)};
    // EXPECT is used because ASSERT returns without a value and this lambda returns a hull.
    EXPECT_TRUE(Result.SetPlanes(Planes));
    return Result;
  }();
  return Hull;
}

// Most moves run 100 units along an axis, from 50 to -50 or back, so the time is the distance
// travelled over 100. The near face of a box of half size 10 gives 40 / 100 = 0.4, and an extent
// of 5 makes that 0.35. Touching or grazing a surface is no hit, but a line that ends on a face
// does hit, at time 1.
std::vector<FLineCase> LineCases() {
  const FCollisionShape Box = FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10));
  // A yaw of 8192 out of 65536 is an eighth of a turn, so the box's vertical edges point along x
  // and y, 14.142 from the centre. The line at y = 5 meets a slanted face at x = 5 - 14.142 =
  // -9.142, which gives 0.40858. The sweep at y = 3 spans the edge at y = 0 and meets it with its
  // flat front at x = -14.142 - 5 = -19.142, which gives 0.30858.
  const FCollisionShape Turned =
      FCollisionShape::MakeOrientedBox(FRotationMatrix(FRotator(0, 8192, 0)), FVector(10, 10, 10));
  // Radius 10, reaching 20 up and down. For the sweep at y = 12 the box's nearest side is at y =
  // 7, where the round side stands at x = -sqrt(100 - 49) = -7.1414. The centre is 5 further back
  // at -12.1414, hence 0.378586. The normal is that of the cylinder at the point touched, not that
  // of the box's face.
  const FCollisionShape Cylinder = FCollisionShape::MakeCylinder(FVector(), 10, 20);
  // For the corner case the box's nearest corner runs at y = z = 5, where the sphere's surface is
  // at x = -sqrt(100 - 50) = -7.0711. The centre is then at -12.0711 and the time 0.379289.
  const FCollisionShape Sphere = FCollisionShape::MakeSphere(FVector(), 10);
  // The 30 includes the round caps, whose centres are therefore 20 from the middle. The line down
  // at x = 6 meets the cap at 20 + sqrt(100 - 36) = 28, after 72 of 200 units. The one at y = 8, z
  // = 28 passes a cap's centre at sqrt(64 + 64) = 11.3 and misses.
  const FCollisionShape Capsule = FCollisionShape::MakeCapsule(FVector(), 10, 30);
  // At x = 5 the slope is at z = 5, so the line from 50 hits after 45 units. An extent of 2 moves
  // the slope out to x + z = 14, which puts the centre at z = 9 and the time at 0.41.
  const FCollisionShape Hull = FCollisionShape::MakeConvexHull(SlicedCube());
  const FVector None;
  const FVector Five(5, 5, 5);
  // X is the normal of a face met while moving along +x, and so points back at the mover.
  const FVector X(-1, 0, 0), Up(0, 0, 1);
  return {
      {"box: line hits the near face", Box, {-50, 0, 0}, {50, 0, 0}, None, true, 0.4f, X, false},
      {"box: line misses beside", Box, {-50, 20, 0}, {50, 20, 0}, None, false, 0, None, false},
      {"box: line grazing a face", Box, {-50, 10, 0}, {50, 10, 0}, None, false, 0, None, false},
      {"box: line ends on the face", Box, {-50, 0, 0}, {-10, 0, 0}, None, true, 1.f, X, false},
      {"box: line starts inside", Box, {5, 0, 0}, {50, 0, 0}, None, true, 0.f, {1, 0, 0}, true},
      {"box: zero-length line outside", Box, {20, 0, 0}, {20, 0, 0}, None, false, 0, None, false},
      {"box: zero-length line inside", Box, {0, 0, -7}, {0, 0, -7}, None, true, 0.f, {0, 0, -1}, true},
      {"box: extent hits the near face", Box, {-50, 0, 0}, {50, 0, 0}, Five, true, 0.35f, X, false},
      {"box: extent slides along the top", Box, {-50, 0, 15}, {50, 0, 15}, Five, false, 0, None, false},
      {"box: extent starts in the top", Box, {0, 0, 14}, {50, 0, 14}, Five, true, 0.f, Up, true},
      {"box: extent down onto the top", Box, {0, 0, 50}, {0, 0, -50}, Five, true, 0.35f, Up, false},
      {"box: flat extent down onto the top", Box, {0, 0, 50}, {0, 0, -50}, {5, 5, 0}, true, 0.4f, Up, false},
      {"oriented box: line meets a face", Turned, {-50, 5, 0}, {50, 5, 0}, None, true, 0.408579f, {-R2, R2, 0}, false},
      {"oriented box: extent's face meets its corner", Turned, {-50, 3, 0}, {50, 3, 0}, Five, true, 0.308579f, X,
       false},
      {"oriented box: extent's corner meets its face", Turned, {-50, 30, 0}, {50, -30, 0}, Five, true, 0.349112f,
       {-R2, R2, 0}, false},
      {"oriented box: line through its bounds' corner misses", Turned, {12, 12, -50}, {12, 12, 50}, None, false, 0,
       None, false},
      {"cylinder: line hits the side", Cylinder, {-50, 0, 0}, {50, 0, 0}, None, true, 0.4f, X, false},
      {"cylinder: line hits the side off centre", Cylinder, {-50, 6, 0}, {50, 6, 0}, None, true, 0.42f,
       {-0.8f, 0.6f, 0}, false},
      {"cylinder: line down onto the top", Cylinder, {0, 0, 50}, {0, 0, -50}, None, true, 0.3f, Up, false},
      {"cylinder: line tangent to the side", Cylinder, {-50, 10, 0}, {50, 10, 0}, None, false, 0, None, false},
      {"cylinder: extent meets the round side", Cylinder, {-50, 12, 0}, {50, 12, 0}, Five, true, 0.378586f,
       {-0.714143f, 0.7f, 0}, false},
      {"cylinder: extent down onto the top", Cylinder, {3, 3, 50}, {3, 3, -50}, Five, true, 0.25f, Up, false},
      {"cylinder: line starts inside near the top", Cylinder, {0, 0, 18}, {50, 0, 18}, None, true, 0.f, Up, true},
      {"sphere: line through the centre", Sphere, {-50, 0, 0}, {50, 0, 0}, None, true, 0.4f, X, false},
      {"sphere: line off centre", Sphere, {-50, 6, 0}, {50, 6, 0}, None, true, 0.42f, {-0.8f, 0.6f, 0}, false},
      {"sphere: line tangent", Sphere, {-50, 10, 0}, {50, 10, 0}, None, false, 0, None, false},
      {"sphere: extent meets a face", Sphere, {-50, 0, 0}, {50, 0, 0}, Five, true, 0.35f, X, false},
      {"sphere: extent meets by its corner", Sphere, {-50, 10, 10}, {50, 10, 10}, Five, true, 0.379289f,
       {-R2, 0.5f, 0.5f}, false},
      {"sphere: zero-length line inside", Sphere, {0, 0, 3}, {0, 0, 3}, None, true, 0.f, Up, true},
      {"capsule: line hits the side", Capsule, {-50, 0, 0}, {50, 0, 0}, None, true, 0.4f, X, false},
      {"capsule: line down onto the cap", Capsule, {6, 0, 100}, {6, 0, -100}, None, true, 0.36f, {0.6f, 0, 0.8f},
       false},
      {"capsule: extent down onto the cap", Capsule, {0, 0, 100}, {0, 0, -100}, Five, true, 0.325f, Up, false},
      {"capsule: line past the cap's shoulder misses", Capsule, {-50, 8, 28}, {50, 8, 28}, None, false, 0, None, false},
      {"hull: line down onto the slope", Hull, {5, 0, 50}, {5, 0, -50}, None, true, 0.45f, {R2, 0, R2}, false},
      {"hull: extent down onto the slope", Hull, {5, 0, 50}, {5, 0, -50}, {2, 2, 2}, true, 0.41f, {R2, 0, R2}, false},
      {"hull: line hits a face of the cube", Hull, {-50, 0, 0}, {50, 0, 0}, None, true, 0.4f, X, false},
      {"hull: line stopping above the slope misses", Hull, {8, 0, 50}, {8, 0, 3}, None, false, 0, None, false},
      {"hull: line starts inside", Hull, {0, 0, 0}, {0, 0, 50}, None, true, 0.f, {R2, 0, R2}, true},
  };
}

}  // namespace

TEST(CollisionShapes, LineAndExtentChecksAgainstEachShape) {
  for (const FLineCase& Case : LineCases()) {
    SCOPED_TRACE(Case.Name);
    FCheckResult Hit;
    const UBOOL bClear = Case.Shape.LineCheck(Hit, Case.End, Case.Start, Case.Extent, TRACE_Accurate);
    ASSERT_EQ(!bClear, Case.bHit);
    if (!Case.bHit) {
      // The time is still the 1 that a fresh result starts with.
      EXPECT_EQ(Hit.Time, 1.f) << "a miss leaves the result alone";
      continue;
    }
    EXPECT_NEAR(Hit.Time, Case.Time, 1e-5f);
    EXPECT_VECTOR_NEAR(Hit.Normal, Case.Normal, 1e-4f);
    EXPECT_EQ(Hit.bStartPenetrating != 0, Case.bStartPenetrating);
    // The location must be the mover's centre on its path at the reported time, not the point of
    // contact on the surface.
    EXPECT_VECTOR_NEAR(Hit.Location, Case.Start + (Case.End - Case.Start) * Hit.Time, 1e-3f);
  }
}

// The hit's Normal gives the way out, and its Location is where the box would rest after moving
// just far enough along it.
TEST(CollisionShapes, PointChecksReportTheWayOut) {
  const FCollisionShape Box = FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10));
  const FCollisionShape Cylinder = FCollisionShape::MakeCylinder(FVector(), 10, 20);
  const FCollisionShape Sphere = FCollisionShape::MakeSphere(FVector(), 10);
  const FCollisionShape Capsule = FCollisionShape::MakeCapsule(FVector(), 10, 30);
  const FCollisionShape Hull = FCollisionShape::MakeConvexHull(SlicedCube());
  const FVector Five(5, 5, 5);
  // The cases refer to the shapes declared above rather than copying them, so the table must not
  // outlive those.
  const struct {
    const char* Name;
    const FCollisionShape& Shape;
    FVector Location;
    FVector Extent;
    bool bHit;
    FVector Normal;
    // Where the box ends up. On the hull, an extent of 1 allows centres from x + z = 12 on. The
    // one at (5, 0, 6) has 11, and sharing the missing 1 between x and z gives (5.5, 0, 6.5).
    FVector Rest;
  } Cases[] = {
      {"box overlapped from the side", Box, {12, 0, 0}, Five, true, {1, 0, 0}, {15, 0, 0}},
      {"box touched", Box, {15, 0, 0}, Five, false, {}, {}},
      {"box missed", Box, {16, 0, 0}, Five, false, {}, {}},
      {"box with a point inside", Box, {0, 0, 9}, {}, true, {0, 0, 1}, {0, 0, 10}},
      {"cylinder overlapped from the side", Cylinder, {12, 0, 0}, Five, true, {1, 0, 0}, {15, 0, 0}},
      {"cylinder overlapped from above", Cylinder, {0, 0, 24}, Five, true, {0, 0, 1}, {0, 0, 25}},
      {"cylinder's rounded corner missed", Cylinder, {13, 13, 0}, Five, false, {}, {}},
      {"sphere overlapped from above", Sphere, {0, 0, 14}, Five, true, {0, 0, 1}, {0, 0, 15}},
      {"sphere's corner region missed", Sphere, {13, 13, 13}, Five, false, {}, {}},
      {"capsule overlapped at the cap", Capsule, {0, 0, 34}, Five, true, {0, 0, 1}, {0, 0, 35}},
      {"hull overlapped at the slope", Hull, {5, 0, 6}, {1, 1, 1}, true, {R2, 0, R2}, {5.5f, 0, 6.5f}},
      {"hull above the slope", Hull, {7, 0, 7}, {1, 1, 1}, false, {}, {}},
  };
  // The missed corners show that round shapes are not tested by their bounds: at (13, 13, 0) the
  // box's nearest corner is (8, 8), which is 11.3 from the axis of a cylinder of radius 10.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FCheckResult Hit;
    ASSERT_EQ(!Case.Shape.PointCheck(Hit, Case.Location, Case.Extent, TRACE_Accurate), Case.bHit);
    if (!Case.bHit) continue;
    // An overlap check has no path, so a hit has time 0 and counts as starting in penetration.
    EXPECT_EQ(Hit.Time, 0.f);
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_VECTOR_NEAR(Hit.Normal, Case.Normal, 1e-4f);
    EXPECT_VECTOR_NEAR(Hit.Location, Case.Rest, 1e-3f);
    // Where the way out leads, the box touches and no longer overlaps.
    FCheckResult Again;
    // The small step along the normal keeps rounding at the exact point of touch from deciding the
    // answer.
    EXPECT_TRUE(Case.Shape.PointCheck(Again, Hit.Location + Hit.Normal * 1e-3f, Case.Extent, TRACE_Accurate));
  }
}

// Without TRACE_Accurate a hit is pulled back along the path until the mover is 0.1 off the
// surface, measured along the normal. The pull-back has two limits, one unit of path and the start
// of the move.
TEST(CollisionShapes, BackOffLeavesTheMoverJustOutside) {
  const FCollisionShape Box = FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10));
  const FCollisionShape Hull = FCollisionShape::MakeConvexHull(SlicedCube());
  FCheckResult Hit;

  // Head on: 0.1 back along the path.
  ASSERT_FALSE(Box.LineCheck(Hit, FVector(50, 0, 0), FVector(-50, 0, 0), FVector(5, 5, 5)));
  // Contact comes after 35 of 100 units; 0.1 less is 34.9, which puts the centre at -50 + 34.9 =
  // -15.1.
  EXPECT_NEAR(Hit.Time, 0.349f, 1e-5f);
  EXPECT_NEAR(Hit.Location.X, -15.1f, 1e-3f);

  // At 45 degrees: 0.1 off the slope, so further back along the path.
  ASSERT_FALSE(Hull.LineCheck(Hit, FVector(5, 0, -50), FVector(5, 0, 50), FVector()));
  // The path meets the slope at 45 degrees, so being 0.1 off it takes 0.1 / R2 = 0.141 along the
  // path. Dividing by the path's length of 100 turns that into time.
  EXPECT_NEAR(Hit.Time, 0.45f - 0.1f / R2 / 100.f, 1e-5f);
  // The operator | is the dot product. The slope lies 10 * R2 from the origin along its normal, so
  // what is left is the distance from the slope.
  EXPECT_NEAR((Hit.Location | FVector(R2, 0, R2)) - 10.f * R2, 0.1f, 1e-4f);

  // Grazing: the pull-back is capped at one unit along the path.
  const FVector Start(-50, 0, 10.5f), End(50, 0, 9.5f);
  ASSERT_FALSE(Box.LineCheck(Hit, End, Start, FVector()));
  EXPECT_NEAR(Hit.Time, 0.5f - 1.f / (End - Start).Size(), 1e-5f);

  // Contact right after the start backs off to the start, never before it.
  ASSERT_FALSE(Box.LineCheck(Hit, FVector(50, 0, 0), FVector(-10.05f, 0, 0), FVector()));
  // The contact is 0.05 ahead, less than the 0.1 wanted, so the time stops at 0. It is still not a
  // penetration, which tells this case from a start inside the shape.
  EXPECT_EQ(Hit.Time, 0.f);
  EXPECT_FALSE(Hit.bStartPenetrating);

  // Accurate checks report the contact itself.
  ASSERT_FALSE(Box.LineCheck(Hit, FVector(50, 0, 0), FVector(-50, 0, 0), FVector(5, 5, 5), TRACE_Accurate));
  EXPECT_NEAR(Hit.Time, 0.35f, 1e-6f);
}

TEST(CollisionShapes, NegativeExtentCountsByItsSize) {
  const FCollisionShape Box = FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10));
  FCheckResult Hit;
  // The signs are mixed on purpose: each component has to be taken by its size, giving the same
  // 0.35 as an extent of (5, 5, 5).
  ASSERT_FALSE(Box.LineCheck(Hit, FVector(50, 0, 0), FVector(-50, 0, 0), FVector(-5, 5, -5), TRACE_Accurate));
  EXPECT_NEAR(Hit.Time, 0.35f, 1e-6f);
}

// Random moves are aimed around the box's centre, so a fair share of them hit.
TEST(CollisionShapes, HullPlacedByATransformMatchesTheOrientedBox) {
  // The same box twice: as planes placed by a matrix, and as an oriented box. Their face hits
  // agree exactly; the hull's extent hits may only come earlier (its edges are bevelled by planes).
  FCollisionConvexHull Cube;
  // Its middle is at the origin with half sizes 10, 20 and 5, the same as those given to the
  // oriented box, so one placement matrix serves both.
  Cube.SetBox(FBox(FVector(-10, -20, -5), FVector(10, 20, 5)));
  const FMatrix Placement = FRotationTranslationMatrix(FRotator(3000, 9000, -2000), FVector(100, -50, 20));
  const FCollisionShape Hull = FCollisionShape::MakeConvexHull(Cube, Placement);
  const FCollisionShape Box = FCollisionShape::MakeOrientedBox(Placement, FVector(10, 20, 5));
  FTestRandom Random(7);
  INT NumHits = 0;
  for (INT i = 0; i < 300; ++i) {
    const FVector Start = FVector(100, -50, 20) + Random.Vector(-60, 60);
    const FVector End = FVector(100, -50, 20) + Random.Vector(-60, 60);
    FCheckResult HullHit, BoxHit;
    const UBOOL bHullClear = Hull.LineCheck(HullHit, End, Start, FVector(), TRACE_Accurate);
    const UBOOL bBoxClear = Box.LineCheck(BoxHit, End, Start, FVector(), TRACE_Accurate);
    // A plain line has no extent for the edge planes to act on, so the two must agree on hit and
    // miss as well as on time and normal.
    ASSERT_EQ(bHullClear, bBoxClear) << i;
    if (!bHullClear) {
      ++NumHits;
      EXPECT_NEAR(HullHit.Time, BoxHit.Time, 1e-4f) << i;
      EXPECT_VECTOR_NEAR(HullHit.Normal, BoxHit.Normal, 1e-3f);
    }
    const FVector Extent(3, 3, 3);
    const UBOOL bHullExtentClear = Hull.LineCheck(HullHit, End, Start, Extent, TRACE_Accurate);
    const UBOOL bBoxExtentClear = Box.LineCheck(BoxHit, End, Start, Extent, TRACE_Accurate);
    // Checked in one direction only. The hull may report a hit that the box does not, since near
    // an edge its bevel planes enclose a little more than the true swept shape.
    if (!bBoxExtentClear) {
      ASSERT_FALSE(bHullExtentClear) << "the bevelled hull never misses what the box hits, case " << i;
      EXPECT_LE(HullHit.Time, BoxHit.Time + 1e-4f);
    }
  }
  // Makes sure that enough of the 300 lines hit for the comparison to mean something.
  EXPECT_GT(NumHits, 30);
}

// Each set fails for its own reason: three planes cannot close a volume, one has no upper limit,
// one asks for x <= -1 and x >= 1 together, and one leaves no thickness at x = 0. The last is a
// good cube plus a plane without a direction, so a single bad plane refuses the whole set.
TEST(CollisionShapes, HullPlanesThatBoundNoVolumeAreRefused) {
  const struct {
    const char* Name;
    TArray<FPlane> Planes;
  } Cases[] = {
      {"too few", {FPlane(1, 0, 0, 1), FPlane(-1, 0, 0, 1), FPlane(0, 1, 0, 1)}},
      {"open at the top",
       {FPlane(1, 0, 0, 1), FPlane(-1, 0, 0, 1), FPlane(0, 1, 0, 1), FPlane(0, -1, 0, 1), FPlane(0, 0, -1, 1)}},
      {"contradictory",
       {FPlane(1, 0, 0, -1), FPlane(-1, 0, 0, -1), FPlane(0, 1, 0, 1), FPlane(0, -1, 0, 1), FPlane(0, 0, 1, 1),
        FPlane(0, 0, -1, 1)}},
      {"flat",
       {FPlane(1, 0, 0, 0), FPlane(-1, 0, 0, 0), FPlane(0, 1, 0, 1), FPlane(0, -1, 0, 1), FPlane(0, 0, 1, 1),
        FPlane(0, 0, -1, 1)}},
      {"zero normal",
       {FPlane(0, 0, 0, 1), FPlane(1, 0, 0, 1), FPlane(-1, 0, 0, 1), FPlane(0, 1, 0, 1), FPlane(0, -1, 0, 1),
        FPlane(0, 0, 1, 1), FPlane(0, 0, -1, 1)}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FCollisionConvexHull Hull;
    EXPECT_FALSE(Hull.SetPlanes(Case.Planes));
    // A refused set must leave the hull empty, and a shape made from an empty hull is of no type
    // and not one that half works.
    EXPECT_TRUE(Hull.IsEmpty());
    EXPECT_EQ(FCollisionShape::MakeConvexHull(Hull).GetType(), FCollisionShape::Type_None);
  }
  // A tetrahedron is fine, and its corners are found.
  FCollisionConvexHull Tetrahedron;
  ASSERT_TRUE(
      Tetrahedron.SetPlanes({FPlane(-1, 0, 0, 0), FPlane(0, -1, 0, 0), FPlane(0, 0, -1, 0), FPlane(1, 1, 1, 10)}));
  // The planes keep x, y and z at 0 or more and their sum at 10 or less. The corners are the
  // origin and the points at 10 on each axis, so the bounds reach (10, 10, 10) though no single
  // corner does.
  EXPECT_EQ(Tetrahedron.GetVertices().Num(), 4);
  EXPECT_VECTOR_NEAR(Tetrahedron.GetBounds().Max, FVector(10, 10, 10), 1e-3f);
}

TEST(CollisionShapes, TranslateMovesWhatTheShapeHits) {
  FCollisionTriangleMesh Mesh;
  Mesh.AddBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  Mesh.Build();
  FCollisionConvexHull Cube;
  Cube.SetBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  // One of each kind that takes a different path when moved. The hull and the mesh have a
  // placement of their own, (1, 2, 3), to which the move has to be added and not replace it.
  const FCollisionShape Shapes[] = {
      FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10)),
      FCollisionShape::MakeOrientedBox(FMatrix::Identity, FVector(10, 10, 10)),
      FCollisionShape::MakeCylinder(FVector(), 10, 10),
      FCollisionShape::MakeSphere(FVector(), 10),
      FCollisionShape::MakeCapsule(FVector(), 10, 10),
      FCollisionShape::MakeConvexHull(Cube, FTranslationMatrix(FVector(1, 2, 3))),
      FCollisionShape::MakeTriangleMesh(Mesh, FTranslationMatrix(FVector(1, 2, 3))),
  };
  for (const FCollisionShape& Original : Shapes) {
    SCOPED_TRACE((INT)Original.GetType());
    // Moves a copy, so that the original can still be asked for the answer to compare with.
    FCollisionShape Moved = Original;
    Moved.Translate(FVector(0, 0, 100));
    // The bounds must move with the shape; if they stayed behind, a check that looks at them first
    // could miss the moved shape.
    EXPECT_VECTOR_NEAR(Moved.GetBounds().Min, Original.GetBounds().Min + FVector(0, 0, 100), 1e-3f);
    FCheckResult Before, After;
    // The same upward line is used twice, the second time 100 higher to match the move, so times
    // agree and locations differ by just that 100.
    ASSERT_FALSE(Original.LineCheck(Before, FVector(0, 0, -50), FVector(0, 0, 50), FVector(), TRACE_Accurate));
    ASSERT_FALSE(Moved.LineCheck(After, FVector(0, 0, 50), FVector(0, 0, 150), FVector(), TRACE_Accurate));
    EXPECT_NEAR(After.Time, Before.Time, 1e-5f);
    EXPECT_VECTOR_NEAR(After.Location, Before.Location + FVector(0, 0, 100), 1e-3f);
  }
}

// Input that encloses nothing gives a shape of Type_None, which may be asked like any other and
// reports a clear way, so callers need no test of their own before checking.
TEST(CollisionShapes, DegenerateShapesNeverHit) {
  FCollisionTriangleMesh Mesh;
  Mesh.AddBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  FCollisionTriangleMesh NoTriangles;
  // In order: a default shape, an empty box, a mesh flattened by a scale of 0 along y, and a mesh
  // without triangles.
  const FCollisionShape Shapes[] = {
      FCollisionShape(),
      FCollisionShape::MakeBox(FBox()),
      FCollisionShape::MakeTriangleMesh(Mesh, FScaleMatrix(FVector(1, 0, 1))),
      FCollisionShape::MakeTriangleMesh(NoTriangles),
  };
  for (const FCollisionShape& Shape : Shapes) {
    EXPECT_EQ(Shape.GetType(), FCollisionShape::Type_None);
    FCheckResult Hit;
    EXPECT_TRUE(Shape.LineCheck(Hit, FVector(0, 0, -50), FVector(0, 0, 50), FVector(1, 1, 1)));
    EXPECT_TRUE(Shape.PointCheck(Hit, FVector(), FVector(1, 1, 1)));
  }
}

TEST(CollisionShapes, ChecksWithPointsThatAreNotNumbersFindNothing) {
  // Comparisons with NaN are false, so a rejection test written the usual way round can let it
  // slip through as a hit. Each shape has its own arithmetic and is therefore tried in turn.
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
  FCollisionTriangleMesh Mesh;
  Mesh.AddBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  Mesh.Build();
  FCollisionConvexHull Cube;
  Cube.SetBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
  const FCollisionShape Shapes[] = {
      FCollisionShape::MakeBox(FVector(), FVector(10, 10, 10)),
      FCollisionShape::MakeOrientedBox(FRotationMatrix(FRotator(100, 200, 300)), FVector(10, 10, 10)),
      FCollisionShape::MakeCylinder(FVector(), 10, 10),
      FCollisionShape::MakeSphere(FVector(), 10),
      FCollisionShape::MakeCapsule(FVector(), 10, 20),
      FCollisionShape::MakeConvexHull(Cube),
      FCollisionShape::MakeTriangleMesh(Mesh),
  };
  // NaN alone, infinity alone, and both together with either sign.
  const FVector Bad[] = {FVector(NaN, 0, 0), FVector(0, Inf, 0), FVector(-Inf, NaN, Inf)};
  for (const FCollisionShape& Shape : Shapes) {
    SCOPED_TRACE((INT)Shape.GetType());
    for (const FVector& Point : Bad) {
      FCheckResult Hit;
      // The bad point is used in turn as the end, the start, the place of an overlap check and the
      // extent, while all the other arguments stay good.
      EXPECT_TRUE(Shape.LineCheck(Hit, Point, FVector(-50, 0, 0), FVector()));
      EXPECT_TRUE(Shape.LineCheck(Hit, FVector(50, 0, 0), Point, FVector(2, 2, 2)));
      EXPECT_TRUE(Shape.PointCheck(Hit, Point, FVector(2, 2, 2)));
      // With a good extent this move would go straight through each shape, so the clear answer
      // comes from the extent alone.
      EXPECT_TRUE(Shape.LineCheck(Hit, FVector(50, 0, 0), FVector(-50, 0, 0), Point)) << "an extent that is no size";
      // No check may have written to the result on its way to giving up, so the time is still 1.
      EXPECT_EQ(Hit.Time, 1.f);
    }
  }
  // A triangle with a corner that is not a number is refused, and the mesh's bounds ignore it.
  FCollisionTriangleMesh Spoilt;
  const INT A = Spoilt.AddVertex(FVector(0, 0, 0));
  // The vertex is stored and takes an index all the same; it is the triangle using it that is
  // refused.
  const INT B = Spoilt.AddVertex(FVector(NaN, 0, 0));
  const INT C = Spoilt.AddVertex(FVector(0, 1, 0));
  EXPECT_EQ(Spoilt.AddTriangle(A, B, C), INDEX_NONE);
  // The tolerance of 0 asks for an exact match, so the bounds come from the two good vertices
  // alone.
  EXPECT_VECTOR_NEAR(Spoilt.GetBounds().Max, FVector(0, 1, 0), 0.f);
}
