#include "GloamPawnARPlayCA.h"

#include "GloamAIAlarmGauge.h"
#include "GloamCustomAction.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlarmGauge) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mMaximum, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPawnARPlayCA) {
  PROPERTY(mRequestFlag);
  PROPERTY(mContextualAction);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mAnimName, CPF_Transient);
  PROPERTY(mStartIndex, CPF_Transient);
  PROPERTY(mHipsFocusParams, CPF_Transient);
  PROPERTY(mCurrentTime, CPF_Transient);
  PROPERTY(mRate, CPF_Transient);
  PROPERTY_BOOL(mbHipsFocus, CPF_Transient);
  PROPERTY_BOOL(mbHasOverlayEntry, CPF_Transient);
  PROPERTY_BOOL(mbPaused, CPF_Transient);
  PROPERTY_BOOL(mbLooped, CPF_Transient);
  PROPERTY_BOOL(mbBarkOption, CPF_Transient);
  PROPERTY_BOOL(mbPlaying, CPF_Transient);
}

UBOOL UGloamPawnARPlayCA::Execute(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || !_Pawn->IsLivePawn() || _Pawn->IsDead() || mContextualAction.IsNone()) return FALSE;
  mPawn = _Pawn;
  return TRUE;
}

void UGloamPawnARPlayCA::Finish() {
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (Pawn) Pawn->NotifyRequestedActionEnded(this);
}

void UGloamPawnARPlayCA::Abort() {
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (Pawn) Pawn->NotifyRequestedActionCancelled(this);
}

void UGloamPawnARPlayCA::Queue(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || IsEnded()) return;
  mPawn = _Pawn;
  _Pawn->mQueuedActionRequests.AddUniqueItem(this);
}

void UGloamPawnARPlayCA::Start() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || !mAnimation || Pawn->IsDead() || !Pawn->PlayCustomAction(mAnimation)) {
    EndRequest(5);
    return;
  }
  mbPlaying = 1;
}

void UGloamPawnARPlayCA::Tick(FLOAT _DeltaSeconds) {
  if (IsEnded() || !mbPlaying) return;
  if (!mPawn || mPawn->mCurrentCustomAction != mAnimation) {
    mbPlaying = 0;
    EndRequest(3);
    return;
  }
  if (!mbPaused) mCurrentTime += _DeltaSeconds * mRate;
}

void UGloamPawnARPlayCA::Stop(INT /*_Reason*/, INT /*_Remaining*/) {
  if (IsEnded()) return;
  if (mbPlaying && mPawn && mPawn->mCurrentCustomAction == mAnimation) mPawn->StopCustomAction(mAnimation);
  mbPlaying = 0;
  EndRequest(4);
}

void UGloamPawnARPlayCA::Restart() {
  mCurrentTime = 0.f;
  if (!mbPlaying || !mPawn) return;
  if (mPawn->mCurrentCustomAction == mAnimation) mPawn->StopCustomAction(mAnimation);
  if (!mPawn->PlayCustomAction(mAnimation)) {
    mbPlaying = 0;
    EndRequest(4);
  }
}

FLOAT UGloamPawnARPlayCA::GetTimeLeft() const {
  if (!mAnimation || mAnimation->Duration <= 0.f) return 0.f;
  return mCurrentTime < mAnimation->Duration ? mAnimation->Duration - mCurrentTime : 0.f;
}

void UGloamPawnARPlayCA::EndRequest(INT _Code) {
  if (IsEnded()) return;
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  mFinished = 1;
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (!Pawn) return;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  Pawn->NotifyActionRequestListeners(_Code, this);
}
