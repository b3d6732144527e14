// The VN entry checks: the stick test, the teleport entry, and the ground and jump entry searches'
// placement and selection passes.
#include "3C/GloamActionRequestTable.h"
#include "HeroAimTestSupport.h"
#include "TestLevelBuilder.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "3C/Gloam3CDefaultState.h"
#include "GameStateMachineBase.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "VNTestWorld.h"
#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD BodyFlags = 0xC022DF;
constexpr DWORD SlideFlags = 0xC020DF;

FGloamTraversalCandidate MakeCandidate(const FGloamTraversalEdge& _Edge, const FVector& _Point, FLOAT _Score) {
  FGloamTraversalCandidate Candidate;
  Candidate.Target = FGloam3CVerticalNavigation::MakeTarget(_Edge, _Point);
  Candidate.Score = _Score;
  return Candidate;
}

class VNEntryChecksTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A ledge ahead, no wall probe (no element index), nothing in the way.
    Ledge = MakeVNTestEdge(TEK_Segment, FVector(60, -50, 200), FVector(60, 50, 200), FVector(-1, 0, 0),
                           TEF_LedgeOrPipe, -1);
    World.Gathered.AddItem(MakeCandidate(Ledge, FVector(60, 0, 200), 1.f));
  }
  FGloamVNEntryChecks Checks() { return FGloamVNEntryChecks(VN, World, Settings); }

  FGloam3CVerticalNavigation VN{nullptr, nullptr};
  FVNTestWorld World;
  FGloamVNQuerySettings Settings;
  FGloamTraversalEdge Ledge;
};

TEST_F(VNEntryChecksTest, GroundAndJumpEntryWantTheStickReleasedOrWithinFortyFiveDegreesOfAhead) {
  const struct {
    FVector2D Stick;
    bool bEnters;
  } Cases[] = {
      {FVector2D(0.f, 0.f), true},
      {FVector2D(0.f, 1.f), true},
      {FVector2D(0.70710677f, 0.70710677f), true},
      {FVector2D(-0.5f, 0.5f), true},
      {FVector2D(0.72f, 0.69f), false},
      {FVector2D(1.f, 0.f), false},
      {FVector2D(0.f, -1.f), false},
  };
  // Nothing in the way, and no ground ahead for the jump's drop test (the world's default).
  for (const auto& Case : Cases) {
    World.RawStick = Case.Stick;
    for (const TCHAR* Input : {TEXT("VN_GroundEntry"), TEXT("VN_JumpEntry")}) {
      VN.EntryKind = -1;
      EXPECT_EQ(Checks().CheckEntryInput(FName(Input)), Case.bEnters ? 1 : 0)
          << Input << " " << Case.Stick.X << "," << Case.Stick.Y;
      if (Case.bEnters) {
        EXPECT_EQ(VN.EntryKind, FName(Input) == FName(TEXT("VN_GroundEntry")) ? VNE_Ground : VNE_Jump);
        EXPECT_EQ(VN.EntryTarget.Point, FVector(60, 0, 200));
      }
    }
  }

  // Something carried that does not allow climbing blocks every entry.
  World.RawStick = FVector2D(0.f, 0.f);
  World.bAttached = TRUE;
  EXPECT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_GroundEntry"))), 0);
  World.bAttachedAllowsTraversal = TRUE;
  EXPECT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_GroundEntry"))), 1);
}

