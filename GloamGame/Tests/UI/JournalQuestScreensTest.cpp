// The journal's quest pages: the objective list (which entries, their order, the tracked mark and
// tracking), the objective page (its steps, its hints and documents, wrong screen data) and the
// statistics page (its filters, the one it opens on, its rows and its pilfering objectives).
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamLoot.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "InGameMenus/GloamUIJournalObjectiveScreens.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "GloamHelpers.h"
#include "GloamUIDialogManager.h"
#include "LevelScriptGlobals.h"
#include "MenuTestSupport.h"
#include "UnCString.h"
#include "UnGFxObjects.h"
#include "UnOutputDevice.h"
#include "UnStaticMeshComponent.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a small journal menu around live quest objects and checks what the objective list, the
// objective page and the statistics screen make of them. SetUp fills the game's shared managers
// and starts a menu movie; Track and MakeActive then write objective states straight into the
// objective manager's records. MakeScreen and MakeListScreen open a screen that reads its data at
// once, so quests, records and globals have to be in place before they are called. Input reaches a
// screen as an action value that UpdateScreen polls, or as a click object given to OnButtonClick.
// Results are read back from the screen's fields and from the movie objects it filled. The
// statistics tests add clip symbols and game-flow entries on top of the same fixture.
class JournalQuestScreensTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // These three parts are created only when the game lacks them, so a part that is already there
    // keeps its content.
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    if (!Game->mObjectiveManager) Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
    Objectives = Game->mObjectiveManager;
    // Replaced without a check, unlike the parts above, so entries that another test put into
    // mEntryLists do not carry over into this one.
    Flow = ConstructObject<UGloamGameFlow>(Game);
    Game->mGameFlow = Flow;
    Tracker = GetStatsTracker();
    // The tracker comes from a global accessor, so numbers left in it would reach the next test.
    // It is cleared both here and in TearDown.
    Tracker->ResetGameRecords();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so the tests can
    // use Hero without checking it.
    ASSERT_TRUE(Hero);
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Menu = ConstructObject<UGloamUIJournalMenu>(Game);
    // The order matters: the movie comes from the menu, Initialize takes the movie, the root clip
    // is looked up in the movie and the context bar in the root clip.
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Menu->mContextBar = Cast<UGloamUIContextBar>(Menu->mRootClip->GetObject(TEXT("contextBar_mc"), UGloamUIContextBar::StaticClass()));
    Actions = MakeMenuActions(Menu, {TEXT("JournalMenu_TrackObjective"), TEXT("StationMenu_PrevPanel"), TEXT("StationMenu_NextPanel")});
    Menu->mActionMapManager = Actions;
    // TheTrackActionIsOfferedWithAGamePadOnly writes this global and ends with it at 1. The value
    // kept here is what TearDown puts back.
    SavedKeyboardMouse = GUsingKeyboardMouse;
  }
  void TearDown() override {
    GUsingKeyboardMouse = SavedKeyboardMouse;
    Tracker->ResetGameRecords();
    // Another global: left set, it would make the next test start as though a menu were still
    // open.
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }

  // Puts an objective into a state by writing its record, without playing it there. A second call
  // for the same objective replaces the whole record, its locations included, so Target has to
  // come afterwards. The argument is returned with its own type, which lets MakeActive create and
  // register in one expression.
  template <class T> T* Track(T* _Objective, BYTE _State) {
    FGloamObjectiveRecord Record;
    Record.mState = _State;
    Objectives->mRecords.Set(_Objective, Record);
    return _Objective;
  }
  // The outer is part of the setup: the list sorts an entry as mission, side content or job by the
  // data object that it sits in.
  template <class T> T* MakeActive(UObject* _Outer, const TCHAR* _Name) {
    return Track(ConstructObject<T>(_Outer, FName(_Name)), GLOAMOBJ_Active);
  }
  // Makes a screen without the menu's own opening sequence, so the menu pointer and the
  // interactive flag are set by hand. SCREEN_Loaded is left off; tests that look at the context
  // bar add it before they refresh the actions.
  template <class TScreen> TScreen* MakeScreen(UObject* _Data = nullptr) {
    // The casts give both arms of the conditional the same pointer type. The menu itself is the
    // outer when it has no screen manager.
    auto* Screen = ConstructObject<TScreen>(Menu->mScreenManager ? (UObject*)Menu->mScreenManager : (UObject*)Menu);
    Screen->Menu = Menu;
    Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Interactive;
    Screen->SetScreenData(_Data);
    return Screen;
  }
  // Adds the data provider of a list and fills it, so the entries and the provider's elements can
  // be read as soon as this returns. The fill comes last because the rows are built from the
  // screen data.
  template <class TScreen> TScreen* MakeListScreen(UObject* _Data = nullptr) {
    TScreen* Screen = MakeScreen<TScreen>(_Data);
    Screen->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    Screen->FillDataProvider(Screen->DataProvider);
    return Screen;
  }
  // Both arguments may be null. A null objective suits the list, which then picks its entries
  // itself, and a null actor means that the list is not narrowed to one actor.
  UGloamUIObjectiveScreenData* MakeData(UGloamObjectiveBase* _Objective, AActor* _Actor = nullptr) {
    auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(Game);
    Data->mObjective = _Objective;
    Data->mPointOfInterest = _Actor;
    return Data;
  }
  // Needs a record for the objective, since the result of the lookup is used directly: call Track
  // or MakeActive first. The actor is stored as path name and class, not as a pointer.
  void Target(UGloamObjectiveBase* _Objective, AActor* _Actor) {
    FGloamObjectiveLocation Location;
    Location.mPathName = _Actor->GetPathName();
    Location.mClass = _Actor->GetClass();
    Objectives->GetObjectiveRecordOf(_Objective)->mLocations.AddItem(Location);
  }
  // The "MenuScreen" clip with the children, as the screen's movie would hold it.
  UGFxObject* MakeContent(std::initializer_list<const wchar_t*> _Children) {
    FGFxDisplayObject* Content = Movie->GetMovie()->GetStage().AddChild(L"MenuScreen");
    // One call per path, in the order given. A dotted path such as
    // gloamingObjHolder_mc.gloamingObjStacker_mc names a clip inside another, so callers list the
    // parent first.
    for (const wchar_t* Child : _Children) Movie->GetMovie()->BuildClips({Child}, *Content);
    return Movie->GetVariableObject(TEXT("MenuScreen"));
  }
  // Registers a library symbol with the children that it has once a screen attaches it by name. An
  // empty list gives a clip without children.
  void AddSymbol(const wchar_t* _Name, std::vector<std::wstring> _Clips) {
    FGFxSymbol Symbol;
    Symbol.Clips = std::move(_Clips);
    Movie->GetMovie()->AddSymbol(_Name, Symbol);
  }
  static FString TextOf(UGFxObject* _Clip) {
    UGFxObject* Field = _Clip ? _Clip->GetObject(TEXT("textField")) : nullptr;
    return Field ? Field->GetText() : FString(TEXT("<none>"));
  }
  // FALSE covers two cases, an entry that is switched off and an entry that the bar does not have.
  // A test that wants to see the entry go off has to make sure first that it was on.
  UBOOL IsActionEnabled(const TCHAR* _Action) const {
    const UGloamUIContextBar::FActionEntry* Entry = Menu->mContextBar ? Menu->mContextBar->mActions.Find(FName(_Action)) : nullptr;
    return Entry && Entry->bEnabled;
  }

  UGloamObjectiveManager* Objectives = nullptr;
  UGloamGameFlow* Flow = nullptr;
  UGloamStatsTracker* Tracker = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIJournalMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  INT SavedKeyboardMouse = 0;
};

