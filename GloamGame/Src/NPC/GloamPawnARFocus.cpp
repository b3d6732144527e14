/*
 * Runs a focus control on an NPC as an action request. SetFocus chooses the control before the
 * request becomes active, and entering the running state registers a listener and activates the
 * control. The listener's reports merely set flags, which the next update turns into completing,
 * cancelling or not playing. Each of these ends by way of Clean, which gives the listener and the
 * focus back.
 */
#include "GloamPawnARFocus.h"

#include "GloamPawnActionRequestExecutor.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARFocus) {
  PROPERTY(mFocusControl, CPF_Transient);
  PROPERTY(mScriptValue, CPF_Transient);
  PROPERTY_INT(mFocusFlags, CPF_Transient);
  PROPERTY(mFocusListener, CPF_Transient);
  NATIVE(SetFocus);
  NATIVE(GetName);
  NATIVE(IsValid);
  NATIVE(Clean);
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
  NATIVE(OnFocusWillNotPlay);
  NATIVE(OnFocusAdded);
}

namespace {
UBOOL IsLiveObject(const UObject* _Object) {
  // An object already marked for destruction or found unreachable by the garbage collector counts
  // as gone, though its pointer is not null.
  return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable);
}
}  // namespace

UBOOL UGloamPawnARFocus::SetFocus(UGloamFocusControl* _Control, UBOOL _bCompleteOnReached) {
  // A running request keeps its control: the listener and the focus on the pawn belong to it, and
  // Clean would stop the wrong one after a swap.
  if (IsActive()) return FALSE;
  mFocusControl = _Control;
  if (_bCompleteOnReached) mFocusFlags |= ARFOCUS_CompleteOnReached;
  else mFocusFlags &= ~ARFOCUS_CompleteOnReached;
  return TRUE;
}

FName UGloamPawnARFocus::GetName() { return mFocusControl ? mFocusControl->mFocusName : FName(NAME_None); }

UBOOL UGloamPawnARFocus::IsValid() { return GetLiveExecutor() && IsLiveObject(mFocusControl); }

void UGloamPawnARFocus::Clean() {
  if (GetLiveExecutor() && mPawn) {
    // The listener goes first, so stopping the focus on the next line is not reported back to this
    // request as a removal.
    if (mFocusListener) mPawn->RemoveFocusListener(mFocusListener);
    if (mFocusControl) mPawn->StopFocus(mFocusControl);
  }
  mFocusControl = nullptr;
  mFocusListener = nullptr;
}

void UGloamPawnARFocus::OnFocusReached(UObject* _Control) {
  // Being reached matters just when the request was told to complete on it; otherwise the focus is
  // held until something else ends it.
  if (_Control && _Control == mFocusControl && (mFocusFlags & ARFOCUS_CompleteOnReached) && GetLiveExecutor())
    mFocusFlags |= ARFOCUS_Reached;
}

void UGloamPawnARFocus::OnFocusRemoved(UObject* _Control) {
  // A focus that was reached and then removed before the next update still completes; without the
  // test on the reached flag it would be cancelled.
  if (_Control && _Control == mFocusControl && !(mFocusFlags & ARFOCUS_Reached)) mFocusFlags |= ARFOCUS_Removed;
}

void UGloamPawnARFocus::OnFocusWillNotPlay(UObject* _Control) {
  if (_Control && _Control == mFocusControl) mFocusFlags |= ARFOCUS_WillNotPlay;
}

void UGloamPawnARFocus::OnFocusAdded(UObject* /*_Control*/) {}

void UGloamPawnARFocus::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  // Results of an earlier run are dropped while the option given to SetFocus stays. A stale flag
  // would end the new run on its first update.
  mFocusFlags &= ARFOCUS_CompleteOnReached;
  if (!IsValid()) {
    Cancel(0);
    return;
  }
  // The listener is bound and registered before the focus is activated, so a report made during
  // activation is not missed.
  if (!mFocusListener) {
    mFocusListener = ConstructObject<UGloamPawn_NPCFocusListener>(this);
    mFocusListener->Bind(this);
  }
  if (mPawn) {
    mPawn->AddFocusListener(mFocusListener);
    mPawn->ActivateFocus(mFocusControl, mFocusControl->mFocusName);
  }
}

void UGloamPawnARFocus::UpdateRunning(FLOAT /*_DeltaTime*/) {
  // Not playing outranks removal, and removal outranks being reached, when several reports came in
  // between two updates.
  if (mFocusFlags & ARFOCUS_WillNotPlay) WillNotPlay();
  else if (mFocusFlags & ARFOCUS_Removed) Cancel(0);
  else if (mFocusFlags & ARFOCUS_Reached) Complete();
}

void UGloamPawnARFocus::Complete() {
  UGloamPawnActionRequest::Complete();
  Clean();
}

void UGloamPawnARFocus::WillNotPlay() {
  UGloamPawnActionRequest::WillNotPlay();
  Clean();
}

void UGloamPawnARFocus::Cancel(INT _Reason) {
  UGloamPawnActionRequest::Cancel(_Reason);
  Clean();
}
