// The hero's walking traversals: the lazy checks and their step distances, the corner neighbours,
// the sweep's fallback, the drop test, the ledge crossing, the climb target and the edge stop,
// and the settings cache's probes.
#include "Gloam3CSettingsCornerLock.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalSettings.h"
#include "GuidanceData.h"
#include "Targeting/GloamTargetingSettings.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnClass.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "TestLevelBuilder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// He is spawned with his centre at this height, so his feet rest on the floor's top at z 0.
constexpr FLOAT HalfHeight = 80.f;

// Fixture giving its tests a hero at the origin and a new level. The settings are freshly
// constructed objects, so the tests read bounds such as LowEdgeHeight from them rather than
// repeating numbers, and override just the fields they depend on.
class HeroTraversalTest : public testing::Test {
protected:
  // The level is built first, since the floor and the hero are spawned into it. The fatal check on
  // the hero ends SetUp when the spawn fails, and GoogleTest then skips the test body, so the
  // tests can use Hero without checking it again.
  void SetUp() override {
    Level.Build();
    // A floor from x -500 to 120: beyond it the world drops away.
    Level.SpawnStaticMeshBox(FBox(FVector(-500, -500, -20), FVector(120, 500, 0)));
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, HalfHeight), 30.f, HalfHeight, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    Settings = ConstructObject<UGloamHeroSettings>(Hero);
    Settings->mTraversalSettings = ConstructObject<UGloamTraversalSettings>(Settings);
    Settings->mDropSettings = ConstructObject<UGloamDropSettings>(Settings);
    Hero->mHeroSettings = Settings;
    Hero->Physics = PHYS_Walking;
  }
  UGloamTraversalSettings* Traversal() const { return Settings->mTraversalSettings; }
  // The guidance margin, or 0 for a hero without a probe. It has to be added to the step distances
  // the settings give before they are compared with his.
  FLOAT Margin() const { return Hero->mEnvironmentProbe ? Hero->mEnvironmentProbe->GetMargin() : 0.f; }
  // A ledge edge along y at x, facing -x (approached from the hero's side).
  static FGloamTraversalCandidate Candidate(FLOAT _X, FLOAT _Z, DWORD _Flags = TEF_LedgeOrPipe) {
    FGloamTraversalCandidate Out;
    // The edge spans 200 to either side of y 0, which puts the reach point below at its middle,
    // straight ahead of a hero at the origin.
    Out.Target.Edge.InitEdge(nullptr, 0, FALSE, FVector(-1, 0, 0), FVector(_X, -200, _Z), FVector(_X, 200, _Z), _Flags,
                             0, nullptr, 0, 0, FALSE);
    Out.Target.Point = FVector(_X, 0, _Z);
    return Out;
  }
  // Starts a fresh context, so that checks already answered run again. The context keeps a pointer
  // to _Edge: the candidate must outlive the checks, and a check that moves the reach point moves
  // it in the caller's variable.
  void Probe(FGloamTraversalCandidate& _Edge, const FVector& _Direction) {
    Hero->mTraversalProbe = AGloamPawn_Hero::FTraversalProbeContext();
    Hero->mTraversalProbe.Edge = &_Edge;
    Hero->mTraversalProbe.Direction = _Direction;
    // Copied here, so a later change to the candidate's point does not reach it.
    Hero->mTraversalProbe.TopHeight = _Edge.Target.Point.Z;
  }

  FTestLevelBuilder Level;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamHeroSettings* Settings = nullptr;
};

