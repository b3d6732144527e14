// The front end's screens over the main menu of a front-end game: the root screen's entries, the
// difficulty list and the custom hardest points, the save slots and their load options, and the
// member-account form against an account state the test sets.
#include "FrontEnd/GloamUIMainDifficultyScreen.h"
#include "FrontEnd/GloamUIMainMenuHLMScreen.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamDifficultySettings.h"
#include "GloamGameInfo.h"
#include "GloamPlatformManagerUI.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "PlatformManager.h"
#include "PlatformSave.h"
#include "PlatformManagerPC.h"
#include "SteamApi.h"
#include "UnCommandLine.h"
#include "CoreSwitches.h"
#include "GloamHelpers.h"
#include "UnConfig.h"
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnGFxObjects.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// An online layer whose member account the test sets.
class FAccountOnline : public IPlatformOnlineService {
public:
  // The registration test relies on these defaults: with this account state and an empty address,
  // polling the account ends in the registration form.
  INT Account = 3;
  INT Service = 1;
  FString Address;
  // The addresses handed to SubmitEmail in order, so a test can check both what was sent and that
  // it was sent once.
  TArray<FString> Submitted;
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
  INT GetAccountConnectionState() override { return Account; }
  UBOOL GetAccountEmail(FString& _Out) override {
    // The address is copied out even when it is empty; the return value tells the caller whether
    // there is one.
    _Out = Address;
    return !Address.IsEmpty();
  }
  void SubmitEmail(const ANSICHAR* _Email) override { Submitted.AddItem(FString(_Email)); }
};

// Runs the main menu inside a menu game spawned into a built level. The platform's dialogs go to
// an interface that keeps what it was shown, and the tests answer through Confirm or call a
// screen's answer handler directly.
class FFrontEndScreensTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    Engine->InitExecChain();
    Level = std::make_unique<FTestLevelBuilder>();
    Game = Level->Spawn<AGloamMenuGameInfo>(FVector());
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    auto* Component = Game->UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
    ASSERT_NE(Component, nullptr);
    Menu = Cast<UGloamUIMainMenu>(Component->Menu);
    ASSERT_NE(Menu, nullptr);
    Platform = UPlatformManager::Get();
    // The platform manager is not made by this fixture, so its own interface is kept here and put
    // back in TearDown.
    SavedUI = Platform->mUIInterface;
    Boxes = ConstructObject<UGloamPlatformManagerUI>(Platform);
    Platform->mUIInterface = Boxes;
  }
  void TearDown() override {
    Platform->mUIInterface = SavedUI;
    // The level goes before the base fixture is taken down, the reverse of the order in SetUp.
    Level.reset();
    FSaveTest::TearDown();
  }
  // Makes a screen that belongs to the menu but is not on the screen manager's stack, so filling
  // it or clicking in it moves no other screen by itself. A negative _Data gives the screen null
  // data. Otherwise the number travels as SelectedIndex, which the screens read in their own way:
  // the load options take it as a slot, the slot list as its mode.
  template <class T> T* MakeScreen(INT _Data = -1) {
    T* Screen = ConstructObject<T>(Menu);
    Screen->Menu = Menu;
    UGloamUIMenuScreenData* Data = nullptr;
    if (_Data >= 0) {
      Data = ConstructObject<UGloamUIMenuScreenData>(Screen);
      Data->SelectedIndex = _Data;
    }
    Screen->SetScreenData(Data);
    return Screen;
  }
  // An empty list object of the CLIK class, made in the menu's movie. The screens fill it in
  // FillDataProvider, and Entry and Length read it back.
  UGFxObject* Provider() { return Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider")); }
  UGFxObject* Entry(UGFxObject* _Provider, INT _Index) { return _Provider->GetElement(_Index).o; }
  INT Length(UGFxObject* _Provider) { return (INT)_Provider->GetFloat(TEXT("length")); }
  // Carries just the index, which is enough for the list handlers it is passed to. The root
  // screen's click reads the option id under "itemData" instead, so its test builds a fuller
  // event.
  UGFxObject* IndexEvent(INT _Index) {
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("index"), _Index);
    return Event;
  }
  // A clip with a text field, as the point texts are.
  UGFxObject* TextClip() {
    UGFxObject* Clip = Menu->CreateMovieObject(TEXT("Object"));
    Clip->SetObject(TEXT("textField"), Menu->CreateMovieObject(TEXT("Object")));
    return Clip;
  }
  // Reads back through the nested "textField", so it works on a clip laid out like the one
  // TextClip makes.
  static FString Text(UGFxObject* _Clip) { return _Clip->GetObject(TEXT("textField"))->GetText(); }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamMenuGameInfo* Game = nullptr;
  UGloamUIMainMenu* Menu = nullptr;
  UPlatformManager* Platform = nullptr;
  UPlatformManagerUIInterface* SavedUI = nullptr;
  UGloamPlatformManagerUI* Boxes = nullptr;
};

