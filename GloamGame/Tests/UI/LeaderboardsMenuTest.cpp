// The leaderboard screens on the leaderboard movie: set-up waits for the three view widgets, then
// the friends view and a request cycle (own score first, then the three views); rows fill the list
// in arrival order with the server's ranks and their info texts; loading and error states; a late
// answer of an abandoned cycle is ignored; the challenge selectors and the heist conditions; and
// one cycle through the online subsystem at a loopback game service.
#include "GameContent.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeSettings.h"
#include "GloamGameFlow.h"
#include "GloamMissionData.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIComponentManager.h"
#include "GloamPlayerController.h"
#include "GloamPawn_Hero.h"
#include "HitsTestSupport.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Leaderboards/GloamUILeaderboardsScreenData.h"
#include "MenuTestSupport.h"
#include "Broadcast/BroadcastPublisher.h"
#include "WinNet.h"
#include "ZWorker.h"
#include "UnLocalize.h"
#include "UnPackage.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"
#include "GloamUIMenuLevelComponent.h"

// Last: the loopback service's socket headers define names (PF_MAX) that the engine's headers use.
#include "../../../NimbrelSubsystem/Tests/NimbrelTestPlatform.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// An online layer whose leaderboard service is ready; it keeps the leaderboard calls for the test
// to answer, in any order.
class FBoardsOnline : public IPlatformOnlineService {
public:
  // One kept request. The callbacks have three different types, so they are stored untyped, and
  // Kind tells which type to cast back to: "friends" and "top" share the ranking callback, "score"
  // and "buckets" have their own.
  struct FCall {
    std::string Kind;
    INT Board = 0;
    void* Callback = nullptr;
    void* Context = nullptr;
  };
  std::vector<FCall> Calls;
  // What CheckServiceState answers for whichever service is asked. With 1 the screens start their
  // cycle; a test sets 0 before opening a screen to hold the cycle back.
  INT ServiceState = 1;

  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override { return ServiceState; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return TEXT("Player"); }
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return TRUE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
  // Nothing is answered from inside the request. The callback and its context wait in Calls until
  // the test answers, which is how a test can let an answer come late or after the screen has
  // moved on.
  void RequestPlayerScore(INT _Board, FOnlineScoreCallback _Callback, void* _Context) override {
    Calls.push_back({"score", _Board, (void*)_Callback, _Context});
  }
  void RequestFriendRankings(INT _Board, INT, INT, FOnlineRankingCallback _Callback, void* _Context) override {
    Calls.push_back({"friends", _Board, (void*)_Callback, _Context});
  }
  void RequestTopRankings(INT _Board, INT, INT, FOnlineRankingCallback _Callback, void* _Context) override {
    Calls.push_back({"top", _Board, (void*)_Callback, _Context});
  }
  void RequestScoreBuckets(INT _Board, FOnlineBucketsCallback _Callback, void* _Context) override {
    Calls.push_back({"buckets", _Board, (void*)_Callback, _Context});
  }

  // The kinds and boards asked, "score 7", in order; the list is emptied.
  std::vector<std::string> Asked() const {
    // Reading does not remove a call: it stays until Take or TearDown takes it out, so calls still
    // open show up again in the next comparison.
    std::vector<std::string> Out;
    for (const FCall& Call : Calls) Out.push_back(Call.Kind + " " + std::to_string(Call.Board));
    return Out;
  }
  // Removes and returns the oldest call of the kind. It is copied before the erase, which
  // invalidates the iterator. With no such call the test fails but goes on: the blank call has a
  // null callback, which the Answer methods skip.
  FCall Take(const std::string& _Kind) {
    for (auto It = Calls.begin(); It != Calls.end(); ++It) {
      if (It->Kind != _Kind) continue;
      FCall Call = *It;
      Calls.erase(It);
      return Call;
    }
    ADD_FAILURE() << "no " << _Kind << " call";
    return FCall();
  }
  void AnswerScore(const FCall& _Call, INT _Score) {
    if (_Call.Callback) ((FOnlineScoreCallback)_Call.Callback)(_Call.Context, 1, _Call.Board, _Score, "");
  }
  struct FRow {
    const ANSICHAR* Id;
    const TCHAR* Name;
    INT Score;
    INT Rank;
    const ANSICHAR* Data;
  };
  // Sends the rows one by one and then an end call, recognisable by its null ID and name. The rows
  // report success and _bOk goes with the end call, so no rows with 1 is an empty board and no
  // rows with 0 is a failed request.
  void AnswerRows(const FCall& _Call, std::initializer_list<FRow> _Rows, INT _bOk = 1) {
    auto Callback = (FOnlineRankingCallback)_Call.Callback;
    if (!Callback) return;
    for (const FRow& Row : _Rows) Callback(_Call.Context, 1, _Call.Board, Row.Id, Row.Name, Row.Score, Row.Rank, Row.Data);
    Callback(_Call.Context, _bOk, 0, nullptr, nullptr, 0, 0, nullptr);
  }
  // The whole answer comes in one call, with no end call after it. An empty list of counts is
  // passed as a null pointer with a count of 0.
  void AnswerBuckets(const FCall& _Call, INT _Lowest, INT _Highest, std::vector<INT> _Counts, INT _bOk = 1) {
    if (_Call.Callback)
      ((FOnlineBucketsCallback)_Call.Callback)(_Call.Context, _bOk, _Call.Board, _Lowest, _Highest, (INT)_Counts.size(),
                                               _Counts.empty() ? nullptr : _Counts.data());
  }
};

UGloamChallengeData* Challenge(UObject* _Outer, const TCHAR* _Type, const TCHAR* _Map) {
  auto* Data = ConstructObject<UGloamChallengeData>(_Outer);
  Data->mChallengeType = _Type;
  Data->mChallengeMap = _Map;
  return Data;
}

