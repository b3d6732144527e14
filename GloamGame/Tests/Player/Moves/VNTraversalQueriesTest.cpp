// The climbing searches: the wedge search's scoring and bounds, side transfers, pipe-top
// transfers, the climb-out search and the node handlers' availability tests.
#include "Moves/Gloam3CVNTraversalQueries.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClass.h"
#include "VNTestWorld.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so VN, World and Settings start fresh. VNSettings
// is different: it points at the class default object, which outlives the test, and so its flags
// are saved before and put back after.
class VNTraversalQueriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    VNSettings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
    ASSERT_TRUE(VNSettings);
    SavedFlags = VNSettings->VNFlags;
  }
  // Runs even when a fatal assertion has ended the test body early, so changed flags do not leak
  // into the next test.
  void TearDown() override { VNSettings->VNFlags = SavedFlags; }
  // Built anew on each call from the fixture's members as they stand, so a test can alter VN,
  // World or Settings between two queries.
  FGloamVNTraversalQueries Queries() { return FGloamVNTraversalQueries(VN, World, Settings); }

  UGloam3CSettings_VN* VNSettings = nullptr;
  INT SavedFlags = 0;
  FGloam3CVerticalNavigation VN{nullptr, nullptr};
  FVNTestWorld World;
  FGloamVNQuerySettings Settings;
};

// A query limited by distance and kind alone. Railings are not in the kind mask, so they never
// qualify.
FGloamVNNodeQuery OpenQuery(FLOAT _Min, FLOAT _Preferred, FLOAT _Max) {
  FGloamVNNodeQuery Query;
  Query.KindMask = TEF_LedgeOrPipe | TEF_Claw;
  Query.MinDistance = _Min;
  Query.PreferredDistance = _Preferred;
  Query.MaxDistance = _Max;
  // 180 degrees on every side takes in all directions, so no angle can reject a candidate until a
  // test narrows one.
  Query.UpAngle = Query.DownAngle = Query.SideAngle = 180.f;
  // Only distance and facing count, and side and vertical weigh nothing, so a candidate's place
  // around the hero does not change its score.
  Query.DistanceWeight = Query.FacingWeight = 1.f;
  Query.SideWeight = Query.VerticalWeight = 0.f;
  return Query;
}

TEST_F(VNTraversalQueriesTest, TheDistanceTestKeepsTheClearanceBeyondBothBounds) {
  // Max 100 + 5 + H 10 = 115 is the last distance in; Min 20 - H = 10 the first.
  const FGloamVNNodeQuery Query = OpenQuery(20.f, 50.f, 100.f);
  const struct {
    FLOAT Distance;
    bool bIn;
  } Cases[] = {{115.f, true}, {115.001f, false}, {10.f, true}, {9.999f, false}};
  for (const auto& Case : Cases) {
    const FLOAT Score = Queries().ScoreConeCandidate(FVector(Case.Distance, 0, 0), FVector(1, 0, 0), FVector(),
                                                     FVector(0, 0, 1), FVector(1, 0, 0), Query);
    // A rejected candidate scores -1, so the sign alone separates in from out. The size of the
    // score is left to the next test.
    EXPECT_EQ(Score >= 0.f, Case.bIn) << Case.Distance;
  }
}