// The difficulty levels and the custom hardest definition in the managers' defaults while a test
// runs.
struct FDifficultyData {
  // Fills the class defaults with a list of _Levels levels, all with the same multiplier, and one
  // custom mode. The former pointers are read first, since the defaults are shared with everything
  // else that runs in the process.
  FDifficultyData(INT _Levels, INT _DefaultLevel, FLOAT _Multiplier) {
    Difficulty = GetDefault<UGloamDifficultyManager>();
    Hardest = GetDefault<UGloamCustomHardestModeManager>();
    SavedList = Difficulty->mDifficultyList;
    SavedSwitches = Hardest->mSwitchesSettings;
    auto* List = ConstructObject<UGloamDifficultySettingsList>(UGloamDifficultySettingsList::StaticClass());
    List->mAllowedClass = UGloamDifficultySettings::StaticClass();
    for (INT Index = 0; Index < _Levels; ++Index) {
      auto* Level = ConstructObject<UGloamDifficultySettings>(UGloamDifficultySettings::StaticClass());
      Level->NameKey = FString::Printf(TEXT("Level%d"), Index);
      // With (4, 2, 1.f) the third level is the default. With no levels the loop does not run and
      // the list stays empty, which the points test uses.
      Level->bDefault = Index == _DefaultLevel;
      Level->PointsMultiplier = _Multiplier;
      List->ReferencedObjects.AddItem(Level);
    }
    Difficulty->mDifficultyList = List;
    Mode = ConstructObject<UGloamCustomModeSwitchesSettings>(UGloamCustomModeSwitchesSettings::StaticClass());
    Mode->NameKey = TEXT("Custom");
    Mode->SwitchPoints[CHM_IronMan] = 10;
    Mode->SwitchPoints[CHM_Ghost] = 25;
    // One category whose mask holds both switches. Their points are 10 and 25, so both together
    // make 35.
    Mode->Categories.AddItem({TEXT("Rules"), TEXT("Rules_Desc"), (1 << CHM_IronMan) | (1 << CHM_Ghost)});
    Hardest->mSwitchesSettings = Mode;
  }
  ~FDifficultyData() {
    // Restoring in the destructor also covers a test that an ASSERT leaves early, and a loop that
    // builds fresh data for each case.
    Difficulty->mDifficultyList = SavedList;
    Hardest->mSwitchesSettings = SavedSwitches;
  }
  UGloamDifficultyManager* Difficulty;
  UGloamCustomHardestModeManager* Hardest;
  UGloamDifficultySettingsList* SavedList;
  UGloamCustomModeSwitchesSettings* SavedSwitches;
  UGloamCustomModeSwitchesSettings* Mode = nullptr;
};

// -- Load options ------------------------------------------------------------------------------------

TEST_F(FFrontEndScreensTest, LoadOptionsListTheSavesTheWorldAllowsNewestFirstWithTheirKindAsId) {
  // The config and the ini name are global. They are swapped for a local config here, so the old
  // values must be put back before this function returns and Config is destroyed.
  FConfigCacheIni* const SavedConfig = GConfig;
  const std::string SavedIni = GEngineIni;
  FConfigCacheIni Config;
  GConfig = &Config;
  // The name is replaced before SetString, which stores the transition map under it.
  std::snprintf(GEngineIni, MAX_INI_FILENAME, "%s", "FrontEndTestEngine.ini");
  const FString TransitionMap = TEXT("EntryTransition");
  EXPECT_TRUE(Config.SetString(TEXT("URL"), TEXT("TransitionMap"), *TransitionMap, GEngineIni));
  // Kinds 0, 2 and 3 in slot 1: the checkpoint oldest, the instant save later on the same day as
  // the hub save; slot 2's hub save was made in the transition map.
  WriteSave(1, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 24, 23, 59, 59));
  WriteSave(1, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, TEXT("Map_A"), 2014, 2, 25, 9, 30, 0));
  WriteSave(1, SaveKind_Instant, MakeSaveInfo(SaveKind_Instant, TEXT("Map_A"), 2014, 2, 25, 9, 30, 1));
  // The map name is written in lower case, so leaving this save out takes a comparison that
  // ignores case. It is also the newest save of slot 2 and would head the list if it got through.
  WriteSave(2, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, *TransitionMap.ToLower(), 2015, 1, 1));
  WriteSave(2, SaveKind_Instant, MakeSaveInfo(SaveKind_Instant, TEXT("Map_A"), 2014, 1, 1));
  ReadSlot(1);
  ReadSlot(2);
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  AGloamGameInfo* World = Level->Spawn<AGloamGameInfo>(FVector());
  // The list depends on the current game's level script globals, so an ordinary game stands in for
  // the front-end one while the cases run.
  GCurrentGameInfo = World;
  // Fills the load options for one slot and returns the save kinds in list order, checking on the
  // way what holds for any of the lists.
  const auto Kinds = [&](INT _Slot) {
    auto* Options = MakeScreen<UGloamUILoadOptionsScreen>(_Slot);
    UGFxObject* List = Provider();
    // Starts away from the first row, so the check for 0 below shows that filling the list resets
    // the selection.
    Options->SelectedIndex = 2;
    Options->FillDataProvider(List);
    EXPECT_EQ(Options->SelectedIndex, 0);
    EXPECT_EQ(Options->EntryCount, Length(List));
    std::vector<INT> Out;
    for (INT Index = 0; Index < Length(List); ++Index) {
      EXPECT_FALSE(Entry(List, Index)->GetString(TEXT("lastSaveDate")).IsEmpty());
      EXPECT_TRUE(Entry(List, Index)->GetString(TEXT("difficulty")).IsEmpty());
      Out.push_back((INT)Entry(List, Index)->GetFloat(TEXT("optionID")));
    }
    return Out;
  };
  // The instant save at 9:30:01 comes before the hub save at 9:30:00, so seconds count. The
  // checkpoint is from 23:59:59 the day before and comes last, so the date must outweigh the time
  // of day. In the hub the checkpoint is left out.
  const struct {
    const TCHAR* Global;
    std::vector<INT> Slot1;
  } Cases[] = {
      {GLOBALVAR_PlayerInHub, {SaveKind_Instant, SaveKind_Regular}},
      {GLOBALVAR_PlayerOnMission, {SaveKind_Instant, SaveKind_Regular, SaveKind_Checkpoint}},
      {GLOBALVAR_PlayerOnSideQuest, {SaveKind_Instant, SaveKind_Regular, SaveKind_Checkpoint}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Global);
    // A fresh store for each case, so the global of the case before does not linger beside the new
    // one.
    World->mLevelScriptGlobals = FLevelScriptGlobalStore();
    World->mLevelScriptGlobals.SetValue(Case.Global, TRUE);
    EXPECT_EQ(Kinds(1), Case.Slot1);
    EXPECT_EQ(Kinds(2), (std::vector<INT>{SaveKind_Instant})) << "never a save of the transition map";
  }
  // GConfig still points at the local Config here and GCurrentGameInfo at a game of the test's
  // level, so both go back before either is gone.
  GCurrentGameInfo = SavedGame;
  GConfig = SavedConfig;
  std::snprintf(GEngineIni, MAX_INI_FILENAME, "%s", SavedIni.c_str());
}