TEST_F(HeroTraversalTest, ACheckAnswersOncePerCandidateWithItsFirstContext) {
  FGloamTraversalCandidate High = Candidate(60.f, 400.f);
  Probe(High, FVector(1, 0, 0));
  // Counted relative to the value before the first check, so nothing is assumed about what the
  // counter starts at.
  const INT Before = Hero->mTraversalChecksRun;
  ASSERT_TRUE(Hero->RunTraversalCheck(0x400)) << "well above his eyes";
  // Asked again after the context changed, the first answer stands and nothing runs again.
  High.Target.Point.Z = 10.f;
  Hero->mTraversalProbe.Direction = FVector(0, 1, 0);
  EXPECT_TRUE(Hero->RunTraversalCheck(0x400));
  // One run for two questions: the second answer came from the stored result. Equal answers alone
  // would not show that.
  EXPECT_EQ(Hero->mTraversalChecksRun, Before + 1);
  // A fresh candidate asks anew.
  Hero->mTraversalProbe.Done = Hero->mTraversalProbe.Results = 0;
  EXPECT_FALSE(Hero->RunTraversalCheck(0x400));
}

TEST_F(HeroTraversalTest, TheStepDistanceFollowsTheEdgeHeightAndTheSpeed) {
  UGloamTraversalSettings* T = Traversal();
  const FLOAT G = Margin();
  // The bounds are inclusive: an edge of exactly LowEdgeHeight is still low, a speed of exactly
  // RunSpeed already runs, and an edge of exactly MaxEdgeHeight still gets the middle distance. A
  // hundredth more moves the edge to the next band. Speed picks between two distances for low
  // edges; the middle one is expected both at RunSpeed and at rest.
  const struct {
    const char* What;
    FLOAT Height, Speed, Expected;
  } Cases[] = {
      {"exactly low, walking", T->LowEdgeHeight, 0.f, T->StepDistanceWalk},
      {"exactly low, running", T->LowEdgeHeight, T->RunSpeed, T->StepDistanceRun},
      {"just above low", T->LowEdgeHeight + 0.01f, T->RunSpeed, T->StepDistanceMid},
      {"exactly the highest", T->MaxEdgeHeight, 0.f, T->StepDistanceMid},
      {"above the highest", T->MaxEdgeHeight + 0.01f, 0.f, T->StepDistanceHigh},
  };
  for (const auto& Case : Cases) {
    // The speed is given sideways, with a fall of 300 in the cases at rest too: those must still
    // come out as walking, so the vertical part is not to be mistaken for running.
    Hero->Velocity = FVector(0, Case.Speed, -300.f);
    EXPECT_FLOAT_EQ(Hero->GetTraversalStepDistance(Case.Height), Case.Expected + G) << Case.What;
  }
}

// Past the floor's end lies a drop: the vault's drop check sees it, unless switched off.
TEST_F(HeroTraversalTest, TheDropCheckSeesTheDropUnlessSwitchedOff) {
  // The wall's far face is at x 110 and the floor ends at 120, so just 10 units of floor lie
  // behind it before the drop.
  Level.SpawnStaticMeshBox(FBox(FVector(100, -200, 0), FVector(110, 200, 60)));
  FGloamTraversalCandidate Wall = Candidate(100.f, 60.f);
  Probe(Wall, FVector(1, 0, 0));
  EXPECT_TRUE(Hero->RunTraversalCheck(0x100));
  Hero->mHeroFlags |= HEROFLAG_NoDropCheck;
  // A new context is needed after the flag changes, or the stored answer from the first check
  // would be returned.
  Probe(Wall, FVector(1, 0, 0));
  EXPECT_FALSE(Hero->RunTraversalCheck(0x100));
}

// The gap scan needs room for one step of twice the radius past the walk distance.
TEST_F(HeroTraversalTest, TheGapScanFindsTheGapOnlyWithRoomForAStep) {
  UGloamTraversalSettings* T = Traversal();
  const FLOAT R = Settings->mCollisionRadius;
  FGloamTraversalCandidate Edge = Candidate(60.f, 20.f);
  // With a radius of 30, the first length is the walk distance plus 89, one unit short of the 30 +
  // 60 a step needs, and so finds nothing. The second is the walk distance plus 270, enough to get
  // past the floor's end at x 120.
  const struct {
    FLOAT Length;
    UBOOL bGap;
  } Cases[] = {{T->StepDistanceWalk + R + 2.f * R - 1.f, FALSE}, {T->StepDistanceWalk + R + 8.f * R, TRUE}};
  for (const auto& Case : Cases) {
    T->GapScanLength = Case.Length;
    // Probed anew for each length, because the check would otherwise repeat its answer for the
    // previous one.
    Probe(Edge, FVector(1, 0, 0));
    EXPECT_EQ(Hero->RunTraversalCheck(0x4), Case.bGap) << Case.Length;
  }
}

