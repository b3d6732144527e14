// The climbing move's searches: the reachable and node edges, the walk along the held edge with its
// limits and transfers, the tests on those lists, how a move between two targets is classified,
// and the order of scored candidates.
#include "3C/Gloam3CComponentManager.h"
#include "GloamHangTests.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClass.h"
#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

FGloamTraversalTarget Target(const FVector& _Point, const FVector& _Normal) {
  FGloamTraversalEdge Edge;
  Edge.Normal = _Normal;
  return FGloam3CVerticalNavigation::MakeTarget(Edge, _Point);
}

TEST(VNEdgeSearchTest, ClassifyTransitionSplitsMovesByTheNormalsAndTheSide) {
  UGloam3CSettings_VN* Settings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  const FLOAT Saved = Settings->EntryStepBack;
  Settings->EntryStepBack = 40.f;
  FGloam3CVerticalNavigation VN(nullptr, nullptr);
  const FVector Out(-1, 0, 0);
  const struct {
    FVector ToPoint, ToNormal;
    INT Expected;
  } Cases[] = {
      {FVector(-100, 0, 0), Out, 5},            // farther out along the normal
      {FVector(100, 0, 0), Out, 6},             // farther in
      {FVector(0, 0, 100), Out, 0},             // straight up the wall
      {FVector(-19, 0, 0), Out, 0},             // within half the step back
      {FVector(0, 100, 0), FVector(0, 1, 0), 4},   // round a corner, towards the new normal
      {FVector(0, 100, 0), FVector(0, -1, 0), 2},
      {FVector(0, -100, 0), FVector(0, -1, 0), 3},
      {FVector(0, -100, 0), FVector(0, 1, 0), 1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(VN.ClassifyTransition(Target(FVector(), Out), Target(Case.ToPoint, Case.ToNormal)), Case.Expected)
        << Case.ToPoint.X << "," << Case.ToPoint.Y << "," << Case.ToPoint.Z;
  }
  Settings->EntryStepBack = Saved;
}

TEST(VNEdgeSearchTest, CandidatesSortByDescendingScoreWithScoresThatAreNotNumbersLast) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  std::mt19937 Random(7);
  std::uniform_real_distribution<FLOAT> Score(-100.f, 100.f);
  for (const INT Count : {0, 1, 2, 7, 8, 9, 100, 1000}) {
    TArray<FGloamTraversalCandidate> Candidates;
    Candidates.AddZeroed(Count);
    for (INT Index = 0; Index < Count; ++Index) {
      // Repeats and a few NaNs among them.
      Candidates(Index).Score = Index % 13 == 5 ? NaN : (Index % 4 == 0 ? 1.f : Score(Random));
    }
    FGloam3CVerticalNavigation::SortCandidates(Count ? &Candidates(0) : nullptr, Count);
    INT Index = 0;
    while (Index < Count && !std::isnan(Candidates(Index).Score)) ++Index;
    for (INT Rest = Index; Rest < Count; ++Rest) EXPECT_TRUE(std::isnan(Candidates(Rest).Score)) << Count;
    for (INT Next = 1; Next < Index; ++Next) {
      EXPECT_GE(Candidates(Next - 1).Score, Candidates(Next).Score) << Count << " at " << Next;
    }
  }
}

