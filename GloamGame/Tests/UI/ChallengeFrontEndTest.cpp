// The front end's challenge and leaderboard screens over the main menu of a front-end game: the
// map list pushes the type list of its map; the type list asks the best score of each playable
// pair through the player's high scores (answers the test gives through an online layer that
// keeps them), drops answers of requests the selection moved past, and starts the confirmed
// challenge through the main menu; the leaderboards list opens the three boards.
#include "FrontEnd/GloamUIMainChallengeModeScreens.h"
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"
#include "GloamChallengeModeManager.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "PlatformManager.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// An online layer whose services are ready; it keeps the score reads for the test to answer.
class FScoresOnline : public IPlatformOnlineService {
public:
  // One unanswered request. Context is passed back unchanged, so whatever it points at must live
  // until the answer.
  struct FRead {
    INT Board = 0;
    FOnlineScoreCallback Callback = nullptr;
    void* Context = nullptr;
  };
  // Kept in the order of asking. Answering one moves the later ones down, so index 0 is the oldest
  // request still open.
  std::vector<FRead> Reads;
  // What CheckServiceState reports: 1 lets the screens ask online, and a test sets 0 to play
  // offline.
  INT Service = 1;

  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override { return Service; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return FString(); }
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return TRUE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
  // Only stores the request and never answers within the call, so a test can change the selection
  // between question and answer.
  void RequestPlayerScore(INT _Board, FOnlineScoreCallback _Callback, void* _Context) override {
    Reads.push_back({_Board, _Callback, _Context});
  }
  // The read is copied and erased before the callback runs, because the callback may ask for
  // another score and so change the vector. The index must name an open read.
  void Answer(INT _Index, INT _bFound, INT _Score) {
    const FRead Read = Reads[_Index];
    Reads.erase(Reads.begin() + _Index);
    Read.Callback(Read.Context, _bFound, Read.Board, _Score, "");
  }
};