// A climbing edge (flag 64) ahead of him: the 3C navigation query finds it and its point becomes
// the candidate's reach point.
TEST_F(HeroTraversalTest, TheNavigationCheckTakesTheClimbingEdgeAheadAsTheReachPoint) {
  UGloamTraversalOpeningSettings* Opening = ConstructObject<UGloamTraversalOpeningSettings>(Settings);
  Opening->NavigationQuery.bEdges = 1;
  Opening->NavigationQuery.mFlagMask = 64;
  Opening->NavigationQuery.mSectorAngle = 90.f;
  Settings->mTraversalOpeningSettings = Opening;
  FGloamTraversalCandidate Step = Candidate(60.f, 30.f);
  Probe(Step, FVector(1, 0, 0));
  EXPECT_FALSE(Hero->RunTraversalCheck(0x8)) << "nothing to climb";

  // The carrier stands well behind him and to the side. It lends the runtime edge an owner without
  // becoming an obstacle on his way.
  AActor* Carrier = Level.SpawnStaticMeshBox(FBox(FVector(-400, 300, 0), FVector(-380, 400, 40)));
  FGloamGuidancePoint Climb;
  Climb.InitEdge(nullptr, 3, FALSE, FVector(-1, 0, 0), FVector(100, -50, 150), FVector(100, 50, 150), 64, 0, nullptr, 0, 0,
                 FALSE);
  Hero->mEnvironmentProbe->AddRuntimePoint(Climb, Carrier);
  // The refusal above is stored in the context, so the newly added edge would go unnoticed without
  // a fresh one.
  Probe(Step, FVector(1, 0, 0));
  ASSERT_TRUE(Hero->RunTraversalCheck(0x8));
  // Read from Step itself: the check wrote through the context's pointer and moved the point from
  // (60, 0, 30) to the climbing edge at x 100, z 150.
  EXPECT_NEAR(Step.Target.Point.X, 100.f, 1e-3f);
  EXPECT_NEAR(Step.Target.Point.Z, 150.f, 1e-3f);
  // Behind him it is not ahead.
  Hero->SetRotation(FRotator(0, 32768, 0));
  // A new candidate, since the successful check moved Step's point. The probe direction below
  // stays +x although he now faces -x (32768 is half a turn), so the refusal follows from his
  // rotation.
  FGloamTraversalCandidate Again = Candidate(60.f, 30.f);
  Probe(Again, FVector(1, 0, 0));
  EXPECT_FALSE(Hero->RunTraversalCheck(0x8));
}

