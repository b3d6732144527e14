// The in-game menus' rules on their own: which entries the death and game menus list and enable by
// world context and save state, the corrupted save's way to the main menu, the journal's sections
// in challenge mode, the map screen's floors and regions, the hint screen's scroll steps and the
// pad layout's buttons.
#include "GloamCustomHardestModeManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMapRegionData.h"
#include "GloamPlatformManagerUI.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "InGameMenus/GloamUIControllerLayout.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "InGameMenus/GloamUIJournalMapScreen.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInputKeyBinding.h"
#include "GloamInventorySystem.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamObjectiveManager.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "PlatformManager.h"
#include "PlatformSave.h"
#include "Broadcast/BroadcastMessage.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "GameContent.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives each menu test a save service from FSaveTest, a level to spawn into and a dialog recorder
// in Boxes. Two things outlive a test and are swapped here: the platform's UI interface and
// GCurrentGameInfo. SetUp keeps the previous values and TearDown puts them back, so a test may
// call StartGame several times without cleaning up after itself.
class InGameMenusTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    Platform = UPlatformManager::Get();
    ASSERT_TRUE(Platform);
    SavedUI = Platform->mUIInterface;
    // The screens raise their message boxes through the platform's UI interface. With this object
    // in its place a test can ask which dialog is showing, count the ones shown and answer them.
    Boxes = ConstructObject<UGloamPlatformManagerUI>(Platform);
    Platform->mUIInterface = Boxes;
    SavedGame = GCurrentGameInfo;
  }
  void TearDown() override {
    Platform->mUIInterface = SavedUI;
    GCurrentGameInfo = SavedGame;
    // A menu made by a test counts as open until it is told otherwise.
    GMenuIsOpen = FALSE;
    FSaveTest::TearDown();
  }
  // A running game of the class in the world context, with the menus' components.
  AGloamGameInfo* StartGame(UClass* _Class, INT _Context) {
    // At most one of the three context globals ends up true: PWC_Mission gives mission true, side
    // quest false and hub false, while PWC_None leaves all three false. The components are
    // registered before the game becomes the current one, so a screen that looks it up finds both
    // menus. Returns null if the spawn fails, which callers assert on.
    AGloamGameInfo* Game = Cast<AGloamGameInfo>(Level.GetWorld()->SpawnActor(_Class, NAME_None, FVector()));
    if (!Game) return nullptr;
    Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, _Context == PWC_Mission);
    Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnSideQuest, _Context == PWC_SideQuest);
    Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, _Context == PWC_Hub);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Game->UIComponentManager->RegisterComponent(UGloamUIDeathMenuComponent::StaticClass(), GLOAMUI_DeathMenu);
    Game->UIComponentManager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu);
    GCurrentGameInfo = Game;
    return Game;
  }
  void SetSaves(std::initializer_list<INT> _Kinds) {
    // All four kinds are cleared first, so a table row inherits no save from the row before: {0,
    // 3} leaves kinds 1 and 2 absent. Only bPresent is written; a bCorrupt flag set by a test
    // stays as it is. The resume kind is set even for an empty list.
    for (INT Kind = 0; Kind < 4; ++Kind) Engine->GetSaveSlotEntry(0, Kind)->bPresent = 0;
    for (INT Kind : _Kinds) Engine->GetSaveSlotEntry(0, Kind)->bPresent = 1;
    Engine->mResumeSaveKind = SaveKind_Checkpoint;
  }
  // Walks the ids from 0 to _Count - 1, so the result is in ascending order and the expected lists
  // in the tables must be too. _Count has to cover the screen's entries, since an id beyond it
  // would go unnoticed.
  template <class TScreen> static std::vector<INT> Listed(const TScreen* _Screen, INT _Count) {
    std::vector<INT> Out;
    for (INT Id = 0; Id < _Count; ++Id)
      if (_Screen->IsEntryListed(Id)) Out.push_back(Id);
    return Out;
  }
  // Reports an entry only if it is both listed and refused. An entry missing from the list never
  // shows up here, so an expected {} means that whatever is listed can be chosen, not that the
  // hidden entries are allowed.
  template <class TScreen> static std::vector<INT> Disabled(const TScreen* _Screen, INT _Count) {
    std::vector<INT> Out;
    for (INT Id = 0; Id < _Count; ++Id)
      if (_Screen->IsEntryListed(Id) && !_Screen->IsEntryAllowed(Id)) Out.push_back(Id);
    return Out;
  }

  FTestLevelBuilder Level{TEXT("InGameMenusMap")};
  UPlatformManager* Platform = nullptr;
  UPlatformManagerUIInterface* SavedUI = nullptr;
  UGloamPlatformManagerUI* Boxes = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
};

