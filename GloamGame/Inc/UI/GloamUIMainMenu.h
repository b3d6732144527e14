// The front end's main menu: its first screen, the info-cast ticker (the online daily messages or
// a notice, scrolling across the menu), the launch URL of the map the player chose, its entries by
// category, and the engine's and platform's knowledge that the menu is up.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "UnArray.h"
#include "UnObjBase.h"

class UGFxObject;

// In the main menu a front-end screen is a symbol of the menu's own movie; elsewhere it loads
// from its screen info.
void UseMainMenuSymbol(UGloamUIMenuScreen* _Screen, const TCHAR* _Symbol);

// A load was confirmed from a menu (Continue, a load option): the next map load reads a save.
extern UBOOL GGloamUILoadRequested;

// The loading screen a new game shows: one of the first mission's first level's loading screens,
// at random; empty when the mission list or the level names none.
FString GetNewGameLoadingScreen();

struct FGloamMainMenuEntry {
  FString Category;
  FString Name;
  FString Label;
  // Content's own value (not reflected: the property system has no 64-bit kind).
  QWORD Value = 0;
};
DECLARE_STRUCT(FGloamMainMenuEntry)

struct FGloamMainMenuCategory {
  FString Name;
  FString Label;
  TArray<FGloamMainMenuEntry> Entries;
};
DECLARE_STRUCT(FGloamMainMenuCategory)

enum EInfocastKind : INT {
  IK_Messages = 0,
  IK_NotSignedIn = 1,
  IK_ServerNotInitialized = 2,
  IK_ServerError = 3,
  IK_NetworkError = 4,
  IK_None = 5,
};

// How StartGame loads the map.
enum EGloamMapLoadKind : INT {
  MAPLOAD_Plain = 0,
  MAPLOAD_Checkpoint = 1,
  MAPLOAD_Chapter = 2,
  MAPLOAD_Instant = 3,
  MAPLOAD_Regular = 4,
  MAPLOAD_Bbq = 5,
};

class UGloamUIMainMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIMainMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    bSingleCategory = 1,
    bShowHiddenMaps = 2,
    bInfocastResolved = 4,
    bInfocastVisible = 8,
  };
  // The scrolling speed of the ticker, in movie units per second.
  static constexpr FLOAT InfocastScrollSpeed = 50.f;

  FString mMapName;
  FString mDefaultCategory;
  TArray<FGloamMainMenuCategory> mCategories;
  TArray<FGloamMainMenuEntry> mEntries;
  DWORD mMenuFlags = 0;
  INT mInfocastKind = IK_None;
  UGFxObject* mInfocastClip = nullptr;
  UGFxObject* mMessageClip = nullptr;
  FLOAT mMessageStartX = 0.f;
  // Where the text has scrolled out (minus its width); 0 until measured.
  FLOAT mMessageEndX = 0.f;
  TArray<FString> mMessages;
  INT mMessageIndex = 0;
  FString mCurrentMessage;

  void Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) override;
  void Shutdown() override;
  void Tick(FLOAT DeltaTime) override;
  void OnMovieLoaded(UBOOL _bShowBackground) override;
  // The component's init screens; without them the main screen for a signed-in user, else the
  // autosave notice.
  void OpenInitialScreens() override;
  UAkEvent* GetMenuSound(INT Kind) const override;

  // Starts a map: "open <map>?QUIET" with the load kind's option, the difficulty (and the custom
  // hardest set), the loading screen and the challenge type, handed to the main-menu component;
  // then the menu closes. An empty map, or a name that would add URL options of its own, starts
  // nothing.
  void StartGame(const FString& _MapName, INT _LoadKind, const FString& _LoadingScreenName = FString(),
                 INT _DifficultyIndex = -1, INT _CustomHardest = -1, INT _ChallengeType = -1);
  // The same on the new-game map (the map a new game opens).
  void StartGame(INT _LoadKind, const FString& _LoadingScreenName, INT _DifficultyIndex, INT _CustomHardest) {
    StartGame(GetNewGameMapName(), _LoadKind, _LoadingScreenName, _DifficultyIndex, _CustomHardest, -1);
  }
  void StartChallenge(const FString& _MapName, const FString& _LoadingScreenName, INT _ChallengeType);
  // The console command StartGame hands on; empty (with a warning) for names it refuses.
  static FString BuildStartGameCommand(const FString& _MapName, INT _LoadKind, const FString& _LoadingScreenName,
                                       INT _DifficultyIndex, INT _CustomHardest, INT _ChallengeType);
  // The map a new game opens: the one set on the menu, else the first map of the first mission.
  FString GetNewGameMapName() const;
  // A game may be started from the menu (New Game and Demo Start are enabled).
  UBOOL CanStartGame() const { return TRUE; }

  void HideInfocast();
  // TRUE while the ticker should show (a notice or the messages); FALSE to hide it.
  UBOOL CheckInfocastService();
  void RefreshInfocast();
  void ShowInfocastNotice(INT Kind);
  void NextInfocastMessage();
  FGloamMainMenuCategory* FindCategory(const FString& Name);

