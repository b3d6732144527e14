// An AI container definition (an archetype of the NPC definition): which container it defines, its
// set-up per difficulty level (sensor configurations, reaction rules, local disturbance values) and
// its audio record.
#pragma once

#include "UnObject.h"

class UGloamAIReactionRuleSet;
class UGloamAISensorConfig;

// Per-container audio values, copied whole; the NPC's audio code reads them.
struct FGloamAIContainerAudio {
  FName mValues[4];
};
DECLARE_STRUCT(FGloamAIContainerAudio)

// One difficulty level's set-up of a container.
class UGloamAIContainerSensorConfig : public UObject {
  DECLARE_CLASS(UGloamAIContainerSensorConfig, UObject, 0, GloamGame)

public:
  // Templates: the container manager builds one configuration per template for each NPC.
  TArray<UGloamAISensorConfig*> mSensorConfigs;
  TArray<UGloamAISensorConfig*> mEnvSensorConfigs;
  // What the AI controller asks first when it picks a reaction to a stimulus.
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
  // Handed to the AI controller's local disturbance manager.
  FLOAT mDisturbanceFactor = 1.f;
  FLOAT mDisturbanceBias = -0.1f;
  UObject* mDisturbanceConfig = nullptr;
};

class UGloamAIContainer : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIContainer, UObject, 0, GloamGame)

public:
  // A value of "EContainerID".
  BYTE mContainerID = 0;
  // Indexed by the difficulty level.
  TArray<UGloamAIContainerSensorConfig*> mDifficultyConfigs;
  FGloamAIContainerAudio mAudio;

  virtual void Update();
};
