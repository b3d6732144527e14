// What the hero's walking sweep makes of each obstacle in front of him: a crate to step onto, a
// wall to vault (not over a drop, never in the low stance), a table to slide across (along his
// facing when the table is turned more than 15 degrees from it), a window, and nothing in mid air.
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalResult.h"
#include "GloamTraversalSettings.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnStaticMeshComponent.h"
#include "TestLevelBuilder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The obstacles stand at x 60 and face the hero (normal -x); he stands at the origin facing +x.
constexpr FLOAT EdgeX = 60.f;

class HeroTraversalKindsTest : public testing::Test {
protected:
  void SetUp() override {
    Level.Build();
    Settings = ConstructObject<UGloamHeroSettings>();
    Settings->mTraversalSettings = ConstructObject<UGloamTraversalSettings>(Settings);
    Settings->mDropSettings = ConstructObject<UGloamDropSettings>(Settings);
    UGloamTraversalSettings* T = Settings->mTraversalSettings;
    T->EdgeQuery.bEdges = 1;
    T->EdgeQuery.mFlagMask = TEF_LedgeOrPipe | TEF_Ledge | TEF_OpeningStart;
    T->EdgeQuery.mSectorAngle = 120.f;
  }
  void SpawnHero(FLOAT _FloorEnd = 500.f) {
    Level.SpawnStaticMeshBox(FBox(FVector(-500, -500, -20), FVector(_FloorEnd, 500, 0)));
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, Settings->mStandingHalfHeight), Settings->mCollisionRadius,
                                                  Settings->mStandingHalfHeight, NAME_None,
                                                  AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    ASSERT_NE(Hero->mEnvironmentProbe, nullptr);
    Hero->mHeroSettings = Settings;
    Hero->Physics = PHYS_Walking;
    Hero->Acceleration = FVector(500, 0, 0);
  }
  // A box whose near face is x 60, with its top edge (at _EdgeZ) in the hero's guidance.
  AActor* Obstacle(FLOAT _Depth, FLOAT _Top, FLOAT _EdgeZ, DWORD _Flags = TEF_LedgeOrPipe) {
    AActor* Box = Level.SpawnStaticMeshBox(FBox(FVector(EdgeX, -200, 0), FVector(EdgeX + _Depth, 200, _Top)));
    AddEdge(Box, _EdgeZ, _Flags);
    return Box;
  }
  void AddEdge(UObject* _Carrier, FLOAT _Z, DWORD _Flags) {
    FGloamGuidancePoint Edge;
    // Each its own index: the probe keeps one runtime point per edge.
    Edge.InitEdge(nullptr, 0, FALSE, FVector(-1, 0, 0), FVector(EdgeX, -200, _Z), FVector(EdgeX, 200, _Z), _Flags, 0,
                  nullptr, Edges++, 0, FALSE);
    Hero->mEnvironmentProbe->AddRuntimePoint(Edge, _Carrier);
  }
  void Face(FLOAT _Degrees) { Hero->Rotation = FRotator(0, (INT)(_Degrees * 182.04445f), 0); }
  FGloamTraversalResult Sweep() {
    FGloamTraversalResult Result;
    Hero->mTraversalProbe = AGloamPawn_Hero::FTraversalProbeContext();
    // A new frame: the guidance lists are read again.
    Hero->mEnvironmentProbe->InvalidateCaches();
    Hero->TraversalSweep(Hero->Location, 120.f, &Result, FALSE);
    return Result;
  }

  FTestLevelBuilder Level;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamHeroSettings* Settings = nullptr;
  INT Edges = 0;
};

TEST_F(HeroTraversalKindsTest, ALowCrateIsSteppedOnto) {
  SpawnHero();
  Obstacle(80.f, 40.f, 40.f);
  const FGloamTraversalResult Result = Sweep();
  EXPECT_EQ(Result.Kind, GTK_StepUp);
  EXPECT_NEAR(Result.EdgeHeight, 40.f, 0.01f);
  EXPECT_EQ(Result.IsHighEdge, 0);
  EXPECT_NEAR(Result.Target.Z, 40.f, 0.5f) << "the floor on top";
  EXPECT_EQ(Result.ProbeDirection, FVector(1, 0, 0)) << "a low edge is taken along his facing";
}

TEST_F(HeroTraversalKindsTest, AWallWithFloorBeyondIsVaultedUnlessTooHigh) {
  SpawnHero();
  Obstacle(20.f, 100.f, 100.f);
  FGloamTraversalResult Result = Sweep();
  EXPECT_EQ(Result.Kind, GTK_Vault);
  EXPECT_EQ(Result.IsHighEdge, 1);
  EXPECT_EQ(Result.ProbeDirection, FVector(1, 0, 0));
}

TEST_F(HeroTraversalKindsTest, AWallAboveTheHighestEdgeIsNothing) {
  SpawnHero();
  Obstacle(20.f, Settings->mTraversalSettings->MaxEdgeHeight + 10.f, Settings->mTraversalSettings->MaxEdgeHeight + 10.f);
  EXPECT_EQ(Sweep().Kind, GTK_None);
}

