// The targeting geometry: the cone and its sphere tests, facing and side tests, the reach
// cylinder, traversal-edge clipping and ranges, the attach probe, the candidate score, the screen
// radius and the move target record's bytes.
#include "GloamCamera.h"
#include "GloamTraversalEdge.h"
#include "Targeting/Gloam3CMoveTargetRecord.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "Targeting/GloamTargetingScreen.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnConfig.h"
#include "UnPawn.h"

#include <gtest/gtest.h>

namespace {

// Radians per degree, so 60.f * Degrees is about 1.0472. The cone's Build takes radians, while
// BuildFromView and the facing test take plain degrees and rotators count 65536 units to a full
// turn; mixing them up gives a wrong angle without an error.
constexpr FLOAT Degrees = 0.017453292f;

// The angle runs from the axis to the cone's surface, so 30 here makes a cone 60 degrees wide.
FTargetingCone ConeAlongX(FLOAT _AngleDegrees, const FVector& _Apex = FVector()) {
  FTargetingCone Cone;
  Cone.Build(_Apex, FVector(1, 0, 0), _AngleDegrees * Degrees);
  return Cone;
}

// Fields not passed here, such as Up, keep what the edge's constructor gives them. The last
// argument serves two uses in these tests: a side direction for IsSideConsistent, and the third
// corner of a triangle for IsViewerInFrontOfSurface.
FGloamTraversalEdge Edge(const FVector& _Start, const FVector& _End, const FVector& _Normal = FVector(1, 0, 0),
                         const FVector& _Third = FVector()) {
  FGloamTraversalEdge E;
  E.Start = _Start;
  E.End = _End;
  E.Normal = _Normal;
  E.Third = _Third;
  return E;
}

// The tolerance holds for each component on its own, not for the length of the difference. The
// checks do not stop the test, so one call can report up to three wrong components.
void ExpectVector(const FVector& _Actual, const FVector& _Expected, const char* _What, FLOAT _Tolerance = 1e-3f) {
  EXPECT_NEAR(_Actual.X, _Expected.X, _Tolerance) << _What;
  EXPECT_NEAR(_Actual.Y, _Expected.Y, _Tolerance) << _What;
  EXPECT_NEAR(_Actual.Z, _Expected.Z, _Tolerance) << _What;
}

TEST(TargetingConeTest, BuildKeepsTheAngleItsReciprocalSineAndSquaredCosine) {
  const FTargetingCone Cone = ConeAlongX(60.f, FVector(1, 2, 3));
  EXPECT_EQ(Cone.Apex, FVector(1, 2, 3));
  EXPECT_NEAR(Cone.InvSinAngle, 1.f / 0.8660254f, 1e-5f);
  EXPECT_NEAR(Cone.CosAngleSquared, 0.25f, 1e-6f);
  FVector Centre;
  FLOAT Radius = 0.f;
  // The centre lies half the length along the axis, so with the apex at x = 1 and a length of 300
  // it is at 1 + 150 = 151, and the radius is that same half, 150.
  Cone.GetBoundingSphere(300.f, Centre, Radius);
  EXPECT_EQ(Centre, FVector(151, 2, 3));
  EXPECT_EQ(Radius, 150.f);
}

// The configured angle is a full width: it is scaled by the field-of-view factor and then halved,
// 60 * 0.5 / 2 = 15 degrees.
TEST(TargetingConeTest, TheViewConeTurnsByTheYawOffsetInRotatorUnits) {
  const struct {
    const char* Name;
    FRotator Rotation;
    INT YawOffset;
    FVector Axis;
  } Cases[] = {
      {"straight", FRotator(0, 0, 0), 0, FVector(1, 0, 0)},
      {"a quarter turn of offset", FRotator(0, 0, 0), 16384, FVector(0, 1, 0)},
      {"camera turned back by the offset", FRotator(0, 16384, 0), -16384, FVector(1, 0, 0)},
      {"a half turn of camera", FRotator(0, 32768, 0), 0, FVector(-1, 0, 0)},
      {"pitched up an eighth", FRotator(8192, 0, 0), 0, FVector(0.70710677f, 0, 0.70710677f)},
  };
  for (const auto& Case : Cases) {
    FTargetingCone Cone;
    // 60 degrees configured, at a field-of-view factor of 0.5: 15 degrees from the axis.
    Cone.BuildFromView(FVector(5, 6, 7), Case.Rotation, Case.YawOffset, 60.f, 0.5f);
    EXPECT_EQ(Cone.Apex, FVector(5, 6, 7)) << Case.Name;
    ExpectVector(Cone.Axis, Case.Axis, Case.Name, 1e-5f);
    EXPECT_NEAR(Cone.Angle, 15.f * Degrees, 1e-6f) << Case.Name;
  }
}

// The caller hands in the squared cosine, and Contains takes it as given: the same point passes
// with 0.8 and fails with 0.7. Squaring loses the sign, so a point straight behind the apex also
// has 1; the separate front test is what rejects it. A point exactly beside the apex still counts
// as in front, and a value equal to the cone's own is inside.
TEST(TargetingConeTest, ContainsNeedsThePointInFrontAndTheSquaredCosine) {
  const FTargetingCone Cone = ConeAlongX(30.f);  // cos^2 = 0.75
  const struct {
    const char* Name;
    FVector Point;
    FLOAT CosineSquared;
    UBOOL bExpected;
  } Cases[] = {
      {"in front, enough", FVector(10, 1, 0), 0.8f, TRUE},
      {"in front, exactly the cone's", FVector(10, 1, 0), Cone.CosAngleSquared, TRUE},
      {"in front, too little", FVector(10, 1, 0), 0.7f, FALSE},
      {"behind the apex with a large value", FVector(-10, 0, 0), 1.f, FALSE},
      {"beside the apex", FVector(0, 50, 0), 0.9f, TRUE},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Cone.Contains(Case.Point, Case.CosineSquared), Case.bExpected) << Case.Name;
}

TEST(TargetingConeTest, ASphereTouchingTheConeReachesTheConesCosine) {
  const FTargetingCone Cone = ConeAlongX(30.f);
  // The moved apex lies at -radius / sin(30) = -20; a point on the ray at 30 degrees from there is
  // 10 units from the cone's surface line, so a sphere of radius 10 just touches the cone.
  const FVector Point = FVector(-20, 0, 0) + FVector(0.8660254f, 0.5f, 0) * 100.f;
  // The cross product with a unit direction has the length of the distance to the line through the
  // origin, which is the cone's real apex.
  EXPECT_NEAR(((Point ^ FVector(0.8660254f, 0.5f, 0))).Size(), 10.f, 1e-3f) << "the fixture's distance";
  EXPECT_NEAR(Cone.GetSphereCosine(Point, 10.f), 0.8660254f, 1e-5f);
  EXPECT_NEAR(Cone.GetSphereCosineSquared(Point, 10.f), 0.75f, 1e-5f);
  // With radius 9 the apex moves back only 9 / 0.5 = 18, so the point is seen from there along
  // (84.6, 50), a cosine of about 0.861 against the 0.866 needed.
  EXPECT_LT(Cone.GetSphereCosine(Point, 9.f), 0.8660254f) << "a smaller sphere stays outside";
  EXPECT_NEAR(Cone.GetSphereCosine(FVector(0, 10, 0), 0.f), 0.f, 1e-6f) << "beside the apex: 90 degrees";
  EXPECT_EQ(Cone.GetSphereCosine(FVector(-20, 0, 0), 10.f), 0.f) << "on the moved apex: no direction, no NaN";
}

TEST(TargetingFacingTest, FacingAngleInTheGroundPlane) {
  // The viewer is at the origin; the target at +X, so the direction towards the viewer is -X.
  const FVector ToTarget(100, 0, 500);
  // The angle is a full width, so half of it is compared with the turn away from the viewer. At
  // 359 the half is 179.5, which a target facing exactly away, at 180, still exceeds; from 360 on
  // nothing is rejected. A facing is flattened before it is measured, so (-3, 0, 40) counts as
  // straight towards the viewer, and its length does not matter.
  const struct {
    const char* Name;
    FVector Facing;
    FLOAT Angle;
    UBOOL bOutside;
  } Cases[] = {
      {"facing the viewer", FVector(-1, 0, 0), 10.f, FALSE},
      {"facing away, 360 never rejects", FVector(1, 0, 0), 360.f, FALSE},
      {"facing away, more than 360", FVector(1, 0, 0), 720.f, FALSE},
      {"facing away, 359", FVector(1, 0, 0), 359.f, TRUE},
      {"60 degrees off, half angle 45", FVector(-0.5f, 0.8660254f, 0), 90.f, TRUE},
      {"60 degrees off, half angle 75", FVector(-0.5f, 0.8660254f, 0), 150.f, FALSE},
      {"a facing with height counts flat", FVector(-3, 0, 40), 10.f, FALSE},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(IsOutsideFacingAngle(ToTarget, Case.Facing, Case.Angle), Case.bOutside) << Case.Name;
  }
}

// U is judged along the rotation's X axis and W along its Y axis, and the result is TRUE when both
// are positive or neither is. In the first quarter-turn case U gives (0, 1, 0) on X = +Y,
// positive, and W gives (-1, 0, 0) on Y = -X, positive too. Zero is not positive, so two zero
// vectors agree.
TEST(TargetingFacingTest, SameSideForRotationInRotatorUnits) {
  const struct {
    const char* Name;
    FRotator Rotation;
    FVector U;
    FVector W;
    UBOOL bExpected;
  } Cases[] = {
      {"no turn, both positive", FRotator(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), TRUE},
      {"no turn, one positive", FRotator(0, 0, 0), FVector(1, 0, 0), FVector(0, -1, 0), FALSE},
      {"no turn, both negative", FRotator(0, 0, 0), FVector(-1, 0, 0), FVector(0, -1, 0), TRUE},
      // A quarter turn (16384) makes X = +Y and Y = -X.
      {"quarter turn, both positive", FRotator(0, 16384, 0), FVector(0, 1, 0), FVector(-1, 0, 0), TRUE},
      {"quarter turn, W on the old side", FRotator(0, 16384, 0), FVector(0, 1, 0), FVector(0, 1, 0), FALSE},
      {"half turn", FRotator(0, 32768, 0), FVector(-1, 0, 0), FVector(0, -1, 0), TRUE},
      {"zero vectors are on neither side", FRotator(0, 0, 0), FVector(), FVector(), TRUE},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(IsSameSideForRotation(Case.U, Case.W, Case.Rotation), Case.bExpected) << Case.Name;
  }
  // The edge's form: its normal and its side direction.
  EXPECT_TRUE(Edge(FVector(), FVector(0, 0, 1), FVector(0, 1, 0), FVector(-1, 0, 0)).IsSideConsistent(FRotator(0, 16384, 0)));
  // Only the side direction is turned round: the normal still points along the rotated X, but (1,
  // 0, 0) now points against the rotated Y, so the two disagree.
  EXPECT_FALSE(Edge(FVector(), FVector(0, 0, 1), FVector(0, 1, 0), FVector(1, 0, 0)).IsSideConsistent(FRotator(0, 16384, 0)));
}

TEST(TargetingFacingTest, AnEdgeFacesTheViewerInTheGroundPlane) {
  const FTargetingCone Cone = ConeAlongX(30.f, FVector(0, 0, 1000));
  // The three checks below share these ends and vary only the normal and the point. From (100, 0,
  // 0) the flat direction to the viewer is -X, so a normal of -X faces it and +X does not.
  const FGloamTraversalEdge Ledge = Edge(FVector(100, -50, 0), FVector(100, 50, 0), FVector(-1, 0, 0));
  EXPECT_TRUE(Ledge.IsFacingViewer(FVector(100, 0, 0), Cone)) << "the viewer's height does not count";
  EXPECT_FALSE(Edge(Ledge.Start, Ledge.End, FVector(1, 0, 0)).IsFacingViewer(FVector(100, 0, 0), Cone));
  EXPECT_TRUE(Edge(Ledge.Start, Ledge.End, FVector(1, 0, 0)).IsFacingViewer(FVector(0, 0, 0), Cone))
      << "straight below the apex the direction is zero, and zero faces";
}

TEST(TargetingCandidateTest, ReachCylinder) {
  // The apex and the reference point are the same, so distances and heights in all the cases are
  // read from (0, 0, 100).
  const FTargetingCone Cone = ConeAlongX(30.f, FVector(0, 0, 100));
  const FVector Reference(0, 0, 100);
  // The sphere's radius widens every limit: the side is at 50 + 10 = 60, the bottom at 100 - 50 -
  // 10 = 40 and the top at 100 + 50 + 10 = 160, and touching the side counts as inside. A cylinder
  // radius or band of 1e-4 or less switches the whole test off, so even a point 5000 away passes;
  // at 1.1e-4 the test is on again and rejects it.
  const struct {
    const char* Name;
    FVector Point;
    FLOAT Radius, CylinderRadius, Below, Above;
    UBOOL bExpected;
  } Cases[] = {
      {"no cylinder radius", FVector(5000, 0, -900), 1.f, 1e-4f, 50.f, 50.f, TRUE},
      {"no band below", FVector(5000, 0, -900), 1.f, 50.f, 1e-4f, 50.f, TRUE},
      {"no band above", FVector(5000, 0, -900), 1.f, 50.f, 50.f, 0.f, TRUE},
      {"just over the switch-off", FVector(5000, 0, 100), 1.f, 1.1e-4f, 50.f, 50.f, FALSE},
      {"inside", FVector(40, 0, 100), 10.f, 50.f, 50.f, 50.f, TRUE},
      {"touching the side", FVector(60, 0, 100), 10.f, 50.f, 50.f, 50.f, TRUE},
      {"beyond the side", FVector(61, 0, 100), 10.f, 50.f, 50.f, 50.f, FALSE},
      {"the sphere reaches the bottom", FVector(0, 0, 41), 10.f, 50.f, 50.f, 50.f, TRUE},
      {"below the bottom", FVector(0, 0, 39), 10.f, 50.f, 50.f, 50.f, FALSE},
      {"above the top", FVector(0, 0, 161), 10.f, 50.f, 50.f, 50.f, FALSE},
      {"high but within the side", FVector(30, 0, 150), 10.f, 50.f, 50.f, 50.f, TRUE},
  };
  for (const auto& Case : Cases) {
    // The function takes the squared distance from its caller, so it must be measured from the
    // cone's apex to the same point that is passed in.
    const FLOAT SquaredDistance = (Case.Point - Cone.Apex).SizeSquared();
    EXPECT_EQ(IsWithinTargetCylinder(Case.Point, Case.Radius, Cone, Reference, SquaredDistance, Case.CylinderRadius,
                                     Case.Below, Case.Above),
              Case.bExpected)
        << Case.Name;
  }
}

TEST(TargetingCandidateTest, SphereCandidate) {
  const FTargetingCone Cone = ConeAlongX(30.f);
  FGloamTargetingLimits Limits;
  Limits.mCloseRadius = 100.f;
  Limits.mBandBelow = 50.f;
  Limits.mBandAbove = 50.f;
  const FVector TowardsViewer(-1, 0, 0);
  // The reach of 300 grows by the sphere's radius, so 310 is still accepted and 311 is not. When
  // the cylinder is asked for, its radius is mCloseRadius plus the sphere's, 110, which lets 80
  // through and stops 200. A rejected candidate reports a squared cosine of 0 if it fails before
  // the cone is looked at.
  const struct {
    const char* Name;
    FVector Point;
    FVector Facing;
    FLOAT MinDistance;
    UBOOL bCylinder;
    UBOOL bExpected;
    FLOAT ExpectedCosineSquared;  // < 0: not looked at
  } Cases[] = {
      {"in the cone", FVector(200, 0, 0), TowardsViewer, 0.f, FALSE, TRUE, 1.f},
      {"facing away", FVector(200, 0, 0), FVector(1, 0, 0), 0.f, FALSE, FALSE, 0.f},
      {"beyond the reach", FVector(311, 0, 0), TowardsViewer, 0.f, FALSE, FALSE, 0.f},
      {"at the reach", FVector(310, 0, 0), TowardsViewer, 0.f, FALSE, TRUE, 1.f},
      {"nearer than the least distance", FVector(50, 0, 0), TowardsViewer, 60.f, FALSE, FALSE, 0.f},
      {"outside the cylinder", FVector(200, 0, 0), TowardsViewer, 0.f, TRUE, FALSE, 0.f},
      {"inside the cylinder", FVector(80, 0, 0), TowardsViewer, 0.f, TRUE, TRUE, 1.f},
      {"beside the cone", FVector(0, 200, 0), FVector(0, -1, 0), 0.f, FALSE, FALSE, -1.f},
  };
  for (const auto& Case : Cases) {
    // Both start at -1, a value neither result can have, so an output left unwritten would show
    // up.
    FLOAT SquaredDistance = -1.f, CosineSquared = -1.f;
    EXPECT_EQ(IsSphereTargetCandidate(Case.Point, 10.f, Case.Facing, 90.f, Cone, FVector(), Limits, Case.MinDistance,
                                      300.f, Case.bCylinder, SquaredDistance, CosineSquared),
              Case.bExpected)
        << Case.Name;
    // The squared distance is filled in for rejected candidates too, even one that only faces the
    // wrong way, and the sphere's radius is not taken off it.
    EXPECT_EQ(SquaredDistance, Case.Point.SizeSquared()) << Case.Name;
    // The one row marked negative passes facing, distance and reach and fails only at the cone
    // itself.
    if (Case.ExpectedCosineSquared >= 0.f) {
      EXPECT_NEAR(CosineSquared, Case.ExpectedCosineSquared, 1e-5f) << Case.Name;
    }
  }
}

// Either condition is enough: inside the cone, or within mCloseRadius of the apex with height left
// out. (-30, 40) is exactly 50 away and counts, while (-30, 41) is about 50.8 away and does not.
// The points behind the apex get a squared cosine of 1, so only the front test keeps them out of
// the cone.
TEST(TargetingCandidateTest, InConeOrCloseInTheGroundPlane) {
  const FTargetingCone Cone = ConeAlongX(30.f);
  FGloamTargetingLimits Limits;
  Limits.mCloseRadius = 50.f;
  EXPECT_TRUE(IsInConeOrClose(FVector(100, 0, 0), Cone, Limits, 1.f));
  EXPECT_TRUE(IsInConeOrClose(FVector(-30, 40, 900), Cone, Limits, 1.f)) << "behind, 50 away flat";
  EXPECT_FALSE(IsInConeOrClose(FVector(-30, 41, 0), Cone, Limits, 1.f));
  // 0.5 is below the cone's 0.75, and 100 is beyond the close radius of 50.
  EXPECT_FALSE(IsInConeOrClose(FVector(100, 0, 0), Cone, Limits, 0.5f)) << "far and outside the angle";
}

TEST(TargetingEdgeTest, ClipToHeightBand) {
  FGloamTargetingLimits Limits;
  Limits.mHeightBandLow = 20.f;
  Limits.mHeightBandHigh = 120.f;  // with base 100: the band is [120, 220]
  // The cut points are interpolated along the edge. From z = 300 down to 100 over x = 400, the top
  // at 220 is 80 / 200 = 0.4 of the way, x = 160, and the bottom at 120 is 0.9 of the way, x =
  // 360. Going up from 140 to 240 over y = 80, the top is at 0.8, y = 64. An edge that only
  // touches the band is kept and shrinks to a single point.
  const struct {
    const char* Name;
    FVector Start, End;
    UBOOL bExpected;
    FVector A, B;  // the clipped start and end, in their places
  } Cases[] = {
      {"wholly above", FVector(0, 0, 230), FVector(10, 0, 300), FALSE, FVector(0, 0, 230), FVector(10, 0, 300)},
      {"wholly below", FVector(0, 0, 0), FVector(10, 0, 119), FALSE, FVector(0, 0, 0), FVector(10, 0, 119)},
      {"inside", FVector(0, 0, 130), FVector(10, 0, 200), TRUE, FVector(0, 0, 130), FVector(10, 0, 200)},
      {"touching the top", FVector(0, 0, 220), FVector(0, 0, 400), TRUE, FVector(0, 0, 220), FVector(0, 0, 220)},
      {"crossing both, the start on top", FVector(0, 0, 300), FVector(400, 0, 100), TRUE, FVector(160, 0, 220),
       FVector(360, 0, 120)},
      {"crossing both, the end on top", FVector(400, 0, 100), FVector(0, 0, 300), TRUE, FVector(360, 0, 120),
       FVector(160, 0, 220)},
      {"crossing the top", FVector(0, 0, 140), FVector(0, 80, 240), TRUE, FVector(0, 0, 140), FVector(0, 64, 220)},
      {"level", FVector(0, 0, 150), FVector(10, 0, 150), TRUE, FVector(0, 0, 150), FVector(10, 0, 150)},
  };
  for (const auto& Case : Cases) {
    // When the edge misses the band the outputs still receive the unclipped ends, so the return
    // value alone tells whether they are usable.
    FVector A, B;
    EXPECT_EQ(Edge(Case.Start, Case.End).ClipToHeightBand(Limits, 100.f, A, B), Case.bExpected) << Case.Name;
    ExpectVector(A, Case.A, Case.Name);
    ExpectVector(B, Case.B, Case.Name);
  }
}

TEST(TargetingEdgeTest, HeightRangeAboveTheOrigin) {
  FGloamTargetingLimits Limits;
  Limits.mHeightRangeOffset = 30.f;
  // The start is the upper end here, so the range cannot depend on the edge running upwards.
  const FGloamTraversalEdge Pipe = Edge(FVector(0, 0, 300), FVector(0, 0, 100));
  const FVector Origin(0, 0, 50);
  // Heights count from the origin's z of 50: the upper end is at 300 - 50 = 250, and the lower end
  // at 100 - 50 = 50 is raised by the offset of 30 to 80. Both limits belong to the range.
  const struct {
    FLOAT Height;
    UBOOL bExpected;
  } Cases[] = {{79.f, FALSE}, {80.f, TRUE}, {250.f, TRUE}, {251.f, FALSE}};
  for (const auto& Case : Cases) {
    // The limits are handed back whether or not the height lies between them.
    FLOAT Low = 0.f, High = 0.f;
    EXPECT_EQ(Pipe.IsHeightInRange(Case.Height, Limits, Origin, Low, High), Case.bExpected) << Case.Height;
    EXPECT_EQ(Low, 80.f);
    EXPECT_EQ(High, 250.f);
  }
}

TEST(TargetingEdgeTest, ViewerInFrontOfASurface) {
  FGloamTargetingLimits Limits;
  // With no close radius, nearness cannot stand in for the cone's angle in the cases below.
  Limits.mCloseRadius = 0.f;
  Limits.mMinFacingDistance = 40.f;
  // A triangle whose centroid is (0, 300, 0), facing -Y (yaw -16384); the viewer 50 in front of it.
  const FGloamTraversalEdge Wall = Edge(FVector(-30, 300, -45), FVector(30, 300, -45), FVector(0, -1, 0), FVector(0, 300, 90));
  FTargetingCone Cone;
  Cone.Build(FVector(0, 250, 0), FVector(0, 1, 0), 30.f * Degrees);
  EXPECT_TRUE(IsViewerInFrontOfSurface(FVector(0, 300, 0), 1.f, Wall, Cone, Limits));
  // The viewer stands 50 along the normal, so a least distance of 40 is met and 51 is not.
  Limits.mMinFacingDistance = 51.f;
  EXPECT_FALSE(IsViewerInFrontOfSurface(FVector(0, 300, 0), 1.f, Wall, Cone, Limits)) << "not far enough in front";
  Limits.mMinFacingDistance = 40.f;
  EXPECT_FALSE(IsViewerInFrontOfSurface(FVector(0, 300, 0), 0.5f, Wall, Cone, Limits)) << "outside the cone";
  // The cone looks straight at the wall again, so the angle passes; the viewer is rejected because
  // it stands 50 on the far side of the normal.
  Cone.Build(FVector(0, 350, 0), FVector(0, -1, 0), 30.f * Degrees);
  EXPECT_FALSE(IsViewerInFrontOfSurface(FVector(0, 300, 0), 1.f, Wall, Cone, Limits)) << "behind the surface";

  // A wall piece facing +x, seen from 200 in front along -x: accepted; turned to face away, the
  // piece is neither in front of the viewer nor facing it.
  FGloamTraversalEdge Piece = Edge(FVector(0, -50, 0), FVector(0, 50, 0), FVector(1, 0, 0), FVector(0, 0, 100));
  // The angle is 45 degrees in radians, so the cone needs a squared cosine of 0.5. The point at z
  // = 33 is 200 ahead and 17 below the apex, which gives 40000 / 40289, about 0.993.
  Cone.Build(FVector(200, 0, 50), FVector(-1, 0, 0), 0.7853982f);
  const FVector OnPiece(0, 0, 33);
  // A radius of 0 leaves the apex where it is, so this is the plain squared cosine of the point.
  // The least facing distance is still the 40 set above.
  EXPECT_TRUE(IsViewerInFrontOfSurface(OnPiece, Cone.GetSphereCosineSquared(OnPiece, 0.f), Piece, Cone, Limits));
  EXPECT_TRUE(Piece.IsFacingViewer(OnPiece, Cone));
  Piece.Normal = FVector(-1, 0, 0);
  EXPECT_FALSE(Piece.IsFacingViewer(OnPiece, Cone));
  EXPECT_FALSE(IsViewerInFrontOfSurface(OnPiece, Cone.GetSphereCosineSquared(OnPiece, 0.f), Piece, Cone, Limits));
}

TEST(TargetingEdgeTest, AttachPointIsWhereTheHandMeetsTheEdgeAtTheEyeHeightWithinIt) {
  FTestLevelBuilder Level(TEXT("AttachMap"));
  // A post whose front face (x = 50) faces -x.
  Level.AddSolidBox(FBox(FVector(50, -10, -200), FVector(70, 10, 400)));
  Level.Build();
  // Only its eye height counts: it stands out of the probes' way.
  APawn* Pawn = Level.SpawnPawn(FVector(-600, 0, 100), 30.f, 80.f);
  // A failed spawn has to end the test here, because the next statement uses the pawn.
  ASSERT_NE(Pawn, nullptr);
  // Expected points are written relative to the pawn's own eye height, so the cases hold whatever
  // that height is.
  const FLOAT EyeZ = Pawn->GetPawnViewLocation().Z;
  const FVector Front(-1, 0, 0);
  // The eye height is first held between the edge's ends, whichever of them is on top, and then
  // the search goes no lower than its length below the top: with the top at EyeZ + 100 and a
  // length of 20 it stops at EyeZ + 80. An edge only 5e-5 long counts as having no length. In the
  // last row the edge hangs at x = -200, 250 in front of the post.
  const struct {
    const char* Name;
    FVector Start, End;
    FLOAT SearchLength;
    UBOOL bFound;
    FVector Point;
  } Cases[] = {
      {"eye between the ends", FVector(50, 0, EyeZ + 100), FVector(50, 0, EyeZ - 100), 300.f, TRUE, FVector(50, 0, EyeZ)},
      {"the end on top", FVector(50, 0, EyeZ - 100), FVector(50, 0, EyeZ + 100), 300.f, TRUE, FVector(50, 0, EyeZ)},
      {"eye above the top: held at the top", FVector(50, 0, EyeZ - 10), FVector(50, 0, EyeZ - 50), 300.f, TRUE,
       FVector(50, 0, EyeZ - 10)},
      {"eye below the bottom: held at the bottom", FVector(50, 0, EyeZ + 50), FVector(50, 0, EyeZ + 10), 300.f,
       TRUE, FVector(50, 0, EyeZ + 10)},
      {"the search reaches 20 down from the top", FVector(50, 0, EyeZ + 100), FVector(50, 0, EyeZ - 100), 20.f, TRUE,
       FVector(50, 0, EyeZ + 80)},
      {"no search length", FVector(50, 0, EyeZ + 100), FVector(50, 0, EyeZ - 100), 0.f, FALSE, FVector()},
      {"a degenerate edge", FVector(50, 0, EyeZ + 5e-5f), FVector(50, 0, EyeZ), 300.f, FALSE, FVector()},
      {"nothing behind the edge", FVector(-200, 0, EyeZ + 100), FVector(-200, 0, EyeZ - 100), 300.f, FALSE, FVector()},
  };
  for (const auto& Case : Cases) {
    // The output starts at a value no case expects: a failed search must overwrite it with zero,
    // not leave it alone.
    FVector Out(9, 9, 9);
    EXPECT_EQ(Edge(Case.Start, Case.End, Front).FindAttachPoint(FVector(40, 0, 0), Pawn, Case.SearchLength, Out),
              Case.bFound)
        << Case.Name;
    // The point comes from probing the level's collision, so half a unit of slack is allowed.
    ExpectVector(Out, Case.Point, Case.Name, 0.5f);
  }
  FVector Out;
  EXPECT_FALSE(Edge(FVector(50, 0, EyeZ + 100), FVector(50, 0, EyeZ - 100), FVector())
                   .FindAttachPoint(FVector(40, 0, 0), Pawn, 300.f, Out))
      << "an edge without a normal has no front to reach from";
}

// The score is the sum of the weighted terms divided by the sum of the weights, 2.5 / 4 = 0.625.
// The bonus is added after that division, so 0.3 gives 0.925 and the weights do not dilute it.
TEST(TargetingScoreTest, WeightedTermsAndTheStickyBonus) {
  const FTargetingCone Cone = ConeAlongX(60.f);  // cos = 0.5
  const FGloamTraversalEdge Candidate = Edge(FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 1, 0));
  // distance term (1 - 2500/10000) * 2 = 1.5; angle term (0.75 - 0.5) / 0.5 * 1 = 0.5; facing 0.5 * 1.
  const FLOAT Plain = (1.5f + 0.5f + 0.5f) / 4.f;
  // The current edge is recognised by comparing its fields within 1e-4, not by its address: this
  // copy is 0.9e-4 off and still earns the bonus, while the one below differs by 2e-4 in one
  // component and does not.
  FGloamTraversalEdge Near = Candidate;
  Near.End.Y += 0.9e-4f;
  FGloamTraversalEdge Off = Candidate;
  Off.Up.Z += 2e-4f;
  const struct {
    const char* Name;
    const FGloamTraversalEdge* Current;
    FLOAT Bonus;
    FLOAT Expected;
  } Cases[] = {
      {"no current edge", nullptr, 0.3f, Plain},
      {"the current edge", &Candidate, 0.3f, Plain + 0.3f},
      {"within 1e-4", &Near, 0.3f, Plain + 0.3f},
      {"a normal 2e-4 off", &Off, 0.3f, Plain},
      {"a negative bonus", &Candidate, -0.3f, Plain - 0.3f},
      {"a bonus below 1e-8", &Candidate, 0.9e-8f, Plain},
  };
  for (const auto& Case : Cases) {
    EXPECT_NEAR(ScoreTargetCandidate(0.75f, 2500.f, 0.5f, Candidate, Case.Current, 2.f, 1.f, 1.f, Case.Bonus, 100.f, Cone),
                Case.Expected, 1e-5f)
        << Case.Name;
  }
  // The weights add up to 0.9e-4, and the function returns before it divides by them or adds the
  // bonus of 5.
  EXPECT_EQ(ScoreTargetCandidate(0.75f, 2500.f, 0.5f, Candidate, &Candidate, 0.f, 0.f, 0.9e-4f, 5.f, 100.f, Cone), 0.f)
      << "weights summing below 1e-4 score 0, bonus or not";
  // No reach and a cone without width leave their terms out instead of dividing by zero.
  FTargetingCone Needle;
  // An angle of 0 has a cosine of 1, so the angle term's divisor, 1 - cosine, would be 0, as would
  // the reach of 0 in the distance term. Only the facing term is left, but the divisor keeps all
  // the weights: 0.5 / 4 = 0.125.
  Needle.Build(FVector(), FVector(1, 0, 0), 0.f);
  EXPECT_NEAR(ScoreTargetCandidate(0.75f, 2500.f, 0.5f, Candidate, nullptr, 2.f, 1.f, 1.f, 0.f, 0.f, Needle), 0.5f / 4.f,
              1e-6f);
}