// A hero in the air beside a wall of edges it can climb, with the climbing tuning it is tested
// with (restored afterwards).
class VNEdgeWalkTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN);
    Tuning = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
    SavedWalk = Tuning->EdgeWalkQuery;
    SavedTransfer = Tuning->TransferQuery;
    SavedShape = Tuning->ReachableEdgeShape;
    for (INT Index = 0; Index < 6; ++Index) SavedFloats[Index] = *SavedFloatFields()[Index];
    Tuning->EdgeWalkQuery.MaxDistance = 10.f;
    Tuning->EdgeWalkQuery.KindMask = TEF_LedgeOrPipe | TEF_Claw;
    Tuning->TransferQuery.MinDistance = 20.f;
    Tuning->TransferQuery.PreferredDistance = 60.f;
    Tuning->TransferQuery.MaxDistance = 100.f;
    Tuning->EdgeWalkMargin = 1000.f;
    Tuning->PointLimitDepth = 100.f;
    Tuning->TransferAngle = 45.f;
    Tuning->VNFlags = 0;
    Hero->SetLocation(FVector(-60, 0, 300));
  }
  void TearDown() override {
    Tuning->EdgeWalkQuery = SavedWalk;
    Tuning->TransferQuery = SavedTransfer;
    Tuning->ReachableEdgeShape = SavedShape;
    for (INT Index = 0; Index < 6; ++Index) *SavedFloatFields()[Index] = SavedFloats[Index];
    FHeroAimFixture::TearDown();
  }
  std::array<FLOAT*, 6> SavedFloatFields() const {
    return {&Tuning->EdgeWalkMargin, &Tuning->PointLimitDepth, &Tuning->TransferAngle, &Tuning->ReachableEdgeMinHeight,
            &Tuning->ReachableEdgeMaxHeight, &Tuning->GrabClearance};
  }
  // A ledge-or-pipe segment facing the hero (-x), of its own element.
  FGloamTraversalEdge Segment(const FVector& _Start, const FVector& _End, const FVector& _Normal = FVector(-1, 0, 0)) {
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, FVector(0, 0, 1), TEF_LedgeOrPipe);
    Edge.Kind = TEK_Segment;
    Edge.Normal = _Normal;
    Edge.Element = &Elements[NextElement % 8];
    Edge.ElementIndex = NextElement++;
    return Edge;
  }
  FGloamTraversalEdge& AddEdge(const FGloamTraversalEdge& _Edge) {
    return *HoldGuidancePoint(*Hero, _Edge);
  }
  void Hold(const FGloamTraversalEdge& _Edge) {
    VN->CurrentEdge = _Edge;
    VN->RefreshEdgeLimits();
  }
  INT CountTransfersTo(const FGloamTraversalEdge& _Edge) const {
    INT Count = 0;
    for (const FGloamVNTransfer& Transfer : VN->Transfers) Count += Transfer.Target.Edge.IsSameEdge(_Edge) ? 1 : 0;
    return Count;
  }

  FGloam3CVerticalNavigation* VN = nullptr;
  UGloam3CSettings_VN* Tuning = nullptr;
  FGloamVNNodeQuery SavedWalk, SavedTransfer;
  FGloamGuidanceQuery SavedShape;
  FLOAT SavedFloats[6] = {};
  BYTE Elements[8] = {};
  INT NextElement = 0;
};

TEST_F(VNEdgeWalkTest, AHeldPointGivesOneLimitBelowThePawnAndAFreshRefreshStartsAtRateOne) {
  VN->AnimRate = 0.5f;
  VN->bHalfAnimRequested = 1;
  VN->Transfers.AddZeroed(1);
  FGloamTraversalEdge Point;
  Point.Kind = TEK_Point;
  Point.Element = &Elements[0];
  Hold(Point);
  ASSERT_EQ(VN->Limits.Num(), 1);
  EXPECT_EQ(VN->Limits(0).Point, FVector(-60, 0, 200));
  EXPECT_EQ(VN->Limits(0).Direction, FVector(0, 0, 1));
  EXPECT_EQ(VN->Transfers.Num(), 0);
  EXPECT_EQ(VN->AnimRate, 1.f);
  EXPECT_EQ(VN->bHalfAnimRequested, 0);
}

TEST_F(VNEdgeWalkTest, WithoutAContinuationEachWayEndsAtTheProjectedPoint) {
  // The held edge is not among the guidance's: the first probe each way finds nothing.
  Hold(Segment(FVector(0, -100, 300), FVector(0, 100, 300)));
  ASSERT_EQ(VN->Limits.Num(), 2);
  EXPECT_EQ(VN->Limits(0).Point, FVector(0, 0, 300));
  EXPECT_EQ(VN->Limits(0).Direction, FVector(0, 1, 0));
  EXPECT_EQ(VN->Limits(1).Point, FVector(0, 0, 300));
  EXPECT_EQ(VN->Limits(1).Direction, FVector(0, -1, 0));
}

TEST_F(VNEdgeWalkTest, TheWalkEndsAtTheHeldEdgesEndsEvenThoughTheSamplesSnapBackThere) {
  // A margin so wide that only the ends can stop the walk.
  Tuning->EdgeWalkMargin = 1e6f;
  Hold(AddEdge(Segment(FVector(0, -95, 300), FVector(0, 103, 300))));
  ASSERT_EQ(VN->Limits.Num(), 2);
  EXPECT_TRUE(VN->Limits(0).Point.Equals(FVector(0, 103, 300), 1e-3f));
  EXPECT_EQ(VN->Limits(0).Direction, FVector(0, 1, 0));
  EXPECT_TRUE(VN->Limits(1).Point.Equals(FVector(0, -95, 300), 1e-3f));
  EXPECT_EQ(VN->Limits(1).Direction, FVector(0, -1, 0));
  // A limit counts only where it lies.
  EXPECT_TRUE(VN->IsTransferOrLimit(VN->Limits(0).Point, FVector(0, 1, 0)));
  EXPECT_FALSE(VN->IsTransferOrLimit(VN->Limits(0).Point - FVector(0, 1, 0), FVector(0, 1, 0)));
}

