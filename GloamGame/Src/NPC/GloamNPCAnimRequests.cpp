#include "GloamNPCAnimRequests.h"

#include "GloamCustomAction.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"

void FGloamNPCStanceRequest::Start() {
  // The stance is set at once; there is nothing left to play once it is.
  AGloamPawn_NPC* Pawn = mComponent ? mComponent->mOwnerPawn : nullptr;
  if (Pawn) {
    Pawn->SetStance(mStance, TRUE);
    // The hands go with the stance: an item comes out or goes back as the stance wants it, or the
    // behaviours waiting for the stance would wait for ever.
    const UBOOL bWantOut[2] = {mbProp0Out, mbProp1Out};
    for (INT Slot = 0; Slot < 2; ++Slot) {
      const UBOOL bInHand = Pawn->mPropInHand[Slot] == 1;
      if (bWantOut[Slot] && !bInHand) {
        Pawn->HoldProp(Slot);
      } else if (!bWantOut[Slot] && bInHand) {
        Pawn->StowProp(Slot);
      }
    }
  }
  mState = NPCANIMREQ_Ended;
}

void FGloamNPCOrientRequest::Start() {
  mTurn.Bind(mComponent ? mComponent->mOwnerPawn : nullptr);
  mTurn.Start();
}

void FGloamNPCOrientRequest::Tick(FLOAT _DeltaSeconds) {
  if (mTurn.Tick(_DeltaSeconds) != NPCTASK_Running) mState = NPCANIMREQ_Ended;
}

void FGloamNPCOrientRequest::Stop() {
  mTurn.Stop();
  FGloamNPCAnimRequest::Stop();
}

void FGloamNPCAnimationRequest::SetAnimRequestFlag1(UBOOL _bOn) {
  if (_bOn) {
    mRequestFlags = (mRequestFlags | ANIMREQ_Bit1) & ~ANIMREQ_Bit5;
  } else {
    mRequestFlags &= ~ANIMREQ_Bit1;
  }
}

void FGloamNPCAnimationRequest::SetAnimRequestFlag5(UBOOL _bOn) {
  if (_bOn) {
    mRequestFlags = (mRequestFlags | ANIMREQ_Bit5) & ~ANIMREQ_Bit1;
  } else {
    mRequestFlags &= ~ANIMREQ_Bit5;
  }
}

UBOOL FGloamNPCCustomActionClipRequest::IsPlayedClipByClip(const UGloamCustomAction* _Action) {
  return _Action && (_Action->PlayMode == CUSTOMACTION_ModeRandom || _Action->PlayMode == CUSTOMACTION_ModeRandomOld);
}

INT FGloamNPCCustomActionClipRequest::Prepare(UGloamCustomAction* _Action, INT _ClipIndex) {
  mAction = _Action;
  mTime = 0.f;
  mClipIndex = IsPlayedClipByClip(_Action) && _Action->Anims.IsValidIndex(_ClipIndex) ? _ClipIndex : 0;
  return mClipIndex;
}

void FGloamNPCCustomActionClipRequest::Start() {
  const UBOOL bPlayed = mPawn && mAction &&
                        mPawn->PlayCustomActionEntry(mAction, IsPlayedClipByClip(mAction) ? mClipIndex : -1);
  if (!bPlayed) mState = NPCANIMREQ_Ended;
}

void FGloamNPCCustomActionClipRequest::Stop() {
  if (IsActive() && mPawn && mAction && mPawn->mCurrentCustomAction == mAction) mPawn->StopCustomAction(mAction);
  FGloamNPCAnimRequest::Stop();
}

void FGloamNPCCustomActionClipRequest::Tick(FLOAT _DeltaSeconds) {
  if (!IsActive()) return;
  if (!mPawn || !mAction || mPawn->mCurrentCustomAction != mAction) {
    mState = NPCANIMREQ_Ended;
    return;
  }
  if (mState == NPCANIMREQ_Started) mTime += _DeltaSeconds * mRate;
}

void BindRequestRunner(FGloamNPCAnimRequestRunner& _Runner, UGloamNPCAnimComponent* _Component) {
  FGloamNPCAnimRequest* const Slots[NPCANIMSLOT_Count] = {
      &_Runner.mShared,       &_Runner.mStance, &_Runner.mReaction,     &_Runner.mDamage,
      &_Runner.mInvestigation, &_Runner.mLayeredAnim, &_Runner.mLookAt, &_Runner.mDragged,
      &_Runner.mPlantAndTurn, &_Runner.mStairs, &_Runner.mCustomAction, &_Runner.mAiming,
      &_Runner.mOrient,
  };
  _Runner.mComponent = _Component;
  _Runner.mMove.mComponent = _Component;
  for (INT i = 0; i < NPCANIMSLOT_Count; ++i) {
    _Runner.mSlots[i] = Slots[i];
    Slots[i]->mComponent = _Component;
  }
}

DWORD TickRequestRunner(FGloamNPCAnimRequestRunner& _Runner, FLOAT _DeltaSeconds) {
  DWORD Bits = 0;
  for (FGloamNPCAnimRequest* Request : _Runner.mSlots) {
    if (!Request) continue;
    if (Request->mState == NPCANIMREQ_Started) Request->Tick(_DeltaSeconds);
    // What it holds after its frame: one that ended this frame gives its body back at once.
    if (Request->IsActive()) Bits |= Request->GetOccupiedBody() & (NPCANIMBODY_Upper | NPCANIMBODY_Lower);
  }
  return Bits;
}

void NotifyRequestRunner(FGloamNPCAnimRequestRunner& _Runner, const FAnimNotifyEventRecord& _Record) {
  for (FGloamNPCAnimRequest* Request : _Runner.mSlots) {
    if (Request && Request->IsActive()) Request->OnAnimNotify(_Record);
  }
}

UBOOL RunNPCAnimRequest(UGloamNPCAnimComponent* _Component, FGloamNPCAnimRequest& _Request) {
  if (_Component && !_Request.mComponent) _Request.mComponent = _Component;
  if (_Request.mState == NPCANIMREQ_Paused) {
    _Request.Resume();
    return TRUE;
  }
  if (_Request.mState != NPCANIMREQ_Idle) _Request.Stop();
  _Request.mState = NPCANIMREQ_Started;
  if (_Request.CanStart()) _Request.Start();
  return TRUE;
}

void StopNPCAnimRequest(UGloamNPCAnimComponent* /*_Component*/, FGloamNPCAnimRequest& _Request) { _Request.Stop(); }