// Runs the leaderboard screens on a test movie against FBoardsOnline. A test goes through a fixed
// order: Open shows the screen, ReportWidgets makes its views ready and so starts the cycle,
// AnswerOwnScore lets the screen ask for the three views, and the Answer methods then fill them.
class LeaderboardsMenuTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Hero->FindGloamPlayerController();
    ASSERT_TRUE(Player);
    // The leaderboard actions are in the group the menu leaves free.
    Actions = MakeMenuActions(Player, {TEXT("Menu")});
    // The menu allows the group "Menu", so an action has to be in that group as well as in the
    // action map for Press to reach a screen. ScrollCategory1Left is not among them; the selectors
    // test sends it as a button click.
    TArray<FName> MenuGroup{FName(TEXT("Menu"))};
    for (const TCHAR* Action : {TEXT("LeaderboardsMenu_SwitchView"), TEXT("LeaderboardsMenu_ScrollCategory1Right"),
                                TEXT("LeaderboardsMenu_ScrollCategory2Left"), TEXT("LeaderboardsMenu_ScrollCategory2Right")}) {
      Actions->mActionMap.Set(FName(Action), FGloamActionMapEntry());
      MenuGroup.AddItem(FName(Action));
    }
    Actions->mGroupMap.Set(FName(TEXT("Menu")), MenuGroup);
    Player->mActionMapManager = Actions;
    Component = Cast<UGloamUIMenuLevelComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu));
    ASSERT_TRUE(Component);
    Component->Init();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // Has to come after the game content is set up and before OpenMenu, whose FindObject finds
    // only objects that are already loaded.
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamLeaderboards"), LOAD_None));
    // The localization paths are global: they are kept here and put back in TearDown.
    SavedTextPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});

    // Two challenge types over two maps; the ghost type lacks map B.
    Flow = ConstructObject<UGloamGameFlow>(Game);
    Catalogues = ConstructObject<UGloamChallengeModeConfigSettings>(Game);
    Catalogues->mChallengeTypeNames = {FString(TEXT("Chain")), FString(TEXT("Ghost"))};
    Catalogues->mChallengeMapNames = {FString(TEXT("MapA")), FString(TEXT("MapB"))};
    Catalogues->mChallengeTypeKeys = {FString(TEXT("ChallengeType_Chain")), FString(TEXT("ChallengeType_Ghost"))};
    // One key for two maps. Map A gets its text from it, while map B has none and shows as
    // "?MapB".
    Catalogues->mChallengeMapKeys = {FString(TEXT("ChallengeMap_GloamChallengeMap"))};
    // These entries give two groups: Chain with boards 11 and 12, where "chain" joins in spite of
    // its case, and Ghost with board 21. Timer is in no catalogue, so board 31 cannot be reached
    // through the selectors.
    const struct {
      const TCHAR* Type;
      const TCHAR* Map;
      INT Board;
    } Entries[] = {{TEXT("Chain"), TEXT("MapA"), 11}, {TEXT("chain"), TEXT("MapB"), 12}, {TEXT("Ghost"), TEXT("MapA"), 21},
                   {TEXT("Timer"), TEXT("MapA"), 31}};
    for (const auto& Entry : Entries) {
      // AddZeroed returns the index of the new entry, so the reference is taken after the array
      // has grown and is good until the next entry is added.
      FGloamGameFlowEntry& Added = Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges](
          Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges].AddZeroed());
      Added.ContentList = Challenge(Game, Entry.Type, Entry.Map);
      // The entry's name hash is the board ID that the screen asks the online layer for.
      Added.NameHash = Entry.Board;
    }
    Game->mGameFlow = Flow;
    Game->ChallengeModeManager = ConstructObject<UGloamChallengeModeManager>(Game);
    Game->ChallengeModeManager->mConfigSettings = Catalogues;
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Engine->mPlayerHighScores = ConstructObject<UGloamPlayerHighScores>(Engine);
    // Points at a member of the fixture, so TearDown has to unhook it before the fixture is
    // destroyed.
    Platform->mOnline = &Online;
  }
  void TearDown() override {
    // Every call still open fails, so that its cell and context go.
    while (!Online.Calls.empty()) {
      const FBoardsOnline::FCall Call = Online.Calls.front();
      // The call is copied and taken out before it is answered. A request made from inside the
      // callback can then be added without upsetting the loop, which goes on until no call is
      // left.
      Online.Calls.erase(Online.Calls.begin());
      // Cast by hand because AnswerScore reports success, and here the answer has to be a failure.
      if (Call.Kind == "score") ((FOnlineScoreCallback)Call.Callback)(Call.Context, 0, Call.Board, 0, "");
      else if (Call.Kind == "buckets") Online.AnswerBuckets(Call, 0, 0, {}, 0);
      else Online.AnswerRows(Call, {}, 0);
    }
    Platform->mOnline = nullptr;
    GCurrentGameInfo = SavedGame;
    appSetLocalizationPaths(SavedTextPaths);
    FHitsTest::TearDown();
  }

  // The game menu on the test movie, its screen infos the leaderboard package's.
  void OpenMenu() {
    // Brings the menu to the state it has once its movie is loaded: the screen infos, the root
    // clip and the component's two flags are set by hand, and OnMovieLoaded is called last, when
    // all of them are in place.
    auto* Info = ConstructObject<UGloamUIMenuInfo>(Game);
    for (const TCHAR* Name : {TEXT("ChallengeScreen"), TEXT("CustomHardestModeScreen"), TEXT("CrellinDLCScreen")})
      Info->ScreenInfos.AddItem(FindObject<UGloamUIMenuScreenInfo>(nullptr, *FString::Printf(TEXT("GloamLeaderboards.%s"), Name)));
    Menu = ConstructObject<UGloamUIMenu>(Component);
    Menu->mMenuInfo = Info;
    Menu->mAllowedActionGroups.AddItem(FName(TEXT("Menu")));
    Menu->mComponentKind = GLOAMUI_GameMenu;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Component->Menu = Menu;
    Component->mbMenuAttached = Component->mbMenuContentLoaded = 1;
    Menu->OnMovieLoaded(FALSE);
  }
  // Opens the menu on first use, so a second Open in the same test puts its screen on the same
  // menu. AdvanceLoads finishes the movie's pending loads. A screen of another class, or one that
  // is not loaded, comes back as null, which the tests assert against.
  template <class TScreen> TScreen* Open(UObject* _Data = nullptr) {
    if (!Menu) OpenMenu();
    auto* Screen = Cast<TScreen>(Menu->OpenScreen(TScreen::StaticClass(), TRUE, _Data));
    Movie->AdvanceLoads();
    return Screen && Screen->IsLoadedFlag() ? Screen : nullptr;
  }
  // The kit's CLIK lists report themselves initialised, then the menu's post-initialisation pass.
  void ReportWidgets(UGloamUILeaderboardsMenuBaseScreen* _Screen) {
    // Two of the three views are lists and are reported here by their full movie path. The third,
    // the bar graph, was queued when the screen was set up, and PostWidgetInit below brings it in
    // with the others.
    for (INT Index = 0; Index < 2; ++Index) {
      const FString Path = FString::Printf(TEXT("%s.MenuScreen.%s.list_mc"), *_Screen->GetScreenNameText(),
                                           Index == 0 ? TEXT("viewFriends_mc") : TEXT("viewTopHundred_mc"));
      if (UGFxObject* List = _Screen->mViews[Index] ? _Screen->mViews[Index]->GetMainClip() : nullptr)
        Movie->WidgetInitialized(FName(TEXT("list_mc")), FName(*Path), List);
    }
    Movie->PostWidgetInit();
  }
  // One frame with the actions pressed.
  void Press(std::initializer_list<const TCHAR*> _Actions) {
    // The values go back to 0 after the frame, so that the next Press of the same action counts as
    // a new press.
    for (const TCHAR* Action : _Actions) SetActionValue(Actions, Action, 1.f);
    Menu->Tick(0.1f);
    for (const TCHAR* Action : _Actions) SetActionValue(Actions, Action, 0.f);
  }
  static std::string Text(UGFxObject* _Clip) { return _Clip ? _Clip->GetText().GetStdString() : "<none>"; }
  // The labels, scores and ranks of a list view's rows, "Ann 900 1".
  static std::vector<std::string> Rows(UGloamUILeaderboardsMenuListView* _View) {
    std::vector<std::string> Out;
    // Reads the data provider that the movie's list was given, not the view's own entries, so the
    // tests check what the player would see. Without a provider the result is empty.
    UGFxObject* Provider = _View->mListClip ? _View->mListClip->GetObject(TEXT("dataProvider")) : nullptr;
    for (INT Index = 0; Provider && Index < _View->EntryCount; ++Index) {
      UGFxObject* Row = Provider->GetElement(Index).o;
      if (!Row) continue;
      Out.push_back((Row->GetString(TEXT("label")) + TEXT(" ") + Row->GetString(TEXT("score")) + TEXT(" ") +
                     FString::Printf(TEXT("%d"), (INT)Row->GetFloat(TEXT("rank"))))
                        .GetStdString());
    }
    return Out;
  }
  UGloamUILeaderboardsMenuListView* List(UGloamUILeaderboardsMenuBaseScreen* _Screen, INT _Index) {
    return Cast<UGloamUILeaderboardsMenuListView>(_Screen->mViews[_Index]);
  }
  // Answers the own-score reads in order (those of abandoned cycles are ignored); the last one's
  // screen then asks the three views.
  void AnswerOwnScore(INT _Score) {
    while (std::any_of(Online.Calls.begin(), Online.Calls.end(), [](const FBoardsOnline::FCall& _Call) { return _Call.Kind == "score"; }))
      Online.AnswerScore(Online.Take("score"), _Score);
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  UGloamUIMenuLevelComponent* Component = nullptr;
  UGloamUIMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamGameFlow* Flow = nullptr;
  UGloamChallengeModeConfigSettings* Catalogues = nullptr;
  FBoardsOnline Online;
  AGloamGameInfo* SavedGame = nullptr;
  TArray<FString> SavedTextPaths;
};

}  // namespace

