// The shared math: linear values, the spring step, noise, intersection tests and queries, axis
// remaps, the thrown-object arc and the physics query filter.
#include "GloamMathHelpers.h"

#include "TestLevelBuilder.h"
#include "UnRandom.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamMathHelpersTest, ALinearValueMovesAtItsRateAndStopsOnItsTarget) {
  // A step moves the value by the rate's size times the time: from 0 at rate 2, 0.25 s gives 0.5,
  // while 0.75 s would give 1.5 and is held at the target 1. The rate is cleared on arrival, not
  // for being on target already, which is why the last row keeps its 2.
  const struct {
    FLOAT Current, Target, Rate, Step;
    FLOAT ExpectedCurrent, ExpectedRate;
  } Cases[] = {
      {0.f, 1.f, 2.f, 0.5f, 1.f, 0.f},     // lands on it: the rate stops
      {0.f, 1.f, 2.f, 0.25f, 0.5f, 2.f},   // half way, still moving
      {0.f, 1.f, 2.f, 0.75f, 1.f, 0.f},    // would overshoot: lands on it
      {1.f, 0.f, 2.f, 0.25f, 0.5f, 2.f},   // downwards at the same rate
      {1.f, 0.f, -2.f, 0.25f, 0.5f, -2.f}, // the rate's sign does not matter
      {3.f, 3.f, 2.f, 1.f, 3.f, 2.f},      // on target: nothing changes
  };
  for (const auto& Case : Cases) {
    FGloamLinearValue Value;
    Value.Init(Case.Current);
    // Must follow Init, which sets the target to the value itself and the rate to 0, as the checks
    // after the loop show.
    Value.SetTarget(Case.Target, Case.Rate);
    StepLinearValue(Value, Case.Step);
    EXPECT_FLOAT_EQ(Value.mCurrent, Case.ExpectedCurrent) << Case.Current << " -> " << Case.Target << " in " << Case.Step;
    EXPECT_FLOAT_EQ(Value.mRate, Case.ExpectedRate) << Case.Current << " -> " << Case.Target << " in " << Case.Step;
  }
  FGloamLinearValue Value;
  Value.Init(4.f);
  EXPECT_EQ(Value.mTarget, 4.f);
  EXPECT_EQ(Value.mRate, 0.f);
  Value.Reset();
  EXPECT_TRUE(Value.mCurrent == 0.f && Value.mTarget == 0.f && Value.mRate == 0.f);
}

TEST(GloamMathHelpersTest, TheSpringStepDoesNothingWithoutTimeAndClosesOnItsTarget) {
  FLOAT Position = 3.f, Velocity = 7.f;
  // The third argument is the target and the last one the time. Position and velocity are changed
  // in place, so a step of no time has to leave both as they were.
  EXPECT_EQ(StepDampedSpring(Position, Velocity, 10.f, 0.f, 2.f, 0.f), 3.f);
  EXPECT_EQ(Position, 3.f);
  EXPECT_EQ(Velocity, 7.f);

  // A huge step stays stable: the implicit step lands close to the target, not past it.
  Position = 0.f;
  Velocity = 0.f;
  // By the formula given below, with a step of 10 s: v = 10·1000 / (1 + 180 + 10000), about 0.982,
  // so the position becomes about 9.82. An explicit step would take v = 10·1000 and land at
  // 100000.
  const FLOAT Stepped = StepDampedSpring(Position, Velocity, 10.f, 0.f, 2.f, 10.f);
  EXPECT_EQ(Stepped, Position);
  EXPECT_GT(Position, 9.f);
  EXPECT_LT(Position, 10.5f);
  // k = 100, c = 18 at f = 2: v = 0.1·(100·10) / (1 + 1.8 + 1) after one step of 0.1 s.
  Position = 0.f;
  Velocity = 0.f;
  StepDampedSpring(Position, Velocity, 10.f, 0.f, 2.f, 0.1f);
  EXPECT_NEAR(Velocity, 100.f / 3.8f, 1e-3f);
  // The position moves by the new velocity, 26.32 · 0.1 = 2.632; with the old velocity of 0 it
  // would not have moved at all.
  EXPECT_NEAR(Position, 10.f / 3.8f, 1e-4f);
}

