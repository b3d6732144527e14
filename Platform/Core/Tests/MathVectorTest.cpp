/*
 * Covers the geometric types: vectors, planes, spheres, boxes and integer rectangles. The vector
 * tests come first because planes and bounds rest on the same dot, cross and normalising rules.
 * Expected values are small enough to work out by hand, and many cases sit on an edge: zero
 * vectors, parallel lines, touching shapes and empty boxes. Exact equality is used where no
 * rounding is expected, and VecNear or a float tolerance where roots, trigonometry or matrices
 * come in.
 */
#include "CoreTestHelpers.h"
#include "UnMath.h"

#include <gtest/gtest.h>

TEST(MathVector, SafeNormalThresholdIsOnTheSquaredSize) {
  struct FCase {
    FLOAT X;
    FLOAT Tolerance;
    // Tolerance is held against the squared length: X of 0.5 gives 0.25, which passes 0.24 and
    // fails 0.26. Comparing the plain length would pass both.
    UBOOL bNormalises;
  } const Cases[] = {
      {0.99e-4f, SMALL_NUMBER, FALSE},  // squared 0.98e-8
      {1.01e-4f, SMALL_NUMBER, TRUE},   // squared 1.02e-8
      {0.5f, 0.24f, TRUE},
      {0.5f, 0.26f, FALSE},
      {0.f, SMALL_NUMBER, FALSE},
  };
  for (const FCase& Case : Cases) {
    const FVector V(Case.X, 0.f, 0.f);
    // The two forms fail differently: SafeNormal returns a zero vector, while Normalize returns
    // FALSE and keeps its input. Callers that ignore the flag may go on with a vector that is not
    // unit length.
    EXPECT_EQ(V.SafeNormal(Case.Tolerance), Case.bNormalises ? FVector(1.f, 0.f, 0.f) : FVector()) << Case.X;
    FVector N = V;
    EXPECT_EQ(N.Normalize(Case.Tolerance), Case.bNormalises) << Case.X;
    EXPECT_EQ(N, Case.bNormalises ? FVector(1.f, 0.f, 0.f) : V) << "a failed Normalize leaves the vector as it was";
  }
  EXPECT_TRUE(VecNear(FVector(3.f, 4.f, 7.f).SafeNormal2D(), FVector(0.6f, 0.8f, 0.f)));
  EXPECT_EQ(FVector(0.f, 0.f, 5.f).SafeNormal2D(), FVector()) << "only X and Y count in 2D";
  EXPECT_TRUE(VecNear(FVector(0.f, -2.f, 0.f).UnsafeNormal(), FVector(0.f, -1.f, 0.f)));
}

TEST(MathVector, CrossProductAndSizes) {
  const FVector X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
  // ^ is the cross product and | the dot product. In C++ both bind looser than + and ==, so mixed
  // expressions need brackets.
  EXPECT_EQ(X ^ Y, Z);
  EXPECT_EQ(Y ^ Z, X);
  EXPECT_EQ(Z ^ X, Y);
  EXPECT_EQ(Y ^ X, -Z);
  EXPECT_EQ(FVector(1.f, 2.f, 3.f) | FVector(4.f, -5.f, 6.f), 12.f);
  const FVector V(3.f, 4.f, 12.f);
  EXPECT_FLOAT_EQ(V.Size(), 13.f);
  EXPECT_FLOAT_EQ(V.SizeSquared(), 169.f);
  EXPECT_FLOAT_EQ(V.Size2D(), 5.f);
  EXPECT_FLOAT_EQ(FDist2D(FVector(), V), 5.f);
  // Both points are shifted by the same amount, so the distance must still be that of V alone, 9 +
  // 16 + 144 = 169.
  EXPECT_FLOAT_EQ(FDistSquared(FVector(1.f, 1.f, 1.f), V + FVector(1.f, 1.f, 1.f)), 169.f);
  EXPECT_EQ(FVector(-7.f, 2.f, 5.f).GetAbsMax(), 7.f);
  EXPECT_EQ(FVector(-7.f, 2.f, 5.f).GetMax(), 5.f);
  EXPECT_EQ(FVector(-7.f, 2.f, 5.f).GetMin(), -7.f);
  FVector Indexed(1.f, 2.f, 3.f);
  // The index operator has to return a reference for this write to reach the vector; the sum is
  // then 1 + 2 + 9.
  Indexed[2] = 9.f;
  EXPECT_EQ(Indexed[0] + Indexed[1] + Indexed[2], 12.f);
}

