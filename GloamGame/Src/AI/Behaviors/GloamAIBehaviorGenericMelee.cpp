#include "Behaviors/GloamAIBehaviorGenericMelee.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericMeleeCombat) {
  CONFIG(Engine);
  PROPERTY(mPrimaryRole, CPF_Transient);
  PROPERTY(mSecondaryRole, CPF_Transient);
  PROPERTY(mDrawAnimation, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericPrimaryAttacker) {
  CONFIG(Engine);
  PROPERTY(mFight, CPF_Transient);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericSecondaryAttacker) {
  CONFIG(Engine);
  PROPERTY(mSupport, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorGenericFight) {
  CONFIG(Engine);
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mApproach, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
}
