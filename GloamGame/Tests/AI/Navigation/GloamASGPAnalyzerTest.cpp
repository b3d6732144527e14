// The sector analyzer: pseudo-angles, sector rounding, walls cutting rings, and ring points.
#include "Navigation/GloamASGPAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GloamASGPAnalyzerTest, DiamondAngleIsExactOnTheDiagonalsAndMonotonic) {
  struct Case {
    FLOAT X, Y, Expected;
  };
  const Case Cases[] = {{1.f, 1.f, 45.f}, {0.f, -1.f, 270.f}, {0.f, 0.f, 0.f},    {1.f, 0.f, 0.f},
                        {0.f, 1.f, 90.f}, {-1.f, 0.f, 180.f}, {-1.f, -1.f, 225.f}, {1.f, -1.f, 315.f}};
  for (const Case& C : Cases) EXPECT_FLOAT_EQ(DiamondAngle(C.X, C.Y), C.Expected) << C.X << ", " << C.Y;
  // Round the circle the pseudo-angle only grows.
  FLOAT Last = -1.f;
  // Last starts at -1 so that step 0, whose angle is 0, passes too. The comparison is strict, so
  // two equal neighbours fail, and stopping at 359 avoids the drop back to 0 at the full turn.
  for (int Step = 0; Step < 360; ++Step) {
    const FLOAT Radians = FLOAT(Step) * 3.14159265f / 180.f;
    const FLOAT Angle = DiamondAngle(std::cos(Radians), std::sin(Radians));
    EXPECT_GT(Angle, Last) << Step;
    Last = Angle;
  }
}

TEST(GloamASGPAnalyzerTest, SectorOfAngleRoundsToTheNearestSectorModulo32) {
  struct Case {
    FLOAT Angle;
    INT Sector;
  };
  // A sector is 360 / 32 = 11.25 degrees wide and centred on its multiple, so the first boundary
  // lies at 5.625: 5.6 falls to 0 and 5.7 to 1. 359 / 11.25 = 31.9 rounds to 32, which wraps to 0,
  // while 354 / 11.25 = 31.47 stays at 31.
  const Case Cases[] = {{5.6f, 0}, {5.7f, 1}, {359.f, 0}, {11.25f, 1}, {90.f, 8}, {354.f, 31}, {45.f, 4}};
  for (const Case& C : Cases) EXPECT_EQ(FGloamASGPAnalyzer::SectorOfAngle(C.Angle), C.Sector) << C.Angle;
}

class GloamASGPAnalyzerWallsTest : public testing::Test {
protected:
  void SetUp() override {
    Analyzer.SetRadii(1.f, 2.f, 4.f, 5.f);
    Analyzer.Rebuild({0.f, 0.f, 0.f});
  }
  // Facing +x: the frame is turned back by half a quadrant (4 sectors).
  void Mark(const FGloamASGPWallSegment& Wall, FLOAT MaxSlope = 45.f) {
    Analyzer.MarkWalls(&Wall, 1, nullptr, 0, {0.f, 0.f, 0.f}, MaxSlope, {1.f, 0.f, 0.f}, 45.f);
  }
  // Results are stored by sectors of the turned frame, while the tests name absolute sectors with
  // 0 at +x. The mask brings a negative difference back into 0 to 31: absolute 0 with a rotation
  // of 28 gives -28 & 31 = 4.
  INT FreeAtAbsolute(INT Absolute) const { return Analyzer.GetFreeRings((Absolute - Analyzer.RotationSectors) & 31); }
  FGloamASGPAnalyzer Analyzer;
};

TEST_F(GloamASGPAnalyzerWallsTest, AWallAcrossTheMiddleRingButNotTheInnerLeavesOnlyTheInnerRingFree) {
  // x = 1.5, from below to above: the centre lies on its left.
  Mark({{1.5f, -3.f, 0.f}, {1.5f, 3.f, 0.f}});
  EXPECT_EQ(Analyzer.RotationSectors, 28);
  // The wall meets the middle ring at y = 1.32 either way, about 41 degrees off +x, which rounds
  // to sector 4. Its ends at y = 3 lie 3.35 from the centre, inside the outer ring of 4, so
  // sectors 5 and 27 lose that ring alone.
  EXPECT_EQ(FreeAtAbsolute(0), 1);
  EXPECT_EQ(FreeAtAbsolute(1), 1);
  EXPECT_EQ(FreeAtAbsolute(31), 1);
  // Beyond the middle ring's reach the wall still cuts the outer ring.
  EXPECT_EQ(FreeAtAbsolute(5), 2);
  EXPECT_EQ(FreeAtAbsolute(27), 2);
  EXPECT_EQ(FreeAtAbsolute(16), 3);
  EXPECT_EQ(FreeAtAbsolute(8), 3);
}