TEST_F(FFrontEndScreensTest, LoadOptionsCopyTheSlotsFilesOverTheCurrentOnesAndAFailedWriteLoadsNothing) {
  FSteamClient& Steam = FSteamClient::Get();
  Steam.Reset();
  Steam.SetRunning(true);
  ASSERT_TRUE(Steam.Init());
  // Resets the Steam client on the way out, also when an ASSERT leaves the test early, so neither
  // the files nor the failing writes reach other tests.
  struct FRestore {
    ~FRestore() { FSteamClient::Get().Reset(); }
  } Restore;
  ISteamRemoteStorage* Cloud = SteamRemoteStorage();
  const std::string Checkpoint = "checkpoint of slot 2", Instant(3000, 'i');
  // The file names hold the slot number and a letter for the kind. Slot 2 has a checkpoint and an
  // instant save, slot 0 just a regular one, so the copy meets both a kind missing at the target
  // and a kind missing at the source.
  ASSERT_TRUE(Cloud->FileWrite("Gloam2C.sav", Checkpoint.data(), (int32_t)Checkpoint.size()));
  ASSERT_TRUE(Cloud->FileWrite("Gloam2I.sav", Instant.data(), (int32_t)Instant.size()));
  ASSERT_TRUE(Cloud->FileWrite("Gloam0R.sav", "old", 3));
  // A missing file reads as an empty string: its size is held at zero or above before the buffer
  // is made.
  const auto Read = [&](const char* _Name) {
    std::string Bytes((size_t)Max(Cloud->GetFileSize(_Name), 0), '\0');
    if (!Bytes.empty()) Cloud->FileRead(_Name, Bytes.data(), (int32_t)Bytes.size());
    return Bytes;
  };
  auto* Options = MakeScreen<UGloamUILoadOptionsScreen>(2);
  EXPECT_TRUE(Options->CopySaveSlotFiles(2, 2)) << "a slot over itself copies nothing";
  EXPECT_FALSE(Cloud->FileExists("Gloam2R.sav"));

  // A write that fails: the current slot stays, nothing loads, the menu stays open.
  Engine->mCurrentSaveSlot = 0;
  Options->SelectedOptionId = SaveKind_Instant;
  Steam.SetRemoteStorageFailWrites(true);
  // The copy comes before anything else takes effect. Its failure must leave the slot, the pending
  // load, the travel address and the menu as they were, and each of the four is checked.
  Options->OnDialogAccepted();
  EXPECT_EQ(Engine->mCurrentSaveSlot, 0);
  EXPECT_EQ(GPendingSlotPostLoad, 0);
  EXPECT_TRUE(Engine->TravelURL.IsEmpty());
  EXPECT_FALSE(Menu->IsClosing());
  // Writes work again from here, so the same copy can now be seen to succeed.
  Steam.SetRemoteStorageFailWrites(false);

  EXPECT_TRUE(Options->CopySaveSlotFiles(2, 0));
  EXPECT_EQ(Read("Gloam0C.sav"), Checkpoint);
  EXPECT_EQ(Read("Gloam0I.sav"), Instant);
  EXPECT_EQ(Read("Gloam0R.sav"), "old") << "a kind the source lacks stays";
  // A kind that neither slot has is not created by the copy.
  EXPECT_FALSE(Cloud->FileExists("Gloam0BBQ.sav"));
}