const TCHAR* const TrackAction = TEXT("JournalMenu_TrackObjective");

// -- The objective list ----------------------------------------------------------------------------

TEST_F(JournalQuestScreensTest, WithoutAnActorMissionsComeFirstThenSideContentThenJobGoalsAndAGoalOfNoJobIsLeftOut) {
  auto* Job = ConstructObject<UGloamJobData>(Game, FName(TEXT("Job")));
  auto* Side = ConstructObject<UGloamSideContentData>(Game, FName(TEXT("Side")));
  auto* Mission = ConstructObject<UGloamMissionData>(Game, FName(TEXT("Mission")));
  // Stored job first, so that the order comes from the kinds, not from the records.
  UGloamObjectiveGoal* JobGoal = MakeActive<UGloamObjectiveGoal>(Job, TEXT("JobGoal"));
  UGloamObjective* SideObjective = MakeActive<UGloamObjective>(Side, TEXT("SideObjective"));
  MakeActive<UGloamObjectiveGoal>(Game, TEXT("LooseGoal"));
  UGloamObjective* MissionObjective = MakeActive<UGloamObjective>(Mission, TEXT("MissionObjective"));
  Track(ConstructObject<UGloamObjective>(Mission, FName(TEXT("DoneObjective"))), GLOAMOBJ_Completed);
  MakeActive<UGloamSideQuest>(Side, TEXT("Subclass"));  // not of the class itself

  auto* List = MakeListScreen<UGloamUIJournalObjectiveListScreen>(MakeData(nullptr));
  // Three of the six records remain. LooseGoal sits directly in the game and so belongs to no job,
  // DoneObjective is completed, and Subclass is a UGloamSideQuest.
  EXPECT_EQ(std::vector<UGloamObjectiveBase*>(List->mEntries.begin(), List->mEntries.end()),
            (std::vector<UGloamObjectiveBase*>{MissionObjective, SideObjective, JobGoal}));
  ASSERT_EQ(List->DataProvider->GetElementCount(), 3);
  for (INT Index = 0; Index < 3; ++Index) {
    UGFxObject* Element = List->DataProvider->GetElement(Index).o;
    ASSERT_TRUE(Element);
    // With one entry of each kind, sorted by kind, the row number and the kind's number are the
    // same, so Index serves for both checks.
    EXPECT_EQ((INT)Element->GetFloat(TEXT("optionID")), Index);
    EXPECT_EQ((INT)Element->GetFloat(TEXT("objectiveType")), Index) << "mission 0, side content 1, job 2";
    EXPECT_FALSE(Element->GetBool(TEXT("bIsTracked")));
  }
}