TEST(TargetingScreenTest, ScreenRadiusAndTheAimOffset) {
  FTestLevelBuilder Level(TEXT("ScreenMap"));
  AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector());
  ASSERT_NE(Camera, nullptr);
  // Without a configuration the engine's resolution is 1280 x 720.
  FConfigCacheIni* const SavedConfig = GConfig;
  GConfig = nullptr;
  Camera->CameraCache.POV.Location = FVector(0, 0, 0);
  Camera->CameraCache.POV.Rotation = FRotator();
  Camera->CameraCache.POV.FOV = 90.f;
  // The camera's frame rebuilds its matrices; a camera no local player looks through projects at
  // that resolution, so heights are stretched by its 16:9.
  Camera->UpdateProjection();
  // The view-projection comes last because it combines the projection and the camera's transform.
  Camera->UpdateCameraToWorld();
  Camera->UpdateViewProjection();
  const FLOAT Aspect = 1280.f / 720.f;

  FVector2D Position;
  FLOAT Radius = 0.f;
  // Straight ahead at 100: the side vector is up, so 10 units up is a tenth of half the height
  // (at a 90-degree field of view), stretched.
  GetScreenRadius(*Camera, FVector(100, 0, 0), 10.f, Position, Radius);
  EXPECT_NEAR(Position.X, 640.f, 1e-3f);
  EXPECT_NEAR(Position.Y, 360.f, 1e-3f);
  EXPECT_NEAR(Radius, 36.f * Aspect, 1e-2f);
  // Looking along +Y the side vector is zero: no radius.
  GetScreenRadius(*Camera, FVector(0, 100, 0), 10.f, Position, Radius);
  EXPECT_EQ(Radius, 0.f);

  // At the display distance (5 without the stereo display) an angle's tangent, stretched, is its
  // screen share.
  const FVector Up = GetAimScreenOffset(20.f, *Camera);
  EXPECT_EQ(Up.X, 0.f);
  EXPECT_NEAR(Up.Y, appTan(20.f * Degrees) * Aspect, 1e-4f);
  EXPECT_EQ(Up.Z, 0.f);
  EXPECT_NEAR(GetAimScreenOffset(-20.f, *Camera).Y, -appTan(20.f * Degrees) * Aspect, 1e-4f) << "signed as the angle";
  GConfig = SavedConfig;
}

