/*
 * Runs an NPC's interaction with a smart object as an action request. Entering the running state
 * registers the pawn's result listener on the object and asks it to start the interaction of the
 * request's ticket. From then on the request polls mbSOInteractionDone on the pawn, which the
 * listener's delegates set when the object reports a failure or a completion. Cancel and Leave ask
 * the object to end the interaction and mark the request stopped, and that mark later decides
 * whether it ends as cancelled or completed. The pawn's mInteractingSmartObject and done flag are
 * shared between requests, so each ending has to clear them.
 */
#include "GloamPawnARInteract.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamPawnARInteractResultListener) { PROPERTY(mListeningPawn, CPF_Transient); }

IMPLEMENT_CLASS(UGloamPawnARNavigationInteract) { PROPERTY(mSide, CPF_Transient); }

IMPLEMENT_CLASS(UGloamPawnARInteract) {
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY(mSmartObjectActor, CPF_Transient);
  PROPERTY(mInteractionName, CPF_Transient);
  PROPERTY(mCancelMode, CPF_Transient);
  PROPERTY_INT(mInteractFlags, CPF_Transient);
  PROPERTY_BOOL(mbSnap, CPF_Transient);
  PROPERTY_BOOL(mbLeaveRequested, CPF_Transient);
  PROPERTY(mLeaveMode, CPF_Transient);
}

void UGloamPawnARInteractResultListener::NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& _Event,
                                                      const FGloamSORequestResult& _Result) {
  // The object tells every listener of every interactant's results.
  if (!mListeningPawn || _Event.mSource != mListeningPawn) return;
  Super::NotifyResult(_SmartObject, _Event, _Result);
}

void UGloamPawnARNavigationInteract::End() {
  // The ticket is looked up again after the base class has ended the request, so mSmartObject must
  // still be set at this point. With no pawn, no object or no matching ticket there is no slot to
  // give back.
  Super::End();
  auto* Object = Cast<AGloamSmartObject>(mSmartObject);
  if (UGSOInteractionSlotTicket* Ticket = Object && mPawn ? FindTicket() : nullptr)
    Object->ReleaseInteractionSlot(mPawn, Ticket);
}

// ----------------------------------------------------------------------------------------------

UBOOL UGloamPawnARInteract::IsUsable(AActor* _Actor) {
  auto* Object = Cast<AGloamSmartObject>(_Actor);
  // A null actor or one of another class fails the cast and gives FALSE, so callers can pass the
  // field unchecked.
  return Object && !Object->IsPendingKill() && !Object->IsPendingKillActor() && Object->PassesGateB();
}

IGloamSmartObjectInterface* UGloamPawnARInteract::GetSmartObjectInterface() const {
  // A weaker test than IsUsable: the gate is not asked, so OnEnded can still take its listener off
  // an object whose gate has closed.
  if (!mSmartObject || mSmartObject->IsPendingKillActor()) return nullptr;
  return InterfaceCast<IGloamSmartObjectInterface>(mSmartObject);
}

UGSOInteractionSlotTicket* UGloamPawnARInteract::FindTicket() const {
  auto* Object = Cast<AGloamSmartObject>(mSmartObject);
  const UGSOInteractionSlot* Slot = Object ? Object->GetInteractionSlot() : nullptr;
  // Ticket id 0 means no ticket. The request keeps the id and looks the ticket up on each use, so
  // one the slot no longer knows comes back as null instead of a stale pointer.
  return Slot && mTicketId ? Slot->FindTicket(mTicketId) : nullptr;
}

UBOOL UGloamPawnARInteract::QueueOn(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || IsInteractionFinished()) return FALSE;
  return Queue(_Pawn);
}

void UGloamPawnARInteract::ExecutorCancel(INT _Reason) {
  // The mark is set before the executor is told, and also when there is no live executor to tell.
  mActionRequestFlags |= ACTIONREQUEST_Stopped;
  if (IGloamPawnActionRequestExecutor* Executor = GetLiveExecutor()) Executor->CancelActionRequest(this, _Reason);
}