TEST(GloamMathHelpersTest, PerlinNoiseIsTheSameOnBothSidesOfZeroAndStaysInRange) {
  for (const FLOAT X : {0.3f, 1.7f, 12.25f, 100.9f, 300.6f}) {
    EXPECT_EQ(PerlinNoise1D(X), PerlinNoise1D(-X)) << X;
    // Just the first and third coordinates change sign, so the mirroring has to hold for single
    // coordinates and not merely for the point as a whole.
    EXPECT_EQ(PerlinNoise3D(X, X * 0.5f, 2.f), PerlinNoise3D(-X, X * 0.5f, -2.f)) << X;
  }
  FLOAT Largest = 0.f;
  // Steps of 0.137 fall at ever different places between the lattice points and run up to about
  // 273.9, so the walk also passes 256.
  for (INT Step = 0; Step < 2000; ++Step) {
    const FLOAT Value = PerlinNoise1D(Step * 0.137f);
    const FLOAT Value3D = PerlinNoise3D(Step * 0.173f, Step * 0.0917f + 0.5f, Step * 0.311f + 0.25f);
    // An assertion rather than an expectation, so that a bad range ends the test at its first
    // sample instead of reporting up to 2000 of them.
    ASSERT_TRUE(Value >= -1.f && Value <= 1.f) << Step;
    ASSERT_TRUE(Value3D >= -1.f && Value3D <= 1.f) << Step;
    Largest = Max(Largest, Abs(Value));
  }
  EXPECT_GT(Largest, 0.5f) << "noise, not a flat line";
  for (const FLOAT X : {0.f, 1.f, 17.f, 256.f}) EXPECT_EQ(PerlinNoise1D(X), 0.f) << "lattice points are 0: " << X;
}

TEST(GloamMathHelpersTest, FractalNoiseSeedsFromAppRandAndLeavesItsSequenceAlone) {
  appSrand(1234);
  const INT FirstDraw = appRand();
  const INT SecondDraw = appRand();
  // The same seed again: the constructor must take the first noted draw and leave the second as
  // the next one. Had the 256 lattice entries come from appRand as well, the check on SecondDraw
  // would fail.
  appSrand(1234);
  const FractalValueNoise Noise(0.5f, 3);
  EXPECT_EQ(Noise.GetSeed(), FirstDraw);
  EXPECT_EQ(appRand(), SecondDraw) << "filling the lattice draws from a stream of its own";

  // The same seed makes the same lattice; every value lies in -127..127.
  appSrand(1234);
  const FractalValueNoise Again(0.5f, 3);
  INT Distinct = 0;
  for (INT Index = 0; Index < 256; ++Index) {
    EXPECT_EQ(Noise.GetLattice()[Index], Again.GetLattice()[Index]);
    // An SBYTE can also hold -128, which divided by 127 would give a sample below -1. The upper
    // bound needs no check, as the type ends at 127.
    EXPECT_GE(Noise.GetLattice()[Index], -127);
    // Counts the entries that differ from the first; a total of 0 would mean a constant lattice,
    // which the other checks in this loop would let through.
    Distinct += Noise.GetLattice()[Index] != Noise.GetLattice()[0];
  }
  EXPECT_GT(Distinct, 0);
}

TEST(GloamMathHelpersTest, FractalNoiseSumsItsOctavesAndWrapsNegativeCells) {
  // With no octaves there is nothing to sum, so the result is 0 at whole, fractional and negative
  // positions alike.
  const FractalValueNoise None(0.5f, 0);
  for (const FLOAT X : {0.f, 0.4f, 3.f, -2.5f}) EXPECT_EQ(None.Sample(X), 0.f) << X;

  const FractalValueNoise One(0.5f, 1);
  const SBYTE* Lattice = One.GetLattice();
  // At a whole number the sample is the cell itself, scaled by 127 into -1..1.
  EXPECT_FLOAT_EQ(One.Sample(3.f), Lattice[3] / 127.f);
  // Half way the smooth step is one half.
  EXPECT_FLOAT_EQ(One.Sample(3.5f), (Lattice[3] + Lattice[4]) / 254.f);
  // Below zero the cells wrap into the lattice: -1 is cell 255, and -0.5 lies between 255 and 0.
  EXPECT_FLOAT_EQ(One.Sample(-1.f), Lattice[255] / 127.f);
  // The cell has to come from rounding down. Cutting off the fraction would put -0.5 into cell 0
  // instead of cell 255.
  EXPECT_FLOAT_EQ(One.Sample(-0.5f), (Lattice[255] + Lattice[0]) / 254.f);
  // The upper end wraps too: 255.5 lies between cell 255 and cell 0, the same pair as for -0.5.
  EXPECT_FLOAT_EQ(One.Sample(255.5f), (Lattice[255] + Lattice[0]) / 254.f);

  // Octave 1 runs at twice the frequency, weighted by the persistence.
  const FractalValueNoise Two(0.25f, 2);
  const SBYTE* L = Two.GetLattice();
  // At 2 the first octave reads cell 2 with weight 1, the second cell 4 with weight 0.25. The sum
  // is not divided by the total weight, so with these settings its bound is 1.25, not 1.
  EXPECT_FLOAT_EQ(Two.Sample(2.f), L[2] / 127.f + 0.25f * L[4] / 127.f);
}

