#include "GloamPawnARAnimActionRequest.h"

#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARAnimActionRequest) {
  PROPERTY(mLeaveMode, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamPawnARReact) {
  PROPERTY(mReactOption, CPF_Transient);
  PROPERTY_INT(mReactFlags, CPF_Transient);
  PROPERTY(mReactParam, CPF_Transient);
}

UBOOL UGloamPawnARAnimActionRequest::QueueOn(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || IsEnded()) return FALSE;
  mPawn = _Pawn;
  _Pawn->mQueuedActionRequests.AddUniqueItem(this);
  return TRUE;
}

void UGloamPawnARAnimActionRequest::Start() {
  // The stance goes through the animation component's stance request, which sets it on the pawn.
  if (mPawn && mStanceRequest) RunNPCAnimRequest(mPawn->mAnimComponent, *mStanceRequest);
  if (mPawn && mOrientRequest) RunNPCAnimRequest(mPawn->mAnimComponent, *mOrientRequest);
}

void UGloamPawnARAnimActionRequest::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mDamageRequest && mDamageRequest->mbHeld) return;
  // The animation component's runner turns the NPC.
  if (mOrientRequest && mOrientRequest->IsActive()) return;
  Finish();
  EndRequest();
}

void UGloamPawnARAnimActionRequest::Leave(BYTE _Mode) {
  if (IsEnded()) return;
  mLeaveMode = _Mode;
  if (mOrientRequest && mOrientRequest->IsActive()) StopNPCAnimRequest(mPawn ? mPawn->mAnimComponent : nullptr, *mOrientRequest);
  EndRequest();
}

void UGloamPawnARAnimActionRequest::EndRequest() {
  if (IsEnded()) return;
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  mFinished = 1;
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  Pawn->NotifyActionRequestListeners(3, this);
}
