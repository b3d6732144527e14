// The UI's member lists and the front end's main menu.
#include "GFxMovie.h"
#include "GameContent.h"
#include "GloamEngine.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "GloamUIData.h"
#include "GloamUIMainMenu.h"
#include "InGameMenus/GloamUIControllerLayout.h"
#include "PlatformManager.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The player is started before it is returned because the data map test reads GetMovie() right
// away, and CreateUIDataObject() has its object made by this player.
UGFxMoviePlayer* StartedPlayer(UClass* Class = UGFxMoviePlayer::StaticClass()) {
  UGFxMoviePlayer* Player = ConstructObject<UGFxMoviePlayer>(Class);
  Player->Start(TEXT("Test.Movie"));
  return Player;
}

}  // namespace

// A map key has one value however it is spelled, a later write replaces an earlier one, and the
// object is made only when there is a player to make it and something to put in it.
TEST(UIDataMap, OnlyNumbersStringsAndBooleansReachAnObjectKeysIgnoreCaseAndAnEmptyMapMakesNone) {
  UGFxMoviePlayer* Player = StartedPlayer();
  FUIDataMap Map;
  // An empty map returns null before the movie is asked for anything, which the count of zero
  // created objects confirms.
  EXPECT_EQ(CreateUIDataObject(Map, Player), nullptr);
  EXPECT_EQ(Player->GetMovie()->NumCreatedObjects(), 0);

  SetUIDataNumber(Map, TEXT("x"), 1.f);
  SetUIDataNumber(Map, TEXT("x"), 4.f);
  SetUIDataString(Map, TEXT("TweenType"), TEXT("easeIn"));
  // This key differs from the one above only in case, so it overwrites that value and adds no
  // entry. The map ends with x, TweenType, loop and count, which makes 4.
  SetUIDataString(Map, TEXT("tweentype"), TEXT("easeOut"));
  SetUIDataBool(Map, TEXT("loop"), TRUE);
  FUIDataValue Other;
  // Type 3 is none of the kinds the three setters write. The entry still counts in the map, but it
  // is left out of the object, so 4 entries give 3 members.
  Other.Type = 3;
  Map.Set(TEXT("count"), Other);
  EXPECT_EQ(Map.Num(), 4);
  // Without a player there is no movie to make the object in, so even a filled map gives null.
  EXPECT_EQ(CreateUIDataObject(Map, nullptr), nullptr);

  UGFxObject* Object = CreateUIDataObject(Map, Player);
  ASSERT_NE(Object, nullptr);
  EXPECT_EQ(Object->GetValue()->GetClassName(), L"Object");
  EXPECT_EQ(Object->GetFloat(TEXT("x")), 4.f);
  EXPECT_EQ(Object->GetString(TEXT("TweenType")), FString(TEXT("easeOut"))) << "the first spelling of the key stays";
  EXPECT_TRUE(Object->GetBool(TEXT("loop")));
  EXPECT_EQ(Object->GetValue()->Find(L"count"), nullptr);
  EXPECT_EQ(Object->GetValue()->NumMembers(), 3);
}