TEST_F(VNEdgeWalkTest, ThePawnsMarginStopsTheWalkBeforeTheEnds) {
  Tuning->EdgeWalkMargin = 25.f;
  Hold(AddEdge(Segment(FVector(0, -1000, 300), FVector(0, 1000, 300))));
  EXPECT_EQ(VN->Limits.Num(), 0) << "the margin ends the walk, not a dead end";
}

TEST_F(VNEdgeWalkTest, ACrossingPipeGivesTransfersOnlyWithinFiveDegreesOfPerpendicular) {
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -300, 300), FVector(0, 300, 300)));
  const struct {
    FLOAT TiltDegrees;
    UBOOL bTransfer;
  } Cases[] = {{0.f, TRUE}, {4.f, TRUE}, {10.f, FALSE}};
  for (const auto& Case : Cases) {
    const FLOAT Tilt = Case.TiltDegrees * (FLOAT)PI / 180.f;
    const FVector Along(0, std::sin(Tilt), std::cos(Tilt));
    ClearHeldGuidancePoints(*Hero);
    HoldGuidancePoint(*Hero, Held);
    const FGloamTraversalEdge Pipe = AddEdge(Segment(FVector(0, 50, 300) - Along * 100.f, FVector(0, 50, 300) + Along * 100.f));
    Hold(Held);
    EXPECT_EQ(CountTransfersTo(Pipe) > 0, Case.bTransfer) << Case.TiltDegrees;
    for (const FGloamVNTransfer& Transfer : VN->Transfers) {
      // Each side point lies on the pipe, 0.707 of the reach from the crossing.
      EXPECT_NEAR((Transfer.Target.Point - FVector(0, 50, 300)).Size(), 0.70710677f * 60.f, 1e-2f);
      // It starts on the held edge, 0.707 of the reach from the crossing on the sample's side (at
      // the crossing for the sample that lies on it).
      EXPECT_EQ(Transfer.SideA, Transfer.From);
      const FLOAT FromCrossing = (Transfer.From - FVector(0, 50, 300)).Size();
      EXPECT_TRUE(FromCrossing < 1e-2f || std::fabs(FromCrossing - 0.70710677f * 60.f) < 1e-2f) << FromCrossing;
      EXPECT_TRUE(Transfer.SideB.Equals(FVector(0, 50, 300), 1e-3f));
    }
  }
}

TEST_F(VNEdgeWalkTest, OnAPipeTheCrossingBecomesOneTransferPointWithItsAllowedSides) {
  VN->Context = VNC_Pipe;
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -300, 300), FVector(0, 300, 300)));
  // The crossing edge's lower side reaches only 30 below the crossing: that side point is off it.
  AddEdge(Segment(FVector(0, 50, 270), FVector(0, 50, 400)));
  Hold(Held);
  ASSERT_EQ(VN->TransferPoints.Num(), 1);
  EXPECT_TRUE(VN->TransferPoints(0).Point.Equals(FVector(0, 50, 300), 1e-3f));
  EXPECT_EQ(VN->TransferPoints(0).bLeftAllowed, 1);
  EXPECT_EQ(VN->TransferPoints(0).bRightAllowed, 0);
  FLOAT Distance = -1.f;
  INT bLeft = -1, bRight = -1;
  EXPECT_TRUE(VN->FindTransferPoint(FVector(0, 53, 300), 4.f, Distance, bLeft, bRight));
  EXPECT_NEAR(Distance, 3.f, 1e-3f);
  EXPECT_EQ(bLeft, 1);
  EXPECT_EQ(bRight, 0);
  EXPECT_FALSE(VN->FindTransferPoint(FVector(0, 55, 300), 4.f, Distance, bLeft, bRight));
}

TEST_F(VNEdgeWalkTest, ASidePointExactlyAtTheCrossingEdgesEndIsRejected) {
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -300, 300), FVector(0, 300, 300)));
  const FLOAT Side = 0.70710677f * 60.f;
  const FGloamTraversalEdge Pipe = AddEdge(Segment(FVector(0, 50, 300 - Side), FVector(0, 50, 300 + Side)));
  Hold(Held);
  EXPECT_EQ(CountTransfersTo(Pipe), 0);
}

