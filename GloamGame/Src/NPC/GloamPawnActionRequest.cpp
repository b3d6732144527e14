#include "GloamPawnActionRequest.h"

#include "GloamPawn_NPC.h"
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
    NotifyActionRequestListenerPairs(0, Request);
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
