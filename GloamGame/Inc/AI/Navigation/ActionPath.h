// Action paths: the run-time state of one waypoint route (the waypoints reachable from a root
// through their next links). The path object keeps what must survive checkpoints (changed
// waypoint variables, execution counts, where its NPC stood and which way it walked); an execution
// context follows one NPC's run of the route; the manager registers root waypoints by name and
// holds saved records until their waypoint is loaded.
#pragma once

#include "GloamManager.h"
#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class APawn;
class AWaypoint;
class FArchive;
class ULevel;
class UWorld;
class UWaypointAction;
class UWaypointActionData;
class UActionPathExecutionContext;

// -- Saved records -------------------------------------------------------------------------------

// One changed variable of a waypoint: a Bool keeps 0 or 1 in the integer, a Float its float.
struct FActionPathAttributeValue {
  INT mKey = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
};

struct FActionPathNodeAttributes {
  FString mWaypointName;
  TArray<FActionPathAttributeValue> mValues;
};

struct FActionPathExecutionCount {
  INT mCount = 0;
  FString mActionName;
};

// What a route saves, per root waypoint.
struct FActionPathRecord {
  enum : DWORD {
    RECORDFLAG_ContextRunning = 1u << 0,
    RECORDFLAG_RestoredPending = 1u << 1,
    RECORDFLAG_Forwards = 1u << 2,
  };

  TArray<FActionPathNodeAttributes> mAttributes;
  TArray<FActionPathExecutionCount> mExecutionCounts;
  // The node label in the low 32 bits, the action index in the high 32 bits.
  TArray<QWORD> mActionPairs;
  INT mNodeLabel = 0;
  INT mActionIndex = -1;
  DWORD mFlags = 0;
};

FArchive& operator<<(FArchive& _Ar, FActionPathAttributeValue& _Value);
FArchive& operator<<(FArchive& _Ar, FActionPathNodeAttributes& _Node);
FArchive& operator<<(FArchive& _Ar, FActionPathExecutionCount& _Count);
FArchive& operator<<(FArchive& _Ar, FActionPathRecord& _Record);

// -- The path ------------------------------------------------------------------------------------

// The path's run-time copies of one node's variable attributes, by attribute key.
struct FActionPathAttributeEntry {
  UObject* mNode = nullptr;
  TMap<INT, UWaypointAttribute*> mAttributes;
};

// An action that was in progress when the route was saved.
struct FActionPathPendingAction {
  INT mNodeLabel = 0;
  INT mActionIndex = -1;
};

class UActionPathObject : public UObject {
  DECLARE_CLASS(UActionPathObject, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // A restored state waits to be resumed.
    PATHFLAG_RestoredPending = 1u << 0,
    // The restored run went forwards (clear: resume backwards).
    PATHFLAG_RestoredForwards = 1u << 1,
    // A level script gave its NPC new duties: the behaviour walking it takes no more of its
    // waypoints' actions.
    PATHFLAG_StopWaypointActions = 1u << 6,
  };

  TArray<FActionPathAttributeEntry> mAttributeEntries;
  // Runs of the route's actions that have an execution limit.
  TMap<UWaypointAction*, INT> mActionExecutions;
  // Label of the node to resume at; -1 once consumed.
  INT mSavedNodeIndex = 0;
  INT mSavedActionIndex = 0;
  DWORD mPathFlags = 0;
  UObject* mRootWaypoint = nullptr;
  UActionPathExecutionContext* mExecutingContext = nullptr;
  TArray<FActionPathPendingAction> mPendingActions;

