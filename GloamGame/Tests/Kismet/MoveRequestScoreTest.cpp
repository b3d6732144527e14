// The move request's score of a traversal edge: its four weighted terms, the two bonuses, and the
// settings that leave a term without width.
#include "GloamGuidance.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

FGloamGuidanceQuery MakeQuery() {
  FGloamGuidanceQuery Query;
  Query.mSectorAngle = 120.f;  // the approach reaches 60 degrees either side
  Query.mNormalAngleMin = 0.f;
  Query.mNormalAngleMax = 90.f;
  Query.mDirectionWeight = 1.f;
  Query.mHeightWeight = 2.f;
  Query.mDistanceWeight = 4.f;
  Query.mNormalWeight = 8.f;
  return Query;
}

FGloamTraversalEdge MakeEdge(const FVector& _Direction, BYTE _Kind = TEK_Segment) {
  FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(0, 0, 0), _Direction * 100.f, FVector(0, 0, 1));
  Edge.Kind = _Kind;
  Edge.Normal = FVector(-1, 0, 0);
  return Edge;
}

TEST(MoveRequestScoreTest, AnEdgeStraightAheadMidWindowAtHalfReach) {
  FGloamMoveRequest Request;
  FGloamMoveRequest::Init(Request, MakeQuery(), 200.f, 0.f, 100.f, FALSE);
  const FGloamTraversalEdge Edge = MakeEdge(FVector(0, 1, 0));
  // Approach 1, height 0.5, distance 0.5, and the normal faces him: facing 1.
  EXPECT_NEAR(FGloamMoveRequest::Score(Request, FVector(0, 0, 0), FVector(1, 0, 0), Edge, FVector(100, 0, 50)),
              1.f + 0.5f * 2.f + 0.5f * 4.f + 8.f, 1e-4f);
  Request.bInvertHeight = 1;
  EXPECT_NEAR(FGloamMoveRequest::Score(Request, FVector(0, 0, 0), FVector(1, 0, 0), Edge, FVector(100, 0, 25)),
              1.f + 0.75f * 2.f + 0.5f * 4.f + 8.f, 1e-4f)
      << "inverted, the lower edge scores higher";
}

TEST(MoveRequestScoreTest, ATargetStraightAboveHasNoWayToIt) {
  FGloamMoveRequest Request;
  FGloamMoveRequest::Init(Request, MakeQuery(), 200.f, 0.f, 100.f, FALSE);
  const FGloamTraversalEdge Edge = MakeEdge(FVector(0, 1, 0));
  // cos 60 = 0.5: approach clamp(-0.5 / 0.5) = 0; distance 1; height 0.5; facing 1.
  EXPECT_NEAR(FGloamMoveRequest::Score(Request, FVector(0, 0, 0), FVector(1, 0, 0), Edge, FVector(0, 0, 50)),
              0.f + 0.5f * 2.f + 1.f * 4.f + 8.f, 1e-4f);
}

TEST(MoveRequestScoreTest, SteepSegmentsAndFlaggedEdgesGetTheirBonus) {
  FGloamGuidanceQuery Query = MakeQuery();
  Query.mDirectionWeight = Query.mHeightWeight = Query.mDistanceWeight = Query.mNormalWeight = 0.f;
  Query.mSteepEdgeBonus = 3.f;
  Query.mFlagBonus = 5.f;
  FGloamMoveRequest Request;
  FGloamMoveRequest::Init(Request, Query, 200.f, 0.f, 100.f, FALSE);
  const struct {
    FVector Direction;
    BYTE Kind;
    DWORD Flags;
    FLOAT Expected;
  } Cases[] = {
      {FVector(0, 0.6f, 0.8f), TEK_Segment, 0, 3.f},
      {FVector(0, 0.8f, 0.6f), TEK_Segment, 0, 0.f},
      {FVector(0, 0.6f, 0.8f), TEK_Point, 0, 0.f},
      {FVector(0, 1, 0), TEK_Segment, TEF_Claw, 5.f},
  };
  for (const auto& Case : Cases) {
    FGloamTraversalEdge Edge = MakeEdge(Case.Direction, Case.Kind);
    Edge.Flags = Case.Flags;
    EXPECT_FLOAT_EQ(FGloamMoveRequest::Score(Request, FVector(0, 0, 0), FVector(1, 0, 0), Edge, FVector(100, 0, 50)),
                    Case.Expected)
        << Case.Direction.Y << "," << Case.Direction.Z << " flags " << Case.Flags;
  }
}

// Settings that close a term's range: the term is 1 at or past its bound, else 0, never NaN.
TEST(MoveRequestScoreTest, ATermWithoutWidthIsOneAtItsBoundAndNeverNaN) {
  FGloamGuidanceQuery Query = MakeQuery();
  Query.mSectorAngle = 0.f;
  Query.mNormalAngleMin = Query.mNormalAngleMax = 45.f;
  const FGloamTraversalEdge Edge = MakeEdge(FVector(0, 1, 0));
  FGloamMoveRequest Request;
  FGloamMoveRequest::Init(Request, Query, 0.f, 50.f, 50.f, FALSE);
  const struct {
    FVector Target;
    FLOAT Expected;
  } Cases[] = {
      // Straight ahead, above the window, not at the origin: approach 1, height 1, distance 0.
      {FVector(100, 0, 60), 1.f + 2.f + 0.f + 8.f},
      // Off the line, below the window.
      {FVector(100, 50, 40), 0.f + 0.f + 0.f + 8.f},
      // At the origin: the distance term's bound is reached.
      {FVector(0, 0, 50), 0.f + 2.f + 4.f + 8.f},
  };
  for (const auto& Case : Cases) {
    const FLOAT Score = FGloamMoveRequest::Score(Request, FVector(0, 0, 0), FVector(1, 0, 0), Edge, Case.Target);
    EXPECT_FALSE(std::isnan(Score));
    EXPECT_FLOAT_EQ(Score, Case.Expected) << Case.Target.X << "," << Case.Target.Y << "," << Case.Target.Z;
  }
}

}  // namespace
