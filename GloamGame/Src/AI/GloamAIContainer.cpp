/*
 * Exposes the container asset data to the editor: per container an ID, its audio and one sensor
 * set-up per difficulty, which UGloamAIContainerManager::Init reads for each NPC.
 */
#include "GloamAIContainer.h"

#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

IMPLEMENT_STRUCT(FGloamAIContainerAudio, GloamGame) { PROPERTY(mValues, CPF_Edit); }

IMPLEMENT_CLASS(UGloamAIContainerSensorConfig) {
  PROPERTY(mSensorConfigs, CPF_Edit);
  PROPERTY(mEnvSensorConfigs, CPF_Edit);
  PROPERTY(mReactionRules, CPF_Edit);
  PROPERTY(mDisturbanceFactor, CPF_Edit);
  PROPERTY(mDisturbanceBias, CPF_Edit);
  PROPERTY(mDisturbanceConfig, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIContainer) {
  PROPERTY(mContainerID, CPF_Edit);
  PROPERTY(mDifficultyConfigs, CPF_Edit);
  PROPERTY(mAudio, CPF_Edit);
}

// The base version does no work: it only reports an error naming the function.
void UGloamAIContainer::Update() { ReportPureVirtual(TEXT("UGloamAIContainer::Update"), PVS_Error); }
