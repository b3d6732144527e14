// The built-in map's rope builds its tube from its bones as play begins, and the hero from his
// archetype plays with his stamina on and the game's tuning.
#include "3C/GloamRopeActor.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "Rendering/GloamDynamicMeshComponent.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

class TestMapRopeAndStaminaTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(TestMapRopeAndStaminaTest, TheWallRopeHangsItsTubeDownItsBonesAndTheHerosStaminaTicks) {
  FTestMapWithArchetypeHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Rope = Map.Level.FindActor<AGloamRopeActor>(TEXT("WallRope"));
  ASSERT_NE(Rope, nullptr);
  UGloamStaminaComponent* Stamina = Map.Hero->mStaminaComponent;
  ASSERT_NE(Stamina, nullptr);
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 2);

  EXPECT_EQ(Rope->mKnotBones, TArray<INT>({1, 4, 7}));
  const UGloamRopeMeshComponent* Tube = Rope->mRopeMeshComponent;
  // The whole rope at 8 samples: 9 rings of 7 and the two closing ones.
  ASSERT_EQ(Tube->Vertices.Num(), 11 * 7);
  EXPECT_EQ(Tube->Indices.Num(), 10 * 12 * 3);
  EXPECT_NEAR(Tube->Vertices(9 * 7).Position.Z, -350.f, 1.f) << "its foot, 350 below the anchor";

  // The stamina is on, tuned by the game's settings, full from the start of play, and the hero's
  // own frames spend and refill it.
  ASSERT_NE(Map.Hero->mHeroSettings, nullptr);
  EXPECT_EQ(Stamina->mSettings, Map.Hero->mHeroSettings->mStaminaSettings);
  ASSERT_NE(Stamina->mSettings, nullptr);
  EXPECT_NE(Stamina->mSettings->ExhaustedCameraShake, nullptr);
  EXPECT_TRUE(Stamina->bEnabled);
  EXPECT_EQ(Stamina->mStamina, Stamina->mSettings->MaxStamina);
  Stamina->AddCost(0.25f);
  Map.Level.Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Stamina->mStamina, Stamina->mSettings->MaxStamina - 0.25f);
  Map.Level.Tick(1.f / 30.f, 60);
  EXPECT_GT(Stamina->mStamina, Stamina->mSettings->MaxStamina - 0.25f) << "refilling after the delay";
}

}  // namespace