// -- The front end's screen operations -----------------------------------------------------------------

TEST_F(FFrontEndScreensTest, TheLeaderboardSelectionOpensTheBoardOfItsOptionAndNothingForOthers) {
  // The last two rows lie just outside the options 0 to 2, one on either side, and must open
  // nothing.
  const struct {
    INT Option;
    UClass* Expected;
  } Cases[] = {{0, UGloamUILeaderboardsMenuChallengeScreen::StaticClass()},
               {1, UGloamUILeaderboardsMenuCustomHardestModeScreen::StaticClass()},
               {2, UGloamUILeaderboardsMenuCrellinDLCScreen::StaticClass()},
               {3, nullptr},
               {-1, nullptr}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Option);
    auto* Screen = MakeScreen<UGloamUIMainLeaderboardsSelectionScreen>();
    // The top screen may be null when the stack is empty, so the test compares it with what was
    // there before instead of with a fixed screen.
    UGloamUIMenuScreen* const Before = Menu->mScreenManager->GetTopScreen();
    Screen->SelectedBoard = Case.Option;
    Screen->OpenSelectedLeaderboardScreen();
    UGloamUIMenuScreen* Top = Menu->mScreenManager->GetTopScreen();
    if (Case.Expected) {
      ASSERT_NE(Top, Before);
      EXPECT_EQ(Top->GetClass(), Case.Expected);
      // Takes the opened screen off by hand and clears the transition flag, so the next case
      // starts from the same stack with no transition running.
      Menu->mScreenManager->Screens.Pop();
      Menu->mScreenManager->bTransitionRunning = FALSE;
    } else {
      EXPECT_EQ(Top, Before);
    }
  }
}

TEST_F(FFrontEndScreensTest, TheMemberPromptIsChosenOnlyWithoutNOHLMAndMarkedDoneOnce) {
  FAccountOnline Online;
  IPlatformOnlineService* const SavedOnline = Platform->mOnline;
  Platform->mOnline = &Online;
  // A copy of the text, since the command line is replaced several times below.
  const FString SavedCmdLine = appCmdLine();
  struct FRestore {
    UPlatformManager* Platform;
    IPlatformOnlineService* Online;
    FString CmdLine;
    // The switches are read anew after the command line is back; without that they would keep the
    // answers for the test's last one. RestoreProfile below is declared later, so it is undone
    // first.
    ~FRestore() {
      Platform->mOnline = Online;
      appSetCmdLine(*CmdLine);
      ResetCoreSwitches();
    }
  } Restore{Platform, SavedOnline, SavedCmdLine};
  UPlatformProfileSettings* const SavedProfile = Platform->mProfileSettings;
  UPlatformSave* const SavedSave = Platform->mSave;
  // The platform gets a save and a profile object of its own for this test, so marking the prompt
  // as done changes the test's profile and not the one that was there.
  Platform->mSave = ConstructObject<UPlatformSavePC>(UPlatformSavePC::StaticClass(), Platform);
  Platform->mProfileSettings = ConstructObject<UPlatformProfileSettingsPC>(UPlatformProfileSettingsPC::StaticClass(), Platform);
  Platform->mProfileSettings->Init();
  struct FRestoreProfile {
    UPlatformManager* Platform;
    UPlatformProfileSettings* Profile;
    UPlatformSave* Save;
    ~FRestoreProfile() {
      // Pending save tasks must finish while the test's save object is still in place.
      Platform->mSave->WaitForTasks();
      Platform->mProfileSettings = Profile;
      Platform->mSave = Save;
    }
  } RestoreProfile{Platform, SavedProfile, SavedSave};
  // A reference into the live profile data, taken after the profile was swapped. It therefore
  // shows the change that MarkMemberPromptDone makes further down.
  DWORD& Flags = Platform->GetProfileSettingsData().Group4Flags;
  Flags &= ~PROFILE_AccountPromptDone;
  appSetCmdLine("Gloam GloamFrontEnd");
  // The switches are kept from the last time they were read, so each change of the command line
  // needs this reset before it shows.
  ResetCoreSwitches();
  EXPECT_TRUE(ShouldShowMemberScreen());
  appSetCmdLine("Gloam GloamFrontEnd -NOHLM");
  ResetCoreSwitches();
  EXPECT_FALSE(ShouldShowMemberScreen()) << "whatever the profile says";
  appSetCmdLine("Gloam GloamFrontEnd");
  ResetCoreSwitches();

  // Counts the starts of blocking platform operations and ignores their ends. A save that begins
  // and ends adds 1, so two calls with a single save leave 1.
  INT Saves = 0;
  FHookRegistration Watch = GOnPlatformBlockingOperation.Add([&Saves](UBOOL _bBegins) { Saves += _bBegins ? 1 : 0; });
  MarkMemberPromptDone();
  MarkMemberPromptDone();
  EXPECT_EQ(Saves, 1);
  EXPECT_NE(Flags & PROFILE_AccountPromptDone, 0u);
  // The command line no longer carries the switch, so this time it is the profile flag that holds
  // the screen back.
  EXPECT_FALSE(ShouldShowMemberScreen());
}