TEST(MathVector, RotationPointsAlongTheVector) {
  // Pitch comes from Z against the length in XY and yaw from Y against X, so (0, 2, -2) gives -45
  // and 90 degrees, or -8192 and 16384. Rounding hides the 65535 scale on such angles: 90 degrees
  // is 16383.75 units and still becomes 16384.
  struct FCase {
    FVector V;
    INT Pitch, Yaw;
  } const Cases[] = {
      {FVector(1.f, 0.f, 0.f), 0, 0},
      {FVector(0.f, 1.f, 0.f), 0, 16384},
      {FVector(0.f, -1.f, 0.f), 0, -16384},
      {FVector(-1.f, 0.f, 0.f), 0, 32768},
      {FVector(1.f, 1.f, 0.f), 0, 8192},
      {FVector(0.f, 0.f, 1.f), 16384, 0},
      {FVector(0.f, 2.f, -2.f), -8192, 16384},
      // 65535 units per turn: 170 degrees is 30947, where 65536 per turn would give 30948.
      {FVector(-0.98480775f, 0.17364818f, 0.f), 0, 30947},
  };
  for (const FCase& Case : Cases) {
    const FRotator R = Case.V.Rotation();
    EXPECT_EQ(R.Pitch, Case.Pitch) << Case.V.X << " " << Case.V.Y << " " << Case.V.Z;
    EXPECT_EQ(R.Yaw, Case.Yaw) << Case.V.X << " " << Case.V.Y << " " << Case.V.Z;
    // A direction says nothing about the turn around itself, so roll stays zero.
    EXPECT_EQ(R.Roll, 0);
  }
}

TEST(MathVector, RotateAngleAxisIsRightHandedAboutTheAxis) {
  const FVector X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
  EXPECT_TRUE(VecNear(X.RotateAngleAxis(16384, Z), Y)) << "about Z, X turns toward Y like yaw";
  EXPECT_TRUE(VecNear(Y.RotateAngleAxis(16384, X), Z));
  EXPECT_TRUE(VecNear(Z.RotateAngleAxis(16384, Y), X));
  EXPECT_TRUE(VecNear(X.RotateAngleAxis(-16384, Z), -Y));
  EXPECT_TRUE(VecNear(X.RotateAngleAxis(16384 + 65536, Z), Y));
  // The axis is made unit length first, since the dot products and the quat below take it as a
  // unit vector.
  const FVector Axis = FVector(1.f, 2.f, 3.f).SafeNormal();
  const FVector V(4.f, -1.f, 2.f);
  const FVector Rotated = V.RotateAngleAxis(12345, Axis);
  // Length and the part along the axis would hold for any angle about this axis. The comparison
  // with the quat then settles the angle and its direction.
  EXPECT_NEAR(Rotated.Size(), V.Size(), 1e-4f);
  EXPECT_NEAR(Rotated | Axis, V | Axis, 1e-4f) << "the part along the axis stays";
  // Agrees with the quat about the same axis.
  EXPECT_TRUE(VecNear(Rotated, FQuat(Axis, appRotUnitsToRadians(12345)).RotateVector(V), 1e-4f));
}

TEST(MathVector, FindBestAxisVectorsMakesAnOrthonormalFrame) {
  // The vertical directions matter most: a frame built by crossing with a fixed up vector would
  // collapse to zero there. The last entry is close to vertical without being on it.
  const FVector Dirs[] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, -1.f),
                          FVector(1.f, 2.f, 3.f).SafeNormal(), FVector(-0.1f, 0.f, 0.99f).SafeNormal()};
  for (const FVector& Dir : Dirs) {
    FVector A, B;
    Dir.FindBestAxisVectors(A, B);
    EXPECT_NEAR(A.Size(), 1.f, 1e-5f);
    EXPECT_NEAR(B.Size(), 1.f, 1e-5f);
    EXPECT_NEAR(A | Dir, 0.f, 1e-5f);
    EXPECT_NEAR(B | Dir, 0.f, 1e-5f);
    // Unit lengths and zero dot products prove a right-angled frame but leave its handedness open,
    // so do not rely on A ^ B pointing along Dir from this test.
    EXPECT_NEAR(A | B, 0.f, 1e-5f);
  }
}

