#include "Behaviors/GloamAIBehaviorFlushOut.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorFlushOut) {
  CONFIG(Engine);
  PROPERTY(mSupport, CPF_Transient);
  PROPERTY(mFlushOutInteraction, CPF_Transient);
}