TEST(MainMenuURL, TheLaunchOptionsFollowTheChoices) {
  // In these rows -1 stands for no choice and an empty loading screen name for none, and each such
  // choice leaves its option out of the command. A difficulty of 0 is a real choice and is
  // written.
  struct FCase {
    INT LoadKind;
    const TCHAR* LoadingScreen;
    INT Difficulty, CustomHardest, Challenge;
    const char* Expected;
  };
  // Load kind 4 gives loadregular, 1 gives loadcheckpoint with FromMainMenu, and 2 gives
  // loadchapter. Kinds 0 and 9 add no load option, so a value outside the known kinds still opens
  // the map.
  const FCase Cases[] = {
      {4, TEXT(""), 2, 1, -1, "open Map?QUIET?loadregular?difficultyindex=2?customhardest=1"},
      {0, TEXT(""), -1, 1, -1, "open Map?QUIET"},  // custom hardest only rides on a difficulty
      {1, TEXT(""), -1, -1, -1, "open Map?QUIET?loadcheckpoint?FromMainMenu"},
      {2, TEXT("LS_Docks"), -1, -1, 3, "open Map?QUIET?loadchapter?loadingScreenName=LS_Docks?cm=3"},
      {9, TEXT(""), 0, -1, -1, "open Map?QUIET?difficultyindex=0"},
  };
  for (const FCase& Case : Cases)
    EXPECT_EQ(UGloamUIMainMenu::BuildStartGameCommand(TEXT("Map"), Case.LoadKind, Case.LoadingScreen, Case.Difficulty,
                                                Case.CustomHardest, Case.Challenge)
                  .GetStdString(),
              Case.Expected);
  // Names from content that would add options (or end the command) open nothing.
  EXPECT_TRUE(UGloamUIMainMenu::BuildStartGameCommand(TEXT(""), 4, TEXT(""), -1, -1, -1).IsEmpty());
  // The question mark starts a URL option, so a map name holding one is refused whole: the result
  // is an empty command, not one with the extra part cut off.
  EXPECT_TRUE(UGloamUIMainMenu::BuildStartGameCommand(TEXT("Map?cheat=1"), 4, TEXT(""), -1, -1, -1).IsEmpty());
  // The loading screen's name goes through the same check, and a bad one voids the command even
  // though the map name is good.
  EXPECT_TRUE(UGloamUIMainMenu::BuildStartGameCommand(TEXT("Map"), 4, TEXT("LS?loadinstant"), -1, -1, -1).IsEmpty());
  EXPECT_TRUE(UGloamUIMainMenu::BuildStartGameCommand(TEXT("Map\nquit"), 4, TEXT(""), -1, -1, -1).IsEmpty());
}

// Brings up the front end as its game info does and hands the tests the menu it opened. Nothing
// ticks by itself: a test that waits for a transition has to call TickFrontEnd().
class FMainMenuTest : public FSaveTest {
protected:
  // The order matters: the movie's package is loaded and the world knows its game before Init(),
  // and the component manager is read after it. A fatal assertion in SetUp() keeps the test body
  // from running, so the tests use Component and Menu without checking them again.
  void SetUp() override {
    FSaveTest::SetUp();
    Engine->InitExecChain();
    // The main menu's movie with its screens' symbols, as the front end's map defines it.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamFrontEnd"), LOAD_None));
    Level = std::make_unique<FTestLevelBuilder>();
    Game = Level->Spawn<AGloamMenuGameInfo>(FVector());
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Component = Game->UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
    ASSERT_NE(Component, nullptr);
    Menu = Cast<UGloamUIMainMenu>(Component->Menu);
    ASSERT_NE(Menu, nullptr);
  }
  void TearDown() override {
    // The level goes first, so its actors are gone before the base class takes down what it set
    // up.
    Level.reset();
    FSaveTest::TearDown();
  }
  // A missing clip reads as empty text, so a check for non-empty text also fails when there is no
  // clip.
  FString ShownText() const { return Menu->mMessageClip ? Menu->mMessageClip->GetText() : FString(); }
  // A frame of the front end: its UI (the movies it ticks) and the menu.
  void TickFrontEnd(FLOAT _DeltaTime) {
    // The manager's tick advances the movies and TickMenu() the menu itself; a screen transition
    // is awaited by running both.
    Game->UIComponentManager->Tick(_DeltaTime);
    Component->TickMenu(_DeltaTime);
  }

  // Held by pointer so that it can be built after the base SetUp() and destroyed before the base
  // TearDown(), which a plain member could not do.
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamMenuGameInfo* Game = nullptr;
  UGloamUIMainMenuComponent* Component = nullptr;
  UGloamUIMainMenu* Menu = nullptr;
};

TEST_F(FMainMenuTest, TheFrontEndOpensTheMenuWithItsTickerHiddenAndTheEngineKnows) {
  EXPECT_TRUE(Component->IsMenuOpen());
  EXPECT_TRUE(Engine->IsMainMenuActive());
  ASSERT_NE(Menu->mInfocastClip, nullptr);
  ASSERT_NE(Menu->mMessageClip, nullptr);
  // Without a signed-in user the autosave notice comes first, and the ticker waits for the main screen.
  ASSERT_NE(Menu->mScreenManager->GetTopScreen(), nullptr);
  EXPECT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainMenuAutosaveScreen::StaticClass()));
  EXPECT_FALSE(Menu->mMessageClip->GetVisible());
  Cast<UGloamUIMainMenuAutosaveScreen>(Menu->mScreenManager->GetTopScreen())->Continue();
  // The replacement ends with its transition.
  for (INT Frame = 0; Frame < 60 && Menu->mScreenManager->Screens.Num() != 1; ++Frame) TickFrontEnd(0.1f);
  // The wait is at most 60 frames of 0.1 s, six simulated seconds, so a transition that never ends
  // fails here and does not hang the run.
  ASSERT_EQ(Menu->mScreenManager->Screens.Num(), 1) << "the main screen takes the notice's place";
  EXPECT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainMenuMainScreen::StaticClass()));
  EXPECT_TRUE(Menu->mMessageClip->GetVisible());
  // The menu keeps its own visibility bit besides the clip's state, and the two have to agree.
  EXPECT_TRUE(Menu->mMenuFlags & UGloamUIMainMenu::bInfocastVisible);
  // No online layer here: the network notice scrolls.
  EXPECT_EQ(Menu->mInfocastKind, IK_NetworkError);
  EXPECT_FALSE(ShownText().IsEmpty());
}