TEST(GloamMathHelpersTest, TheFourGeneratorsAreBuiltOnceWithTheirSettings) {
  InitGloamNoiseGenerators();
  FractalValueNoise* Look = GetGloamNoiseGenerator(GLOAMNOISE_Look);
  InitGloamNoiseGenerators();
  EXPECT_EQ(GetGloamNoiseGenerator(GLOAMNOISE_Look), Look) << "kept for the whole run";
  // Built at start-up; the look noise's users set its persistence before each sample (a head
  // focus in an earlier test may have), the head range's keep theirs.
  const struct {
    INT Index, Octaves;
    // A negative value here marks a row whose persistence is not checked, since other tests may
    // have changed it.
    FLOAT Persistence;
  } Cases[] = {{GLOAMNOISE_Look, 8, -1.f}, {GLOAMNOISE_HeadRangeYaw, 2, 0.2f}, {GLOAMNOISE_HeadRangePitch, 2, 0.2f}};
  for (const auto& Case : Cases) {
    const FractalValueNoise* Noise = GetGloamNoiseGenerator(Case.Index);
    ASSERT_NE(Noise, nullptr) << Case.Index;
    EXPECT_EQ(Noise->GetOctaveCount(), Case.Octaves);
    if (Case.Persistence >= 0.f) { EXPECT_FLOAT_EQ(Noise->GetPersistence(), Case.Persistence); }
  }
  ASSERT_NE(GetGloamNoiseGenerator(GLOAMNOISE_LookVaried), nullptr);
  EXPECT_EQ(GetGloamNoiseGenerator(GLOAMNOISE_LookVaried)->GetOctaveCount(), 8);
  // Indices on both sides of the valid range give null, so a caller with a computed index has to
  // check the result.
  EXPECT_EQ(GetGloamNoiseGenerator(-1), nullptr);
  EXPECT_EQ(GetGloamNoiseGenerator(GLOAMNOISE_Count), nullptr);
}

TEST(GloamMathHelpersTest, ClosestPointsNeedTwoLinesThatAreNotParallel) {
  FVector A, B;
  // Starting at 5 lets an output that was left alone be told from one that was written.
  FLOAT TA = 5.f, TB = 5.f;
  EXPECT_FALSE(ClosestPointsBetweenLines(FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 50, 0), FVector(50, 50, 0), A, B, TA, TB));
  EXPECT_FALSE(ClosestPointsBetweenLines(FVector(1, 1, 1), FVector(1, 1, 1), FVector(0, 50, 0), FVector(0, 50, 9), A, B, TA, TB))
      << "a line of one point";
  EXPECT_EQ(TA, 5.f) << "a failure leaves the outputs";
  // Skew: the X axis and a line along Y one unit up.
  ASSERT_TRUE(ClosestPointsBetweenLines(FVector(0, 0, 0), FVector(2, 0, 0), FVector(0, 1, 1), FVector(0, 3, 1), A, B, TA, TB));
  EXPECT_TRUE(A.Equals(FVector(0, 0, 0), 1e-4f));
  EXPECT_TRUE(B.Equals(FVector(0, 0, 1), 1e-4f));
  EXPECT_NEAR(TA, 0.f, 1e-5f);
  // The parameters count in lengths of the given point pair and are not limited to 0..1. The
  // second line goes from Y 1 to Y 3 and meets Y 0 at (0 - 1) / 2 = -0.5, before its first point.
  EXPECT_NEAR(TB, -0.5f, 1e-5f);
}

