// The mission recap: its opener puts the story recap of a goal on the shipped recap movie; the
// screen reveals its panels one by one after its delay (play style, pilfering objectives of the
// dominant style, statistics), skips to the end on continue, asks the restart question of the
// player's context, and holds the HUD, the hero and the engine's recap bit while it is open.
#include "Broadcast/BroadcastPublisher.h"
#include "BusLogTestSupport.h"
#include "GFxMovie.h"
#include "GameContent.h"
#include "AkSoundAssets.h"
#include "GloamActionMapManager.h"
#include "GloamChallengeObjectives.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlatformManagerUI.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUIQuestRecapScreen.h"
#include "HeroAimTestSupport.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenuInfo.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives a recap menu on a movie assembled in code, while the shipped menu info names its screens.
// SetUp replaces the global game info, the engine and the platform's question interface with test
// objects, and TearDown puts the earlier ones back. A test calls PrepareMenu, opens a recap
// through the component, then calls Attach, which joins menu and movie and returns the top screen.
// From there each fixture Tick runs one menu frame with the input held in Actions and clears that
// input afterwards. The last test needs none of this and checks sound lookup on a bare menu.
class URecapTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(URecapTestActions, UGloamActionMapManager, CLASS_Transient, RecapScreenTests)

public:
  FName Pressed;
  // Tick resets Pressed to None, so without the first condition a query for the None action would
  // count as pressed between inputs.
  UBOOL IsActionRequested(FName _Action) override { return !Pressed.IsNone() && _Action == Pressed; }
};
IMPLEMENT_CLASS(URecapTestActions) {}

// The platform's questions, as asked.
class URecapTestQuestions : public UPlatformManagerUIInterface {
  DECLARE_CLASS(URecapTestQuestions, UPlatformManagerUIInterface, CLASS_Transient, RecapScreenTests)

public:
  // Kinds are kept in call order, and the restart test compares the whole array, so a repeated or
  // extra question fails it as well.
  TArray<INT> Asked;
  // No answer follows by itself: a test plays the player's reply by calling
  // OnDialogConfirmationEvent on the screen.
  UObject* ShowMessage(INT _Kind, UObject* /*_Callback*/, FName /*_Event*/, UBOOL /*_bFlag*/, const FString& /*_Text*/, INT) override {
    Asked.AddItem(_Kind);
    return nullptr;
  }
};
IMPLEMENT_CLASS(URecapTestQuestions) {}

class MissionRecapScreenTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so without the content nothing
    // below goes on with a null menu info.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    UObject::StaticRegisterNativePackage(TEXT("RecapScreenTests"), [](FNativePackageContents& P) {
      P.Class<URecapTestActions>();
      P.Class<URecapTestQuestions>();
    });
    // The shipped recap movie, loaded once and kept: the menus' screens let go of their movies.
    static UGloamUIMenuInfo* Shipped = nullptr;
    // Only a successful load is rooted and remembered. After a failed one the pointer stays null,
    // so the next test tries again and the ASSERT below reports it.
    if (!Shipped) {
      Shipped = Cast<UGloamUIMenuInfo>(UObject::StaticLoadObject(UGloamUIMenuInfo::StaticClass(), nullptr,
                                                                 TEXT("GloamMissionRecap.MissionRecapMenuInfo")));
      if (Shipped) Shipped->AddToRoot();
    }
    MenuInfo = Shipped;
    ASSERT_TRUE(MenuInfo);
    // Taken before Spawn and Init, so TearDown restores the earlier game whatever those two do to
    // the global.
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    GCurrentGameInfo = Game;
    // Init has to have made both managers: the rest of SetUp and PrepareMenu use them without
    // another check.
    ASSERT_TRUE(Game->UIComponentManager && Game->mObjectiveManager);
    // The engine object with its statistics tracker.
    SavedEngine = GEngine;
    Engine = ConstructObject<UGloamEngine>();
    // The root reference keeps the engine from garbage collection while GEngine points to it.
    // TearDown restores GEngine first and unroots second, so the global never names an unrooted
    // engine.
    Engine->AddToRoot();
    Engine->mStatsTracker = ConstructObject<UGloamStatsTracker>(Engine);
    GEngine = Engine;
    Actions = ConstructObject<URecapTestActions>(Player);
    Player->mActionMapManager = Actions;
    Platform = UPlatformManager::Get();
    ASSERT_TRUE(Platform);
    SavedUI = Platform->mUIInterface;
    Questions = ConstructObject<URecapTestQuestions>(Platform);
    Platform->mUIInterface = Questions;

    // A mission of one goal, rated by the lights the player put out (play style 0).
    Mission = ConstructObject<UGloamMissionData>(Game, FName(TEXT("RecapMission")));
    Goal = ConstructObject<UGloamObjectiveGoal>(Mission, FName(TEXT("Goal")));
    Mission->mGoals.AddItem(Goal);
    Flow = ConstructObject<UGloamGameFlow>(Game);
    FGloamGameFlowEntry Entry;
    // The flow entry, the mission object and the statistics record filled in the first test share
    // the name RecapMission. Another name in one of them would part the mission from its weights
    // or its numbers.
    Entry.Name = FName(TEXT("RecapMission"));
    Entry.ContentList = Mission;
    Entry.PlayStyleWeights[0] = 1.f;
    Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions].AddItem(Entry);
    Game->mGameFlow = Flow;
    // The goal is added before its state is set, and AddOptional keeps the same order. It is left
    // active so that the recap opens on a running goal.
    Game->mObjectiveManager->AddObjective(Goal, FALSE);
    Game->mObjectiveManager->SetObjectiveState(Goal, GLOAMOBJ_Active, FALSE);
  }
  // Runs even when SetUp stopped at an ASSERT, hence the null checks. GMenuIsOpen is cleared
  // unconditionally because a test may end with its recap still open, and the global would carry
  // that into the next test.
  void TearDown() override {
    if (Platform) Platform->mUIInterface = SavedUI;
    if (Engine) {
      GEngine = SavedEngine;
      Engine->RemoveFromRoot();
    }
    GMenuIsOpen = FALSE;
    GCurrentGameInfo = SavedGame;
  }

  // An optional objective of the style in the goal's slot, running.
  UGloamGloamingObjective* AddOptional(UClass* _Class, INT _Slot, BYTE _Style) {
    // The objective is created inside the goal and also stored in its slot. The style goes into
    // OwnerListIndex, which decides whether the recap lists the objective under the dominant
    // style.
    auto* Objective = ConstructObject<UGloamGloamingObjective>(_Class, Goal);
    Objective->OwnerListIndex = _Style;
    Goal->mGloamingObjectives[_Slot] = Objective;
    Game->mObjectiveManager->AddObjective(Objective, FALSE);
    Game->mObjectiveManager->SetObjectiveState(Objective, GLOAMOBJ_Active, FALSE);
    EXPECT_EQ(GetObjectiveState(Objective), GLOAMOBJ_Active);
    return Objective;
  }
  // The recap's menu for the test movie; the component opens without it, as without a HUD movie.
  void PrepareMenu() {
    Component = Game->UIComponentManager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
    ASSERT_TRUE(Component && Component->InitInfo);
    // A menu the component already has is shut down and dropped. The new one is not handed over
    // until Attach, so the opener runs with Component->Menu null and its request waits in
    // InitInfo.
    if (Component->Menu) Component->Menu->Shutdown();
    Component->Menu = nullptr;
    Component->MenuMovieName = FName(TEXT("MissionRecapMenu_mc"));
    Menu = ConstructObject<UGloamUIMissionRecapMenu>(Component);
    Menu->mMenuInfo = MenuInfo;
    Menu->mComponentKind = GLOAMUI_MissionRecapMenu;
    Sounds = ConstructObject<UGloamUIAudioSettings>(Game);
    Menu->mSoundSet = Sounds;
  }
  // The HUD movie's part of the open: the menu on its movie, then the movie's content; the top
  // screen once loaded.
  UGloamUIQuestRecapScreen* Attach() {
    // The component needs the menu, and the menu its movie, before OnContentLoaded runs. The
    // screen's symbol finishes loading in AdvanceLoads, so the top screen is read only after it.
    // The result is null if there is no screen manager or the top screen is of another class.
    Component->Menu = Menu;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Component->mbMenuAttached = 1;
    Component->OnContentLoaded(Component->MenuMovieName, Movie->GetVariableObject(TEXT("menu_mc")));
    Movie->AdvanceLoads();
    Movie->TickMovie(1.f);
    return Cast<UGloamUIQuestRecapScreen>(Menu->mScreenManager ? Menu->mScreenManager->GetTopScreen() : nullptr);
  }
  UGloamUIQuestRecapScreen* Open(UGloamObjectiveBase* _Goal) {
    PrepareMenu();
    // A failed ASSERT in PrepareMenu leaves only that helper, not the test, so the component is
    // checked again here.
    if (!Component) return nullptr;
    Component->ShowRecap(_Goal, FALSE);
    return Attach();
  }
  // Asked to close, or closed already.
  UBOOL Closing() const { return Menu->IsClosing() || !Component->IsMenuOpen(); }
  // Pressed is cleared after the menu's frame, so one assignment counts for one frame and a second
  // press must be set again. Loads the frame started are finished before returning.
  void Tick(FLOAT _Seconds) {
    Menu->Tick(_Seconds);
    Movie->AdvanceLoads();
    Actions->Pressed = FName();
  }
  // The panels' names as they began "_Intro", over the frames.
  std::vector<std::string> RevealOver(UGloamUIQuestRecapScreen* _Screen, INT _Frames) {
    // Polls the labels after each frame of 0.25 s. Panels that begin in the same frame are listed
    // in the order of RevealSteps.
    std::vector<std::string> Order;
    std::vector<const UGFxObject*> Seen;
    for (INT Frame = 0; Frame < _Frames; ++Frame) {
      Tick(0.25f);
      for (const FRevealStep& Step : _Screen->RevealSteps) {
        // A clip can stay on "_Intro" for several frames; remembering it by pointer records it
        // once.
        if (std::find(Seen.begin(), Seen.end(), Step.Clip) != Seen.end()) continue;
        if (Step.Clip->GetValue()->GetCurrentLabel() != L"_Intro") continue;
        Seen.push_back(Step.Clip);
        const std::wstring& Name = Step.Clip->GetValue()->GetName();
        // Narrows character by character, which is enough for the plain ASCII clip names compared
        // here.
        Order.push_back(std::string(Name.begin(), Name.end()));
      }
    }
    return Order;
  }

  FGFxCallRecorder Recorder;
  UGloamUIMenuInfo* MenuInfo = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamEngine* Engine = nullptr;
  UEngine* SavedEngine = nullptr;
  URecapTestActions* Actions = nullptr;
  UPlatformManager* Platform = nullptr;
  UPlatformManagerUIInterface* SavedUI = nullptr;
  URecapTestQuestions* Questions = nullptr;
  UGloamMissionData* Mission = nullptr;
  UGloamObjectiveGoal* Goal = nullptr;
  UGloamGameFlow* Flow = nullptr;
  UGloamUIMissionRecapMenuComponent* Component = nullptr;
  UGloamUIMissionRecapMenu* Menu = nullptr;
  UGloamUIAudioSettings* Sounds = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST_F(MissionRecapScreenTest, TheStoryRecapRevealsItsPanelsInOrderListingTheDominantStylesObjectives) {
  UGloamStatsTracker* Tracker = GetStatsTracker();
  ASSERT_TRUE(Tracker);
  // With weight 1 on style 0 alone, these 5 put the classic style in the lead. The 2 in Stat03
  // comes back below as the text of the Kills row.
  Tracker->GetOrAddRecord(FName(TEXT("RecapMission"))).Stat27 = 5;
  Tracker->GetOrAddRecord(FName(TEXT("RecapMission"))).Stat03 = 2;
  // Three styles are mixed on purpose of the filter: the classic and the hybrid objective must be
  // listed, the opportunist's left out. Slot 2 gets none, so the list also has a gap to pass over.
  AddOptional(UGloamGloamingObjective_NoNPCDetections::StaticClass(), 0, GLOAMPLAYSTYLE_ClassicGloam);
  AddOptional(UGloamGloamingObjective::StaticClass(), 1, GLOAMPLAYSTYLE_Opportunist);
  AddOptional(UGloamGloamingObjective::StaticClass(), 3, GLOAMPLAYSTYLE_Hybrid);

  UGloamUIQuestRecapScreen* Screen = Open(Goal);
  ASSERT_TRUE(Screen);
  ASSERT_TRUE(Screen->IsA(UGloamUIStoryMissionRecapScreen::StaticClass()));
  EXPECT_EQ(Screen->Goal, Goal);
  EXPECT_EQ(Screen->PlayStyle, GLOAMPLAYSTYLE_ClassicGloam) << "the lights put out lead";
  EXPECT_TRUE(Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_MissionRecap);
  // While the recap holds him the hero is hidden from the AI, marked and passive.
  EXPECT_TRUE(Hero->IsIgnoredByAI());
  EXPECT_TRUE(Hero->mHeroFlags & HEROFLAG_HitsIgnored);
  for (const FRevealStep& Step : Screen->RevealSteps) EXPECT_FALSE(Step.Clip->GetVisible()) << "every panel starts hidden";

  // 0.5 s of delay, then a panel every 0.25 s: the play style, the objectives of style 0 and 3
  // (not the opportunist's), the statistics without the loot rows (the mission holds none).
  const std::vector<std::string> Expected = {
      "playStyle_mc",       "gloamingTitle_mc", "GloamingObj_0", "GloamingObj_3", "statsTitle_mc",
      "MissionRecap_Stat_MonetaryValueOfLootPickedUp", "MissionRecap_Stat_NbPickPockets",
      "MissionRecap_Stat_NbLockPicks", "MissionRecap_Stat_KOs", "MissionRecap_Stat_Suspicious",
      "MissionRecap_Stat_NbDetections", "MissionRecap_Stat_Kills"};
  // Attach does not call Menu->Tick, so the reveal has not begun to count and the new times hold
  // from its start.
  Screen->RevealDelay = 0.5f;
  Screen->RevealInterval = 0.25f;
  // Two frames of 0.25 s use up the 0.5 s of delay exactly, and the first panel begins only in the
  // frame after.
  EXPECT_EQ(RevealOver(Screen, 2), std::vector<std::string>{}) << "nothing during the delay";
  // Twelve panels at one per frame take twelve frames. The two more let the reveal end and would
  // show any panel beyond the expected ones.
  EXPECT_EQ(RevealOver(Screen, (INT)Expected.size() + 2), Expected);
  EXPECT_TRUE(Screen->IsRevealDone());
  UGFxObject* Kills = Screen->StatsHolder->GetObject(TEXT("MissionRecap_Stat_Kills"));
  ASSERT_TRUE(Kills);
  EXPECT_EQ(Kills->GetObject(TEXT("valueTxt_mc"))->GetObject(TEXT("textField"))->GetText(), FString(TEXT("2")));
  // Kills is the seventh statistics row, so six rows of height 30 lie above it: y is 180.
  EXPECT_EQ(Kills->GetFloat(TEXT("y")), 6 * 30.f) << "the rows stack by their heights";
  ASSERT_TRUE(Menu->mContextBar);
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("Menu_Continue")));
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("MissionRecapMenu_RestartMission")));

  // Closing gives the hero back and lets the HUD and the engine go.
  Menu->RequestClose();
  // Checked before the movie moves again: the request itself frees the hero, while the engine's
  // bit is checked only after the closing has played out.
  EXPECT_FALSE(Hero->IsIgnoredByAI());
  EXPECT_FALSE(Hero->mHeroFlags & HEROFLAG_HitsIgnored);
  // At most ten steps of half a second, so a menu that never closes fails the check below instead
  // of hanging the test.
  for (INT Frame = 0; Frame < 10 && Component->IsMenuOpen(); ++Frame) {
    Movie->TickMovie(0.5f);
    Movie->AdvanceLoads();
  }
  EXPECT_FALSE(Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_MissionRecap);
}