TEST_F(FMainMenuTest, TheTickerScrollsOutThenShowsTheNextMessageInTurn) {
  // The autosave notice gives way to the main screen.
  Cast<UGloamUIMainMenuAutosaveScreen>(Menu->mScreenManager->GetTopScreen())->Continue();
  for (INT Frame = 0; Frame < 60 && Menu->mScreenManager->Screens.Num() != 1; ++Frame) TickFrontEnd(0.1f);
  ASSERT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainMenuMainScreen::StaticClass()));
  // The kind, the messages and the index are written after the refresh, so the steps below work on
  // the test's own values.
  Menu->RefreshInfocast();
  Menu->mInfocastKind = IK_Messages;
  Menu->mMessages = {FString(TEXT("m0")), FString(TEXT("m1")), FString(TEXT("m2"))};
  Menu->mMessageIndex = 0;
  std::vector<std::string> Shown;
  for (int Step = 0; Step < 4; ++Step) {
    Menu->NextInfocastMessage();
    Shown.push_back(ShownText().GetStdString());
  }
  // The index moves before the text is set, so starting from 0 the first message shown is m1. It
  // then wraps at three messages: 1, 2, 0, 1.
  EXPECT_EQ(Shown, (std::vector<std::string>{"m1", "m2", "m0", "m1"}));

  // 600 units wide at 50 a second: out after 12 seconds, then the next message from the start.
  Menu->mMenuFlags |= UGloamUIMainMenu::bInfocastResolved;
  // At this point m1 is on screen, so the next change has to bring m2.
  const FLOAT StartX = Menu->mMessageStartX;
  Menu->Tick(1.f);
  EXPECT_FLOAT_EQ(Menu->mMessageClip->GetDisplayX(), StartX - 50.f);
  EXPECT_FLOAT_EQ(Menu->mMessageEndX, -600.f);
  // With the tick above this makes 13 seconds. The clip must end exactly at StartX, so the tick
  // that changes the message puts the clip back without also moving it by 50.
  for (int Second = 0; Second < 12; ++Second) Menu->Tick(1.f);
  EXPECT_EQ(ShownText().GetStdString(), "m2");
  EXPECT_FLOAT_EQ(Menu->mMessageClip->GetDisplayX(), StartX);
}

// StartGame() closes the menu within the call, with no frames ticked, and the URL it leaves with
// the engine carries the built command's options without the leading "open".
TEST_F(FMainMenuTest, OpeningAMapHandsTheURLOnAndTravelsOnceTheMenuHasClosed) {
  Menu->mMapName = TEXT("Mission1");
  Menu->StartGame(MAPLOAD_Regular, FString(), 2, 1);
  EXPECT_FALSE(Component->IsMenuOpen());
  EXPECT_EQ(Component->mMovie, nullptr) << "its movie closes with it";
  EXPECT_FALSE(Engine->IsMainMenuActive());
  EXPECT_TRUE(UPlatformManager::Get()->IsInGame());
  EXPECT_EQ(Menu->mInfocastKind, IK_None);
  EXPECT_TRUE(Component->mPendingURL.IsEmpty());  // taken by the travel
  EXPECT_EQ(Engine->TravelURL.GetStdString(), "Mission1?QUIET?loadregular?difficultyindex=2?customhardest=1");
  // Empties the engine's travel URL again so that the pending travel does not outlast the test.
  Engine->SetClientTravel(TEXT(""), TRAVEL_Partial);
}

