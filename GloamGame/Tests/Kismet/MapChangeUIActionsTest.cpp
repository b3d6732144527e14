// Map-change, menu and UI level actions: the soft revisit and the quest pickers of the map change,
// menus that wait for their own close, the recap's record, hideout hyperlinks, the streaming wait
// and the echo player's state.
#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamQuestList.h"
#include "GloamSeqAct_PrepareMapChange.h"
#include "GloamSeqAct_UIActions.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "GloamUIComponentManager.h"
#include "GloamUIEchoComponent.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUINewlyUnlockedCollections.h"
#include "GloamUIQuestRecapScreen.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "UnTargetPoint.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

namespace {

// Drives map-change, menu and UI actions the way a running sequence would: Fire sets the chosen
// inputs and activates, UpdateOp is then called by hand, and its TRUE means the action has
// finished. Actions that wait for a menu are released by a close message made with MenuClosed and
// handed straight to OnMessage. Edit stands in for a change made in the property editor. Menus and
// other components are registered with the game's component manager first, because the actions act
// on them and the tests read the result there.
class MapChangeUIActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    // The tests register components here, so a manager is made if starting the game did not
    // provide one.
    if (!Game->UIComponentManager) Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    UI = Game->UIComponentManager;
    Sequence = ConstructObject<USequence>(Level->GetLevel());
  }
  template <class T> T* Make() {
    T* Object = ConstructObject<T>(Sequence);
    Sequence->AddSequenceObject(Object);
    return Object;
  }
  static void Fire(USequenceOp* _Op, std::initializer_list<INT> _Inputs) {
    // Earlier impulses are wiped first, on inputs and outputs, so an action can be fired again and
    // its outputs still belong to the latest run.
    for (FSeqOpInputLink& Link : _Op->InputLinks) Link.bHasImpulse = 0;
    for (FSeqOpOutputLink& Link : _Op->OutputLinks) Link.bHasImpulse = 0;
    for (INT Input : _Inputs) _Op->InputLinks(Input).bHasImpulse = 1;
    // Set before Activated because Activated is called directly here, and a menu action ignores
    // close messages while it is inactive.
    _Op->bActive = 1;
    _Op->Activated();
  }
  static FBroadcastMessage MenuClosed(INT _Kind) {
    // The message holds a pointer to its value, so the value must outlive this function. Being
    // static, it is shared by all calls: use one message before making the next, or the first
    // changes its kind.
    static FBroadcastValue Value;
    Value = FBroadcastValue::MakeInteger(_Kind);
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_UIMenuClosed;
    Message.ValueCount = 1;
    Message.Values = &Value;
    return Message;
  }
  static void Edit(UObject* _Object, const TCHAR* _Property) {
    FPropertyChangedEvent Event;
    Event.Property = FindField<UProperty>(_Object->GetClass(), FName(_Property));
    // Stops a mistyped property name from being sent as a change of nothing. It leaves this helper
    // alone; the calling test goes on.
    ASSERT_TRUE(Event.Property) << _Property;
    _Object->PostEditChangeProperty(Event);
  }

  AGloamGameInfo* Game = nullptr;
  UGloamUIComponentManager* UI = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(MapChangeUIActionsTest, TheSoftRevisitIsTakenModulo32AtActivation) {
  auto* Action = Make<UGloamSeqAct_PrepareMapChange>();
  // 33 modulo 32 is 1, so this must act like revisit 1. The value read back from the world info is
  // 2, not the number that was set.
  Action->mSoftRevisit = 33;
  Fire(Action, {0});
  EXPECT_EQ(Level->GetWorldInfo()->GetCurrentSoftRevisitValue(), 2);
}

