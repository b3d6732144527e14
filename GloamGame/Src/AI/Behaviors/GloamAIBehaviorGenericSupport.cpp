#include "Behaviors/GloamAIBehaviorGenericSupport.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSupport) {
  CONFIG(Engine);
  PROPERTY(mStrike, CPF_Transient);
  PROPERTY(mReposition, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
  PROPERTY(mCommandSlave, CPF_Transient);
  PROPERTY(mExtraChild, CPF_Transient);
  PROPERTY(mSupportMode, CPF_Transient);
  PROPERTY(mBarkStage, CPF_Transient);
  PROPERTY(mSavedValue, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericCommandSlave) {
  CONFIG(Engine);
  PROPERTY(mMove, CPF_Transient);
  PROPERTY(mSecondChild, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorHide) {
  CONFIG(Engine);
  PROPERTY(mFirstChild, CPF_Transient);
  PROPERTY(mSecondChild, CPF_Transient);
  PROPERTY_INT(mHideFlags, CPF_Transient);
  PROPERTY(mTimer, CPF_Transient);
}
