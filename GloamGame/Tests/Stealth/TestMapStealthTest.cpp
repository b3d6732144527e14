// The built-in map's stealth content: the lamp over the player start, and the smoke beside the
// pillar that its spawner feeds, registered with the element-interaction manager and hiding what
// lies behind it from guards' sight lines.
#include "GameContent.h"
#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamLocalizedCloudSpawner.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// The game info and its manager are set up by hand, since this test populates the level itself.
// The lamp is checked before any tick and the smoke after three seconds of play, once its spawner
// has fed it.
TEST(TestMapStealthTest, TheSmokeBesideThePillarRegistersGrowsAndBlocksSightAndTheLampLightsTheStart) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  {
    FTestLevelBuilder Level(TEXT("GloamTestMap"));
    AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The manager is in place and its game info current before the map's actors exist, so the
    // smoke finds a manager to register with when play begins.
    Game->ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(Game);
    GCurrentGameInfo = Game;
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    Level.BeginPlay();

    APointLight* Lamp = Level.FindActor<APointLight>(TEXT("Lamp"));
    ASSERT_TRUE(Lamp);
    const ULightComponent* Light = Lamp->LightComponent;
    EXPECT_TRUE(Light->GetLightFlags() & LIGHTFLAG_CastShadows);
    EXPECT_GT(Light->GetAttenuation(FVector(-700, 0, 100)), 0.f) << "over the player start";
    EXPECT_EQ(Light->GetAttenuation(FVector(900, -900, 100)), 0.f) << "the corner lies beyond its reach";
    EXPECT_EQ(Light->GetAttenuation(FVector(900, 0, 100)), 0.f) << "and so does the ledge";

    AGloamLocalizedCloud* Smoke = Level.FindActor<AGloamLocalizedCloud>(TEXT("Smoke"));
    ASSERT_TRUE(Smoke);
    EXPECT_TRUE(Game->ElementInteractionManager->mClouds.ContainsItem(Smoke));
    // Ninety frames of a thirtieth of a second make three seconds of play, time for the spawner to
    // emit and the gas to spread.
    Level.Tick(1.f / 30.f, 90);
    ASSERT_GE(Smoke->CloudComponents.Num(), 1);
    EXPECT_GT(Smoke->CloudComponents[0]->GetNumCells(), 13);
    const AGloamLocalizedCloudSpawner* Spawner = Level.FindActor<AGloamLocalizedCloudSpawner>(TEXT("SmokeSpawner"));
    ASSERT_TRUE(Spawner);
    EXPECT_GT(Spawner->EmittedAmount, 10.f);

    // A guard's line through the smoke, and one well beside it.
    const FVector Through(Spawner->EmissionPoint);
    // The line runs 600 units along X with the spawner's emission point in its middle, so it
    // crosses the smoke where it is fed.
    EXPECT_GT(Smoke->Opacity(Through - FVector(300, 0, 0), Through + FVector(300, 0, 0), AGloamLocalizedCloud::SightStopOpacity,
                             CLOUDELEMENT_BlocksSight),
              AGloamLocalizedCloud::SightStopOpacity);
    // A parallel line at Y -800 meets no smoke, so its opacity is compared with exactly zero,
    // without a tolerance.
    EXPECT_EQ(Smoke->Opacity(FVector(-600, -800, 100), FVector(600, -800, 100), AGloamLocalizedCloud::SightStopOpacity,
                             CLOUDELEMENT_BlocksSight),
              0.f);
    EXPECT_EQ(Game->ElementInteractionManager->FindCloudAt(Through), Smoke);
  }
  // Given back after the inner scope, so the level is destroyed while its own game info is still
  // the current one.
  GCurrentGameInfo = SavedGame;
}

}  // namespace