TEST_F(JournalQuestScreensTest, AnActorWhoseObjectivesAllBelongToOneJobListsTheJobsGoalOnce) {
  // Constructed in the level's package and not spawned: that is enough to give it the path name
  // and the class that Target stores.
  auto* Giver = ConstructObject<AActor>(AStaticMeshActor::StaticClass(), Level->GetPackage(), FName(TEXT("Giver")), RF_ArchetypeObject);
  auto* Job = ConstructObject<UGloamJobData>(Game, FName(TEXT("Job")));
  UGloamObjectiveGoal* Goal = MakeActive<UGloamObjectiveGoal>(Job, TEXT("Goal"));
  for (const TCHAR* Name : {TEXT("Fetch"), TEXT("Deliver")}) {
    auto* Objective = MakeActive<UGloamObjective>(Goal, Name);
    // The outer alone does not make the objective a child of the goal; the goal's own list has to
    // name it as well.
    Goal->mChildren.AddItem(Objective);
    Target(Objective, Giver);
  }
  // Active too, but with no location at the giver. Without the actor filter the list would have
  // two entries, the goal and this one, so the count of 1 below depends on the filter.
  MakeActive<UGloamObjective>(ConstructObject<UGloamMissionData>(Game), TEXT("Unrelated"));

  auto* List = MakeListScreen<UGloamUIJournalObjectiveListScreen>(MakeData(nullptr, Giver));
  ASSERT_EQ(List->mEntries.Num(), 1);
  EXPECT_EQ(List->mEntries(0), Goal);
}

TEST_F(JournalQuestScreensTest, ACurrentChildOfAJobGoalMarksTheGoalAndTrackingTheCurrentEntryLeavesTheActionOff) {
  auto* Job = ConstructObject<UGloamJobData>(Game, FName(TEXT("Job")));
  auto* Mission = ConstructObject<UGloamMissionData>(Game, FName(TEXT("Mission")));
  UGloamObjective* MissionObjective = MakeActive<UGloamObjective>(Mission, TEXT("MissionObjective"));
  UGloamObjectiveGoal* Goal = MakeActive<UGloamObjectiveGoal>(Job, TEXT("Goal"));
  // First among the children but inactive, so a lookup that simply took child 0 would return this
  // one where Running is expected.
  UGloamObjective* Waiting = Track(ConstructObject<UGloamObjective>(Goal, FName(TEXT("Waiting"))), GLOAMOBJ_Inactive);
  UGloamObjective* Running = MakeActive<UGloamObjective>(Goal, TEXT("Running"));
  Goal->mChildren.AddItem(Waiting);
  Goal->mChildren.AddItem(Running);
  Objectives->mCurrentObjective = Running;

  auto* List = MakeListScreen<UGloamUIJournalObjectiveListScreen>(MakeData(nullptr));
  ASSERT_EQ(List->mEntries.Num(), 2);
  // Entry 0 is the mission objective and entry 1 the goal. The current objective, Running, is no
  // entry itself, so the mark lands on the goal that holds it.
  EXPECT_EQ(List->mTrackedIndex, 1);
  EXPECT_TRUE(List->DataProvider->GetElement(1).o->GetBool(TEXT("bIsTracked")));
  EXPECT_EQ(List->GetEntryObjective(1), Running) << "a job's entry stands for its first active child";
  EXPECT_EQ(List->GetEntryObjective(0), MissionObjective);
  // Index 2 equals the number of entries and is the first one out of range; it gives null, not the
  // last entry.
  EXPECT_EQ(List->GetEntryObjective(2), nullptr);

  // The current entry tracked again: the manager refuses, the mark stays, the action goes off.
  List->SetCurrentOption(1, 1);
  List->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
  List->RefreshContextActions();
  // Switched on by hand, so that the FALSE expected below can come only from the update and not
  // from the refresh before it.
  Menu->mContextBar->SetActionEnabled(TrackAction, TRUE, TRUE);
  SetActionValue(Actions, TrackAction, 1.f);
  // One update reads the pressed action, tries to track the selected entry and carries out the
  // refresh, which is why nothing is pending afterwards.
  List->UpdateScreen(1.f / 30.f);
  SetActionValue(Actions, TrackAction, 0.f);
  EXPECT_EQ(Objectives->mCurrentObjective, Running);
  EXPECT_EQ(List->mTrackedIndex, 1);
  EXPECT_TRUE(List->DataProvider->GetElement(1).o->GetBool(TEXT("bIsTracked")));
  EXPECT_FALSE(List->mbTrackRefreshPending) << "refreshed in the same frame's update";
  EXPECT_FALSE(IsActionEnabled(TrackAction));

  // Another entry by the movie's button: the mark moves.
  auto* Click = Menu->CreateMovieObject(TEXT("Object"));
  // Lower case, while TrackAction has capitals: the name in a click is matched without regard to
  // case.
  Click->SetString(TEXT("actionName"), TEXT("journalmenu_trackobjective"));
  List->SetCurrentOption(0, 0);
  List->OnButtonClick(Click);
  EXPECT_EQ(Objectives->mCurrentObjective, MissionObjective);
  EXPECT_EQ(List->mTrackedIndex, 0);
  EXPECT_FALSE(List->DataProvider->GetElement(1).o->GetBool(TEXT("bIsTracked")));
  EXPECT_TRUE(List->DataProvider->GetElement(0).o->GetBool(TEXT("bIsTracked")));
  // A click is handled outside the update, so the refresh of the action waits for the next
  // UpdateScreen, which this test does not run. The marks in the provider have already moved by
  // then.
  EXPECT_TRUE(List->mbTrackRefreshPending);
}

