// The running game's objective manager: one record per registered objective with its state, its
// text variant, its captured placeholder values and its map locations. It decides every state
// transition, keeps the one current (tracked) objective, announces every change on the bus
// (BROADCAST_ObjectiveAdded ... BROADCAST_ObjectiveNoLongerCurrent) and, once per frame, one
// summary per changed objective (BROADCAST_ObjectiveSummary), and writes its state into
// checkpoints. The game info holds it; objectives reach it through GetObjectiveManager().
#pragma once

#include "GloamManager.h"
#include "GloamObjective.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnString.h"
#include "UnTick.h"

class AActor;
class FOutputDevice;
class UBroadcastPublisher;

// A map target, by path and class so that it survives level streaming; resolved on every use.
struct FGloamObjectiveLocation {
  FString mPathName;
  UClass* mClass = nullptr;

  // Path names without regard to case, the same class.
  UBOOL Matches(const FGloamObjectiveLocation& _Other) const;
  // The point of interest it names when that may be used now; null otherwise.
  class AGloamPointOfInterest* ResolveLocation() const;
};

// The live actor a record's target names (of any class); null when it is gone or names nothing.
AActor* ResolveObjectiveTarget(const FGloamObjectiveLocation& _Target);

struct FGloamObjectiveRecord {
  // Per placeholder name: [0] the value before the last capture, [1] the value at it.
  TMap<FName, TArray<FString>> mTextValues;
  BYTE mState = GLOAMOBJ_Inactive;
  // The state the objective closes in when its parent completes; 4: its own default.
  BYTE mEndState = GLOAMOBJ_Inactive;
  INT mCurrentVariant = -1;
  INT mPreviousVariant = -1;
  TArray<FGloamObjectiveLocation> mLocations;
};

// The progress record of a counted optional objective, kept (and saved) by the manager.
struct FObjectiveProgress {
  // The count before the last change.
  INT PreviousCount = 0;
  // Events or items counted so far.
  INT Count = 0;
  // The count that completes the objective; fixed when it is activated.
  INT Total = 0;
  // The count at the last update that was shown to the player.
  INT LastShownCount = 0;
};
using FGloamObjectiveProgress = FObjectiveProgress;

// The changes of one objective since the last tick: bit n for event code n, bit 11 when one of
// them carried the notify flag.
struct FGloamPendingObjectiveEvent {
  UGloamObjectiveBase* mObjective = nullptr;
  DWORD mMask = 0;
};

// The event codes, the pending bits: the n-th objective channel minus one.
enum EGloamObjectiveEvent : INT {
  OBJEVENT_Added = 0,
  OBJEVENT_Removed = 1,
  OBJEVENT_Canceled = 2,
  OBJEVENT_VariantChanged = 3,
  OBJEVENT_Failed = 4,
  OBJEVENT_Activated = 5,
  OBJEVENT_Completed = 6,
  OBJEVENT_LocationsChanged = 7,
  OBJEVENT_Restored = 8,
  OBJEVENT_BecameCurrent = 9,
  OBJEVENT_NoLongerCurrent = 10,
  OBJEVENT_NotifyBit = 11,
};

class UGloamObjectiveManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamObjectiveManager, UGloamManager, 0, GloamGame)