TEST_F(MissionRecapScreenTest, WithoutAGoalNoPanelShowsAndTheRevealEndsAfterItsDelay) {
  PrepareMenu();
  ASSERT_TRUE(Component);
  // A record no running objective names opens the story recap without a goal.
  Component->OpenRecap(FGloamObjectiveRecapRecord(), FALSE);
  // The opener must have left exactly one screen request for Attach to pick up.
  ASSERT_EQ(Component->InitInfo->Entries.Num(), 1);
  UGloamUIQuestRecapScreen* Screen = Attach();
  ASSERT_TRUE(Screen);
  EXPECT_EQ(Screen->Goal, nullptr);
  EXPECT_EQ(Screen->RevealSteps.Num(), 0);
  // An index of -1 means that no step is running. It holds from the start here, so IsRevealDone
  // must also wait for the delay: false at 0.5 s, true at 1.0 s.
  EXPECT_EQ(Screen->RevealIndex, -1);
  Screen->RevealDelay = 1.f;
  Tick(0.5f);
  EXPECT_FALSE(Screen->IsRevealDone());
  Tick(0.5f);
  EXPECT_TRUE(Screen->IsRevealDone());
  // The continue input works at once: with a pad it closes the recap.
  GUsingKeyboardMouse = 0;
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_TRUE(Closing());
}