TEST_F(FFrontEndScreensTest, DeletingInSaveModeTakesTheSlotAfterTheListIndex) {
  // Save mode lists from slot 1: its list index 1 is slot 2.
  WriteSave(1, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  WriteSave(2, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  // The engine's platform manager, with a save object that deletes the slot's files.
  UPlatformManager* const SavedManager = Engine->PlatformManager;
  Engine->PlatformManager = Platform;
  UPlatformSave* const SavedSave = Platform->mSave;
  Platform->mSave = ConstructObject<UPlatformSavePC>(UPlatformSavePC::StaticClass(), Platform);
  struct FRestoreSave {
    UGloamEngine* Engine;
    UPlatformManager* Manager;
    UPlatformSave* Save;
    // The save object is put back through the engine's platform manager, so this has to happen
    // while that is still the test's one. The other order would change the wrong manager.
    ~FRestoreSave() {
      Engine->PlatformManager->mSave = Save;
      Engine->PlatformManager = Manager;
    }
  } RestoreSave{Engine, SavedManager, SavedSave};
  auto* Screen = MakeScreen<UGloamUIMainSlotChoiceScreen>(SCM_SaveInGame);
  Screen->SelectedIndex = 1;
  Screen->OnDeleteSlotConfirmationEvent(1);
  // Runs the queued work before looking at the file. Without it a deletion still waiting in the
  // queue would go unnoticed and the check would pass for the wrong reason.
  Pool.ProcessQueuedWork();
  EXPECT_FALSE(ReadRawFile(2, SaveKind_Checkpoint).empty()) << "only the first answer deletes";
  Screen->OnDeleteSlotConfirmationEvent(0);
  Pool.ProcessQueuedWork();
  EXPECT_TRUE(ReadRawFile(2, SaveKind_Checkpoint).empty());
  // Slot 1 is the one that would be lost if the list index were taken as the slot number.
  EXPECT_FALSE(ReadRawFile(1, SaveKind_Checkpoint).empty());
  ASSERT_GT(Boxes->GetShown().Num(), 0);
  EXPECT_EQ(Boxes->GetShown().Last().DialogId, SLOTMSG_PleaseWait);
  EXPECT_TRUE(Screen->PleaseWaitMessage);
}

TEST_F(FFrontEndScreensTest, TheRootScreensCleanUpHidesTheTickerAndForgetsTheSummary) {
  Menu->mInfocastClip = Menu->CreateMovieObject(TEXT("Object"));
  Menu->mMessageClip = Menu->CreateMovieObject(TEXT("Object"));
  // Everything is shown first, so that finding it hidden afterwards is the work of
  // ClearMovieObjects.
  Menu->mInfocastClip->SetVisible(TRUE);
  Menu->mMessageClip->SetVisible(TRUE);
  Menu->mMenuFlags |= UGloamUIMainMenu::bInfocastVisible;
  auto* Root = MakeScreen<UGloamUIMainMenuMainScreen>();
  Root->mContinueSummaryClip = Menu->CreateMovieObject(TEXT("Object"));
  Root->ClearMovieObjects();
  EXPECT_FALSE(Menu->mInfocastClip->GetVisible());
  EXPECT_FALSE(Menu->mMessageClip->GetVisible());
  EXPECT_EQ(Menu->mMenuFlags & UGloamUIMainMenu::bInfocastVisible, 0u);
  EXPECT_EQ(Root->mContinueSummaryClip, nullptr);
}

}  // namespace

TEST_F(FFrontEndScreensTest, TheRootScreenListsNineEntriesAndAnUnknownIdOnlyClicks) {
  auto* Root = MakeScreen<UGloamUIMainMenuMainScreen>();
  UGFxObject* List = Provider();
  Root->FillDataProvider(List);
  ASSERT_EQ(Length(List), 9);
  TArray<INT> Ids;
  // The option ids are not the row numbers: 1 and 3 are missing, so row 1 carries id 2 and the
  // last row, 8, carries id 10.
  for (INT Index = 0; Index < 9; ++Index) Ids.AddItem((INT)Entry(List, Index)->GetFloat(TEXT("optionID")));
  EXPECT_EQ(Ids, (TArray<INT>{0, 2, 4, 5, 6, 7, 8, 9, 10})) << "no chapters, no change of slot";
  EXPECT_TRUE(Entry(List, 0)->GetBool(TEXT("disabled"))) << "nothing to continue";
  EXPECT_EQ(Entry(List, 1)->GetString(TEXT("CurrentAction")), FString(TEXT("Menu_Confirm")));

  UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
  UGFxObject* Data = Menu->CreateMovieObject(TEXT("Object"));
  // An id that no row of the list has. The click must neither open a screen nor show a dialog.
  Data->SetInt(TEXT("optionID"), 13);
  Event->SetObject(TEXT("itemData"), Data);
  const INT Screens = Menu->mScreenManager->Screens.Num();
  Root->OnListItemClick(Event);
  EXPECT_EQ(Menu->mScreenManager->Screens.Num(), Screens);
  EXPECT_EQ(Boxes->GetShown().Num(), 0);
}

TEST_F(FFrontEndScreensTest, NewGameOnAUsedSlotAsksTheOverwriteQuestionFirst) {
  // A single save is enough to make slot 0 count as used, and it is read in before the root screen
  // asks about it.
  WriteSave(0, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  ReadSlot(0);
  Engine->mCurrentSaveSlot = 0;
  auto* Root = MakeScreen<UGloamUIMainMenuMainScreen>();
  Root->RequestNewGame();
  ASSERT_EQ(Boxes->GetShowingDialogId(), UGloamUIMainMenuMainScreen::QuestionOverwriteSlotOutGame);
  // The stack may be empty at this point, so the top screen is tested for null before its class is
  // looked at.
  EXPECT_FALSE(Menu->mScreenManager->GetTopScreen() && Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainDifficultyScreen::StaticClass()));
  // Answering with the first button is what moves on to the difficulty list.
  Boxes->Confirm(0);
  ASSERT_NE(Menu->mScreenManager->GetTopScreen(), nullptr);
  EXPECT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainDifficultyScreen::StaticClass()));
}

