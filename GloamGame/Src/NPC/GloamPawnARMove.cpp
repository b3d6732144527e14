/*
 * Keeps an NPC moving in a requested movement state through one reusable action request.
 * SetMoveParameters queues it, or just stores the new state if it is already queued or running,
 * and UpdateRunning applies the change. Stop clears the pawn's velocity and completes at once or,
 * with MOVEREQ_WaitForStop, when the pawn reports that it has stopped.
 */
#include "GloamPawnARMove.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARMove) {
  PROPERTY(mAppliedMoveState, CPF_Transient);
  PROPERTY(mRequestedMoveState, CPF_Transient);
  PROPERTY(mDirection, CPF_Transient);
  PROPERTY_INT(mMoveFlags, CPF_Transient);
}

UBOOL UGloamPawnARMove::IsQueuedOrActive() const {
  UGloamPawnARMove* Self = const_cast<UGloamPawnARMove*>(this);
  return mPawn && (mPawn->IsQueuedActionRequest(Self) || mPawn->IsActiveActionRequest(Self));
}

void UGloamPawnARMove::SetPawn(AGloamPawn_NPC* _Pawn) {
  if (mPawn == _Pawn) return;
  // Must come before the new pawn is stored, since Cancel halts and dequeues through mPawn.
  Cancel(0);
  mPawn = _Pawn;
}

void UGloamPawnARMove::SetMoveParameters(BYTE _MoveState) {
  mRequestedMoveState = _MoveState;
  if (!mPawn || mPawn->IsPendingKillActor() || IsQueuedOrActive()) return;
  // Reused: what the last run left behind does not carry over.
  mActionRequestFlags &= ~ACTIONREQUEST_Ended;
  mMoveFlags &= ~MOVEREQ_CompleteWhenStopped;
  mFinished = 0;
  mPawn->QueueActionRequest(this);
}

void UGloamPawnARMove::SetDirection(const FVector& _Direction) {
  const FVector Change = _Direction - mDirection;
  // Compared with the last accepted direction, so small changes add up until one axis reaches the
  // tolerance.
  if (Abs(Change.X) < DirectionTolerance && Abs(Change.Y) < DirectionTolerance && Abs(Change.Z) < DirectionTolerance) return;
  mDirection = _Direction;
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->SetDesiredRotation(_Direction.Rotation(), FALSE, FALSE, -1.f);
}

void UGloamPawnARMove::Stop() {
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->ClearDesiredVelocity();
  if (mMoveFlags & MOVEREQ_WaitForStop) mMoveFlags |= MOVEREQ_CompleteWhenStopped;
  else Complete();
}

void UGloamPawnARMove::Cancel(INT _Reason) {
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->ClearDesiredVelocity();
  if (IsQueuedOrActive()) Super::Cancel(_Reason);
}

void UGloamPawnARMove::Complete() {
  // A request that is still queued is not completed by this.
  if (mPawn && mPawn->IsActiveActionRequest(this)) Super::Complete();
}

void UGloamPawnARMove::ApplyMoveState() {
  // The applied state stays unchanged without a pawn, so the next update tries again.
  if (!mPawn) return;
  // Standing is a stop rather than a state the pawn walks in.
  if (mRequestedMoveState == 1) mPawn->ClearDesiredVelocity();
  else mPawn->SetMovementState(mRequestedMoveState);
  mAppliedMoveState = mRequestedMoveState;
}

void UGloamPawnARMove::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  if (mPawn) mPawn->SetMovementState(mRequestedMoveState);
  mAppliedMoveState = mRequestedMoveState;
}

void UGloamPawnARMove::UpdateRunning(FLOAT /*_DeltaTime*/) {
  if (mAppliedMoveState != mRequestedMoveState) ApplyMoveState();
  if ((mMoveFlags & MOVEREQ_CompleteWhenStopped) && mPawn && mPawn->HasStopped()) {
    mMoveFlags &= ~MOVEREQ_CompleteWhenStopped;
    Complete();
  }
}