  void BeginDestroy() override;
  void Serialize(FArchive& _Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
  virtual void CreatePersistentRecord(FActionPathRecord& _Record);
  virtual void ApplyPersistentRecord(const FActionPathRecord& _Record);
  // The same as the persistent pair.
  virtual void CreateCheckpointRecord(FActionPathRecord& _Record);
  virtual void ApplyCheckpointRecord(const FActionPathRecord& _Record);
  // SetActionPath(this) on every node of the route from the root.
  virtual void SetActionPathOnNodes(IWaypointInterface* _Root);

  // Numbers the nodes 0, 1, ... in route-walk order.
  void LabelNodes();
  // The i-th node of the route walk, or null.
  IWaypointInterface* GetNodeAtIndex(INT _Index);
  // The root seen as a waypoint; null without a root.
  IWaypointInterface* GetWaypointInterface() const;
  UObject* GetOwnerWaypoint() const { return mRootWaypoint; }
  // A null waypoint leaves the owner as it is.
  void SetOwnerWaypoint(IWaypointInterface* _Waypoint);
  void IncrementActionExecutions(UWaypointAction* _Action);
  UBOOL IsBelowExecutionLimit(const UWaypointAction* _Action) const;
  // The start mode the route's duty attribute and saved state give.
  INT GetRouteStartMode() const;
  // Whether a start may resume from a saved place: a restored state waits, or a label was saved
  // (both saved values 0 are no saved place, a negative label was taken already).
  UBOOL HasSavedStart() const;
  // The path's copy of a node's variable attribute, made on first use; null for other attributes.
  UWaypointAttribute* GetAttributeCopy(UObject* _Node, UWaypointAttribute* _Attribute);
};

// Builds the root's path (an investigation graph for an investigation waypoint), hands it to the
// root and to every node of its route.
UActionPathObject* CreateActionPath(AWaypoint* _Root);
// Routes of a level filled from content are built on its placed waypoints (once, at start-up).
void RegisterPlacedRoutes();

// -- One NPC's run of a route --------------------------------------------------------------------

class UActionPathExecutionContext : public UObject {
  DECLARE_CLASS(UActionPathExecutionContext, UObject, 0, GloamGame)

public:
  // Bits of mFlags.
  enum : DWORD {
    CTXFLAG_PendingMayAdvance = 1u << 0,
    CTXFLAG_Restarted = 1u << 1,
    CTXFLAG_SwitchesSaved = 1u << 2,
    CTXFLAG_SingleEnabledNode = 1u << 3,
    CTXFLAG_Restart = 1u << 4,
    CTXFLAG_RootMotionPhysics = 1u << 5,
    CTXFLAG_Started = 1u << 7,
    CTXFLAG_RoutineLock = 1u << 8,
  };
  // Values of mDirection.
  enum : BYTE { DIRECTION_Forwards = 0, DIRECTION_Backwards = 1 };

  TArray<APawn*> mPawns;
  // Actions bound again after a load, by their linked object.
  TMap<UObject*, UWaypointAction*> mBoundActions;
  UActionPathObject* mActionPath = nullptr;
  FGloamWaypointRef mCurrentNode;
  // The node the NPC came from.
  FGloamWaypointRef mPreviousNode;
  INT mJustStarted = 0;
  // Of the current action; -1.0 = not started.
  FLOAT mStartTimer = -1.f;
  FLOAT mUpdateTimer = -1.f;
  UWaypointAction* mCurrentAction = nullptr;
  // -1: none.
  INT mResumeCount = -1;
  INT mResumeActionIndex = -1;
  BYTE mFlagGroup = 7;
  BYTE mDirection = DIRECTION_Forwards;
  // Conditional actions' data objects.
  TMap<UWaypointAction*, UWaypointActionData*> mActionData;

  // -- The action executor's bookkeeping --
  // Per-action scratch data, freed when the action finishes.
  UObject* mActionScratch = nullptr;
  // The action the executor must see through before it advances.
  UWaypointAction* mPendingAction = nullptr;
  // Cleared whenever the current node changes.
  FGloamWaypointRef mTargetNode;
  // Reset to 0 on restart.
  FLOAT mActionTime = 0.f;
  // Of the waypoint actions that keep a little state per run: the last random animation choice,
  // and the guard spot's current look-at (-1 before its first start).
  INT mLastRandomChoice = -1;
  INT mLookAtIndex = -1;
  // The NPC's three switches saved by an action (bit i: switch i).
  BYTE mSavedSwitches = 0;
  DWORD mFlags = 0;

