// The game's side of the platform's system dialogs: a dialog id becomes its text key and a shown
// dialog, and the player's answer goes to the owner's confirmation function by name. Headless: the
// dialog is logged and kept until it is answered (Confirm) or closed.
#pragma once

#include "PlatformManager.h"

class UGloamPlatformManagerUI : public UPlatformManagerUIInterface {
  DECLARE_CLASS(UGloamPlatformManagerUI, UPlatformManagerUIInterface, 0, GloamGame)

public:
  struct FShownDialog {
    INT DialogId = 0;
    UObject* Owner = nullptr;
    FName ConfirmFunction;
    FString Text;
  };

  // The text key of a dialog id; null for an id the table lacks.
  static const TCHAR* GetDialogTextKey(INT _DialogId);

  // Null (nothing shown) for an id the table lacks.
  UObject* ShowMessage(INT _DialogId, UObject* _Owner, FName _ConfirmFunction, UBOOL _bHasText,
                       const FString& _Text) override;
  void CloseMessage() override;
  // The player answers the dialog shown last: the owner's confirmation function gets the byte.
  UBOOL Confirm(BYTE _Answer);

  const TArray<FShownDialog>& GetShown() const { return mShown; }
  UBOOL IsShowing() const { return mbShowing; }

private:
  NOT_REFLECTED TArray<FShownDialog> mShown;
  NOT_REFLECTED UBOOL mbShowing = FALSE;
};