TEST(MathVector, ProjectionsAndClamps) {
  const FVector V(3.f, 4.f, 0.f);
  // The target need not be unit length: (V | T) / (T | T) is 6 / 4, and 1.5 * (2, 0, 0) gives (3,
  // 0, 0). Leaving out the division would give (12, 0, 0).
  EXPECT_TRUE(VecNear(V.ProjectOnTo(FVector(2.f, 0.f, 0.f)), FVector(3.f, 0.f, 0.f)));
  EXPECT_EQ(V.ProjectOnTo(FVector()), FVector()) << "a zero target must not give NaN";
  // Only the part along the normal changes sign: the dot is -1, so V - 2 * (-1) * N turns Y from
  // -1 to 1.
  EXPECT_TRUE(VecNear(FVector(1.f, -1.f, 0.f).MirrorByVector(FVector(0.f, 1.f, 0.f)), FVector(1.f, 1.f, 0.f)));
  // A perspective divide: X and Y are divided by Z, and the last component becomes 1.
  EXPECT_TRUE(VecNear(FVector(2.f, 4.f, 8.f).Projection(), FVector(0.25f, 0.5f, 1.f)));
  // Each component is clamped separately, so the direction may change. ClampLength below scales
  // the whole vector and keeps it: length 5 cut to 2.5 halves each component.
  EXPECT_EQ(FVector(5.f, -5.f, 0.5f).BoundToCube(1.f), FVector(1.f, -1.f, 0.5f));
  EXPECT_TRUE(VecNear(V.ClampLength(2.5f), FVector(1.5f, 2.f, 0.f)));
  EXPECT_EQ(V.ClampLength(10.f), V);
  EXPECT_EQ(V.ClampLength(0.f), FVector());
}

TEST(MathVector, ClosestPoints) {
  const FVector Start(0.f, 0.f, 0.f), End(10.f, 0.f, 0.f);
  // A projection that falls before Start or beyond End is held at that end.
  EXPECT_EQ(ClosestPointOnSegment(FVector(-5.f, 3.f, 0.f), Start, End), Start);
  EXPECT_EQ(ClosestPointOnSegment(FVector(15.f, 3.f, 0.f), Start, End), End);
  EXPECT_TRUE(VecNear(ClosestPointOnSegment(FVector(4.f, 3.f, 0.f), Start, End), FVector(4.f, 0.f, 0.f)));
  EXPECT_EQ(ClosestPointOnSegment(FVector(4.f, 3.f, 0.f), Start, Start), Start) << "degenerate segment";
  // The nearest point is End, not the foot at X = 13, so the distance is that of (3, 4), which is
  // 5.
  EXPECT_FLOAT_EQ(PointDistToSegment(FVector(13.f, 4.f, 0.f), Start, End), 5.f);
  FVector Closest;
  // A line has no ends, so X = 15 is kept, and its direction need not be unit length. Closest is
  // filled in as a second result.
  EXPECT_FLOAT_EQ(PointDistToLine(FVector(15.f, 3.f, 0.f), FVector(2.f, 0.f, 0.f), Start, Closest), 3.f);
  EXPECT_TRUE(VecNear(Closest, FVector(15.f, 0.f, 0.f)));
  EXPECT_FLOAT_EQ(FPointPlaneDist(FVector(1.f, 2.f, 7.f), FVector(0.f, 0.f, 5.f), FVector(0.f, 0.f, 1.f)), 2.f);
}

TEST(MathVector, VInterp) {
  EXPECT_TRUE(VecNear(VInterpTo(FVector(), FVector(10.f, 0.f, 0.f), 0.1f, 5.f), FVector(5.f, 0.f, 0.f)));
  EXPECT_EQ(VInterpTo(FVector(), FVector(10.f, 0.f, 0.f), 0.1f, 0.f), FVector(10.f, 0.f, 0.f));
  // The step is 5 along a distance of 50, so a tenth of each component is covered. A step longer
  // than the distance, as on the next line, lands on the target.
  EXPECT_TRUE(VecNear(VInterpConstantTo(FVector(), FVector(0.f, 30.f, 40.f), 1.f, 5.f), FVector(0.f, 3.f, 4.f)));
  EXPECT_EQ(VInterpConstantTo(FVector(), FVector(0.f, 3.f, 4.f), 1.f, 100.f), FVector(0.f, 3.f, 4.f));
  // Zero speed means no movement here, while VInterpTo above jumps to its target.
  EXPECT_EQ(VInterpConstantTo(FVector(1.f, 1.f, 1.f), FVector(0.f, 3.f, 4.f), 1.f, 0.f), FVector(1.f, 1.f, 1.f));
}

