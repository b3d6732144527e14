#include "GloamPawnActionRequest.h"

#include "GloamPawn_NPC.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARInteract.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnActionRequest) {
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY_INT(mActionRequestFlags, CPF_Transient);
  PROPERTY(mFinished, CPF_Transient);
  PROPERTY(mID, CPF_Transient);
}

// A queued request that is always refused leaves both lists as they are: bound the passes.
static constexpr INT NPC_MaxActionRequestPasses = 8;

UBOOL AGloamPawn_NPC::CanStartActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request || _Request->IsPendingKill()) return FALSE;
  for (INT i = 0; i < mActiveActionRequests.Num(); ++i) {
    UGloamPawnActionRequest* Active = mActiveActionRequests(i);
    if (Active && Active != _Request && !Active->AcceptsRequest(_Request)) return FALSE;
  }
  return TRUE;
}

void AGloamPawn_NPC::StartQueuedActionRequests() {
  for (INT i = 0; i < mQueuedActionRequests.Num();) {
    UGloamPawnActionRequest* Request = mQueuedActionRequests(i);
    if (!CanStartActionRequest(Request)) {
      ++i;
      continue;
    }
    mActiveActionRequests.AddUniqueItem(Request);
    mQueuedActionRequests.Remove(i);
    Request->Start();
    NotifyActionRequestListeners(0, Request);
  }
}

void AGloamPawn_NPC::UpdateActionRequests(FLOAT _DeltaSeconds) {
  for (INT Pass = 0; Pass < NPC_MaxActionRequestPasses; ++Pass) {
    StartQueuedActionRequests();
    UBOOL AllFinished = TRUE;
    for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
      if (i >= mActiveActionRequests.Num()) continue;
      UGloamPawnActionRequest* Request = mActiveActionRequests(i);
      if (!Request) continue;
      if (Pass == 0 || Request->mFinished == 0) Request->Tick(_DeltaSeconds);
      if (i < mActiveActionRequests.Num() && mActiveActionRequests(i) == Request && Request->mFinished == 0) AllFinished = FALSE;
    }
    if (!AllFinished || mQueuedActionRequests.Num() == 0) break;
  }
}

void AGloamPawn_NPC::ActivateActionRequests() {
  for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
    if (i < mActiveActionRequests.Num() && mActiveActionRequests(i)) mActiveActionRequests(i)->OnAIActivated();
  }
}

void AGloamPawn_NPC::DeactivateActionRequests() {
  for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
    if (i < mActiveActionRequests.Num() && mActiveActionRequests(i)) mActiveActionRequests(i)->OnAIDeactivated();
  }
}

// ----------------------------------------------------------------------------------------------
// The executor: queueing, cancelling and completing requests.

INT AGloamPawn_NPC::NextActionRequestId() {
  if (mActionRequestIdCounter < 0) mActionRequestIdCounter = 0;
  return ++mActionRequestIdCounter;
}

UBOOL AGloamPawn_NPC::QueueActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request) {
    NotifyActionRequestListeners(ACTIONREQUESTCODE_NotPlayed, nullptr);
    return FALSE;
  }
  _Request->mID = NextActionRequestId();
  mQueuedActionRequests.AddUniqueItem(_Request);
  NotifyActionRequestListeners(ACTIONREQUESTCODE_Queued, _Request);
  return TRUE;
}

void AGloamPawn_NPC::CancelActionRequest(UGloamPawnActionRequest* _Request, INT _Reason) {
  EndActionRequest(_Request, FALSE, _Reason);
}

void AGloamPawn_NPC::ActionRequestWillNotPlay(UGloamPawnActionRequest* _Request) { EndActionRequest(_Request, TRUE, 0); }

void AGloamPawn_NPC::ReleaseInteractionOf(UGloamPawnActionRequest* _Request) {
  if (!Cast<UGloamPawnARInteract>(_Request)) return;
  // The request no longer stands for the pawn's interaction.
  if (mCurrentInteractionRequest == _Request) mCurrentInteractionRequest = nullptr;
}

void AGloamPawn_NPC::CompleteActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request) return;
  ReleaseInteractionOf(_Request);
  NotifyRequestedActionEnded(_Request);
  NotifyActionRequestListeners(ACTIONREQUESTCODE_Completed, _Request);
  if (Cast<UGloamPawnARGoto>(_Request)) NotifyNavigationCompleted(_Request->mID);
  _Request->Finish();
  mActiveActionRequests.RemoveItem(_Request);
}

void AGloamPawn_NPC::EndActionRequest(UGloamPawnActionRequest* _Request, UBOOL _bNotPlayed, INT /*_Reason*/) {
  if (!_Request) return;
  ReleaseInteractionOf(_Request);
  INT Code = ACTIONREQUESTCODE_NotPlayed;
  if (!_bNotPlayed) {
    NotifyRequestedActionCancelled(_Request);
    Code = ACTIONREQUESTCODE_Cancelled;
  }
  NotifyActionRequestListeners(Code, _Request);
  _Request->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_Ended;
  _Request->Finish();
  if (mActiveActionRequests.RemoveItem(_Request) == 0) mQueuedActionRequests.RemoveItem(_Request);
}

void AGloamPawn_NPC::CancelAllActionRequests(INT _Reason) {
  while (mActiveActionRequests.Num() > 0) {
    const INT Last = mActiveActionRequests.Num() - 1;
    UGloamPawnActionRequest* Request = mActiveActionRequests(Last);
    if (Request) Request->Stop(_Reason, Last);
    // Stopping may have taken it off already.
    if (mActiveActionRequests.IsValidIndex(Last) && mActiveActionRequests(Last) == Request) mActiveActionRequests.Remove(Last);
  }
}

UGloamPawnARGoto* AGloamPawn_NPC::GetGotoRequest() {
  for (UGloamPawnActionRequest* Request : mQueuedActionRequests) {
    if (UGloamPawnARGoto* Goto = Cast<UGloamPawnARGoto>(Request)) return Goto;
  }
  for (UGloamPawnActionRequest* Request : mActiveActionRequests) {
    UGloamPawnARGoto* Goto = Cast<UGloamPawnARGoto>(Request);
    if (!Goto) continue;
    const DWORD Spent = UGloamPawnActionRequest::ACTIONREQUEST_Flagged | UGloamPawnActionRequest::ACTIONREQUEST_Ended;
    if ((Goto->mActionRequestFlags & Spent) == 0) return Goto;
    Goto->Stop(1, 0);
    break;
  }
  UGloamPawnARGoto* Made = ConstructObject<UGloamPawnARGoto>(this);
  Made->Init(this);
  Made->mOwner = this;
  return Made;
}

UBOOL AGloamPawn_NPC::IsQueuedActionRequest(UGloamPawnActionRequest* _Request) const {
  return _Request && mQueuedActionRequests.ContainsItem(_Request);
}

UBOOL AGloamPawn_NPC::IsActiveActionRequest(UGloamPawnActionRequest* _Request) const {
  return _Request && mActiveActionRequests.ContainsItem(_Request);
}

IMPLEMENT_CLASS(UGloamPawnActionRequestExecutor) {}
