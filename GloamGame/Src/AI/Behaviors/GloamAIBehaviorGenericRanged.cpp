#include "Behaviors/GloamAIBehaviorGenericRanged.h"

#include "GloamAISchmittTrigger.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedCombat) {
  CONFIG(Engine);
  PROPERTY(mPrimaryRole, CPF_Transient);
  PROPERTY(mSecondaryRole, CPF_Transient);
  PROPERTY(mSwitchAnimation, CPF_Transient);
  PROPERTY(mFightMode, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericPrimaryRanged) {
  CONFIG(Engine);
  PROPERTY(mRangedFight, CPF_Transient);
  PROPERTY(mBossFight, CPF_Transient);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSecondaryRanged) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedFight) {
  CONFIG(Engine);
  PROPERTY(mCloseAttack, CPF_Transient);
  PROPERTY(mReposition, CPF_Transient);
  PROPERTY(mTaunt, CPF_Transient);
  PROPERTY(mOverRail, CPF_Transient);
  PROPERTY(mProjectileArchetypes, CPF_Edit);
  PROPERTY(mPressureTrigger, CPF_Edit);
  PROPERTY_INT(mRangedFlags, CPF_Transient);
  PROPERTY(mStepDirection, CPF_Transient);
  PROPERTY(mLastStepDirection, CPF_Transient);
  PROPERTY(mLastDistanceSq, CPF_Transient);
  PROPERTY(mRangedStyle, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericRangedFightOverRail) {
  CONFIG(Engine);
  PROPERTY(mRailMove, CPF_Transient);
  PROPERTY(mProjectileArchetype, CPF_Edit);
  PROPERTY_INT(mRailFlags, CPF_Transient);
  PROPERTY(mRailSearchTimer, CPF_Transient);
}