public:
  // Not used by the manager itself.
  UObject* mUnusedReference = nullptr;
  // Every objective message goes through it, while it reports IsSubscribed; not owned.
  UBroadcastPublisher* mPublisher = nullptr;
  NOT_REFLECTED TMap<UGloamObjectiveBase*, FGloamObjectiveRecord> mRecords;
  NOT_REFLECTED TMap<UGloamObjectiveBase*, FObjectiveProgress> mProgress;
  UGloamObjectiveBase* mCurrentObjective = nullptr;
  // At most one entry per objective, in the order each first changed.
  NOT_REFLECTED TArray<FGloamPendingObjectiveEvent> mPendingEvents;

  // -- Operations -----------------------------------------------------------------------------------
  // The number of records made: the objective and its descendants not yet registered.
  INT AddObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  // The number of records deleted.
  INT RemoveObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  // Back to the just-registered condition, with the descendants, silently.
  void ResetObjective(UGloamObjectiveBase* _Objective);
  UBOOL SetObjectiveState(UGloamObjectiveBase* _Objective, BYTE _State, UBOOL _bNotify);
  UBOOL SetCurrentObjective(UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  void ModifyObjective(const FGloamTessitId& _Reference, const FGloamTessitId& _VariantReference, UBOOL _bNotify);
  UGloamObjectiveBase* FindObjectiveByReference(const FGloamTessitId& _Reference) const;
  UGloamObjectiveBase* FindObjectiveByWatchedItem(const UObject* _Item) const;
  // The registered objective (class UGloamObjective or a subclass) whose hints hold the document.
  class UGloamObjective* FindObjectiveOwningDocument(const UObject* _Document) const;
  FGloamObjectiveRecord* GetObjectiveRecordOf(const UGloamObjectiveBase* _Objective);
  const FGloamObjectiveRecord* GetObjectiveRecordOf(const UGloamObjectiveBase* _Objective) const;
  // Whether the parent counts as ready: Active, and enough children Completed or Canceled.
  UBOOL IsReadyToComplete(const UGloamObjectiveBase* _Parent) const;

  void AddObjectiveLocation(UGloamObjectiveBase* _Objective, AActor* _Actor, UBOOL _bNotify);
  void RemoveObjectiveLocation(UGloamObjectiveBase* _Objective, AActor* _Actor, UBOOL _bNotify);
  void ClearObjectiveLocations(UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  void ShowObjectiveMarkers(UGloamObjectiveBase* _Objective);
  void HideObjectiveMarkers(UGloamObjectiveBase* _Objective);

  // Created zeroed when missing.
  FObjectiveProgress& GetObjectiveProgress(UGloamObjectiveBase* _Objective);
  // Null when the objective has none.
  FObjectiveProgress* FindProgress(const UGloamObjectiveBase* _Objective);
  // Makes the objective's text entry of that index its current one (the previous index keeps the
  // old current one), captures its placeholder values and announces the change; nothing for an
  // unregistered objective or an index it does not have.
  void SetObjectiveText(UGloamObjectiveBase* _Objective, INT _TextIndex, UBOOL _bNotify);
  void NoteObjectiveEvent(INT _Code, UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  // -- Queries (GloamObjectiveQueries.cpp) ------------------------------------------------------------
  // The collectors append, in map order, every record's object of their class (that class exactly,
  // or any subclass) in the state (4: any); the list is not emptied. The quest-kind forms then
  // drop, from the list's end to its start, every element (earlier ones included) with no quest
  // data of their kind among its outers.
  void CollectGoalsByState(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectMissionGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectJobGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectSideContentGoals(TArray<UGloamObjectiveGoal*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectObjectivesByState(TArray<UGloamObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectMissionObjectives(TArray<UGloamObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  void CollectSideContentObjectives(TArray<UGloamObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  // The pilfering objectives; no quest filter.
  void CollectGloamingObjectives(TArray<UGloamGloamingObjective*>& _Out, BYTE _State, UBOOL _bExactClass) const;
  // The active records' objectives (of any kind) one of whose targets resolves to the actor, each
  // once, in map order; the list is emptied first, and stays empty for a null actor. The three
  // forms keep those of a mission, a piece of side content or a job.
  void CollectObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const;
  void CollectMissionObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const;
  void CollectSideContentObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const;
  void CollectJobObjectivesForActor(const AActor* _Actor, TArray<UGloamObjectiveBase*>& _Out) const;
  // A turned-in side quest counts as completed.
  void OnSideQuestTurnedIn(UGloamObjectiveBase* _SideQuest);

  // Heard by the journal whenever an objective or goal is notified: the objective, its state,
  // the flag, and whether its highlight bit was set.
  static TMulticastHook<void(UGloamObjectiveBase*, INT, UBOOL, UBOOL)>& OnObjectiveUpdate();

  // -- Manager hooks ----------------------------------------------------------------------------------
  // Forgets every record before a checkpoint loads, silently.
  void PreLoadCheckpoint() override;
  // Re-announces every objective once the checkpoint is in.
  void PostLoadCheckpoint() override;
  void WriteCheckpointData(FArchive& Ar) override;
  // A record that does not read back leaves the manager empty (with a log line).
  void ReadCheckpointData(FArchive& Ar) override;
  // Console: forces the state (by display name) of the record at the position in map order.
  SCRIPT_NATIVE(void, DEBUG_SetObjectiveState, (INT _Index, const FString& _StateName))
  // Console: the records (of the state and class, when named) and the current objective.
  SCRIPT_NATIVE(void, ListToConsole, (const FString& _StateName, const FString& _ClassName))
  // Where ListToConsole writes; the game's log when null.
  NOT_REFLECTED FOutputDevice* mConsole = nullptr;

  // -- Engine object ----------------------------------------------------------------------------------
  // Makes the publisher (on the objective group) of a manager that is no template.
  void PostInitProperties() override;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;
  void Serialize(FArchive& Ar) override;

  // -- Tickable: while changes wait, also when paused, never in the editor --------------------------
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  UBOOL IsTickableWhenPaused() const override { return TRUE; }

private:
  void Publish(INT _Channel, UGloamObjectiveBase* _Objective, UBOOL _bNotify);
  void CaptureTextValues(UGloamObjectiveBase* _Objective);
  void InitRecord(UGloamObjectiveBase* _Objective, FGloamObjectiveRecord& _Record) const;
  void SerializeState(FArchive& Ar);
};