TEST(MathVector, Vector2D) {
  const FVector2D V(3.f, 4.f);
  EXPECT_FLOAT_EQ(V.Size(), 5.f);
  EXPECT_EQ(V | FVector2D(1.f, 1.f), 7.f);
  // In 2D the cross product is a single number, X1 * Y2 - Y1 * X2 = 1.
  EXPECT_EQ(FVector2D(1.f, 0.f) ^ FVector2D(0.f, 1.f), 1.f);
  EXPECT_TRUE(V.SafeNormal().Equals(FVector2D(0.6f, 0.8f)));
  // The squared length 1e-10 is under the threshold, so the result is zero, as for FVector.
  EXPECT_EQ(FVector2D(1e-5f, 0.f).SafeNormal(), FVector2D());
}

TEST(MathPlane, FromPointsNormalAndDistance) {
  // Normal is (B - A) ^ (C - A).
  const FPlane P(FVector(0.f, 0.f, 2.f), FVector(1.f, 0.f, 2.f), FVector(0.f, 1.f, 2.f));
  EXPECT_TRUE(VecNear(P.GetNormal(), FVector(0.f, 0.f, 1.f)));
  // W is the normal dotted with a point on the plane, and PlaneDot subtracts it: 7 - 2 = 5 for the
  // point below. Flip therefore has to negate the normal and W together.
  EXPECT_FLOAT_EQ(P.W, 2.f);
  EXPECT_FLOAT_EQ(P.PlaneDot(FVector(5.f, 5.f, 7.f)), 5.f);
  EXPECT_FLOAT_EQ(P.Flip().PlaneDot(FVector(5.f, 5.f, 7.f)), -5.f);
  const FPlane FromBase(FVector(0.f, 0.f, 3.f), FVector(0.f, 0.f, 1.f));
  EXPECT_FLOAT_EQ(FromBase.W, 3.f);
  // The two edges are parallel, so their cross product is zero and there is no normal to scale to
  // unit length.
  const FPlane InLine(FVector(), FVector(1.f, 0.f, 0.f), FVector(2.f, 0.f, 0.f));
  EXPECT_EQ(InLine.GetNormal(), FVector()) << "points in a line make no plane";
  EXPECT_EQ(InLine.W, 0.f);
}

TEST(MathPlane, TransformKeepsPointsOnThePlane) {
  const FPlane P = FPlane(FVector(1.f, 0.f, 1.f), FVector(1.f, 2.f, 3.f).SafeNormal());
  // The left matrix applies first, so the uneven scale comes before the turn and the move. Such a
  // scale bends a normal away from the surface if it is transformed like a direction, which an
  // even scale would not reveal.
  const FMatrix M = FScaleMatrix(FVector(1.f, 3.f, 0.5f)) * FRotationTranslationMatrix(FRotator(1000, 7000, -300), FVector(5.f, -2.f, 9.f));
  const FPlane Moved = P.TransformBy(M);
  EXPECT_NEAR(Moved.GetNormal().Size(), 1.f, 1e-5f);
  FVector A, B;
  P.GetNormal().FindBestAxisVectors(A, B);
  // Three points that are not in one line fix the plane completely.
  const FVector OnPlane[] = {P.GetOrigin(), P.GetOrigin() + A * 4.f, P.GetOrigin() - B * 7.f + A};
  for (const FVector& Point : OnPlane) {
    // ASSERT stops the test if a point is off the original plane, since the check after it would
    // then prove nothing.
    ASSERT_NEAR(P.PlaneDot(Point), 0.f, 1e-4f);
    EXPECT_NEAR(Moved.PlaneDot(M.TransformFVector(Point)), 0.f, 1e-3f);
  }
  // The side of a point off the plane stays the same.
  const FVector Off = P.GetOrigin() + P.GetNormal() * 2.f;
  // The points on the plane would fit a flipped normal just as well; this one rules that out.
  EXPECT_GT(Moved.PlaneDot(M.TransformFVector(Off)), 0.f);
}

TEST(MathPlane, LineIntersection) {
  // This is the plane Z = 10. The line falls from 20 to 0 and meets it halfway, at X = 5.
  const FPlane Floor(0.f, 0.f, 1.f, 10.f);
  EXPECT_TRUE(VecNear(FLinePlaneIntersection(FVector(0.f, 0.f, 20.f), FVector(10.f, 0.f, 0.f), Floor),
                      FVector(5.f, 0.f, 10.f)));
  EXPECT_EQ(FLinePlaneIntersection(FVector(1.f, 2.f, 3.f), FVector(5.f, 2.f, 3.f), Floor), FVector(1.f, 2.f, 3.f))
      << "a parallel line gives its start, not NaN";
}