TEST_F(LeaderboardsMenuTest, TheFirstCycleWaitsForTheThreeWidgetsThenTheFriendsViewShowsItsRowsInArrivalOrder) {
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  for (UGloamUILeaderboardsMenuBaseView* View : Screen->mViews) ASSERT_TRUE(View);
  EXPECT_TRUE(Platform->mFlags & UPlatformManager::FLAG_OnlineReported);
  EXPECT_EQ(Screen->ContentClip->GetString(TEXT("title")), FString(TEXT("LeaderboardsTitle_Challenge")));
  EXPECT_EQ(Text(Screen->mCategory1Clip), "CHAIN");
  EXPECT_EQ(Text(Screen->mCategory2Clip), "THE CHALLENGE MAP");
  EXPECT_EQ(Screen->mBoardId, 11);
  auto* Global = Cast<UGloamUILeaderboardsMenuBucketView>(Screen->mViews[2]);
  ASSERT_TRUE(Global && Global->mBarGraphClip);
  EXPECT_EQ(Text(Global->mBarGraphClip->GetObject(TEXT("labelPlayerTxt_mc"))->GetObject(TEXT("textField_mc"))), "YOU");
  EXPECT_TRUE(Online.Calls.empty()) << "no request before the view widgets are ready";

  // The bar graph was queued at set-up; the lists report themselves: then the friends view and the cycle.
  ReportWidgets(Screen);
  // The two lists and the bar graph: the third one to be ready selects the friends view and starts
  // the cycle.
  EXPECT_EQ(Screen->mWidgetsReady, 3);
  EXPECT_EQ(Screen->CurrentView, 0);
  EXPECT_EQ(Text(Screen->mTitleClip), "FRIENDS");
  EXPECT_EQ(Online.Asked(), std::vector<std::string>{"score 11"}) << "the own score first";
  UGloamUILeaderboardsMenuListView* Friends = List(Screen, 0);
  // What a view shows between its request and its answer: the loading clip in, the details in
  // their loading state, and a list that cannot be used.
  EXPECT_EQ(Friends->LoadingClip->GetCurrentLabel(), FString(TEXT("intro")));
  EXPECT_EQ(Friends->DataDisplayer->GetCurrentLabel(), FString(TEXT("loading")));
  EXPECT_FALSE(Friends->mListClip->GetBool(TEXT("enabled")));

  AnswerOwnScore(640);
  EXPECT_EQ(Screen->mOwnScore, 640);
  // The flag is checked beside the value because 0 can be a real score and is also what mOwnScore
  // holds before an answer.
  EXPECT_TRUE(Screen->mOwnScoreFlags & UGloamUILeaderboardsMenuBaseScreen::OWNSCORE_Arrived);
  EXPECT_EQ(Online.Asked(), (std::vector<std::string>{"friends 11", "top 11", "buckets 11"}));

  // Rows in arrival order; the rank column is the server's; each row's details come from its data.
  FGFxCallRecorder Recorder;
  // Ann arrives first with rank 4 and Bo second with rank 2, so a list sorted by rank or by score
  // would come out the other way round. Ann's 61 seconds become 00:01:01 in the info text. Bo's
  // data cannot be parsed, and his row must still be listed.
  Online.AnswerRows(Online.Take("friends"),
                    {{"7", TEXT("Ann"), 900, 4, R"({"RoundTime":61,"LootFound":2,"LootTotal":3,"HighestChain":5})"},
                     {"8", TEXT("Bo"), 950, 2, "not json"}});
  EXPECT_EQ(Rows(Friends), (std::vector<std::string>{"Ann 900 4", "Bo 950 2"}));
  ASSERT_EQ(Friends->mEntries.Num(), 2);
  EXPECT_EQ(Friends->mEntries(0)->GetPlayerIdText(), FString(TEXT("7")));
  EXPECT_TRUE(Friends->mEntries(0)->mInfoText.StartsWith(TEXT("TIME 00:01:01\nLOOT 2/3")));
  EXPECT_EQ(Cast<UGloamUIChallengeScreenData>(Friends->mEntries(1))->mRoundTime, 0) << "a row whose data is not JSON keeps its defaults";
  EXPECT_TRUE(Friends->mListClip->GetBool(TEXT("enabled")));
  EXPECT_EQ(Friends->mListClip->GetFloat(TEXT("focused")), 1.f);
  // CLIK components put off their redraw; validateNow makes the list take over the new rows at
  // once. The recorder made above the answer is what keeps the call for this check.
  const auto& Calls = Friends->mListClip->GetValue()->GetCalls();
  EXPECT_TRUE(std::any_of(Calls.begin(), Calls.end(), [](const FGFxDisplayObject::FCall& _Call) {
    return _Call.Operation == L"Invoke" && _Call.Member == L"validateNow";
  }));
  EXPECT_EQ(Friends->LoadingClip->GetCurrentLabel(), FString(TEXT("outro")));
  EXPECT_EQ(Friends->DataDisplayer->GetCurrentLabel(), FString(TEXT("default")));
  EXPECT_TRUE(Friends->IsLoaded());
  EXPECT_FALSE(Friends->ErrorText->GetVisible());
  // The first row's details reach the displayer; a selection moves them.
  UGFxObject* Details = Friends->DataDisplayer->GetObject(TEXT("data"));
  ASSERT_TRUE(Details);
  EXPECT_EQ(Details->GetString(TEXT("playerName")), FString(TEXT("Ann")));
  // The event is sent with nothing but its name, so the new index has to be in the list before it
  // goes out.
  Friends->mListClip->SetInt(TEXT("selectedIndex"), 1);
  Friends->mListClip->GetValue()->DispatchEvent(L"listIndexChange");
  // Details was fetched before the selection moved and now shows Bo: the displayer's data object
  // is filled again, not replaced.
  EXPECT_EQ(Details->GetString(TEXT("playerName")), FString(TEXT("Bo")));
  EXPECT_EQ(Details->GetString(TEXT("playerScore")), FString(TEXT("950")));
  ASSERT_TRUE(Menu->mContextBar);
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("LeaderboardsMenu_SwitchView")));
}

