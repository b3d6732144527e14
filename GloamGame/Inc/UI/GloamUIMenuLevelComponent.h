// A component that opens a menu (UGloamUIMenu) on an input action and, once the menu has closed,
// runs the level action chosen in it (reload, load a checkpoint, back to the main menu, exit...).
#pragma once

#include "GloamUIComponent.h"
#include "Menus/GloamUIMenuInfo.h"

class UBroadcastPublisher;
class UGloamUIMenu;

// The level actions a menu may leave pending; 8 is none.
enum EGloamUILevelAction : BYTE {
  UILEVELACTION_ReloadMostRecent = 0,
  UILEVELACTION_LoadInstant = 1,
  UILEVELACTION_LoadCheckpoint = 2,
  UILEVELACTION_LoadChapter = 3,
  UILEVELACTION_RestartLevel = 4,
  UILEVELACTION_LoadBackUpBeforeQuest = 5,
  UILEVELACTION_MainMenu = 6,
  UILEVELACTION_Exit = 7,
  UILEVELACTION_None = 8,
};

class UGloamUIMenuLevelComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIMenuLevelComponent, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  FName ToggleAction;
  FName OpenAction;
  FName CloseAction;
  UGloamUIMenuInitInfo* InitInfo = nullptr;
  UGloamUIMenu* Menu = nullptr;
  UClass* MenuClass = nullptr;
  // The menu's information, handed to the menu it makes.
  UObject* MenuInfo = nullptr;
  BITFIELD bShowBackground : 1 = 0;
  // Opening asks for the pause, and waits for it.
  BITFIELD bPauseGame : 1 = 0;
  // The sub-movie that holds the menu's movie.
  FName MenuMovieName;
  BYTE PendingLevelAction = UILEVELACTION_None;
  UBroadcastPublisher* Broadcaster = nullptr;
  // The level actions go out on a channel group of their own.
  UBroadcastPublisher* mLevelActionPublisher = nullptr;
  // The menu has its parent movie, and its content has loaded.
  BITFIELD mbMenuAttached : 1 = 0;
  BITFIELD mbMenuContentLoaded : 1 = 0;

  // Its actions are looked at every frame, through the pause its menu may ask for.
  UGloamUIMenuLevelComponent() {
    bAlwaysUpdate = 1;
    bTickWhenPaused = 1;
  }
  // Makes the menu (of MenuClass, with MenuInfo) and the init list.
  void Init() override;
  // The menu shuts down and is forgotten with its init list.
  void Clean() override;
  // Opens, toggles or closes the menu on its actions, then ticks it while open.
  void Update(FLOAT _DeltaTime) override;
  // The menu's movie: the content becomes the menu's root clip and the menu hears it loaded.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void BeginDestroy() override;

  virtual void OpenMenu();
  virtual void RequestCloseMenu();
  // After closing: the pending level action runs (the screen blacked out first), the UI goes back
  // to play and the bus hears of it.
  virtual void OnMenuClosed();
  // The menu's closing has finished.
  virtual void CloseMenu();

  UBOOL IsMenuOpen() const;
  // Opens the menu on a first screen of the class with its data (the menu's init list).
  void OpenMenuOnScreen(UClass* _ScreenClass, UObject* _ScreenData);
  // Without a running game always; in one, only while the transition screen rests, not black.
  UBOOL CanOpenMenu() const;
  void SetPendingLevelAction(BYTE _Action);
  // The console command of a level action; empty for none.
  static FString GetLevelActionCommand(BYTE _Action);
};
