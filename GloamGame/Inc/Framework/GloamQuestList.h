// The game's quests by list (missions first, then side quests, then the rest), each with the
// levels it plays in; the game info's defaults hold it.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

struct FGloamQuestLevelRecord {
  FName mLevelName;
  TArray<FName> mSecondaryLevels;
  // In place of mSecondaryLevels on the newer renderers.
  TArray<FName> mSecondaryLevelsHighEnd;
  INT mSoftRevisitCount = 0;
};
DECLARE_STRUCT(FGloamQuestLevelRecord)

struct FGloamQuestRecord {
  FName mQuestName;
  TArray<FGloamQuestLevelRecord> mLevels;
  // The quest's goal in its quest data: goal mGoalIndex of mQuestData (the menus find a goal's
  // mission by it).
  class UGloamQuestData* mQuestData = nullptr;
  INT mGoalIndex = 0;

  // The goal the record refers to; null without quest data or with the index outside its goals.
  const UObject* GetReferencedGoal() const;
};
DECLARE_STRUCT(FGloamQuestRecord)

class UGloamQuestList : public UObject {
  DECLARE_CLASS(UGloamQuestList, UObject, 0, GloamGame)

public:
  TArray<FGloamQuestRecord> mMissions;
  TArray<FGloamQuestRecord> mSideQuests;
  TArray<FGloamQuestRecord> mOtherQuests;
};