TEST_F(LeaderboardsMenuTest, EmptyAndFailedAnswersShowTheirErrorsAndTheBucketsBecomeBars) {
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  ReportWidgets(Screen);
  // The views are not asked until the own score has come, so without this answer there would be no
  // "friends" or "top" call to take.
  AnswerOwnScore(0);
  UGloamUILeaderboardsMenuListView* Friends = List(Screen, 0);
  UGloamUILeaderboardsMenuListView* Top = List(Screen, 1);
  auto* Global = Cast<UGloamUILeaderboardsMenuBucketView>(Screen->mViews[2]);
  Online.AnswerRows(Online.Take("friends"), {});
  // No rows here either, but the end call reports a failure: that alone makes the difference
  // between the two error texts.
  Online.AnswerRows(Online.Take("top"), {}, 0);
  EXPECT_TRUE(Friends->ErrorText->GetVisible());
  EXPECT_EQ(Text(Friends->ErrorText), "NO SCORES YET");
  EXPECT_EQ(Text(Top->ErrorText), "THE LEADERBOARDS CANNOT BE REACHED");
  EXPECT_TRUE(Top->mListClip->GetBool(TEXT("enabled"))) << "a failed list is enabled and empty";
  EXPECT_EQ(Top->EntryCount, 0);

  // Trailing empty buckets are dropped; four buckets spread over ten bars, scaled to the largest.
  Online.AnswerBuckets(Online.Take("buckets"), 1, 1000, {2, 4, 6, 8, 0, 0});
  EXPECT_FALSE(Global->ErrorText->GetVisible());
  UGFxObject* Bars = Global->mBarGraphClip->GetObject(TEXT("barValues"));
  ASSERT_TRUE(Bars);
  ASSERT_EQ(Bars->GetElementCount(), 10);
  // The largest bucket is 8, so the first bar is 2 / 8 = 0.25. The fourth and last bucket lands on
  // bar 7 with 8 / 8 = 1, and bar 1 lies between two buckets and stays 0. The players are the sum
  // of the counts, 2 + 4 + 6 + 8 = 20.
  EXPECT_FLOAT_EQ(Bars->GetElement(0).n, 0.25f);
  EXPECT_FLOAT_EQ(Bars->GetElement(7).n, 1.f);
  EXPECT_FLOAT_EQ(Bars->GetElement(1).n, 0.f);
  EXPECT_EQ(Text(Global->DataDisplayer->GetObject(TEXT("regionInfoTxt_mc"))), "20 PLAYERS");
  EXPECT_TRUE(Global->DataDisplayer->GetVisible());
  EXPECT_EQ(Global->LoadingClip->GetCurrentLabel(), FString(TEXT("outro")));

  // A board whose buckets are all empty: the no-data text, no displayer.
  Screen->RequestLeaderboards();
  AnswerOwnScore(0);
  // The buckets are answered alone; this second cycle's friends and top requests stay open until
  // TearDown fails them.
  Online.AnswerBuckets(Online.Take("buckets"), 1, 1000, {0, 0});
  EXPECT_EQ(Text(Global->ErrorText), "NO SCORES YET");
  EXPECT_FALSE(Global->DataDisplayer->GetVisible());
}

