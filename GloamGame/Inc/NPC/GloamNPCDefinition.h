// The definition an NPC is made from (its data asset): what the game reads of it so far.
#pragma once

#include "UnObject.h"

class UGloamAIContainer;
class UGloamAIReactionRuleSet;

class UGloamNPCDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCDefinition, UObject, 0, GloamGame)

public:
  // -- Its AI containers -------------------------------------------------------------------------
  // Request priorities of the chase (5), alert (4), suspicious (2) and calm (1) containers.
  INT mChasePriority = 0;
  INT mAlertPriority = 0;
  INT mSuspiciousPriority = 0;
  INT mCalmPriority = 0;
  // The containers the NPC can be in; a later one of the same id replaces an earlier one.
  TArray<UGloamAIContainer*> mContainers;
  // What scales its sensed values when neither the configuration nor the container has rules.
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
};