TEST(GloamMathHelpersTest, SegmentsMeetPlanesSpheresAndCylinders) {
  // A normal and a distance along it: this plane holds the points with Z 10.
  const FPlane Floor(FVector(0, 0, 1), 10.f);
  const struct {
    FVector Start, End;
    UBOOL bHit;
    FVector Point;
  } PlaneCases[] = {
      {FVector(5, 5, 10.00001f), FVector(5, 5, -50), TRUE, FVector(5, 5, 10.00001f)},  // starts on it
      {FVector(0, 0, 20), FVector(0, 0, 0), TRUE, FVector(0, 0, 10)},
      {FVector(0, 0, 20), FVector(100, 0, 20), FALSE, FVector()},       // parallel
      {FVector(0, 0, 30), FVector(0, 0, 20), FALSE, FVector(0, 0, 20)},  // short of it: clamped end
  };
  for (const auto& Case : PlaneCases) {
    FVector Point;
    EXPECT_EQ(SegmentPlaneIntersection(Case.Start, Case.End, Floor, Point), Case.bHit) << Case.Start.Z;
    // A miss is compared only where its row names a point. The segment that ends short gives its
    // end (0, 0, 20); the parallel row has no point to name, and its zero Z skips the check.
    if (Case.bHit || Case.Point.Z != 0.f) { EXPECT_TRUE(Point.Equals(Case.Point, 1e-3f)) << Case.Start.Z; }
  }

  FLOAT T0 = 0.f, T1 = 0.f;
  FVector Entry, Exit;
  // A radius of 0 is refused although the line runs through the centre. Outputs that are not
  // wanted are passed as null, here and in the next call.
  EXPECT_FALSE(LineSphereIntersection(FVector(-10, 0, 0), FVector(10, 0, 0), FVector(), 0.f, nullptr, nullptr, &T0, &T1));
  EXPECT_FALSE(LineSphereIntersection(FVector(-10, 0, 5), FVector(10, 0, 5), FVector(), 5.f, nullptr, nullptr, nullptr, nullptr))
      << "grazing is no crossing";
  ASSERT_TRUE(LineSphereIntersection(FVector(-10, 0, 0), FVector(10, 0, 0), FVector(), 5.f, &Entry, &Exit, &T0, &T1));
  // The line is 20 long and starts at X -10: it enters at X -5 after 5 units, 5 / 20 = 0.25, and
  // leaves at X 5 after 15, 0.75.
  EXPECT_FLOAT_EQ(T0, 0.25f);
  EXPECT_FLOAT_EQ(T1, 0.75f);
  EXPECT_TRUE(Entry.Equals(FVector(-5, 0, 0), 1e-4f) && Exit.Equals(FVector(5, 0, 0), 1e-4f));

  // Clipped to the segment; both crossings past one end is outside; a point segment by distance.
  ASSERT_TRUE(SegmentSphereClip(FVector(0, 0, 0), FVector(10, 0, 0), FVector(), 5.f, Entry, Exit));
  // The start lies inside the sphere, so the entry is the start itself and not the line's crossing
  // at X -5.
  EXPECT_TRUE(Entry.Equals(FVector(0, 0, 0)) && Exit.Equals(FVector(5, 0, 0), 1e-4f));
  // The whole line would cross at X -5 and X 5, but both lie before this segment's start at X 10.
  EXPECT_FALSE(SegmentSphereClip(FVector(10, 0, 0), FVector(20, 0, 0), FVector(), 5.f, Entry, Exit));
  ASSERT_TRUE(SegmentSphereClip(FVector(1, 1, 1), FVector(1, 1, 1), FVector(), 5.f, Entry, Exit));
  EXPECT_TRUE(Entry.Equals(FVector(1, 1, 1)) && Exit.Equals(FVector(1, 1, 1)));
  // A segment of one point has no direction to solve for, so its distance decides: 9 is outside
  // the radius 5, while (1, 1, 1) above, at about 1.73, is inside.
  EXPECT_FALSE(SegmentSphereClip(FVector(9, 0, 0), FVector(9, 0, 0), FVector(), 5.f, Entry, Exit));

  // An upright cylinder of radius 10, half-height 20, at (0, 0, 100).
  const FVector Centre(0, 0, 100);
  const struct {
    FVector Start, End;
    // Side tells a segment that misses the height band (-1) from one that passes beside the
    // cylinder (0); Count gives 0 points for both.
    INT Side, Count;
  } CylinderCases[] = {
      {FVector(-50, 0, 100), FVector(50, 0, 100), 2, 2},   // through
      {FVector(-50, 10, 100), FVector(50, 10, 100), 1, 1}, // touching its side
      {FVector(-50, 30, 100), FVector(50, 30, 100), 0, 0}, // beside it
      {FVector(-50, 0, 200), FVector(50, 0, 200), -1, 0},  // above its height band
      {FVector(0, 0, 0), FVector(0, 0, 300), 2, 2},        // up its axis: clipped to the band
  };
  for (const auto& Case : CylinderCases) {
    FVector Points[2];
    EXPECT_EQ(SegmentCylinderIntersectionSide(Case.Start, Case.End, Centre, 10.f, 20.f, Points), Case.Side) << Case.Start.Y << " " << Case.Start.Z;
    EXPECT_EQ(SegmentCylinderIntersection(Case.Start, Case.End, Centre, 10.f, 20.f, Points), Case.Count) << Case.Start.Y << " " << Case.Start.Z;
  }
  FVector Points[2];
  SegmentCylinderIntersection(FVector(-50, 0, 100), FVector(50, 0, 100), Centre, 10.f, 20.f, Points);
  EXPECT_TRUE(Points[0].Equals(FVector(-10, 0, 100), 1e-3f) && Points[1].Equals(FVector(10, 0, 100), 1e-3f));
  SegmentCylinderIntersection(FVector(0, 0, 0), FVector(0, 0, 300), Centre, 10.f, 20.f, Points);
  // The band is 100 - 20 to 100 + 20, so a segment up the axis enters at Z 80 and leaves at Z 120,
  // through the caps and not the side.
  EXPECT_TRUE(Points[0].Equals(FVector(0, 0, 80), 1e-3f) && Points[1].Equals(FVector(0, 0, 120), 1e-3f));

  FVector2D Crossing;
  // Each line is given by two points. Both of these have slope 1 and different heights, so they
  // never meet.
  EXPECT_FALSE(Lines2DIntersection(FVector2D(0, 0), FVector2D(1, 1), FVector2D(0, 1), FVector2D(2, 3), Crossing));
  ASSERT_TRUE(Lines2DIntersection(FVector2D(0, 0), FVector2D(4, 0), FVector2D(1, -1), FVector2D(1, 1), Crossing));
  EXPECT_FLOAT_EQ(Crossing.X, 1.f);
  EXPECT_FLOAT_EQ(Crossing.Y, 0.f);

  EXPECT_NEAR(SignedAngleAroundAxis(FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)), PI / 2.f, 1e-5f);
  // X crossed with Y points along +Z, so the quarter turn is positive about +Z and becomes
  // negative when the axis is reversed.
  EXPECT_NEAR(SignedAngleAroundAxis(FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, -1)), -PI / 2.f, 1e-5f);
}