class FChallengeFrontEndTest : public FSaveTest {
protected:
  // The main menu is reached through the game's component manager, so the game is spawned, made
  // known to the world info and initialised before the component is looked up.
  void SetUp() override {
    FSaveTest::SetUp();
    Engine->InitExecChain();
    Level = std::make_unique<FTestLevelBuilder>();
    Game = Level->Spawn<AGloamMenuGameInfo>(FVector());
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    Component = Game->UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
    ASSERT_NE(Component, nullptr);
    Menu = Cast<UGloamUIMainMenu>(Component->Menu);
    ASSERT_NE(Menu, nullptr);

    // Two maps and two types; map A plays both (the ghost one with two loading screens), map B none.
    Manager = GetDefault<UGloamChallengeModeManager>();
    // The catalogues belong to the class's default object, which all tests share, so they are
    // saved here and put back in TearDown.
    SavedMaps = Manager->mChallengeMaps;
    SavedTypes = Manager->mChallengeTypes;
    Manager->mChallengeMaps = {Entry(TEXT("MapA"), TEXT("ChallengeMap_A")), Entry(TEXT("MapB"), TEXT("ChallengeMap_B"))};
    Manager->mChallengeTypes = {Entry(TEXT("Chain"), TEXT("ChallengeType_Chain")), Entry(TEXT("Ghost"), TEXT("ChallengeType_Ghost"))};
    // The game flow hangs on a default object too and is swapped in the same way.
    Defaults = GetDefault<AGloamGameInfo>();
    SavedFlow = Defaults->mGameFlow;
    UGloamGameFlow* Flow = ConstructObject<UGloamGameFlow>(Game);
    // The ids are in lower case here but not in the catalogue, so finding this pair depends on
    // matching without case.
    AddChallenge(Flow, TEXT("chain"), TEXT("mapa"), 11, {});
    AddChallenge(Flow, TEXT("Ghost"), TEXT("MapA"), 12, {TEXT("LoadA"), TEXT("LoadB")});
    Defaults->mGameFlow = Flow;

    Platform = UPlatformManager::Get();
    // The engine's platform manager and high scores are replaced for one test. The new score table
    // starts empty, so a stored score must come from the test itself.
    SavedPlatform = Engine->PlatformManager;
    Engine->PlatformManager = Platform;
    Platform->mOnline = &Online;
    SavedScores = Engine->mPlayerHighScores;
    Engine->mPlayerHighScores = ConstructObject<UGloamPlayerHighScores>(Engine);
  }
  // Open reads are answered as failed first, while the objects their callbacks use still exist.
  // The online layer is then unhooked before it goes with the fixture, and the shared objects get
  // their old values back before the base tears down.
  void TearDown() override {
    while (!Online.Reads.empty()) Online.Answer(0, 0, 0);
    Platform->mOnline = nullptr;
    Engine->PlatformManager = SavedPlatform;
    Engine->mPlayerHighScores = SavedScores;
    Defaults->mGameFlow = SavedFlow;
    Manager->mChallengeMaps = SavedMaps;
    Manager->mChallengeTypes = SavedTypes;
    Level.reset();
    FSaveTest::TearDown();
  }
  // The description key is derived from the name key: "ChallengeMap_B" gives
  // "ChallengeMap_B_Desc".
  static FChallengeCatalogueEntry Entry(const TCHAR* _Id, const TCHAR* _Key) {
    FChallengeCatalogueEntry Out;
    Out.Id = _Id;
    Out.NameKey = _Key;
    Out.DescriptionKey = FString(_Key) + TEXT("_Desc");
    return Out;
  }
  // Adds one playable pair to the flow's challenge list. The board number goes into NameHash,
  // which comes back as the configuration's LeaderboardId. The record is named MapA whatever _Map
  // says, so the helper suits that map only.
  void AddChallenge(UGloamGameFlow* _Flow, const TCHAR* _Type, const TCHAR* _Map, INT _Board,
                    std::initializer_list<const TCHAR*> _LoadingScreens) {
    TArray<FGloamGameFlowEntry>& List = _Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges];
    // A reference into the array: nothing else may be added to this list before the entry is
    // filled.
    FGloamGameFlowEntry& Added = List(List.AddZeroed());
    auto* Data = ConstructObject<UGloamChallengeData>(_Flow);
    Data->mChallengeType = _Type;
    Data->mChallengeMap = _Map;
    Added.ContentList = Data;
    Added.NameHash = _Board;
    FGloamGameFlowRecord Record;
    Record.RecordName = FName(TEXT("MapA"));
    for (const TCHAR* Screen : _LoadingScreens) Record.LoadingScreens.AddItem(FString(Screen));
    Added.Records.AddItem(Record);
  }
  // Builds the screen directly, without pushing it onto the menu's screen manager. The map index
  // travels as the SelectedIndex of the screen data, which is set before the clips are bound.
  UGloamUIMainChallengeModeTypeScreen* TypeScreen(INT _Map) {
    auto* Screen = ConstructObject<UGloamUIMainChallengeModeTypeScreen>(Menu);
    Screen->Menu = Menu;
    auto* Data = ConstructObject<UGloamUIMenuScreenData>(Screen);
    Data->SelectedIndex = _Map;
    Screen->SetScreenData(Data);
    Screen->BindClips();
    return Screen;
  }
  UGFxObject* Object() { return Menu->CreateMovieObject(TEXT("Object")); }
  // Imitates the event of a click on a list row, which carries the row in "index".
  UGFxObject* IndexEvent(INT _Index) {
    UGFxObject* Event = Object();
    Event->SetInt(TEXT("index"), _Index);
    return Event;
  }
  FString ShownScore(UGloamUIMainChallengeModeTypeScreen* _Screen) {
    if (!_Screen->FillDisplayerData() || !_Screen->DisplayerData) return TEXT("<none>");
    return _Screen->DisplayerData->GetString(TEXT("score"));
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamMenuGameInfo* Game = nullptr;
  UGloamUIMainMenuComponent* Component = nullptr;
  UGloamUIMainMenu* Menu = nullptr;
  UGloamChallengeModeManager* Manager = nullptr;
  AGloamGameInfo* Defaults = nullptr;
  UGloamGameFlow* SavedFlow = nullptr;
  TArray<FChallengeCatalogueEntry> SavedMaps, SavedTypes;
  UPlatformManager* Platform = nullptr;
  UPlatformManager* SavedPlatform = nullptr;
  UGloamPlayerHighScores* SavedScores = nullptr;
  FScoresOnline Online;
};

}  // namespace