TEST_F(JournalQuestScreensTest, TheTrackActionIsOfferedWithAGamePadOnly) {
  auto* List = MakeListScreen<UGloamUIJournalObjectiveListScreen>(MakeData(nullptr));
  for (const INT KeyboardMouse : {0, 1}) {
    GUsingKeyboardMouse = KeyboardMouse;
    // A new array for each pass keeps the actions collected for the pad out of the check for
    // keyboard and mouse.
    TArray<FGloamUIContextAction> Found;
    List->CollectContextActions(Found);
    UBOOL bTrack = FALSE;
    for (const FGloamUIContextAction& Action : Found) bTrack |= Action.ActionName == TrackAction;
    EXPECT_EQ(bTrack, !KeyboardMouse) << KeyboardMouse;
  }
}

// -- The objective page ----------------------------------------------------------------------------

TEST_F(JournalQuestScreensTest, OnlyActiveStepsAreStackedAndNumberedInTheOrderShown) {
  // The page attaches these two symbols to the stacker, one for the objective's text and one per
  // step; each needs a textField to hold its text.
  AddSymbol(L"ObjectiveTxt", {L"textField"});
  AddSymbol(L"StepTxt", {L"textField"});
  auto* Mission = ConstructObject<UGloamMissionData>(Game, FName(TEXT("Mission")));
  UGloamObjective* Objective = MakeActive<UGloamObjective>(Mission, TEXT("Objective"));
  // Only the middle step is active. The stack therefore holds two clips, the objective's text and
  // Step1, and Step1 takes the name stepTxt0_mc because the number counts shown steps and not
  // children.
  const BYTE States[] = {GLOAMOBJ_Completed, GLOAMOBJ_Active, GLOAMOBJ_Inactive};
  for (INT Index = 0; Index < 3; ++Index) {
    auto* Step = ConstructObject<UGloamObjectiveStep>(Objective, FName(*FString::Printf(TEXT("Step%d"), Index)));
    Track(Step, States[Index]);
    Objective->mChildren.AddItem(Step);
  }
  auto* Page = MakeScreen<UGloamUIJournalObjectiveScreen>(MakeData(Objective));
  UGFxObject* Content = MakeContent({L"stacker_mc"});
  UGFxObject* Stacker = Content->GetObject(TEXT("stacker_mc"));
  // The page answers TRUE for a clip that it takes over, and fills the stacker during this call.
  // An unknown name, such as other_mc further down, gives FALSE.
  ASSERT_TRUE(Page->WidgetInitialized(FName(TEXT("stacker_mc")), FName(TEXT("MenuScreen.stacker_mc")), Stacker));
  UGFxObject* Stack = Stacker->GetObject(TEXT("stack"));
  ASSERT_TRUE(Stack);
  ASSERT_EQ(Stack->GetElementCount(), 2);
  EXPECT_EQ(Stack->GetElement(0).o, Stacker->GetObject(TEXT("objectiveTxt_mc")));
  EXPECT_EQ(Stack->GetElement(1).o, Stacker->GetObject(TEXT("stepTxt0_mc"))) << "the second step, numbered 0";
  EXPECT_FALSE(Stacker->GetObject(TEXT("stepTxt1_mc")));
  EXPECT_FALSE(Page->WidgetInitialized(FName(TEXT("other_mc")), FName(TEXT("MenuScreen.other_mc")), Stacker));
}

TEST_F(JournalQuestScreensTest, OnAMissionOrASideQuestThePagesTrackActionIsOffWhateverObjectiveIsShown) {
  UGloamObjective* Shown = MakeActive<UGloamObjective>(ConstructObject<UGloamJobData>(Game), TEXT("Shown"));
  UGloamObjective* Other = MakeActive<UGloamObjective>(ConstructObject<UGloamJobData>(Game), TEXT("Other"));
  // In the first two cases Shown is not the current objective and could be tracked, yet the
  // mission or side quest keeps the action off. In the hub it is on for an objective that is not
  // current and off for the one that is.
  const struct {
    const TCHAR* Global;
    UGloamObjectiveBase* Current;
    UBOOL bEnabled;
  } Cases[] = {{GLOBALVAR_PlayerOnMission, Other, FALSE}, {GLOBALVAR_PlayerOnSideQuest, Other, FALSE},
               {GLOBALVAR_PlayerInHub, Other, TRUE}, {GLOBALVAR_PlayerInHub, Shown, FALSE}};
  for (const auto& Case : Cases) {
    // The three globals are written in each pass, so the one set by the case before is cleared
    // again.
    for (const TCHAR* Global : {GLOBALVAR_PlayerOnMission, GLOBALVAR_PlayerOnSideQuest, GLOBALVAR_PlayerInHub})
      Game->mLevelScriptGlobals.SetValue(Global, Global == Case.Global);
    Objectives->mCurrentObjective = Case.Current;
    auto* Page = MakeListScreen<UGloamUIJournalObjectiveScreen>(MakeData(Shown));
    Page->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
    Page->RefreshContextActions();
    Page->OnFocusGained();
    EXPECT_EQ(IsActionEnabled(TrackAction), Case.bEnabled) << Case.Global;
    // Ends this page's focus before the next case makes another page on the same menu and context
    // bar.
    Page->OnFocusLost();
  }
  // The last case leaves the hub flag set, so the globals are put back to FALSE here.
  for (const TCHAR* Global : {GLOBALVAR_PlayerOnMission, GLOBALVAR_PlayerOnSideQuest, GLOBALVAR_PlayerInHub})
    Game->mLevelScriptGlobals.SetValue(Global, FALSE);
}