TEST_F(FFrontEndScreensTest, TheDifficultyListOpensOnTheDefaultLevelAndItsLastEntryNeedsNoQuestion) {
  // Four levels with the third as the default: the list has those four and one more for the custom
  // mode, five in all, and opens on index 2.
  FDifficultyData Data(4, 2, 1.f);
  auto* Screen = MakeScreen<UGloamUIMainDifficultyScreen>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  EXPECT_EQ(Length(List), 5);
  EXPECT_EQ(Screen->SelectedIndex, 2);
  EXPECT_FALSE(Entry(List, 0)->GetValue()->Find(L"optionID")) << "the entries carry no option id";

  // Index 4 is the row after the last level. It opens the custom screen at once, with no dialog in
  // between.
  Screen->OnListItemClick(IndexEvent(4));
  EXPECT_EQ(Boxes->GetShown().Num(), 0);
  ASSERT_NE(Menu->mScreenManager->GetTopScreen(), nullptr);
  EXPECT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainCustomHardestScreen::StaticClass()));

  // An ordinary level shows its question and waits for the answer.
  Screen->OnListItemClick(IndexEvent(1));
  EXPECT_EQ(Boxes->GetShowingDialogId(), UGloamUIMainDifficultyScreen::QuestionDifficultyChoice);
}

TEST_F(FFrontEndScreensTest, TheCustomHardestPointsFollowTheOptionsAndTheBaseLevel) {
  // The expected texts follow from the switch points: 10 + 25 = 35, and 35 * 1.5 = 52.5, which is
  // cut down to 52, not rounded up. The multiplier is written with six decimals.
  struct FCase {
    INT Levels;
    FLOAT Multiplier;
    UBOOL bIronMan, bGhost;
    const TCHAR *Total, *Modified, *MultiplierText;
  } const Cases[] = {
      {4, 1.5f, TRUE, TRUE, TEXT("35"), TEXT("52"), TEXT("1.500000")},
      {4, 1.5f, FALSE, FALSE, TEXT("0"), TEXT("0"), TEXT("1.500000")},
      // No level to take a multiplier from: the plain points.
      {0, 1.5f, TRUE, TRUE, TEXT("35"), TEXT("35"), TEXT("1.000000")},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Levels);
    // Built anew for each case and undone at the end of it, so the case without levels does not
    // see the four of the one before.
    FDifficultyData Data(Case.Levels, 0, Case.Multiplier);
    auto* Screen = MakeScreen<UGloamUIMainCustomHardestScreen>();
    Screen->TotalPointsText = TextClip();
    Screen->ModifiedTotalPointsText = TextClip();
    Screen->MultiplierText = TextClip();
    Screen->FillDataProvider(Provider());
    // The base is the last level and not the default one, which is level 0 here: four levels give
    // 3. With no levels it is -1, and the points are then multiplied by 1.
    EXPECT_EQ(Screen->BaseDifficulty, Case.Levels - 1) << "the last level";
    // The switches are set after the list is filled, because filling is what picks the base level
    // whose multiplier the totals use.
    Screen->OnToggleChanged(CHM_IronMan, Case.bIronMan);
    Screen->OnToggleChanged(CHM_Ghost, Case.bGhost);
    EXPECT_EQ(Text(Screen->TotalPointsText), FString(Case.Total));
    EXPECT_EQ(Text(Screen->ModifiedTotalPointsText), FString(Case.Modified));
    EXPECT_EQ(Text(Screen->MultiplierText), FString(Case.MultiplierText));
  }
}

