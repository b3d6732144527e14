// The save slots for one of four purposes (a new game in a slot, the slot to continue from, a save
// of the running game, a load), with their newest save's texts, the delete of a slot, and the
// load-options screen of a chosen slot, whose confirmed rows start a save of their kind from the
// front end or set the game menu's exit action in a game.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIListScreen.h"

class UGloamEngine;
class UGloamUIMenu;
struct FCheckpointInfo;

enum ESlotChoiceMode : BYTE {
  SCM_NewGame = 0,
  SCM_SelectSlot = 1,
  SCM_SaveInGame = 2,
  SCM_Load = 3,
};

// The messages the slot screens show and the bus messages they hear.
inline constexpr INT SLOTMSG_SlotCorrupt = 5;
inline constexpr INT SLOTMSG_OverwriteSlot = 24;
inline constexpr INT SLOTMSG_OverwriteSlotInGame = 26;
inline constexpr INT SLOTMSG_NeedSpaceSlot = 32;
inline constexpr INT SLOTMSG_PleaseWait = 33;
inline constexpr INT SLOTMSG_DeleteSlot = 53;
// The highest slot a list shows.
inline constexpr INT SLOTCHOICE_LastSlot = 99;

class UGloamUIMainSlotChoiceScreen : public UGloamUIMainScreenWithSubList, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIMainSlotChoiceScreen, UGloamUIMainScreenWithSubList, CLASS_Config, GloamGame)

public:
  enum : DWORD { bSelectedSlotEmpty = 0x1 };
  // The highest slot number the lists show; set as a screen takes its data.
  static INT LastListedSlot;

  BYTE Mode = SCM_NewGame;
  UObject* PleaseWaitMessage = nullptr;
  INT SlotFlags = 0;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void UpdateScreen(FLOAT _DeltaTime) override;
  void RefreshContextBarItems();
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  UBOOL IsContainerScreen() const override { return TRUE; }
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnFocusGained() override;
  UBOOL OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) override;
  void OnListItemClick(UGFxObject* _Event) override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void ClearMovieObjects() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  SCRIPT_NATIVE(void, OnDeleteSlotConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnOverwriteSlotConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnFreeSpaceCheckDone, ())

  // The slot of a list index, and back: save mode lists from slot 1.
  INT GetSlotOfIndex(INT _Index) const { return Mode == SCM_SaveInGame ? _Index + 1 : _Index; }
  INT GetIndexOfSlot(INT _Slot) const { return Mode == SCM_SaveInGame ? _Slot - 1 : _Slot; }
  INT GetSelectedSlot() const { return GetSlotOfIndex(SelectedIndex); }
  UBOOL IsSelectedSlotEmpty() const { return (SlotFlags & bSelectedSlotEmpty) != 0; }
  void UpdateSelectedSlotEmpty();
  UBOOL CanDeleteSelectedSlot() const;
  void AskDeleteSlot();
  void DeleteSelectedSlot();
  void ConfirmSlot();
  void StartNewGameInSlot();
  void SaveIntoSlot();
  void SelectSlot();

private:
  static UGloamEngine* GetEngine();
};

class UGloamUILoadOptionsScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUILoadOptionsScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  // The slot whose saves are listed, chosen on the slot screen.
  INT LoadSlot = 0;

  void SetScreenData(UObject* _ScreenData) override;
  void OnListItemClick(UGFxObject* _Event) override;
  // The slot's saves the player may load, newest first: the checkpoint only on a mission or a side
  // quest, the hub and instant saves always, none made in the transition map. Each row's option
  // id is its save kind.
  void FillDataProvider(UGFxObject* _DataProvider) override;
  // A row's question was answered yes: the listed slot's saves are copied over the current slot's,
  // slot 0 becomes current and the row's save starts (the front end) or becomes the game menu's
  // exit action (a game), and the menu closes. A copy that fails loads nothing: the current slot
  // stays as it was.
  void OnDialogAccepted() override;
  void StartLoadFromMainMenu();
  void SetLoadExitAction();
  SCRIPT_NATIVE(void, OnCorruptedSavepointDialogConfirmationEvent, (UBOOL Answer))
  // The question a row asks (0: none).
  INT GetRowQuestion(INT _OptionId) const;
  // Each save kind's file of the source slot over the destination slot's, through the cloud and
  // the platform's save buffer (nothing for equal slots or without Steam). Kinds the source does
  // not have, or that cannot be read whole, are passed over; FALSE when a write failed.
  UBOOL CopySaveSlotFiles(INT _SourceSlot, INT _DestinationSlot);
};

// The save order of the load options: the first save is the later one, by its date, then by its
// time of day.
UBOOL CompareSaveTimes(const FCheckpointInfo& _A, const FCheckpointInfo& _B);

// What a corrupted-savepoint question's answer does, for the load options and the game menu's root
// screen: the menu's confirm sound, the game menu's exit action 6 in a game, and the menu closes.
void AnswerCorruptedSavepoint(UGloamUIMenu* _Menu);