TEST_F(VNEdgeWalkTest, ADeadEndReachesOverTheGapAndTheTransferMatchesOnlyTowardsIt) {
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -100, 300), FVector(0, 100, 300)));
  const FGloamTraversalEdge Beyond = AddEdge(Segment(FVector(0, 140, 300), FVector(0, 300, 300)));
  // Too close across its own gap to be a transfer.
  AddEdge(Segment(FVector(0, -115, 300), FVector(0, -300, 300)));
  Hold(Held);
  ASSERT_EQ(VN->Transfers.Num(), 1);
  const FGloamVNTransfer& Transfer = VN->Transfers(0);
  EXPECT_TRUE(Transfer.Target.Edge.IsSameEdge(Beyond));
  EXPECT_TRUE(Transfer.From.Equals(FVector(0, 100, 300), 1e-3f));
  EXPECT_TRUE(Transfer.Target.Point.Equals(FVector(0, 140, 300), 1e-3f));

  FGloamTraversalTarget Out;
  const struct {
    FVector Point, Direction;
    UBOOL bMatch;
  } Cases[] = {
      {FVector(0, 100, 300), FVector(0, 1, 0), TRUE},    // at the dead end, towards the gap
      {FVector(0, 100, 300), FVector(0, -1, 0), FALSE},  // turned away
      {FVector(0, 104, 300), FVector(0, 1, 0), TRUE},    // within 5 of where it starts
      {FVector(0, 60, 300), FVector(0, 1, 0), FALSE},    // far back along the edge
  };
  for (const auto& Case : Cases) {
    Out = FGloamTraversalTarget();
    EXPECT_EQ(VN->MatchTransfer(Case.Point, Case.Direction, &Out), Case.bMatch) << Case.Point.Y << " " << Case.Direction.Y;
    EXPECT_EQ(Out.Edge.IsSameEdge(Beyond), Case.bMatch);
    EXPECT_EQ(VN->IsTransferOrLimit(Case.Point, Case.Direction), Case.bMatch || Case.Point == FVector(0, 100, 300));
  }
}

TEST_F(VNEdgeWalkTest, TransfersAndLimitsAreNeverListedTwice) {
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -100, 300), FVector(0, 100, 300)));
  Hold(Held);
  const FGloamTraversalTarget Target = FGloam3CVerticalNavigation::MakeTarget(Held, FVector(1, 2, 3));
  VN->AddTransfer(Target, FVector(1, 1, 1), FVector(2, 2, 2), FVector(3, 3, 3));
  VN->AddTransfer(Target, FVector(1, 1, 1), FVector(2, 2, 2), FVector(3, 3, 3));
  VN->AddTransfer(Target, FVector(1, 1, 1), FVector(2, 2, 2), FVector(3, 3, 4));
  EXPECT_EQ(VN->Transfers.Num(), 2);
}

TEST_F(VNEdgeWalkTest, UsableEdgesAreThoseTheHeroCanHangFrom) {
  const FGloamTraversalEdge Ledge = Segment(FVector(0, -100, 300), FVector(0, 100, 300));
  const struct {
    const char* Name;
    BYTE SubKind;
    FVector Normal;
    FVector End;
    UBOOL bUsable;
  } Cases[] = {
      {"ledge", 0, FVector(-1, 0, 0), FVector(0, 100, 300), TRUE},
      {"never climbed", 3, FVector(-1, 0, 0), FVector(0, 100, 300), FALSE},
      {"normal too steep", 0, FVector(-0.5f, 0, 0.8660254f), FVector(0, 100, 300), FALSE},
      {"slope between ledge and pipe", 0, FVector(-1, 0, 0), FVector(0, 100, 500), FALSE},
      {"pipe", 0, FVector(-1, 0, 0), FVector(0, -100, 600), TRUE},
  };
  for (const auto& Case : Cases) {
    FGloamTraversalEdge Edge = Ledge;
    Edge.SubKind = Case.SubKind;
    Edge.Normal = Case.Normal;
    Edge.End = Case.End;
    EXPECT_EQ(VN->IsEdgeUsable(FGloam3CVerticalNavigation::MakeTarget(Edge, FVector(0, -100, 300))), Case.bUsable)
        << Case.Name;
  }
  // A body that would stand in a wall cannot hang there.
  ASSERT_TRUE(Level.SpawnStaticMeshBox(FBox(FVector(-60, -120, 150), FVector(-40, -80, 320))));
  EXPECT_FALSE(VN->IsEdgeUsable(FGloam3CVerticalNavigation::MakeTarget(Ledge, FVector(0, -100, 300))));
}

