// The challenge recap on the shipped recap movie, opened as the end of a challenge opens it: the
// first binding records the score with its breakdown (offline the best score comes at once, and
// with it the leaderboards entry), a later binding only asks for the best score, a late answer
// after the clips went only frees its cell, the breakdown's rows are the statistics, continue
// skips the reveal to the list, and only the restart and main-menu questions close the recap.
#include "BusLogTestSupport.h"
#include "GameContent.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIChallengeRecapScreen.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUIMenuLevelComponent.h"
#include "HeroAimTestSupport.h"
#include "Json.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenuInfo.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class UChallengeRecapTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(UChallengeRecapTestActions, UGloamActionMapManager, CLASS_Transient, ChallengeRecapTests)

public:
  // The one action reported as pressed; none means no key. The fixture's Tick clears it, so a
  // press lasts for one menu tick.
  FName Pressed;
  // The test for none keeps a query for an empty action name from matching an empty Pressed.
  UBOOL IsActionRequested(FName _Action) override { return !Pressed.IsNone() && _Action == Pressed; }
};
IMPLEMENT_CLASS(UChallengeRecapTestActions) {}

// Notes the kind of each question in order and shows nothing, so a test can check what the player
// would have been asked.
class UChallengeRecapTestQuestions : public UPlatformManagerUIInterface {
  DECLARE_CLASS(UChallengeRecapTestQuestions, UPlatformManagerUIInterface, CLASS_Transient, ChallengeRecapTests)

public:
  TArray<INT> Asked;
  UObject* ShowMessage(INT _Kind, UObject*, FName, UBOOL, const FString&, INT) override {
    Asked.AddItem(_Kind);
    // No dialog object exists, so nobody answers; a test plays the player's yes by calling
    // OnDialogAccepted on the screen.
    return nullptr;
  }
};
IMPLEMENT_CLASS(UChallengeRecapTestQuestions) {}

// An online layer whose services are ready; it keeps the score calls for the test to answer.
class FRecapScoresOnline : public IPlatformOnlineService {
public:
  // One waiting score call. Kind is "read" or "submit"; a read leaves Score at 0 and Data empty.
  // Callback and Context are kept as given, because the answer must hand the caller its own
  // context back.
  struct FCall {
    std::string Kind;
    INT Board = 0;
    INT Score = 0;
    std::string Data;
    FOnlineScoreCallback Callback = nullptr;
    void* Context = nullptr;
  };
  std::vector<FCall> Calls;

  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override { return 1; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return FString(); }
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return TRUE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
  void RequestPlayerScore(INT _Board, FOnlineScoreCallback _Callback, void* _Context) override {
    Calls.push_back({"read", _Board, 0, "", _Callback, _Context});
  }
  void SubmitScore(INT _Board, INT _Score, const ANSICHAR* _Data, FOnlineScoreCallback _Callback, void* _Context) override {
    // A null text becomes an empty one, as a std::string cannot be built from null. The text is
    // copied here, so it can be compared or handed back after the caller's buffer is gone.
    Calls.push_back({"submit", _Board, _Score, _Data ? _Data : "", _Callback, _Context});
  }
  // Answers the oldest call; the list must not be empty. The call is copied and taken out before
  // its callback runs, so a callback that sends a new request can add to the list without
  // disturbing this one.
  void AnswerFirst(INT _Score) {
    const FCall Call = Calls.front();
    Calls.erase(Calls.begin());
    Call.Callback(Call.Context, 1, Call.Board, _Score, Call.Data.c_str());
  }
};

class ChallengeRecapScreenTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    // Has to come first: Level and Player, used below, are made by the base fixture.
    FHeroAimFixture::SetUp();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // The test classes name this package in their declarations, and it must be registered before
    // the first of their objects is constructed.
    UObject::StaticRegisterNativePackage(TEXT("ChallengeRecapTests"), [](FNativePackageContents& P) {
      P.Class<UChallengeRecapTestActions>();
      P.Class<UChallengeRecapTestQuestions>();
    });
    // Kept over the tests of the suite: the menu is loaded once and rooted, since a static pointer
    // alone would not stop the garbage collector from taking it.
    static UGloamUIMenuInfo* Shipped = nullptr;
    if (!Shipped) {
      // Loaded by name: the HUD package an earlier suite loaded may have brought the recap's
      // package in, and collecting garbage may have taken its menu since.
      Shipped = Cast<UGloamUIMenuInfo>(UObject::StaticLoadObject(UGloamUIMenuInfo::StaticClass(), nullptr,
                                                                 TEXT("GloamMissionRecap.MissionRecapMenuInfo")));
      if (Shipped) Shipped->AddToRoot();
      // The recap's menu brings the leaderboard package in: its screens stay for the suites after
      // this one, which find them by name in the package already loaded.
      for (const TCHAR* Name : {TEXT("ChallengeScreen"), TEXT("CustomHardestModeScreen"), TEXT("CrellinDLCScreen")})
        if (UObject* Info = FindObject<UObject>(nullptr, *FString::Printf(TEXT("GloamLeaderboards.%s"), Name))) Info->AddToRoot();
    }
    MenuInfo = Shipped;
    ASSERT_TRUE(MenuInfo);
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The world gets its game before Init runs, and the component manager is checked after Init.
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    GCurrentGameInfo = Game;
    ASSERT_TRUE(Game->UIComponentManager);
    SavedEngine = GEngine;
    Engine = ConstructObject<UGloamEngine>();
    // Rooted because GEngine is a plain global pointer here; TearDown takes the root away again.
    // The tracker and the high scores are made in the engine and so belong to this test alone.
    Engine->AddToRoot();
    Engine->mStatsTracker = ConstructObject<UGloamStatsTracker>(Engine);
    Engine->mPlayerHighScores = ConstructObject<UGloamPlayerHighScores>(Engine);
    GEngine = Engine;
    Actions = ConstructObject<UChallengeRecapTestActions>(Player);
    Player->mActionMapManager = Actions;
    Platform = UPlatformManager::Get();
    ASSERT_TRUE(Platform);
    Engine->PlatformManager = Platform;
    // The platform manager is shared beyond this test, so its interface is remembered and put
    // back.
    SavedUI = Platform->mUIInterface;
    Questions = ConstructObject<UChallengeRecapTestQuestions>(Platform);
    Platform->mUIInterface = Questions;

    // A chain challenge of 1200 points on board 77; one bonus line's key needs escaping in JSON.
    Data = ConstructObject<UGloamUIChallengeScreenData>(Game);
    Data->mLeaderboardId = 77;
    // The two lines below add up to this score, 700 + 500. They differ in kind: just the objective
    // line goes into the stored breakdown, while both get a row in the statistics.
    Data->mScore = 1200;
    Data->mRoundTime = 95;
    Data->mGoal = ConstructObject<UGloamObjectiveGoal>(Game);
    Data->mScoreLines.AddItem(FGloamChallengeScoreLine{TEXT("Challenge_Score_Loot"), 700, FGloamChallengeScoreLine::KIND_Score});
    Data->mScoreLines.AddItem(
        FGloamChallengeScoreLine{TEXT("Challenge_Score_\"Quiet\"\\Exit"), 500, FGloamChallengeScoreLine::KIND_Objective});
  }
  // Waiting score calls are answered first, while the screen, engine and platform they refer to
  // are still in place, so that their cells are freed. After that the shared pointers are
  // restored.
  void TearDown() override {
    while (!Online.Calls.empty()) Online.AnswerFirst(0);
    // This check and the one on Engine are needed because TearDown also runs when an assertion
    // ended SetUp before these were assigned.
    if (Platform) {
      Platform->mUIInterface = SavedUI;
      // Online is a member of the fixture and goes with it; the shared platform must not keep its
      // address.
      Platform->mOnline = nullptr;
    }
    if (Engine) {
      Engine->PlatformManager = nullptr;
      GEngine = SavedEngine;
      Engine->RemoveFromRoot();
    }
    // A test may end with the recap still open, so the global flag is cleared here for the suites
    // that follow.
    GMenuIsOpen = FALSE;
    GCurrentGameInfo = SavedGame;
  }

  // The recap as a finished challenge opens it, on the test movie.
  UGloamUIChallengeRecapScreen* Open() {
    Component = Game->UIComponentManager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
    if (!Component || !Component->InitInfo) return nullptr;
    // Open may be called several times in one test, so a menu left from the last call is shut down
    // before the new one is made.
    if (Component->Menu) Component->Menu->Shutdown();
    Component->Menu = nullptr;
    Component->MenuMovieName = FName(TEXT("MissionRecapMenu_mc"));
    Menu = ConstructObject<UGloamUIMissionRecapMenu>(Component);
    Menu->mMenuInfo = MenuInfo;
    Menu->mComponentKind = GLOAMUI_MissionRecapMenu;
    // Given the data while it has no menu; the menu is assigned right after, so the component ends
    // up with the one made here on the test movie.
    Component->ShowChallengeRecap(Data);
    Component->Menu = Menu;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Component->mbMenuAttached = 1;
    // The name must be the one set as MenuMovieName above, because components tell their content
    // by its name.
    Component->OnContentLoaded(Component->MenuMovieName, Movie->GetVariableObject(TEXT("menu_mc")));
    // The loads are finished before the movie is ticked; the screen is then in place to be fetched
    // from the manager.
    Movie->AdvanceLoads();
    Movie->TickMovie(1.f);
    return Cast<UGloamUIChallengeRecapScreen>(Menu->mScreenManager ? Menu->mScreenManager->GetTopScreen() : nullptr);
  }
  // One menu frame. Loads started by the tick are finished within it, and the key is released
  // after the menu has seen it.
  void Tick(FLOAT _Seconds) {
    Menu->Tick(_Seconds);
    Movie->AdvanceLoads();
    Actions->Pressed = FName();
  }
  // Reads the text field inside a text clip. A missing clip or field gives the marker, so a
  // comparison fails with a message and not with a crash.
  static std::string Text(UGFxObject* _Clip) {
    UGFxObject* Field = _Clip ? _Clip->GetObject(TEXT("textField")) : nullptr;
    return Field ? Field->GetText().GetStdString() : "<none>";
  }
  // The list's entries: label, and "(off)" for a disabled one.
  static std::vector<std::string> Entries(UGloamUIChallengeRecapScreen* _Screen) {
    // Without a list or data provider the result stays empty, and a missing element is skipped, so
    // comparing with the expected list also catches entries that are absent.
    std::vector<std::string> Out;
    UGFxObject* Provider = _Screen->OptionList ? _Screen->OptionList->GetObject(TEXT("dataProvider")) : nullptr;
    for (INT Index = 0; Provider && Index < _Screen->OptionCount; ++Index) {
      UGFxObject* Entry = Provider->GetElement(Index).o;
      if (!Entry) continue;
      Out.push_back(Entry->GetString(TEXT("label")).GetStdString() + (Entry->GetBool(TEXT("disabled")) ? "(off)" : ""));
    }
    return Out;
  }
  // Carries the one value the list handlers are tested with, the index of the entry.
  UGFxObject* IndexItem(INT _Index) {
    UGFxObject* Item = Movie->CreateObject(TEXT("Object"));
    Item->SetInt(TEXT("index"), _Index);
    return Item;
  }
  // The menu closes over several ticks, so both stages count: on its way out, or already gone.
  UBOOL Closing() const { return Menu->IsClosing() || !Component->IsMenuOpen(); }

  FGFxCallRecorder Recorder;
  UGloamUIMenuInfo* MenuInfo = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamEngine* Engine = nullptr;
  UEngine* SavedEngine = nullptr;
  UChallengeRecapTestActions* Actions = nullptr;
  UPlatformManager* Platform = nullptr;
  UPlatformManagerUIInterface* SavedUI = nullptr;
  UChallengeRecapTestQuestions* Questions = nullptr;
  UGloamUIChallengeScreenData* Data = nullptr;
  UGloamUIMissionRecapMenuComponent* Component = nullptr;
  UGloamUIMissionRecapMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  FRecapScoresOnline Online;
};

}  // namespace

