// The AI containers an NPC switches between (calm, suspicious, alert, chase): the manager that
// builds each container's sensor configurations and values from the NPC's definition, holds the
// current one and the pending request, and the listener told of each change.
#pragma once

#include "GloamAIContainer.h"
#include "UnMap.h"
#include "UnScript.h"

class APawn;
class AGloamPawn_NPC;
class UGloamAIPlanner;
class UGloamAIReactionRuleSet;
class UGloamAISensorConfig;

// Told of every container change of one NPC.
class UGloamAIContainerManagerListener : public UObject {
  DECLARE_CLASS(UGloamAIContainerManagerListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnContainerChanged, (BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn))
};

// The sensor configuration objects built for one container.
struct FGloamAISensorConfigList {
  TArray<UGloamAISensorConfig*> mConfigs;
};
DECLARE_STRUCT(FGloamAISensorConfigList)

class UGloamAIContainerManager : public UObject {
  DECLARE_CLASS(UGloamAIContainerManager, UObject, 0, GloamGame)

public:
  AGloamPawn_NPC* mOwner = nullptr;
  // All keyed by "EContainerID"; a container without a priority takes no request.
  TMap<BYTE, INT> mPriorities;
  TMap<BYTE, FGloamAISensorConfigList> mSensorConfigs;
  TMap<BYTE, FGloamAISensorConfigList> mEnvSensorConfigs;
  TMap<BYTE, UGloamAIPlanner*> mPlanners;
  // Kept with the others; nothing fills it.
  TMap<BYTE, UObject*> mSpareMap;
  TMap<BYTE, FGloamAIContainerAudio> mAudioRecords;
  TMap<BYTE, UGloamAIReactionRuleSet*> mReactionRules;
  TMap<BYTE, FLOAT> mDisturbanceFactors;
  TMap<BYTE, FLOAT> mDisturbanceBiases;
  TMap<BYTE, UObject*> mDisturbanceConfigs;
  // Values of "EContainerID"; 0 until the first change.
  BYTE mCurrentContainer = 0;
  BYTE mPreviousContainer = 0;
  BYTE mRequestedContainer = 0;
  INT mCurrentPriority = 0;
  INT mPreviousPriority = 0;
  // -1 after every application.
  INT mRequestPriority = 0;
  TArray<UGloamAIContainerManagerListener*> mListeners;

  SCRIPT_NATIVE(void, Init, (AGloamPawn_NPC * _Pawn))
  SCRIPT_NATIVE(void, Configure, ())
  SCRIPT_NATIVE(void, PushChangeContainerRequest, (BYTE _ContainerID))
  SCRIPT_NATIVE(UBOOL, HaveContainerChangeRequest, ())
  // Appends (null ignored, a second registration kept).
  SCRIPT_NATIVE(void, RegisterListener, (UGloamAIContainerManagerListener * _Listener))
  // Removes every occurrence, keeping the order of the others.
  SCRIPT_NATIVE(void, UnregisterListener, (UGloamAIContainerManagerListener * _Listener))
  virtual void ApplyContainerChangeRequest();
  // The AI of its NPC starts or stops: starting enters the current container afresh.
  virtual void OnAIActivated();
  virtual void OnAIDeactivated() {}
  virtual void OnActivateContainer(BYTE /*_PreviousContainer*/, BYTE /*_NewContainer*/) {}

  // Of the current container; absent entries give the defaults (out untouched, nothing appended,
  // null, 1, -0.1).
  void GetAudioRecord(FGloamAIContainerAudio& _OutRecord) const;
  // Appends the container's sensor (or environment) configurations; 0 is the current container.
  void GetSensorConfigs(TArray<UGloamAISensorConfig*>& _OutConfigs, UBOOL _bEnvironment, BYTE _ContainerID = 0) const;
  UGloamAIPlanner* GetPlanner() const;
  FLOAT GetDisturbanceFactor() const;
  FLOAT GetDisturbanceBias() const;
  UObject* GetDisturbanceConfig() const;
  UGloamAIReactionRuleSet* GetReactionRules() const;
  // Every container's sensor configurations (not the environment ones) back to no sensing time,
  // value or frames.
  void ResetSensorStatistics();
};