// The weights 1, 2, 4 and 8 have a different sum for every combination, so a wrong total points to
// the term at fault: 13 instead of 15 means that facing is missing.
TEST_F(VNTraversalQueriesTest, TheScoreAddsItsFourWeightedTermsAndTheAnglesBoundIt) {
  FGloamVNNodeQuery Query = OpenQuery(0.f, 50.f, 100.f);
  Query.UpAngle = Query.DownAngle = Query.SideAngle = 90.f;
  Query.DistanceWeight = 1.f;
  Query.FacingWeight = 2.f;
  Query.SideWeight = 4.f;
  Query.VerticalWeight = 8.f;
  const FVector X(0, 0, 1), D(1, 0, 0);
  const struct {
    FVector Point, Normal;
    FLOAT Score;
  } Cases[] = {
      // Straight ahead at the preferred distance, facing X: every term in full.
      {FVector(50, 0, 0), FVector(0, 0, 1), 15.f},
      // Halfway to the far bound (105), turned across X: no facing.
      {FVector(77.5f, 0, 0), FVector(1, 0, 0), 0.5f + 4.f + 8.f},
      // 45 degrees up: half the vertical term, the distance still preferred.
      {FVector(50, 0, 50) * (50.f / FVector(50, 0, 50).Size()), FVector(0, 0, 1), 1.f + 2.f + 4.f + 4.f},
      // 45 degrees aside: half the side term.
      {FVector(50, 50, 0) * (50.f / FVector(50, 50, 0).Size()), FVector(0, 0, 1), 1.f + 2.f + 2.f + 8.f},
      // Within 1 of the origin only distance and facing count.
      {FVector(0.5f, 0, 0), FVector(0, 0, 1), 0.01f + 2.f},
  };
  // The distance term rises from the minimum to the preferred distance and falls to the far bound:
  // 0.5 of 50 gives 0.01, and 77.5 gives (105 - 77.5) / 55 = 0.5. The angle terms fall off against
  // their limits, so 45 of 90 degrees leaves half. The diagonal points are scaled back to length
  // 50 to keep the distance term at 1.
  for (const auto& Case : Cases) {
    EXPECT_NEAR(Queries().ScoreConeCandidate(Case.Point, Case.Normal, FVector(), X, D, Query), Case.Score, 1e-3f)
        << Case.Point.X << "," << Case.Point.Y << "," << Case.Point.Z;
  }
  // Zero limits leave the point straight on the axis, which scores those terms in full.
  FGloamVNNodeQuery Narrow = Query;
  // The cases above fit a falloff of 1 - angle / limit, which has no value for 0 / 0. This pins
  // the result on the axis to the full weight.
  Narrow.UpAngle = Narrow.SideAngle = 0.f;
  EXPECT_NEAR(Queries().ScoreConeCandidate(FVector(50, 0, 0), FVector(0, 0, 1), FVector(), X, D, Narrow), 15.f, 1e-3f);
  // Behind the hero (a = 180 - 0 past the 90 limit), and more than 90 degrees aside: rejected.
  Query.UpAngle = Query.DownAngle = 90.f;
  // The point lies at the preferred distance, so the distance test cannot be what rejects it.
  EXPECT_EQ(Queries().ScoreConeCandidate(FVector(-50, 0, 0), FVector(0, 0, 1), FVector(), X, D, Query), -1.f);
  Query.SideAngle = 30.f;
  // This point is about 42 away, inside the distance bounds, and 45 degrees aside: within the
  // earlier limit of 90 but past the 30 set here.
  EXPECT_EQ(Queries().ScoreConeCandidate(FVector(30, 30, 0), FVector(0, 0, 1), FVector(), X, D, Query), -1.f);
}