void UGloamPawnARInteract::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  mInteractFlags &= ~INTERACTREQ_Bit2;
  // A stop mark left from an earlier run would make UpdateRunning end this one as cancelled.
  mActionRequestFlags &= ~ACTIONREQUEST_Stopped;
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  if (!Pawn || !Object) return;
  if (mInteractFlags & INTERACTREQ_StopMovementFirst) Pawn->ClearDesiredVelocity();
  Pawn->ClearFocus(2);
  mSmartObjectActor = Cast<AActor>(mSmartObject);
  auto* SmartObject = Cast<AGloamSmartObject>(mSmartObjectActor);
  if (!SmartObject) {
    // The interface alone is not enough: the pawn records an AGloamSmartObject, so an object of
    // another class ends the request here.
    Cancel(0);
    return;
  }
  UGloamPawnARInteractResultListener* Listener = Pawn->GetInteractionResultListener();
  // Leave compares this with mSmartObject to tell whether the pawn is still on this object, and
  // OnEnded clears it on a match.
  Pawn->mInteractingSmartObject = SmartObject;
  Object->RegisterResultListener(Listener);
  UGSOInteractionSlotTicket* Ticket = FindTicket();
  if (!Ticket) return;
  const FGloamSORequestResult Result = Object->RequestInteraction(Ticket, (mInteractFlags & INTERACTREQ_Option) != 0);
  // No answer at all (code 3) is a refusal here: nobody would ever end the interaction.
  if (Result.mResultCode == 0 && Result.mStatus == 0) {
    // Accepted: a done flag left from an earlier interaction is dropped, or the next update would
    // end this one at once.
    Pawn->mbSOInteractionDone = 0;
    return;
  }
  // A nonzero code whose result is usable counts as pending, and the request waits for the
  // listener. Code 0 with status 1 passes neither test and is treated as refused.
  if (Result.mResultCode != 0 && Result.IsResultUsable()) return;
  // With the flag raised by hand, the next UpdateRunning cleans up as if the object had answered,
  // and the stop mark from Cancel makes it end as cancelled.
  Pawn->mbSOInteractionDone = 1;
  Cancel(0);
}

void UGloamPawnARInteract::UpdateRunning(FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  if (!Pawn || !Pawn->mbSOInteractionDone) return;
  if (IsUsable(mSmartObject)) {
    if (IGloamSmartObjectInterface* Object = GetSmartObjectInterface()) Object->UnregisterResultListener(Pawn->GetInteractionResultListener());
  }
  // Lowered before the request ends, so a request started in reaction to that end does not inherit
  // it.
  Pawn->mbSOInteractionDone = 0;
  // The object stays known until the end: a navigation interaction releases its slot on it.
  AActor* Object = mSmartObject;
  // The stop mark alone picks the ending, not the object's result: a failed interaction that
  // nobody cancelled completes too.
  if (IsStopped()) ExecutorCancel(0);
  else Complete();
  mSmartObject = nullptr;
  // The local copy is needed because the member is already null. The comparison leaves the pawn's
  // field alone if it names another object by now.
  if (Object && Pawn->mInteractingSmartObject == Object) Pawn->mInteractingSmartObject = nullptr;
  Pawn->mCurrentInteractionName = NAME_None;
  Pawn->mCurrentInteractionFlags = 0;
}

// For a running request this asks and marks but does not end it; UpdateRunning does that once the
// done flag is up.
void UGloamPawnARInteract::Cancel(INT _Reason) {
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  // Not running yet: nothing runs on the object, and a stop mark would not outlive its start.
  if (!Pawn || !IsActive() || GetState() != ARSTATE_Running) {
    ExecutorCancel(_Reason);
    return;
  }
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  UGSOInteractionSlotTicket* Ticket = Object ? FindTicket() : nullptr;
  if (Ticket && IsUsable(mSmartObject)) {
    // Reason 2 may follow a milder cancel. After Cancel(0) the request is stopped with mode
    // Requested, so a second Cancel(0) asks nothing more, while Cancel(2) still sends mode 0. Once
    // that is taken the mode is Forced, and further calls send nothing.
    if (_Reason == 2 && mCancelMode != INTERACTCANCEL_Forced) {
      if (Object->RequestInteractionCancellation(Ticket, 0, SOEVENTMODE_OwnedByFlow).ResultMatchesMode(0)) {
        mActionRequestFlags |= ACTIONREQUEST_Stopped;
        mCancelMode = INTERACTCANCEL_Forced;
      }
    } else if (IsUsable(mSmartObjectActor) && !IsStopped()) {
      if (Object->RequestInteractionCancellation(Ticket, 1, SOEVENTMODE_OwnedByFlow).ResultMatchesMode(1)) {
        mActionRequestFlags |= ACTIONREQUEST_Stopped;
        mCancelMode = INTERACTCANCEL_Requested;
      }
    }
  }
  // Nothing the object took: the request still ends (as cancelled) once the interaction is done.
  if (!IsStopped()) {
    mActionRequestFlags |= ACTIONREQUEST_Stopped;
    // Since this is not Forced, a later Cancel(2) can still ask the object.
    mCancelMode = INTERACTCANCEL_Nothing;
  }
}

void UGloamPawnARInteract::Stop(INT _Reason, INT /*_Remaining*/) {
  // The pawn stops all it does: the interaction is asked to end, and the request ends now.
  Cancel(_Reason);
  // Cancel may already have ended a request that was not running, and then the executor is not
  // told a second time.
  if (IsActive() || IsQueued()) ExecutorCancel(_Reason);
}

