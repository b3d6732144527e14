#include "GloamAIReactionManager.h"

#include "GloamAIController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIReactionManager) {
  PROPERTY(mController, CPF_Transient);
  PROPERTY_BOOL(mbActive, CPF_Transient);
}

IMPLEMENT_STRUCT(FGloamAIReactionBand, GloamGame) {
  PROPERTY(mMinDistance);
  PROPERTY(mMaxDistance);
  PROPERTY(mFactor);
  PROPERTY(mAlternateFactor);
}

IMPLEMENT_STRUCT(FGloamAIReactionScale, GloamGame) {
  PROPERTY(mActivities);
  PROPERTY(mBands);
}

IMPLEMENT_CLASS(UGloamAIReactionRuleSet) { PROPERTY(mScales, CPF_Edit); }

UBOOL UGloamAIReactionRuleSet::Lookup(BYTE /*_Activity*/, FLOAT& /*_OutFactor*/, FLOAT /*_Distance*/) const { return FALSE; }
