// The death menu: shown when the hero dies, or when a rule of the custom hardest mode fails the
// chapter. It offers loading the most recent save, choosing a save, restarting a challenge, going
// back to the hub and quitting to the main menu; each choice that leaves the game is confirmed by
// the platform's message box, and the level action it stores runs once the menu has closed. Also
// the save questions the in-game menus share.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMenuLevelComponent.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"

class UGloamEngine;

// A save is being written (its end is BROADCAST_EngineSavesChanged).
inline constexpr INT BROADCAST_EngineSaveStarted = 0x03010008;

// The platform message kinds the in-game menus ask.
enum EGloamInGameMenuMessage : INT {
  MENUMSG_SaveCorrupt = 2,
  MENUMSG_LoadRecent = 10,
  MENUMSG_LoadRecentDead = 11,
  MENUMSG_QuitToMainMenu = 16,
  MENUMSG_QuitToMainMenuDead = 17,
  MENUMSG_BackToHub = 19,
  MENUMSG_RestartChallenge = 20,
  MENUMSG_RestartChallengeDead = 21,
  MENUMSG_PleaseWait = 33,
  MENUMSG_SavingPleaseWait = 34,
};

// The save-slot screen's modes, read from its screen data.
enum EGloamSaveSlotMode : INT {
  SAVESLOTMODE_Save = 2,
  SAVESLOTMODE_Load = 3,
};

// -- The save questions of the in-game menus (the editor skips them all) -----------------------------
// The running game's engine object; null outside the game.
UGloamEngine* GetInGameMenuEngine();
// Inside the editor or without an engine object, TRUE; else the engine's load test.
UBOOL InGameMenuLoadTest();
// Outside the editor, with an engine object: the current slot holds a save of the current kind that
// is no iron-man game-over save.
UBOOL InGameMenuCurrentSaveTest();
// The save-slot screen in the mode (none: the data's default); while save-slot operations are still
// queued, the please-wait box instead.
void OpenInGameSaveSlotScreen(UGloamUIMenuScreen* _Screen, INT _Mode);
// The answer of that wait box: the screen opens once nothing is queued any more (a box answered
// while operations are still queued does nothing, so that no second box follows it).
void ResumeInGameSaveSlotScreen(UGloamUIMenuScreen* _Screen, INT _Mode);
// The option id of a clicked list item's "itemData"; the current entry when it holds no number.
INT GetClickedOptionId(UGFxObject* _Item, INT _Current);
// The option's entry at the next index of the data provider, whose "length" follows.
void AddInGameMenuEntry(UGloamUIMenuScreen* _Screen, UGFxObject* _DataProvider, INT& _Count, const FGloamUIOption& _Option);
// The engine's leave sound, in 2D.
void PlayInGameMenuLeaveSound();
// The component of the kind as its class; null when the running game has none.
template <class T> T* FindInGameMenuComponent(INT _Kind);

class UGloamUIDeathMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIDeathMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // The view stays faded out while the menu's movie loads.
  void Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) override;
  void OnMovieLoaded(UBOOL _bShowBackground) override;
  // Kind 6 from the menu's own set, 7 and 9 from the shared one: the death menu's own events.
  UAkEvent* GetMenuSound(INT _Kind) const override;
};

class UGloamUIDeathMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIDeathMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { DEATHMENU_ChapterFailed = 0x1 };
  // Bit 0: opened by a broken rule of the custom hardest mode.
  DWORD mDeathMenuFlags = 0;

  UGloamUIDeathMenuComponent();
  UBOOL IsChapterFailed() const { return (mDeathMenuFlags & DEATHMENU_ChapterFailed) ? TRUE : FALSE; }
  void SetChapterFailed(UBOOL _bFailed);
  // The flag goes, then the pending level action runs.
  void CloseMenu() override;
};

// The death menu's one screen: up to five entries.
class UGloamUIDeathMenuScreen : public UGloamUIMainScreenWithSubList, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIDeathMenuScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  enum : INT {
    DEATHENTRY_LoadRecent = 0,
    DEATHENTRY_LoadOptions = 1,
    DEATHENTRY_RestartChallenge = 2,
    DEATHENTRY_BackToHub = 3,
    DEATHENTRY_MainMenu = 4,
  };
  // Hears the saves start and end while the clip is loaded.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void BindClips() override;
  void OnDialogAccepted() override;
  void OnListItemClick(UGFxObject* _Item) override;
  FString GetEntryLabelKey(INT _OptionId) const override;
  FString GetOptionLabelKey(INT _OptionId) const override { return GetEntryLabelKey(_OptionId); }
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL EntryLeadsToSubScreen(INT _OptionId) const override { return _OptionId == DEATHENTRY_LoadOptions; }
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void OnFocusGained() override;
  void ClearMovieObjects() override;
  SCRIPT_NATIVE(void, OnCorruptedSavepointDialogConfirmationEvent, (BYTE _Result))
  // The wait for the queued save-slot operations is over: the load options open after all.
  SCRIPT_NATIVE(void, OnPleaseWaitConfirmationEvent, (BYTE _Result))

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // Whether the entry is listed now, and enabled.
  UBOOL IsEntryListed(INT _OptionId) const;
  UBOOL IsEntryAllowed(INT _OptionId) const;

private:
  void UpdateEntryHelp(INT _OptionId);
};

// The hero's death: the death menu of the running game opens (nothing without one).
void OpenDeathMenu();

template <class T> T* FindInGameMenuComponent(INT _Kind) {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Cast<T>(Manager->GetComponent(_Kind)) : nullptr;
}