// "RESTARTMAINMENU" on the front end: with the menu open it closes it and, once closed, runs
// itself again, which opens it; a close with nothing pending leaves the menu closed.
TEST_F(FMainMenuTest, RestartMainMenuClosesTheOpenMenuAndOpensItAgain) {
  ASSERT_TRUE(Component->IsMenuOpen());
  // The test level was not opened through a URL, so the last URL is set by hand to make the front
  // end's map the current one for the command.
  Engine->LastURL.Map = GetGloamMainMenuMapName();
  // Kept to tell the two movies apart by address; it is not dereferenced later, because the old
  // movie closes with the menu.
  UGloamUITweenableMoviePlayer* First = Component->mMovie;
  Engine->Exec(TEXT("RESTARTMAINMENU"), *GNull);
  for (INT Frame = 0; Frame < 60 && Component->mMovie == First; ++Frame) TickFrontEnd(0.1f);
  EXPECT_NE(Component->mMovie, First) << "closed, then opened on a movie of its own again";
  EXPECT_TRUE(Component->IsMenuOpen());
  EXPECT_TRUE(Component->mPendingConsoleCommand.IsEmpty()) << "the command runs once";
  // Unlike StartGame(), this request takes effect over the following frames, so the loop ticks
  // until the menu reports itself closed.
  Component->RequestCloseMenu();
  for (INT Frame = 0; Frame < 60 && Component->IsMenuOpen(); ++Frame) TickFrontEnd(0.1f);
  EXPECT_FALSE(Component->IsMenuOpen()) << "nothing pending: it stays closed";
  EXPECT_EQ(Component->mMovie, nullptr);
}

// The controller settings' "Controls" row opens the pad layout in the front end as in the game
// menu: its screen is a symbol of the main menu's movie, and the pad picture goes into its holder.
TEST_F(FMainMenuTest, ThePadLayoutOpensInTheFrontEndWithItsPicture) {
  UGloamUIMenuScreen* Pushed = Menu->OpenScreen(UGloamUIControllerSettingsScreen::StaticClass(), TRUE, nullptr);
  auto* Layout = Cast<UGloamUIControllerSettingsScreen>(Pushed);
  ASSERT_NE(Layout, nullptr);
  for (INT Frame = 0; Frame < 60 && !Layout->IsReady(); ++Frame) TickFrontEnd(0.1f);
  ASSERT_TRUE(Layout->IsReady());
  ASSERT_NE(Layout->mControlsMapClip, nullptr) << "the pad picture under the displayer's holder";
  // Finding a button inside the clip shows that the picture itself was attached, not just an empty
  // holder.
  EXPECT_NE(Layout->mControlsMapClip->GetObject(TEXT("A_Button")), nullptr);
}

TEST(MainMenuCategories, EntriesGoToTheirCategoryOrUncategorizedAndEmptyOnesGo) {
  UGloamUIMainMenu* Menu = ConstructObject<UGloamUIMainMenu>(UGloamUIMainMenu::StaticClass());
  FGloamMainMenuCategory Docks;
  Docks.Name = TEXT("Docks");
  FGloamMainMenuCategory Empty;
  Empty.Name = TEXT("Empty");
  Menu->mCategories = {Docks, Empty};
  FGloamMainMenuEntry A, B;
  // The lower-case spelling still finds "Docks", and the category keeps its own spelling.
  A.Category = TEXT("docks");
  A.Name = TEXT("A");
  // No category has this name, so the entry makes the menu add "Uncategorized" after the existing
  // ones.
  B.Category = TEXT("Nowhere");
  B.Name = TEXT("B");
  Menu->mEntries = {A, B};
  Menu->OnMovieLoaded(FALSE);
  Menu->OnHidden();
  // Two categories went in and two come out, but not the same two: "Empty" is dropped and
  // "Uncategorized" added. The count alone would not show that, so the names are checked as well.
  ASSERT_EQ(Menu->mCategories.Num(), 2);
  EXPECT_EQ(Menu->mCategories(0).Name, FString(TEXT("Docks")));
  EXPECT_EQ(Menu->mCategories(0).Entries(0).Name, FString(TEXT("A")));
  EXPECT_EQ(Menu->mCategories(1).Name, FString(TEXT("Uncategorized")));
  EXPECT_EQ(Menu->mCategories(1).Entries(0).Name, FString(TEXT("B")));
  // With two categories left the menu must not take its single-category form.
  EXPECT_FALSE(Menu->mMenuFlags & UGloamUIMainMenu::bSingleCategory);
}