TEST_F(MapChangeUIActionsTest, TheQuestPickersFillTheLevelsAndAnotherQuestClearsThem) {
  auto* List = ConstructObject<UGloamQuestList>(Sequence);
  FGloamQuestLevelRecord Level;
  Level.mLevelName = FName(TEXT("Mansion"));
  Level.mSecondaryLevels = {FName(TEXT("Mansion_Audio"))};
  Level.mSecondaryLevelsHighEnd = {FName(TEXT("Mansion_Audio_HE"))};
  Level.mSoftRevisitCount = 3;
  // Both quests hold the same level record, so the later switch from QuestA to QuestB keeps a
  // level that would still be valid.
  FGloamQuestRecord First{FName(TEXT("QuestA")), {Level}};
  FGloamQuestRecord Second{FName(TEXT("QuestB")), {Level}};
  List->mMissions = {First};
  List->mSideQuests = {Second};
  // The quest list is read from the class's default object, which outlives this test. The old list
  // is saved and put back in the last line.
  AGloamGameInfo* Defaults = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
  UGloamQuestList* Saved = Defaults->mQuestList;
  Defaults->mQuestList = List;

  auto* Action = Make<UGloamSeqAct_PrepareMapChange>();
  TArray<FString> Choices;
  Action->GetPropertyValueChoices(FindField<UProperty>(Action->GetClass(), FName(TEXT("mQuest"))), Choices);
  // After the base's None, every quest, missions first.
  ASSERT_EQ(Choices.Num(), 3);
  EXPECT_EQ(Choices(1), FString(TEXT("QuestA")));
  EXPECT_EQ(Choices(2), FString(TEXT("QuestB")));
  Action->mQuest = FName(TEXT("QuestA"));
  Action->mQuestLevel = FName(TEXT("Mansion"));
  // Setting the field does nothing by itself; the level names are filled in when the change is
  // announced. The high-end secondary levels go into the NextGen list.
  Edit(Action, TEXT("mQuestLevel"));
  EXPECT_EQ(Action->MainLevelName, FName(TEXT("Mansion")));
  EXPECT_EQ(Action->InitiallyLoadedSecondaryLevelNames, (TArray<FName>{FName(TEXT("Mansion_Audio"))}));
  EXPECT_EQ(Action->InitiallyLoadedSecondaryLevelNamesNextGen, (TArray<FName>{FName(TEXT("Mansion_Audio_HE"))}));
  // Emptied so that the next count covers the new property alone: a revisit count of 3 offers 0, 1
  // and 2, with no None entry.
  Choices.Empty();
  Action->GetPropertyValueChoices(FindField<UProperty>(Action->GetClass(), FName(TEXT("mSoftRevisit"))), Choices);
  ASSERT_EQ(Choices.Num(), 3);
  for (INT Index = 0; Index < 3; ++Index) EXPECT_EQ(Choices(Index), FString::Printf(TEXT("%d"), Index));

  // Another quest that holds the same level still resets the choice.
  Action->mQuest = FName(TEXT("QuestB"));
  Edit(Action, TEXT("mQuest"));
  EXPECT_EQ(Action->mQuestLevel, NAME_None);
  EXPECT_EQ(Action->MainLevelName, NAME_None);
  // A level the quest does not hold clears too.
  Action->mQuestLevel = FName(TEXT("Elsewhere"));
  Edit(Action, TEXT("mQuestLevel"));
  EXPECT_EQ(Action->MainLevelName, NAME_None);
  Defaults->mQuestList = Saved;
}