TEST_F(JournalQuestScreensTest, AGoalWithoutPilferingObjectivesHidesTheirHolderAndOneWithoutAStateTakesNoNumber) {
  auto* Mission = ConstructObject<UGloamMissionData>(Game, FName(TEXT("Mission")));
  UGloamObjectiveGoal* Goal = MakeActive<UGloamObjectiveGoal>(Mission, TEXT("Goal"));
  UGloamObjective* Objective = MakeActive<UGloamObjective>(Goal, TEXT("Objective"));
  UGFxObject* Content = MakeContent({L"gloamingObjHolder_mc", L"gloamingObjHolder_mc.gloamingObjStacker_mc"});
  UGFxObject* Holder = Content->GetObject(TEXT("gloamingObjHolder_mc"));
  UGFxObject* Stacker = Holder->GetObject(TEXT("gloamingObjStacker_mc"));
  auto* Page = MakeScreen<UGloamUIJournalObjectiveScreen>(MakeData(Objective));
  // Set by hand, because WidgetInitialized is called here for the stacker alone and the page needs
  // the holder to show or hide it.
  Page->mGloamingHolder = Holder;
  ASSERT_TRUE(Page->WidgetInitialized(FName(TEXT("gloamingObjStacker_mc")), FName(TEXT("x")), Stacker));
  // The page shows Objective, but the pilfering objectives belong to the goal around it, and at
  // this point that goal's slots are empty.
  EXPECT_FALSE(Holder->GetBool(TEXT("visible")));

  // Slot 1 never registered (no state to show), slot 3 running.
  for (const INT Slot : {1, 3}) {
    auto* Pilfering = ConstructObject<UGloamGloamingObjective>(Goal, FName(*FString::Printf(TEXT("Pilfer%d"), Slot)));
    // The slots are fixed and may have gaps: here 0 and 2 stay null, 1 has an object without a
    // record and 3 has both.
    Goal->mGloamingObjectives[Slot] = Pilfering;
    if (Slot == 3) Track(Pilfering, GLOAMOBJ_Active);
  }
  // Forgets the first binding, so the next call fills the same clip again, now that the goal has
  // objectives.
  Page->mGloamingStacker = nullptr;
  ASSERT_TRUE(Page->WidgetInitialized(FName(TEXT("gloamingObjStacker_mc")), FName(TEXT("x")), Stacker));
  UGFxObject* Stack = Stacker->GetObject(TEXT("stack"));
  ASSERT_TRUE(Stack);
  EXPECT_EQ(Stack->GetElementCount(), 1);
  // Slot 3 gets number 0: the clip's name counts the objectives shown, and the slots before it
  // showed nothing.
  EXPECT_TRUE(Stacker->GetObject(TEXT("GloamObjStackerChild_0")));
  EXPECT_TRUE(Holder->GetBool(TEXT("visible")));
}

TEST_F(JournalQuestScreensTest, HintsAndDocumentsTheHeroHoldsAreListedWhateverTheCaseOfTheirPrefix) {
  auto* Objective = MakeActive<UGloamObjective>(ConstructObject<UGloamMissionData>(Game), TEXT("Objective"));
  std::vector<UGloamInventoryItemSettings*> Items;
  // Two names should pass: hint_Cellar with its lower-case prefix and Docs_Letter. Docs_NotHeld
  // has a right prefix but is not in the inventory, and Key_Cellar is held but has another prefix.
  for (const TCHAR* Name : {TEXT("hint_Cellar"), TEXT("Docs_Letter"), TEXT("Docs_NotHeld"), TEXT("Key_Cellar")}) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(Name));
    // The item goes into the database and into the objective's hint list; whether it is also held
    // is decided separately below.
    Game->ItemDatabase->mItemsByName.Set(Item->GetFName(), Item);
    Objective->mHintItems.AddItem(Item);
    Items.push_back(Item);
    // appStricmp gives 0 for equal names, so the hero receives the items other than Docs_NotHeld.
    if (appStricmp(Name, TEXT("Docs_NotHeld")) != 0) Hero->mInventory->AddItem(Item, 1, FALSE);
  }
  auto* Page = MakeListScreen<UGloamUIJournalObjectiveScreen>(MakeData(Objective));
  ASSERT_EQ(Page->mHintItemNames.Num(), 2);
  // The names keep the order of the objective's mHintItems.
  EXPECT_EQ(Page->mHintItemNames(0), FName(TEXT("hint_Cellar")));
  EXPECT_EQ(Page->mHintItemNames(1), FName(TEXT("Docs_Letter")));
  EXPECT_EQ(Page->EntryCount, 2);
  UGFxObject* First = Page->DataProvider->GetElement(0).o;
  ASSERT_TRUE(First);
  EXPECT_FALSE(First->Get(TEXT("optionID")).IsNumeric()) << "entries carry no id";
}

TEST_F(JournalQuestScreensTest, ScreenDataOfAnotherClassIsReportedAndThePageOpensEmpty) {
  // An object of the general data class, which the page cannot cast to the objective data that it
  // expects.
  auto* Wrong = ConstructObject<UGloamUIMenuScreenData>(Game, FName(TEXT("WrongData")));
  // Has to exist before the page is made, because MakeScreen hands over the data and the failed
  // cast is logged then.
  FScopedLogCapture Log;
  auto* Page = MakeListScreen<UGloamUIJournalObjectiveScreen>(Wrong);
  EXPECT_EQ(Page->mObjective, nullptr);
  EXPECT_EQ(Page->EntryCount, 0);
  // Built from the object's own full name, so the test does not fix what class or path that name
  // contains.
  const FString Expected = FString::Printf(TEXT("Cast of %s to GloamUIObjectiveScreenData failed"), *Wrong->GetFullName());
  EXPECT_TRUE(Log.Contains(*Expected)) << *Log.GetText();
}