// Writes object references and names as tagged markers, so their places in the stream show.
class FMarkingWriter : public FMemoryWriter {
public:
  using FMemoryWriter::FMemoryWriter;
  using FArchive::operator<<;
  // Overriding one operator<< hides the base class's other overloads; the using declaration for
  // FArchive brings them back, and without it the INT could not be streamed. The tag goes through
  // Serialize as a single raw byte, while the index goes through the archive and so follows the
  // byte order, 5 bytes in all.
  FArchive& operator<<(FName& _Name) override {
    BYTE Tag = 'N';
    Serialize(&Tag, 1);
    INT Index = _Name.GetIndex();
    return *this << Index;
  }
  FArchive& operator<<(UObject*& _Object) override {
    BYTE Tag = 'O';
    Serialize(&Tag, 1);
    // Only whether the reference is set gets written, never the address, so the stream is the same
    // from run to run.
    INT Marker = _Object ? 1 : 0;
    return *this << Marker;
  }
};

// Consumes the same 5 bytes per marker as the writer produces; any difference in width would shift
// every field after it.
class FMarkingReader : public FMemoryReader {
public:
  using FMemoryReader::FMemoryReader;
  using FArchive::operator<<;
  // The name passed in is left untouched. Its index is collected instead, so the test can compare
  // which names came and in what order.
  FArchive& operator<<(FName& /*_Name*/) override {
    BYTE Tag = 0;
    INT Index = 0;
    Serialize(&Tag, 1);
    *this << Index;
    Names.AddItem(Index);
    return *this;
  }
  FArchive& operator<<(UObject*& _Object) override {
    BYTE Tag = 0;
    INT Marker = 0;
    Serialize(&Tag, 1);
    *this << Marker;
    // The marker cannot be turned back into an object, so a reference reads as null.
    _Object = nullptr;
    return *this;
  }
  TArray<INT> Names;
};

