/*
 * Shows a localised message dialog on input 0 and closes it on an activation without that impulse.
 * Output 0 fires at once on activation; the latent update then fires output 1 when the dialog is
 * on screen or output 2 when it is gone. mWaitState tells the update which of the two it waits
 * for, and mDialog is held from the show until the hide completes or the action is cleaned up.
 */
#include "GloamSeqAct_Dialog.h"

#include "GloamUIDialogManager.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamSeqAct_Dialog) {
  CONFIG(Engine);
  PROPERTY(mText, CPF_Edit);
  PROPERTY(mDialog, CPF_Transient);
  PROPERTY(mWaitState, CPF_Transient);
}

UGloamSeqAct_Dialog::UGloamSeqAct_Dialog() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
}

namespace {

// The text of the map's own localisation file (its package's name).
FString LocalizeMapText(const USequenceOp* _Op, const FUITextRef& _Text) {
  const UObject* Package = _Op ? _Op->GetOutermost() : nullptr;
  // No package or no text reference gives an empty string, and the dialog is still created with
  // it.
  if (!Package || !_Text.IsPresent()) return FString();
  return Localize(*_Text.LabelSection, *_Text.LabelKey, *Package->GetName());
}

}  // namespace

void UGloamSeqAct_Dialog::Activated() {
  Super::Activated();
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  const UBOOL bShow = InputLinks.IsValidIndex(0) && InputLinks(0).bHasImpulse;
  if (bShow) {
    // A second show replaces the dialog; the old one is closed first, since mDialog can track only
    // one.
    if (Dialogs && mDialog) Dialogs->CloseDialog(mDialog, DIALOGRESULT_Cancelled);
    mDialog = Dialogs ? UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Message, LocalizeMapText(this, mText), 3, 2,
                                                            UGFxPopUp::StaticClass(), 0.f)
                      : nullptr;
    if (mDialog) Dialogs->PushDialog(mDialog);
    mWaitState = mDialog ? WAIT_Shown : WAIT_None;
  } else {
    if (Dialogs && mDialog) Dialogs->CloseDialog(mDialog, DIALOGRESULT_Cancelled);
    // With no dialog to wait for, WAIT_None lets the next update finish without firing output 2.
    mWaitState = mDialog ? WAIT_Hidden : WAIT_None;
  }
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_Dialog::UpdateOp(FLOAT /*_DeltaTime*/) {
  switch (mWaitState) {
    case WAIT_Shown:
      if (!mDialog || !mDialog->Clip || mDialog->IsFinished()) return FALSE;
      mWaitState = WAIT_None;
      ActivateOutputLink(1);
      return TRUE;
    case WAIT_Hidden:
      // A dialog that has lost its clip counts as gone, just like a finished one.
      if (mDialog && mDialog->Clip && !mDialog->IsFinished()) return FALSE;
      mWaitState = WAIT_None;
      mDialog = nullptr;
      ActivateOutputLink(2);
      return TRUE;
    default: return TRUE;
  }
}

void UGloamSeqAct_Dialog::CleanUp() {
  if (mDialog)
    if (UGloamUIDialogManager* Dialogs = GetUIDialogManager()) Dialogs->CloseDialog(mDialog, DIALOGRESULT_Cancelled);
  mDialog = nullptr;
  mWaitState = WAIT_None;
  Super::CleanUp();
}

void UGloamSeqAct_Dialog::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reports the dialog to the garbage collector, so it is not collected while this action still
  // holds it.
  if (mDialog) ObjectArray.AddItem(mDialog);
}