TEST_F(HeroTraversalTest, CornerNeighboursMeetAtARightAngleWithinFiveUnits) {
  const auto Edge = [](const FVector& _Start, const FVector& _End, const FVector& _Normal) {
    FGloamTraversalCandidate Out;
    Out.Target.Edge.InitEdge(nullptr, 0, FALSE, _Normal, _Start, _End, TEF_LedgeOrPipe, 0, nullptr, 0, 0, FALSE);
    Out.Target.Point = (_Start + _End) * 0.5f;
    Out.Score = 2.f;
    return Out;
  };
  // Its dot product with the first edge's normal (-1, 0, 0) is 0.5, which is 60 degrees.
  const FVector Sixty(-0.5f, 0.8660254f, 0.f);
  const struct {
    const char* What;
    FVector NextStart;
    FVector NextNormal;
    UBOOL bNeighbour;
  } Cases[] = {
      {"90 degrees, 4 units off", FVector(104, 100, 0), FVector(0, 1, 0), TRUE},
      {"90 degrees, 6 units off", FVector(106, 100, 0), FVector(0, 1, 0), FALSE},
      {"60 degrees", FVector(100, 100, 0), Sixty, FALSE},
  };
  for (const auto& Case : Cases) {
    TArray<FGloamTraversalCandidate> Candidates;
    Candidates.AddItem(Edge(FVector(100, -100, 0), FVector(100, 100, 0), FVector(-1, 0, 0)));
    // The neighbour runs along +x in all three cases. The 60 degree one even starts exactly on the
    // first edge's end, so distance cannot be what rejects it; its normal is.
    Candidates.AddItem(Edge(Case.NextStart, Case.NextStart + FVector(100, 0, 0), Case.NextNormal));
    FGloamTraversalCandidate Copy;
    const FGloamTraversalCandidate* Reference = nullptr;
    EXPECT_EQ(AGloamPawn_Hero::FindCornerNeighbour(Candidates, Candidates(0), Copy, Reference), Case.bNeighbour)
        << Case.What;
    if (Case.bNeighbour) {
      // The reference points at the element inside the array, not at a copy, so it is valid just
      // as long as the array is not resized.
      EXPECT_EQ(Reference, &Candidates(1));
      EXPECT_FLOAT_EQ(Copy.Score, 2.f);
      // The first edge's reach point is its middle, (100, 0, 0). The neighbour runs from x 104 to
      // 204 at y 100, so the nearest point on it is its start, x 104.
      EXPECT_NEAR(Copy.Target.Point.X, Case.NextStart.X, 1e-3f) << "this edge's reach point, on the neighbour";
    } else {
      EXPECT_EQ(Reference, nullptr);
      EXPECT_EQ(Copy.Target.Point, FVector());
    }
  }
}

TEST_F(HeroTraversalTest, WithNoCandidateTheSweepLeavesTheResultAlone) {
  FGloamTraversalResult Result;
  // A marker value that differs from the forced value of 8 checked below, so a sweep that wrote
  // either a fresh kind or the forced one would be noticed.
  Result.Kind = 7;
  Hero->Acceleration = FVector(500, 0, 0);
  EXPECT_EQ(Hero->TraversalSweep(Hero->Location, 100.f, &Result, FALSE), 0);
  EXPECT_EQ(Result.Kind, 7);
  EXPECT_FLOAT_EQ(Traversal()->SweepForcedValue, 8.f);
}

TEST_F(HeroTraversalTest, TheDropTestFindsFloorsWithinTheDepth) {
  // The result is 0 when a floor is found and 1 for a drop. From z 50 the floor lies 50 down: a
  // depth of 60 reaches it, 40 stops 10 short. The last point is 20 past the floor's end at x 120,
  // where a plain line down would miss; the extent reaches back over the floor.
  const struct {
    const char* What;
    FVector Point;
    FLOAT Depth;
    UBOOL bExtent;
    INT Expected;
  } Cases[] = {
      {"the floor within the depth", FVector(0, 0, 50), 60.f, FALSE, 0},
      {"the floor deeper than the depth", FVector(0, 0, 50), 40.f, FALSE, 1},
      {"past the floor's end", FVector(200, 0, 50), 500.f, FALSE, 1},
      {"the floor's end under the extent", FVector(140, 0, 50), 60.f, TRUE, 0},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Hero->TestDrop(Case.Point, Case.Depth, Case.bExtent, 20), Case.Expected) << Case.What;
  }
}