TEST_F(VNEntryChecksTest, ATeleportNeedsAStoredEdge) {
  const FVector OldPoint(1, 2, 3);
  VN.EntryTarget.Point = OldPoint;
  VN.EntryKind = VNE_Ground;
  // Nothing stored: no entry, and the old target is not reused.
  EXPECT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_Teleport"))), 0);
  EXPECT_EQ(VN.EntryKind, VNE_Ground);
  EXPECT_EQ(Checks().CheckEntryInput(FName(TEXT("Crouch"))), 0);

  // Stored: any name but the three searched ones teleports to it.
  VN.bTeleportRequested = 1;
  VN.TeleportEdge = Ledge;
  VN.TeleportPoint = FVector(60, 10, 200);
  for (const TCHAR* Input : {TEXT("VN_Teleport"), TEXT("Crouch")}) {
    VN.EntryKind = VNE_Ground;
    VN.EntryTarget.Point = OldPoint;
    EXPECT_EQ(Checks().CheckEntryInput(FName(Input)), 1) << Input;
    EXPECT_EQ(VN.EntryKind, VNE_Teleport);
    EXPECT_EQ(VN.EntryTarget.Point, FVector(60, 10, 200));
    EXPECT_TRUE(VN.EntryTarget.Edge.IsSameEdge(Ledge));
  }
}

TEST_F(VNEntryChecksTest, JumpEntryFailsOnFlatGroundAndOutsideRushOrDash) {
  // The drop test's straight-down sweep hits the floor.
  World.Hits = [](const FVNTestWorld::FSweep& _Sweep, FVector&) {
    return _Sweep.Flags == BodyFlags && _Sweep.Start.X == _Sweep.End.X && _Sweep.Start.Z > _Sweep.End.Z;
  };
  EXPECT_EQ(Checks().FindJumpEntryEdge(300.f, nullptr, FALSE), 0);
  EXPECT_EQ(Checks().FindGroundEntryEdge(200.f, nullptr, FALSE), 1) << "ground entry does not probe the floor";
  World.Hits = [](const FVNTestWorld::FSweep&, FVector&) { return FALSE; };
  EXPECT_EQ(Checks().FindJumpEntryEdge(300.f, nullptr, FALSE), 1);
  World.bRushOrDash = FALSE;
  EXPECT_EQ(Checks().FindJumpEntryEdge(300.f, nullptr, FALSE), 0);
  World.bCornerLock = TRUE;
  EXPECT_EQ(Checks().FindGroundEntryEdge(200.f, nullptr, FALSE), 0);
}

TEST_F(VNEntryChecksTest, AFreeFirstPlacementKeepsTheGatheredOrder) {
  // Gathered out of score order; the first is free, so the pass changes nothing.
  World.Gathered.AddItem(MakeCandidate(Ledge, FVector(60, 20, 200), 5.f));
  FGloamTraversalTarget Out;
  ASSERT_EQ(Checks().FindGroundEntryEdge(200.f, &Out, FALSE), 1);
  EXPECT_EQ(Out.Point, FVector(60, 0, 200));

  // Blocked in place, it drops to score 0 and the list is sorted again.
  World.Hits = [](const FVNTestWorld::FSweep& _Sweep, FVector&) {
    return _Sweep.Flags == BodyFlags && _Sweep.Start == _Sweep.End && _Sweep.Start.Y < 10.f;
  };
  ASSERT_EQ(Checks().FindGroundEntryEdge(200.f, &Out, FALSE), 1);
  EXPECT_EQ(Out.Point, FVector(60, 20, 200));
}

