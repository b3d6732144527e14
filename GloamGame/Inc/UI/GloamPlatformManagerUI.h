// The game's side of the platform's system dialogs: a dialog id becomes its text key and a shown
// dialog, and the player's answer goes to the owner's confirmation function by name. Headless: the
// dialog is logged and kept until it is answered (Confirm) or closed.
#pragma once

#include "PlatformManager.h"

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
    UObject* Owner = nullptr;
    FName ConfirmFunction;
    FString Text;
    // When it was shown (appSeconds).
    DOUBLE ShownAt = 0.0;
    UGloamPlatformMessageHandle* Handle = nullptr;
  };

  // The text key of a dialog id; null for an id the table lacks.
  static const TCHAR* GetDialogTextKey(INT _DialogId);

  // The shown message's handle; null (nothing shown) for an id the table lacks.
  UObject* ShowMessage(INT _DialogId, UObject* _Owner, FName _ConfirmFunction, UBOOL _bHasText,
                       const FString& _Text) override;
  void CloseMessage() override;
  // The message of the handle ShowMessage gave closes at once, or once it has been shown the
  // minimum time (on a later tick); nothing when another message has been shown since.
  void DismissMessage(UObject* _Handle, FLOAT _MinimumDisplaySeconds) override;
  void Tick(FLOAT _DeltaSeconds) override;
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