TEST(GloamMathHelpersTest, TheAxisRemapTurnsZIntoXAndTheUnmapUndoesIt) {
  // The identity's Z axis becomes X: straight up.
  const FRotator Up = RotatorRemapAxes(FRotator(0, 0, 0));
  EXPECT_TRUE(FRotationMatrix(Up).GetAxis(0).Equals(FVector(0, 0, 1), 1e-3f));
  // The new X is the old Z and the new Y is the old X reversed, which leaves the old Y reversed
  // for the new Z.
  EXPECT_TRUE(FRotationMatrix(Up).GetAxis(1).Equals(FVector(-1, 0, 0), 1e-3f));
  for (const FRotator& Rotation : {FRotator(0, 0, 0), FRotator(2000, 9000, -3000), FRotator(-8000, -20000, 12000)}) {
    // The axes are compared, not the angles, because different pitch, yaw and roll values can
    // describe one orientation. The identity's remap even points straight up, where yaw and roll
    // turn about the same line.
    const FMatrix Back = FRotationMatrix(RotatorUnmapAxes(RotatorRemapAxes(Rotation)));
    const FRotationMatrix Original(Rotation);
    for (INT Axis = 0; Axis < 3; ++Axis) EXPECT_TRUE(Back.GetAxis(Axis).Equals(Original.GetAxis(Axis), 1e-3f)) << Axis;
  }
}