TEST_F(MissionRecapScreenTest, ContinueDuringTheRevealSkipsToTheEndAndOnlyAPadClosesAfterIt) {
  AddOptional(UGloamGloamingObjective::StaticClass(), 3, GLOAMPLAYSTYLE_Hybrid);
  UGloamUIQuestRecapScreen* Screen = Open(Goal);
  ASSERT_TRUE(Screen);
  Screen->RevealDelay = 0.f;
  Screen->RevealInterval = 0.25f;
  RevealOver(Screen, 2);
  // Makes sure the reveal is really under way: it has passed step 0 and has not ended, which would
  // read -1. Otherwise the skip below would prove nothing.
  ASSERT_GT(Screen->RevealIndex, 0);
  GUsingKeyboardMouse = 1;
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_EQ(Screen->RevealIndex, -1);
  // Covers the panels whose turn had not come as well: the skip must show them too and leave them
  // all at rest on "_Default".
  for (const FRevealStep& Step : Screen->RevealSteps) {
    EXPECT_TRUE(Step.Clip->GetVisible());
    EXPECT_EQ(Step.Clip->GetValue()->GetCurrentLabel(), L"_Default");
  }
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_FALSE(Closing()) << "with the keyboard and mouse the context bar's entry closes it";
  // Only the input device changes between this press and the one before, so the device alone
  // decides whether the recap closes.
  GUsingKeyboardMouse = 0;
  Actions->Pressed = FName(TEXT("Menu_Continue"));
  Tick(0.1f);
  EXPECT_TRUE(Closing());
  // The flag is global and outlives the test, so it is set back to the keyboard.
  GUsingKeyboardMouse = 1;
}