// A ledge's normal points out over the drop; its stop line lies EdgeStopOffset inside.
TEST_F(HeroTraversalTest, APointCrossesTheStopLineWithinTheEdgeOrNearItsEnds) {
  Settings->EdgeStopOffset = 10.f;
  UGloamGuidanceSettings* Guidance = ConstructObject<UGloamGuidanceSettings>(Hero);
  // This margin is the g in the case names below.
  Guidance->mMargin = 1.f;
  Hero->mEnvironmentProbe->mGuidanceSettings = Guidance;
  FGloamTraversalEdge Edge;
  Edge.InitEdge(nullptr, 0, FALSE, FVector(1, 0, 0), FVector(100, -50, 0), FVector(100, 50, 0), TEF_Ledge, 0, nullptr,
                0, 0, FALSE);
  // The stop line runs at x 90 from y -50 to 50.
  const struct {
    const char* What;
    FVector From;
    FVector To;
    UBOOL bCrossed;
  } Cases[] = {
      {"within the segment", FVector(0, 0, 80), FVector(120, 0, 80), TRUE},
      {"short of the line", FVector(0, 0, 80), FVector(85, 0, 80), FALSE},
      {"backwards over it", FVector(95, 0, 80), FVector(92, 0, 80), FALSE},
      {"3 past an end, a step of 3 - g + 0.5", FVector(89, 53, 80), FVector(91.5f, 53, 80), TRUE},
      {"3 past an end, a step of 3 - g - 0.5", FVector(89.8f, 53, 80), FVector(91.3f, 53, 80), FALSE},
  };
  for (const auto& Case : Cases) {
    // The move's start is taken from his Location; the call is given just its end.
    Hero->Location = Case.From;
    FVector Out;
    EXPECT_EQ(Hero->TestEdgeCrossing(Edge, Case.To, Out), Case.bCrossed) << Case.What;
  }
}

TEST_F(HeroTraversalTest, TheClimbTargetNeedsTheEdgeWithin45Degrees) {
  AActor* Carrier = Level.SpawnStaticMeshBox(FBox(FVector(-400, 300, 0), FVector(-380, 400, 40)));
  Carrier->bStatic = 0;
  FGloamTraversalEdge Edge;
  Edge.InitEdge(Carrier, 0, FALSE, FVector(1, 0, 0), FVector(50, -100, 40), FVector(50, 100, 40), TEF_LedgeOrPipe, 0,
                nullptr, 0, 0, FALSE);
  FVector Out;
  ASSERT_TRUE(Hero->FindEdgeClimbTarget(Edge, FVector(1, 0, 0), Out));
  // The target is where his centre would be when standing on top: ClimbForwardDistance past the
  // edge at x 50, and a standing half height above its z of 40. The half height comes from the
  // settings, not from the size he was spawned with.
  EXPECT_NEAR(Out.X, 50.f + Settings->ClimbForwardDistance, 1e-3f);
  EXPECT_NEAR(Out.Z, 40.f + Settings->mStandingHalfHeight, 1e-3f);
  // Five degrees past the limit, measured against the edge's normal, which points along +x here.
  const FLOAT Angle = 50.f * PI / 180.f;
  EXPECT_FALSE(Hero->FindEdgeClimbTarget(Edge, FVector(std::cos(Angle), std::sin(Angle), 0.f), Out));
}

// Walking at a ledge edge that needs no drop test, the move halts on its stop line.
TEST_F(HeroTraversalTest, TheEdgeStopHaltsOnTheLineInsideTheEdge) {
  ASSERT_NE(Hero->mEnvironmentProbe, nullptr);
  AActor* Carrier = Level.SpawnStaticMeshBox(FBox(FVector(-400, 300, 0), FVector(-380, 400, 40)));
  FGloamGuidancePoint Ledge;
  Ledge.InitEdge(nullptr, 0, FALSE, FVector(1, 0, 0), FVector(20, -100, 0), FVector(20, 100, 0), TEF_Ledge, 0, nullptr,
                 0, 0, FALSE);
  Hero->mEnvironmentProbe->AddRuntimePoint(Ledge, Carrier);
  Settings->EdgeStopOffset = 10.f;
  Hero->Location = FVector(5, 0, HalfHeight);
  FVector Velocity(300, 0, 0);
  // Only the velocity passed in is cut; he is not moved. Unhindered, 300 for 0.1 s would take him
  // from x 5 to 35, over the edge at 20. The stop line is at 20 - 10 = 10, which leaves 5 units to
  // go and a velocity of 50.
  Hero->ApplyBeamEdgeStop(Velocity, 0.1f);
  EXPECT_NEAR(Hero->Location.X + Velocity.X * 0.1f, 10.f, 1e-3f) << "on the edge line moved inside";
  EXPECT_NE(Hero->mHeroFlags & HEROFLAG_AtLedge, 0u);
  // Standing still, the remembered way is tested again.
  FVector Still(0, 0, 0);
  // He is still at x 5 and the velocity gives no direction, so the flag can stay set just because
  // the earlier direction is used again.
  Hero->ApplyBeamEdgeStop(Still, 0.1f);
  EXPECT_NE(Hero->mHeroFlags & HEROFLAG_AtLedge, 0u);
  // Walking away, nothing stops him.
  Hero->Location = FVector(-300, 0, HalfHeight);
  FVector Away(-300, 0, 0);
  Hero->ApplyBeamEdgeStop(Away, 0.1f);
  EXPECT_EQ(Away, FVector(-300, 0, 0));
  // The calls before this one set the flag, so finding it clear shows that a call with no ledge
  // ahead takes it away again.
  EXPECT_EQ(Hero->mHeroFlags & HEROFLAG_AtLedge, 0u);
}