private:
  void BuildCategories();
  void ScrollInfocast(FLOAT DeltaTime);
  void ShowInfocastClips(UBOOL bShow);
  UBOOL IsLanguageChanged() const;
};

// The main menu's first screen: its entries (continue, new game, load, challenge mode,
// leaderboards, settings, member account, benchmark, quit; start and settings in the demo), the
// summary of the save Continue loads, and the benchmark's results after a run.
class UGloamUIMainMenuMainScreen : public UGloamUIMainScreenWithSubList {
  DECLARE_CLASS(UGloamUIMainMenuMainScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  enum : INT {
    MAINENTRY_Continue = 0,
    MAINENTRY_Chapters = 1,
    MAINENTRY_NewGame = 2,
    MAINENTRY_ChangeSlot = 3,
    MAINENTRY_LoadSlot = 4,
    MAINENTRY_ChallengeMode = 5,
    MAINENTRY_Leaderboards = 6,
    MAINENTRY_Settings = 7,
    MAINENTRY_MemberAccount = 8,
    MAINENTRY_Benchmark = 9,
    MAINENTRY_Quit = 10,
    MAINENTRY_DemoStart = 11,
    MAINENTRY_DemoSettings = 12,
    MAINENTRY_Count = 13,
  };
  enum : DWORD { MAINSCREEN_bSummaryShown = 0x1, MAINSCREEN_bBenchmarkResultsShown = 0x2 };
  // The platform's messages this screen shows.
  static constexpr INT MessageContinueSaveCorrupted = 4;
  static constexpr INT QuestionOverwriteSlotOutGame = 25;
  static constexpr INT MessageNeedSpaceSlot = 32;

  UGFxObject* mContinueSummaryClip = nullptr;
  DWORD mMainScreenFlags = 0;

  UGloamUIMainMenuMainScreen();
  void FillDataProvider(UGFxObject* _DataProvider) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  FString GetEntryLabelKey(INT _OptionId) const override { return GetOptionLabelKey(_OptionId); }
  UBOOL EntryLeadsToSubScreen(INT _OptionId) const override;
  void OnListItemClick(UGFxObject* _Event) override;
  void BindClips() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void ClearMovieObjects() override;
  // The confirm action: the results close, the quit question's yes runs "EXIT".
  void OnDialogAccepted() override;
  UBOOL IsContainerScreen() const override { return (ScreenFlags & SCREEN_EmbeddedSymbol) || Screens.Num() > 0; }
  SCRIPT_NATIVE(void, OnOverwriteSlotConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnContinueSaveCorruptedMessageDone, (BYTE Answer))
  SCRIPT_NATIVE(void, OnFreeSpaceCheckDone, ())
  SCRIPT_NATIVE(void, OnPleaseWaitConfirmationEvent, (BYTE Answer))

  // The entries listed: 11 and 12 in the demo, else 0 to 10 without 1 and 3.
  static UBOOL IsEntryListed(INT _OptionId);
  UBOOL IsEntryAllowed(INT _OptionId) const;
  void RunEntry(INT _OptionId);
  void RequestContinue();
  void Continue();
  void RequestNewGame();
  void StartNewGame();
  void OpenSlotChoice(INT _Mode);
  void FillContinueSummary();
};

class UGloamUIMainMenuAutosaveScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIMainMenuAutosaveScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  // The notice gave way once.
  UBOOL mbContinued = FALSE;

  UGloamUIMainMenuAutosaveScreen();
  // Once the current slot's storage and the game are ready: on to the member-account screen when
  // its prompt is due, else the main screen.
  void UpdateScreen(FLOAT _DeltaTime) override;
  // The notice was read: on to the main screen.
  void Continue();
};

// The member-account prompt is due at start-up: the profile has not recorded it done, and the
// account service answers with an account that can be registered or confirmed.
UBOOL ShouldShowMemberScreen();
