// The objective manager's list queries: what the journal, the job and statistics screens, the map
// and the statistics tracker ask of the running objectives. Each collects from the records, then
// keeps what belongs to a quest of the wanted kind, found through the object's outers (an
// objective is created inside its quest data, possibly a few groups deep).
#include "GloamObjectiveManager.h"

#include "GloamFramework.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "UnActor.h"

namespace {

// With _bExactClass set, objects of derived classes are turned away; otherwise they count as well.
UBOOL IsOfClass(const UObject* _Object, UClass* _Class, UBOOL _bExactClass) {
  return _bExactClass ? _Object->GetClass() == _Class : _Object->IsA(_Class);
}

// Appends to _Out the objectives of class T in the wanted state, in map order. GLOAMOBJ_Inactive
// means any state, so it cannot be used to ask for inactive objectives alone. _Out is not emptied
// first, and the static cast holds because IsOfClass has just tested the class.
template <class T>
void CollectByState(const TMap<UGloamObjectiveBase*, FGloamObjectiveRecord>& _Records, TArray<T*>& _Out, BYTE _State,
                    UBOOL _bExactClass) {
  for (const auto& Entry : _Records) {
    if (!Entry.Key) continue;
    if (_State != GLOAMOBJ_Inactive && Entry.Value.mState != _State) continue;
    if (IsOfClass(Entry.Key, T::StaticClass(), _bExactClass)) _Out.AddItem(static_cast<T*>(Entry.Key));
  }
}

// Starts at the object's outer, so the object itself is not tested, and climbs until a match or
// the end of the chain. Null gives FALSE.
UBOOL HasOuterOf(const UObject* _Object, UClass* _QuestClass) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (Outer->IsA(_QuestClass)) return TRUE;
  }
  return FALSE;
}

// From the last element to the first, so that removals keep the order of what stays.
template <class T> void KeepInside(TArray<T*>& _Out, UClass* _QuestClass) {
  for (INT Index = _Out.Num() - 1; Index >= 0; --Index) {
    if (!HasOuterOf(_Out(Index), _QuestClass)) _Out.Remove(Index);
  }
}

}  // namespace

// Finds any kind of actor, where ResolveLocation accepts only points of interest. It searches
// memory without loading, so an actor in a level that is not loaded gives null, as does one being
// destroyed.
AActor* ResolveObjectiveTarget(const FGloamObjectiveLocation& _Target) {
  if (!_Target.mClass || _Target.mPathName.IsEmpty()) return nullptr;
  auto* Actor = Cast<AActor>(UObject::StaticFindObject(_Target.mClass, ANY_PACKAGE, *_Target.mPathName, TRUE));
  return Actor && !Actor->IsPendingKillActor() ? Actor : nullptr;
}

void UGloamObjectiveManager::CollectGoalsByState(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const {
  CollectByState(mRecords, _Out, _State, _bExactClass);
}

void UGloamObjectiveManager::CollectMissionGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const {
  // Entries already in _Out go through KeepInside along with the new ones, so the caller should
  // pass an empty list; the same holds for the other queries by state and quest kind.
  CollectGoalsByState(_Out, _State, _bExactClass);
  KeepInside(_Out, UGloamMissionData::StaticClass());
}

void UGloamObjectiveManager::CollectJobGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const {
  CollectGoalsByState(_Out, _State, _bExactClass);
  KeepInside(_Out, UGloamJobData::StaticClass());
}

void UGloamObjectiveManager::CollectSideContentGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State,
                                                     UBOOL _bExactClass) const {
  CollectGoalsByState(_Out, _State, _bExactClass);
  KeepInside(_Out, UGloamSideContentData::StaticClass());
}

void UGloamObjectiveManager::CollectObjectivesByState(TArray<UGloamObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const {
  CollectByState(mRecords, _Out, _State, _bExactClass);
}

void UGloamObjectiveManager::CollectMissionObjectives(TArray<UGloamObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const {
  CollectObjectivesByState(_Out, _State, _bExactClass);
  KeepInside(_Out, UGloamMissionData::StaticClass());
}

void UGloamObjectiveManager::CollectSideContentObjectives(TArray<UGloamObjective*>& _Out, BYTE _State,
                                                          UBOOL _bExactClass) const {
  CollectObjectivesByState(_Out, _State, _bExactClass);
  KeepInside(_Out, UGloamSideContentData::StaticClass());
}

void UGloamObjectiveManager::CollectGloamingObjectives(TArray<UGloamGloamingObjective*>& _Out, BYTE _State,
                                                       UBOOL _bExactClass) const {
  // The element type of _Out decides the class collected; no quest kind is asked for here.
  CollectByState(mRecords, _Out, _State, _bExactClass);
}

// Finds the active objectives that have a stored location resolving to _Actor. Unlike the queries
// by state it empties _Out first, also for a null actor, so old entries never remain.
void UGloamObjectiveManager::CollectObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const {
  _Out.Reset();
  if (!_Actor) return;
  for (const auto& Entry : mRecords) {
    if (!Entry.Key || Entry.Value.mState != GLOAMOBJ_Active) continue;
    for (const FGloamObjectiveLocation& Target : Entry.Value.mLocations) {
      // Compares the resolved actor and not the path, so a location whose actor is gone matches
      // nothing. One match is enough, hence the break.
      if (ResolveObjectiveTarget(Target) == _Actor) {
        _Out.AddUniqueItem(Entry.Key);
        break;
      }
    }
  }
}

void UGloamObjectiveManager::CollectMissionObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const {
  CollectObjectivesForActor(_Actor, _Out);
  // _Out holds only this actor's objectives at this point, so the filter touches nothing of the
  // caller's.
  KeepInside(_Out, UGloamMissionData::StaticClass());
}

void UGloamObjectiveManager::CollectSideContentObjectivesForActor(const AActor* _Actor,
                                                                  TArray<UGloamObjectiveBase*>& _Out) const {
  CollectObjectivesForActor(_Actor, _Out);
  KeepInside(_Out, UGloamSideContentData::StaticClass());
}

void UGloamObjectiveManager::CollectJobObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const {
  CollectObjectivesForActor(_Actor, _Out);
  KeepInside(_Out, UGloamJobData::StaticClass());
}