TEST_F(VNEntryChecksTest, ABlockedSegmentSlidesWhenSteepOrForAJump) {
  // Every placement is blocked; the slide sweep hits 30 above the segment's lower end.
  World.Hits = [](const FVNTestWorld::FSweep& _Sweep, FVector& _Hit) {
    if (_Sweep.Flags == BodyFlags && _Sweep.Start == _Sweep.End) return TRUE;
    if (_Sweep.Flags == SlideFlags) {
      _Hit = _Sweep.Start + (_Sweep.End - _Sweep.Start).SafeNormal() * 30.f;
      return TRUE;
    }
    return FALSE;
  };
  World.EntryScore = [](const FVector&) { return 9.f; };
  const FGloamTraversalEdge Pipe =
      MakeVNTestEdge(TEK_Segment, FVector(60, 0, 300), FVector(60, 0, 100), FVector(-1, 0, 0), TEF_LedgeOrPipe, -1);
  const FGloamTraversalEdge Slope =
      MakeVNTestEdge(TEK_Segment, FVector(60, 0, 100), FVector(60, 200, 150), FVector(-1, 0, 0), TEF_LedgeOrPipe, -1);
  const FGloamTraversalEdge Point =
      MakeVNTestEdge(TEK_Point, FVector(60, 0, 250), FVector(60, 0, 250), FVector(-1, 0, 0), TEF_Claw, -1);
  const FGloamTraversalEdge Triangle =
      MakeVNTestEdge(TEK_Triangle, FVector(60, 0, 250), FVector(60, 0, 250), FVector(-1, 0, 0), TEF_Claw, -1);
  const FVector SlopeDirection = Slope.GetDirection();
  const struct {
    FGloamTraversalEdge Edge;
    FVector Point;
    bool bJump;
    FVector Expected;
  } Cases[] = {
      // Steep: slid from its lower end (z 100) to 30 above it, whichever way it runs.
      {Pipe, FVector(60, 0, 200), false, FVector(60, 0, 130)},
      {Slope, FVector(60, 100, 125), false, FVector(60, 100, 125)},
      {Slope, FVector(60, 100, 125), true, FVector(60, 0, 100) + SlopeDirection * 30.f},
      // Nothing to slide along: the blocked candidate stays as it was.
      {Point, FVector(60, 0, 250), false, FVector(60, 0, 250)},
      {Triangle, FVector(60, 0, 250), true, FVector(60, 0, 250)},
  };
  for (const auto& Case : Cases) {
    World.Gathered.Empty();
    World.Gathered.AddItem(MakeCandidate(Case.Edge, Case.Point, 1.f));
    FGloamTraversalTarget Out;
    const INT Found = Case.bJump ? Checks().FindJumpEntryEdge(300.f, &Out, FALSE)
                                 : Checks().FindGroundEntryEdge(200.f, &Out, FALSE);
    ASSERT_EQ(Found, 1);
    EXPECT_NEAR(Out.Point.X, Case.Expected.X, 1e-3f);
    EXPECT_NEAR(Out.Point.Y, Case.Expected.Y, 1e-3f);
    EXPECT_NEAR(Out.Point.Z, Case.Expected.Z, 1e-3f);
  }
}

TEST_F(VNEntryChecksTest, GroundEntryWantsAWallBehindAnEdgeOfAnElement) {
  World.Gathered(0).Target.Edge.ElementIndex = 0;
  EXPECT_EQ(Checks().FindGroundEntryEdge(200.f, nullptr, FALSE), 0);
  World.Hits = [](const FVNTestWorld::FSweep& _Sweep, FVector&) { return _Sweep.Flags == 0x402286u; };
  EXPECT_EQ(Checks().FindGroundEntryEdge(200.f, nullptr, FALSE), 1);
  World.bUsable = FALSE;
  EXPECT_EQ(Checks().FindGroundEntryEdge(200.f, nullptr, FALSE), 0);
}

TEST_F(VNEntryChecksTest, ARoofEntryFollowsTheFilteredStickTurnedIntoTheWorld) {
  World.bReachableEdge = TRUE;
  World.Yaw = 16384;  // facing +y
  const struct {
    FVector2D Stick;
    FVector Direction;
  } Cases[] = {
      {FVector2D(0.f, 0.f), FVector(0, 1, 0)},
      {FVector2D(0.f, 0.5f), FVector(0, 1, 0)},
      {FVector2D(1.f, 0.f), FVector(-1, 0, 0)},
  };
  for (const auto& Case : Cases) {
    World.FilteredStick = Case.Stick;
    World.SearchDirections.clear();
    ASSERT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_RoofEntry"))), 1);
    ASSERT_EQ(World.SearchDirections.size(), 1u);
    EXPECT_NEAR(World.SearchDirections[0].X, Case.Direction.X, 1e-4f);
    EXPECT_NEAR(World.SearchDirections[0].Y, Case.Direction.Y, 1e-4f);
    EXPECT_NEAR(World.SearchDirections[0].Z, 0.f, 1e-4f);
    // The guidance found the ledge in front: the roof target is kept and the kind says so.
    EXPECT_EQ(VN.EntryKind, VNE_RoofToTarget);
    EXPECT_EQ(VN.RoofTarget.Point, FVector(60, 0, 200));
  }
  World.Gathered.Empty();
  ASSERT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_RoofEntry"))), 1);
  EXPECT_EQ(VN.EntryKind, VNE_Roof);
  World.bReachableEdge = FALSE;
  EXPECT_EQ(Checks().CheckEntryInput(FName(TEXT("VN_RoofEntry"))), 0);
}

