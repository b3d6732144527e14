// The running game's quests as the achievements read them: the missions (an object; flag bit 0
// once finished), the side content and the jobs (finished or not, their objectives and the
// current one), the items each category of quest still has to give, and the statistics recorded
// per quest object in seven categories. The game info holds it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UGloamObjectiveBase;

struct FGloamMissionRegistryEntry {
  enum : DWORD { MISSIONFLAG_Finished = 0x1 };
  UObject* mObject = nullptr;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamMissionRegistryEntry)

struct FGloamQuestRegistryEntry {
  UObject* mQuest = nullptr;
  UBOOL bFinished = FALSE;
  TArray<UGloamObjectiveBase*> mObjectives;
  INT mCurrentIndex = -1;
};
DECLARE_STRUCT(FGloamQuestRegistryEntry)

// Items a quest still gives.
struct FGloamRegistryItemEntry {
  UObject* mQuest = nullptr;
  UBOOL bFinished = FALSE;
  INT mAvailable = 0;
};
DECLARE_STRUCT(FGloamRegistryItemEntry)

// The statistics of one quest object in one category: the loot counts as the statistics records
// keep them.
struct FGloamRegistryStats {
  UObject* mObject = nullptr;
  INT mCategory = 0;
  INT mCounts[8] = {};
};

class UGloamMissionRegistry : public UObject {
  DECLARE_CLASS(UGloamMissionRegistry, UObject, 0, GloamGame)

public:
  static constexpr INT NumStatCategories = 7;
  static constexpr INT NumItemLists = 3;

  TArray<FGloamMissionRegistryEntry> mMissions;
  TArray<FGloamQuestRegistryEntry> mSideContent;
  TArray<FGloamQuestRegistryEntry> mJobs;
  NOT_REFLECTED TArray<FGloamRegistryItemEntry> mItemLists[NumItemLists];
  NOT_REFLECTED TArray<FGloamRegistryStats> mStats;

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};

// The object's statistics summed over the seven categories; FALSE when none is recorded for it.
UBOOL SumStatsForObject(const UGloamMissionRegistry* _Registry, const UObject* _Object, INT (&_OutTotals)[8]);
// What the three item lists still give, the finished quests' entries only when asked.
INT GetMissionRegistryAvailableTotal(const UGloamMissionRegistry* _Registry, UBOOL _bIncludeFinished);