// Asks a screen that is built but never opened, so the entry rules run without a movie. Each row
// starts its own game, then sets the saves, then builds the screen and compares both lists.
TEST_F(InGameMenusTest, TheDeathMenuListsWhatTheContextAndTheSavesAllow) {
  ASSERT_TRUE(InGameMenuLoadTest()) << "the test's save service is usable";
  struct FCase {
    const char* Name;
    UClass* GameClass;
    INT Context;
    std::initializer_list<INT> Saves;
    // Set for the failed chapter alone. Both saves are present in that row, yet only entry 4 may
    // remain, so the flag has to outweigh the saves.
    UBOOL bNoLoad;
    std::vector<INT> Listed;
    std::vector<INT> Disabled;
  };
  // The two mission rows differ only in save kind 1: without it entry 3 is listed but disabled,
  // with it nothing is disabled. The hub row has the same saves as the second and drops entry 3
  // altogether, so there the context decides and not the save. With no save at all only entry 4 is
  // left.
  const FCase Cases[] = {
      {"challenge mode", AGloamChallengeModeGameInfo::StaticClass(), PWC_None, {0, 1}, FALSE, {2, 4}, {}},
      {"a mission without its backup", AGloamGameInfo::StaticClass(), PWC_Mission, {0}, FALSE, {0, 1, 3, 4}, {3}},
      {"a mission with its backup", AGloamGameInfo::StaticClass(), PWC_Mission, {0, 1}, FALSE, {0, 1, 3, 4}, {}},
      {"the hub", AGloamGameInfo::StaticClass(), PWC_Hub, {0, 1}, FALSE, {0, 1, 4}, {}},
      {"a failed chapter", AGloamGameInfo::StaticClass(), PWC_SideQuest, {0, 1}, TRUE, {4}, {}},
      {"no save", AGloamGameInfo::StaticClass(), PWC_Mission, {}, FALSE, {4}, {}},
  };
  for (const FCase& Case : Cases) {
    // Adds the row's name to a failure message, as the checks below are the same lines for every
    // row.
    SCOPED_TRACE(Case.Name);
    AGloamGameInfo* Game = StartGame(Case.GameClass, Case.Context);
    ASSERT_TRUE(Game);
    if (Case.bNoLoad) {
      Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
      Game->CustomHardestModeManager->mbNoLoadFromDeathMenu = 1;
    }
    SetSaves(Case.Saves);
    auto* Screen = ConstructObject<UGloamUIDeathMenuScreen>(Game);
    EXPECT_EQ(Listed(Screen, 5), Case.Listed);
    EXPECT_EQ(Disabled(Screen, 5), Case.Disabled);
    Game->CustomHardestModeManager = nullptr;
  }
}

TEST_F(InGameMenusTest, ACorruptedSaveTurnsLoadRecentIntoTheCorruptionBoxWhoseAnswerQuitsToTheMainMenu) {
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Mission);
  ASSERT_TRUE(Game);
  SetSaves({0});
  // The corrupt mark goes on the checkpoint because SetSaves has just made that the kind to
  // resume. The entry stays present, so the case is a damaged save and not a missing one.
  Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bCorrupt = 1;
  auto* Menu = Game->UIComponentManager->GetComponent<UGloamUIDeathMenuComponent>(GLOAMUI_DeathMenu);
  auto* Screen = ConstructObject<UGloamUIDeathMenuScreen>(Game);
  // Stands in for picking the entry in the list: accepting acts on the stored id, so the test
  // needs no movie or click.
  Screen->SelectedOptionId = UGloamUIDeathMenuScreen::DEATHENTRY_LoadRecent;
  Screen->OnDialogAccepted();
  EXPECT_EQ(Boxes->GetShowingDialogId(), MENUMSG_SaveCorrupt);
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_None) << "the menu stays, nothing is stored";
  // The main menu action may appear only now. Checking for UILEVELACTION_None just before shows
  // that the box's answer stores it and not the acceptance that raised the box.
  ASSERT_TRUE(Boxes->Confirm(0));
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_MainMenu);

  // An intact save stores the reload; the chapter flag goes with the menu.
  Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bCorrupt = 0;
  // Same screen and same menu as before, with UILEVELACTION_MainMenu still pending from the box.
  // The reload has to replace that value, so the check below can't pass on a leftover.
  Screen->OnDialogAccepted();
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_ReloadMostRecent);
  Menu->SetChapterFailed(TRUE);
  Menu->CloseMenu();
  EXPECT_FALSE(Menu->IsChapterFailed());
}

