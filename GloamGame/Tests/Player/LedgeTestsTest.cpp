// The climbing moves' ledge tests against a row of ledges, each 200 high with its rim at x = 500
// and its top running on along +x: how high the top is and what stands over it, the drop behind a
// rim, and the way in over the top.
#include "GloamLedgeTests.h"
#include "GloamTraversalEdge.h"
#include "HeroAimTestSupport.h"
#include "UnCollision.h"
#include "GuidanceTestSupport.h"

namespace {

constexpr FLOAT RimX = 500.f;
constexpr FLOAT TopZ = 200.f;

// One ledge per row, each on its own y.
enum ELedgeRow { Plain, RisesGently, RisesSteeply, LowCeiling, HighCeiling, ThinWall, StepDown, Overhang, RowCount };

class LedgeTestsTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    for (INT Row = 0; Row < RowCount; ++Row) {
      const FLOAT Y = RowY(Row);
      const FLOAT Depth = Row == ThinWall ? 20.f : (Row == StepDown ? 20.f : 200.f);
      Level.AddBox(FBox(FVector(RimX, Y - 150.f, 0.f), FVector(RimX + Depth, Y + 150.f, TopZ)));
      // The hero (radius 30) probes 45 in from the rim: a raised part there, clear of the rim.
      if (Row == RisesGently || Row == RisesSteeply) {
        const FLOAT Rise = Row == RisesGently ? 50.f : 80.f;
        Level.AddBox(FBox(FVector(RimX + 35.f, Y - 150.f, TopZ), FVector(RimX + 200.f, Y + 150.f, TopZ + Rise)));
      }
      // Something overhead at the rim, not over the reach.
      if (Row == LowCeiling || Row == HighCeiling) {
        const FLOAT Bottom = TopZ + (Row == LowCeiling ? 80.f : 120.f);
        Level.AddBox(FBox(FVector(RimX - 60.f, Y - 150.f, Bottom), FVector(RimX + 12.f, Y + 150.f, Bottom + 100.f)));
      }
      // Over the top a little in from the rim, low.
      if (Row == Overhang) {
        Level.AddBox(FBox(FVector(RimX + 35.f, Y - 150.f, TopZ + 60.f), FVector(RimX + 200.f, Y + 150.f, TopZ + 200.f)));
      }
      // Past a thin rim, a floor 150 lower.
      if (Row == StepDown) Level.AddBox(FBox(FVector(RimX + 20.f, Y - 150.f, 0.f), FVector(RimX + 200.f, Y + 150.f, 50.f)));
    }
    // A wall standing on the floor, for the ground overlap ahead.
    Level.AddBox(FBox(FVector(-940.f, 1700.f, 0.f), FVector(-900.f, 1900.f, 300.f)));
    // A post in the way of a body hanging under the edges of the walk tests, left of x = 0.
    Level.AddBox(FBox(FVector(-40.f, -100.f, 100.f), FVector(-30.f, 0.f, 150.f)));
    FHeroAimFixture::SetUp();
    Hero->SetLocation(FVector(-1500.f, 0.f, 90.f));
  }
  static FLOAT RowY(INT _Row) { return -1600.f + 420.f * (FLOAT)_Row; }
  static FVector Rim(INT _Row) { return FVector(RimX, RowY(_Row), TopZ); }

  const FVector Inward = FVector(1.f, 0.f, 0.f);
};

