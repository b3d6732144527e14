// The modal dialogs: the dialog manager (UI kind 0) queues dialogs, shows the head through the top
// movie's "DialogFactory", reads the confirm and cancel actions and the pop-up's clicks, closes the
// dialog with a result and calls its callback once its outro ended. While a dialog is open every
// input group but the pop-up's is locked and the picture kept at 16:9.
#pragma once

#include "GloamUIComponent.h"
#include "GloamUIData.h"
#include "UnScript.h"
#include "Widgets/GFxInventoryWidgets.h"

class UBroadcastPublisher;
class UGloamActionMapManager;
class UGloamUIAudioSettings;
class UGFxMoviePlayer;

inline constexpr INT GLOAMUI_DialogManager = 0;

// 0 and 1 an OK (or cancel-only) box, 2, 3, 5 and 6 two buttons, 4 a message without buttons, 7
// the travel dialog (a wait, then a question).
enum EGloamUIDialogKind : BYTE {
  GLOAMDIALOG_Ok = 0,
  GLOAMDIALOG_CancelOnly = 1,
  GLOAMDIALOG_Confirmation = 2,
  GLOAMDIALOG_ConfirmCancel = 3,
  GLOAMDIALOG_Message = 4,
  GLOAMDIALOG_NeverShowAgain = 5,
  GLOAMDIALOG_Retry = 6,
  GLOAMDIALOG_Travel = 7,
  GLOAMDIALOG_LastKind = 7,
};

enum EGloamUIDialogResult : BYTE {
  DIALOGRESULT_Confirmed = 0,
  DIALOGRESULT_Cancelled = 1,
  DIALOGRESULT_Closed = 2,
  DIALOGRESULT_None = 3,
};

// The field that holds a dialog's title text.
inline constexpr const TCHAR* GLOAMDIALOG_TitleField = TEXT("_titleTxt");

// The one flag the dialogs and the menus share: a menu is open.
extern UBOOL GMenuIsOpen;

class UGloamUIDialog : public UObject {
  DECLARE_CLASS(UGloamUIDialog, UObject, 0, GloamGame)

public:
  enum : DWORD { DIALOGFLAG_TakesInput = 0x1, DIALOGFLAG_Finished = 0x2, DIALOGFLAG_Shown = 0x4 };

  BYTE Priority = 0;
  BYTE Kind = GLOAMDIALOG_Ok;
  BYTE ClosingResult = DIALOGRESULT_None;
  BYTE ButtonResult = DIALOGRESULT_None;
  BYTE SoundKind = 0;
  FLOAT AutoCloseTime = 0.f;
  FLOAT Elapsed = 0.f;
  DWORD Flags = 0;
  NOT_REFLECTED FUIDataMap Data;
  FString LinkageId;
  UClass* PopUpClass = nullptr;
  UGFxObject* Clip = nullptr;
  NOT_REFLECTED FScriptDelegate Callback;

  void SetCallback(UObject* _Object, FName _FunctionName);
  void ClearCallback() { Callback = FScriptDelegate(); }
  // Invokes "setPopUpText" on the pop-up clip when there is one.
  void SetPopUpText(const FString& _Text);
  UBOOL IsShown() const { return (Flags & DIALOGFLAG_Shown) != 0; }
  UBOOL IsFinished() const { return (Flags & DIALOGFLAG_Finished) != 0; }
  // The title and the kind's buttons in Data.
  void WriteButtons();
  FString GetTextField(const FString& _Name) const;

  // -- The operations, in slot order ---------------------------------------------------------------
  // The pop-up's outro ended: the clip goes, the callback hears the closing result.
  SCRIPT_NATIVE(void, OnOutroFinished, ())
  // A button of the pop-up was clicked: its "type" ("Confirm" or "Cancel") is the answer.
  SCRIPT_NATIVE(void, OnDialogButtonClicked, (UGFxObject * _Button))
  virtual BYTE GetButtonResult() const { return ButtonResult; }
  // Creates the pop-up in the local player's top movie and shows it through "DialogFactory".
  virtual void ShowDialog();
  virtual void CloseDialogClip(UBOOL _bRemove);
  virtual void RemoveDialogClip();
  virtual void TickDialog(FLOAT /*_DeltaTime*/) {}

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

class UGloamUIDialog_OK : public UGloamUIDialog {
  DECLARE_CLASS(UGloamUIDialog_OK, UGloamUIDialog, 0, GloamGame)
};
class UGloamUIDialog_Confirm : public UGloamUIDialog {
  DECLARE_CLASS(UGloamUIDialog_Confirm, UGloamUIDialog, 0, GloamGame)
};
class UGloamUIDialog_Message : public UGloamUIDialog {
  DECLARE_CLASS(UGloamUIDialog_Message, UGloamUIDialog, 0, GloamGame)
};

class UGloamUIDialog_Travel : public UGloamUIDialog {
  DECLARE_CLASS(UGloamUIDialog_Travel, UGloamUIDialog, 0, GloamGame)

public:
  // How long the dialog waits before it asks.
  static constexpr FLOAT WaitSeconds = 2.f;