// With no online service the whole exchange is over by the time Open returns, so results are
// checked without an answer or a further tick.
TEST_F(ChallengeRecapScreenTest, OfflineTheBestScoreComesAtOnceWithTheBreakdownStoredAndTheLeaderboardsOn) {
  // Stores a lower best of 900 beforehand, so the 1200 checked below must come from comparing the
  // two scores and from replacing the old entry, text included.
  Engine->mPlayerHighScores->FindOrUpdateScore(TRUE, 77, 900, "{}");
  UGloamUIChallengeRecapScreen* Screen = Open();
  ASSERT_TRUE(Screen);
  EXPECT_EQ(Screen->ChallengeData, Data);
  EXPECT_EQ(Text(Screen->ScoreText), "1200");
  EXPECT_EQ(Text(Screen->HighScoreText), "1200") << "the better of the stored and the new score";
  EXPECT_TRUE(Screen->HighScoreText->GetVisible());
  EXPECT_FALSE(Screen->HighScoreLoadingClip->GetVisible());
  EXPECT_TRUE(Screen->IsScoreExchanged());
  EXPECT_EQ(Screen->PendingRequest, nullptr);
  // The labels are translated through the screen itself, so the check holds in whatever language
  // is loaded. An entry that is off would carry "(off)" and differ.
  const std::vector<std::string> Expected = {Screen->LocalizeText(TEXT("Global_RestartChallenge")).GetStdString(),
                                             Screen->LocalizeText(TEXT("Global_Leaderboards")).GetStdString(),
                                             Screen->LocalizeText(TEXT("Global_MainMenu")).GetStdString()};
  EXPECT_EQ(Entries(Screen), Expected) << "the leaderboards entry is on";

  // The stored text is the breakdown as JSON; the bonus line's name survives its quote and backslash.
  const FGloamHighScoreEntry* Stored = Engine->mPlayerHighScores->FindOrUpdateScore(FALSE, 77, 0, nullptr);
  ASSERT_TRUE(Stored);
  EXPECT_EQ(Stored->Score, 1200);
  FJsonTokens Tokens;
  ASSERT_TRUE(Tokens.Parse(Stored->ScoreText.c_str())) << Stored->ScoreText;
  const FJsonValue Root(Tokens, TRUE);
  EXPECT_EQ(Root.GetMember("RoundTime").GetInt(), 95);
  const FJsonValue Breakdown = Root.GetMember("Breakdown");
  ASSERT_EQ(Breakdown.GetType(), JSONTYPE_Array);
  ASSERT_EQ(Breakdown.GetCount(), 1) << "only the bonus lines";
  // The first element's token follows the array's own, hence the index plus one.
  const FJsonValue Bonus(Breakdown.GetTokens(), TRUE, Breakdown.GetIndex() + 1);
  EXPECT_EQ(Bonus.GetMember("Name").GetString(), FString(TEXT("Challenge_Score_\"Quiet\"\\Exit")));
  EXPECT_EQ(Bonus.GetMember("Value").GetInt(), 500);

  // The statistics: the title, then one row per breakdown line, stacked by their heights.
  ASSERT_EQ(Screen->RevealSteps.Num(), 3);
  EXPECT_EQ(Screen->RevealSteps(0).Clip, Screen->StatsTitleClip);
  // A row is named by its line's key, which is how it can be found in the holder.
  UGFxObject* Loot = Screen->StatsHolder->GetObject(TEXT("Challenge_Score_Loot"));
  ASSERT_TRUE(Loot);
  EXPECT_EQ(Text(Loot->GetObject(TEXT("valueTxt_mc"))), "700");
  // The third step is the second row; the row above it pushes it down to 30.
  EXPECT_EQ(Screen->RevealSteps(2).Clip->GetFloat(TEXT("y")), 30.f);
}