TEST_F(FChallengeFrontEndTest, ConfigurationsAreFoundByTheCatalogueIdsWithoutCase) {
  FChallengeConfig Config;
  // Map 0 with type 1 is the ghost challenge: board 12, one level and two loading screens.
  ASSERT_TRUE(UGloamChallengeModeManager::FindChallengeConfig(Manager->mChallengeMaps(0), Manager->mChallengeTypes(1), Config));
  EXPECT_EQ(Config.LeaderboardId, 12);
  ASSERT_EQ(Config.Levels.Num(), 1);
  EXPECT_EQ(Config.Levels(0).MapName, FString(TEXT("MapA")));
  EXPECT_EQ(Config.Levels(0).LoadingScreenNames.Num(), 2);
  // The same Config is filled again, so the board must change from 12 to 11.
  ASSERT_TRUE(UGloamChallengeModeManager::FindChallengeConfig(Manager->mChallengeMaps(0), Manager->mChallengeTypes(0), Config));
  EXPECT_EQ(Config.LeaderboardId, 11) << "ids match without case";
  // Map B is in the catalogue but has no entry in the flow, so the search fails.
  EXPECT_FALSE(UGloamChallengeModeManager::FindChallengeConfig(Manager->mChallengeMaps(1), Manager->mChallengeTypes(0), Config));
}

TEST_F(FChallengeFrontEndTest, TheMapListPushesTheTypeListOfTheConfirmedMapOntoItsOwner) {
  auto* Map = Cast<UGloamUIMainChallengeModeMapScreen>(Menu->OpenScreen(UGloamUIMainChallengeModeMapScreen::StaticClass(), FALSE, nullptr));
  ASSERT_TRUE(Map);
  UGFxObject* Provider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  Map->FillDataProvider(Provider);
  EXPECT_EQ((INT)Provider->GetFloat(TEXT("length")), 2);
  // Index 1 is the last map; index 2 below is the first value past the end.
  Map->SelectedIndex = 1;
  ASSERT_TRUE(Map->FillDisplayerData());
  EXPECT_EQ(Map->DisplayerData->GetString(TEXT("desc")), Map->LocalizeText(TEXT("ChallengeMap_B_Desc")));
  Map->SelectedIndex = 2;
  EXPECT_FALSE(Map->FillDisplayerData()) << "outside the maps";

  // Counting the screens before and after tells a refused click from one that pushed something.
  const INT Before = Menu->mScreenManager->Screens.Num();
  Map->OnListItemClick(IndexEvent(-1));
  Map->OnListItemClick(nullptr);
  EXPECT_EQ(Menu->mScreenManager->Screens.Num(), Before) << "a negative index or no event pushes nothing";
  Map->OnListItemClick(IndexEvent(1));
  ASSERT_EQ(Menu->mScreenManager->Screens.Num(), Before + 1);
  auto* Type = Cast<UGloamUIMainChallengeModeTypeScreen>(Menu->mScreenManager->Screens.Last());
  ASSERT_TRUE(Type);
  // The new list belongs to the same manager as the map list, not to one of its own.
  EXPECT_EQ(Type->ParentManager, Map->ParentManager);
  // The clicked row arrives as the map index, while the type list's own selection starts at its
  // first row.
  EXPECT_EQ(Type->GetMapIndex(), 1);
  EXPECT_EQ(Type->SelectedIndex, 0) << "the map's index is not the type list's selection";
}