TEST_F(MapChangeUIActionsTest, AMenuActionWaitsForItsOwnMenuOnlyWhileActive) {
  auto* Action = Make<UGloamSeqAct_ShowMainMenu>();
  // Sent before the action has been fired. If this message were kept, the action would end as soon
  // as it started.
  Action->OnMessage(MenuClosed(GLOAMUI_MainMenu));
  EXPECT_FALSE(Action->bMenuClosed) << "inactive";
  Fire(Action, {0});
  EXPECT_FALSE(Action->UpdateOp(0.f));
  Action->OnMessage(MenuClosed(GLOAMUI_MissionRecapMenu));
  EXPECT_FALSE(Action->bMenuClosed) << "another menu";
  Action->OnMessage(MenuClosed(GLOAMUI_MainMenu));
  EXPECT_TRUE(Action->bMenuClosed);
  // The output fires while the message is handled; the next update merely reports that the action
  // is finished.
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  EXPECT_TRUE(Action->UpdateOp(0.f));

  // The hideout's screens hear the same close message.
  auto* Screens = Make<UGloamSeqAct_ShowHideOutScreens>();
  auto* Menu = Cast<UGloamUIHideOutMenuComponent>(UI->RegisterComponent(UGloamUIHideOutMenuComponent::StaticClass(), GLOAMUI_HideOutMenu));
  ASSERT_TRUE(Menu);
  // Both settings are copied to the menu component at activation, so they have to be set before
  // Fire.
  Screens->bShowNewSpecialLoots = 1;
  Screens->mUnlockedCollections = {TEXT("Rings")};
  Fire(Screens, {0});
  EXPECT_TRUE(Menu->mbShowNewSpecialLoots);
  EXPECT_EQ(Menu->mUnlockedCollectionNames, (TArray<FString>{TEXT("Rings")}));
  Screens->OnMessage(MenuClosed(GLOAMUI_HideOutMenu));
  EXPECT_TRUE(Screens->UpdateOp(0.f));
}

TEST_F(MapChangeUIActionsTest, TheRecapOpensOnTheRecordOfItsObjectiveOrTheFirst) {
  auto* Menu = Cast<UGloamUIMissionRecapMenuComponent>(
      UI->RegisterComponent(UGloamUIMissionRecapMenuComponent::StaticClass(), GLOAMUI_MissionRecapMenu));
  ASSERT_TRUE(Menu);
  // Init provides InitInfo, the list of screens to open that the cases below clear and read.
  Menu->Init();
  ASSERT_TRUE(Menu->InitInfo);
  auto* Data = ConstructObject<UGloamObjectiveRecapData>(Sequence);
  FGloamObjectiveRecapRecord A;
  // The two records share their section and differ in the key, so the key decides which one an
  // objective finds.
  A.mObjectiveIds = {FGloamStringPair{TEXT("Mission1"), TEXT("Steal")}};
  FGloamObjectiveRecapRecord B;
  B.mObjectiveIds = {FGloamStringPair{TEXT("Mission1"), TEXT("Escape")}};
  Data->mRecords = {A, B};
  auto Objective = [&](const TCHAR* _Key) {
    auto* Variable = Make<UGloamSeqVar_ObjectiveObject>();
    // Written in capitals against Mission1 in the records: the section is compared without regard
    // to case, like the key.
    Variable->mTessitId.mSection = TEXT("MISSION1");
    Variable->mTessitId.mKey = _Key;
    return Variable;
  };
  // One variable is looked up by its ids. With two, the action takes record 0 without following
  // the first variable: Escape alone would have led to record 1.
  const struct {
    const char* Name;
    TArray<const TCHAR*> Keys;
    INT Record;  // -1: none, finished at once
  } Cases[] = {
      {"its objective's record, without regard to case", {TEXT("escape")}, 1},
      {"an objective no record holds", {TEXT("Hide")}, -1},
      {"two variables: the first record", {TEXT("Escape"), TEXT("Steal")}, 0},
  };
  for (const auto& Case : Cases) {
    auto* Action = Make<UGloamSeqAct_ShowMissionRecapMenu>();
    Action->mObjectiveData = Data;
    Action->bRecapMenuOption = 1;
    // The links are rebuilt so that index 0 is surely the Objective link that LinkVariable fills
    // below.
    Action->VariableLinks.Empty();
    Action->AddVariableLink(TEXT("Objective"), nullptr);
    for (const TCHAR* Key : Case.Keys) Action->LinkVariable(0, Objective(Key));
    // The cases share one menu, so entries from the case before would spoil the count.
    Menu->InitInfo->ClearEntries();
    Fire(Action, {0});
    if (Case.Record < 0) {
      // Nothing opened, so no close message will come. The action must finish by itself, and it
      // does so without firing output 0.
      EXPECT_EQ(Menu->InitInfo->Entries.Num(), 0) << Case.Name;
      EXPECT_TRUE(Action->UpdateOp(0.f)) << Case.Name;
      EXPECT_FALSE(Action->OutputLinks(0).bHasImpulse) << Case.Name;
    } else {
      // No running objective names the record's ids: the story recap opens without a goal.
      ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1) << Case.Name;
      EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, UGloamUIStoryMissionRecapScreen::StaticClass()) << Case.Name;
      EXPECT_EQ(Menu->mRecord.mObjectiveIds(0).Value, Data->mRecords(Case.Record).mObjectiveIds(0).Value) << Case.Name;
      EXPECT_TRUE(Menu->mbRecapOption) << Case.Name;
    }
  }
}