TEST(GloamMathHelpersTest, QueriesTellLinesPlanesAndNothingApartAndTestAgreesWithFind) {
  const FPlane Floor(FVector(0, 0, 1), 2.f);
  const FPlane Wall(FVector(1, 0, 0), 3.f);
  const FPlane FloorAgain(FVector(0, 0, 1), 2.f);
  // Both signs are reversed, so -Z = -2 describes the same points as Z = 2; the query must not
  // take it for a different plane.
  const FPlane FloorFlipped(FVector(0, 0, -1), -2.f);
  const FPlane Ceiling(FVector(0, 0, 1), 50.f);
  const struct {
    const FPlane& Other;
    INT Type;
  } Cases[] = {{Wall, INTERSECTION_Line}, {FloorAgain, INTERSECTION_Plane}, {FloorFlipped, INTERSECTION_Plane}, {Ceiling, INTERSECTION_Empty}};
  for (const auto& Case : Cases) {
    // Test and Find both write mType, so each gets a query of its own; on a shared one, the second
    // call could hide a type the first failed to set.
    PlanePlaneQuery Tested(Floor, Case.Other);
    EXPECT_EQ(Tested.mType, INTERSECTION_Other) << "a fresh query";
    EXPECT_EQ(Tested.Test(), Case.Type != INTERSECTION_Empty);
    PlanePlaneQuery Found(Floor, Case.Other);
    EXPECT_EQ(Found.Find(), Case.Type != INTERSECTION_Empty);
    EXPECT_EQ(Tested.mType, Case.Type);
    EXPECT_EQ(Found.mType, Case.Type);
  }
  PlanePlaneQuery Line(Floor, Wall);
  Line.Find();
  // Which point of the line is returned is left open, so it is checked against both planes and not
  // against fixed coordinates.
  EXPECT_NEAR(Floor.PlaneDot(Line.mPoints[0]), 0.f, 1e-4f);
  EXPECT_NEAR(Wall.PlaneDot(Line.mPoints[0]), 0.f, 1e-4f);
  // This is the floor's normal crossed with the wall's, (0, 0, 1) x (1, 0, 0), in that order; the
  // opposite direction would describe the same line but fail here.
  EXPECT_TRUE(Line.mDirection.Equals(FVector(0, 1, 0), 1e-4f));

  // The ceiling comes down at 12 a second: 48 units close in 4 s.
  const struct {
    FVector Velocity;
    // The longest time the query looks ahead: the meeting at 4 s is found within 5 s but not
    // within 3 s.
    FLOAT Limit;
    INT Type;
    FLOAT Time;
  } Moving[] = {{FVector(0, 0, -12), 5.f, INTERSECTION_Plane, 4.f},
                {FVector(0, 0, -12), 3.f, INTERSECTION_Empty, 0.f},
                {FVector(0, 0, 12), 10.f, INTERSECTION_Empty, 0.f}};
  for (const auto& Case : Moving) {
    MovingPlaneQuery Query(Floor, Ceiling, Case.Velocity, Case.Limit);
    EXPECT_EQ(Query.Find(), Case.Type != INTERSECTION_Empty);
    EXPECT_EQ(Query.mType, Case.Type);
    if (Case.Type == INTERSECTION_Plane) {
      EXPECT_FLOAT_EQ(Query.mTime, Case.Time);
      // The first plane stands still and the second moves, so they meet in the floor's own plane,
      // at 2.
      EXPECT_FLOAT_EQ(Query.mPlane.W, 2.f);
    }
  }

  const FVector Origin(0, 0, 10), Down(0, 0, -2), Along(1, 0, 0), OnFloor(5, 5, 2);
  LinePlaneQuery Crossing(Origin, Down, Floor);
  ASSERT_TRUE(Crossing.Find());
  EXPECT_EQ(Crossing.mType, INTERSECTION_Point);
  // The time counts in direction vectors, not in units: 10 - 2t = 2 gives t = 4, although the
  // distance covered is 8.
  EXPECT_FLOAT_EQ(Crossing.mTime, 4.f);
  LinePlaneQuery Lying(OnFloor, Along, Floor);
  EXPECT_TRUE(Lying.Test());
  EXPECT_EQ(Lying.mType, INTERSECTION_Line);
  LinePlaneQuery Above(Origin, Along, Floor);
  EXPECT_FALSE(Above.Find());
  EXPECT_EQ(Above.mType, INTERSECTION_Empty);
}