TEST_F(FChallengeFrontEndTest, AFastSelectionKeepsOnlyTheLastScoreRequestLive) {
  UGloamUIMainChallengeModeTypeScreen* Screen = TypeScreen(0);
  ASSERT_EQ(Screen->TypeScores.Num(), 2);
  // Selecting ghost asks board 12. Moving to chain before the answer asks board 11 and makes that
  // the only request the screen still waits for.
  Screen->SetCurrentOption(1, 1);
  Screen->SetCurrentOption(0, 0);
  ASSERT_EQ(Online.Reads.size(), 2u);
  EXPECT_EQ(Online.Reads[0].Board, 12);
  EXPECT_EQ(Online.Reads[1].Board, 11);
  // The ghost answer comes late: the selection moved on, so it is dropped and ghost stays unasked.
  Online.Answer(0, 1, 500);
  // No flags are set, so a later return to ghost asks again. The pending index still names chain,
  // so the late answer didn't disturb it.
  EXPECT_EQ(Screen->TypeScores(1).ScoreFlags, 0);
  EXPECT_EQ(Screen->PendingScoreIndex, 0);
  // The ghost read is gone from the list, so index 0 is now the chain request.
  Online.Answer(0, 1, 900);
  EXPECT_EQ(Screen->TypeScores(0).ScoreFlags, UGloamUIMainChallengeModeTypeScreen::bValid |
                                                  UGloamUIMainChallengeModeTypeScreen::bAnswered);
  EXPECT_EQ(ShownScore(Screen), FString(TEXT("900")));
  // The finished request is let go, so nothing is left waiting.
  EXPECT_EQ(Screen->ScoreRequest, nullptr);

  // Back to ghost: asked again; back to chain: answered once, not asked again.
  Screen->SetCurrentOption(1, 1);
  // Exactly one read: the dropped answer left ghost unanswered on the screen.
  ASSERT_EQ(Online.Reads.size(), 1u);
  // A failed read answers with the best the table holds: the dropped answer stored it.
  Online.Answer(0, 0, 0);
  // The online answer gave no score, so the 500 comes from the player's score table, which kept it
  // although the screen had dropped it.
  EXPECT_EQ(Screen->TypeScores(1).Score, 500);
  EXPECT_EQ(ShownScore(Screen), FString(TEXT("500")));
  // Both types are now answered, so moving between them asks nothing.
  Screen->SetCurrentOption(0, 0);
  Screen->SetCurrentOption(1, 1);
  EXPECT_TRUE(Online.Reads.empty());

  // A map without configurations asks nothing; a released screen drops its answer.
  UGloamUIMainChallengeModeTypeScreen* Other = TypeScreen(1);
  // Map B has no configuration and so no board to ask.
  Other->SetCurrentOption(1, 1);
  EXPECT_TRUE(Online.Reads.empty());
  UGloamUIMainChallengeModeTypeScreen* Third = TypeScreen(0);
  Third->SetCurrentOption(1, 1);
  // The screen's movie objects are released while its request is open; the answer of 42 must then
  // leave the scores untouched.
  Third->ClearMovieObjects();
  Online.Answer(0, 1, 42);
  EXPECT_EQ(Third->TypeScores(1).ScoreFlags, 0);
}

TEST_F(FChallengeFrontEndTest, OfflineTheStoredBestScoreShowsAtOnce) {
  // The service must be off before the selection is made, because the selection decides between
  // asking online and reading the stored score.
  Online.Service = 0;
  // Board 12 is the ghost challenge on map A, so the score should show for type 1.
  Engine->mPlayerHighScores->FindOrUpdateScore(TRUE, 12, 3300, "{}");
  UGloamUIMainChallengeModeTypeScreen* Screen = TypeScreen(0);
  Screen->SetCurrentOption(1, 1);
  // No answer is given by the test: the stored score is there as soon as the option is selected.
  EXPECT_EQ(ShownScore(Screen), FString(TEXT("3300")));
  Screen->SetCurrentOption(0, 0);
  // Answered without being valid: the lookup is finished but found no score, so the display is
  // empty and not 0.
  EXPECT_EQ(Screen->TypeScores(0).ScoreFlags, UGloamUIMainChallengeModeTypeScreen::bAnswered);
  EXPECT_EQ(ShownScore(Screen), FString()) << "no score stored: an empty score";
}

// The first three rows can't start: map B has no configuration, type 2 is past the list, and -1
// stands for a screen without map data. The others travel with "cm" set to the type index. Ghost
// names two loading screens and either may be chosen, so both URLs are accepted.
TEST_F(FChallengeFrontEndTest, TheConfirmedTypeStartsItsChallengeWithTheTypeIndexAndALoadingScreenWhenItNamesAny) {
  struct {
    INT Map;
    INT Type;
    std::vector<std::string> Expected;
  } Cases[] = {
      {1, 0, {""}},
      {0, 2, {""}},
      {-1, 0, {""}},
      {0, 0, {"MapA?QUIET?cm=0"}},
      {0, 1, {"MapA?QUIET?loadingScreenName=LoadA?cm=1", "MapA?QUIET?loadingScreenName=LoadB?cm=1"}},
  };
  for (const auto& Case : Cases) {
    // An earlier row may have closed the menu, and the next start goes through it.
    if (!Component->IsMenuOpen()) Component->OpenMenu();
    // An empty URL before each row makes a refused start visible: nothing has replaced it.
    Engine->SetClientTravel(TEXT(""), TRAVEL_Partial);
    UGloamUIMainChallengeModeTypeScreen* Screen = TypeScreen(Case.Map < 0 ? 0 : Case.Map);
    // The helper needs a real map index, so the screen is built for map 0 and its data is taken
    // away afterwards.
    if (Case.Map < 0) Screen->MapScreenData = nullptr;
    Screen->StartChallenge(Case.Type);
    const std::string URL = Engine->TravelURL.GetStdString();
    EXPECT_NE(std::find(Case.Expected.begin(), Case.Expected.end(), URL), Case.Expected.end())
        << "map " << Case.Map << " type " << Case.Type << ": " << URL;
  }
  // The last row leaves a travel pending on the engine; it is cleared before the tear-down.
  Engine->SetClientTravel(TEXT(""), TRAVEL_Partial);
}

