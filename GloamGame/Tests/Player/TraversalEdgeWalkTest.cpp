// Walking a point along traversal edges and over their corners.
#include "GloamTraversalEdge.h"

#include <gtest/gtest.h>

namespace {

// Walks a point along a flat ledge from X 0 to 100 and checks the edge and the point that come
// back. The distance is signed, and what is left of it at an end is spent on a connecting edge
// from the list. The turning angle, the flag filter and the up vectors decide whether an edge may
// be entered; if none may, the point stays at the end it reached.
const FVector Up(0, 0, 1);

void ExpectNear(const FVector& _Got, const FVector& _Want) {
  EXPECT_NEAR(_Got.X, _Want.X, 1e-3f);
  EXPECT_NEAR(_Got.Y, _Want.Y, 1e-3f);
  EXPECT_NEAR(_Got.Z, _Want.Z, 1e-3f);
}

TEST(TraversalEdgeWalkTest, WalksAlongAndStopsWhereNothingConnects) {
  const FGloamTraversalEdge Ledge = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(100, 0, 0), Up);
  FGloamTraversalEdgeList List;
  // The walked edge is in its own list, and the walk must not take it for its own continuation at
  // either end.
  List.Edges.AddItem(Ledge);
  const struct {
    const char* Name;
    // From X 50, a distance of 30 gives 80 and -30 gives 20; 500 uses 50 to reach the end and
    // drops the other 450.
    FLOAT Distance;
    FVector End;
  } Cases[] = {
      {"below 0.01 stays", 0.005f, FVector(50, 0, 0)},
      {"forwards", 30.f, FVector(80, 0, 0)},
      {"backwards", -30.f, FVector(20, 0, 0)},
      {"past the end", 500.f, FVector(100, 0, 0)},
      {"past the start", -500.f, FVector(0, 0, 0)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamTraversalEdge OutEdge;
    FVector OutPoint;
    WalkTraversalEdges(Ledge, FVector(50, 0, 0), Case.Distance, 1.f, 60.f, 0, List.Edges, OutEdge, OutPoint);
    ExpectNear(OutPoint, Case.End);
    EXPECT_EQ(OutEdge.End, Ledge.End);
  }
}

TEST(TraversalEdgeWalkTest, ACornerIsTakenOnlyWithinTheAngle) {
  const FGloamTraversalEdge Ledge = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(100, 0, 0), Up);
  // At a right angle: one leaving the corner, one arriving at it (walked from its end).
  const FGloamTraversalEdge Leaving = FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 100, 0), Up);
  // Covers the same line as Leaving with the ends swapped, so going away from the corner means
  // going from End towards Start.
  const FGloamTraversalEdge Arriving = FGloamTraversalEdge::Make(FVector(100, 100, 0), FVector(100, 0, 0), Up);
  const struct {
    const char* Name;
    FGloamTraversalEdge Next;
    // The turn is 90 degrees, so a limit of 60 refuses it and 95 lets it through.
    FLOAT Angle;
    // Tested against the edge's flags: 2 and 1 share no bit, so that edge is refused although its
    // angle would pass. A filter of 0 does not keep the walk off Leaving or Arriving.
    DWORD Filter;
    // From X 60, 40 of the 80 reach the corner and the other 40 run along Y, giving (100, 40, 0).
    FVector End;
    bool bCrossed;
  } Cases[] = {
      {"60 degrees stops at the corner", Leaving, 60.f, 0, FVector(100, 0, 0), false},
      {"95 degrees goes on forwards", Leaving, 95.f, 0, FVector(100, 40, 0), true},
      {"an edge ending at the corner is walked backwards", Arriving, 95.f, 0, FVector(100, 40, 0), true},
      {"flags that share no bit", FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 100, 0), Up, 2), 95.f, 1,
       FVector(100, 0, 0), false},
      {"an up vector turned over", FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 100, 0), FVector(0, 0, -1)),
       95.f, 0, FVector(100, 0, 0), false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamTraversalEdgeList List;
    List.Edges.AddItem(Ledge);
    List.Edges.AddItem(Case.Next);
    FGloamTraversalEdge OutEdge;
    FVector OutPoint;
    WalkTraversalEdges(Ledge, FVector(60, 0, 0), 80.f, 1.f, Case.Angle, Case.Filter, List.Edges, OutEdge, OutPoint);
    ExpectNear(OutPoint, Case.End);
    // Both ends are compared, so an edge walked backwards must come back as it is in the list, not
    // turned round.
    EXPECT_EQ(OutEdge.Start == Case.Next.Start && OutEdge.End == Case.Next.End, Case.bCrossed);
  }
}

TEST(TraversalEdgeWalkTest, WithoutTheDirectionTestOnlyTheUpVectorsDecide) {
  const FGloamTraversalEdge Ledge = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(100, 0, 0), Up);
  FGloamTraversalEdgeList List;
  List.Edges.AddItem(Ledge);
  List.Edges.AddItem(FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 100, 0), Up));
  FGloamTraversalEdge OutEdge;
  FVector OutPoint;
  // The limit of 60 would stop this right-angle turn, as in the test above; the final TRUE lifts
  // it, and the matching up vectors let the walk through.
  WalkTraversalEdges(Ledge, FVector(60, 0, 0), 80.f, 1.f, 60.f, 0, List.Edges, OutEdge, OutPoint, TRUE);
  ExpectNear(OutPoint, FVector(100, 40, 0));
}

TEST(TraversalEdgeWalkTest, ZeroLengthEdgesCannotHoldTheWalkForever) {
  const FGloamTraversalEdge Ledge = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(100, 0, 0), Up);
  FGloamTraversalEdgeList List;
  List.Edges.AddItem(Ledge);
  List.Edges.AddItem(FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 0, 0), Up));
  // Both short edges lie on the corner and connect to each other there. Crossing one uses up none
  // of the 40 still to go, so a walk that ended only when its distance ran out could pass between
  // them without end.
  List.Edges.AddItem(FGloamTraversalEdge::Make(FVector(100, 0, 0), FVector(100, 0, 0), Up, 4));
  FGloamTraversalEdge OutEdge;
  FVector OutPoint;
  WalkTraversalEdges(Ledge, FVector(60, 0, 0), 80.f, 1.f, 95.f, 0, List.Edges, OutEdge, OutPoint, TRUE);
  ExpectNear(OutPoint, FVector(100, 0, 0));
}

}  // namespace