TEST_F(GloamASGPAnalyzerWallsTest, WallsThatDoNotFaceOrReachTheRingsAreIgnored) {
  struct Case {
    const char* Name;
    FGloamASGPWallSegment Wall;
  };
  const Case Cases[] = {
      // The same wall drawn the other way faces away from the centre.
      {"back face", {{1.5f, 3.f, 0.f}, {1.5f, -3.f, 0.f}}},
      // 100 units away, 200 above, with a 45 degree limit.
      {"above the ring plane", {{1.f, -3.f, 2.f}, {1.f, 3.f, 2.f}}},
      {"outside the outer ring", {{5.f, -3.f, 0.f}, {5.f, 3.f, 0.f}}},
  };
  for (const Case& C : Cases) {
    Analyzer.Rebuild({0.f, 0.f, 0.f});
    Mark(C.Wall);
    for (INT Sector = 0; Sector < 32; ++Sector) EXPECT_EQ(Analyzer.GetFreeRings(Sector), 3) << C.Name << " " << Sector;
  }
  // Half as high as it is far is within the slope: it counts.
  Analyzer.Rebuild({0.f, 0.f, 0.f});
  Mark({{1.f, -3.f, 0.5f}, {1.f, 3.f, 0.5f}});
  EXPECT_EQ(FreeAtAbsolute(0), 0);
}

TEST_F(GloamASGPAnalyzerWallsTest, AWallInsideTheInnerRingClosesEveryRingOfItsSectorsAcrossTheSeam) {
  // No point of the wall is more than 0.54 from the centre, so it stands in front of all three
  // rings. Its sectors run through the wrap from 31 to 0, so their range cannot be walked from a
  // lowest to a highest number.
  Mark({{0.5f, -0.2f, 0.f}, {0.5f, 0.2f, 0.f}});
  // It spans about 22 degrees each side of +x (pseudo-angles), sectors 30 to 2.
  for (INT Sector : {30, 31, 0, 1, 2}) EXPECT_EQ(FreeAtAbsolute(Sector), 0) << Sector;
  for (INT Sector : {29, 3, 16}) EXPECT_EQ(FreeAtAbsolute(Sector), 3) << Sector;
}

TEST_F(GloamASGPAnalyzerWallsTest, SectorPointsFollowTheFreeRings) {
  Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 0.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
  const INT Sector = (0 - Analyzer.RotationSectors) & 31;  // absolute sector 0: +x
  FGloamASGPPoint Point;
  struct Case {
    INT FreeRings, Ring;
    UBOOL bStrict, bExists;
    FLOAT X;
  };
  // Ring 2 without bStrict falls back to ring 1 when just that one is free; with bStrict the ring
  // asked for must be free itself. Ring 3 has no such fallback and ring 4 yields no point even
  // with all rings free. X is the radius of the ring whose point comes back, since the sector
  // faces +x.
  const Case Cases[] = {
      {1, 2, FALSE, TRUE, 1.f},  // not strict: the inner ring's point
      {0, 2, FALSE, FALSE, 0.f},  {1, 2, TRUE, FALSE, 0.f}, {2, 3, FALSE, FALSE, 0.f},
      {3, 3, FALSE, TRUE, 4.f},   {2, 2, TRUE, TRUE, 2.f},  {3, 4, FALSE, FALSE, 0.f},
  };
  for (const Case& C : Cases) {
    Analyzer.FreeRings[Sector] = C.FreeRings;
    EXPECT_EQ(Analyzer.GetSectorPoint(Sector, C.Ring, C.bStrict, Point), C.bExists) << C.FreeRings << " " << C.Ring;
    if (C.bExists) {
      EXPECT_NEAR(Point.X, C.X, 1e-5f);
      EXPECT_NEAR(Point.Y, 0.f, 1e-5f);
    }
  }
}