// Beyond the wall the floor lies 150 down: deeper than the drop test reaches from the top, within
// the landing's reach.
TEST_F(HeroTraversalKindsTest, AVaultIsNeverOverADrop) {
  SpawnHero(EdgeX + 25.f);
  Level.SpawnStaticMeshBox(FBox(FVector(EdgeX + 25.f, -500, -170), FVector(500, 500, -150)));
  Obstacle(20.f, 100.f, 100.f);
  EXPECT_NE(Sweep().Kind, GTK_Vault);
  Hero->mHeroFlags |= HEROFLAG_NoDropCheck;
  EXPECT_EQ(Sweep().Kind, GTK_Vault) << "only the drop held it back";
}

// A ceiling over the wall leaves room on top for the low stance only.
TEST_F(HeroTraversalKindsTest, AVaultIntoTheLowStanceDoesNotSaySo) {
  SpawnHero();
  Obstacle(20.f, 100.f, 100.f);
  Level.SpawnStaticMeshBox(FBox(FVector(EdgeX - 20.f, -200, 220), FVector(EdgeX + 80.f, 200, 240)));
  const FGloamTraversalResult Result = Sweep();
  ASSERT_EQ(Result.Kind, GTK_Vault);
  EXPECT_NE(Hero->mHeroFlags & HEROFLAG_LowStanceTop, 0u);
  EXPECT_EQ(Result.Flags & 1u, 0u);
}

// A table whose edge is 2 above its top, with the floor beyond: slid across, along his facing
// when he faces it 20 degrees askew, straight in at 10.
TEST_F(HeroTraversalKindsTest, ATableIsSlidAcrossAlongTheFacingWhenAskew) {
  SpawnHero();
  Obstacle(140.f, 48.f, 50.f);
  const struct {
    FLOAT Yaw;
    FVector Direction;
  } Cases[] = {{20.f, FVector(std::cos(20.f * PI / 180.f), std::sin(20.f * PI / 180.f), 0.f)}, {10.f, FVector(1, 0, 0)}};
  for (const auto& Case : Cases) {
    Face(Case.Yaw);
    const FGloamTraversalResult Result = Sweep();
    EXPECT_EQ(Result.Kind, GTK_Slide) << Case.Yaw;
    EXPECT_NEAR(Result.ProbeDirection.X, Case.Direction.X, 1e-3f) << Case.Yaw;
    EXPECT_NEAR(Result.ProbeDirection.Y, Case.Direction.Y, 1e-3f) << Case.Yaw;
  }
}

// A sill at 80 under a parallel lintel at 180 (above the highest edge) in mid air: the window
// survives the height; without the sill the lintel is the first candidate, with no kind.
TEST_F(HeroTraversalKindsTest, AnOpeningAboveTheHighestEdgeIsStillAWindow) {
  SpawnHero();
  AActor* Frame = Level.SpawnStaticMeshBox(FBox(FVector(-400, 300, 0), FVector(-380, 400, 40)));
  AddEdge(Frame, 180.f, TEF_LedgeOrPipe);
  FGloamTraversalResult Result = Sweep();
  EXPECT_EQ(Result.Kind, GTK_None);
  EXPECT_NEAR(Result.Edge.Start.Z, 180.f, 0.01f);
  EXPECT_EQ(Result.Target, Result.EdgePoint);
  EXPECT_FLOAT_EQ(Result.EdgeHeight, 0.f);

  AddEdge(Frame, 80.f, TEF_LedgeOrPipe | TEF_OpeningStart);
  Result = Sweep();
  EXPECT_EQ(Result.Kind, GTK_Window);
  EXPECT_NEAR(Result.Target.Z, 80.f, 0.5f) << "the sill's reach point";
  EXPECT_NEAR(Result.EdgeHeight, 180.f, 0.01f);
}

// An opening's sill before the candidate makes a window of what passes: over a crate stepped onto,
// a window reached by the step (4); over a wall vaulted, a plain window (5); a table slid across
// (faced askew, so that its slide tests leave the sill out) stays a slide, reported before the
// window is looked at. Each in a level of its own.
struct FSillCase {
  const char* Obstacle;
  FLOAT Depth, Top, EdgeZ, SillZ, Yaw;
  INT Kind;
};

class HeroTraversalSillTest : public HeroTraversalKindsTest, public testing::WithParamInterface<FSillCase> {};

TEST_P(HeroTraversalSillTest, ASillBeforeAnEdgeMakesAWindowOfAStepOrAVaultButNotOfASlide) {
  const FSillCase& Case = GetParam();
  SpawnHero();
  Face(Case.Yaw);
  AActor* Box = Obstacle(Case.Depth, Case.Top, Case.EdgeZ);
  AddEdge(Box, Case.SillZ, TEF_LedgeOrPipe | TEF_OpeningStart);
  const FGloamTraversalResult Result = Sweep();
  EXPECT_EQ(Result.Kind, Case.Kind);
  EXPECT_NEAR(Result.EdgeHeight, Case.EdgeZ, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, HeroTraversalSillTest,
                         testing::Values(FSillCase{"crate", 80.f, 40.f, 40.f, 20.f, 0.f, GTK_WindowStepUp},
                                         FSillCase{"wall", 20.f, 100.f, 100.f, 80.f, 0.f, GTK_Window},
                                         FSillCase{"table", 140.f, 48.f, 50.f, 30.f, 20.f, GTK_Slide}),
                         [](const testing::TestParamInfo<FSillCase>& _Info) { return std::string(_Info.param.Obstacle); });

}  // namespace