// -- The statistics page ---------------------------------------------------------------------------

class JournalStatsScreenTest : public JournalQuestScreensTest {
protected:
  void SetUp() override {
    // Comes first because AddSymbol works on the movie that the base fixture starts.
    JournalQuestScreensTest::SetUp();
    for (const wchar_t* Name : {L"StatsCompletedJobs", L"StatsCompletedSideQuests", L"StatsGloamingObjTotals",
                                L"StatsCompletedMissionsTotals", L"StatsPlaystyleHolder"})
      AddSymbol(Name, {});
    // A statistic's row has a title and a value, each with its own textField. Rows and TextOf read
    // exactly these paths.
    AddSymbol(L"StatHolder", {L"titleTxt_mc", L"titleTxt_mc.textField", L"valueTxt_mc", L"valueTxt_mc.textField"});
    AddSymbol(L"GloamingObjHolder", {L"gloamingObjStacker_mc"});
    for (const wchar_t* Name : {L"JStatCompletedGloamingObj", L"JStatActiveGloamingObj"}) AddSymbol(Name, {L"labelTxt_mc"});
  }
  // A quest of one goal with its game-flow entry (its statistic id is the entry's name).
  UGloamObjectiveGoal* AddQuest(INT _Category, const TCHAR* _Name, BYTE _State, DWORD _EntryFlags) {
    // The category decides the class of the quest data: missions get mission data, other
    // categories side content. The casts give both arms one type.
    UGloamQuestData* Quest = _Category == UGloamGameFlow::CATEGORY_Missions
                                 ? (UGloamQuestData*)ConstructObject<UGloamMissionData>(Game, FName(_Name))
                                 : (UGloamQuestData*)ConstructObject<UGloamSideContentData>(Game, FName(_Name));
    // The state is recorded for the goal, not for the quest, so the goal is what makes a quest
    // count as active or completed.
    auto* Goal = Track(ConstructObject<UGloamObjectiveGoal>(Quest, FName(*(FString(_Name) + TEXT("_Goal")))), _State);
    Quest->mGoals.AddItem(Goal);
    FGloamGameFlowEntry Entry;
    Entry.Name = FName(_Name);
    Entry.ContentList = Quest;
    Entry.EntryFlags = _EntryFlags;
    // The list keeps a copy of Entry. Tests that add records to it afterwards must go through
    // mEntryLists, as the loot tests do.
    Flow->mEntryLists[_Category].AddItem(Entry);
    return Goal;
  }
  // Opens the page without screen data. BindClips works on ContentClip and so comes second; it
  // also builds the filters and shows the chosen one, so quests, tracker numbers and globals must
  // be set before this call.
  UGloamUIJournalStatsScreen* Open() {
    auto* Stats = MakeScreen<UGloamUIJournalStatsScreen>();
    Stats->ContentClip = MakeContent({L"firstStacker_mc", L"secondStacker_mc", L"filterNavigator_mc"});
    Stats->BindClips();
    return Stats;
  }
  // The rows' titles (the keys, as no text is localised here) and values.
  static std::vector<std::string> Rows(UGloamUIJournalStatsScreen* _Stats) {
    std::vector<std::string> Out;
    UGFxObject* Stack = _Stats->mSecondStack->GetObject(TEXT("stack"));
    // Without a stack the loop does not run and the result is empty. The strings collected are the
    // rows' values, from top to bottom.
    for (INT Index = 0; Stack && Index < Stack->GetElementCount(); ++Index) {
      UGFxObject* Row = Stack->GetElement(Index).o;
      Out.push_back(std::string(*TextOf(Row->GetObject(TEXT("valueTxt_mc")))));
    }
    return Out;
  }
};

// The entry flag that lets a mission into the journal's statistics. Side quests do not need it:
// the active one below gets its filter with flags of 0.
constexpr DWORD Counted = FGloamGameFlowEntry::ENTRY_ShownInJournalStats;

TEST_F(JournalStatsScreenTest, WithTheOverallFilterAloneTheNavigatorHidesAndStepsStayOnIt) {
  auto* Stats = Open();
  ASSERT_EQ(Stats->mFilters.Num(), 1);
  EXPECT_EQ(Stats->mFilters(0).Type, FGloamStatsFilter::TYPE_Overall);
  EXPECT_EQ(Stats->mCurrentFilter, 0);
  EXPECT_FALSE(Stats->GetScreenClip(TEXT("filterNavigator_mc"))->GetBool(TEXT("visible")));
  UGFxObject* Rows = Stats->mSecondStack->GetObject(TEXT("stack"));
  auto* Next = Menu->CreateMovieObject(TEXT("Object"));
  Next->SetString(TEXT("arrowOrientation"), TEXT("next"));
  Stats->OnButtonClick(Next);
  EXPECT_EQ(Stats->mCurrentFilter, 0);
  // The same stack object as before the click: showing a filter builds a new one, so an unchanged
  // pointer means that nothing was rebuilt.
  EXPECT_EQ(Stats->mSecondStack->GetObject(TEXT("stack")), Rows) << "no refresh";
}

