// The built-in map's HUD in a plain run: the gem's shadow clip comes in as the hero stands in the
// dark (and again in the dark corner at 3.0 s), and an indicator clip stands over the guard at his
// post once the hero is back at the player start, within the calm radius.
#include "GloamHUD.h"
#include "GloamUIGem.h"
#include "HUD/GloamUINPCIndicatorComponent.h"
#include "TestMapScriptRun.h"
#include "GFxMovie.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT IndicatorFrame = 1.f / 30.f;

TEST(TestMapHUDIndicatorsTest, TheGemTurnsToShadowInTheDarkAndTheGuardGetsAnIndicator) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, IndicatorFrame);
  ASSERT_TRUE(Map.Game->UIComponentManager);
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  auto* Indicators = Map.Game->UIComponentManager->GetComponent<UGloamUINPCIndicatorComponent>(GLOAMUI_NPCIndicator);
  auto* Gem = Map.Game->UIComponentManager->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem);
  ASSERT_TRUE(Indicators && Gem) << "the game registers both";
  ASSERT_TRUE(LoadShippedConfig(Indicators, TEXT("DefaultUI.ini")));
  EXPECT_EQ(Indicators->mVisibilityTestInterval, 10);
  Player->ClientSetHUD(Map.Game->HUDType);
  ASSERT_TRUE(Cast<AGloamHUD>(Player->myHUD));
  FGFxCallRecorder Recorder;
  ASSERT_TRUE(Run.Begin());

  FLOAT Now = 0.f;
  for (; Now < 0.5f; Now += IndicatorFrame) Run.Tick();
  ASSERT_TRUE(Gem->IsReady()) << "the HUD's Gem_mc is bound";
  ASSERT_TRUE(Indicators->IsReady()) << "the HUD's NPCIndicators_mc is bound";
  EXPECT_EQ(Gem->mGemState, GEMSTATE_Shadow) << "behind the pillar, in the dark";
  EXPECT_EQ(Gem->mDarkClip->GetCurrentLabel(), FString(TEXT("_Intro")));

  for (; Now < 3.2f; Now += IndicatorFrame) Run.Tick();
  EXPECT_EQ(Gem->mGemState, GEMSTATE_Shadow) << "in the dark corner";
  EXPECT_EQ(Gem->mDarkClip->GetCurrentLabel(), FString(TEXT("_Intro")));

  for (; Now < 4.5f; Now += IndicatorFrame) Run.Tick();
  ASSERT_GT(Indicators->mIndicators.Num(), 0) << "the guard at his post, 1,470 units away";
  UGloamUIAIIndicator* Indicator = Indicators->mIndicators(0);
  EXPECT_TRUE(Cast<AGloamPawn_NPC>(Indicator->mIndicatedActor));
  ASSERT_TRUE(Indicator->IsValid());
  EXPECT_EQ(Indicator->GetValue()->GetName().rfind(L"__NPCIndicator_", 0), 0u);
  EXPECT_NE(Indicator->mTrackerHandle, -1) << "placed by the HUD movie's screen positioning";
  EXPECT_EQ(Indicator->GetFloat(TEXT("actorType")), 0.f);
}

}  // namespace
