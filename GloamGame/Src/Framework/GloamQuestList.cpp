/*
 * Registers the quest records and the quest list with the object system, and resolves a quest
 * record to the goal it points at.
 */
#include "GloamQuestList.h"

#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamQuestLevelRecord, GloamGame) {
  PROPERTY(mLevelName, CPF_Edit);
  PROPERTY(mSecondaryLevels, CPF_Edit);
  PROPERTY(mSecondaryLevelsHighEnd, CPF_Edit);
  PROPERTY(mSoftRevisitCount, CPF_Edit);
}
IMPLEMENT_STRUCT(FGloamQuestRecord, GloamGame) {
  PROPERTY(mQuestName, CPF_Edit);
  PROPERTY(mLevels, CPF_Edit);
  PROPERTY(mQuestData, CPF_Edit);
  PROPERTY(mGoalIndex, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamQuestList) {
  PROPERTY(mMissions, CPF_Edit);
  PROPERTY(mSideQuests, CPF_Edit);
  PROPERTY(mOtherQuests, CPF_Edit);
}

// Null covers both missing quest data and a bad index: with three goals, mGoalIndex 3 or -1 yields
// null.
const UObject* FGloamQuestRecord::GetReferencedGoal() const {
  if (!mQuestData || !mQuestData->mGoals.IsValidIndex(mGoalIndex)) return nullptr;
  return mQuestData->mGoals(mGoalIndex);
}
