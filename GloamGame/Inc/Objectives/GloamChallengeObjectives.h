// A challenge's optional objectives, the ones its scoring reads: all common loot collected (with
// the loot it counts to), all special loot collected (with its count), no NPC detection and no
// health lost. They judge the bus themselves (GloamGloamingObjectives.h); the challenge reads their
// totals and states.
#pragma once

#include "GloamGloamingObjectives.h"

// The first of the goal's four optional objectives of the class; null when none is.
template <class T> T* FindChallengeObjective(const UGloamObjectiveGoal* _Goal) {
  if (!_Goal) return nullptr;
  for (UGloamGloamingObjective* Objective : _Goal->mGloamingObjectives) {
    if (T* Found = Cast<T>(Objective)) return Found;
  }
  return nullptr;
}
