/*
 * Counts an objective as visible unless its state is GLOAMOBJ_NotRegistered; a null objective is
 * visible.
 */
#include "GloamQuestData.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamQuestData) {}

UBOOL UGloamQuestData::IsObjectiveVisible(const UGloamQuestData* /*_QuestData*/, const UGloamObjective* _Objective) {
  return !_Objective || GetObjectiveState(_Objective) != GLOAMOBJ_NotRegistered;
}
