// A quest's data as other systems ask it: whether one of its objectives is shown to the player.
#pragma once

#include "UnObject.h"

class UGloamObjective;

class UGloamQuestData : public UObject {
  DECLARE_CLASS(UGloamQuestData, UObject, 0, GloamGame)

public:
  // An objective is shown once the running game tracks it; no objective asks for nothing.
  static UBOOL IsObjectiveVisible(const UGloamQuestData* _QuestData, const UGloamObjective* _Objective);
};