// The numbers and names all differ, so two fields swapped in the archive order show up as wrong
// values. In mFlags bit 0 is set along with higher bits, and in mFlagsB bit 0 is clear beside a
// set neighbour, which shows that neither word is written whole.
F3CMoveTargetRecord SampleRecord() {
  F3CMoveTargetRecord Record;
  Record.mLocation = FVector(1, 2, 3);
  Record.mFlags = 0xF1u;
  for (INT i = 0; i < 4; ++i) Record.mValuesA[i] = 10.f + i;
  Record.mNameA = FName(TEXT("TargetA"));
  Record.mValue = 20.f;
  Record.mNameB = FName(TEXT("TargetB"));
  for (INT i = 0; i < 4; ++i) Record.mValuesB[i] = 30.f + i;
  Record.mNameC = FName(TEXT("TargetC"));
  Record.mValuesC[0] = 40.f;
  Record.mValuesC[1] = 41.f;
  Record.mByte = 0xAB;
  Record.mFlagsB = 0x2u;
  return Record;
}

TEST(MoveTargetRecordTest, TheArchiveOrderWidthsAndByteOrder) {
  for (const UBOOL bSwap : {FALSE, TRUE}) {
    F3CMoveTargetRecord Record = SampleRecord();
    TArray<BYTE> Bytes;
    FMarkingWriter Writer(Bytes);
    Writer.SetByteSwapping(bSwap);
    Writer << Record;

    // Markers 5 bytes, a 32-bit item 4, the raw byte 1: object, vector, flag, 4, name, 1, name, 4,
    // name, 2, byte, flag.
    const INT Expected = 5 + 12 + 4 + 16 + 5 + 4 + 5 + 16 + 5 + 8 + 1 + 4;
    // The fixed offsets below reach up to byte 84, so a stream of another length has to end the
    // test before they are read.
    ASSERT_EQ(Bytes.Num(), Expected) << bSwap;
    // Rebuilds a 32-bit value from its most significant byte down. Unswapped, 1 is stored as 01 00
    // 00 00 and is read from offset 3 back to 0; swapped it is 00 00 00 01 and is read forwards.
    auto Word = [&](INT _Offset) {
      DWORD Value = 0;
      for (INT i = 0; i < 4; ++i) {
        const BYTE B = Bytes(_Offset + (bSwap ? i : 3 - i));
        Value = (Value << 8) | B;
      }
      return Value;
    };
    auto Float = [&](INT _Offset) {
      const DWORD Value = Word(_Offset);
      FLOAT F;
      // Copying the bytes reinterprets the bits as a float; a cast would convert the number
      // instead.
      appMemcpy(&F, &Value, 4);
      return F;
    };
    EXPECT_EQ(Bytes(0), 'O');
    EXPECT_EQ(Float(5), 1.f);
    EXPECT_EQ(Float(13), 3.f);
    EXPECT_EQ(Word(17), 1u) << "bit 0 of the flag word alone";
    EXPECT_EQ(Float(21), 10.f);
    EXPECT_EQ(Float(33), 13.f);
    EXPECT_EQ(Bytes(37), 'N');
    EXPECT_EQ(Float(42), 20.f);
    EXPECT_EQ(Bytes(46), 'N');
    EXPECT_EQ(Float(51), 30.f);
    EXPECT_EQ(Float(63), 33.f);
    EXPECT_EQ(Bytes(67), 'N');
    EXPECT_EQ(Float(72), 40.f);
    EXPECT_EQ(Float(76), 41.f);
    EXPECT_EQ(Bytes(80), 0xAB);
    EXPECT_EQ(Word(81), 0u) << "bit 0 of the second flag word is clear";

    // Reading replaces only bit 0 of each flag word and every archived field.
    F3CMoveTargetRecord Read;
    // The starting words hold the opposite of the archived bit 0: 0xF0 must become 0xF1, and 0xFF
    // must become 0xFE with its other bits kept.
    Read.mFlags = 0xF0u;
    Read.mFlagsB = 0xFFu;
    FMarkingReader Reader(Bytes);
    // The stream does not record its byte order, so the reader has to be set to the same one as
    // the writer.
    Reader.SetByteSwapping(bSwap);
    Reader << Read;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Read.mFlags, 0xF1u);
    EXPECT_EQ(Read.mFlagsB, 0xFEu);
    EXPECT_EQ(Read.mLocation, Record.mLocation);
    EXPECT_EQ(Read.mValuesA[3], 13.f);
    EXPECT_EQ(Read.mValue, 20.f);
    EXPECT_EQ(Read.mValuesB[0], 30.f);
    EXPECT_EQ(Read.mValuesC[1], 41.f);
    EXPECT_EQ(Read.mByte, 0xAB);
    // The expected order is the order of the fields in the archive: A, B, C.
    const TArray<INT> Names{Record.mNameA.GetIndex(), Record.mNameB.GetIndex(), Record.mNameC.GetIndex()};
    EXPECT_EQ(Reader.Names, Names);
  }
}

}  // namespace
