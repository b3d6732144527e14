#include "GloamNPCDefinition.h"

#include "GloamAIContainer.h"
#include "GloamAIReactionManager.h"
#include "GloamNPCData.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCDefinition) {
  PROPERTY(mChasePriority, CPF_Edit);
  PROPERTY(mAlertPriority, CPF_Edit);
  PROPERTY(mSuspiciousPriority, CPF_Edit);
  PROPERTY(mCalmPriority, CPF_Edit);
  PROPERTY(mContainers, CPF_Edit);
  PROPERTY(mReactionRules, CPF_Edit);
  PROPERTY(mStanceTable, CPF_Edit);
  PROPERTY(mDefaultData, CPF_Edit);
  PROPERTY(mDifficultyData, CPF_Edit);
}
