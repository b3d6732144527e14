#include "GloamNPCNavigationHSM.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"

void InitNavigationContext(FGloamNPCNavigationContext& _Context) {
  _Context.mMovementState = NPCMOVE_Direction;
  _Context.mHasTarget = 0;
  _Context.mbLocomotionA = _Context.mbLocomotionB = _Context.mbLocomotionC = FALSE;
  _Context.mStartDirection[0] = _Context.mStartDirection[1] = _Context.mStartDirection[2] = 0;
  _Context.mStateIdA = 0;
  _Context.mStateIdB = 0;
  _Context.mScale = 1.f;
  _Context.mVectors[0] = FVector(0.f, 0.f, 0.f);
  _Context.mVectors[1] = FVector(0.f, 0.f, 0.f);
  _Context.mHero = GCurrentGameInfo && GCurrentGameInfo->AIManager ? GCurrentGameInfo->AIManager->mHero : nullptr;
}

FGloamNPCNavigationRootState::FGloamNPCNavigationRootState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(reinterpret_cast<FGloamNPCNavigationContext*>(_Context)) {}

INT FGloamNPCNavigationRootState::HandleEvent(const FGameStateEvent& _Event) {
  mbHandled = FALSE;
  UBOOL (FGloamNPCNavigationRootState::*const Handlers[5])(const FGameStateEvent&) = {
      &FGloamNPCNavigationRootState::OnGenericNotify, &FGloamNPCNavigationRootState::OnNotify,
      &FGloamNPCNavigationRootState::OnImpact,        &FGloamNPCNavigationRootState::OnRootMotion,
      &FGloamNPCNavigationRootState::OnPathUnchanged,
  };
  for (INT i = 0; i < 5; ++i) {
    if ((this->*Handlers[i])(_Event)) {
      if (mContext) ++mContext->mHandledCounts[i];
      return 1;
    }
  }
  return 0;
}

UBOOL FGloamNPCNavigationRootState::OnGenericNotify(const FGameStateEvent& _Event) {
  const FGloamNPCGenericNotifyEvent* Event = GameStateEventCast<FGloamNPCGenericNotifyEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mNotifySource = Event->mSource;
    mContext->mNotifyRecord = Event->mRecord;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnNotify(const FGameStateEvent& _Event) {
  const FGloamNPCNotifyEvent* Event = GameStateEventCast<FGloamNPCNotifyEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    if (Event->mbInteger) mContext->mNotifyIntValue = Event->mIntValue;
    else mContext->mNotifyValue = Event->mValue;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnImpact(const FGameStateEvent& _Event) {
  const FGloamNPCImpactEvent* Event = GameStateEventCast<FGloamNPCImpactEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mImpactHit = Event->mHit;
    mContext->mImpactInfo = Event->mInfo;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnRootMotion(const FGameStateEvent& _Event) {
  const FGloamNPCRootMotionEvent* Event = GameStateEventCast<FGloamNPCRootMotionEvent>(_Event);
  if (!Event) return FALSE;
  if (mContext) {
    mContext->mRootMotionRotation = Event->mRotation;
    mContext->mRootMotionDeltaTime = Event->mDeltaTime;
  }
  mbHandled = TRUE;
  return TRUE;
}

UBOOL FGloamNPCNavigationRootState::OnPathUnchanged(const FGameStateEvent& _Event) {
  if (!GameStateEventCast<FGloamNPCPathUnchangedEvent>(_Event)) return FALSE;
  if (mContext) ++mContext->mPathUnchangedCount;
  mbHandled = TRUE;
  return TRUE;
}
