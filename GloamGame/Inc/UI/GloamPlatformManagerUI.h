// The game's side of the platform's system dialogs: a message kind becomes its localised text and a
// dialog of the HUD's dialog manager, and the player's answer goes to the listener's callback by
// name. Every message is logged and kept until it is answered (Confirm) or closed; without a dialog
// manager (no HUD yet) that record is all there is of it.
#pragma once

#include "PlatformManager.h"

class UGloamUIDialog;

// A message kind's dialog: the text key, the dialog type and the two values the dialog manager's
// creation takes.
struct FGloamPlatformMessage {
  INT Kind;
  const TCHAR* TextKey;
  BYTE DialogType;
  BYTE Parameter1;
  BYTE Parameter2;
};

// What ShowMessage hands back for one shown message, so that a dismissal closes that message and
// never one shown after it.
class UGloamPlatformMessageHandle : public UObject {
  DECLARE_CLASS(UGloamPlatformMessageHandle, UObject, CLASS_Transient, GloamGame)

public:
  INT mDialogId = 0;
};

class UGloamPlatformManagerUI : public UPlatformManagerUIInterface {
  DECLARE_CLASS(UGloamPlatformManagerUI, UPlatformManagerUIInterface, 0, GloamGame)

public:
  struct FShownDialog {
    INT DialogId = 0;
    // The caller's request id (0: none).
    INT MessageId = 0;
    UObject* Owner = nullptr;
    FName ConfirmFunction;
    FString Text;
    // When it was shown (appSeconds).
    DOUBLE ShownAt = 0.0;
    UGloamPlatformMessageHandle* Handle = nullptr;
    // The dialog manager's dialog; none without a dialog manager.
    UGloamUIDialog* Dialog = nullptr;
  };

  // The table's row of a kind; null for a kind it lacks.
  static const FGloamPlatformMessage* FindMessage(INT _Kind);
  // The text key of a dialog id; null for an id the table lacks.
  static const TCHAR* GetDialogTextKey(INT _DialogId);
  // The text with its conversions filled from the arguments in order: a conversion no argument is
  // left for stays as written, "%%" is a percent sign; at most MaxMessageChars characters.
  static constexpr INT MaxMessageChars = 1023;
  static FString FormatMessageText(const FString& _Format, const TArray<FString>& _Arguments);

  // The shown message's handle; null (nothing shown) for an id the table lacks.
  UObject* ShowMessage(INT _DialogId, UObject* _Owner, FName _ConfirmFunction, UBOOL _bHasText,
                       const FString& _Text, INT _MessageId = 0) override;
  void CloseMessage() override;
  // The message of the handle ShowMessage gave closes at once, or once it has been shown the
  // minimum time (on a later tick); nothing when another message has been shown since.
  void DismissMessage(UObject* _Handle, FLOAT _MinimumDisplaySeconds) override;
  void Tick(FLOAT _DeltaSeconds) override;
  // The three ways a shown dialog is closed, with close result 2, 0 and 1, once it has been up
  // _Time seconds (at once when it has). Nothing for an object that is not a dialog or without a
  // dialog manager.
  void CloseMessageDialog(UObject* _Dialog, FLOAT _Time) { CloseDialogWithResult(_Dialog, _Time, 2); }
  void CloseMessageDialogFirst(UObject* _Dialog, FLOAT _Time) { CloseDialogWithResult(_Dialog, _Time, 0); }
  void CloseMessageDialogSecond(UObject* _Dialog, FLOAT _Time) { CloseDialogWithResult(_Dialog, _Time, 1); }
  void CloseDialogWithResult(UObject* _Dialog, FLOAT _Time, BYTE _Result);
  // Every queued dialog of the dialog manager closes.
  void CloseAllMessages();
  // The player answers the dialog shown last: the owner's confirmation function gets the byte.
  UBOOL Confirm(BYTE _Answer);

  const TArray<FShownDialog>& GetShown() const { return mShown; }
  UBOOL IsShowing() const { return mbShowing; }
  // The id of the dialog on screen; -1 when none shows.
  INT GetShowingDialogId() const { return mbShowing && mShown.Num() > 0 ? mShown.Last().DialogId : -1; }
  // When the dismissed message goes (appSeconds); 0 when no dismissal waits.
  DOUBLE GetPendingCloseTime() const { return mCloseAt; }

private:
  NOT_REFLECTED DOUBLE mCloseAt = 0.0;
  // The shown message a waiting dismissal closes.
  NOT_REFLECTED UGloamPlatformMessageHandle* mCloseHandle = nullptr;
  // The handles of the messages shown, kept from collection while the UI lives.
  TArray<UGloamPlatformMessageHandle*> mHandles;
  NOT_REFLECTED TArray<FShownDialog> mShown;
  NOT_REFLECTED UBOOL mbShowing = FALSE;
};