TEST_F(VNTraversalQueriesTest, WithoutBoundsEveryEdgeInTheSphereQualifiesBestFirst) {
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(80, 0, 0), FVector(80, 0, 0), FVector(0, 0, 1), TEF_Claw));
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(0, 0, 0), FVector(0, 0, 0), FVector(0, 0, 1), TEF_Claw));
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(0, 50, 0), FVector(0, 50, 0), FVector(0, 0, 1), TEF_Claw));
  // Outside the sphere, and of a kind the query does not take.
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(200, 0, 0), FVector(200, 0, 0), FVector(0, 0, 1), TEF_Claw));
  // At exactly the preferred distance and straight ahead, so nothing but its kind can keep it out.
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(50, 0, 0), FVector(50, 0, 0), FVector(0, 0, 1), TEF_Railing));
  World.Edges.AddItem(
      MakeVNTestEdge(TEK_Segment, FVector(-50, -100, 0), FVector(-50, 100, 0), FVector(0, 0, 1), TEF_LedgeOrPipe));
  // The side, up and down angles are all 180, so only the sphere, the distance and the kind mask
  // select.
  const FGloamVNNodeQuery Query = OpenQuery(0.f, 50.f, 100.f);

  TArray<FGloamTraversalCandidate> Out;
  ASSERT_TRUE(Queries().FindNodesInCone(Out, Query, FVector(), FVector(0, 0, 1), FVector(1, 0, 0), FALSE));
  // Behind the hero too: the segment's point nearest the preferred point is (-50, 0, 0).
  TArray<FVector> Points;
  for (INT Index = 0; Index < Out.Num(); ++Index) {
    Points.AddItem(Out(Index).Target.Point);
    if (Index > 0) {
      // Equal scores are allowed: (0, 50, 0) and (-50, 0, 0) are equally far away with the same
      // normal, and their order is not fixed. That is why the points are looked up by value below
      // and not by index.
      EXPECT_GE(Out(Index - 1).Score, Out(Index).Score);
    }
  }
  EXPECT_NE(Points.FindItemIndex(FVector(80, 0, 0)), INDEX_NONE);
  EXPECT_NE(Points.FindItemIndex(FVector(0, 50, 0)), INDEX_NONE);
  EXPECT_NE(Points.FindItemIndex(FVector(0, 0, 0)), INDEX_NONE);
  EXPECT_EQ(Points.FindItemIndex(FVector(200, 0, 0)), INDEX_NONE);
  EXPECT_EQ(Points.FindItemIndex(FVector(50, 0, 0)), INDEX_NONE);
  EXPECT_NE(Points.FindItemIndex(FVector(-50, 0, 0)), INDEX_NONE);

  // Without debug nothing is drawn; with it each candidate shows its score.
  EXPECT_TRUE(World.DebugDraw.LineBatcher.IsEmpty());
  ASSERT_TRUE(Queries().FindNodesInCone(Out, Query, FVector(), FVector(0, 0, 1), FVector(1, 0, 0), TRUE));
  const TArray<FDebugString>& Strings = World.DebugDraw.LineBatcher.GetStrings();
  // One string and one point are drawn for each candidate, in the order of Out, so string 0
  // belongs to the best one.
  ASSERT_EQ(Strings.Num(), Out.Num());
  EXPECT_EQ(Strings(0).Location, Out(0).Target.Point);
  EXPECT_STREQ(*Strings(0).Text, *FString::Printf(TEXT("%.3f"), Out(0).Score));
  EXPECT_EQ(World.DebugDraw.LineBatcher.GetPoints().Num(), Out.Num());

  // A zero direction searches nothing and empties the output.
  EXPECT_FALSE(Queries().FindNodesInCone(Out, Query, FVector(), FVector(0, 0, 1), FVector(0, 0, 0), FALSE));
  EXPECT_EQ(Out.Num(), 0);
}

TEST_F(VNTraversalQueriesTest, APointOnABoundIsOutButASegmentEndJustOutsideSurvivesTheClip) {
  // A side angle of 90 leaves the half-space ahead of the hero (x > 0).
  FGloamVNNodeQuery Query = OpenQuery(0.f, 50.f, 100.f);
  // The other angles stay at 180, so this single plane at x = 0 is the only angular bound in play.
  Query.SideAngle = 90.f;
  const FVector Up(0, 0, 1);
  // One point on the plane and one just ahead of it. They sit at y 50 and the short segments below
  // at y 40, so a result can be traced to its source.
  for (const FVector& P : {FVector(0, 50, 0), FVector(1, 50, 0)}) {
    World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, P, P, Up, TEF_Claw));
  }
  // Segments of no length, so the clip has nothing to shorten and must keep or drop them whole.
  // The first is 0.05 behind the plane, the second 0.5, on either side of the 0.1 tolerance.
  for (const FVector& P : {FVector(-0.05f, 40, 0), FVector(-0.5f, 40, 0)}) {
    World.Edges.AddItem(MakeVNTestEdge(TEK_Segment, P, P, Up, TEF_LedgeOrPipe));
  }
  // A segment across the bound is cut at it.
  World.Edges.AddItem(MakeVNTestEdge(TEK_Segment, FVector(-20, -30, 0), FVector(20, -30, 0), Up, TEF_LedgeOrPipe));

  TArray<FGloamTraversalCandidate> Out;
  ASSERT_TRUE(Queries().FindNodesInCone(Out, Query, FVector(), Up, FVector(1, 0, 0), FALSE));
  TArray<FVector> Points;
  for (const FGloamTraversalCandidate& Candidate : Out) {
    Points.AddItem(Candidate.Target.Point);
    // The allowance is the clip's own tolerance, since the segment at -0.05 is a valid result. The
    // segment from x -20 to 20 must not yield a point from its rear half.
    EXPECT_GE(Candidate.Target.Point.X, -0.1f) << "nothing behind the bound";
  }
  EXPECT_EQ(Points.FindItemIndex(FVector(0, 50, 0)), INDEX_NONE) << "on the plane: outside for a point";
  EXPECT_NE(Points.FindItemIndex(FVector(1, 50, 0)), INDEX_NONE);
  EXPECT_NE(Points.FindItemIndex(FVector(-0.05f, 40, 0)), INDEX_NONE) << "within 0.1 of the plane";
  EXPECT_EQ(Points.FindItemIndex(FVector(-0.5f, 40, 0)), INDEX_NONE);
}

