#include "GloamPlatformManagerUI.h"

#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGloamPlatformMessageHandle) { PROPERTY(mDialogId); }
IMPLEMENT_CLASS(UGloamPlatformManagerUI) { PROPERTY(mHandles, CPF_Transient); }

namespace {
// Handles of messages long gone are dropped beyond this many.
constexpr INT MaxKeptHandles = 16;
}  // namespace

const TCHAR* UGloamPlatformManagerUI::GetDialogTextKey(INT _DialogId) {
  switch (_DialogId) {
    case 0: return TEXT("TRC_ControllerDisconnect_Xbox");
    case 1: return TEXT("TRC_SignedOut");
    case 2: return TEXT("TRC_SaveCorrupt");
    case 3: return TEXT("TRC_LoadErrorSavepoint");
    case 6: return TEXT("TRC_ProfileCorrupt");
    case 7: return TEXT("TRC_SaveError");
    case 8: return TEXT("TRC_DeviceRemoved");
    case 9: return TEXT("TRC_QuestionQuit");
    case 28: return TEXT("TRC_MessageHDDInstall");
    case 31: return TEXT("TRC_NeedSpaceProfile");
    case DIALOGID_SavingPleaseWait: return TEXT("TRC_SavingPleaseWait");
    case 51: return TEXT("TRC_ProfileOrDeviceNeeded");
    case 52: return TEXT("TRC_ProfileOrDeviceNeeded_XBOX");
    case 55: return TEXT("TRC_QuestionStorageDeviceNeededForContent");
    default: return nullptr;
  }
}

UObject* UGloamPlatformManagerUI::ShowMessage(INT _DialogId, UObject* _Owner, FName _ConfirmFunction, UBOOL _bHasText,
                                              const FString& _Text) {
  const TCHAR* Key = GetDialogTextKey(_DialogId);
  if (!Key) return nullptr;
  FShownDialog Dialog;
  Dialog.DialogId = _DialogId;
  Dialog.Owner = _Owner;
  Dialog.ConfirmFunction = _ConfirmFunction;
  if (_bHasText) Dialog.Text = _Text;
  Dialog.ShownAt = appSeconds();
  Dialog.Handle = ConstructObject<UGloamPlatformMessageHandle>(this);
  Dialog.Handle->mDialogId = _DialogId;
  if (mHandles.Num() >= MaxKeptHandles) mHandles.Remove(0);
  mHandles.AddItem(Dialog.Handle);
  mShown.AddItem(Dialog);
  // A new message replaces the one a dismissal was waiting to close.
  mCloseAt = 0.0;
  mCloseHandle = nullptr;
  mbShowing = TRUE;
  if (_bHasText) debugf(TEXT("Platform dialog %s: %s"), Key, *_Text);
  else debugf(TEXT("Platform dialog %s"), Key);
  return Dialog.Handle;
}

void UGloamPlatformManagerUI::CloseMessage() {
  mbShowing = FALSE;
  mCloseAt = 0.0;
  mCloseHandle = nullptr;
}

void UGloamPlatformManagerUI::DismissMessage(UObject* _Handle, FLOAT _MinimumDisplaySeconds) {
  if (!_Handle || !mbShowing || mShown.Num() == 0 || mShown.Last().Handle != _Handle) return;
  const DOUBLE CloseAt = mShown.Last().ShownAt + Max(_MinimumDisplaySeconds, 0.f);
  if (appSeconds() >= CloseAt) {
    CloseMessage();
    return;
  }
  mCloseAt = CloseAt;
  mCloseHandle = mShown.Last().Handle;
}

void UGloamPlatformManagerUI::Tick(FLOAT /*_DeltaSeconds*/) {
  if (!mCloseHandle) return;
  if (!mbShowing || mShown.Num() == 0 || mShown.Last().Handle != mCloseHandle) {
    mCloseAt = 0.0;
    mCloseHandle = nullptr;
    return;
  }
  if (appSeconds() >= mCloseAt) CloseMessage();
}

UBOOL UGloamPlatformManagerUI::Confirm(BYTE _Answer) {
  if (!mbShowing || mShown.Num() == 0) return FALSE;
  const FShownDialog Dialog = mShown.Last();
  CloseMessage();
  if (!Dialog.Owner || Dialog.ConfirmFunction == NAME_None) return TRUE;
  UFunction* Function = Dialog.Owner->FindFunction(Dialog.ConfirmFunction);
  if (!Function) return FALSE;
  struct {
    BYTE Answer;
  } Parms{_Answer};
  Dialog.Owner->ProcessEvent(Function, &Parms);
  return TRUE;
}
