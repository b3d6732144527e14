// The shipped HUD on the built-in map: its movie starts as the HUD begins play, each HUD settings
// entry of a registered component loads its sub-movie into its clip and hands the content over
// (the clips of kinds no component holds stay hidden), the prompts are ready, the game's pause
// hides the HUD elements, and a menu lets the movie take input. (The chest's prompt in a run is
// the engine loop's test.)
#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "HUD/GloamUIHUD.h"
#include "TestMapScriptRun.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

TEST(TestMapHUDTest, TheHUDMovieLoadsTheRegisteredComponentsSubMoviesAndFollowsPauseAndMenus) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, Frame);
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(HUD->HUDMovie && HUD->HUDMovie->GetMovie());
  EXPECT_EQ(UI->HUD, HUD) << "the HUD registered with the map's UI";
  EXPECT_TRUE(UI->TweenMovies.ContainsItem(HUD->HUDMovie));
  EXPECT_EQ(HUD->HUDMovie->GetAVMVersion(), 3);
  for (INT Index = 0; Index < 5; ++Index) Run.Tick();

  FGFxMovie& Movie = *HUD->HUDMovie->GetMovie();
  auto* Prompts = UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions);
  ASSERT_TRUE(Prompts);
  EXPECT_TRUE(Prompts->IsReady()) << "both prompt movies loaded and handed over";
  EXPECT_TRUE(Log.Contains(TEXT("HUD ready")));
  ASSERT_TRUE(Prompts->InWorldClip);
  EXPECT_TRUE(Movie.GetVariable(L"root1.InWorldContextualActions_mc")->HasDescendant(Prompts->InWorldClip->GetValue()));
  EXPECT_TRUE(Movie.GetVariable(L"root1.InWorldContextualActions_mc")->IsVisible());
  EXPECT_EQ(Prompts->SubMovies.Num(), 2);
  ASSERT_TRUE(Prompts->Settings) << "the shipped prompt settings";
  EXPECT_TRUE(Prompts->FindEntry(FName(TEXT("CA_Open"))));
  if (!UI->GetComponent(1)) {
    ASSERT_TRUE(Movie.GetVariable(L"root1.Damage_mc"));
    EXPECT_FALSE(Movie.GetVariable(L"root1.Damage_mc")->IsVisible()) << "no component of the kind: its clip is hidden";
  }

  // The game's pause hides the HUD elements on layer 0 and its end shows them again.
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Map.Game);
  Publisher->SetChannel(BROADCAST_EngineGamePaused & (INT)0xFFFF0000);
  Publisher->PublishBoolean(BROADCAST_EngineGamePaused, TRUE);
  EXPECT_TRUE(Prompts->IsHidden());
  EXPECT_EQ(Prompts->HideCounters[UIHIDE_State], 1);
  Publisher->PublishBoolean(BROADCAST_EngineGamePaused, FALSE);
  EXPECT_FALSE(Prompts->IsHidden());

  // A menu lets the movie take input; play takes it back.
  EXPECT_FALSE(HUD->HUDMovie->bCanReceiveInput);
  UI->SetUIState(UIState_Menu);
  EXPECT_TRUE(HUD->HUDMovie->bCanReceiveInput);
  EXPECT_TRUE(Movie.GetVariable(L"root1")->GetBool(L"bCanReceiveInputs"));
  UI->SetUIState(UIState_Game);
  EXPECT_FALSE(HUD->HUDMovie->bCanReceiveInput);
}

}  // namespace