  void Serialize(FArchive& _Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  void Start(UActionPathObject* _Path, IWaypointInterface* _StartNode, APawn* _Pawn, UBOOL _bKeepPosition);
  void Reset();
  void BindPendingActions();
  void SetFindOrAdd(UWaypointAction* _Key, UWaypointActionData* _Value);
  // The waypoint after the current one in the run's direction, or where the routine's end sends
  // it (both null when none).
  FGloamWaypointRef GetNextWaypoint();
  // Where a restored or restarted run begins, from the given node; null when nothing fits.
  IWaypointInterface* ChooseStartNode(IWaypointInterface* _Given);
  // The old current node becomes the previous one.
  void SetCurrentNode(const FGloamWaypointRef& _Node);
  // The current node is the third node reference.
  UBOOL IsAtTarget() const;
  void TakeRoutineLock();
  void DropRoutineLock();

  // The first pawn as an NPC, null when none.
  AGloamPawn_NPC* GetNPC() const;
  UBOOL HasFlag(DWORD _Flag) const { return (mFlags & _Flag) != 0; }

  // Set by the waypoint dialogue actions: 1 when the run leads the next dialogue it joins, and
  // the first action recorded per dialog actor that runs a dialogue already.
  NOT_REFLECTED BYTE mDialogLeaderMark = 0;
  NOT_REFLECTED TMap<UObject*, UWaypointAction*> mDialogActions;
  // Set by the dialogue-capable behaviour: a finished dialogue leaves its action here.
  NOT_REFLECTED UObject* mDialogueAction = nullptr;

  // -- Set by the execute-action-path behaviour that walks the run --------------------------------
  // Bits of mPathStatus.
  enum : DWORD {
    PATHSTATUS_Finished = 1u << 1,
    PATHSTATUS_MustWait = 1u << 3,
    PATHSTATUS_AnimNotify = 1u << 5,
    PATHSTATUS_FinishedByScript = 1u << 6,
  };
  // Values of mSuspension.
  enum : BYTE { SUSPENSION_Running = 0, SUSPENSION_Suspended = 1, SUSPENSION_Conditional = 2 };
  // Run-time only; AddReferencedObjects reports the objects.
  NOT_REFLECTED DWORD mPathStatus = 0;
  NOT_REFLECTED BYTE mSuspension = SUSPENSION_Running;
  // The behaviour the run handed to its NPC (a goto, an animation, ...), null when none.
  NOT_REFLECTED UObject* mRunningBehavior = nullptr;
  NOT_REFLECTED UObject* mCreatorData = nullptr;
  NOT_REFLECTED AActor* mAttackTarget = nullptr;
  NOT_REFLECTED BYTE mAttackMode = 0;
  NOT_REFLECTED FLOAT mTotalTime = 0.f;
  // The pending animation notification goes to the pawn: its animation-done byte is set.
  void HandAnimNotifyToPawn(AGloamPawn_NPC* _NPC);

private:
  // Where Start puts the run: the given node, the saved or first one, or the one nearest the pawn.
  void StartAtNode(IWaypointInterface* _StartNode, APawn* _Pawn, UBOOL _bKeepPosition);
  // One start mode's choice (1 to 4); null when it finds nothing.
  IWaypointInterface* ChooseStartNodeByMode(INT _Mode, IWaypointInterface* _Given);
};

// Set by the waypoint actions (on) and the action-path behaviour (off, when the context moves on
// or is released): the context's busy mark, its routine lock. Each context holds it at most once.
inline void SetBusy(UActionPathExecutionContext* _Context, UBOOL _bOn) {
  if (!_Context) return;
  if (_bOn) {
    _Context->TakeRoutineLock();
  } else {
    _Context->DropRoutineLock();
  }
}

// -- The registry --------------------------------------------------------------------------------

// A route an NPC takes to the place of an action.
struct FGloamActionPathEntry {
  AActor* mActor = nullptr;
  FVector mDestination;
  TArray<FVector> mPoints;
};
DECLARE_STRUCT(FGloamActionPathEntry)

// Root waypoints by name, with the saved records that wait for theirs; also the routes NPCs take to
// the place of an action, cached per bank (two banks of nine) with the paths still to compute. A
// level coming or going resets it, since the cached routes may cross it.
class UActionPathManager : public UGloamManager {
  DECLARE_CLASS(UActionPathManager, UGloamManager, 0, GloamGame)

public:
  enum { BankCount = 2, EntriesPerBank = 9 };

  TArray<AWaypoint*> mRegisteredWaypoints;
  // By the root waypoint's name.
  TMap<FName, FActionPathRecord> mPendingRecords;
  INT mReserved = 0;

  FGloamActionPathEntry mCachedPaths[BankCount * EntriesPerBank];
  // The paths asked for and not computed yet.
  TArray<FGloamActionPathEntry> mPendingPaths;

  // Forgets the registered waypoints, the pending records and every cached and pending path; the
  // pending list keeps its room.
  virtual void Reset();
  // Forgets the cached and pending paths only: a level coming or going may cut the routes they
  // took, while the registered roots and their saved records stay.
  void ForgetCachedPaths();
  // Registers the roots of the world's routes that began play before the game made this manager.
  void RegisterRoutesInPlay(UWorld* _World);

  // Registers a route's root once; a pending record under its name is applied and dropped.
  void RegisterWaypoint(AWaypoint* _Waypoint);
  void UnregisterWaypoint(AWaypoint* _Waypoint);
  // The first node of a registered route in the level (any when null) with that name.
  IWaypointInterface* FindNodeByName(FName _Name, ULevel* _Level);
  IWaypointInterface* FindNodeByName(const FString& _Name, ULevel* _Level);
  IWaypointInterface* FindNodeByNameInRoom(FName _Name, INT _RoomID);
};
