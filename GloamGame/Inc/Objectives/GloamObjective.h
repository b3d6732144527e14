// Objectives and the manager that tracks them with their states. An objective may have goals
// (objectives of their own) and, for a side quest, the journal entry that shows it.
#pragma once

#include "GloamObjectPathReference.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class UBroadcastPublisher;
class UGloamObjective;

// The objective manager's messages on the bus (Object: the objective or goal).
enum EGloamObjectiveMessage : INT {
  BROADCAST_ObjectiveEvents = 0x02050000,
  BROADCAST_ObjectiveRemoved = 0x02050002,
  BROADCAST_ObjectiveState1 = 0x02050003,
  BROADCAST_ObjectiveStepChanged = 0x02050004,
  BROADCAST_ObjectiveState2 = 0x02050005,
  BROADCAST_ObjectiveActivated = 0x02050006,
  BROADCAST_ObjectiveCompleted = 0x02050007,
  BROADCAST_ObjectiveReannounced = 0x02050009,
};

// The tracked states of an objective.
enum EGloamObjectiveState : INT {
  GLOAMOBJ_InProgress = 0,
  GLOAMOBJ_Completed = 3,
  // Not registered with the manager; in the queries, every state.
  GLOAMOBJ_NotRegistered = 4,
};

// What objectives and goals share: their child objectives, and the world actors they point at.
class UGloamObjectiveBase : public UObject {
  DECLARE_CLASS(UGloamObjectiveBase, UObject, 0, GloamGame)

public:
  // The child objectives, in order.
  TArray<UGloamObjective*> mGoals;

  // Appends the live actors the objective's tracked record points at, in order (duplicates kept),
  // then, when recursive, those of its child objectives; an objective that is not active in the
  // current game collects nothing and does not recurse.
  void CollectTargets(TArray<AActor*>& _Out, UBOOL _bRecursive) const;
};

class UGloamObjective : public UGloamObjectiveBase {
  DECLARE_CLASS(UGloamObjective, UGloamObjectiveBase, 0, GloamGame)

public:
  // The side-quest journal entry this objective belongs to, if any.
  UGloamObjective* mJournalEntry = nullptr;
  // Bit 0: highlighted while an update notification about it runs.
  INT mFlags = 0;

  enum : INT { FLAG_Highlight = 1 };
  // The ids a smart object's objective reference names it by: its section of the mission data and
  // its own.
  FString mSectionGuid;
  FString mUniqueID;

  // The text the player reads (localized).
  FString mDisplayText;

  // Redraws or changes the objective (or goal) in the journal: the objective manager's hook
  // tells the journal, which reads the highlight bit during the call.
  void NotifyObjectiveUpdate(INT _State, UBOOL _bFlag);
  const FString& GetDisplayText() const { return mDisplayText; }
  // Tracks the state in the running game; with _bNotify the journal and the bus hear of it.
  void SetState(INT _State, UBOOL _bNotify);
};

// A goal of an objective: a step the player is shown on its own (a tutorial's title).
class UGloamObjectiveGoal : public UGloamObjective {
  DECLARE_CLASS(UGloamObjectiveGoal, UGloamObjective, 0, GloamGame)
};

// A list of objectives started together (the hero's tutorial lists); each entry's goals are its
// sub-entries.
class UGloamObjectiveList : public UObject {
  DECLARE_CLASS(UGloamObjectiveList, UObject, 0, GloamGame)

public:
  TArray<UGloamObjective*> mEntries;
};

// One tracked objective.
struct FGloamTrackedObjective {
  UGloamObjective* mObjective = nullptr;
  INT mState = GLOAMOBJ_InProgress;
  // The world actors the objective points at (its HUD markers), by path so that they outlive
  // their levels.
  NOT_REFLECTED TArray<FGloamObjectPathReference> mTargets;
};
DECLARE_STRUCT(FGloamTrackedObjective)

class UGloamObjectiveManager : public UObject {
  DECLARE_CLASS(UGloamObjectiveManager, UObject, 0, GloamGame)

public:
  // In storage order.
  TArray<FGloamTrackedObjective> mObjectives;

  // Tracks the objective (again: its state changes) with the state; the bus hears of a new
  // objective in progress and of every change of state.
  void SetObjectiveState(UGloamObjective* _Objective, INT _State);
  // The objective messages (BROADCAST_ObjectiveEvents), sent while anyone listens.
  UBroadcastPublisher* mPublisher = nullptr;
  void PublishObjectiveMessage(INT _Channel, UGloamObjective* _Objective);
  void PostInitProperties() override;
  // The tracked state, or GLOAMOBJ_NotRegistered.
  INT GetObjectiveState(const UGloamObjective* _Objective) const;
  // The objective's record; null when it is not tracked.
  const FGloamTrackedObjective* FindRecord(const UGloamObjective* _Objective) const;
  // The record of the tracked objective with both ids; null for an unset reference (an empty id)
  // or one it does not track.
  const FGloamTrackedObjective* FindRecordByReference(const FString& _SectionGuid, const FString& _UniqueID) const;
  // Tracks the objective in progress unless it is tracked already.
  void RegisterObjective(UGloamObjective* _Objective);
  // Whether the focus ability may be taught now (the focus tutorial waits for it).
  BITFIELD mbFocusAvailable : 1 = 1;
  virtual UBOOL IsFocusAvailable() const { return mbFocusAvailable; }
  // A turned-in side quest counts as completed.
  void OnSideQuestTurnedIn(UGloamObjective* _SideQuest);

  // Appends every tracked objective in the state (GLOAMOBJ_NotRegistered: any state) whose class
  // is UGloamObjective itself (_bExactClass) or any objective class; the list is not emptied.
  void CollectObjectives(TArray<UGloamObjective*>& _Out, INT _State, UBOOL _bExactClass) const;
  // CollectObjectives, then drops, from the list's end to its start, every objective that has no
  // mission data among its outers, earlier elements of the list included.
  void CollectMissionObjectives(TArray<UGloamObjective*>& _Out, INT _State, UBOOL _bExactClass) const;

  // Heard by the journal whenever an objective or goal is notified: the objective, its state,
  // the flag, and whether its highlight bit was set.
  static TMulticastHook<void(UGloamObjective*, INT, UBOOL, UBOOL)>& OnObjectiveUpdate();
};

// The state of an objective in the current game: 0 in progress, 3 completed, 4 not registered
// (also without a game).
INT GetObjectiveState(const UGloamObjective* _Objective);
UBOOL IsObjectiveCompleted(const UGloamObjective* _Objective);
// In progress in the current game (tracked with state 0).
UBOOL IsObjectiveActive(const UGloamObjective* _Objective);