TEST_F(LeaderboardsMenuTest, AnswersOfAnAbandonedCycleAreIgnoredAndAnEndAfterTheViewIsClearedOnlyFreesItsCell) {
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  ReportWidgets(Screen);
  // Taken out of the list before the board changes, so that AnswerOwnScore cannot answer it and
  // the next comparison sees just the new cycle's request.
  const FBoardsOnline::FCall OldScore = Online.Take("score");
  // The board changes before the own score came: the old answer is ignored.
  Press({TEXT("LeaderboardsMenu_ScrollCategory2Right")});
  EXPECT_EQ(Screen->mBoardId, 12);
  // The answer is a success with a score of 5. It belongs to board 11 while the screen is on 12,
  // so mOwnScore must stay 0 and no view may be asked.
  Online.AnswerScore(OldScore, 5);
  EXPECT_EQ(Screen->mOwnScore, 0);
  EXPECT_EQ(Online.Asked(), std::vector<std::string>{"score 12"});
  AnswerOwnScore(7);
  // Two loadings in a row: the rows of the first request are ignored, the second's fill the list.
  UGloamUILeaderboardsMenuListView* Friends = List(Screen, 0);
  // Each StartLoading leaves its own handle in PendingRequest, and the handle is the context its
  // answers come back with. The second call replaces the first handle, which is how a late row is
  // told from a current one.
  Friends->StartLoading();
  void* First = Friends->PendingRequest;
  Friends->StartLoading();
  void* Second = Friends->PendingRequest;
  ASSERT_NE(First, Second);
  for (void* Handle : {First, Second}) {
    // Calls the view's ranking callback directly with a chosen handle. The row named "Old" comes
    // on the replaced handle and must not be added; the row named "New" comes on the current one.
    UGloamUILeaderboardsMenuListView::OnRankingEntry(Handle, 1, 12, Handle == First ? "1" : "2", Handle == First ? TEXT("Old") : TEXT("New"),
                                                     5, 3, nullptr);
    if (Handle == First) {
      EXPECT_EQ(Friends->EntryCount, 0);
      // The end call of the replaced request. The view must go on waiting, because the second
      // request is still open.
      UGloamUILeaderboardsMenuListView::OnRankingEntry(Handle, 1, 0, nullptr, nullptr, 0, 0, nullptr);
      EXPECT_FALSE(Friends->IsLoaded());
    }
  }
  // The end call on the current handle completes the list and clears PendingRequest.
  UGloamUILeaderboardsMenuListView::OnRankingEntry(Second, 1, 0, nullptr, nullptr, 0, 0, nullptr);
  EXPECT_EQ(Rows(Friends), std::vector<std::string>{"New 5 3"});
  EXPECT_EQ(Friends->PendingRequest, nullptr);

  // The screen's clips go: the outstanding answers find no view.
  const FBoardsOnline::FCall Top = Online.Take("top");
  const FBoardsOnline::FCall Buckets = Online.Take("buckets");
  // Drops the views while two answers are outstanding. Both then arrive as successes with data,
  // and their callbacks must cope with a view that is gone.
  Screen->ClearClips();
  Online.AnswerRows(Top, {{"3", TEXT("Late"), 3, 1, nullptr}});
  Online.AnswerBuckets(Buckets, 0, 10, {1});
  EXPECT_EQ(Screen->mViews[1], nullptr);
}

