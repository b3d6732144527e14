/*
 * Plays a custom action on a pawn and keeps the sequence action running until the animation has
 * faded out. Activated creates the instance from the template and registers a listener with the
 * pawn, and UpdateOp then plays or stops it. The listener merely sets bCustomActionEnded; from
 * then on UpdateOp watches the animation weights and fires Finished when one reaches zero.
 */
#include "GloamSeqAct_PlayCustomAction.h"

#include "GloamCustomAction.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamCustomAnimListener) {
  DELEGATE(OnEnded);
  NATIVE(OnCustomActionEnded);
}

// The delegate takes two more values than this callback receives. They are filled with zeros,
// which the handler below ignores.
void UGloamCustomAnimListener::OnCustomActionEnded(UGloamCustomAction* _Action) { delegateOnEnded(_Action, 0.f, 0.f); }

IMPLEMENT_CLASS(UGloamSeqAct_PlayCustomAction) {
  PROPERTY(mPawn, CPF_Edit);
  PROPERTY(mListener, CPF_Transient);
  PROPERTY_BOOL(bCustomActionEnded, CPF_Transient);
  PROPERTY(mCustomActionTemplate, CPF_Edit);
  PROPERTY(mCustomAction, CPF_Transient);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mAnimSetsHandle, CPF_Transient);
  NATIVE(OnCustomActionEnded);
}

UGloamSeqAct_PlayCustomAction::UGloamSeqAct_PlayCustomAction() {
  bLatentExecution = 1;
  // Output 0 fires at activation, output 1 once finished: neither when it merely ends.
  bAutoActivateOutputLinks = 0;
  InputLinks(0).LinkDesc = TEXT("Play");
  AddInputLink(TEXT("Stop"));
  AddOutputLink(TEXT("Finished"));
  AddVariableLink(TEXT("Pawn"), USeqVar_Object::StaticClass(), FName(TEXT("mPawn")));
}

void UGloamSeqAct_PlayCustomAction::Activated() {
  if (mPawn && mPawn->IsPendingKillActor()) mPawn = nullptr;
  if (!mPawn) return;
  // A handle of -1 means that no sets are added. Testing it keeps a second activation from adding
  // them again and losing the first handle, which is needed to remove them.
  if (mAnimSetsHandle == -1 && mAnimSets.Num() > 0) mAnimSetsHandle = mPawn->AddExtraAnimSets(mAnimSets);
  mCustomAction = CreateCustomActionInstance(mCustomActionTemplate);
  if (mCustomAction) mCustomAction->SetOwner(mPawn);
  RemoveListener();
  mListener = ConstructObject<UGloamCustomAnimListener>(UObject::GetTransientPackage());
  mListener->__OnEnded__Delegate = FScriptDelegate(this, FName(TEXT("OnCustomActionEnded")));
  mPawn->AddCustomActionListener(mListener);
  Super::Activated();
  // An end noted during an earlier run must not finish this one.
  bCustomActionEnded = 0;
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_PlayCustomAction::UpdateOp(FLOAT /*DeltaTime*/) {
  // Without a pawn there is nothing to wait for.
  if (!mPawn || mPawn->IsPendingKillActor()) return TRUE;
  if (InputLinks(0).bHasImpulse) mPawn->PlayCustomAction(mCustomAction);
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) mPawn->StopCustomAction(mCustomAction);
  if (!bCustomActionEnded || !mCustomAction || !mCustomAction->Owner) return FALSE;
  AGloamPawn* Owner = mCustomAction->Owner;
  for (const FCustomActionAnim& Anim : mCustomAction->Anims) {
    if (Anim.AnimName.IsNone() || Anim.Node >= CANODE_NumWatched) continue;
    const FName Slot = Owner->GetCustomAnimNodeKey(Anim.Node);
    FLOAT Weight = 0.f;
    if (Slot.IsNone() || !Owner->GetPublishedNodeWeight(Slot, Weight)) continue;
    // One faded animation is enough: with weights of 0.4 and 0 the second one finishes the action.
    // The test is exact, so a remaining weight of 0.01 still waits.
    if (Weight == 0.f) {
      ActivateOutputLink(1);
      return TRUE;
    }
  }
  return FALSE;
}

void UGloamSeqAct_PlayCustomAction::OnCustomActionEnded(UObject* /*_Object*/, FLOAT /*_A*/, FLOAT /*_B*/) {
  bCustomActionEnded = 1;
}

// Unbinding as well as unregistering keeps a late call on the old listener from reaching this
// action. A second call finds null and returns, so DeActivated and CleanUp can both use it.
void UGloamSeqAct_PlayCustomAction::RemoveListener() {
  if (!mListener) return;
  if (mPawn) mPawn->RemoveCustomActionListener(mListener);
  mListener->__OnEnded__Delegate.Unbind();
  mListener = nullptr;
}

void UGloamSeqAct_PlayCustomAction::DeActivated() {
  if (mAnimSetsHandle != -1) {
    if (mPawn && !mPawn->IsPendingKillActor()) mPawn->RemoveExtraAnimSets(mAnimSetsHandle);
    // Forgotten even when the pawn is gone, so that the next activation adds the sets anew.
    mAnimSetsHandle = -1;
  }
  RemoveListener();
  mCustomAction = nullptr;
  Super::DeActivated();
}

void UGloamSeqAct_PlayCustomAction::CleanUp() {
  RemoveListener();
  Super::CleanUp();
}
