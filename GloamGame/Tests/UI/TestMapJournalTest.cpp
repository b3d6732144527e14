// The built-in map with the shipped HUD: the journal's action opens the journal over the HUD movie
// with the city's map behind its sections; its map section opens the map screen on the map manager's
// current region of the map's region tree, and "Journal_ExitJournal" closes the journal again.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIHUD.h"
#include "InGameMenus/GloamUIJournalMapScreen.h"
#include "MapScenarioTest.h"
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT JournalFrameTime = 1.f / 30.f;

class TestMapJournalTest : public MapScenarioTest {};

TEST_F(TestMapJournalTest, TheJournalsActionOpensItAndItsMapSectionShowsTheMapsRegionTree) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FShippedMenuConfig<UGloamUIJournalMenuComponent> ShippedMenu;
  ASSERT_TRUE(ShippedMenu.bLoaded);
  FShippedInitialScreen<UGloamUIJournalMenu> ShippedScreen;
  ASSERT_TRUE(ShippedScreen.bLoaded);
  MapHolder.emplace();
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  UGloamActionMapManager* Actions =
      MakeMenuActions(Player, {TEXT("Movement"), TEXT("Menus"), TEXT("PopUpSystem"), TEXT("JournalMenu_Open")});
  Player->mActionMapManager = Actions;
  RunHolder.emplace(Map, JournalFrameTime);
  FTestMapScriptRun& Run = *RunHolder;
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);
  auto TickFor = [&Run](FLOAT _Seconds) {
    for (INT Frame = 0; Frame < (INT)(_Seconds / JournalFrameTime + 0.5f); ++Frame) Run.Tick();
  };
  ASSERT_TRUE(Run.Begin());
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  auto* Journal = UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu);
  ASSERT_TRUE(Journal) << "the game registers the journal";
  UI->SetUIState(UIState_Game);
  TickFor(0.3f);

  // The action opens it over the HUD movie, with the map behind.
  SetActionValue(Actions, TEXT("JournalMenu_Open"), 1.f);
  Run.Tick();
  SetActionValue(Actions, TEXT("JournalMenu_Open"), 0.f);
  TickFor(0.5f);
  ASSERT_TRUE(Journal->IsMenuOpen());
  auto* Menu = Cast<UGloamUIJournalMenu>(Journal->Menu);
  ASSERT_TRUE(Menu);
  EXPECT_EQ(Menu->mMoviePlayer, HUD->HUDMovie);
  EXPECT_TRUE(Menu->mMapClip && Menu->mMapCompassClip && Menu->mGradientMaskClip);
  auto* Main = Cast<UGloamUIJournalMenuMainScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Main);
  ASSERT_TRUE(Main->IsReady());
  EXPECT_TRUE(Menu->IsMapShown()) << "the objectives entry comes first";
  EXPECT_TRUE(Main->IsEntryAllowed(UGloamUIJournalMenuMainScreen::JOURNALENTRY_ViewMap)) << "the map's region tree has its root";
  UGloamMapViewer* Viewer = UI->GetMapViewer();
  ASSERT_TRUE(Viewer);
  UGloamMapRegionData* Current = Map.Game->MapManager ? Map.Game->MapManager->mCurrentRegion : nullptr;
  ASSERT_TRUE(Current);
  EXPECT_EQ(Viewer->mMapRegion, Current->GetRootRegion());

  // Its map section opens the map screen on the current region, one of the root's two halves.
  INT MapIndex = INDEX_NONE;
  for (INT Index = 0; Index < Main->EntryCount; ++Index)
    if (Main->DataProvider->GetElement(Index).o->GetFloat(TEXT("optionID")) == 5.f) MapIndex = Index;
  ASSERT_NE(MapIndex, INDEX_NONE);
  UGFxObject* Item = Menu->CreateMovieObject(TEXT("Object"));
  Item->SetObject(TEXT("itemData"), Main->DataProvider->GetElement(MapIndex).o);
  Main->OnListItemClick(Item);
  TickFor(0.5f);
  auto* Browse = Cast<UGloamUIJournalBrowseMapScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Browse);
  EXPECT_TRUE(Browse->IsReady());
  ASSERT_EQ(Browse->mRegionStack.Num(), 1);
  EXPECT_EQ(Browse->mRegionStack(0), Current);
  EXPECT_EQ(Browse->mHomeFloor, Current->GetSubRegionIndex()) << "the halves are the root's floors";
  EXPECT_NE(Browse->mHomeFloor, -1);
  EXPECT_EQ(FMouseCursorState::GetMode(), 4);

  // "Journal_ExitJournal" closes the journal from the map screen.
  auto* Publisher = ConstructObject<UBroadcastPublisher>(UI);
  Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("Journal_ExitJournal"));
  TickFor(1.f);
  EXPECT_FALSE(Journal->IsMenuOpen());
  EXPECT_EQ(FMouseCursorState::GetMode(), 0);
  EXPECT_EQ(UI->UIState, UIState_Game);
}

}  // namespace