TEST_F(VNTraversalQueriesTest, SideTransfersTakeTheCornerOnTheStickSide) {
  // Hanging at the origin facing -x; the stick along the normal (s = 0) allows kinds 1 and 3.
  const FGloamTraversalTarget Current = FGloam3CVerticalNavigation::MakeTarget(
      MakeVNTestEdge(TEK_Segment, FVector(0, -50, 0), FVector(0, 50, 0), FVector(-1, 0, 0), TEF_LedgeOrPipe),
      FVector());
  // The corners at (-50, 10, 0) and (-50, -10, 0) are the square root of 2600, about 50.99, from
  // the origin, so 51 puts them practically at the preferred distance.
  const FGloamVNNodeQuery Query = OpenQuery(0.f, 51.f, 100.f);
  // The kind joins the corner's side with the way it faces: y -10 gives 1 or 3 and y 10 gives 4 or
  // 2, according to the sign of the normal's y. With 1 and 3 allowed, both corners at y -10 are
  // taken.
  const struct {
    FVector Point, Normal;
    INT Kind;
    bool bTaken;
  } Cases[] = {
      {FVector(-50, -10, 0), FVector(0, 1, 0), 1, true},
      {FVector(-50, 10, 0), FVector(0, 1, 0), 4, false},
      {FVector(-50, 10, 0), FVector(0, -1, 0), 2, false},
      {FVector(-50, -10, 0), FVector(0, -1, 0), 3, true},
  };
  for (const auto& Case : Cases) {
    // Emptied for each case, so the corner under test is the only candidate and its kind cannot
    // come from an earlier one.
    World.PointEdges.Empty();
    World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, Case.Point, Case.Point, Case.Normal, TEF_LedgeOrPipe, 1));
    INT Kind = -1;
    FGloamTraversalTarget Out;
    EXPECT_EQ(Queries().FindSideTransfer(Query, FVector(), Current, FVector(-1, 0, 0), Kind, &Out), Case.bTaken)
        << Case.Kind;
    // The kind is reported for a refused corner too, so the caller must go by the return value and
    // not by Kind.
    EXPECT_EQ(Kind, Case.Kind);
    if (Case.bTaken) {
      EXPECT_EQ(Out.Point, Case.Point);
    }
  }
  // Nowhere to hang: nothing is taken.
  World.HangAt = [](const FVector&, const FVector&) { return FALSE; };
  INT Kind = -1;
  // The point left over from the last case is of the allowed kind 3, so only the hanging test can
  // refuse it. The call also passes no target to fill.
  EXPECT_FALSE(Queries().FindSideTransfer(Query, FVector(), Current, FVector(-1, 0, 0), Kind, nullptr));
}