void UGloamPawnARInteract::Leave(BYTE _Mode) {
  // The first call counts; a later one with another mode changes nothing.
  if (mbLeaveRequested) return;
  mbLeaveRequested = TRUE;
  mLeaveMode = _Mode;
  if (IsInteractionFinished()) return;
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  IGloamSmartObjectInterface* Object = GetSmartObjectInterface();
  UGSOInteractionSlotTicket* Ticket = FindTicket();
  const UBOOL bRunning = Pawn && IsActive() && GetState() == ARSTATE_Running && Pawn->mInteractingSmartObject == mSmartObject;
  // If the done flag is already up there is nothing left to ask of the object, so the request is
  // cancelled directly instead of waiting for an update.
  if (!bRunning || !Object || !Ticket || Pawn->mbSOInteractionDone) {
    ExecutorCancel(0);
    return;
  }
  // The object lets the pawn go when its flow ends; one that does not take it lets him go now.
  if (!Object->RequestInteractionCancellation(Ticket, _Mode, SOEVENTMODE_OwnedByFlow).ResultMatchesMode(0)) {
    ExecutorCancel(0);
    return;
  }
  // Taken by the object: the request stays active until the done flag comes, then ends as
  // cancelled. Mode 0 is stored as Forced, which keeps a later Cancel(2) from asking again; other
  // modes leave that open.
  mActionRequestFlags |= ACTIONREQUEST_Stopped;
  mCancelMode = _Mode == 0 ? INTERACTCANCEL_Forced : INTERACTCANCEL_Requested;
}

void UGloamPawnARInteract::OnEnded() {
  Super::OnEnded();
  // Ended from outside (a leave, a cancel, the pawn going): the object's later word about this
  // interaction is no longer the pawn's business.
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || !mSmartObject) return;
  if (IGloamSmartObjectInterface* Object = GetSmartObjectInterface()) Object->UnregisterResultListener(Pawn->GetInteractionResultListener());
  if (Pawn->mInteractingSmartObject == mSmartObject) Pawn->mInteractingSmartObject = nullptr;
  // Lowered here as well, because an ending from outside does not pass through the cleanup in
  // UpdateRunning.
  Pawn->mbSOInteractionDone = 0;
}

// ----------------------------------------------------------------------------------------------
// The pawn's side: its result listener and the interaction-done flag it sets.

UGloamPawnARInteractResultListener* AGloamPawn_NPC::GetInteractionResultListener() {
  // Made on first use and kept, so registering and unregistering pass the same listener. The
  // delegates are bound by function name: renaming one of the three handlers below means changing
  // its string here.
  if (!mInteractionResultListener) {
    mInteractionResultListener = ConstructObject<UGloamPawnARInteractResultListener>(UObject::GetTransientPackage());
    mInteractionResultListener->mListeningPawn = this;
    mInteractionResultListener->__OnInteractionStarted__Delegate.Bind(this, FName(TEXT("OnSOInteractionStarted")));
    mInteractionResultListener->__OnInteractionFailed__Delegate.Bind(this, FName(TEXT("OnSOInteractionFailed")));
    mInteractionResultListener->__OnInteractionCompleted__Delegate.Bind(this, FName(TEXT("OnSOInteractionCompleted")));
  }
  return mInteractionResultListener;
}

UBOOL AGloamPawn_NPC::IsCurrentInteractionResult(const FGloamSORequestResult& _Result) const {
  // A result about another ticket (an earlier interaction on the same object) is not this one's.
  const UGloamPawnARInteract* Request = nullptr;
  for (UGloamPawnActionRequest* Active : mActiveActionRequests) {
    // If several interaction requests are active, the last one in the list is compared.
    if (auto* Interaction = Cast<UGloamPawnARInteract>(Active)) Request = Interaction;
  }
  // With ticket 7 running, results for 7 or 0 count and one for 5 is ignored. With no interaction
  // request active, any ticket is accepted.
  return !Request || _Result.mTicket == 0 || _Result.mTicket == Request->mTicketId;
}

void AGloamPawn_NPC::OnSOInteractionStarted(AActor* /*_SmartObject*/, FGloamSORequestResult /*_Result*/) {}

void AGloamPawn_NPC::OnSOInteractionFailed(AActor* /*_SmartObject*/, FGloamSORequestResult _Result) {
  // Only the flag is set; the request does its cleanup in its own next update, not inside the
  // object's notification.
  if (IsCurrentInteractionResult(_Result)) mbSOInteractionDone = 1;
}

void AGloamPawn_NPC::OnSOInteractionCompleted(AActor* /*_SmartObject*/, FGloamSORequestResult _Result) {
  if (IsCurrentInteractionResult(_Result)) mbSOInteractionDone = 1;
}