// Runs through three bindings of one screen: answered too late, answered in time, and bound again
// after the exchange. Whether a binding submits or reads depends on IsScoreExchanged alone.
TEST_F(ChallengeRecapScreenTest, OnlineTheScoreIsSubmittedOnceALateAnswerOnlyFreesItsCellAndABindingAgainOnlyReads) {
  // Set before Open, because the first binding happens in there and sends the score straight away.
  Platform->mOnline = &Online;
  UGloamUIChallengeRecapScreen* Screen = Open();
  ASSERT_TRUE(Screen);
  ASSERT_EQ(Online.Calls.size(), 1u);
  EXPECT_EQ(Online.Calls[0].Kind, "submit");
  EXPECT_EQ(Online.Calls[0].Score, 1200);
  EXPECT_TRUE(Screen->HighScoreLoadingClip->GetVisible());
  const std::vector<std::string> Listed = Entries(Screen);
  ASSERT_EQ(Listed.size(), 3u);
  EXPECT_EQ(Listed[1], Screen->LocalizeText(TEXT("Global_Leaderboards")).GetStdString() + "(off)") << "no leaderboards before the answer";

  // The clips go before the answer: it changes nothing.
  Screen->ClearMovieObjects();
  Online.AnswerFirst(1500);
  EXPECT_FALSE(Screen->IsScoreExchanged());
  EXPECT_EQ(Screen->PendingRequest, nullptr);

  // Bound again: not yet exchanged, so submitted; the answer shows the service's best.
  Screen->BindClips();
  // The earlier call was removed when it was answered, so a size of 1 means exactly one new call.
  ASSERT_EQ(Online.Calls.size(), 1u);
  EXPECT_EQ(Online.Calls[0].Kind, "submit");
  Online.AnswerFirst(1500);
  // The service's 1500 beats the 1200 of this round and is what the screen shows.
  EXPECT_EQ(Text(Screen->HighScoreText), "1500");
  EXPECT_TRUE(Screen->IsScoreExchanged());
  // Back from the leaderboards: only the best score is asked.
  Screen->ClearMovieObjects();
  Screen->BindClips();
  // This read is left open on purpose of the check and is answered in TearDown.
  ASSERT_EQ(Online.Calls.size(), 1u);
  EXPECT_EQ(Online.Calls[0].Kind, "read");
  EXPECT_EQ(Online.Calls[0].Board, 77);
}

