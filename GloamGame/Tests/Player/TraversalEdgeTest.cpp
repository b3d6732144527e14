// The traversal edge's own operations and the point projections the moves share.
#include "GloamTraversalEdge.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the edge type and its free functions on hand-picked numbers, with no level or actor. The
// projections return the position along the line as a fraction and write the point itself through
// their last argument. The side test needs a facing as well as an edge, and the free height is
// measured from the location passed in.
TEST(TraversalEdgeTest, DirectionIsUnitAndZeroForCoincidentEnds) {
  FGloamTraversalEdge Edge;
  Edge.Start = FVector(10, 20, 30);
  Edge.End = FVector(10, 20, 30);
  EXPECT_EQ(Edge.GetDirection(), FVector()) << "coincident end points";
  // The ends are about 1e-5 apart, which squares to about 1e-10.
  Edge.End = FVector(10, 20, 30.00001f);
  EXPECT_EQ(Edge.GetDirection(), FVector()) << "squared length below 1e-8";
  Edge.End = FVector(10, 20, 31);
  EXPECT_EQ(Edge.GetDirection(), FVector(0, 0, 1)) << "a unit difference is returned as it is";
  // The difference is (0, 3, 4) with length 5, which gives 0.6 and 0.8.
  Edge.End = FVector(10, 23, 34);
  const FVector D = Edge.GetDirection();
  EXPECT_NEAR(D.Y, 0.6f, 1e-6f);
  EXPECT_NEAR(D.Z, 0.8f, 1e-6f);
}

TEST(TraversalEdgeTest, CopyKeepsEveryFieldAndFlagBit) {
  FGloamTraversalEdge Source = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(0, 0, 100), FVector(1, 0, 0), 5);
  Source.Kind = TEK_Segment;
  Source.Outward = FVector(0, 1, 0);
  Source.SurfaceType = 7;
  Source.Group = 3;
  Source.ElementIndex = 12;
  Source.Flags0 = 1;
  Source.bOverride = 1;
  FGloamTraversalEdge Copy;
  // Cleared first, so the 1 read back below has to come from the assignment and not from a
  // default.
  Copy.Flags0 = 0;
  Copy = Source;
  EXPECT_EQ(Copy.Outward, FVector(0, 1, 0));
  EXPECT_EQ(Copy.SurfaceType, 7);
  EXPECT_EQ(Copy.Group, 3);
  EXPECT_EQ(Copy.Flags, 5u);
  EXPECT_EQ(Copy.Flags0, 1u);
  EXPECT_EQ(Copy.bOverride, 1u);
  EXPECT_TRUE(Copy.IsSameEdge(Source));
}

TEST(TraversalEdgeTest, ProjectionsOnLineAndSegment) {
  const FVector A(0, 0, 0), B(100, 0, 0);
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const struct {
    const char* Name;
    FVector P;
    // The fraction is the dot product of P - A and B - A over the squared length: for "inside" 25
    // * 100 / 10000 = 0.25. P's Y and Z drop out, being square to the line. The line's fraction
    // may leave 0 to 1; the segment's is clamped, so -0.5 becomes 0 and 3 becomes 1.
    FLOAT LineT;
    FLOAT SegmentT;
    FVector SegmentPoint;
  } Cases[] = {
      {"inside", FVector(25, 40, 0), 0.25f, 0.25f, FVector(25, 0, 0)},
      {"before the start", FVector(-50, 5, 0), -0.5f, 0.f, A},
      {"past the end", FVector(300, -5, 9), 3.f, 1.f, B},
      {"on the end", FVector(100, 7, 0), 1.f, 1.f, B},
  };
  for (const auto& Case : Cases) {
    FVector OnLine, OnSegment;
    EXPECT_FLOAT_EQ(ProjectPointOnLine(A, B, Case.P, OnLine), Case.LineT) << Case.Name;
    EXPECT_FLOAT_EQ(OnLine.X, Case.LineT * 100.f) << Case.Name;
    EXPECT_EQ(ProjectPointOnSegment(A, B, Case.P, OnSegment), Case.SegmentT) << Case.Name;
    EXPECT_EQ(OnSegment, Case.SegmentPoint) << Case.Name;
  }
  // Starts as a point that none of the calls below should give, so an output left unwritten shows
  // up.
  FVector Out(1, 1, 1);
  // Comparisons with NaN are false, so a clamp's result depends on how its tests are put; this one
  // has to end at 0 and not pass the NaN on.
  EXPECT_EQ(ProjectPointOnSegment(A, B, FVector(NaN, 0, 0), Out), 0.f) << "no number clamps to the start";
  EXPECT_EQ(Out, A);
  // With both ends at B the squared length is 0, and dividing by it would give no usable fraction.
  EXPECT_EQ(ProjectPointOnLine(B, B, FVector(5, 5, 5), Out), 0.f) << "a line of no length";
  EXPECT_EQ(Out, B);
}

TEST(TraversalEdgeTest, SideAndFreeHeight) {
  FGloamTraversalEdge Corner;
  Corner.Start = FVector(0, 0, 20);
  Corner.End = FVector(0, 0, 200);
  Corner.Outward = FVector(0, -1, 0);
  // Facing +X: -Y is the left.
  EXPECT_TRUE(IsEdgeOnLeftSide(Corner, FRotator(0, 0, 0)));
  Corner.Outward = FVector(0, 1, 0);
  EXPECT_FALSE(IsEdgeOnLeftSide(Corner, FRotator(0, 0, 0)));
  // 32768 is half a turn, so left and right change places and the same +Y edge is now on the left.
  EXPECT_TRUE(IsEdgeOnLeftSide(Corner, FRotator(0, 32768, 0))) << "facing -X";

  FLOAT Low = -1.f, High = -1.f;
  ASSERT_TRUE(GetEdgeFreeHeight(60.f, Corner, FVector(0, 0, 0), Low, High));
  EXPECT_EQ(Low, 20.f);
  EXPECT_EQ(High, 200.f);
  ASSERT_TRUE(GetEdgeFreeHeight(60.f, Corner, FVector(0, 0, 250), Low, High));
  // Heights are relative to the location's Z: 20 - 250 = -230 and 200 - 250 = -50. An edge wholly
  // below the location still counts.
  EXPECT_EQ(Low, -230.f);
  EXPECT_EQ(High, -50.f);
  Corner.End = Corner.Start;
  EXPECT_FALSE(GetEdgeFreeHeight(60.f, Corner, FVector(0, 0, 0), Low, High)) << "no height";
}

}  // namespace