TEST_F(LedgeTestsTest, TheLedgeTopRisesNoMoreThan35DegreesAndACeilingLeavesCrouchingRoom) {
  const struct {
    ELedgeRow Row;
    const char* Name;
    UBOOL bFound;
    FLOAT Top;
    INT Ceiling;
  } Cases[] = {
      {Plain, "a flat top", TRUE, TopZ, 0},
      {RisesGently, "50 up over the reach of 80 (32 degrees)", TRUE, TopZ + 50.f, 0},
      {RisesSteeply, "80 up over the reach of 80 (45 degrees), the space above free", FALSE, 0.f, 0},
      {LowCeiling, "a ceiling 80 over the top, below twice the probe height", FALSE, 0.f, 0},
      {HighCeiling, "a ceiling 120 over the top", TRUE, TopZ, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FLOAT Top = -1.f;
    INT Ceiling = -1;
    EXPECT_EQ(FindLedgeTop(Rim(Case.Row), Inward, Hero, FALSE, FALSE, Top, Ceiling), Case.bFound);
    if (Case.bFound) {
      EXPECT_NEAR(Top, Case.Top, 1.f);
      EXPECT_EQ(Ceiling, Case.Ceiling);
    }
  }
}

TEST_F(LedgeTestsTest, TheDropBehindARimAndTheWayInOverTheTop) {
  const struct {
    ELedgeRow Row;
    const char* Name;
    UBOOL bDrop;
    UBOOL bWayIn;
  } Cases[] = {
      {Plain, "a deep top: no drop, room to move in", FALSE, TRUE},
      {ThinWall, "a wall 20 thick: nothing behind it within the body's height", TRUE, TRUE},
      {StepDown, "a floor 150 lower behind the rim", TRUE, TRUE},
      {Overhang, "the body's way in meets an overhang", FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(CanStandOnLedge(Rim(Case.Row), Inward, Hero, TRUE, TopZ, 30.f, FALSE, FALSE), Case.bDrop);
    EXPECT_EQ(CanHangAtLedge(Rim(Case.Row), Inward, Hero, TRUE, TopZ, FALSE, FALSE), Case.bWayIn);
  }
}

TEST_F(LedgeTestsTest, GroundAheadTakesOnlyWalkableContacts) {
  // The threshold is the sine of the walkable slope's cosine (45 degrees), not the cosine.
  EXPECT_NEAR(GetGroundAheadMinNormalZ(), 0.6496369f, 1e-5f);
  // Standing on the floor, the overlap just ahead and below meets it.
  Hero->SetLocation(FVector(-1500.f, 0.f, 86.f));
  FCheckResult Hit(1.f);
  EXPECT_TRUE(FindGroundOverlapAhead(Hero->Location - FVector(0.f, 0.f, 86.f), FVector(1.f, 0.f, 0.f), Hero, Hit));
  EXPECT_GT(Hit.Normal.Z, 0.65f);
  EXPECT_EQ(Hit.Next, nullptr);
  // At the foot of a wall the body ahead overlaps the wall and the floor: the floor answers.
  ASSERT_TRUE(FindGroundOverlapAhead(FVector(-1000.f, 1800.f, 86.f), FVector(1.f, 0.f, 0.f), Hero, Hit));
  EXPECT_GT(Hit.Normal.Z, 0.65f) << Hit.Normal.X << " " << Hit.Normal.Y << " " << Hit.Normal.Z;
  // In the air, nothing.
  EXPECT_FALSE(FindGroundOverlapAhead(FVector(-1500.f, 0.f, 1000.f), FVector(1.f, 0.f, 0.f), Hero, Hit));
}

// A ledge edge 200 up, its wall on +y.
FGloamTraversalEdge LedgeEdge(const FVector& _Start, const FVector& _End, const FVector& _Normal) {
  FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, FVector(0, 0, 1), TEF_LedgeOrPipe);
  Edge.Kind = TEK_Segment;
  Edge.Normal = _Normal;
  return Edge;
}

TEST_F(LedgeTestsTest, TheEdgeWalkCrossesOntoEdgesThatGoOnAndStopsAtTurns) {
  const FGloamTraversalEdge First = LedgeEdge(FVector(0, 0, 200), FVector(100, 0, 200), FVector(0, -1, 0));
  const FGloamTraversalEdge Straight = LedgeEdge(FVector(100, 0, 200), FVector(200, 0, 200), FVector(0, -1, 0));
  // Round a corner of the wall, a quarter turn.
  const FGloamTraversalEdge Turn = LedgeEdge(FVector(100, 0, 200), FVector(100, -100, 200), FVector(1, 0, 0));
  const struct {
    const char* Name;
    TArray<FGloamTraversalEdge> Edges;
    FVector From, Direction;
    FLOAT Distance;
    UBOOL bWalked;
    FVector Reached;
    FVector EdgeEnd;
  } Cases[] = {
      {"on along the edge that goes straight on", {First, Turn, Straight}, FVector(10, 0, 200), FVector(1, 0, 0), 150.f,
       TRUE, FVector(160, 0, 200), Straight.End},
      {"a quarter turn is more than the walk turns", {First, Turn}, FVector(10, 0, 200), FVector(1, 0, 0), 150.f,
       FALSE, FVector(), FVector()},
      {"backwards, within the edge", {First}, FVector(90, 0, 200), FVector(-1, 0.2f, 0), 50.f, TRUE,
       FVector(40, 0, 200), First.End},
      {"square to the edge", {First, Straight}, FVector(10, 0, 200), FVector(0.5f, 1, 0), 20.f, FALSE, FVector(), FVector()},
      {"no direction", {First}, FVector(10, 0, 200), FVector(), 20.f, FALSE, FVector(), FVector()},
      {"no distance, a clear step", {First}, FVector(60, 0, 200), FVector(1, 0, 0), 0.005f, TRUE, FVector(60, 0, 200), First.End},
      {"no distance, the step meets the post", {First}, FVector(10, 0, 200), FVector(-1, 0, 0), 0.005f, FALSE,
       FVector(), FVector()},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ClearHeldGuidancePoints(*Hero);
    for (const FGloamTraversalEdge& Edge : Case.Edges) HoldGuidancePoint(*Hero, Edge);
    FGloamTraversalEdge Edge;
    Edge.Start = FVector(-7, -7, -7);
    FVector Point(-7, -7, -7);
    EXPECT_EQ(WalkAlongEdges(Hero, First, Case.From, Case.Direction, Case.Distance, 30.f, Edge, Point, FALSE, FALSE),
              Case.bWalked);
    if (Case.bWalked) {
      EXPECT_TRUE(Point.Equals(Case.Reached, 0.01f)) << Point.X << " " << Point.Y << " " << Point.Z;
      EXPECT_EQ(Edge.End, Case.EdgeEnd) << "the edge as the guidance holds it, not turned for the walk";
    } else {
      EXPECT_EQ(Point, FVector(-7, -7, -7)) << "nothing written";
      EXPECT_EQ(Edge.Start, FVector(-7, -7, -7));
    }
  }
  // Only a linear edge is walked.
  FGloamTraversalEdge Point = First;
  Point.Kind = TEK_Point;
  FGloamTraversalEdge Edge;
  FVector Reached;
  EXPECT_FALSE(WalkAlongEdges(Hero, Point, FVector(10, 0, 200), FVector(1, 0, 0), 5.f, 30.f, Edge, Reached, FALSE, FALSE));
}

TEST_F(LedgeTestsTest, TheWalksSameKindKeepsPipesLedgesAndClawSurfacesApart) {
  FGloamTraversalEdge Ledge = LedgeEdge(FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, -1, 0));
  FGloamTraversalEdge Pipe = LedgeEdge(FVector(0, 0, 0), FVector(10, 0, 100), FVector(0, -1, 0));
  FGloamTraversalEdge Claw = Ledge;
  Claw.Flags = TEF_Claw;
  Claw.Kind = TEK_Triangle;
  FGloamTraversalEdge Plain = Claw;
  Plain.Flags = 0;
  EXPECT_EQ(GetEdgeWalkClass(Ledge), 1);
  EXPECT_EQ(GetEdgeWalkClass(Pipe), 2);
  EXPECT_EQ(GetEdgeWalkClass(Claw), 3);
  EXPECT_EQ(GetEdgeWalkClass(Plain), 1);
}

}  // namespace
