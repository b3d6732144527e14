// A challenge's optional objectives, the ones its scoring reads: all common loot collected (with
// the loot value it counts to), all special loot collected (with its count), no NPC detection and no
// health lost. What completes them is their owner's; the challenge reads their totals and states.
#pragma once

#include "GloamObjective.h"

class UGloamGloamingObjective_ChallengeAllCommonLootCollected : public UGloamGloamingObjective_Quantitative {
  DECLARE_CLASS(UGloamGloamingObjective_ChallengeAllCommonLootCollected, UGloamGloamingObjective_Quantitative, 0, GloamGame)

public:
  // The common loot items the map holds.
  INT mTotalValue = 0;
  INT GetTotalValue() const { return mTotalValue; }
};

class UGloamGloamingObjective_ChallengeAllSpecialLootCollected : public UGloamGloamingObjective_Quantitative {
  DECLARE_CLASS(UGloamGloamingObjective_ChallengeAllSpecialLootCollected, UGloamGloamingObjective_Quantitative, 0, GloamGame)

public:
  // The special loot items to collect.
  INT mTargetCount = 0;
};

class UGloamGloamingObjective_NoNPCDetections : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_NoNPCDetections, UGloamGloamingObjective, 0, GloamGame)
};

class UGloamGloamingObjective_NoHealthLost : public UGloamGloamingObjective {
  DECLARE_CLASS(UGloamGloamingObjective_NoHealthLost, UGloamGloamingObjective, 0, GloamGame)
};

// The first of the goal's four optional objectives of the class; null when none is.
template <class T> T* FindChallengeObjective(const UGloamObjectiveGoal* _Goal) {
  if (!_Goal) return nullptr;
  for (UGloamGloamingObjective* Objective : _Goal->mGloamingObjectives) {
    if (T* Found = Cast<T>(Objective)) return Found;
  }
  return nullptr;
}