TEST_F(HeroTraversalTest, TheCachesProbesAnswerAtTheirBounds) {
  // A local copy: replacing its CornerLock below leaves the shared cache as it was.
  FGloamHeroSettingsCache Cache = GetHeroSettingsCache();
  const FLOAT Sin = std::sin(UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>()->VNMaxSlopeAngle *
                             0.017453292f);
  BYTE Reason = 0;
  // A unit vector whose z is exactly the sine of the steepest angle: the bound itself still
  // passes. The next direction exceeds it by 0.01.
  EXPECT_TRUE(Cache.CheckDirectionSlope(FVector(std::sqrt(1.f - Sin * Sin), 0.f, Sin), &Reason));
  EXPECT_EQ(Reason, 0);
  EXPECT_FALSE(Cache.CheckDirectionSlope(FVector(0.5f, 0.f, Sin + 0.01f), &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_DirectionTooSteep);

  UGloam3CSettings_CornerLock* Lock = ConstructObject<UGloam3CSettings_CornerLock>();
  // With no steps to swing through, the probe reports a blocked corner rather than a free one.
  Lock->CornerSwingSteps = 0;
  Cache.CornerLock = Lock;
  Reason = 0;
  EXPECT_FALSE(Cache.ProbeCornerSwing(FVector(0, 0, 100), 50.f, TRUE, FVector(1, 0, 0), FVector(0, 1, 0), &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_CornerSwingBlocked);

  // Reaching into the floor slab: a slope of exactly 0.0001 is still tested for the overlap.
  Reason = 0;
  // The anchor is at z 15 with a reach of 20, so it goes 5 into the floor, whose top is at 0.
  EXPECT_FALSE(Cache.ProbeRopeClearance(FVector(0, 0, 15), 0.0001f, 20.f, &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_RopeAnchorBlocked);
  // The same overlap is present, yet the reason is the slope: steepness is judged before the
  // overlap and hides it.
  EXPECT_FALSE(Cache.ProbeRopeClearance(FVector(0, 0, 15), 0.0002f, 20.f, &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_DirectionTooSteep);
  EXPECT_TRUE(Cache.ProbeRopeClearance(FVector(0, 0, 400), 0.f, 10.f, &Reason));
}

// A pillar whose near face is x 50 (y -150 to -50, 300 high); its corner at (50, -50) opens to +y.
TEST_F(HeroTraversalTest, TheCornerApproachSwingsAtTheUpperReachOrElseTheLowerOne) {
  FGloamHeroSettingsCache Cache = GetHeroSettingsCache();
  UGloam3CSettings_CornerLock* Lock = ConstructObject<UGloam3CSettings_CornerLock>();
  Cache.CornerLock = Lock;
  Level.SpawnStaticMeshBox(FBox(FVector(50, -150, 0), FVector(150, -50, 300)));
  // Builds a corner edge rising from the pillar's foot at (50, -50, 0). Its length is _Top, and
  // another _Direction can lay it level.
  const auto Corner = [](FLOAT _Top, const FVector& _Direction = FVector(0, 0, 1)) {
    FGloamTraversalEdge Edge;
    Edge.InitEdge(nullptr, 0, FALSE, FVector(-1, 0, 0), FVector(50, -50, 0), FVector(50, -50, 0) + _Direction * _Top,
                  TEF_Corner, 0, nullptr, 0, 0, FALSE);
    Edge.Outward = FVector(0, 1, 0);
    return Edge;
  };
  const FVector P(50, -50, 0);
  BYTE Reason = 0;
  EXPECT_FALSE(Cache.ProbeCornerApproach(Hero, P, Corner(300.f, FVector(0, 1, 0)), TRUE, &Reason)) << "a level edge";
  EXPECT_FALSE(Cache.ProbeCornerApproach(Hero, P, Corner(Lock->CornerMinHeight - 1.f), TRUE, &Reason)) << "too short";
  EXPECT_TRUE(Cache.ProbeCornerApproach(Hero, P, Corner(Lock->CornerMinHeight), TRUE, &Reason));
  EXPECT_FALSE(Cache.ProbeCornerApproach(nullptr, P, Corner(300.f), TRUE, &Reason));
  // The refusals for a level edge, a short one or a missing hero give no reason, which tells them
  // apart from a blocked swing.
  EXPECT_EQ(Reason, 0) << "none of these swung";

  // A wall in front of the face from 100 up: the swing at his upper reach is blocked, the one at
  // his lower reach (near the floor) is free.
  const FLOAT Eye = Hero->GetPawnViewLocation().Z - (Hero->Location.Z - HalfHeight);
  // These two keep the geometry honest: the sphere at the upper reach must lie wholly above z 100
  // and the one at the lower reach wholly below. Should the default settings change so that one
  // straddles 100, the test stops here instead of failing on a misleading swing.
  ASSERT_GT(Eye + GetDefault<UGloamCornerReachSettings>()->mUpperReach, 100.f + Lock->CornerSphereRadius);
  ASSERT_LT(Eye + GetDefault<UGloamCornerReachSettings>()->mLowerReach, 100.f - Lock->CornerSphereRadius);
  Level.SpawnStaticMeshBox(FBox(FVector(-60, -200, 100), FVector(-12, 100, 300)));
  EXPECT_TRUE(Cache.ProbeCornerApproach(Hero, P, Corner(300.f), TRUE, &Reason));
  // Fills the space under the first wall, closing it from the floor to 300, so that the lower
  // swing has no way through either.
  Level.SpawnStaticMeshBox(FBox(FVector(-60, -200, 0), FVector(-12, 100, 100)));
  EXPECT_FALSE(Cache.ProbeCornerApproach(Hero, P, Corner(300.f), TRUE, &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_CornerSwingBlocked);
}

// A wall at x 100: the hands spread upright in front of the hero and reach for it.
TEST_F(HeroTraversalTest, TheCornerLockReachMeetsTheWallUnderTheTargetHeight) {
  FGloamHeroSettingsCache Cache = GetHeroSettingsCache();
  UGloam3CSettings_CornerLock* Lock = ConstructObject<UGloam3CSettings_CornerLock>();
  Cache.CornerLock = Lock;
  const FVector P(0, 0, 100), Out(1, 0, 0), Forward(0, 1, 0), Up(0, 0, 1);
  const FVector Target(100, 20, 200);
  // Marker values: a probe that finds no wall must leave the location as it was.
  FVector Location(-1, -1, -1);
  BYTE Reason = 0;
  EXPECT_FALSE(Cache.ProbeCornerLockReach(P, Out, Forward, Up, 60.f, Target, Location, &Reason)) << "no wall";
  EXPECT_EQ(Location, FVector(-1, -1, -1));

  Level.SpawnStaticMeshBox(FBox(FVector(100, -100, 0), FVector(120, 100, 400)));
  ASSERT_TRUE(Cache.ProbeCornerLockReach(P, Out, Forward, Up, 60.f, Target, Location, &Reason));
  EXPECT_NEAR(Location.X, 100.f, 0.5f);
  EXPECT_NEAR(Location.Y, Lock->CornerForwardOffset, 0.5f);
  EXPECT_NEAR(Location.Z, Target.Z - Lock->CornerMinHeight, 0.01f) << "the upper point kept under the target";
  // Reached from further off than the settings' reach (plus the body's slope allowance): missed.
  const FLOAT Past = Lock->CornerSideOffset + Cache.CapsuleRadius + Lock->CornerMaxReach +
                     Cache.WalkableSin / Cache.WalkableCos * Cache.CapsuleRadius + 1.f;
  EXPECT_FALSE(Cache.ProbeCornerLockReach(FVector(100.f - Past - 5.f, 0, 100), Out, Forward, Up, 60.f, Target, Location,
                                          &Reason));
  // A shelf across the span of the hands.
  Level.SpawnStaticMeshBox(FBox(FVector(40, -100, 95), FVector(90, 100, 105)));
  // The same call that succeeded above. The shelf lies at the height of P, between him and the
  // wall, and the reason now names an obstruction instead of a plain miss.
  EXPECT_FALSE(Cache.ProbeCornerLockReach(P, Out, Forward, Up, 60.f, Target, Location, &Reason));
  EXPECT_EQ(Reason, PROBEFAIL_AboveBlocked);
}

TEST_F(HeroTraversalTest, AComponentsTraversalEdgeIsReadFromItsGuidanceInTheWorld) {
  AStaticMeshActor* Box = Level.SpawnStaticMeshBox(FBox(FVector(200, -50, 0), FVector(300, 50, 100)));
  ASSERT_TRUE(Box && Box->StaticMeshComponent);
  UGuidanceData* Data = ConstructObject<UGuidanceData>(Level.GetPackage());
  // The component has no direct link to the guidance data; the mesh they share connects the two.
  Data->Mesh = Box->StaticMeshComponent->StaticMesh;
  FGuidanceEdgeShape Top;
  // Guidance is stored relative to the actor, so its location is taken off here and must be added
  // back by the lookup for the world positions below to match.
  Top.Start = FVector(200, -50, 100) - Box->Location;
  Top.End = FVector(200, 50, 100) - Box->Location;
  Top.Normal = FVector(-1, 0, 0);
  Top.Tag = TEF_Ledge;
  Data->Edges.AddItem(Top);
  // Built after the edge is added, so that the record includes it.
  Data->BuildRecord();

  FGloamTraversalEdge Edge;
  ASSERT_TRUE(FGloamHeroSettingsCache::GetComponentTraversalEdge(Box->StaticMeshComponent, TEK_Segment, 0, Edge));
  EXPECT_EQ(Edge.Start, FVector(200, -50, 100));
  EXPECT_EQ(Edge.End, FVector(200, 50, 100));
  EXPECT_NE(Edge.Flags & TEF_Ledge, 0u);
  // The list holds one edge, so index 1 is the first one past its end.
  const struct {
    const char* What;
    UPrimitiveComponent* Component;
    INT Kind, Index;
  } Misses[] = {{"no component", nullptr, 1, 0},       {"a kind above 2", Box->StaticMeshComponent, 3, 0},
                {"past the list", Box->StaticMeshComponent, 1, 1}, {"a negative index", Box->StaticMeshComponent, 1, -1},
                {"no points of kind 0", Box->StaticMeshComponent, 0, 0}};
  for (const auto& Miss : Misses) {
    EXPECT_FALSE(FGloamHeroSettingsCache::GetComponentTraversalEdge(Miss.Component, Miss.Kind, Miss.Index, Edge))
        << Miss.What;
  }
  // The lists are read anew: the mesh's guidance gone, so is the edge.
  Data->ConditionalBeginDestroy();
  // The very arguments that found the edge before; a lookup answering from a stored list would
  // still succeed here.
  EXPECT_FALSE(FGloamHeroSettingsCache::GetComponentTraversalEdge(Box->StaticMeshComponent, TEK_Segment, 0, Edge));
}

}  // namespace