TEST_F(GloamASGPAnalyzerWallsTest, PointsMapToSectorsOfTheTurnedFrame) {
  Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {10.f, 10.f, 0.f}, 45.f, {0.f, 1.f, 0.f}, 45.f);
  // Facing +y: sector 0 starts at 45 degrees, so +y is sector 4 and +x sector 28.
  EXPECT_EQ(Analyzer.RotationSectors, 4);
  EXPECT_EQ(Analyzer.SectorOfPoint({10.f, 12.f, 0.f}), 4);
  EXPECT_EQ(Analyzer.SectorOfPoint({12.f, 10.f, 0.f}), 28);
  // Straight above the centre there is no direction in the plane. The result is sector 0 of the
  // turned frame, not the 28 that +x, at angle 0, gets.
  EXPECT_EQ(Analyzer.SectorOfPoint({10.f, 10.f, 5.f}), 0);
  EXPECT_FLOAT_EQ(Analyzer.WorldCentre.X, 1000.f);
  EXPECT_FLOAT_EQ(Analyzer.WorldCentre.Y, -1000.f);
}

TEST(GloamASGPAnalyzerTest, ARebuildPlacesEverySlotOnItsRingUnjudged) {
  FGloamASGPAnalyzer Analyzer;
  EXPECT_FLOAT_EQ(Analyzer.SectorAngle, 11.25f);
  EXPECT_EQ(Analyzer.Centre.X, 3.4028235e38f);
  Analyzer.SetRadii(1.f, 2.f, 3.f, 4.f);
  Analyzer.FreeRings[3] = 0;
  Analyzer.Rebuild({5.f, 5.f, 1.f});
  EXPECT_EQ(Analyzer.FreeRings[3], 3);
  for (INT Sector = 0; Sector < 32; ++Sector) {
    const FGloamASGPSlot& Outer = Analyzer.OuterSlots[Sector];
    EXPECT_EQ(Outer.State, 2);
    EXPECT_EQ(Outer.Valid, 0);
    // The lowest finite float stands for a height not yet known; a floor found later lies above
    // it.
    EXPECT_EQ(Outer.Z, -3.4028235e38f);
    EXPECT_NEAR(std::hypot(Outer.X - 5.f, Outer.Y - 5.f), 3.f, 1e-5f);
    EXPECT_NEAR(std::hypot(Analyzer.MiddleSlots[Sector].X - 5.f, Analyzer.MiddleSlots[Sector].Y - 5.f), 2.f, 1e-5f);
  }
  // The centre's y of 5 plus the outer radius of 3 gives 8. Slots are laid out by absolute sector,
  // whatever way the frame is turned later.
  EXPECT_NEAR(Analyzer.OuterSlots[8].Y, 8.f, 1e-5f) << "absolute sector 8 faces +y";
}

TEST(GloamASGPAnalyzerTest, SegmentSphereClipTellsWhichEndsLieInside) {
  const FGloamASGPPoint C{0.f, 0.f, 0.f};
  FGloamASGPPoint A, B;
  EXPECT_EQ(SegmentSphereClip({-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, C, 1.f, A, B),
            ASGP_Clip_Inside | ASGP_Clip_EntryOnSegment | ASGP_Clip_ExitOnSegment);
  EXPECT_NEAR(A.X, -1.f, 1e-5f);
  EXPECT_NEAR(B.X, 1.f, 1e-5f);
  EXPECT_EQ(SegmentSphereClip({0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, C, 1.f, A, B), ASGP_Clip_Inside | ASGP_Clip_ExitOnSegment);
  EXPECT_EQ(SegmentSphereClip({0.f, 0.f, 2.f}, {2.f, 0.f, 2.f}, C, 1.f, A, B), ASGP_Clip_None);
  // The endless line through these points crosses the sphere, but the segment begins past it at x
  // = 2, so nothing is clipped.
  EXPECT_EQ(SegmentSphereClip({2.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, C, 1.f, A, B), ASGP_Clip_None);
  EXPECT_EQ(SegmentSphereClip({0.f, 0.f, 0.f}, {0.001f, 0.f, 0.f}, C, 1.f, A, B), ASGP_Clip_None) << "too short";
}

}  // namespace
