#include "GloamPawnARMove.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARMove) {
  PROPERTY(mAppliedMoveState, CPF_Transient);
  PROPERTY(mRequestedMoveState, CPF_Transient);
}

UBOOL UGloamPawnARMove::IsQueuedOrActive() const {
  UGloamPawnARMove* Self = const_cast<UGloamPawnARMove*>(this);
  return mPawn && (mPawn->IsQueuedActionRequest(Self) || mPawn->IsActiveActionRequest(Self));
}

void UGloamPawnARMove::SetPawn(AGloamPawn_NPC* _Pawn) {
  if (mPawn == _Pawn) return;
  Cancel(0);
  mPawn = _Pawn;
}

void UGloamPawnARMove::SetMoveParameters(BYTE _SpeedMode) {
  mRequestedMoveState = _SpeedMode;
  if (!mPawn || mPawn->IsPendingKillActor() || IsQueuedOrActive()) return;
  // Reused: what the last run left behind does not carry over.
  mActionRequestFlags &= ~ACTIONREQUEST_Ended;
  mFinished = 0;
  mPawn->QueueActionRequest(this);
}

void UGloamPawnARMove::Cancel(INT _Code) {
  if (IsQueuedOrActive()) mPawn->CancelActionRequest(this, _Code);
}

void UGloamPawnARMove::Start() { mAppliedMoveState = mRequestedMoveState; }

void UGloamPawnARMove::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mAppliedMoveState != mRequestedMoveState) mAppliedMoveState = mRequestedMoveState;
}
