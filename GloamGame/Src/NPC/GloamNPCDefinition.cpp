#include "GloamNPCDefinition.h"

#include "ActionLookAtSettings.h"
#include "GloamAIContainer.h"
#include "GloamAIReactionManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCDefinition) {
  PROPERTY(mChasePriority, CPF_Edit);
  PROPERTY(mAlertPriority, CPF_Edit);
  PROPERTY(mSuspiciousPriority, CPF_Edit);
  PROPERTY(mCalmPriority, CPF_Edit);
  PROPERTY(mContainers, CPF_Edit);
  PROPERTY(mReactionRules, CPF_Edit);
  PROPERTY(mStanceTable, CPF_Edit);
  PROPERTY(mPawnClass, CPF_Edit);
  PROPERTY(mControllerClass, CPF_Edit);
  PROPERTY(mLookAtSettingsTemplate, CPF_Edit);
}