  // Where the hero goes once the player agrees.
  FName TravelDestination;
  FString TravelQuestion;
  BITFIELD bTravelDone : 1 = 0;
  FLOAT TravelTimer = 0.f;

  void SetTravelDestination(FName _Destination) { TravelDestination = _Destination; }

  // After the wait the dialog becomes a Yes/No question of TravelQuestion.
  void TickDialog(FLOAT _DeltaTime) override;
};

class UGloamUIDialogManager : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIDialogManager, UGloamUIComponent, CLASS_Config, GloamGame)

public:
  // Dialogs hold the world paused: the manager ticks through the pause.
  UGloamUIDialogManager() {
    Kind = GLOAMUI_DialogManager;
    bAlwaysUpdate = 1;
    bTickWhenPaused = 1;
  }

  static constexpr FLOAT ClosingGraceSeconds = 0.3f;
  static constexpr FLOAT ReorderSeconds = 3.f;

  TArray<UGloamUIDialog*> Queue;
  UGloamActionMapManager* ActionMaps = nullptr;
  UBroadcastPublisher* DialogPublisher = nullptr;
  UBroadcastPublisher* ClosedPublisher = nullptr;
  UGloamUIAudioSettings* AudioSettings = nullptr;
  INT OpenCount = 0;
  BITFIELD bClosingGrace : 1 = 0;
  FLOAT GraceTime = 0.f;

  // A dialog of the kind (null above 7), made with the outer (the transient package when none).
  static UGloamUIDialog* CreateDialog(UObject* _Outer, INT _Kind, const FString& _Title, BYTE _Priority, BYTE _SoundKind,
                                      UClass* _PopUpClass, FLOAT _AutoCloseTime);
  // Queues the dialog; alone in the queue it shows in this frame. FALSE for none.
  UBOOL PushDialog(UGloamUIDialog* _Dialog);
  // Closes with the result after the delay (counted from when it became the head); FALSE for a
  // dialog not queued.
  UBOOL CloseDialog(UGloamUIDialog* _Dialog, BYTE _Result, FLOAT _Delay = 0.f);
  UBOOL ConfirmDialog(UGloamUIDialog* _Dialog, FLOAT _Delay = 0.f) { return CloseDialog(_Dialog, DIALOGRESULT_Confirmed, _Delay); }
  UBOOL CancelDialog(UGloamUIDialog* _Dialog, FLOAT _Delay = 0.f) { return CloseDialog(_Dialog, DIALOGRESULT_Cancelled, _Delay); }
  void CloseAllDialogs();
  UBOOL HasDialogs() const { return Queue.Num() > 0; }
  UGloamUIDialog* GetHead() const { return Queue.Num() > 0 ? Queue(0) : nullptr; }

  void Init() override;
  void Clean() override;
  // The tick: the grace after the last close, the order, the head's show, answer and close.
  void Update(FLOAT _DeltaTime) override;
  void ResetHideCounters() override;
  void ClearContent(UBOOL _bA, UBOOL _bB) override;
  void PostInitProperties() override;

private:
  void HideDialog(UGloamUIDialog* _Dialog, BYTE _Result);
  void SetOpenCount(INT _Count);
  void PlayDialogSound(const UGloamUIDialog* _Dialog, UBOOL _bOpen) const;
  void PublishIfNoDialogLeft();
  void NotifyClosed(UGloamUIDialog* _Dialog);
  UGloamActionMapManager* GetActionMaps();
};

// The running game's dialog manager; null without one.
UGloamUIDialogManager* GetUIDialogManager();