TEST_F(FFrontEndScreensTest, TheCustomHardestRowsAreTheBaseLevelThenEachCategoryWithItsSwitches) {
  // Three levels, so the base level row holds the value 2. One category with two switches adds
  // three more rows, which makes four.
  FDifficultyData Data(3, 0, 1.5f);
  auto* Screen = MakeScreen<UGloamUIMainCustomHardestScreen>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  ASSERT_EQ(Length(List), 4);
  EXPECT_EQ((INT)Entry(List, 0)->GetFloat(TEXT("optionID")), 14) << "13 + one category";
  EXPECT_EQ((INT)Entry(List, 0)->GetFloat(TEXT("value")), 2);
  EXPECT_TRUE(Entry(List, 1)->GetBool(TEXT("bIsCategory")));
  EXPECT_EQ((INT)Entry(List, 2)->GetFloat(TEXT("optionID")), CHM_IronMan);
  EXPECT_EQ(Entry(List, 2)->GetString(TEXT("label")), Screen->LocalizeText(TEXT("CHM_IronMan")));
  EXPECT_EQ((INT)Entry(List, 3)->GetFloat(TEXT("count")), 25) << "the points unmultiplied";
  // An option's description counts its points under the base level.
  Screen->SelectedOptionId = CHM_Ghost;
  ASSERT_TRUE(Screen->FillDisplayerData());
  EXPECT_EQ((INT)Screen->DisplayerData->GetFloat(TEXT("count")), 37);
}

TEST_F(FFrontEndScreensTest, TheSlotListsFollowTheirModeAndMarkTheCurrentSlotsOwnEntry) {
  // Without any save: slot 0 for a new game, a free slot 1 to save into.
  auto* NewGame = MakeScreen<UGloamUIMainSlotChoiceScreen>(SCM_NewGame);
  UGFxObject* List = Provider();
  NewGame->FillDataProvider(List);
  ASSERT_EQ(Length(List), 1);
  EXPECT_TRUE(Entry(List, 0)->GetBool(TEXT("bIsEmpty")));
  EXPECT_EQ(Entry(List, 0)->GetString(TEXT("checkpointType")), NewGame->LocalizeText(TEXT("Global_SaveSlot_Active")));
  auto* Save = MakeScreen<UGloamUIMainSlotChoiceScreen>(SCM_SaveInGame);
  List = Provider();
  Engine->mCurrentSaveSlot = 0;
  Save->FillDataProvider(List);
  ASSERT_EQ(Length(List), 1);
  // The list to save into starts at slot 1, so index 0 already means slot 1.
  EXPECT_EQ(Save->GetSelectedSlot(), 1);
  EXPECT_EQ(Save->SelectedIndex, 0);

  // Slot 3 in use, slot 2 corrupted as a whole.
  WriteSave(3, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  ReadSlot(3);
  // The entry is marked as read and corrupt by hand, with no file behind it. The slot holds
  // nothing else, so the list must show it as corrupted and not as empty.
  Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bRead = 1;
  Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bCorrupt = 1;
  Engine->mCurrentSaveSlot = 3;
  // Slot 3 is current. The lists that start at slot 0 have it at index 3, while the one to save
  // into starts at slot 1 and has it at index 2. The corrupted slot can be picked where it would
  // be overwritten, but not where it would be loaded or selected.
  struct FCase {
    BYTE Mode;
    INT Entries, SelectedIndex;
    UBOOL bCorruptSelectable;
  } const Cases[] = {{SCM_NewGame, 4, 3, TRUE}, {SCM_SelectSlot, 4, 3, FALSE}, {SCM_SaveInGame, 4, 2, TRUE}, {SCM_Load, 4, 3, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Mode);
    auto* Screen = MakeScreen<UGloamUIMainSlotChoiceScreen>(Case.Mode);
    List = Provider();
    Screen->FillDataProvider(List);
    ASSERT_EQ(Length(List), Case.Entries);
    EXPECT_EQ(Screen->SelectedIndex, Case.SelectedIndex);
    EXPECT_EQ(Screen->GetSelectedSlot(), 3) << "the current slot's own entry";
    // Asks the screen for the row, since slot 2 sits at a different index in the list to save
    // into.
    UGFxObject* Corrupt = Entry(List, Screen->GetIndexOfSlot(2));
    EXPECT_EQ(!Corrupt->GetBool(TEXT("disabled")), Case.bCorruptSelectable);
    EXPECT_FALSE(Corrupt->GetBool(TEXT("bIsEmpty")));
  }
  // Counts over the whole test: four modes met the corrupted slot and three of them told the
  // player. The lists filled at the start, before any slot was corrupted, added none.
  EXPECT_EQ(Boxes->GetShown().Num(), 3) << "the corrupted-slot notice, except for a new game";
}

TEST_F(FFrontEndScreensTest, LoadOptionsInTheFrontEndStartTheRowsSaveKind) {
  // The regular save is neither the newest nor the oldest of the three, so being the one row left
  // is due to its kind and not to its date.
  WriteSave(0, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("GloamTestMap"), 2014, 2, 24));
  WriteSave(0, SaveKind_BBQ, MakeSaveInfo(SaveKind_BBQ, TEXT("GloamTestMap"), 2014, 2, 26));
  WriteSave(0, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, TEXT("GloamTestMap"), 2014, 2, 25));
  ReadSlot(0);
  Engine->mCurrentSaveSlot = 0;
  Menu->mMapName = TEXT("GloamTestMap");
  auto* Options = MakeScreen<UGloamUILoadOptionsScreen>(0);
  UGFxObject* List = Provider();
  Options->FillDataProvider(List);
  ASSERT_EQ(Length(List), 1) << "the back-up before a quest is never offered";
  EXPECT_EQ((INT)Entry(List, 0)->GetFloat(TEXT("optionID")), SaveKind_Regular);
  // The row's id is set by hand, as the click event carries just an index.
  Options->SelectedOptionId = SaveKind_Regular;
  Options->OnListItemClick(IndexEvent(0));
  ASSERT_EQ(Boxes->GetShowingDialogId(), 13) << "load the checkpoint";
  Boxes->Confirm(0);
  // The address is built from the saved map's name and an option for the chosen kind, here the
  // regular save.
  EXPECT_EQ(Engine->TravelURL.GetStdString(), "GloamTestMap?QUIET?loadregular");
  EXPECT_EQ(GPendingSlotPostLoad, 1);
  // The pending load and the travel address outlive the fixture's screens, so both are cleared for
  // the tests that follow.
  GPendingSlotPostLoad = 0;
  Engine->SetClientTravel(TEXT(""), TRAVEL_Partial);
}

