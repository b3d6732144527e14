#include "GloamPlatformManagerUI.h"

#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGloamPlatformManagerUI) {}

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
  mShown.AddItem(Dialog);
  mbShowing = TRUE;
  if (_bHasText) debugf(TEXT("Platform dialog %s: %s"), Key, *_Text);
  else debugf(TEXT("Platform dialog %s"), Key);
  return this;
}

void UGloamPlatformManagerUI::CloseMessage() { mbShowing = FALSE; }

UBOOL UGloamPlatformManagerUI::Confirm(BYTE _Answer) {
  if (!mbShowing || mShown.Num() == 0) return FALSE;
  const FShownDialog Dialog = mShown.Last();
  mbShowing = FALSE;
  if (!Dialog.Owner || Dialog.ConfirmFunction == NAME_None) return TRUE;
  UFunction* Function = Dialog.Owner->FindFunction(Dialog.ConfirmFunction);
  if (!Function) return FALSE;
  struct {
    BYTE Answer;
  } Parms{_Answer};
  Dialog.Owner->ProcessEvent(Function, &Parms);
  return TRUE;
}
