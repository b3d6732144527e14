// The built-in map's cut scene: at 9.5 s the level script takes the player's control and hides the
// HUD's gameplay widgets; the hero is in place at once (he is not held, so not walked), and at
// 11.0 control and the HUD come back.
#include "GloamActionMapManager.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIStaminaComponent.h"
#include "TestMapScriptRun.h"
#include "UnCString.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace TestMapCutScene {

TEST(TestMapCutSceneTest, TheScriptsCutSceneHidesTheHUDBetweenHeroInPlaceAndControlBack) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  const UGloamUIComponent* Stamina = UI->GetComponent(GLOAMUI_Stamina);
  ASSERT_TRUE(Stamina) << "a gameplay widget of the HUD";
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);

  FScopedLogCapture Log;
  FTestMapScriptRun Run(Map, 1.f / 30.f);
  ASSERT_TRUE(Run.Begin());
  Run.RunUntil(9.3f);
  EXPECT_FALSE(Log.Contains(TEXT("Hero in place")));
  EXPECT_FALSE(Stamina->IsHidden());

  Run.RunUntil(9.7f);
  EXPECT_TRUE(Log.Contains(TEXT("Hero in place")));
  EXPECT_TRUE(Stamina->IsHidden()) << "hidden between";
  EXPECT_TRUE(Player->mControllerFlags & PCFLAG_CutScene);
  EXPECT_FALSE(Log.Contains(TEXT("Control back")));

  Run.RunUntil(13.5f);
  EXPECT_TRUE(Log.Contains(TEXT("Control back")));
  INT InPlace = 0;
  for (const auto& Line : Log.GetLines()) InPlace += appStrstr(*Line.Text, TEXT("Hero in place")) ? 1 : 0;
  EXPECT_EQ(InPlace, 1) << "the stop does not start it over";
  EXPECT_FALSE(Stamina->IsHidden());
  EXPECT_FALSE(Player->mControllerFlags & PCFLAG_CutScene);
}

}  // namespace TestMapCutScene