TEST_F(FFrontEndScreensTest, RegisteringStartsFromTheDefaultAddressWithTheButtonOffUntilItChanges) {
  FAccountOnline Online;
  IPlatformOnlineService* const SavedOnline = Platform->mOnline;
  Platform->mOnline = &Online;
  struct FRestore {
    UPlatformManager* Platform;
    IPlatformOnlineService* Online;
    ~FRestore() { Platform->mOnline = Online; }
  } Restore{Platform, SavedOnline};
  auto* Screen = MakeScreen<UGloamUIMainMenuHLMScreen>(1);
  EXPECT_FALSE(Screen->HasFlag(UGloamUIMainMenuHLMScreen::bReturnToMainMenu));
  // Plain objects take the place of the text input and the button, which is enough for the screen
  // to set and for the test to read "enabled".
  Screen->EmailInput = Menu->CreateMovieObject(TEXT("Object"));
  Screen->SubmitButton = Menu->CreateMovieObject(TEXT("Object"));
  // The state is set by hand, so a single poll can be seen to lead from checking to the form.
  Screen->State = HLMS_Checking;
  Screen->PollAccount();
  EXPECT_EQ(Screen->State, HLMS_Form);
  EXPECT_EQ(Screen->Mode, HLM_Register);
  EXPECT_EQ(Screen->Email, Screen->LocalizeText(TEXT("TRC_HLM_Register_DefaultEmail")));
  EXPECT_FALSE(Screen->SubmitButton->GetBool(TEXT("enabled")));
  // The new text differs from the default address, and that switches the button on.
  Screen->OnEmailChanged(TEXT("someone@example.org"));
  EXPECT_TRUE(Screen->SubmitButton->GetBool(TEXT("enabled")));
  Screen->Submit();
  EXPECT_EQ(Screen->State, HLMS_Submitted);
  // Comparing the whole list also shows that the address was submitted once and unchanged.
  EXPECT_EQ(Online.Submitted, (TArray<FString>{TEXT("someone@example.org")}));

  // A failing monitor closes the screen; opened at start-up it gives way to the root screen.
  Menu->mScreenManager->OpenScreen(UGloamUIMainMenuHLMScreen::StaticClass(), TRUE, nullptr);
  UGloamUIMenuScreen* Pushed = Menu->mScreenManager->GetTopScreen();
  ASSERT_TRUE(Pushed && Pushed->IsA(UGloamUIMainMenuHLMScreen::StaticClass()));
  // The monitor's result is delivered by hand. The stack must not be left empty: the root screen
  // has to be on top afterwards.
  Cast<UGloamUIMainMenuHLMScreen>(Pushed)->OnOnlineMonitorResultReceived(2);
  ASSERT_NE(Menu->mScreenManager->GetTopScreen(), nullptr);
  EXPECT_TRUE(Menu->mScreenManager->GetTopScreen()->IsA(UGloamUIMainMenuMainScreen::StaticClass()));
}