TEST_F(MapChangeUIActionsTest, AQuestOrAGoalOpensTheStoryOrSideQuestRecapOnItsGoal) {
  auto* Menu = Cast<UGloamUIMissionRecapMenuComponent>(
      UI->RegisterComponent(UGloamUIMissionRecapMenuComponent::StaticClass(), GLOAMUI_MissionRecapMenu));
  ASSERT_TRUE(Menu);
  Menu->Init();
  auto* Mission = ConstructObject<UGloamMissionData>(Sequence);
  auto* MissionGoal = ConstructObject<UGloamObjectiveGoal>(Mission);
  Mission->mGoals.AddItem(MissionGoal);
  auto* Side = ConstructObject<UGloamSideContentData>(Sequence);
  auto* SideGoal = ConstructObject<UGloamObjectiveGoal>(Side);
  Side->mGoals.AddItem(SideGoal);
  // A mission without goals gives the recap nothing to show, which is the case that must end at
  // once.
  auto* Empty = ConstructObject<UGloamMissionData>(Sequence);
  const struct {
    const char* Name;
    UObject* Data;
    UObject* Goal;  // null: nothing opens
    UClass* Screen;
  } Cases[] = {
      {"a mission: its first goal", Mission, MissionGoal, UGloamUIStoryMissionRecapScreen::StaticClass()},
      {"a goal of side content", SideGoal, SideGoal, UGloamUISideQuestRecapScreen::StaticClass()},
      {"a quest without a goal", Empty, nullptr, nullptr},
  };
  for (const auto& Case : Cases) {
    auto* Action = Make<UGloamSeqAct_ShowMissionRecapMenu>();
    Action->mObjectiveData = Case.Data;
    Menu->InitInfo->ClearEntries();
    Fire(Action, {0});
    if (!Case.Goal) {
      EXPECT_EQ(Menu->InitInfo->Entries.Num(), 0) << Case.Name;
      EXPECT_TRUE(Action->UpdateOp(0.f)) << Case.Name << ": finished at once";
      continue;
    }
    ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1) << Case.Name;
    EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, Case.Screen) << Case.Name;
    // The entry carries its goal in the screen data, and the cast also checks that the data is of
    // the kind an objective screen needs.
    const auto* Data = Cast<UGloamUIObjectiveScreenData>(Menu->InitInfo->Entries(0).ScreenData);
    ASSERT_TRUE(Data) << Case.Name;
    EXPECT_EQ(Data->mObjective, Case.Goal) << Case.Name;
    EXPECT_FALSE(Action->UpdateOp(0.f)) << Case.Name << ": waits for the menu to close";
    Action->OnMessage(MenuClosed(GLOAMUI_MissionRecapMenu));
    EXPECT_TRUE(Action->UpdateOp(0.f)) << Case.Name;
  }
}