TEST_F(LeaderboardsMenuTest, TheChallengeSelectorsKeepTheMapAcrossTypesAndAPreselectedBoardInNoGroupLeavesTheFirst) {
  // A board no entry has: the first group's first entry.
  auto* Data = ConstructObject<UGloamUILeaderboardsScreenData>(Game);
  Data->mLeaderboardId = 99;
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>(Data);
  ASSERT_TRUE(Screen);
  EXPECT_EQ(Screen->mBoardId, 11);
  const FGloamLeaderboardCategoryTable& Table = Screen->mCategories;
  ASSERT_EQ(Table.GroupNames.Num(), 2) << "the timer type is in no catalogue";
  EXPECT_EQ(Table.Groups(0).Num(), 2) << "type names match without case";
  ReportWidgets(Screen);

  // Map B on the chain type, then the ghost type, which lacks it: its first map.
  Press({TEXT("LeaderboardsMenu_ScrollCategory2Right")});
  EXPECT_EQ(Screen->mBoardId, 12);
  // Changing the type looks for the same map in the new group. Ghost has no map B, so the
  // selection falls back to the group's first entry, board 21.
  Press({TEXT("LeaderboardsMenu_ScrollCategory1Right")});
  EXPECT_EQ(Screen->mBoardId, 21);
  EXPECT_EQ(Text(Screen->mCategory1Clip), "GHOST");
  EXPECT_EQ(Text(Screen->mCategory2Clip), "THE CHALLENGE MAP");
  // One entry in the group: the map selector does nothing, and no request goes out.
  const size_t Asked = Online.Calls.size();
  Press({TEXT("LeaderboardsMenu_ScrollCategory2Left")});
  EXPECT_EQ(Screen->mBoardId, 21);
  EXPECT_EQ(Online.Calls.size(), Asked);
  // Back to chain through the movie's button: the map A entry there.
  AnswerOwnScore(0);
  UGFxObject* Button = Movie->CreateObject(TEXT("Object"));
  // The button sends the action name in lower case, unlike the names Press uses, and it has to be
  // recognised all the same.
  Button->SetString(TEXT("actionName"), TEXT("leaderboardsmenu_scrollcategory1left"));
  Screen->OnButtonClick(Button);
  EXPECT_EQ(Screen->mBoardId, 11);
  // The last call is looked at, because the three view requests for board 21, released by
  // AnswerOwnScore, are still open in front of it.
  EXPECT_EQ(Online.Asked().back(), "score 11");

  // A preselected board that is there is made current.
  Data->mLeaderboardId = 12;
  auto* Second = Open<UGloamUILeaderboardsMenuChallengeScreen>(Data);
  ASSERT_TRUE(Second);
  EXPECT_EQ(Text(Second->mCategory2Clip), "?MapB") << "a map whose key the texts lack";
}

TEST_F(LeaderboardsMenuTest, TheViewSwitchCyclesTheThreeViewsWithTheirTitles) {
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  ReportWidgets(Screen);
  std::vector<std::string> Seen;
  // The friends view is already up, so three steps go through views 1 and 2 and back to 0, which
  // is why FRIENDS comes last.
  for (INT Step = 0; Step < 3; ++Step) {
    Press({TEXT("LeaderboardsMenu_SwitchView")});
    Seen.push_back(Text(Screen->mTitleClip));
    EXPECT_TRUE(Screen->mViews[Screen->CurrentView]->IsShown());
    EXPECT_FALSE(Screen->mViews[(Screen->CurrentView + 1) % 3]->IsShown());
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"TOP 100", "GLOBAL", "FRIENDS"}));
}

TEST_F(LeaderboardsMenuTest, TheHeistConditionsWrapOverFiveConsecutiveBoards) {
  auto* Screen = Open<UGloamUILeaderboardsMenuCrellinDLCScreen>();
  ASSERT_TRUE(Screen);
  EXPECT_TRUE(Engine->mUIStateFlags & UGloamUILeaderboardsMenuCrellinDLCScreen::EngineUIStateBit);
  ASSERT_EQ(Screen->mConditionNames.Num(), 5);
  // Set by hand to give known numbers: the board is this base plus the index of the condition, so
  // the five conditions cover 500 to 504.
  Screen->mBaseBoardId = 500;
  ReportWidgets(Screen);
  std::vector<INT> Boards;
  // Starting at condition 0, the first step left wraps to 4 and gives board 504; the fifth is back
  // at 500, the board without a condition.
  for (INT Step = 0; Step < 5; ++Step) {
    Press({TEXT("LeaderboardsMenu_ScrollCategory2Left")});
    Boards.push_back(Screen->mBoardId);
  }
  EXPECT_EQ(Boards, (std::vector<INT>{504, 503, 502, 501, 500}));
  EXPECT_EQ(Text(Screen->mCategory2Clip), "NO CONDITION");
  Press({TEXT("LeaderboardsMenu_ScrollCategory2Right")});
  EXPECT_EQ(Text(Screen->mCategory2Clip), "NO DETECTIONS");
  // Its entries show their time; their info text is empty.
  AnswerOwnScore(0);
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The score column shows that time and not the
  // negative score that came with the row.
  Online.AnswerRows(Online.Take("friends"), {{"1", TEXT("Ann"), -3725, 1, R"({"RoundTime":3725})"}});
  EXPECT_EQ(Rows(List(Screen, 0)), std::vector<std::string>{"Ann 01:02:05 1"});
  EXPECT_TRUE(List(Screen, 0)->mEntries(0)->mInfoText.IsEmpty());
  // The engine's state bit is set while the screen is up, and clearing its clips has to take it
  // off again.
  Screen->ClearClips();
  EXPECT_FALSE(Engine->mUIStateFlags & UGloamUILeaderboardsMenuCrellinDLCScreen::EngineUIStateBit);
}

