// The built-in map as a run plays it: the hero, spawned from his archetype at the player start,
// looks at TestChest's lid with his targeting settings; the lid's tree offers "CA_Open" and the lid's
// range-update receiver logs "TestChest in range" once; then the level script's request opens the
// chest, which is busy meanwhile, in a second. The coin across the room is a pick-up he notices.
#include "GameContent.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnLevelContent.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapChestInRangeTest, TheHeroAtTheStartTargetsTheChestsLidOnceAndTheChestOpensASecondLater) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  {
    FTestMapWithArchetypeHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestLevelBuilder& Level = Map.Level;
    AGloamPawn_Hero* const Hero = Map.Hero;
    AGloamPlayerController* const Player = Map.Player;
    Player->SpawnPlayerCamera();
    ASSERT_TRUE(Player->PlayerCamera);
    Hero->SetPhysics(PHYS_Falling);

    // His targeting has the game's settings from his archetype.
    UGloamTargetingComponent* Targeting = Hero->mTargetingComponent;
    ASSERT_TRUE(Targeting && Targeting->mSOTargetingSettings && Targeting->mInterestTargetingSettings);
    EXPECT_EQ(Targeting->mSOTargetingSettings->GetPathName(), FString(TEXT("Prog_GP_Settings.Settings_SOTargeting")));
    EXPECT_GT(Targeting->mInterestTargetingSettings->mGlintDistances[0], Targeting->mInterestTargetingSettings->mGlintDistances[1]);

    AGloamSmartObject* Chest = Level.FindActor<AGloamSmartObject>(TEXT("TestChest"));
    ASSERT_TRUE(Chest);
    FScopedLogCapture Log;
    Level.BeginPlay();
    INT InRangeFrame = -1, OpenedFrame = -1;
    TArray<INT> TargetedFrames;
    for (INT Frame = 0; Frame < 45; ++Frame) {
      Level.Tick(1.f / 30.f);
      // What the viewport draws, as a run's frame marks it.
      const FTPOV& View = Player->PlayerCamera->CameraCache.POV;
      MarkPrimitivesDrawn(Level.GetWorld(), View.Location, View.Rotation, View.FOV, 16.f / 9.f);
      FGloam3CActionData Target;
      if (Targeting->FindInteractionTarget(FName(TEXT("Interact")), Target) && Target.mTargetActor == Chest) {
        TargetedFrames.AddItem(Frame);
        EXPECT_EQ(Target.mGroupName, FName(TEXT("Lid")));
        EXPECT_EQ(Target.mContextualActionName, FName(TEXT("CA_Open")));
      }
      if (InRangeFrame < 0 && Log.Contains(TEXT("TestChest in range"))) InRangeFrame = Frame;
      if (OpenedFrame < 0 && Log.Contains(TEXT("TestChest opened"))) OpenedFrame = Frame;
    }
    ASSERT_GT(TargetedFrames.Num(), 0);
    EXPECT_LT(TargetedFrames(0), 6) << "targeted from the start, before the level script's request";
    // The level script logs on its next update.
    EXPECT_GE(InRangeFrame, TargetedFrames(0));
    EXPECT_LE(InRangeFrame, TargetedFrames(0) + 1);
    EXPECT_EQ(Log.CountContaining(TEXT("TestChest in range")), 1) << "once, however long he looks";
    // While it opens for the level script, the busy chest is no target of his.
    EXPECT_FALSE(TargetedFrames.ContainsItem(20));
    EXPECT_GE(OpenedFrame, 33) << "a second after the request";
    EXPECT_LE(OpenedFrame, 40);
    EXPECT_FALSE(Log.Contains(TEXT("TestChest refused")));
    // Across the room, the coin is one of the pick-ups he notices (those that glint at him).
    AActor* Coin = Level.FindActor<AActor>(TEXT("TestCoin"));
    ASSERT_TRUE(Coin);
    UBOOL bCoinNoticed = FALSE;
    for (const FGloam3CActionData& Interest : Targeting->mInterestTargets) bCoinNoticed |= Interest.mTargetActor == Coin;
    EXPECT_TRUE(bCoinNoticed);
  }
}

// The chest is a target only while the hero's probe keeps it among the smart objects near his
// view: with no candidate radius the probe keeps none, and targeting has nothing to choose from.
TEST(TestMapChestInRangeTest, TheChestIsATargetOnlyWhileTheHerosProbeKeepsItNearTheView) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithArchetypeHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  Map.Player->SpawnPlayerCamera();
  ASSERT_TRUE(Map.Player->PlayerCamera);
  Map.Hero->SetPhysics(PHYS_Falling);
  UGloamTargetingComponent* Targeting = Map.Hero->mTargetingComponent;
  UGloamEnvironmentProbeComponent* Probe = Map.Hero->mEnvironmentProbe;
  AGloamSmartObject* Chest = Level.FindActor<AGloamSmartObject>(TEXT("TestChest"));
  ASSERT_TRUE(Targeting && Probe && Chest);
  Level.BeginPlay();
  const FLOAT Radius = Probe->mCandidateRadius;
  ASSERT_GT(Radius, 0.f);
  auto TargetedIn = [&](INT _Frames) {
    INT Targeted = 0;
    for (INT Frame = 0; Frame < _Frames; ++Frame) {
      Level.Tick(1.f / 30.f);
      const FTPOV& View = Map.Player->PlayerCamera->CameraCache.POV;
      MarkPrimitivesDrawn(Level.GetWorld(), View.Location, View.Rotation, View.FOV, 16.f / 9.f);
      FGloam3CActionData Target;
      Targeted += Targeting->FindInteractionTarget(FName(TEXT("Interact")), Target) && Target.mTargetActor == Chest;
    }
    return Targeted;
  };
  Probe->mCandidateRadius = 0.f;
  EXPECT_EQ(TargetedIn(3), 0);
  Probe->mCandidateRadius = Radius;
  EXPECT_GT(TargetedIn(3), 0) << "before the level script opens it";
}

}  // namespace