TEST_F(VNEdgeWalkTest, AHangingBodyWhoseFeetClearTheFloorHangsAndOneThatReachesItDoesNot) {
  // The body is 172 high (half-height 86) with its top at the point; the floor is at 0.
  const FVector Normal(-1, 0, 0);
  const struct {
    FLOAT Height;
    UBOOL bHangs;
    BYTE Reason;
  } Cases[] = {
      {300.f, TRUE, 0},
      {200.f, TRUE, 0},
      {174.f, TRUE, 0},
      {170.f, FALSE, 1},
  };
  for (const auto& Case : Cases) {
    BYTE Reason = 255;
    EXPECT_EQ(CanHangAtPoint(GetHeroSettingsCache(), Hero, FVector(0, 0, Case.Height), Normal, &Reason), Case.bHangs)
        << Case.Height;
    EXPECT_EQ(Reason, Case.Reason) << Case.Height;
  }
}

TEST_F(VNEdgeWalkTest, TheReachableEdgeIsTheFirstOneTheHeroGetsToAndNothingChangesWithoutOne) {
  Tuning->ReachableEdgeMinHeight = 100.f;
  Tuning->ReachableEdgeMaxHeight = 500.f;
  Hero->SetLocation(FVector(0, 0, 90));
  // Looking along +x at an edge whose normal points the same way.
  const FGloamTraversalEdge Edge = AddEdge(Segment(FVector(100, -100, 420), FVector(100, 100, 420), FVector(1, 0, 0)));
  FGloamTraversalTarget Out;
  Out.Point = FVector(7, 7, 7);
  EXPECT_TRUE(VN->FindReachableEdge(FVector(1, 0, 0), 300.f, FALSE, Out, FVector(), FALSE));
  EXPECT_TRUE(Out.Edge.IsSameEdge(Edge));
  EXPECT_TRUE(Out.Point.Equals(FVector(100, 0, 420), 1e-3f));

  // Facing mode: the normal within 10 degrees of the reversed facing.
  const struct {
    FLOAT FacingDegrees;
    UBOOL bFound;
  } Cases[] = {{180.f, TRUE}, {175.f, TRUE}, {165.f, FALSE}};
  for (const auto& Case : Cases) {
    const FLOAT A = Case.FacingDegrees * (FLOAT)PI / 180.f;
    FGloamTraversalTarget Facing;
    EXPECT_EQ(VN->FindReachableEdge(FVector(1, 0, 0), 300.f, TRUE, Facing, FVector(std::cos(A), std::sin(A), 0), FALSE),
              Case.bFound)
        << Case.FacingDegrees;
  }

  // A wall in the way of the body.
  ASSERT_TRUE(Level.SpawnStaticMeshBox(FBox(FVector(60, -200, 0), FVector(80, 200, 600))));
  Out.Point = FVector(7, 7, 7);
  Out.Edge = FGloamTraversalEdge();
  EXPECT_FALSE(VN->FindReachableEdge(FVector(1, 0, 0), 300.f, FALSE, Out, FVector(), FALSE));
  EXPECT_EQ(Out.Point, FVector(7, 7, 7));
  EXPECT_FALSE(Out.Edge.Element);
}

TEST_F(VNEdgeWalkTest, TheNodeSearchSkipsTheHeldEdgeUnlessAllowedAndEdgesNearTheVertical) {
  Hero->SetLocation(FVector(-60, 0, 300));
  FGloam3CVNNodeHandler* Detach = VN->Handlers[FGloam3CVNNodeHandler::Detach];
  const FGloamTraversalEdge Held = AddEdge(Segment(FVector(0, -100, 380), FVector(0, 100, 380)));
  VN->CurrentEdge = Held;
  FGloamGuidanceQuery Shape = MakeVNSearchQuery();
  FGloamTraversalTarget Out;
  EXPECT_FALSE(Detach->FindNodeEdge(Hero->Location, FVector(1, 0, 0), Shape, 200.f, 0.f, 200.f, Out, FALSE, FALSE));
  EXPECT_TRUE(Detach->FindNodeEdge(Hero->Location, FVector(1, 0, 0), Shape, 200.f, 0.f, 200.f, Out, FALSE, TRUE));
  EXPECT_TRUE(Out.Edge.IsSameEdge(Held));
  // A pipe within the angle tolerance of the vertical is no node.
  ClearHeldGuidancePoints(*Hero);
  AddEdge(Segment(FVector(0, 0, 300), FVector(0, 30, 420)));
  VN->CurrentEdge = FGloamTraversalEdge();
  EXPECT_FALSE(Detach->FindNodeEdge(Hero->Location, FVector(1, 0, 0), Shape, 200.f, 0.f, 200.f, Out, FALSE, FALSE));
}