TEST_F(InGameMenusTest, TheGameMenuListsSavingAndLoadingByContextSavesAndTheCustomHardestOptions) {
  ASSERT_TRUE(InGameMenuLoadTest());
  // The engine's answers on whether saving is allowed are fixed to yes before any screen asks, so
  // the rows differ only in game class, context, saves and switches. The end of the test swaps in
  // refusals.
  Engine->CanSaveAnswers = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
  struct FCase {
    const char* Name;
    UClass* GameClass;
    INT Context;
    std::initializer_list<INT> Saves;
    // A bit mask in which option N is bit N: 1u << 1 is 2 and turns on option 1 alone.
    DWORD Switches;
    std::vector<INT> Listed;
    std::vector<INT> Disabled;
    const TCHAR* CancelKey;
  };
  // Read the rows in pairs. The first two hubs differ in save kind 3, which is what enables entry
  // 3. Option 1 has the second hub's saves but loses entry 1 from the list. Entry 5 is listed on a
  // mission and a side quest, never in the hub, and is disabled where save kind 1 is absent. Entry
  // 4 belongs to challenge mode alone.
  const FCase Cases[] = {
      {"the hub without a menu or quick save", AGloamGameInfo::StaticClass(), PWC_Hub, {0}, 0, {1, 2, 3, 6, 7}, {3}, TEXT("Global_CancelSideQuest")},
      {"the hub with a quick save", AGloamGameInfo::StaticClass(), PWC_Hub, {0, 3}, 0, {1, 2, 3, 6, 7}, {}, TEXT("Global_CancelSideQuest")},
      {"a mission", AGloamGameInfo::StaticClass(), PWC_Mission, {0, 1}, 0, {1, 2, 3, 5, 6, 7}, {}, TEXT("Global_CancelMission")},
      {"a side quest without its backup", AGloamGameInfo::StaticClass(), PWC_SideQuest, {0}, 0, {1, 2, 3, 5, 6, 7}, {5},
       TEXT("Global_CancelSideQuest")},
      {"custom hardest option 1", AGloamGameInfo::StaticClass(), PWC_Hub, {0, 3}, 1u << 1, {2, 3, 6, 7}, {}, TEXT("Global_CancelSideQuest")},
      {"challenge mode", AGloamChallengeModeGameInfo::StaticClass(), PWC_None, {0}, 0, {4, 6, 7}, {}, TEXT("")},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamGameInfo* Game = StartGame(Case.GameClass, Case.Context);
    ASSERT_TRUE(Game);
    Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    // Each row gets a manager, even with a mask of 0, so the switches are known values and not
    // whatever a spawned game happens to hold.
    Game->CustomHardestModeManager->mSwitches = Case.Switches;
    SetSaves(Case.Saves);
    auto* Screen = ConstructObject<UGloamUIGameMenuMainScreen>(Game);
    EXPECT_EQ(Listed(Screen, 8), Case.Listed);
    EXPECT_EQ(Disabled(Screen, 8), Case.Disabled);
    // The label is asked for by id in every row, whatever the list holds. Only the mission context
    // gives the mission text; the hub shares the side quest's, and challenge mode gives an empty
    // key.
    EXPECT_EQ(Screen->GetEntryLabelKey(UGloamUIGameMenuMainScreen::GAMEENTRY_CancelQuest), FString(Case.CancelKey));
    Game->CustomHardestModeManager = nullptr;
  }
  // A save the engine forbids is listed, disabled, under its own label.
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Hub);
  SetSaves({0});
  // Replaces the earlier yes answers. Listing and allowing are separate questions: the refusal
  // must leave the entry in the list and change only its state and its label.
  Engine->CanSaveAnswers = {FALSE, FALSE, FALSE, FALSE};
  auto* Screen = ConstructObject<UGloamUIGameMenuMainScreen>(Game);
  EXPECT_TRUE(Screen->IsEntryListed(UGloamUIGameMenuMainScreen::GAMEENTRY_Save));
  EXPECT_FALSE(Screen->IsEntryAllowed(UGloamUIGameMenuMainScreen::GAMEENTRY_Save));
  EXPECT_EQ(Screen->GetEntryLabelKey(UGloamUIGameMenuMainScreen::GAMEENTRY_Save), FString(TEXT("Global_SaveDisabled")));
}

