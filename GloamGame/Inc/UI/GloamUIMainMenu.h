// The front end's main menu: its first screen, the info-cast ticker (the online daily messages or
// a notice, scrolling across the menu), the launch URL of the map the player chose, its entries by
// category, and the engine's and platform's knowledge that the menu is up.
#pragma once

#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "UnArray.h"
#include "UnObjBase.h"

class UGFxObject;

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

// How OpenMap loads the map.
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

  void OpenStoredMap(INT LoadKind, const FString& LoadingScreenName, INT DifficultyIndex, INT CustomHardestIndex);
  void OpenChallengeMap(const FString& MapName, const FString& LoadingScreenName, INT ChallengeModeIndex);
  // Builds the launch URL and hands it to the main-menu component, then closes the menu. A map or
  // loading-screen name that would add URL options of its own opens nothing.
  void OpenMap(const FString& MapName, INT LoadKind, const FString& LoadingScreenName, INT DifficultyIndex,
               INT CustomHardestIndex, INT ChallengeModeIndex);
  // The console command OpenMap hands on; empty (with a warning) for names it refuses.
  static FString BuildOpenMapURL(const FString& MapName, INT LoadKind, const FString& LoadingScreenName,
                                 INT DifficultyIndex, INT CustomHardestIndex, INT ChallengeModeIndex);
  UBOOL HasStoredMap() const { return !mMapName.IsEmpty(); }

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

// The screens the main menu pushes first.
class UGloamUIMainMenuMainScreen : public UGloamUIMainScreenWithSubList {
  DECLARE_CLASS(UGloamUIMainMenuMainScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  UGloamUIMainMenuMainScreen();
  // The ticker comes up with the main screen.
  void ShowAnimated() override;
};

class UGloamUIMainMenuAutosaveScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIMainMenuAutosaveScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  UGloamUIMainMenuAutosaveScreen();
  // The notice was read: on to the main screen.
  void Continue();
};