TEST(GloamMathHelpersTest, ATrianglePlaneQueryFindsTheCrossingTouchAndEdge) {
  const FPlane Ground(FVector(0, 0, 1), 0.f);
  const struct {
    FVector Vertices[3];
    INT Type;
  } Cases[] = {
      {{FVector(0, 0, -1), FVector(4, 0, 1), FVector(0, 4, 1)}, INTERSECTION_Segment},   // crossing
      {{FVector(0, 0, 0.001f), FVector(4, 0, 1), FVector(0, 4, 1)}, INTERSECTION_Point}, // a vertex touches
      {{FVector(0, 0, 0), FVector(4, 0, 0), FVector(0, 4, 3)}, INTERSECTION_Segment},    // an edge lies in it
      {{FVector(0, 0, 0), FVector(4, 0, 1), FVector(0, 4, -1)}, INTERSECTION_Segment},   // a vertex and the far edge
      {{FVector(0, 0, 1), FVector(4, 0, 1), FVector(0, 4, 2)}, INTERSECTION_Empty},
      {{FVector(0, 0, 0), FVector(4, 0, 0), FVector(0, 4, 0)}, INTERSECTION_Polygon},
  };
  for (const auto& Case : Cases) {
    // The last argument is the distance within which a vertex counts as lying on the plane. In the
    // second row the vertex at 0.001 is therefore a touch; without this margin all three vertices
    // would be above and the result empty.
    TrianglePlaneQuery Tested(Case.Vertices, Ground, 0.01f);
    TrianglePlaneQuery Found(Case.Vertices, Ground, 0.01f);
    EXPECT_EQ(Tested.Test(), Found.Find());
    EXPECT_EQ(Found.mType, Case.Type) << Case.Vertices[0].Z << " " << Case.Vertices[1].Z << " " << Case.Vertices[2].Z;
    EXPECT_EQ(Tested.mType, Case.Type);
    // The rows share one check: both ends lie in the plane and are apart from each other. In the
    // fourth row they are the vertex (0, 0, 0) and (2, 2, 0), half way along the edge from Z 1 to
    // Z -1.
    if (Case.Type == INTERSECTION_Segment) {
      EXPECT_NEAR(Found.mPoints[0].Z, 0.f, 1e-4f);
      EXPECT_NEAR(Found.mPoints[1].Z, 0.f, 1e-4f);
      EXPECT_FALSE(Found.mPoints[0].Equals(Found.mPoints[1], 0.1f));
    }
  }
  TrianglePlaneQuery Crossing(Cases[0].Vertices, Ground, 0.01f);
  Crossing.Find();
  // The lone vertex at Z -1 is joined to two at Z 1, so both edges cross the ground half way: (4,
  // 0) gives (2, 0) and (0, 4) gives (0, 2).
  EXPECT_TRUE(Crossing.mPoints[0].Equals(FVector(2, 0, 0), 1e-4f));
  EXPECT_TRUE(Crossing.mPoints[1].Equals(FVector(0, 2, 0), 1e-4f));
}

class GloamThrowSweepTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }
  FTestLevelBuilder Level{TEXT("ThrowSweepMap")};
  TArray<FGloamTrajectoryPoint> Path;
  FVector HitLocation, HitNormal;
};

TEST_F(GloamThrowSweepTest, NoStepOrNoGravityEndsAtOnce) {
  // Time that does not advance would never bring the arc to an end, so such a step must be refused
  // before the sweep starts.
  for (const FLOAT Step : {0.f, -0.1f}) {
    EXPECT_EQ(ThrowTrajectorySweep(FVector(0, 0, 100), FVector(300, 0, 200), -1000.f, 50.f, FVector(5, 5, 5), nullptr,
                                   TRACE_AllBlocking, Step, Path, HitLocation, HitNormal),
              -1)
        << Step;
  }
  EXPECT_EQ(ThrowTrajectorySweep(FVector(0, 0, 100), FVector(300, 0, 200), 0.f, 50.f, FVector(5, 5, 5), nullptr,
                                 TRACE_AllBlocking, 0.05f, Path, HitLocation, HitNormal),
            -1);
  // A complete arc without a hit also returns -1, so the empty path is what tells refused input
  // from a throw that met nothing.
  EXPECT_EQ(Path.Num(), 0);
}