TEST_F(JournalStatsScreenTest, TheScreenOpensOnTheActiveMissionElseTheActiveSideQuestElseTheHubElseOverall) {
  struct FCase {
    const char* Name;
    UBOOL bActiveMission, bActiveSideQuest, bInHub;
    BYTE Expected;
  };
  // The rows drop one candidate at a time. In the first the mission, the side quest and the hub
  // all apply and the mission has to win; in the last none applies.
  const FCase Cases[] = {
      {"active mission", TRUE, TRUE, TRUE, FGloamStatsFilter::TYPE_ActiveMission},
      {"active side quest", FALSE, TRUE, TRUE, FGloamStatsFilter::TYPE_ActiveSideQuest},
      {"in the hub", FALSE, FALSE, TRUE, FGloamStatsFilter::TYPE_Hub},
      {"elsewhere", FALSE, FALSE, FALSE, FGloamStatsFilter::TYPE_Overall},
  };
  for (const FCase& Case : Cases) {
    // The cases share one fixture, so the records and the entry lists are emptied before the next
    // set of quests is added.
    Objectives->mRecords.Empty();
    for (auto& List : Flow->mEntryLists) List.Empty();
    // A completed mission that offers the hub, listed first.
    AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Done"), GLOAMOBJ_Completed, Counted | FGloamGameFlowEntry::ENTRY_JournalFlag);
    if (Case.bActiveMission) AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Running"), GLOAMOBJ_Active, Counted);
    if (Case.bActiveSideQuest) AddQuest(UGloamGameFlow::CATEGORY_SideContent, TEXT("Errand"), GLOAMOBJ_Active, 0);
    Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, Case.bInHub);
    auto* Stats = Open();
    ASSERT_TRUE(Stats->mFilters.IsValidIndex(Stats->mCurrentFilter)) << Case.Name;
    EXPECT_EQ(Stats->mFilters(0).Type, FGloamStatsFilter::TYPE_CompletedMission) << Case.Name;
    // Done is at index 0 in each case and is never the filter opened on, so a screen that just
    // took the first filter would fail here.
    EXPECT_EQ(Stats->mFilters(Stats->mCurrentFilter).Type, Case.Expected) << Case.Name;
    EXPECT_EQ(Stats->mFilters.Last().Type, FGloamStatsFilter::TYPE_Overall) << Case.Name;
    // At least two filters exist here, Done's and the overall one, so there is something to step
    // through and the navigator shows.
    EXPECT_TRUE(Stats->GetScreenClip(TEXT("filterNavigator_mc"))->GetBool(TEXT("visible"))) << Case.Name;
  }
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, FALSE);
}

TEST_F(JournalStatsScreenTest, AMissionOutOfTheJournalsCountGetsNoFilterAndLeavesTheOverallTotalsAndCounters) {
  AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Shown"), GLOAMOBJ_Active, Counted);
  AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Hidden"), GLOAMOBJ_Active, 0);
  // What a mission has to offer is kept in its game-flow entry, what the player did in the
  // tracker. A zeroed record leaves the other counters at 0.
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](0).Records.AddZeroed();
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](0).Records(0).Stats.Counters[FLootTally::LootPickedUp] = 4;
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](1).Records.AddZeroed();
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](1).Records(0).Stats.Counters[FLootTally::LootPickedUp] = 50;
  Tracker->GlobalRecord.Stat03 = 5;  // kills
  Tracker->GlobalRecord.LootCounts[FLootTally::PickPockets] = 7;
  // The second call with the same name finds the record made by the first, so both numbers end up
  // in one record.
  Tracker->GetOrAddRecord(FName(TEXT("Hidden"))).Stat03 = 2;
  Tracker->GetOrAddRecord(FName(TEXT("Hidden"))).LootCounts[FLootTally::PickPockets] = 3;

  auto* Stats = Open();
  ASSERT_EQ(Stats->mFilters.Num(), 2);
  EXPECT_EQ(Stats->mFilters(0).Type, FGloamStatsFilter::TYPE_ActiveMission);
  EXPECT_EQ(Stats->mFilters(0).Goal->GetOuter()->GetFName(), FName(TEXT("Shown")));
  const FGloamStatsFilter& Overall = Stats->mFilters(1);
  // Only Shown's 4 count; with Hidden's 50 the total would be 54.
  EXPECT_EQ(Overall.Totals.Counters[FLootTally::LootPickedUp], 4);
  // The hidden mission's share is taken off the global record: 5 - 2 = 3 here and 7 - 3 = 4 for
  // the pockets below.
  EXPECT_EQ(Overall.Statistics.Stat03, 3);
  EXPECT_EQ(Overall.Statistics.LootCounts[FLootTally::PickPockets], 4);
  // The subtraction works on the filter's copy. Done on the tracker's record, it would lower the
  // numbers again each time the page opens.
  EXPECT_EQ(Tracker->GlobalRecord.Stat03, 5) << "the tracker's record stays whole";
}

