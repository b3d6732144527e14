#include "GloamPawnARGoto.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARGoto) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mPathPoints, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFinalDirection, CPF_Transient);
  PROPERTY(mReachablePoint, CPF_Transient);
  PROPERTY_INT(mPathOptions, CPF_Transient);
  PROPERTY(mUrgency, CPF_Transient);
  PROPERTY(mMoveType, CPF_Transient);
  PROPERTY_BOOL(mbDestinationFlag, CPF_Transient);
  PROPERTY_BOOL(mbFinalDirectionSet, CPF_Transient);
  PROPERTY_BOOL(mbFinalLeg, CPF_Transient);
  PROPERTY_BOOL(mbRequestFlagA, CPF_Transient);
  PROPERTY_BOOL(mbPawnMovementFlag, CPF_Transient);
  PROPERTY_BOOL(mbSpecialMovement, CPF_Transient);
  PROPERTY_BOOL(mbHasPathOptions, CPF_Transient);
  PROPERTY_BOOL(mbPartialPath, CPF_Transient);
  PROPERTY_BOOL(mbFinishing, CPF_Transient);
}

void UGloamPawnARGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  mPathPoints.Empty();
  mDestination = _Location;
  mbDestinationFlag = _bFlag ? 1 : 0;
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetPath(const TArray<FVector>& _Points, UBOOL _bFlag) {
  mPathPoints = _Points;
  if (_Points.Num() > 0) mDestination = _Points.Last();
  mbDestinationFlag = _bFlag ? 1 : 0;
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetPathOptions(const INT (&_Values)[5]) {
  for (INT i = 0; i < 5; ++i) mPathOptions[i] = _Values[i];
  mbHasPathOptions = 1;
}

void UGloamPawnARGoto::ClearPathOptions() {
  for (INT& Value : mPathOptions) Value = 0;
  mbHasPathOptions = 0;
}

UBOOL UGloamPawnARGoto::TakeNextDestination(const FVector& _Location) {
  if (IsEnded()) return FALSE;
  mDestination = _Location;
  mbFinishing = 0;
  return TRUE;
}

UBOOL UGloamPawnARGoto::IsActive() const {
  return mPawn && mPawn->mActiveActionRequests.FindItemIndex(const_cast<UGloamPawnARGoto*>(this)) != INDEX_NONE;
}

UBOOL UGloamPawnARGoto::IsQueued() const {
  return mPawn && mPawn->mQueuedActionRequests.FindItemIndex(const_cast<UGloamPawnARGoto*>(this)) != INDEX_NONE;
}

void UGloamPawnARGoto::Queue() {
  if (!mPawn || IsActive() || IsQueued()) return;
  mActionRequestFlags &= ~ACTIONREQUEST_Ended;
  mFinished = 0;
  mPawn->mQueuedActionRequests.AddItem(this);
}

void UGloamPawnARGoto::Cancel() {
  if (!mPawn) return;
  AGloamPawn_NPC* Pawn = mPawn;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  if (Pawn->mGotoRequest == this) Pawn->mGotoRequest = nullptr;
}