TEST_F(GloamThrowSweepTest, TheArcEndsAtItsFirstHitOrBelowTheDrop) {
  // High above the floor: apex after 0.2 s, 20 up; it ends 80 below the start, at about 0.647 s.
  ASSERT_EQ(ThrowTrajectorySweep(FVector(0, 0, 1000), FVector(100, 0, 200), -1000.f, 80.f, FVector(), nullptr,
                                 TRACE_AllBlocking, 0.1f, Path, HitLocation, HitNormal),
            -1);
  // One point for each 0.1 s from 0 to 0.6. At 0.6 s the arc is at 940, 60 below the start; at 0.7
  // s it would be at 895, 105 below and past the drop of 80, so no point is added for it.
  ASSERT_EQ(Path.Num(), 7);
  for (const FGloamTrajectoryPoint& Point : Path) EXPECT_EQ(Point.Kind, TRAJECTORYPOINT_Arc);
  EXPECT_TRUE(Path(2).Location.Equals(FVector(20, 0, 1020), 1e-2f));
  EXPECT_NEAR(Path.Last().Location.Z, 1000.f + 200.f * 0.6f - 500.f * 0.36f, 1e-2f);

  // From 100 up the floor stops it: the path's last point is the hit.
  Path.Empty();
  // The drop of 500 would allow the arc down to Z -400, so it must be the floor that ends it, at
  // about 0.69 s, where 100 + 200t - 500t² reaches 0.
  const INT Hit = ThrowTrajectorySweep(FVector(0, 0, 100), FVector(100, 0, 200), -1000.f, 500.f, FVector(), nullptr,
                                       TRACE_AllBlocking, 0.05f, Path, HitLocation, HitNormal);
  // The result is an index into the path, and the hit is its last entry. Asserted first, since the
  // checks below read that entry.
  ASSERT_EQ(Hit, Path.Num() - 1);
  EXPECT_GT(Hit, 0);
  EXPECT_NEAR(HitLocation.Z, 0.f, 0.5f);
  EXPECT_NEAR(HitNormal.Z, 1.f, 1e-3f);
  EXPECT_TRUE(Path.Last().Location.Equals(HitLocation));
}

TEST(GloamPhysicsQueryFilterTest, CandidatesOfTheOwnActorTheSecondActorAndVolumesGo) {
  FTestLevelBuilder Level(TEXT("FilterMap"));
  Level.Build();
  AActor* Own = Level.Spawn<AStaticMeshActor>(FVector(0, 0, 0));
  AActor* Second = Level.Spawn<AStaticMeshActor>(FVector(10, 0, 0));
  AActor* Other = Level.Spawn<AStaticMeshActor>(FVector(20, 0, 0));
  AActor* Volume = Level.Spawn<AVolume>(FVector(30, 0, 0));
  ASSERT_TRUE(Own && Second && Other && Volume);
  // Nothing but the actor is filled in, as the filter is expected to judge by that alone.
  FCollisionHashElement Elements[4];
  Elements[0].Actor = Own;
  Elements[1].Actor = Second;
  Elements[2].Actor = Other;
  Elements[3].Actor = Volume;
  const FCollisionHashElement* Items[4] = {&Elements[0], &Elements[1], &Elements[2], &Elements[3]};
  BYTE Keep[4] = {};
  EXPECT_EQ(FGloamPhysicsQueryFilter(Own).Filter(Items, 4, Keep, 0), 2);
  // Item i becomes bit i, so 0b0110 means that items 1 and 2, Second and Other, are kept while the
  // own actor and the volume go.
  EXPECT_EQ(Keep[0] | (Keep[1] << 1) | (Keep[2] << 2) | (Keep[3] << 3), 0b0110);
  EXPECT_EQ(FGloamPhysicsQueryFilter(Own, Second).Filter(Items, 4, Keep, 0), 1);
  EXPECT_EQ(Keep[2], 1);
  // Keep[1] was 1 after the first filter, so this shows that a rejected item is written as 0 and
  // not merely left alone.
  EXPECT_EQ(Keep[1], 0);
}

}  // namespace