TEST_F(MapChangeUIActionsTest, HyperlinksAreAddedByInputs0And2AndRemovedByInput1) {
  auto* HUD = Cast<UGloamUIHideOutComponent>(UI->RegisterComponent(UGloamUIHideOutComponent::StaticClass(), GLOAMUI_HideOutHUD));
  ASSERT_TRUE(HUD);
  AActor* Target = Level->Spawn(ATargetPoint::StaticClass(), FVector());
  ASSERT_TRUE(Target);
  // The class does not matter here; the object's name becomes the item name of the hyperlink.
  auto* Key = ConstructObject<UGloamObjectiveRecapData>(Sequence, FName(TEXT("Link_Vault")));
  auto* Action = Make<UGloamSeqAct_HUDHyperlink>();
  Action->mHyperlinkObject = Key;
  auto* Variable = Make<USeqVar_Object>();
  Variable->ObjValue = Target;
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Variable));
  // Input 2 adds the link, and the entry then carries the collection flag.
  Fire(Action, {2});
  ASSERT_EQ(HUD->mHyperlinks.Num(), 1);
  EXPECT_EQ(HUD->mHyperlinks(0).mItemName, FName(TEXT("Link_Vault")));
  EXPECT_TRUE(HUD->mHyperlinks(0).mFlags & FGloamHUDHyperlink::FLAG_Collection);
  // Adding wins over removing when both inputs fire. Had the removal run as well, the list would
  // be empty, and without the check for duplicates it would hold two.
  Fire(Action, {0, 1});
  EXPECT_EQ(HUD->mHyperlinks.Num(), 1) << "both at once add, and the same one is not added twice";
  // Input 1 alone takes the link away, although it was input 2 that first added it.
  Fire(Action, {1});
  EXPECT_EQ(HUD->mHyperlinks.Num(), 0);
}

TEST_F(MapChangeUIActionsTest, TheStreamingWaitWithNoTimeoutFinishesAtItsFirstUpdate) {
  auto* Action = Make<UGloamSeqAct_WaitForTextureStreamingReady>();
  Action->mTimeout = 0.f;
  Action->mStreamingThresholdMB = -1.f;  // never caught up
  Fire(Action, {0});
  // The threshold cannot be met, so it is the timeout of zero that ends the wait, and output 0
  // fires just as it does for any finish tested here.
  EXPECT_TRUE(Action->UpdateOp(0.016f));
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
  Action->mTimeout = 10.f;
  Fire(Action, {0});
  // With 10 seconds allowed and 0.016 passed, the action keeps running. Fire has cleared the
  // output of the first run.
  EXPECT_FALSE(Action->UpdateOp(0.016f));
}

TEST_F(MapChangeUIActionsTest, StoppingWithNoEchoLeavesTheEchoStateTwiceAndEndsAtTheFirstUpdate) {
  auto* Echo = Cast<UGloamUIEchoComponent>(UI->GetComponent(GLOAMUI_Echo));
  // An echo component that is already there is reused; a new one is registered just when the
  // manager has none.
  if (!Echo) Echo = Cast<UGloamUIEchoComponent>(UI->RegisterComponent(UGloamUIEchoComponent::StaticClass(), GLOAMUI_Echo));
  ASSERT_TRUE(Echo && Echo->IsEchoIdle());
  auto* Action = Make<UGloamSeqAct_EchoPlay>();
  // Put into the menu state first, so that the change to the game state can be seen as the
  // action's work.
  UI->UIState = UIState_Menu;
  Fire(Action, {2});
  EXPECT_EQ(UI->UIState, UIState_Game) << "left at activation";
  // Set back to the menu state by hand; otherwise the second leave would find the game state
  // already there and could not be told from doing nothing.
  UI->UIState = UIState_Menu;
  EXPECT_TRUE(Action->UpdateOp(0.f));
  EXPECT_EQ(UI->UIState, UIState_Game) << "and again at the first update";
  EXPECT_TRUE(Action->OutputLinks(3).bHasImpulse);

  // Entering only: the UI is the echo's and the action ends without leaving.
  Fire(Action, {3});
  EXPECT_EQ(UI->UIState, UIState_None);
  EXPECT_TRUE(Action->UpdateOp(0.f));
  EXPECT_EQ(UI->UIState, UIState_None);
  EXPECT_FALSE(Action->OutputLinks(3).bHasImpulse);
}

}  // namespace
