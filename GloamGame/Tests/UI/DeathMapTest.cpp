// The death map played with the shipped HUD: at 0.5 s its level script kills the hero, whose death
// opens the death menu over the HUD movie; with no save on the map the menu offers the main menu
// only. Its entry asks the platform's question, and once the answer is yes the menu closes and its
// level action takes the game to the main-menu map, quietly, behind a loading screen.
#include "GloamFrontEndBenchmark.h"
#include "GloamPlatformManagerUI.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIHUD.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "MapRunTable.h"
#include "MapScenarioTest.h"
#include "MenuTestSupport.h"
#include "PlatformManager.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr FLOAT DeathMapFrameTime = 1.f / 30.f;

class DeathMapTest : public MapScenarioTest {};

TEST_F(DeathMapTest, TheKilledHeroGetsTheDeathMenuWhoseMainMenuEntryLeavesForTheMainMenuOnceConfirmed) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const TArray<FString> SavedTextPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});
  appResetLocalizationCache();
  struct FRestoreTexts {
    const TArray<FString>& Paths;
    ~FRestoreTexts() {
      appSetLocalizationPaths(Paths);
      appResetLocalizationCache();
    }
  } RestoreTexts{SavedTextPaths};
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FShippedMenuConfig<UGloamUIDeathMenuComponent> ShippedMenu;
  ASSERT_TRUE(ShippedMenu.bLoaded);
  FShippedInitialScreen<UGloamUIDeathMenu> ShippedScreen;
  ASSERT_TRUE(ShippedScreen.bLoaded);
  // The platform's questions go through the game's side of its message boxes.
  UPlatformManager* Platform = UPlatformManager::Get();
  ASSERT_TRUE(Platform);
  UPlatformManagerUIInterface* const SavedUI = Platform->mUIInterface;
  auto* Boxes = ConstructObject<UGloamPlatformManagerUI>(Platform);
  Platform->mUIInterface = Boxes;
  struct FRestoreUI {
    UPlatformManager* Platform;
    UPlatformManagerUIInterface* UI;
    ~FRestoreUI() { Platform->mUIInterface = UI; }
  } RestoreUI{Platform, SavedUI};

  MapHolder.emplace(TEXT("GloamDeathMap"));
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  Player->mActionMapManager = MakeMenuActions(Player, {TEXT("Movement"), TEXT("Menus"), TEXT("PopUpSystem")});
  RunHolder.emplace(Map, DeathMapFrameTime);
  FTestMapScriptRun& Run = *RunHolder;
  // The travel the level action asks for is recorded, not made.
  TArray<FString> Travels;
  FHookRegistration TravelRoute = APlayerController::OnPlayerExec.Add([&Travels](APlayerController*, const TCHAR* _Cmd, FOutputDevice&) {
    if (appStrnicmp(_Cmd, TEXT("Open "), 5) != 0) return false;
    Travels.AddItem(_Cmd);
    return true;
  });
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);
  auto TickFor = [&Run](FLOAT _Seconds) {
    for (INT Frame = 0; Frame < (INT)(_Seconds / DeathMapFrameTime + 0.5f); ++Frame) Run.Tick();
  };
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  auto* DeathMenu = UI->GetComponent<UGloamUIDeathMenuComponent>(GLOAMUI_DeathMenu);
  ASSERT_TRUE(DeathMenu) << "the game registers the death menu";
  UI->SetUIState(UIState_Game);

  TickFor(0.3f);
  EXPECT_TRUE(Log.Contains(TEXT("Level loaded")));
  EXPECT_FALSE(DeathMenu->mbMenuAttached) << "the hero lives";

  // At 0.5 s the script kills him, and the menu comes up over the HUD movie.
  TickFor(0.5f);
  EXPECT_TRUE(Log.Contains(TEXT("Hero killed")));
  EXPECT_LE(Map.Hero->Health, 0);
  ExpectRunFollowsReadme(TEXT("GloamDeathMap"), Log.GetLines());
  TickFor(0.5f);
  ASSERT_TRUE(DeathMenu->IsMenuOpen());
  UGloamUIMenu* Menu = DeathMenu->Menu;
  ASSERT_TRUE(Cast<UGloamUIDeathMenu>(Menu));
  EXPECT_EQ(Menu->mMoviePlayer, HUD->HUDMovie);
  ASSERT_TRUE(Menu->mScreenManager);
  auto* Screen = Cast<UGloamUIDeathMenuScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Screen);
  ASSERT_TRUE(Screen->IsReady());
  EXPECT_FALSE(Screen->ContentClip->GetBool(TEXT("isChapterFail"))) << "a plain death";

  // No save here: the main menu is the only entry, and its help is the death menu's own.
  ASSERT_TRUE(Screen->DataProvider);
  ASSERT_EQ(Screen->EntryCount, 1);
  UGFxObject* Entry = Screen->DataProvider->GetElement(0).o;
  ASSERT_TRUE(Entry);
  EXPECT_EQ(Entry->GetFloat(TEXT("optionID")), 4.f);
  EXPECT_EQ(Entry->GetString(TEXT("label")), FString(TEXT("QUIT TO MAIN MENU")));
  EXPECT_FALSE(Entry->GetBool(TEXT("disabled")));
  Screen->SetCurrentOption(0, 4);
  ASSERT_TRUE(Menu->mHelpFieldClip);
  EXPECT_EQ(Menu->mHelpFieldClip->GetObject(TEXT("textField"))->GetText(), FString(TEXT("Leave for the main menu.")));

  // Pressing it asks the platform's question; yes closes the menu, then the action runs.
  UGFxObject* Item = Menu->CreateMovieObject(TEXT("Object"));
  Item->SetObject(TEXT("itemData"), Entry);
  Screen->OnListItemClick(Item);
  EXPECT_EQ(Boxes->GetShowingDialogId(), MENUMSG_QuitToMainMenuDead);
  EXPECT_EQ(DeathMenu->PendingLevelAction, UILEVELACTION_None) << "nothing before the answer";
  TickFor(0.3f);
  EXPECT_TRUE(DeathMenu->IsMenuOpen());
  ASSERT_TRUE(Boxes->Confirm(0));
  EXPECT_EQ(DeathMenu->PendingLevelAction, UILEVELACTION_MainMenu);
  EXPECT_TRUE(Travels.Num() == 0) << "the action waits for the menu to close";
  TickFor(1.f);
  EXPECT_FALSE(DeathMenu->IsMenuOpen());
  ASSERT_EQ(Travels.Num(), 1);
  EXPECT_TRUE(Travels(0).StartsWith(FString::Printf(TEXT("Open %s?QUIET?loadingScreenName="), *GetGloamMainMenuMapName()))) << *Travels(0);
  EXPECT_EQ(DeathMenu->PendingLevelAction, UILEVELACTION_None);
}

}  // namespace