TEST_F(InGameMenusTest, QuittingWhileASaveIsWrittenWaitsBehindTheSavingBoxUntilTheSaveEnds) {
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Hub);
  ASSERT_TRUE(Game);
  auto* Menu = Game->UIComponentManager->GetComponent<UGloamUIGameMenuComponent>(GLOAMUI_GameMenu);
  auto* Screen = ConstructObject<UGloamUIGameMenuMainScreen>(Game);
  // The screen is constructed directly and not opened by a menu, so the test sets the loaded state
  // itself.
  Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
  Screen->SelectedOptionId = UGloamUIGameMenuMainScreen::GAMEENTRY_MainMenu;
  {
    // The storage scope marks a write in progress for as long as it lives, which is just the call
    // below. The write is already over when the checks run, yet the box is still up: the broadcast
    // takes it down, not the end of the scope.
    FPlatformStorageScope Writing;
    Screen->OnDialogAccepted();
  }
  // The action is stored at once, while the box is showing. The box delays the leaving, not the
  // decision, so nothing has to be chosen again when the save ends.
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_MainMenu);
  EXPECT_EQ(Boxes->GetShowingDialogId(), MENUMSG_SavingPleaseWait);
  ASSERT_TRUE(Screen->mSavingBox);
  // A save's start rebuilds the list only; its end takes the box down.
  FBroadcastMessage Started;
  Started.Channel = BROADCAST_EngineSaveStarted;
  Screen->OnMessage(Started);
  EXPECT_TRUE(Screen->mSavingBox);
  FBroadcastMessage Ended;
  Ended.Channel = BROADCAST_EngineSavesChanged;
  Screen->OnMessage(Ended);
  // Both sides are checked: the screen must forget its box and the dialog itself must be gone.
  // Dropping only the pointer would leave the player behind a box that nobody closes.
  EXPECT_FALSE(Screen->mSavingBox);
  EXPECT_FALSE(Boxes->IsShowing());
  EXPECT_EQ(Menu->PendingLevelAction, UILEVELACTION_MainMenu) << "kept for the close";
}

// Save-slot reads still queued put "TRC_PleaseWait" up instead of the save screen; its answer opens
// the screen once the queue is empty, and while reads are still queued opens nothing and asks no
// second time.
TEST_F(InGameMenusTest, ThePleaseWaitBoxsAnswerOpensTheSaveScreenOnceNoSlotReadIsQueued) {
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Hub);
  ASSERT_TRUE(Game);
  // This test needs a real menu with a screen manager, because whether the save screen opened is
  // read from the manager's top screen.
  auto* Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
  Menu->Initialize(StartMenuMovie(Menu));
  ASSERT_TRUE(Menu->mScreenManager);
  auto* Screen = ConstructObject<UGloamUIGameMenuMainScreen>(Menu);
  // Linked by hand and not opened through the manager, so the manager's stack stays empty. A top
  // screen of null therefore means that nothing was opened, and any screen found later came from
  // the answer.
  Screen->Menu = Menu;
  Screen->SelectedOptionId = UGloamUIGameMenuMainScreen::GAMEENTRY_Save;
  // The read stays queued until RunReads is called below, which holds the "still reading" state
  // steady for both the click and the first answer.
  ASSERT_TRUE(Engine->QueueSaveSlotRead(0, SaveKind_Checkpoint));
  UGFxObject* Click = Menu->CreateMovieObject(TEXT("Object"));
  Screen->OnListItemClick(Click);
  EXPECT_EQ(Boxes->GetShowingDialogId(), MENUMSG_PleaseWait);
  EXPECT_EQ(Menu->mScreenManager->GetTopScreen(), nullptr);
  // The dialog id alone can't tell a second box of the same kind from the first. The number of
  // boxes shown so far can, so it is kept here and compared after the answer.
  const INT Shown = Boxes->GetShown().Num();

  // The answer is handed straight to the screen, not through the box, which lets the test give it
  // twice: once with the read queued and once after it.
  Screen->OnPleaseWaitConfirmationEvent(0);
  EXPECT_EQ(Menu->mScreenManager->GetTopScreen(), nullptr) << "a read is still queued";
  EXPECT_EQ(Boxes->GetShown().Num(), Shown);

  // A fatal failure inside a helper only returns from that helper. The wrapper stops this test
  // too, so the answer below is never judged with reads left over.
  ASSERT_NO_FATAL_FAILURE(RunReads());
  Screen->OnPleaseWaitConfirmationEvent(0);
  auto* Slots = Cast<UGloamUIMainSlotChoiceScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Slots);
  // The slot screen has modes, so finding it open isn't enough; it must have been opened for
  // saving from within a game.
  EXPECT_EQ(Slots->Mode, SCM_SaveInGame);
  EXPECT_EQ(Engine->mPleaseWaitBox, nullptr);
  GMenuIsOpen = FALSE;
}