// Presses continue twice: the first press ends the reveal and hands the focus to the list, the
// second must change nothing.
TEST_F(ChallengeRecapScreenTest, ContinueSkipsTheRevealToTheListAndAnIndexOutsideTheListDoesNothing) {
  UGloamUIChallengeRecapScreen* Screen = Open();
  ASSERT_TRUE(Screen);
  Screen->OnFocusGained();
  EXPECT_FALSE(Screen->ChallengeFlags & UGloamUIChallengeRecapScreen::bListFocused) << "no list during the reveal";
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_TRUE(Screen->ChallengeFlags & UGloamUIChallengeRecapScreen::bListFocused);
  // -1 stands for no reveal running. Skipping has to leave the clips of the steps not yet reached
  // visible too, which the loop below checks.
  EXPECT_EQ(Screen->RevealIndex, -1);
  for (const FRevealStep& Step : Screen->RevealSteps) EXPECT_TRUE(Step.Clip->GetVisible());
  EXPECT_FLOAT_EQ(Screen->OptionList->GetFloat(TEXT("focused")), 1.f);
  // Continue again: the recap's continue does not close this screen.
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_FALSE(Closing());

  // An index outside the list has no label and does nothing.
  EXPECT_EQ(UGloamUIChallengeRecapScreen::GetOptionKey(3), FString());
  Screen->OnListItemClick(IndexItem(3));
  EXPECT_EQ(Questions->Asked.Num(), 0);
}