TEST(MathSphere, BoundsAndContainment) {
  const FVector Points[] = {FVector(-1.f, 0.f, 0.f), FVector(3.f, 0.f, 0.f), FVector(1.f, 1.f, 0.f)};
  const FSphere S(Points, 3);
  // The centre is the middle of the bounding box, from (-1, 0, 0) to (3, 1, 0). Averaging the
  // points would give Y = 1/3.
  EXPECT_TRUE(VecNear(S.Center, FVector(1.f, 0.5f, 0.f)));
  for (const FVector& Point : Points) EXPECT_TRUE(S.IsInside(Point)) << Point.X;
  EXPECT_FALSE(S.IsInside(FVector(4.f, 0.f, 0.f)));
  // Touching counts in both tests: 5 + 5 = 10 is still inside, and a distance of 3 = 1 + 2 still
  // intersects.
  EXPECT_TRUE(FSphere(FVector(), 10.f).IsInside(FSphere(FVector(5.f, 0.f, 0.f), 5.f)));
  EXPECT_FALSE(FSphere(FVector(), 10.f).IsInside(FSphere(FVector(5.1f, 0.f, 0.f), 5.f)));
  EXPECT_TRUE(FSphere(FVector(), 1.f).Intersects(FSphere(FVector(3.f, 0.f, 0.f), 2.f)));
  EXPECT_FALSE(FSphere(FVector(), 1.f).Intersects(FSphere(FVector(3.1f, 0.f, 0.f), 2.f)));
  EXPECT_EQ(FSphere(Points, 0).W, 0.f);
  const FSphere Moved = FSphere(FVector(1.f, 0.f, 0.f), 2.f).TransformBy(FScaleMatrix(FVector(1.f, 3.f, 2.f)) *
                                                                        FTranslationMatrix(FVector(0.f, 0.f, 5.f)));
  EXPECT_TRUE(VecNear(Moved.Center, FVector(1.f, 0.f, 5.f)));
  // A sphere cannot stretch unevenly, so the radius takes the largest axis scale, 2 * 3 = 6, to go
  // on enclosing its contents.
  EXPECT_FLOAT_EQ(Moved.W, 6.f);
}

TEST(MathBox, GrowsFromEmpty) {
  // FBox(0) is the empty box. IsValid tells it apart from a box that has shrunk to a single point.
  FBox Box(0);
  EXPECT_FALSE(Box.IsValid);
  Box += FVector(1.f, 2.f, 3.f);
  EXPECT_TRUE(Box.IsValid);
  EXPECT_EQ(Box.Min, FVector(1.f, 2.f, 3.f)) << "the first point is the whole box, not joined with the origin";
  EXPECT_EQ(Box.Max, FVector(1.f, 2.f, 3.f));
  Box += FVector(-1.f, 5.f, 0.f);
  // Min and Max are taken per axis, so a corner can mix values from different points: X and Z come
  // from the new point, Y from the old.
  EXPECT_EQ(Box.Min, FVector(-1.f, 2.f, 0.f));
  EXPECT_EQ(Box.Max, FVector(1.f, 5.f, 3.f));

  FBox Joined(0);
  Joined += FBox(0);
  EXPECT_FALSE(Joined.IsValid) << "adding an empty box adds nothing";
  Joined += Box;
  EXPECT_EQ(Joined, Box);
  Joined += FBox(FVector(0.f, 0.f, -4.f), FVector(0.5f, 9.f, 0.f));
  EXPECT_EQ(Joined.Min, FVector(-1.f, 0.f, -4.f));
  EXPECT_EQ(Joined.Max, FVector(1.f, 9.f, 3.f));

  const FVector Points[] = {FVector(2.f, 2.f, 2.f), FVector(-2.f, 0.f, 1.f)};
  EXPECT_EQ(FBox(Points, 2), FBox(FVector(-2.f, 0.f, 1.f), FVector(2.f, 2.f, 2.f)));
  EXPECT_FALSE(FBox(Points, 0).IsValid);
  // Growing an empty box must not turn it into a valid one.
  EXPECT_FALSE(FBox(0).ExpandBy(5.f).IsValid);
}