TEST_F(VNTraversalQueriesTest, APipeTopTransferPrefersTheGroupMatchOverAnEarlierClearFallback) {
  VNSettings->VNFlags = 4;
  VN.Context = VNC_Pipe;
  VN.FacingDirection = FVector(0, 0, 1);
  VN.CurrentEdge =
      MakeVNTestEdge(TEK_Segment, FVector(0, 0, -100), FVector(0, 0, 100), FVector(-1, 0, 0), TEF_LedgeOrPipe, 0);
  // A candidate matches when its ElementIndex equals this group, so 7 picks out the second point
  // below.
  World.Group = 7;
  Settings.PipeTopQuery = OpenQuery(0.f, 50.f, 100.f);
  // The first (best) candidate is clear but of index 1; the second matches the group and its
  // sweep is blocked.
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(0, 0, 50), FVector(0, 0, 50), FVector(-1, 0, 0), TEF_LedgeOrPipe, 1));
  World.PointEdges.AddItem(MakeVNTestEdge(TEK_Point, FVector(0, 0, 90), FVector(0, 0, 90), FVector(-1, 0, 0), TEF_LedgeOrPipe, 7));
  // The limit of 80 lies between the candidates at Z 50 and Z 90, so only the one that matches the
  // group is blocked.
  World.Hits = [](const FVNTestWorld::FSweep& _Sweep, FVector&) { return _Sweep.Start.Z > 80.f; };

  FGloamTraversalTarget Out;
  // The match must win against two disadvantages: it is further from the preferred distance of 50,
  // and its sweep hits.
  ASSERT_TRUE(Queries().FindPipeTopTransfer(&Out));
  EXPECT_EQ(Out.Edge.ElementIndex, 7);

  // Takes out the point that matches the group, leaving only the one of index 1.
  World.PointEdges.Remove(1);
  ASSERT_TRUE(Queries().FindPipeTopTransfer(&Out));
  EXPECT_EQ(Out.Edge.ElementIndex, 1) << "the clear fallback";

  // Without groups, or facing down, the search is off.
  World.Group = -1;
  EXPECT_FALSE(Queries().FindPipeTopTransfer(&Out));
  // The group is put back first, so that the facing direction is the only reason left for the
  // refusal.
  World.Group = 7;
  VN.FacingDirection = FVector(0, 0, -1);
  EXPECT_FALSE(Queries().FindPipeTopTransfer(&Out));
}

TEST_F(VNTraversalQueriesTest, ALedgeTransferNeverReturnsToTheHeldEdgeNorWithinAGroupedElement) {
  // A separate object has an address of its own, which makes an edge pointing here belong to a
  // different element from those of MakeVNTestEdge.
  static const BYTE OtherElement = 0;
  VN.Context = VNC_Ledge;
  VN.FacingDirection = FVector(0, 1, 0);
  VN.CurrentEdge =
      MakeVNTestEdge(TEK_Segment, FVector(0, -50, 0), FVector(0, 50, 0), FVector(-1, 0, 0), TEF_LedgeOrPipe, 0);
  // A copy of the held edge on the same element, with only the index changed below.
  FGloamTraversalTarget Sibling = FGloam3CVerticalNavigation::MakeTarget(VN.CurrentEdge, FVector(0, 60, 0));
  Sibling.Edge.ElementIndex = 1;
  FGloamTraversalTarget Foreign = Sibling;
  Foreign.Edge.Element = &OtherElement;
  // The held edge is refused even at another point along it. A sibling on the same element is
  // refused only with flag 4 and a real group together; the same settings let the foreign element
  // through.
  const struct {
    FGloamTraversalTarget Given;
    INT Flags, Group;
    bool bTaken;
  } Cases[] = {
      {FGloam3CVerticalNavigation::MakeTarget(VN.CurrentEdge, FVector(0, 10, 0)), 0, -1, false},
      {Sibling, 0, -1, true},
      {Sibling, 4, -1, true},
      {Sibling, 4, 3, false},
      {Foreign, 4, 3, true},
  };
  for (const auto& Case : Cases) {
    VNSettings->VNFlags = Case.Flags;
    World.Group = Case.Group;
    FGloamTraversalTarget Out;
    // The world holds no edges in this test, so a target taken here can only be the one passed in.
    EXPECT_EQ(Queries().FindLedgeTransfer(&Case.Given, &Out), Case.bTaken) << Case.Flags << " " << Case.Group;
    if (Case.bTaken) {
      EXPECT_EQ(Out.Point, Case.Given.Point);
    }
  }
  // Not facing anywhere, or carrying something: no transfer.
  VN.FacingDirection = FVector();
  // Flag 4 and group 3 are still set from the last case, in which this same target was taken, so
  // the missing direction alone causes the refusal.
  EXPECT_FALSE(Queries().FindLedgeTransfer(&Foreign, nullptr));
  VN.FacingDirection = FVector(0, 1, 0);
  World.bAttached = TRUE;
  EXPECT_FALSE(Queries().FindLedgeTransfer(&Foreign, nullptr));
}