// Accepts a dialog with each entry selected in turn. The selected index decides what accepting
// means, so the leaderboards entry must leave the recap open.
TEST_F(ChallengeRecapScreenTest, OnlyTheRestartAndMainMenuQuestionsCloseTheRecapWithTheirExitActions) {
  struct {
    INT Index;
    INT Question;  // -1: none
    BYTE Exit;
  } Cases[] = {
      {1, -1, UILEVELACTION_None},
      {0, RECAPQUESTION_RestartChallenge, UILEVELACTION_RestartLevel},
      {2, RECAPQUESTION_QuitToMainMenu, UILEVELACTION_MainMenu},
  };
  for (const auto& Case : Cases) {
    UGloamUIChallengeRecapScreen* Screen = Open();
    ASSERT_TRUE(Screen);
    // The interface is shared by the cases; emptied, it counts the questions of this case alone.
    Questions->Asked.Empty();
    Screen->OnSelectedIndexChanged(IndexItem(Case.Index));
    EXPECT_EQ(Screen->SelectedIndex, Case.Index);
    // The leaderboards entry is selected but not clicked, because a click would push the board's
    // screen over the recap.
    if (Case.Question >= 0) {
      Screen->OnListItemClick(IndexItem(Case.Index));
      ASSERT_EQ(Questions->Asked.Num(), 1);
      EXPECT_EQ(Questions->Asked(0), Case.Question);
    }
    // Listens from here on, after opening and clicking, so the count covers what accepting the
    // dialog sends.
    FBusLog Bus({(INT)BROADCAST_UILevelActionFirst + (INT)UILEVELACTION_RestartLevel});
    // The flag lives on the shared platform and could still be set from before, which would make
    // the check below pass or fail wrongly.
    Platform->mFlags &= ~UPlatformManager::FLAG_ReturnToMainMenu;
    Screen->OnDialogAccepted();
    EXPECT_EQ(Closing(), Case.Exit != UILEVELACTION_None) << "index " << Case.Index;
    // Lets the closing animation play for up to 10 * 0.5 = 5 s and stops as soon as the menu is
    // gone. In the case that does not close, the loop is not entered.
    for (INT Frame = 0; Frame < 10 && Component->IsMenuOpen() && Closing(); ++Frame) {
      Movie->TickMovie(0.5f);
      Movie->AdvanceLoads();
    }
    // The restart is the level action's message; the way back to the main menu the platform's flag.
    EXPECT_EQ(Bus.CountOf((INT)BROADCAST_UILevelActionFirst + (INT)UILEVELACTION_RestartLevel), Case.Exit == UILEVELACTION_RestartLevel ? 1 : 0)
        << "index " << Case.Index;
    EXPECT_EQ((Platform->mFlags & UPlatformManager::FLAG_ReturnToMainMenu) != 0, Case.Exit == UILEVELACTION_MainMenu)
        << "index " << Case.Index;
    // Cleared again so that a later test or suite does not find a return to the main menu waiting.
    Platform->mFlags &= ~UPlatformManager::FLAG_ReturnToMainMenu;
  }
}

// Works without an online service: the exchange is then complete when Open returns, so the entry
// is already on.
TEST_F(ChallengeRecapScreenTest, TheLeaderboardsEntryPushesTheChallengeBoardOfTheData) {
  UGloamUIChallengeRecapScreen* Screen = Open();
  ASSERT_TRUE(Screen);
  Screen->OnListItemClick(IndexItem(1));
  EXPECT_TRUE(Screen->ChallengeFlags & UGloamUIChallengeRecapScreen::bLeaderboardsOpened);
  // Taken from the end of the screen stack, where a newly pushed screen is put.
  auto* Board = Cast<UGloamUILeaderboardsMenuChallengeScreen>(Menu->mScreenManager->Screens.Last());
  ASSERT_TRUE(Board);
  // The id comes from the challenge data set in SetUp, so the board opened belongs to the
  // challenge just played.
  EXPECT_EQ(Board->mBoardId, 77);
}