TEST_F(MissionRecapScreenTest, TheRestartQuestionFollowsTheContextAndItsYesLoadsTheChapter) {
  UGloamUIQuestRecapScreen* Screen = Open(Goal);
  ASSERT_TRUE(Screen);
  // The context changes between the two requests while the same screen stays open, so it must be
  // read when the question is asked, not when the recap opens.
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, TRUE);
  Actions->Pressed = FName(TEXT("MissionRecapMenu_RestartMission"));
  Tick(0.1f);
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, FALSE);
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnSideQuest, TRUE);
  // A click on the context bar's entry, in any case, asks too.
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
  // The mask keeps the upper 16 bits of the event id and zeroes the lower: an id of 0x00051234
  // would give the channel 0x00050000.
  Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("missionrecapmenu_restartmission"));
  Tick(0.1f);
  EXPECT_EQ(Questions->Asked, (TArray<INT>{RECAPQUESTION_RestartMission, RECAPQUESTION_RestartSideQuest}));

  // The answer 1 is the cancel and 0 the yes.
  Screen->OnDialogConfirmationEvent(1);
  EXPECT_FALSE(Closing()) << "cancelled: the recap stays";
  // The log starts after the cancelled answer and before the yes, so it counts what the yes brings
  // about.
  FBusLog Bus({(INT)BROADCAST_UILevelActionFirst + (INT)UILEVELACTION_LoadChapter});
  Screen->OnDialogConfirmationEvent(0);
  EXPECT_TRUE(Closing());
  for (INT Frame = 0; Frame < 10 && Component->IsMenuOpen(); ++Frame) {
    Movie->TickMovie(0.5f);
    Movie->AdvanceLoads();
  }
  EXPECT_EQ(Bus.CountOf((INT)BROADCAST_UILevelActionFirst + (INT)UILEVELACTION_LoadChapter), 1) << "the chapter loads once the menu has closed";
}

