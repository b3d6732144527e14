// The game menu: the pause menu of a running game. Its root screen offers saving, loading, restarting
// a challenge, cancelling the quest, the settings, the debug menu and quitting to the main menu, each
// where it applies; what leaves the game is confirmed by the platform's message box first, and a
// quit while a save is written waits for the save behind "TRC_SavingPleaseWait".
#pragma once

#include "InGameMenus/GloamUIDeathMenu.h"
#include "Settings/GloamUISettingsCategoryScreen.h"

class UGloamUIGameMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIGameMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // Kinds 7 and 9: the game menu's own opening and closing events of the shared set.
  UAkEvent* GetMenuSound(INT _Kind) const override;
  // "GameMenu_Open" closes the menu when it may close.
  void OnUICommand(const FString& _Command) override;
};

// The game menu (kind 34); "OPENCHEATMENU" fills its init list with the debug screen.
class UGloamUIGameMenuComponent : public UGloamUIMenuLevelComponent {
  DECLARE_CLASS(UGloamUIGameMenuComponent, UGloamUIMenuLevelComponent, CLASS_Config, GloamGame)

public:
  UGloamUIGameMenuComponent();
  void Dismiss() { RequestCloseMenu(); }
  // Then the menus' lock on the toggle action goes.
  void Clean() override;
};

class UGloamUIGameMenuMainScreen : public UGloamUIMainScreenWithSubList, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIGameMenuMainScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  enum : INT {
    GAMEENTRY_CheatMenu = 0,
    GAMEENTRY_Save = 1,
    GAMEENTRY_LoadRecent = 2,
    GAMEENTRY_LoadOptions = 3,
    GAMEENTRY_RestartChallenge = 4,
    GAMEENTRY_CancelQuest = 5,
    GAMEENTRY_Settings = 6,
    GAMEENTRY_MainMenu = 7,
  };
  // The "TRC_SavingPleaseWait" box while a quit waits for the save.
  UObject* mSavingBox = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void OnDialogAccepted() override;
  void OnListItemClick(UGFxObject* _Item) override;
  FString GetEntryLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  UBOOL EntryLeadsToSubScreen(INT _OptionId) const override {
    return _OptionId == GAMEENTRY_Save || _OptionId == GAMEENTRY_LoadOptions || _OptionId == GAMEENTRY_Settings;
  }
  void BindClips() override;
  void ClearMovieObjects() override;
  SCRIPT_NATIVE(void, OnCorruptedSavepointDialogConfirmationEvent, (BYTE _Result))
  // The wait for the queued save-slot operations is over: the save or load screen opens after all.
  SCRIPT_NATIVE(void, OnPleaseWaitConfirmationEvent, (BYTE _Result))

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  UBOOL IsEntryListed(INT _OptionId) const;
  UBOOL IsEntryAllowed(INT _OptionId) const;
  // Outside the editor, with an engine object that permits a manual save.
  static UBOOL IsSavingAllowed();
};