TEST_F(FChallengeFrontEndTest, TheLeaderboardsListHasExactlyTheThreeBoardsAndOpensTheChosenOne) {
  auto* Screen = Cast<UGloamUIMainLeaderboardsSelectionScreen>(
      Menu->OpenScreen(UGloamUIMainLeaderboardsSelectionScreen::StaticClass(), FALSE, nullptr));
  ASSERT_TRUE(Screen);
  UGFxObject* Provider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  Screen->FillDataProvider(Provider);
  // Checked with an assertion, because the loop below reads elements 0 to 2.
  ASSERT_EQ((INT)Provider->GetFloat(TEXT("length")), 3);
  // The order of the keys is the order of the option ids: option 0 is the first key.
  const TCHAR* const Keys[] = {TEXT("LeaderboardsTitle_Challenge"), TEXT("LeaderboardsTitle_CustomHardestMode"),
                               TEXT("LeaderboardsTitle_CrellinDLC")};
  for (INT Index = 0; Index < 3; ++Index) {
    UGFxObject* Option = Provider->GetElement(Index).o;
    ASSERT_TRUE(Option);
    EXPECT_EQ((INT)Option->GetFloat(TEXT("optionID")), Index);
    EXPECT_EQ(Option->GetString(TEXT("label")), Screen->LocalizeText(Keys[Index]));
  }
  // Option 3 is the first id past the list and gives an empty key.
  EXPECT_EQ(Screen->GetOptionLabelKey(3), FString());

  // A numeric id on the clicked item wins over the current option. Without one the current option
  // is used, so the second row opens board 1. An id outside the list, such as 7, opens nothing and
  // doesn't fall back on the current option.
  struct {
    INT OptionId;  // -1: the item has no numeric id
    INT Current;
    UClass* Opened;
  } Cases[] = {
      {2, 0, UGloamUILeaderboardsMenuCrellinDLCScreen::StaticClass()},
      {-1, 1, UGloamUILeaderboardsMenuCustomHardestModeScreen::StaticClass()},
      {0, 2, UGloamUILeaderboardsMenuChallengeScreen::StaticClass()},
      {7, 0, nullptr},
  };
  for (const auto& Case : Cases) {
    Screen->SelectedOptionId = Case.Current;
    // The row index is 0 in every case, so opening board 2 in the first row shows that the choice
    // comes from the item's id and not from the row.
    UGFxObject* Event = IndexEvent(0);
    UGFxObject* Item = Object();
    if (Case.OptionId >= 0) Item->SetInt(TEXT("optionID"), Case.OptionId);
    else Item->SetString(TEXT("optionID"), TEXT("none"));
    Event->SetObject(TEXT("itemData"), Item);
    const INT Before = Menu->mScreenManager->Screens.Num();
    Screen->OnListItemClick(Event);
    // Nothing was pushed in this case, so the Pop below must be skipped.
    if (!Case.Opened) {
      EXPECT_EQ(Menu->mScreenManager->Screens.Num(), Before) << "option " << Case.OptionId;
      continue;
    }
    ASSERT_EQ(Menu->mScreenManager->Screens.Num(), Before + 1) << "option " << Case.OptionId;
    // The class is compared exactly, since a count alone would not tell the three boards apart.
    EXPECT_EQ(Menu->mScreenManager->Screens.Last()->GetClass(), Case.Opened);
    // Takes the opened board off again, so each row starts with the selection screen as the last
    // one.
    Menu->mScreenManager->Screens.Pop();
  }
}
