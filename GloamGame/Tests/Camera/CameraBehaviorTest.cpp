// The camera behaviours' collision step: probes pull the camera towards its pivot, hard hits at
// once and soft ones over the config's blend times, and a frame without time never stops it.
#include "Camera/GloamCameraBehavior.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

// Puts a camera on the far side of a wall, or in the open, and checks how far a collision step
// draws it towards the hero. ResolveCollision changes the location it is given in place and keeps
// its state in mCollisionRatio, where 1 leaves the camera alone and smaller values bring it nearer
// to the pivot. That ratio lasts from one call to the next, so the tests either reset it or build
// on the call before. SetProbe leaves exactly one probe in the list, so a result comes from that
// probe's weight and flags.
class CameraBehaviorTest : public testing::Test {
protected:
  void SetUp() override {
    // A wall across the view at x = 100; the camera sits at x = 200, the pivot on the hero.
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).AddWall(FVector(100, -500, 0), FVector(100, 500, 0), 400.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Behavior = ConstructObject<UGloamCameraBehavior>(Level.GetPackage());
    Behavior->mConfig = ConstructObject<UGloamCameraBehaviorConfig>(Level.GetPackage());
    Behavior->Init(Cast<AGloamPlayerController>(Hero->Controller));
    ASSERT_EQ(Behavior->GetHero(), Hero);
    Behavior->OnActivate();
  }

  void SetProbe(FLOAT _Weight, DWORD _Flags) {
    Behavior->mCollisionProbes.Empty();
    FGloamCameraCollisionProbe Probe;
    Probe.Weight = _Weight;
    Probe.Flags = _Flags;
    Behavior->mCollisionProbes.AddItem(Probe);
  }

  FTestLevelBuilder Level{TEXT("CameraBehaviorMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamCameraBehavior* Behavior = nullptr;
  // Seen from the pivot at x = 0, the wall at 100 is half way to this point, so a hit means a
  // ratio below 0.5. Free is just as far away on the other side, with no wall between.
  const FVector Behind = FVector(200.f, 0.f, 80.5f);
  const FVector Free = FVector(-200.f, 0.f, 80.5f);
};

TEST_F(CameraBehaviorTest, ProbesShortenTheViewByTheirWeightHardOnesAtOnce) {
  // A probe of weight 0 does not count even behind the wall, and a full one changes nothing where
  // the view is clear.
  const struct {
    FLOAT Weight;
    DWORD Flags;
    FVector Start;
    UBOOL bShortened;
  } Cases[] = {
      {0.f, FGloamCameraCollisionProbe::PROBE_Hard, FVector(200.f, 0.f, 80.5f), FALSE},
      {1.f, FGloamCameraCollisionProbe::PROBE_Hard, FVector(200.f, 0.f, 80.5f), TRUE},
      {1.f, FGloamCameraCollisionProbe::PROBE_Hard, FVector(-200.f, 0.f, 80.5f), FALSE},
  };
  for (const auto& Case : Cases) {
    // Without this a case would start from the ratio the one before it left.
    Behavior->mCollisionRatio = 1.f;
    SetProbe(Case.Weight, Case.Flags);
    FVector Location = Case.Start;
    Behavior->ResolveCollision(1.f / 30.f, Location);
    if (!Case.bShortened) {
      EXPECT_EQ(Location, Case.Start) << "a ratio of 1 leaves the location untouched";
      EXPECT_EQ(Behavior->mCollisionRatio, 1.f);
      continue;
    }
    EXPECT_LT(Behavior->mCollisionRatio, 0.5f);
    EXPECT_LT(Location.X, 100.f) << "snapped in front of the wall in one step";
    EXPECT_GT(Location.X, 0.f);
  }
}

TEST_F(CameraBehaviorTest, SoftHitsAndFreeSpaceMoveByTheBlendTimes) {
  SetProbe(1.f, 0);
  Behavior->mConfig->CollisionBlendInTime = 0.6f;
  Behavior->mConfig->CollisionBlendOutTime = 0.6f;
  FVector Location = Behind;
  // With flags of 0 the probe is soft. It covers half the gap in this step: towards a hit at 0.4,
  // for example, the ratio goes from 1 to 0.7, so it has to stay above 0.5.
  Behavior->ResolveCollision(0.1f, Location);
  const FLOAT AfterOne = Behavior->mCollisionRatio;
  EXPECT_LT(AfterOne, 1.f);
  EXPECT_GT(AfterOne, 0.5f) << "half way at dt = T/6";
  // The call moved Location, so the full distance is put back; only the ratio is to carry over
  // from the first step.
  Location = Behind;
  Behavior->ResolveCollision(0.1f, Location);
  EXPECT_LT(Behavior->mCollisionRatio, AfterOne);

  const FLOAT In = Behavior->mCollisionRatio;
  Location = Free;
  Behavior->ResolveCollision(0.1f, Location);
  EXPECT_GT(Behavior->mCollisionRatio, In) << "free space moves it back out";
  EXPECT_LT(Behavior->mCollisionRatio, 1.f);
}

TEST_F(CameraBehaviorTest, AFrameWithoutTimeOrABlendTimeOfZeroNeverStopsTheCollision) {
  SetProbe(1.f, 0);
  Behavior->mConfig->CollisionBlendInTime = 0.f;
  Behavior->mConfig->CollisionBlendOutTime = 0.f;
  FVector Location = Behind;
  // Time step and blend time are both 0, so a share worked out as one over the other would be 0 /
  // 0, and a NaN ratio would carry into later frames.
  Behavior->ResolveCollision(0.f, Location);
  EXPECT_EQ(Behavior->mCollisionRatio, 1.f) << "no time passed: nothing moves";
  EXPECT_EQ(Location, Behind);
  // Location needs no reset here, as the call without time left it where it was.
  Behavior->ResolveCollision(1.f / 30.f, Location);
  EXPECT_LT(Behavior->mCollisionRatio, 0.5f) << "no blend time: at once";
  Location = Free;
  Behavior->ResolveCollision(1.f / 30.f, Location);
  EXPECT_EQ(Behavior->mCollisionRatio, 1.f);
}

TEST_F(CameraBehaviorTest, UpdateViewKeepsTheViewBeforeCollisionAsItsResult) {
  SetProbe(1.f, FGloamCameraCollisionProbe::PROBE_Hard);
  Behavior->mConfig->FOV = 75.f;
  FTPOV View;
  View.Location = Behind;
  // The roll of 100 has to survive, since the base adds to the rotation it is given; the FOV is
  // replaced by the config's 75.
  View.Rotation = FRotator(0, 0, 100);
  Behavior->UpdateView(1.f / 30.f, View, FALSE);
  EXPECT_EQ(View.FOV, 75.f);
  EXPECT_EQ(View.Rotation.Roll, 100) << "the base adds a roll of 0";
  EXPECT_LT(View.Location.X, 100.f);
  EXPECT_EQ(Behavior->mResultView.Location, Behind);
  EXPECT_EQ(Behavior->mUpdateFlags & UGloamCameraBehavior::UPDATE_Debug, 0u);
}