// The hero's own climbing move answers the action table's VN entry rule.
class VNEntryRuleTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN);
    SavedCounter = FGloam3CVerticalNavigation::AnimSetCounter();
  }
  void TearDown() override { FGloam3CVerticalNavigation::AnimSetCounter() = SavedCounter; }
  UBOOL RuleMet(const TCHAR* _Action) { return Player->IsActionRuleMet(ACTIONRULE_VNEntry, FName(_Action)); }
  FGloam3CVerticalNavigation* VN = nullptr;
  INT SavedCounter = 0;
};

TEST_F(VNEntryRuleTest, TheEntryRuleWantsTheAnimationsLoadedAndAnEntry) {
  FGloam3CVerticalNavigation::AnimSetCounter() = 1;
  // No guidance edges in this world: nothing to grab.
  EXPECT_FALSE(RuleMet(TEXT("VN_GroundEntry")));
  EXPECT_FALSE(RuleMet(TEXT("VN_Teleport")));
  VN->bTeleportRequested = 1;
  VN->TeleportPoint = FVector(10, 20, 30);
  EXPECT_TRUE(RuleMet(TEXT("VN_Teleport")));
  EXPECT_EQ(VN->EntryKind, VNE_Teleport);
  EXPECT_EQ(VN->EntryTarget.Point, FVector(10, 20, 30));
  FGloam3CVerticalNavigation::AnimSetCounter() = 0;
  EXPECT_FALSE(RuleMet(TEXT("VN_Teleport")));
}

TEST_F(VNEntryRuleTest, TheGameWorldsProbesMeetTheLevel) {
  // The floor's top is at z 0; the hero stands at (0, 0, 90).
  const FGloamVNGameWorld World(Hero);
  const FVector Box(10, 10, 10);
  FVector Hit;
  EXPECT_TRUE(World.SweepHits(FVector(200, 0, 100), FVector(200, 0, -100), Box, 0xC022DF, &Hit));
  EXPECT_NEAR(Hit.Z, 10.f, 1.f);
  EXPECT_FALSE(World.SweepHits(FVector(200, 0, 100), FVector(200, 0, 50), Box, 0xC022DF));
  EXPECT_TRUE(World.SweepHits(FVector(200, 0, 0), FVector(200, 0, 0), Box, 0xC022DF)) << "a box in the floor";
  EXPECT_FALSE(World.SweepHits(FVector(200, 0, 100), FVector(200, 0, 100), Box, 0xC022DF));
  EXPECT_TRUE(World.IsCylinderFree(FVector(200, 0, 200)));
  EXPECT_FALSE(World.IsCylinderFree(FVector(200, 0, 0)));
  EXPECT_TRUE(World.MultiSweepHits(FVector(200, 0, 100), FVector(200, 0, -100), Box, 0xC022DF));
  EXPECT_EQ(World.GetHeroLocation(), Hero->Location);
  EXPECT_EQ(World.GetTraversalClearance(), Settings->TraversalClearance);
}