// The journal's main screen slides its sections with the journal's settings of the engine
// configuration, whatever its menu's stack has.
TEST_F(InGameMenusTest, TheJournalsMainScreenSlidesItsSectionsWithTheEnginesJournalSettings) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // This is the class default object, shared by everything in the process. Its spacing is kept
  // before the shipped configuration is loaded over it and put back at the end.
  auto* Defaults = UGloamUIJournalMSTransitionSettings::StaticClass()->GetDefaultObject<UGloamUIJournalMSTransitionSettings>();
  const FLOAT SavedSpacing = Defaults->ScreenSpacing;
  ASSERT_TRUE(LoadShippedConfig(Defaults, TEXT("DefaultEngine.ini")));
  EXPECT_FLOAT_EQ(Defaults->ScreenSpacing, 20.f);
  EXPECT_TRUE(Defaults->bUnloadCoveredScreens);
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Hub);
  ASSERT_TRUE(Game);
  auto* Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
  Menu->Initialize(StartMenuMovie(Menu));
  ASSERT_TRUE(Menu->mScreenManager);
  // Gives the manager settings of another class before the screen opens. Without this the check
  // below could not tell the journal's own choice from something taken over from the stack.
  Menu->mScreenManager->TransitionSettings = ConstructObject<UGloamUIMenuTransitionSettings>(Menu);
  auto* Main = Cast<UGloamUIJournalMenuMainScreen>(Menu->mScreenManager->OpenScreen(UGloamUIJournalMenuMainScreen::StaticClass(), FALSE, nullptr));
  ASSERT_TRUE(Main);
  // Compares identity, not values: the screen must point at the default object that the
  // configuration was loaded into. Settings of the plain base class would come out of the cast as
  // null and fail.
  EXPECT_EQ(Cast<UGloamUIJournalMSTransitionSettings>(Main->TransitionSettings), Defaults);
  Defaults->ScreenSpacing = SavedSpacing;
  GMenuIsOpen = FALSE;
}

TEST_F(InGameMenusTest, InChallengeModeTheJournalListsTheObjectivesAndTheMapWithFocusUpgradesOnlyWithoutAHero) {
  AGloamGameInfo* Game = StartGame(AGloamChallengeModeGameInfo::StaticClass(), PWC_None);
  ASSERT_TRUE(Game);
  auto* Screen = ConstructObject<UGloamUIJournalMenuMainScreen>(Game);
  // No hero is spawned in this test, so this is the list without one. All six ids are asked, and
  // 1, 3 and 4 must stay off it.
  EXPECT_EQ(Listed(Screen, 6), (std::vector<INT>{0, 2, 5})) << "no hero here";
  EXPECT_EQ(Screen->GetEntryLabelKey(0), FString(TEXT("Journal_MS_Objectives")));
}

