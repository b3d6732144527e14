#include "GloamAIActionSelector.h"

#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIActionSelector) {
  CONFIG(Engine);
  PROPERTY(mController, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mPreviousState, CPF_Transient);
  PROPERTY_BOOL(mIsRunningReactionPlan, CPF_Transient);
  PROPERTY(mCurrentBehavior, CPF_Transient);
}

void UGloamAIActionSelector::Init(AGloamAIController* _Controller) {
  mController = _Controller;
  mState = 0;
}

void UGloamAIActionSelector::Reset() {
  mIsRunningReactionPlan = 0;
  mState = 0;
  mPreviousState = 0;
  mCurrentBehavior = nullptr;
}