TEST(MathBox, MeasuresAndTests) {
  // The arguments are the centre and the half-size, so the box runs from 0 to (2, 4, 6) and its
  // volume is 48.
  const FBox Box = FBox::BuildAABB(FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(Box.Min, FVector());
  EXPECT_EQ(Box.Max, FVector(2.f, 4.f, 6.f));
  FVector Center, Extent;
  Box.GetCenterAndExtents(Center, Extent);
  EXPECT_EQ(Center, FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(Extent, FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(Box.GetCenter(), Center);
  EXPECT_EQ(Box.GetExtent(), Extent);
  EXPECT_FLOAT_EQ(Box.GetVolume(), 48.f);
  EXPECT_EQ(Box.ExpandBy(1.f), FBox(FVector(-1.f, -1.f, -1.f), FVector(3.f, 5.f, 7.f)));

  EXPECT_TRUE(Box.IsInside(FVector(1.f, 1.f, 1.f)));
  EXPECT_FALSE(Box.IsInside(FVector(0.f, 1.f, 1.f))) << "a point on a face is not inside";
  EXPECT_TRUE(Box.IsInsideOrOn(FVector(0.f, 1.f, 1.f)));
  EXPECT_TRUE(Box.IsInsideXY(FVector(1.f, 1.f, 100.f)));
  EXPECT_FALSE(Box.IsInsideXY(FVector(3.f, 1.f, 1.f)));

  EXPECT_TRUE(Box.Intersect(FBox(FVector(2.f, 4.f, 6.f), FVector(3.f, 5.f, 7.f)))) << "touching boxes meet";
  EXPECT_FALSE(Box.Intersect(FBox(FVector(2.1f, 0.f, 0.f), FVector(3.f, 1.f, 1.f))));
  EXPECT_FALSE(Box.Intersect(FBox(0)));
  // The Z ranges, 0 to 6 and 50 to 60, are far apart, but the XY test ignores them.
  EXPECT_TRUE(Box.IntersectXY(FBox(FVector(1.f, 1.f, 50.f), FVector(3.f, 5.f, 60.f))));
}

TEST(MathBox, TransformBy) {
  const FBox Box(FVector(1.f, -1.f, 0.f), FVector(3.f, 1.f, 2.f));
  // A quarter yaw sends (X, Y) to (-Y, X). The old Min corner lands at (1, 1) and Max at (-1, 3),
  // so the corners must be sorted again per axis to give X -1..1 and Y 1..3.
  const FBox Turned = Box.TransformBy(FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(0.f, 0.f, 10.f)));
  EXPECT_TRUE(Turned.IsValid);
  EXPECT_TRUE(VecNear(Turned.Min, FVector(-1.f, 1.f, 10.f)));
  EXPECT_TRUE(VecNear(Turned.Max, FVector(1.f, 3.f, 12.f)));
  // A 45 degree turn grows the bounds to hold the rotated corners.
  const FBox Cube(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f));
  const FBox Diagonal = Cube.TransformBy(FRotationMatrix(FRotator(0, 8192, 0)));
  // The corner (1, -1) turns to X = cos 45 + sin 45 = 1.414, while Z is untouched by yaw.
  EXPECT_NEAR(Diagonal.Max.X, 1.41421356f, 1e-5f);
  EXPECT_NEAR(Diagonal.Max.Z, 1.f, 1e-5f);
  EXPECT_FALSE(FBox(0).TransformBy(FTranslationMatrix(FVector(5.f, 5.f, 5.f))).IsValid)
      << "an empty box has no corners to move";
}

TEST(MathIntRect, SizeContainsAndIntersection) {
  // Min belongs to the rectangle and Max does not, so X covers 0 to 3 and the width is simply 4 -
  // 0.
  const FIntRect R(0, 0, 4, 3);
  EXPECT_EQ(R.Width(), 4);
  EXPECT_EQ(R.Height(), 3);
  EXPECT_EQ(R.Area(), 12);
  EXPECT_TRUE(R.Contains(FIntPoint(0, 0)));
  EXPECT_TRUE(R.Contains(FIntPoint(3, 2)));
  EXPECT_FALSE(R.Contains(FIntPoint(4, 2))) << "Max is outside";
  // The overlap takes the larger Min and the smaller Max on each axis. For the separate rectangles
  // below that would give Min (5, 5) and Max (4, 3), which has to count as empty.
  EXPECT_EQ(R.Intersection(FIntRect(2, 1, 10, 10)), FIntRect(2, 1, 4, 3));
  EXPECT_TRUE(R.Intersection(FIntRect(5, 5, 6, 6)).IsEmpty());
  EXPECT_EQ(FIntPoint(3, 4) + FIntPoint(1, -1), FIntPoint(4, 3));
  EXPECT_EQ(FIntPoint(3, -4).GetMin(), -4);
}
