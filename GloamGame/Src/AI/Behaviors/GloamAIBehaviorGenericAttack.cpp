#include "Behaviors/GloamAIBehaviorGenericAttack.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericAttack) {
  CONFIG(Engine);
  PROPERTY(mReactionAnimation, CPF_Transient);
  PROPERTY(mAttackFlags, CPF_Transient);
  PROPERTY(mRecoveryTime, CPF_Transient);
  PROPERTY(mExplicitTarget, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIBehaviorCombatBlockAttack) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mAnimation, CPF_Transient);
}
