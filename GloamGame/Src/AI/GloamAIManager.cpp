#include "GloamAIManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISituation) {
  PROPERTY(mPendingTarget);
  PROPERTY(mState);
  PROPERTY_BOOL(mbFinished);
}

IMPLEMENT_CLASS(UGloamAISituationManager) { PROPERTY(mActiveSituation); }

IMPLEMENT_CLASS(UGloamAIManager) {
  PROPERTY(mSituationManager);
  PROPERTY(mSmartObjects);
}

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

INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject) {
  if (!_Manager || !_SmartObject) return INDEX_NONE;
  const INT Index = _Manager->mSmartObjects.FindItemIndex(_SmartObject);
  return Index != INDEX_NONE ? Index : _Manager->mSmartObjects.AddItem(_SmartObject);
}