TEST_F(JournalStatsScreenTest, TheLootRowsGoOnTheOverallFilterAndAtATotalOf0AndTheTimeShowsHoursOnlyWhenThereAreAny) {
  AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Running"), GLOAMOBJ_Active, Counted);
  // Taken after AddQuest, as the list holds a copy of the entry. Adding another quest could move
  // the array and leave this reference dangling.
  FGloamGameFlowEntry& Entry = Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](0);
  Entry.Records.AddZeroed();
  Entry.Records(0).Stats.Counters[FLootTally::SpecialLootPickedUp] = 3;  // no plain loot total
  FGloamStatsRecord& Mission = Tracker->GetOrAddRecord(FName(TEXT("Running")));
  Mission.RunActiveTime = 65.f;
  Mission.LootCounts[FLootTally::SpecialLootPickedUp] = 2;
  Mission.LootCounts[FLootTally::MonetaryValueOfLootPickedUp] = 120;
  Mission.Stat24 = 1;
  // Time for the overall filter: 3725 s is 1 h, 2 min and 5 s, shown as 01:02:05. The mission's 65
  // s have no full hour and give 01:05.
  Tracker->GlobalRecord.TotalPlayTime = 3725.f;

  auto* Stats = Open();
  ASSERT_EQ(Stats->mFilters.Num(), 2);
  ASSERT_EQ(Stats->mCurrentFilter, 0);
  // Time, special loot, gold, then six counters, with Stat24 as the 1. The row for plain loot is
  // missing because its total is 0, which leaves nine rows, numbered 0 to 8 without a gap.
  EXPECT_EQ(Rows(Stats), (std::vector<std::string>{"01:05", "2/3", "120 G", "0", "1", "0", "0", "0", "0"}));
  EXPECT_TRUE(Stats->mSecondStack->GetObject(TEXT("statHolder8_mc"))) << "the rows stay numbered in a row";
  EXPECT_EQ(std::string(*TextOf(Stats->mSecondStack->GetObject(TEXT("statHolder0_mc"))->GetObject(TEXT("titleTxt_mc")))),
            "?Global_PlayedTime") << "an unknown key, marked";

  // The previous arrow wraps to the overall filter: both loot rows go.
  auto* Previous = Menu->CreateMovieObject(TEXT("Object"));
  Previous->SetString(TEXT("arrowOrientation"), TEXT("previous"));
  Stats->OnButtonClick(Previous);
  EXPECT_EQ(Stats->mCurrentFilter, 1);
  // These values come from the global record, which has a play time and nothing else. The
  // mission's 120 gold and its Stat24 of 1 are not added up into it, hence the zeros.
  EXPECT_EQ(Rows(Stats), (std::vector<std::string>{"01:02:05", "0 G", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(JournalStatsScreenTest, ACompletedMissionListsTheObjectivesOfItsRecordedKindsAndKindsPastTheMasksWidthReadClear) {
  AddSymbol(L"StatsPlaystyleHolder", {});
  UGloamObjectiveGoal* Goal = AddQuest(UGloamGameFlow::CATEGORY_Missions, TEXT("Done"), GLOAMOBJ_Completed, Counted);
  // One kind per slot. The kind serves as the bit number in the record's masks, except for the
  // hybrid kind, which is listed without a recorded bit.
  const BYTE Kinds[] = {0, 1, GLOAMPLAYSTYLE_Hybrid, 33};
  for (INT Slot = 0; Slot < 4; ++Slot) {
    auto* Objective = ConstructObject<UGloamGloamingObjective>(Goal, FName(*FString::Printf(TEXT("Pilfer%d"), Slot)));
    Objective->OwnerListIndex = Kinds[Slot];
    Goal->mGloamingObjectives[Slot] = Objective;
  }
  // Kind 0 recorded and achieved, kind 1 not recorded; a shift by 33 would wrap onto bit 1.
  FGloamStatsRecord& Record = Tracker->GetOrAddRecord(FName(TEXT("Done")));
  Record.CollectibleMaskA = 0x1;
  // Kind 1 has its bit, 0x2, in this mask but not in CollectibleMaskA, and that is not enough to
  // list it.
  Record.CollectibleMaskB = 0x1 | 0x2;

  auto* Stats = Open();
  ASSERT_EQ(Stats->mFilters(0).Type, FGloamStatsFilter::TYPE_CompletedMission);
  // With no active quest and no hub the page opens on the overall filter, so the completed mission
  // is selected by hand. Setting the index changes nothing on screen until ShowCurrentFilter runs.
  Stats->mCurrentFilter = 0;
  Stats->ShowCurrentFilter();
  UGFxObject* Holder = Stats->mFirstStack->GetObject(TEXT("gloamingObjHolder_mc"));
  ASSERT_TRUE(Holder);
  UGFxObject* Stacker = Holder->GetObject(TEXT("gloamingObjStacker_mc"));
  UGFxObject* Children = Stacker ? Stacker->GetObject(TEXT("stack")) : nullptr;
  ASSERT_TRUE(Children);
  // Kind 0 and the hybrid one; kind 1 is not recorded, and 33 is no bit of the mask.
  EXPECT_EQ(Children->GetElementCount(), 2);
  EXPECT_TRUE(Stacker->GetObject(TEXT("GloamObjStackerChild_0")));
  // Slot 2, the hybrid kind, gets number 1: the names count the children shown, so the skipped
  // slot 1 leaves no gap.
  EXPECT_TRUE(Stacker->GetObject(TEXT("GloamObjStackerChild_1")));
  EXPECT_FALSE(Stacker->GetObject(TEXT("GloamObjStackerChild_2")));
}

}  // namespace
