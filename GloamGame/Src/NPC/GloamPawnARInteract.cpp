#include "GloamPawnARInteract.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamPawnARInteractResultListener) { PROPERTY(mRequest, CPF_Transient); }

IMPLEMENT_CLASS(UGloamPawnARNavigationInteract) { PROPERTY(mSide, CPF_Transient); }

void UGloamPawnARNavigationInteract::Finish() {
  Super::Finish();
  auto* Object = Cast<AGloamSmartObject>(mSmartObject);
  if (UGSOInteractionSlotTicket* Ticket = Object && mPawn ? FindTicket() : nullptr)
    Object->ReleaseInteractionSlot(mPawn, Ticket);
}

IMPLEMENT_CLASS(UGloamPawnARInteract) {
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY_BOOL(mbLeaveRequested, CPF_Transient);
  PROPERTY(mLeaveMode, CPF_Transient);
  PROPERTY(mCancelMode, CPF_Transient);
  PROPERTY(mInteractionName, CPF_Transient);
  PROPERTY_BOOL(mbSnap, CPF_Transient);
  PROPERTY_BOOL(mbRequested, CPF_Transient);
  PROPERTY_BOOL(mbRefused, CPF_Transient);
  PROPERTY(mResultListener, CPF_Transient);
}

void UGloamPawnARInteractResultListener::NotifyResult(AActor* /*_SmartObject*/, const FGloamSmartObjectEvent& _Event,
                                                      const FGloamSORequestResult& _Result) {
  if (mRequest) mRequest->OnInteractionResult(_Event, _Result);
}

IGloamSmartObjectInterface* UGloamPawnARInteract::GetSmartObjectInterface() const {
  if (!mSmartObject || mSmartObject->IsPendingKillActor()) return nullptr;
  return InterfaceCast<IGloamSmartObjectInterface>(mSmartObject);
}

UGSOInteractionSlotTicket* UGloamPawnARInteract::FindTicket() const {
  auto* Object = Cast<AGloamSmartObject>(mSmartObject);
  const UGSOInteractionSlot* Slot = Object ? Object->GetInteractionSlot() : nullptr;
  return Slot && mTicketId ? Slot->FindTicket(mTicketId) : nullptr;
}

UBOOL UGloamPawnARInteract::QueueOn(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || IsEnded()) return FALSE;
  mPawn = _Pawn;
  _Pawn->mQueuedActionRequests.AddUniqueItem(this);
  return TRUE;
}

void UGloamPawnARInteract::Start() {
  mCancelMode = CANCEL_Forced;
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  UGSOInteractionSlotTicket* Ticket = FindTicket();
  if (!mPawn || !Object || !Ticket) {
    // Ended at the next tick, once the pawn has told its listeners of the start.
    mbRefused = 1;
    return;
  }
  mPawn->mInteractingSmartObject = Cast<AGloamSmartObject>(mSmartObject);
  if (!mResultListener) {
    mResultListener = ConstructObject<UGloamPawnARInteractResultListener>(UObject::GetTransientPackage());
    mResultListener->mRequest = this;
  }
  Object->RegisterResultListener(mResultListener);
  const FGloamSORequestResult Result = Object->RequestInteraction(Ticket, FALSE);
  if (Result.mResultCode != 0 || !Result.ResultMatchesMode(0)) {
    mbRefused = 1;
    return;
  }
  mPawn->mbInteractionDone = FALSE;
  mbRequested = 1;
}

void UGloamPawnARInteract::MarkInteractionDone() {
  if (mPawn) mPawn->mbInteractionDone = TRUE;
}

void UGloamPawnARInteract::Tick(FLOAT /*_DeltaSeconds*/) {
  if (IsEnded() || !mPawn) return;
  if (mbRefused) {
    // Refused at once: it cancels.
    mActionRequestFlags |= ACTIONREQUEST_Stopped;
    MarkInteractionDone();
  }
  if (mPawn->mbInteractionDone) EndRequest();
}

void UGloamPawnARInteract::OnInteractionResult(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) {
  if (IsEnded() || !mPawn || _Event.mSource != mPawn) return;
  if (_Result.mTicket != 0 && _Result.mTicket != mTicketId) return;
  if (_Result.mResultCode == 0) {
    // Started: the interaction runs. Refused once queued: it never runs.
    if (_Result.mStatus != 0) {
      mbRefused = 1;
      MarkInteractionDone();
    }
    return;
  }
  if (_Result.mResultCode == 1 || _Result.mResultCode == 2) MarkInteractionDone();
}

void UGloamPawnARInteract::Leave(BYTE _Mode) {
  if (mbLeaveRequested) return;
  mbLeaveRequested = TRUE;
  mLeaveMode = _Mode;
  if (IsEnded()) return;
  Cancel(_Mode == 0 ? 0 : 1);
}

void UGloamPawnARInteract::Cancel(INT _Reason) {
  if (IsEnded()) return;
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  UGSOInteractionSlotTicket* Ticket = FindTicket();
  // Nothing runs on the object (not started yet, refused, or the object is gone): it ends at the
  // next update that finds the pawn done, or now when it never ran.
  if (!mbRequested && mPawn && (mPawn->IsQueuedActionRequest(this) || mPawn->IsActiveActionRequest(this))) {
    // Never asked of the object: nothing to wait for.
    mCancelMode = CANCEL_Nothing;
    Super::Cancel(_Reason);
    return;
  }
  if (!mbRequested || mbRefused || !Object || !Ticket) {
    if (!IsStopped()) mCancelMode = CANCEL_Nothing;
    mActionRequestFlags |= ACTIONREQUEST_Stopped;
    if (mbRefused) MarkInteractionDone();
    return;
  }
  if (_Reason == 2 && mCancelMode != CANCEL_Forced) {
    const FGloamSORequestResult Result = Object->RequestInteractionCancellation(Ticket, 0, SOEVENTMODE_OwnedByFlow);
    if (Result.ResultMatchesMode(0)) {
      mActionRequestFlags |= ACTIONREQUEST_Stopped;
      mCancelMode = CANCEL_Forced;
    }
    return;
  }
  if (IsStopped()) return;
  const FGloamSORequestResult Result = Object->RequestInteractionCancellation(Ticket, mLeaveMode, SOEVENTMODE_OwnedByFlow);
  mActionRequestFlags |= ACTIONREQUEST_Stopped;
  mCancelMode = CANCEL_Requested;
  // An object that does not take the cancellation lets the pawn go at once; one that does lets
  // him go when its flow ends.
  if (!Result.ResultMatchesMode(0)) MarkInteractionDone();
}

void UGloamPawnARInteract::EndRequest() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || (!Pawn->IsQueuedActionRequest(this) && !Pawn->IsActiveActionRequest(this))) return;
  Pawn->mbInteractionDone = FALSE;
  if (IsStopped()) {
    if (Pawn->IsQueuedActionRequest(this) || Pawn->IsActiveActionRequest(this)) Pawn->CancelActionRequest(this, 0);
  } else {
    Complete();
  }
}

void UGloamPawnARInteract::End() {
  if (IGloamSmartObjectInterface* Object = GetSmartObjectInterface()) {
    if (mResultListener) Object->UnregisterResultListener(mResultListener);
  }
  if (mResultListener) mResultListener->mRequest = nullptr;
  mResultListener = nullptr;
  if (mPawn && mPawn->mInteractingSmartObject == mSmartObject) mPawn->mInteractingSmartObject = nullptr;
  // Whatever ended it, it counts as ended for those who poll it.
  mActionRequestFlags |= ACTIONREQUEST_Stopped;
  Super::End();
}
