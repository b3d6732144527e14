#include "GloamAIManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISituation) {
  PROPERTY(mPendingTarget);
  PROPERTY(mState);
  PROPERTY_BOOL(mbFinished);
}

IMPLEMENT_CLASS(UGloamAISituationManager) { PROPERTY(mActiveSituation); }

IMPLEMENT_CLASS(UGloamAIManager) { PROPERTY(mSituationManager); }

void UGloamAIManager::ResetActiveSituationState() {
  UGloamAISituation* Active = mSituationManager ? mSituationManager->mActiveSituation : nullptr;
  if (!Active) return;
  Active->ClearPendingTarget();
  Active->ResetStateMachine();
}

void UGloamAIManager::ResetActiveSituation() {
  if (!mSituationManager) return;
  if (UGloamAISituation* Active = mSituationManager->mActiveSituation) {
    ResetActiveSituationState();
    Active->Finish();
  }
  mSituationManager->Reset();
}