// Adds a held edge 30 ahead of the hero with its normal towards him, and leaves the exits
// themselves to each test.
class VNExitTest : public VNTraversalQueriesTest {
protected:
  void SetUp() override {
    // The base must run first: it finds the settings and saves the flags that TearDown writes
    // back.
    VNTraversalQueriesTest::SetUp();
    VN.CurrentEdge = MakeVNTestEdge(TEK_Segment, FVector(30, -50, 0), FVector(30, 50, 0), FVector(-1, 0, 0),
                                    TEF_LedgeOrPipe);
    // Different from the exit edge's height of 10, so the result shows which of the two heights
    // was used.
    World.TopZ = 42.f;
  }
  // Places the edge 10 above the held one, over the same span, so a test varies only the normal
  // and the flags.
  void AddExitEdge(const FVector& _Normal, DWORD _Flags) {
    World.Edges.AddItem(MakeVNTestEdge(TEK_Segment, FVector(30, -50, 10), FVector(30, 50, 10), _Normal, _Flags));
  }
};

TEST_F(VNExitTest, ADropBeatsAStandAndARailingComesOnlyWithoutALedge) {
  AddExitEdge(FVector(-1, 0, 0), TEF_LedgeOrPipe);
  const struct {
    UBOOL bDrop, bStand;
    INT Kind;
  } Cases[] = {{TRUE, TRUE, VNX_Drop}, {FALSE, TRUE, VNX_Top}, {TRUE, FALSE, VNX_Drop}};
  const FVector Ahead(0, 0, 1);
  for (const auto& Case : Cases) {
    World.bDrop = Case.bDrop;
    World.bStand = Case.bStand;
    FGloamTraversalTarget Out;
    // Both start at -1, which none of the expected results for a ledge uses, so an output that was
    // not written shows up.
    INT Kind = -1, Crouch = -1;
    ASSERT_TRUE(Queries().FindExitTarget(Ahead, Out, Kind, Crouch, FALSE));
    EXPECT_EQ(Kind, Case.Kind);
    EXPECT_EQ(Crouch, 0);
    // The point takes the top test's height, not the edge's.
    EXPECT_EQ(Out.Point, FVector(30, 0, 42));
  }

  // Neither: a railing in reach is the way out, with the crouch flag left alone.
  World.bDrop = World.bStand = FALSE;
  // The ledge is still in the world but now fails both drop and stand, so the search has to go on
  // to the railing.
  World.Edges.AddItem(
      MakeVNTestEdge(TEK_Segment, FVector(30, -50, 100), FVector(30, 50, 100), FVector(-1, 0, 0), TEF_Railing));
  FGloamTraversalTarget Out;
  INT Kind = -1, Crouch = -1;
  ASSERT_TRUE(Queries().FindExitTarget(FVector(0, 0, 1), Out, Kind, Crouch, FALSE));
  EXPECT_EQ(Kind, VNX_Railing);
  EXPECT_EQ(Crouch, -1);
  // The railing keeps its own height of 100; the 42 of the top test applies to ledges only.
  EXPECT_EQ(Out.Point, FVector(30, 0, 100));
}

// Both normals are 90 degrees from the held edge's. Drop, stand and railing tests all pass by
// default, so the turn is the only thing that can refuse these edges.
TEST_F(VNExitTest, AnEdgeTurnedMoreThanFortyFiveDegreesIsNeverAnExit) {
  AddExitEdge(FVector(0, -1, 0), TEF_LedgeOrPipe);
  AddExitEdge(FVector(0, -1, 0), TEF_Railing);
  // The second direction runs along the edges' own normal, which shows that steering towards such
  // an edge does not make it an exit.
  for (const FVector& Direction : {FVector(0, 0, 1), FVector(0, -1, 0), FVector(1, 0, 0)}) {
    FGloamTraversalTarget Out;
    INT Kind = -1, Crouch = -1;
    EXPECT_FALSE(Queries().FindExitTarget(Direction, Out, Kind, Crouch, FALSE));
  }
}