TEST(MissionRecapMenuSoundTest, TheRecapsOwnKindsComeFromItsEntriesAndTheRestFromTheBase) {
  auto* Menu = ConstructObject<UGloamUIMissionRecapMenu>(UObject::GetTransientPackage());
  auto* Shared = ConstructObject<UGloamUIAudioSettings>(Menu);
  auto* Own = ConstructObject<UGloamUIAudioSettings>(Menu);
  // Each call makes a separate object, so the pointer comparisons below tell exactly which entry
  // was returned.
  auto Event = [&](const TCHAR* _Name) { return ConstructObject<UAkEvent>(Menu, FName(_Name)); };
  // Fills the base kinds 0 to 33, so a null result below cannot come from a short base list.
  for (INT Kind = 0; Kind < 34; ++Kind) Shared->mMenuSounds.AddItem(Event(*FString::Printf(TEXT("Base%d"), Kind)));
  Shared->mMissionRecapEvents[0] = Event(TEXT("Shown"));
  Shared->mMissionRecapEvents[8] = Event(TEXT("StatsRow"));
  Shared->mMissionRecapEvents[9] = Event(TEXT("RecapOpen"));
  Own->mMissionRecapOpenEvent = Event(TEXT("OwnOpen"));
  Menu->mSoundSet = Shared;
  Menu->mMenuSoundSet = Own;
  // Kinds from 24 on index the recap entries less 24: 24 gives entry 0 and 32 gives entry 8. Kind
  // 7 is mapped apart, to entry 9.
  EXPECT_EQ(Menu->GetMenuSound(24), Shared->mMissionRecapEvents[0]);
  EXPECT_EQ(Menu->GetMenuSound(32), Shared->mMissionRecapEvents[8]);
  EXPECT_EQ(Menu->GetMenuSound(7), Shared->mMissionRecapEvents[9]);
  EXPECT_EQ(Menu->GetMenuSound(9), Shared->mMenuSounds(9)) << "an empty entry: the base's";
  // Kind 6 comes from the menu's own set, not the shared one, although the shared list has a sound
  // at 6.
  EXPECT_EQ(Menu->GetMenuSound(6), Own->mMissionRecapOpenEvent);
  // Kind 25 leads to entry 1, which is unset. The result is null even though mMenuSounds holds a
  // sound at index 25.
  EXPECT_EQ(Menu->GetMenuSound(25), nullptr) << "no entry and no base sound";
  EXPECT_EQ(Menu->GetMenuSound(4), Shared->mMenuSounds(4));
  // Without the shared set the lookup must give null, even with the menu's own set still in place.
  Menu->mSoundSet = nullptr;
  EXPECT_EQ(Menu->GetMenuSound(24), nullptr);
}

}  // namespace