TEST_F(VNEdgeWalkTest, TheGuidanceKeepsCandidatesInItsVolumeBestFirst) {
  // From the origin along +x, heights 0 to 200 above it, 300 far.
  const FVector Origin(0, 0, 0);
  const struct {
    const char* Name;
    FVector Start, End;
    UBOOL bIn;
  } Cases[] = {
      {"near and ahead", FVector(100, -50, 100), FVector(100, 50, 100), TRUE},
      {"far ahead", FVector(250, -50, 100), FVector(250, 50, 100), TRUE},
      {"too high", FVector(100, -50, 250), FVector(100, 50, 250), FALSE},
      {"below", FVector(100, -50, -10), FVector(100, 50, -10), FALSE},
      {"out of reach", FVector(350, -50, 100), FVector(350, 50, 100), FALSE},
      {"behind, outside the planes", FVector(-100, -50, 100), FVector(-100, 50, 100), FALSE},
  };
  for (const auto& Case : Cases) AddEdge(Segment(Case.Start, Case.End));
  FGloamGuidanceQuery Shape = MakeVNSearchQuery();
  Shape.mSectorAngle = 90.f;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Shape, 300.f, 0.f, 200.f, FALSE);
  TArray<FGloamTraversalCandidate> Found;
  EXPECT_TRUE(Hero->mEnvironmentProbe->EvaluateMove(Found, Shape, Origin, FVector(1, 0, 0), 300.f, 0.f, 200.f, Scorer, 0,
                                                    FALSE));
  ASSERT_EQ(Found.Num(), 2);
  EXPECT_EQ(Found(0).Target.Point, FVector(100, 0, 100)) << "the nearer edge scores higher";
  EXPECT_EQ(Found(1).Target.Point, FVector(250, 0, 100));
  EXPECT_GT(Found(0).Score, Found(1).Score);
  for (const FGloamTraversalCandidate& Candidate : Found) EXPECT_TRUE(std::isfinite(Candidate.Score));
  // Without the planes (a sector of 180) the edge behind counts too.
  Shape.mSectorAngle = 180.f;
  EXPECT_TRUE(Hero->mEnvironmentProbe->EvaluateMove(Found, Shape, Origin, FVector(1, 0, 0), 300.f, 0.f, 200.f, Scorer, 0,
                                                    FALSE));
  EXPECT_EQ(Found.Num(), 3);
  // Nothing in the volume: no candidates.
  EXPECT_FALSE(Hero->mEnvironmentProbe->EvaluateMove(Found, Shape, Origin, FVector(1, 0, 0), 300.f, 500.f, 600.f, Scorer, 0,
                                                    FALSE));
  EXPECT_EQ(Found.Num(), 0);
  // The query's flag mask holds for the moves too: edges that share none of its bits are left out.
  Shape.mFlagMask = TEF_Claw;
  EXPECT_FALSE(Hero->mEnvironmentProbe->EvaluateMove(Found, Shape, Origin, FVector(1, 0, 0), 300.f, 0.f, 200.f, Scorer, 0,
                                                    FALSE));
}

TEST_F(VNEdgeWalkTest, TheHangPathIsBlockedByWhatStandsBetweenTheTwoHangingPlaces) {
  const FVector Normal(-1, 0, 0);
  EXPECT_TRUE(IsHangPathClear(Hero, FVector(0, -100, 300), Normal, FVector(0, 100, 300), Normal));
  // A post where the body passes, in front of the wall.
  ASSERT_TRUE(Level.SpawnStaticMeshBox(FBox(FVector(-60, -5, 150), FVector(-30, 5, 320))));
  EXPECT_FALSE(IsHangPathClear(Hero, FVector(0, -100, 300), Normal, FVector(0, 100, 300), Normal));
  // Short of the post on the same side, the way is clear.
  EXPECT_TRUE(IsHangPathClear(Hero, FVector(0, -100, 300), Normal, FVector(0, -60, 300), Normal));
}

}  // namespace