TEST_F(LeaderboardsMenuTest, NoCycleStartsWhileTheServiceIsNotReadyAndAMonitorFailureClosesTheScreen) {
  // Set before the screen opens, so that the widgets' report finds the service not ready and
  // starts nothing.
  Online.ServiceState = 0;
  auto* Screen = Open<UGloamUILeaderboardsMenuCustomHardestModeScreen>();
  ASSERT_TRUE(Screen);
  EXPECT_FALSE(Screen->ContentClip->GetBool(TEXT("category1Enabled")));
  EXPECT_EQ(Screen->mBoardId, -1) << "no statistics entry of the final mission";
  ReportWidgets(Screen);
  EXPECT_TRUE(Online.Calls.empty());
  Online.ServiceState = 1;
  // Result 0 with the service ready starts the cycle that was held back, even though the board is
  // -1. Result 1 further down closes the screen instead.
  Screen->OnOnlineMonitorResultReceived(0);
  EXPECT_EQ(Online.Asked(), std::vector<std::string>{"score -1"});
  Screen->OnOnlineMonitorResultReceived(1);
  EXPECT_EQ(Menu->mScreenManager->GetTopScreen(), nullptr);
}

// ---- against the game service ----

namespace {

// The screens over the online subsystem itself, activated for the Steam user at a loopback game
// service that answers from its tables.
class LeaderboardsOnlineTest : public LeaderboardsMenuTest {
protected:
  void SetUp() override {
    LeaderboardsMenuTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that method alone, so this one has to check
    // for it before it builds on the result.
    if (HasFatalFailure()) return;
    // The online library writes its log into the current folder: the test's own.
    mFolder = std::filesystem::current_path();
    if (const char* Root = std::getenv("GLOAM_TEST_ROOT")) std::filesystem::current_path(Root);
    SetInternetConnectedOverride(true);
    FNimbrelSubsystem::StaticInit();
    RegisterNimbrelTestPlatform();
    // The Steam client is reset and given its state first, since SteamAPI_Init succeeds only with
    // a running client. The ID is the one that the service later sees in the score request.
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    FSteamClient::Get().SetSteamID(NimbrelTestSteamId);
    ASSERT_TRUE(SteamAPI_Init());
    ServicePlatform = ConstructObject<UNimbrelTestPlatform>();
    // Only a plain pointer in the fixture holds the object, so it is rooted to keep the garbage
    // collector from taking it. TearDown takes the root away again.
    ServicePlatform->AddToRoot();
    Subsystem = new FNimbrelSubsystem;
    Subsystem->SetPlatform(ServicePlatform);
    ServicePlatform->mOnline = Subsystem;
    ASSERT_TRUE(Subsystem->Initialize());
    ASSERT_TRUE(Subsystem->AttachPublisher(ConstructObject<UBroadcastPublisher>(ServicePlatform)));
    // The activation replies are in place before the first Tick, so that the subsystem finds an
    // answer when it asks.
    ServeActivation(Service);
    // Replaces the recording layer that the base SetUp installed: from here on the screens talk to
    // the real subsystem.
    Platform->mOnline = Subsystem;
  }
  void TearDown() override {
    // The menus' platform lets go of the subsystem before it is shut down and deleted. The checks
    // for null below cover a SetUp that stopped before the objects were made.
    Platform->mOnline = nullptr;
    if (Subsystem) {
      Subsystem->Shutdown();
      ServicePlatform->mOnline = nullptr;
      delete Subsystem;
    }
    if (ServicePlatform) ServicePlatform->RemoveFromRoot();
    SteamAPI_Shutdown();
    FSteamClient::Get().Reset();
    FNimbrelSubsystem::StaticExit();
    ClearInternetConnectedOverride();
    std::filesystem::current_path(mFolder);
    LeaderboardsMenuTest::TearDown();
  }
  // Frames until the condition holds, bounded by the online worker's passes.
  template <class TCondition> bool TickUntil(TCondition _Condition) {
    // The limit is 600 passes of the online worker, not a length of time, so a slow machine does
    // not fail the wait. The short sleep gives the worker room to run, and the condition is tested
    // once more at the end in case the last pass fulfilled it.
    const uint64_t Start = ZWorker::Find()->GetPassCount();
    while (!_Condition() && ZWorker::Find()->GetPassCount() < Start + 600) {
      Subsystem->Tick(0.016f);
      usleep(2000);
    }
    return _Condition();
  }

  FLoopbackGameService Service;
  UNimbrelTestPlatform* ServicePlatform = nullptr;
  FNimbrelSubsystem* Subsystem = nullptr;
  std::filesystem::path mFolder;
};

}  // namespace