TEST_F(VNEntryRuleTest, ResumingAfterALoadGoesBackToTheStoredEdgeOrToWalking) {
  FVNTestWorld World;
  const FGloamVNQuerySettings Settings;
  const FGloamVNEntryChecks Checks(*VN, World, Settings);
  FGloamTraversalEdge Stored =
      MakeVNTestEdge(TEK_Segment, FVector(0, -50, 200), FVector(0, 50, 200), FVector(-1, 0, 0), TEF_LedgeOrPipe, 4);
  World.Stored.push_back({FName(TEXT("Wall_7")), 1, 4, Stored});
  VN->bTeleportRequested = 1;
  VN->TeleportSourceName = FName(TEXT("Wall_7"));
  VN->TeleportPoint = FVector(0, 5, 200);

  const struct {
    BYTE Kind;
    INT Index;
    bool bResumes;
  } Cases[] = {{1, 4, true}, {1, 5, false}, {0, 4, false}, {3, 4, false}};
  for (const auto& Case : Cases) {
    VN->TeleportListKind = Case.Kind;
    VN->TeleportIndex = Case.Index;
    VN->TeleportEdge = FGloamTraversalEdge();
    FGameStateTransition Out;
    INT TypeId = -1;
    Checks.GetResumeState(Out, TypeId);
    if (Case.bResumes) {
      EXPECT_EQ(TypeId, FGloam3CVNLaunchState::StaticStateTypeId());
      EXPECT_NE(Out.Factory, nullptr);
      EXPECT_TRUE(VN->TeleportEdge.IsSameEdge(Stored));
      EXPECT_EQ(VN->EntryKind, VNE_Teleport);
      EXPECT_EQ(VN->EntryTarget.Point, FVector(0, 5, 200));
    } else {
      EXPECT_EQ(TypeId, 0) << int(Case.Kind) << " " << Case.Index;
      EXPECT_EQ(Out.Factory, nullptr);
    }
  }

  // A checkpoint that kept only a point walks on from there.
  VN->Controller->CurrentMoveKind = 15;
  FGameStateTransition Out;
  INT TypeId = -1;
  Checks.GetResumeState(Out, TypeId);
  EXPECT_EQ(TypeId, FGloam3CDefaultState::StaticStateTypeId());
  VN->Controller->CurrentMoveKind = 0;
}

// A ledge in the hero's own guidance, high enough to hang from, with a wall below it for the
// entry's wall probe.
class VNGroundEntryScenarioTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).AddWall(FVector(68, -300, 0), FVector(68, 300, 0), 150.f);
    Level.Build();
    // Standing on the floor as the mover leaves him, 0.1 over it: a hero floating higher puts the
    // bottom of his crouched-eye probe exactly on the floor, and a shape swept from in contact is
    // blocked at once.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 86.1f), 30.f, 86.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    ASSERT_TRUE(Hero->FindGloamPlayerController());
    FGloamTraversalEdge Ledge = FGloamTraversalEdge::Make(FVector(60, -100, 254.6f), FVector(60, 100, 254.6f),
                                                          FVector(0, 0, 1), TEF_LedgeOrPipe);
    Ledge.Kind = TEK_Segment;
    Ledge.Normal = FVector(-1, 0, 0);
    Ledge.Element = &Element;
    Ledge.ElementIndex = 0;
    HoldGuidancePoint(*Hero, Ledge);
  }
  FTestLevelBuilder Level{TEXT("VNEntryMap")};
  AGloamPawn_Hero* Hero = nullptr;
  BYTE Element = 0;
};

TEST_F(VNGroundEntryScenarioTest, TheHeroFacingALedgeOnAWallMayGrabIt) {
  FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_TRUE(VN);
  ASSERT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 1);
  EXPECT_EQ(VN->EntryKind, VNE_Ground);
  EXPECT_NEAR(VN->EntryTarget.Point.X, 60.f, 1e-3f);
  EXPECT_NEAR(VN->EntryTarget.Point.Z, 254.6f, 1e-3f);
  // Stepped back out of reach, nothing is grabbed.
  Hero->SetLocation(FVector(-200, 0, 86.1f));
  EXPECT_EQ(CheckVNEntryInput(Hero, FName(TEXT("VN_GroundEntry"))), 0);
}

}  // namespace