TEST_F(InGameMenusTest, TheObjectiveSummaryStacksTheTitleAndTheActiveStepsNumberedFromZero) {
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Mission);
  ASSERT_TRUE(Game);
  auto* Objectives = ConstructObject<UGloamObjectiveManager>(Game);
  UGloamObjectiveManager* const SavedObjectives = Game->mObjectiveManager;
  Game->mObjectiveManager = Objectives;
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  // Active, inactive, active: the inactive step sits in the middle so that numbering by position
  // and numbering by line give different names. The third step has index 2 but is the second line
  // shown, so its clip must be stepTxt1_mc.
  for (BYTE State : {GLOAMOBJ_Active, GLOAMOBJ_Inactive, GLOAMOBJ_Active}) {
    auto* Step = ConstructObject<UGloamObjectiveStep>(Objective);
    Objective->mSteps.AddItem(Step);
    FGloamObjectiveRecord Record;
    Record.mState = State;
    // A step's state lives in the manager's records, keyed by the step, and not in the step
    // itself. A step added to the objective without a record would have no state set here.
    Objectives->mRecords.Set(Step, Record);
  }
  Objectives->mCurrentObjective = Objective;
  UGloamUITweenableMoviePlayer* Movie = StartMenuMovie(Game);
  FGFxMovie& Kit = *Movie->GetMovie();
  // Builds the part of the movie that the summary works in: the panel, the stacker inside it, and
  // the two symbols from which the title and step lines are made.
  Kit.GetStage().AddChild(L"objectiveSummary_mc")->AddChild(L"stacker_mc");
  for (const wchar_t* Symbol : {L"ObjectiveTxt", L"StepTxt"}) Kit.AddSymbol(Symbol, FGFxSymbol());
  auto* Menu = ConstructObject<UGloamUIJournalMenu>(Game);
  Menu->mMoviePlayer = Movie;
  auto* Screen = ConstructObject<UGloamUIJournalMenuMainScreen>(Game);
  Screen->Menu = Menu;
  UGFxObject* Panel = Movie->GetVariableObject(TEXT("objectiveSummary_mc"));
  ASSERT_TRUE(Panel);
  EXPECT_TRUE(Screen->FillObjectiveSummary(Panel));
  UGFxObject* Stacker = Panel->GetObject(TEXT("stacker_mc"));
  ASSERT_TRUE(Stacker);
  EXPECT_TRUE(Stacker->GetObject(TEXT("objectiveTxt_mc")));
  EXPECT_TRUE(Stacker->GetObject(TEXT("stepTxt0_mc")));
  EXPECT_TRUE(Stacker->GetObject(TEXT("stepTxt1_mc")));
  EXPECT_FALSE(Stacker->GetObject(TEXT("stepTxt2_mc"))) << "the inactive step has no line";
  UGFxObject* Stack = Stacker->GetObject(TEXT("stack"));
  ASSERT_TRUE(Stack);
  // One title and two active steps make three. The stack's length is checked besides the clips,
  // since a clip could be attached and still be left out of the layout.
  EXPECT_EQ(Stack->GetElementCount(), 3);
  // Without a current objective there is nothing to show.
  Objectives->mCurrentObjective = nullptr;
  EXPECT_FALSE(Screen->FillObjectiveSummary(Panel));
  Game->mObjectiveManager = SavedObjectives;
}

TEST_F(InGameMenusTest, TheHintScreenListsTheHeldHintsAndDocumentsAndClearsABadgeAsTheSelectionLeavesIt) {
  AGloamGameInfo* Game = StartGame(AGloamGameInfo::StaticClass(), PWC_Mission);
  ASSERT_TRUE(Game);
  AGloamPawn_Hero* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero);
  // The screen is never handed a hero, so the global lookup has to lead to this one before the
  // inventory checks mean anything.
  ASSERT_EQ(GetHeroPawn(), Hero);
  if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  TArray<UGloamInventoryItemSettings*> Items;
  // The objective names all three items, but only the first two go into the inventory below. The
  // list must be what the two have in common, in the objective's order.
  for (const TCHAR* Name : {TEXT("Hint_Sewers"), TEXT("Docs_Letter"), TEXT("Hint_Roofs")}) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(Name));
    Items.AddItem(Item);
    Objective->mHintItems.AddItem(Item);
  }
  Hero->mInventory->AddItem(Items(0), 1, FALSE);
  Hero->mInventory->AddItem(Items(1), 1, FALSE);
  auto* Data = ConstructObject<UGloamUIHintScreenData>(Game);
  Data->mObjective = Objective;
  // Points at the second item on purpose: a screen that ignored its data and began at the top
  // would select 0, not 1.
  Data->mHintItem = Items(1);
  auto* Menu = ConstructObject<UGloamUIJournalMenu>(Game);
  Menu->mMoviePlayer = StartMenuMovie(Game);
  auto* Screen = ConstructObject<UGloamUIJournalHintScreen>(Game);
  Screen->Menu = Menu;
  Screen->SetScreenData(Data);
  Screen->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  ASSERT_TRUE(Screen->DataProvider);
  Screen->FillDataProvider(Screen->DataProvider);
  // Names and rows are filled in step: index 0 in mHintNames is element 0 of the data provider.
  // The selection and the badges rely on that match.
  ASSERT_EQ(Screen->mHintNames.Num(), 2) << "the third is not held";
  EXPECT_EQ(Screen->mHintNames(0), FName(TEXT("Hint_Sewers")));
  EXPECT_EQ(Screen->mHintNames(1), FName(TEXT("Docs_Letter")));
  EXPECT_EQ(Screen->SelectedIndex, 1) << "the data's hint comes first";
  EXPECT_EQ(Screen->DataProvider->GetFloat(TEXT("length")), 2.f);
  UGFxObject* First = Screen->DataProvider->GetElement(0).o;
  ASSERT_TRUE(First);
  EXPECT_TRUE(First->GetBool(TEXT("bIsNew")));
  // Leaving the selected document clears its badge; the hint keeps its own until left in turn.
  Screen->SetCurrentOption(0, 0);
  EXPECT_FALSE(Hero->mInventory->IsItemNew(FName(TEXT("Docs_Letter"))));
  EXPECT_FALSE(Screen->DataProvider->GetElement(1).o->GetBool(TEXT("bIsNew")));
  EXPECT_TRUE(First->GetBool(TEXT("bIsNew")));
  EXPECT_TRUE(Hero->mInventory->IsItemNew(FName(TEXT("Hint_Sewers"))));
  Screen->SetCurrentOption(1, 1);
  EXPECT_FALSE(First->GetBool(TEXT("bIsNew")));
  EXPECT_FALSE(Hero->mInventory->IsItemNew(FName(TEXT("Hint_Sewers"))));
}