TEST_F(LeaderboardsOnlineTest, TheChallengeBoardReadsTheOwnScoreThenTheViewsFromTheGameService) {
  Service.SetOperationReply("GetScoreByChallenge", R"J({"d": {"s_id": "1", "i32_score": 640, "s_data": ""}})J");
  // The second row has no data string, so the test also covers a row without details. In the
  // first, the details are JSON text inside a JSON string, hence the escaped quotes.
  Service.SetOperationReply("GetFriendsScoresByChallenge", R"J({"d": {"results": [
      {"i32_lbid": 11, "i32_score": 950, "i32_rank": 2, "s_playerid": "10", "s_data": "{\"RoundTime\":61}"},
      {"i32_lbid": 11, "i32_score": 900, "i32_rank": 4, "s_playerid": "11"}]}})J");
  // Status 204 with an empty body is a success without content, so the top view must show the text
  // for an empty board and not the one for a failure.
  Service.SetOperationReply("GetTopRankings", "", 204);
  Service.SetOperationReply("GetLeaderboardBuckets", R"J({"d": {"s_id": "1", "i32_lbid": 11, "i32_minscore": 0,
      "i32_maxscore": 1000, "i32_bucketsize": 500, "s_bucketlist": "[1, 3]"}})J");
  // The screen starts no cycle while the service is not ready, so the activation has to be
  // finished before it opens.
  ASSERT_TRUE(TickUntil([&] { return Subsystem->CheckServiceState(UGloamUILeaderboardsMenuBaseScreen::LeaderboardServices) == 1; }));

  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  ReportWidgets(Screen);
  UGloamUILeaderboardsMenuListView* Friends = List(Screen, 0);
  UGloamUILeaderboardsMenuListView* Top = List(Screen, 1);
  // The views are asked after the own score has arrived, so once all three are loaded the score
  // has been read too.
  ASSERT_TRUE(TickUntil([&] { return Friends->IsLoaded() && Top->IsLoaded() && Screen->mViews[2]->IsLoaded(); }));
  EXPECT_EQ(Screen->mOwnScore, 640);
  // The names come from the platform, in row order; the ranks are the service's.
  EXPECT_EQ(Rows(Friends), (std::vector<std::string>{"10#1 950 2", "11#2 900 4"}));
  EXPECT_TRUE(Friends->mEntries(0)->mInfoText.StartsWith(TEXT("TIME 00:01:01")));
  EXPECT_EQ(Text(Top->ErrorText), "NO SCORES YET");
  // The bucket list [1, 3] adds up to 4 players.
  EXPECT_EQ(Text(Screen->mViews[2]->DataDisplayer->GetObject(TEXT("regionInfoTxt_mc"))), "4 PLAYERS");
  const std::vector<std::string> Score = Service.RequestsFor("GetScoreByChallenge");
  ASSERT_EQ(Score.size(), 1u);
  // Just the request line is compared, up to the first line break; the headers are left out.
  EXPECT_EQ(Score[0].substr(0, Score[0].find("\r\n")),
            "GET /game/GetScoreByChallenge?i32_lbid=11&s_playerid='" + std::to_string(NimbrelTestSteamId) + "' HTTP/1.1");
  const std::vector<std::string> FriendsSent = Service.RequestsFor("GetFriendsScoresByChallenge");
  ASSERT_EQ(FriendsSent.size(), 1u);
  EXPECT_EQ(FriendsSent[0].substr(0, FriendsSent[0].find("\r\n")), "POST /game/GetFriendsScoresByChallenge?i32_lbid=11 HTTP/1.1");
}

TEST_F(LeaderboardsMenuTest, ABucketAnswerWithoutARangeShowsNoDataAndAMissingBarCountGivesTenBars) {
  auto* Screen = Open<UGloamUILeaderboardsMenuChallengeScreen>();
  ASSERT_TRUE(Screen);
  // Before the views are up no view is shown: the first switch shows the top hundred.
  EXPECT_EQ(Screen->CurrentView, UGloamUILeaderboardsMenuBaseScreen::VIEW_None);
  EXPECT_TRUE(Screen->HandleAction(TEXT("leaderboardsmenu_switchview")));
  EXPECT_EQ(Screen->CurrentView, 1);
  EXPECT_EQ(Text(Screen->mTitleClip), "TOP 100");

  auto* Global = Cast<UGloamUILeaderboardsMenuBucketView>(Screen->mViews[2]);
  ASSERT_TRUE(Global && Global->mBarGraphClip);
  // A range counts when the lowest score is not above the highest: 5 to 5 gives bars, 5 to 4 does
  // not. The last case has a good range but a failed answer, and the failure decides the text.
  struct {
    INT Lowest;
    INT Highest;
    INT bOk;
    const char* Error;  // null: the bars
  } Cases[] = {
      {1000, 1, 1, "NO SCORES YET"},
      {5, 4, 1, "NO SCORES YET"},
      {5, 5, 1, nullptr},
      {0, 100, 0, "THE LEADERBOARDS CANNOT BE REACHED"},
  };
  for (const auto& Case : Cases) {
    Global->mBarGraphClip->SetInt(TEXT("barCount"), 0);
    // Gives each case a current handle to answer on.
    Global->StartLoading();
    UGloamUILeaderboardsMenuBucketView::OnBucketsReceived(Global->PendingRequest, Case.bOk, 11, Case.Lowest, Case.Highest, 2,
                                                          std::vector<INT>{3, 4}.data());
    EXPECT_TRUE(Global->IsLoaded());
    EXPECT_EQ(Global->LoadingClip->GetCurrentLabel(), FString(TEXT("outro")));
    UGFxObject* Bars = Global->mBarGraphClip->GetObject(TEXT("barValues"));
    ASSERT_TRUE(Bars);
    if (Case.Error) {
      EXPECT_TRUE(Global->ErrorText->GetVisible()) << Case.Lowest << ".." << Case.Highest;
      EXPECT_EQ(Text(Global->ErrorText), Case.Error);
      // The array must be there but empty. The failed case comes right after the one that drew ten
      // bars, so this also checks that old bars are cleared.
      EXPECT_EQ(Bars->GetElementCount(), 0);
      EXPECT_FALSE(Global->DataDisplayer->GetVisible());
    } else {
      EXPECT_FALSE(Global->ErrorText->GetVisible());
      EXPECT_EQ(Bars->GetElementCount(), 10) << "no bar count in the movie: ten bars";
    }
  }
}
