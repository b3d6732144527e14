/*
 * Holds registry entries for missions and other items, together with statistics rows, and sums
 * them on request. The sums are free functions that accept a null registry and then report
 * nothing.
 */
#include "GloamMissionRegistry.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamMissionRegistryEntry, GloamGame) {
  PROPERTY(mObject);
  PROPERTY_INT(mFlags);
}

IMPLEMENT_STRUCT(FGloamQuestRegistryEntry, GloamGame) {
  PROPERTY(mQuest);
  PROPERTY_BOOL(bFinished);
  PROPERTY(mObjectives);
  PROPERTY(mCurrentIndex);
}

IMPLEMENT_STRUCT(FGloamRegistryItemEntry, GloamGame) {
  PROPERTY(mQuest);
  PROPERTY_BOOL(bFinished);
  PROPERTY(mAvailable);
}

IMPLEMENT_CLASS(UGloamMissionRegistry) {
  PROPERTY(mMissions, CPF_Transient);
  PROPERTY(mSideContent, CPF_Transient);
  PROPERTY(mJobs, CPF_Transient);
}

// The item lists and statistics rows are not among the properties declared above, so the objects
// they hold are reported to the collector here.
void UGloamMissionRegistry::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const TArray<FGloamRegistryItemEntry>& List : mItemLists) {
    for (const FGloamRegistryItemEntry& Entry : List) {
      if (Entry.mQuest) _Objects.AddItem(Entry.mQuest);
    }
  }
  for (const FGloamRegistryStats& Stats : mStats) {
    if (Stats.mObject) _Objects.AddItem(Stats.mObject);
  }
}

UBOOL SumStatsForObject(const UGloamMissionRegistry* _Registry, const UObject* _Object, INT (&_OutTotals)[8]) {
  // Cleared before the checks, so the totals are zero on failure too.
  for (INT& Total : _OutTotals) Total = 0;
  if (!_Registry || !_Object) return FALSE;
  UBOOL bFound = FALSE;
  for (const FGloamRegistryStats& Stats : _Registry->mStats) {
    // Several rows may name the same object, and all with a valid category are added together.
    if (Stats.mObject != _Object || Stats.mCategory < 0 || Stats.mCategory >= UGloamMissionRegistry::NumStatCategories) continue;
    bFound = TRUE;
    for (INT Index = 0; Index < 8; ++Index) _OutTotals[Index] += Stats.mCounts[Index];
  }
  return bFound;
}

INT GetMissionRegistryAvailableTotal(const UGloamMissionRegistry* _Registry, UBOOL _bIncludeFinished) {
  if (!_Registry) return 0;
  INT Total = 0;
  for (const TArray<FGloamRegistryItemEntry>& List : _Registry->mItemLists) {
    for (const FGloamRegistryItemEntry& Entry : List) {
      // With an open entry of 4 and a finished one of 3, the total is 4, or 7 when finished
      // entries are included.
      if (_bIncludeFinished || !Entry.bFinished) Total += Entry.mAvailable;
    }
  }
  return Total;
}