TEST_F(InGameMenusTest, FloorsClampToTheParentsListAndAParentWithoutFloorsLeavesTheFloorAsItIs) {
  auto* Building = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
  // This flag makes the sub-regions floors, of which one is shown at a time. The link is needed
  // both ways: the region on the stack leads to its parent, and the parent's list gives the number
  // of floors.
  Building->bExclusiveSubRegions = 1;
  for (INT Floor = 0; Floor < 3; ++Floor) {
    auto* Region = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
    Region->mParent = Building;
    Building->mSubRegions.AddItem(Region);
  }
  auto* Screen = ConstructObject<UGloamUIJournalBrowseMapScreen>(Level.GetPackage());
  Screen->mRegionStack.AddItem(Building->mSubRegions(1));
  // Three floors allow 0 to 2, so 5 becomes 2 and -1 becomes 0. The last request, 1, lies within
  // the range and must come through unchanged.
  for (const auto& [Asked, Shown] : {std::pair{5, 2}, std::pair{-1, 0}, std::pair{1, 1}}) {
    Screen->SelectFloor(Asked, FALSE);
    EXPECT_EQ(Screen->mSelectedFloor, Shown) << Asked;
  }
  // A parent flagged with floors but listing none: nothing to clamp to.
  auto* Empty = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
  Empty->bExclusiveSubRegions = 1;
  auto* Orphan = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
  Orphan->mParent = Empty;
  // The orphan is now on top of the stack, so its parent is the one consulted. With an empty list
  // the highest floor would be 0 - 1 = -1; the floor set by hand to 2 must survive the request for
  // 4.
  Screen->mRegionStack.AddItem(Orphan);
  Screen->mSelectedFloor = 2;
  Screen->SelectFloor(4, FALSE);
  EXPECT_EQ(Screen->mSelectedFloor, 2);

  // Back leaves the entered region first, and never the last one.
  EXPECT_TRUE(Screen->ExitRegion());
  EXPECT_EQ(Screen->mRegionStack.Num(), 1);
  EXPECT_FALSE(Screen->ExitRegion());
  EXPECT_EQ(Screen->mRegionStack.Num(), 1);
}

// Walks one detail region through its states: not linked, linked but undiscovered, discovered but
// new, then usable. Only the detail's flags are set; those of the region that links to it are
// never touched.
TEST_F(InGameMenusTest, AnEnteredDetailedMapIsUsableOnceDiscoveredAndNoLongerNew) {
  auto* Region = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
  auto* Detail = ConstructObject<UGloamMapRegionData>(Level.GetPackage());
  EXPECT_EQ(GetUsableDetailRegion(Region), nullptr);
  Region->mDetailRegion = Detail;
  EXPECT_EQ(GetUsableDetailRegion(Region), nullptr) << "not discovered";
  Detail->bDiscovered = 1;
  Detail->bNew = 1;
  EXPECT_EQ(GetUsableDetailRegion(Region), nullptr) << "still new";
  Detail->bNew = 0;
  EXPECT_EQ(GetUsableDetailRegion(Region), Detail);
}