TEST_F(VNExitTest, TheExitHandlerProbesAboveTheHeroWhenNotFacingAnywhere) {
  AddExitEdge(FVector(-1, 0, 0), TEF_LedgeOrPipe);
  VN.Context = VNC_Ledge;
  FGloam3CVNNodeHandler& Exit = *VN.Handlers[FGloam3CVNNodeHandler::Exit];
  // CanStart does the search itself and leaves the kind it found in the handler, which is read
  // below.
  ASSERT_TRUE(Queries().CanStart(Exit));
  ASSERT_FALSE(World.SphereCentres.empty());
  // The hero is at the origin, so the first probe is centred one clearance, 10, straight above
  // him.
  EXPECT_EQ(World.SphereCentres.front(), FVector(0, 0, World.Clearance));
  EXPECT_EQ(Exit.ExitKind, VNX_Drop);

  // A stick held, or no animation node to play, or something carried: no exit.
  VN.InputAxes[1] = 1.f;
  // Each obstacle is removed before the next is set, so every refusal has a single cause.
  EXPECT_FALSE(Queries().CanStart(Exit));
  VN.InputAxes[1] = 0.f;
  World.bAnimNode = FALSE;
  EXPECT_FALSE(Queries().CanStart(Exit));
  World.bAnimNode = TRUE;
  World.bAttached = TRUE;
  EXPECT_FALSE(Queries().CanStart(Exit));
}

TEST_F(VNTraversalQueriesTest, RappelAndDetachStartOnlyWhereTheyCan) {
  FGloam3CVNNodeHandler& Rappel = *VN.Handlers[FGloam3CVNNodeHandler::Rappel];
  // The first row is the plain success. The others change one thing or two: a segment needs
  // sub-kind 5, the edge must be a claw edge, and a rappel cannot start from a rappel.
  const struct {
    BYTE Kind, SubKind;
    DWORD Flags;
    INT Context;
    bool bStarts;
  } Cases[] = {
      {TEK_Point, 0, TEF_Claw, VNC_Claw, true},
      {TEK_Segment, 0, TEF_Claw, VNC_Claw, false},
      {TEK_Segment, 5, TEF_Claw, VNC_Claw, true},
      {TEK_Point, 0, TEF_LedgeOrPipe, VNC_Ledge, false},
      {TEK_Point, 0, TEF_Claw, VNC_Rappel, false},
  };
  for (const auto& Case : Cases) {
    VN.CurrentEdge = MakeVNTestEdge(Case.Kind, FVector(), FVector(0, 0, 10), FVector(-1, 0, 0), Case.Flags);
    // Set after the edge is made, because the assignment above replaces the whole edge, sub-kind
    // included.
    VN.CurrentEdge.SubKind = Case.SubKind;
    VN.Context = Case.Context;
    EXPECT_EQ(Queries().CanStart(Rappel), Case.bStarts) << int(Case.Kind) << " " << int(Case.SubKind);
  }

  // Detach tests the cylinder behind the hero, below by the half-height.
  FGloam3CVNNodeHandler& Detach = *VN.Handlers[FGloam3CVNNodeHandler::Detach];
  World.HeroLocation = FVector(100, 0, 200);
  EXPECT_TRUE(Queries().CanStart(Detach));
  // Exactly one check in total, so the rappel cases above made none and Detach does not try a
  // second place.
  ASSERT_EQ(World.CylinderChecks.size(), 1u);
  // The hero faces +x, so behind him is -x. With an extent of 30 and a clearance of 10, the
  // expected place is x = 60 less GrabClearance, and Z = 200 - 80 = 120.
  const FLOAT Back = VNSettings->GrabClearance + World.Extent.X + World.Clearance;
  EXPECT_EQ(World.CylinderChecks[0], FVector(100 - Back, 0, 200 - World.Extent.Z));
  World.bCylinderFree = FALSE;
  EXPECT_FALSE(Queries().CanStart(Detach));
  World.bCylinderFree = TRUE;
  // The cylinder is free again, so it is the claw jump or ledge hop that refuses the detach.
  World.bClawJumpOrHop = TRUE;
  EXPECT_FALSE(Queries().CanStart(Detach));
}

}  // namespace
