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
  mbRequested = 1;
}

void UGloamPawnARInteract::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mbRefused) EndRequest(mbLeaveRequested ? 4 : 5);
}

void UGloamPawnARInteract::OnInteractionResult(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) {
  if (IsEnded() || !mPawn || _Event.mSource != mPawn) return;
  if (_Result.mTicket != 0 && _Result.mTicket != mTicketId) return;
  if (_Result.mResultCode == 0) {
    // Started: the interaction runs. Refused once queued: it never runs.
    if (_Result.mStatus != 0) EndRequest(mbLeaveRequested ? 4 : 5);
    return;
  }
  if (_Result.mResultCode == 1 || _Result.mResultCode == 2) EndRequest(mbLeaveRequested ? 4 : 3);
}

void UGloamPawnARInteract::Leave(BYTE _Mode) {
  if (mbLeaveRequested) return;
  mbLeaveRequested = TRUE;
  mLeaveMode = _Mode;
  if (IsEnded()) return;
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  UGSOInteractionSlotTicket* Ticket = FindTicket();
  // Nothing runs on the object (not started yet, refused, or the object is gone): it ends now.
  if (!mbRequested || mbRefused || !Object || !Ticket) {
    EndRequest(4);
    return;
  }
  const FGloamSORequestResult Result = Object->RequestInteractionCancellation(Ticket, _Mode, SOEVENTMODE_OwnedByFlow);
  // An object that does not take the cancellation lets the pawn go at once; one that does lets
  // him go when its flow ends.
  if (!Result.ResultMatchesMode(0)) EndRequest(4);
}

void UGloamPawnARInteract::EndRequest(INT _Code) {
  if (IsEnded()) return;
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  if (IGloamSmartObjectInterface* Object = GetSmartObjectInterface()) {
    if (mResultListener) Object->UnregisterResultListener(mResultListener);
  }
  if (mResultListener) mResultListener->mRequest = nullptr;
  mResultListener = nullptr;
  Finish();
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  if (Pawn->mInteractingSmartObject == mSmartObject) Pawn->mInteractingSmartObject = nullptr;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  Pawn->NotifyActionRequestListeners(_Code, this);
}