TEST(InGameMenuWidgetsTest, TheHintScrollRoundsHalvesUpAndThePadLayoutFindsItsButtons) {
  // The two halves settle the rule: 0.5 gives 1 but -0.5 gives 0, as floor(Value + 0.5) would.
  // Rounding away from zero would scroll by -1 on the last pair.
  for (const auto& [Value, Step] : {std::pair{0.6f, 1}, std::pair{0.3f, 0}, std::pair{-0.6f, -1}, std::pair{0.5f, 1}, std::pair{-0.5f, 0}})
    EXPECT_EQ(GetHintScrollStep(Value), Step) << Value;
  struct FCase {
    const TCHAR* Binding;
    std::vector<FString> Buttons;
  };
  // A stick joined with && is dropped and leaves the button, while two buttons joined with && stay
  // together as one entry. Alternatives joined with || become separate entries, and an empty
  // binding gives an empty list.
  const FCase Cases[] = {
      {TEXT("LEFT_JOYSTICK&&XboxTypeS_A"), {TEXT("XboxTypeS_A")}},
      {TEXT("XboxTypeS_A||XboxTypeS_B"), {TEXT("XboxTypeS_A"), TEXT("XboxTypeS_B")}},
      {TEXT("XboxTypeS_LeftShoulder&&XboxTypeS_A"), {TEXT("XboxTypeS_LeftShoulder&&XboxTypeS_A")}},
      {TEXT(""), {}},
  };
  for (const FCase& Case : Cases) {
    TArray<FString> Buttons;
    GetControllerLayoutButtons(Case.Binding, Buttons);
    EXPECT_EQ(std::vector<FString>(Buttons.begin(), Buttons.end()), Case.Buttons) << Case.Binding;
  }
}

// The pad layout writes each configured action on its button's clip: two actions on one button
// read "first / second" in the configured order, an alternative binding writes on both buttons,
// and a key without a clip in the picture is passed over.
TEST(InGameMenuWidgetsTest, ThePadLayoutJoinsTheActionsOfOneButtonInTheConfiguredOrder) {
  const INT SavedKeyboardMouse = GUsingKeyboardMouse;
  // Selects the pad for the global input mode. This test has no fixture to clean up, so it
  // restores this value and the open-menu flag itself at the end.
  GUsingKeyboardMouse = 0;
  auto* Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
  Menu->Initialize(StartMenuMovie(Menu));
  auto* Actions = ConstructObject<UGloamActionMapManager>(Menu);
  const std::pair<const TCHAR*, const TCHAR*> Bindings[] = {
      {TEXT("Jump"), TEXT("XboxTypeS_A[Pressed]")},
      {TEXT("Interact"), TEXT("XboxTypeS_A[Released] || XboxTypeS_X[Released]")},
      {TEXT("Crouch"), TEXT("XboxTypeS_RightThumbstick[Pressed]")},
  };
  for (const auto& [Action, Binding] : Bindings) {
    // Set returns the entry stored in the map, so the parsed binding is written in place.
    FGloamActionMapEntry& Entry = Actions->mActionMap.Set(FName(Action), FGloamActionMapEntry());
    Entry.Binding = ParseBindingExpression(FString(Binding), nullptr, FString(Action));
    ASSERT_TRUE(Entry.Binding) << Binding;
  }
  Menu->mActionMapManager = Actions;
  auto* Screen = ConstructObject<UGloamUIControllerSettingsScreen>(Menu);
  Screen->Menu = Menu;
  // This list, not the action map, sets the order of the texts: Jump before Interact gives "Jump /
  // Interact" on the A button. Crouch is bound to the right thumbstick, which gets no clip below,
  // so it must be skipped without disturbing the others.
  Screen->mActionControlToDisplay = {FName(TEXT("Jump")), FName(TEXT("Interact")), FName(TEXT("Crouch"))};
  Screen->mControlsMapClip = Menu->CreateMovieObject(TEXT("Object"));
  // The pad picture's button clips, as the shipped symbol names them.
  for (const TCHAR* Button : {TEXT("A_Button"), TEXT("X_Button")})
    Screen->mControlsMapClip->SetObject(Button, Menu->CreateMovieObject(TEXT("Object")));

  Screen->RefreshBindings();
  UGFxObject* A = Screen->mControlsMapClip->GetObject(TEXT("A_Button"));
  UGFxObject* X = Screen->mControlsMapClip->GetObject(TEXT("X_Button"));
  ASSERT_TRUE(A && X);
  // The expected words come from the screen's own lookup, so the test checks the joining and the
  // order and doesn't depend on the language.
  const FString Jump = Screen->LocalizeText(TEXT("Jump"));
  const FString Interact = Screen->LocalizeText(TEXT("Interact"));
  EXPECT_EQ(A->GetText(), Jump + TEXT(" / ") + Interact);
  EXPECT_EQ(X->GetText(), Interact);
  EXPECT_TRUE(Screen->mControlsMapClip->GetBool(TEXT("resetAllTextFields"))) << "the texts are cleared first";
  Screen->mActionControlToDisplay.Empty();
  GUsingKeyboardMouse = SavedKeyboardMouse;
  GMenuIsOpen = FALSE;
}

}  // namespace
