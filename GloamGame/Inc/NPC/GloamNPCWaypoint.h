// The waypoints an NPC's routes are made of: the interface every waypoint answers (its links,
// actions, attributes, route and the place it sends an NPC), the items a waypoint holds (the
// attribute kinds among them), the route's current waypoint and an NPC routine walking its targets.
#pragma once

#include "UnErrors.h"
#include "UnInterface.h"
#include "UnMap.h"
#include "UnMath.h"
#include "UnObject.h"

class APawn;
class AGloamPawn_NPC;
class AWaypointNPCSpawner;
class IWaypointInterface;
class ULevel;
class UTexture2D;
class UGloamDebugDrawComponent;
class UWaypointAction;
class UActionPathObject;
class UActionPathExecutionContext;
struct FGloamWaypointRoute;

// An object and its waypoint interface (both null when empty).
struct FGloamWaypointRef {
  UObject* mObject = nullptr;
  IWaypointInterface* mInterface = nullptr;
  UBOOL IsEmpty() const { return mObject == nullptr || mInterface == nullptr; }
  bool operator==(const FGloamWaypointRef& _Other) const {
    return mObject == _Other.mObject && mInterface == _Other.mInterface;
  }
};

// Where an NPC heads at a waypoint: the place, and the facing when an action asks for one
// (rotator units, 65536 = a full turn).
struct FWaypointLocation {
  FVector mLocation;
  FRotator mOrientation;
  INT mbOrientationValid = 0;
};

// What the fill-in system reads of a waypoint.
struct FWaypointFillInCaps {
  INT mCaps = 0;
  FLOAT mWeight = 1.f;
};
DECLARE_STRUCT(FWaypointFillInCaps)

// How NPCs near the hero look at him while at the waypoint.
struct FWaypointHeroCloseByLookAtCaps {
  INT mMode = 0;
  FLOAT mDistance = -1.f;
  INT mSecondMode = 0;
  FLOAT mSecondDistance = -1.f;
};

// Anything a waypoint holds.
class UWaypointContainee : public UObject {
  DECLARE_CLASS(UWaypointContainee, UObject, 0, GloamGame)

public:
  // Bit 2: the item may be dropped when its waypoint does not accept it.
  DWORD mItemFlags = 0;
};

// An item a waypoint holds (an action or an attribute): it knows the waypoint once bound.
class UWaypointItem : public UWaypointContainee {
  DECLARE_CLASS(UWaypointItem, UWaypointContainee, 0, GloamGame)

public:
  // Both parts null until the item is bound.
  FGloamWaypointRef OwnerWaypoint;

  virtual void SetOwnerWaypoint(const FGloamWaypointRef& _Owner) { OwnerWaypoint = _Owner; }
  virtual FString GetDescription() const;

  // The object behind the view becomes the owner when it is a waypoint; else the owner is cleared.
  void BindToWaypoint(IWaypointInterface* _Waypoint);

  UObject* GetOwnerObject() const { return OwnerWaypoint.mObject; }
  IWaypointInterface* GetOwnerWaypoint() const { return OwnerWaypoint.mInterface; }
};

// The name of the Bool variable that records that an item ran: "<name>_Executed"; empty for none.
FString MakeExecutedVariableName(const UObject* _Object);

// How the tools describe an attribute kind; attributes keep it as they are given it.
struct FWaypointAttributeDescriptor {
  QWORD mWords[2] = {0, 0};
};

// What holds while an NPC is at or on its way to a waypoint; the kinds derive from it.
class UWaypointAttribute : public UWaypointItem {
  DECLARE_CLASS(UWaypointAttribute, UWaypointItem, 0, GloamGame)

public:
  QWORD mReserved = 0;
  // Its place in its waypoint's attribute list.
  INT mIndex = -1;

  // The key shared by every attribute kind (-1).
  virtual const INT& GetAttributeKey() const;

  // -- Set by the tools and the level-script variables --
  virtual void SetDescriptor(const FWaypointAttributeDescriptor& _Descriptor) { mDescriptor = _Descriptor; }
  // The value as the tools show it ("None" for kinds without one).
  virtual FString GetValueText() const;
  virtual FWaypointAttributeDescriptor GetDefaultRecord() const { return FWaypointAttributeDescriptor(); }

  NOT_REFLECTED FWaypointAttributeDescriptor mDescriptor;
  // When a level script last published a value into it (seconds of the performance counter plus
  // the engine's time offset); 0 until then.
  NOT_REFLECTED DOUBLE mLastWriteTime = 0.0;
};

// The routine settings of an action path, on the routine's first waypoint: what the NPC does
// after the last waypoint, how the routine starts, and whose NPC holds the duty there.
class UWaypointAttribute_Duty : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_Duty, UWaypointAttribute, 0, GloamGame)

public:
  // Read by the AI duty logic.
  TArray<FName> mDutyEntries;
  TArray<FLOAT> mDutyParameters;
  // At the routine's end: 1 turn back, 2 stop, 0 and any other value start over from the first
  // waypoint.
  BYTE mEndOfRoutineMode = 0;
  // How a restored or restarted routine picks its first waypoint: 1 the saved one, 2 the nearest,
  // 3 the given one, 4 the one after the saved one (3 and 4 are kept whatever the counters say).
  BYTE mRouteStartMode = 0;
  // Copied to the NPC's duty alert flag when it is set up here.
  UBOOL mDutyOption = FALSE;
  // The spawner whose NPC holds the duty here.
  AWaypointNPCSpawner* mDutySpawner = nullptr;
};

// A named value a waypoint carries for level scripts and conditions; its routine keeps a
// writable copy per run.
class UWaypointVariableAttribute : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointVariableAttribute, UWaypointAttribute, 0, GloamGame)

public:
  FName mVariableName;
};

class UWaypointVariableAttributeBool : public UWaypointVariableAttribute {
  DECLARE_CLASS(UWaypointVariableAttributeBool, UWaypointVariableAttribute, 0, GloamGame)

public:
  // Kept for the tools; the game never reads it.
  TArray<INT> mReservedList;
  UBOOL mValue = FALSE;

  void BeginDestroy() override;
  // Empty: the tools show a Bool by its check box.
  FString GetValueText() const override;
};

class UWaypointVariableAttributeInt : public UWaypointVariableAttribute {
  DECLARE_CLASS(UWaypointVariableAttributeInt, UWaypointVariableAttribute, 0, GloamGame)

public:
  INT mValue = 0;

  FString GetValueText() const override;
};

class UWaypointVariableAttributeFloat : public UWaypointVariableAttribute {
  DECLARE_CLASS(UWaypointVariableAttributeFloat, UWaypointVariableAttribute, 0, GloamGame)

public:
  FLOAT mValue = 0.f;

  FString GetValueText() const override;
};

class UWaypointSocket;
struct FWaypointSocketSelection;

class UWaypointInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UWaypointInterface, UInterface, GloamGame, IWaypointInterface)
};

#define WAYPOINT_NOT_IMPLEMENTED(Method, ...) PURE_VIRTUAL_SEVERITY(IWaypointInterface::Method, PVS_Error, __VA_ARGS__)

// How the game reaches a waypoint. The order of the operations is fixed: the executor, the
// spawners and the level-script objects rely on it. An operation an implementer leaves out
// reports itself and answers nothing.
class IWaypointInterface {
  DECLARE_NATIVE_INTERFACE(IWaypointInterface, UWaypointInterface)

  // The object the waypoint stands for (itself unless it fronts another).
  virtual UObject* GetWaypointObject() WAYPOINT_NOT_IMPLEMENTED(GetWaypointObject, return nullptr;)
  virtual INT GetColorLink() const WAYPOINT_NOT_IMPLEMENTED(GetColorLink, return 0;)
  virtual void SetColorLink(INT /*_ColorLink*/) WAYPOINT_NOT_IMPLEMENTED(SetColorLink)
  virtual UBOOL IsRenderingLinkLastWithFirst() WAYPOINT_NOT_IMPLEMENTED(IsRenderingLinkLastWithFirst, return FALSE;)
  virtual UBOOL IsRenderingLinkLastOnItself() WAYPOINT_NOT_IMPLEMENTED(IsRenderingLinkLastOnItself, return FALSE;)
  virtual void PropagateColor() WAYPOINT_NOT_IMPLEMENTED(PropagateColor)
  virtual void GetConnectPointRecursive() WAYPOINT_NOT_IMPLEMENTED(GetConnectPointRecursive)
  // Fills the place (and the facing an action asks for); TRUE when an action stops the NPC here.
  virtual UBOOL GetLocation(FWaypointLocation& /*_OutLocation*/, UActionPathExecutionContext* /*_Context*/, INT /*_Extra*/)
      WAYPOINT_NOT_IMPLEMENTED(GetLocation, return FALSE;)
  virtual FVector GetLocation() const WAYPOINT_NOT_IMPLEMENTED(GetLocation, return FVector();)
  // Index in the next waypoints, -1 when absent.
  virtual INT HasNextWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(HasNextWaypoint, return -1;)
  // Index in the previous waypoints, -1 when absent.
  virtual INT HasPreviousWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(HasPreviousWaypoint, return -1;)
  virtual void SetPreviousWaypoint(INT /*_Index*/, IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(SetPreviousWaypoint)
  virtual void SetNextWaypoint(INT /*_Index*/, IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(SetNextWaypoint)
  virtual void ClearPreviousWaypoints() WAYPOINT_NOT_IMPLEMENTED(ClearPreviousWaypoints)
  virtual void ClearNextWaypoints() WAYPOINT_NOT_IMPLEMENTED(ClearNextWaypoints)
  virtual void AddNextWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(AddNextWaypoint)
  virtual INT RemoveNextWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(RemoveNextWaypoint, return 0;)
  virtual INT AddPreviousWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(AddPreviousWaypoint, return -1;)
  virtual INT RemovePreviousWaypoint(IWaypointInterface* /*_Waypoint*/) WAYPOINT_NOT_IMPLEMENTED(RemovePreviousWaypoint, return 0;)
  virtual INT GetNextMaxCount() const WAYPOINT_NOT_IMPLEMENTED(GetNextMaxCount, return 0;)
  virtual INT GetNextWaypointCount() const WAYPOINT_NOT_IMPLEMENTED(GetNextWaypointCount, return 0;)
  virtual IWaypointInterface* GetNextWaypoint(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(GetNextWaypoint, return nullptr;)
  virtual IWaypointInterface* GetNextWaypoint(INT /*_Index*/) const WAYPOINT_NOT_IMPLEMENTED(GetNextWaypoint, return nullptr;)
  virtual INT GetPreviousWaypointCount() const WAYPOINT_NOT_IMPLEMENTED(GetPreviousWaypointCount, return 0;)
  virtual IWaypointInterface* GetPreviousWaypoint(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(GetPreviousWaypoint, return nullptr;)
  virtual IWaypointInterface* GetPreviousWaypoint(INT /*_Index*/) const WAYPOINT_NOT_IMPLEMENTED(GetPreviousWaypoint, return nullptr;)
  virtual FVector FindFirstWaypointLocation() WAYPOINT_NOT_IMPLEMENTED(FindFirstWaypointLocation, return FVector();)
  virtual IWaypointInterface* FindFirstWaypoint() WAYPOINT_NOT_IMPLEMENTED(FindFirstWaypoint, return nullptr;)
  // _Direction 0 forwards along the next waypoints, 1 backwards along the previous ones.
  virtual IWaypointInterface* SelectNextWaypoint(BYTE /*_Direction*/, UActionPathExecutionContext* /*_Context*/)
      WAYPOINT_NOT_IMPLEMENTED(SelectNextWaypoint, return nullptr;)
  virtual UBOOL IsRoleAccepted(FName /*_Role*/) WAYPOINT_NOT_IMPLEMENTED(IsRoleAccepted, return FALSE;)
  virtual UBOOL HasMotionRoot() const WAYPOINT_NOT_IMPLEMENTED(HasMotionRoot, return FALSE;)
  virtual INT GetLabel() const WAYPOINT_NOT_IMPLEMENTED(GetLabel, return 0;)
  virtual void SetLabel(INT /*_Label*/) WAYPOINT_NOT_IMPLEMENTED(SetLabel)
  virtual UBOOL IsInsidePatrol() const WAYPOINT_NOT_IMPLEMENTED(IsInsidePatrol, return FALSE;)
  virtual void IsolateWaypoint() WAYPOINT_NOT_IMPLEMENTED(IsolateWaypoint)
  virtual void EditorApplyTranslation(const FVector& /*_Delta*/) WAYPOINT_NOT_IMPLEMENTED(EditorApplyTranslation)
  virtual void EditorApplyRotation(const FRotator& /*_Delta*/) WAYPOINT_NOT_IMPLEMENTED(EditorApplyRotation)
  virtual void UpdateWaypoint() WAYPOINT_NOT_IMPLEMENTED(UpdateWaypoint)
  // Makes the waypoint's copy and records old -> new in the map; null when it could not.
  virtual IWaypointInterface* UpdateWaypoint(TMap<UObject*, UObject*>& /*_Copies*/) WAYPOINT_NOT_IMPLEMENTED(UpdateWaypoint, return nullptr;)
  virtual IWaypointInterface* ResolveWaypointDependencies(TMap<UObject*, UObject*>& /*_Copies*/)
      WAYPOINT_NOT_IMPLEMENTED(ResolveWaypointDependencies, return nullptr;)
  // The sockets NPCs attach to, and the editor's socket selection.
  virtual void GetSockets(TArray<UWaypointSocket*>& /*_OutSockets*/, FWaypointSocketSelection& /*_OutSelection*/)
      WAYPOINT_NOT_IMPLEMENTED(GetSockets)
  virtual void UpdateConnectionsReachability() WAYPOINT_NOT_IMPLEMENTED(UpdateConnectionsReachability)
  virtual INT GetWaypointActionCount() const WAYPOINT_NOT_IMPLEMENTED(GetWaypointActionCount, return 0;)
  virtual UWaypointAction* GetWaypointAction(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(GetWaypointAction, return nullptr;)
  virtual UWaypointAction* GetWaypointAction(INT /*_Index*/) const WAYPOINT_NOT_IMPLEMENTED(GetWaypointAction, return nullptr;)
  virtual UWaypointAction* GetPreviousWaypointAction(UWaypointAction* /*_Action*/, UBOOL /*_bSameClassOnly*/)
      WAYPOINT_NOT_IMPLEMENTED(GetPreviousWaypointAction, return nullptr;)
  virtual UWaypointAction* GetNextWaypointAction(UWaypointAction* /*_Action*/, UBOOL /*_bSameClassOnly*/)
      WAYPOINT_NOT_IMPLEMENTED(GetNextWaypointAction, return nullptr;)
  virtual void AddWaypointAction(UWaypointAction* /*_Action*/) WAYPOINT_NOT_IMPLEMENTED(AddWaypointAction)
  virtual INT RemoveWaypointAction(UWaypointAction* /*_Action*/) WAYPOINT_NOT_IMPLEMENTED(RemoveWaypointAction, return 0;)
  virtual void RemoveWaypointAction(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(RemoveWaypointAction)
  virtual void ChangeWaypointAction(UWaypointAction* /*_Action*/, INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(ChangeWaypointAction)
  // Null class: the last action.
  virtual UWaypointAction* GetLastWaypointAction(UClass* /*_Class*/) WAYPOINT_NOT_IMPLEMENTED(GetLastWaypointAction, return nullptr;)
  virtual INT FindAllActions(UClass* /*_Class*/, TArray<UWaypointAction*>& /*_OutActions*/) WAYPOINT_NOT_IMPLEMENTED(FindAllActions, return 0;)
  virtual INT FindAction(UWaypointAction* /*_Action*/) WAYPOINT_NOT_IMPLEMENTED(FindAction, return -1;)
  virtual UWaypointAction* FindAction(FName /*_Name*/) WAYPOINT_NOT_IMPLEMENTED(FindAction, return nullptr;)
  virtual UWaypointAction* FindAction(UClass* /*_Class*/) WAYPOINT_NOT_IMPLEMENTED(FindAction, return nullptr;)
  virtual INT FindAction(UClass* /*_Class*/, INT /*_StartIndex*/) WAYPOINT_NOT_IMPLEMENTED(FindAction, return -1;)
  virtual void GetWaypointItems(TArray<UWaypointItem*>& /*_OutItems*/, UBOOL /*_bActions*/, UBOOL /*_bAttributes*/)
      WAYPOINT_NOT_IMPLEMENTED(GetWaypointItems)
  virtual INT GetWaypointAttributeCount() const WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttributeCount, return 0;)
  virtual void GetWaypointAttributes(TArray<UWaypointAttribute*>& /*_OutAttributes*/) const WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttributes)
  virtual UWaypointAttribute* GetWaypointAttribute(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttribute, return nullptr;)
  virtual UWaypointAttribute* GetWaypointAttribute(INT /*_Index*/) const WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttribute, return nullptr;)
  // As above, a variable attribute seen through the action path's run-time copy.
  virtual UWaypointAttribute* GetWaypointAttribute(INT /*_Index*/, UBOOL /*_bRunTimeCopy*/)
      WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttribute, return nullptr;)
  virtual UWaypointAttribute* GetWaypointAttributeToModify(FName /*_Key*/, INT /*_Extra*/ = 0)
      WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttributeToModify, return nullptr;)
  virtual UWaypointAttribute* GetWaypointAttributeToModify(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(GetWaypointAttributeToModify, return nullptr;)
  virtual INT AddWaypointAttribute(UWaypointAttribute* /*_Attribute*/) WAYPOINT_NOT_IMPLEMENTED(AddWaypointAttribute, return -1;)
  virtual INT RemoveWaypointAttribute(UWaypointAttribute* /*_Attribute*/) WAYPOINT_NOT_IMPLEMENTED(RemoveWaypointAttribute, return 0;)
  virtual void RemoveWaypointAttribute(INT /*_Index*/) WAYPOINT_NOT_IMPLEMENTED(RemoveWaypointAttribute)
  virtual INT FindAttribute(FName /*_VariableName*/) WAYPOINT_NOT_IMPLEMENTED(FindAttribute, return -1;)
  virtual INT FindAttribute(UClass* /*_Class*/, INT /*_StartIndex*/) WAYPOINT_NOT_IMPLEMENTED(FindAttribute, return -1;)
  // TRUE when an attribute other than the one given derives from the class.
  virtual UBOOL GetAttributesCount(UClass* /*_Class*/, UWaypointAttribute* /*_Ignored*/) WAYPOINT_NOT_IMPLEMENTED(GetAttributesCount, return FALSE;)
  virtual UActionPathObject* GetActionPath() WAYPOINT_NOT_IMPLEMENTED(GetActionPath, return nullptr;)
  virtual UActionPathObject* GetActionPath() const WAYPOINT_NOT_IMPLEMENTED(GetActionPath, return nullptr;)
  virtual UWaypointAttribute_Duty* GetActionPathOccupation() WAYPOINT_NOT_IMPLEMENTED(GetActionPathOccupation, return nullptr;)
  virtual void UpdateActionPath() WAYPOINT_NOT_IMPLEMENTED(UpdateActionPath)
  virtual void SetActionPath(UActionPathObject* /*_ActionPath*/) WAYPOINT_NOT_IMPLEMENTED(SetActionPath)
  // The points an NPC walks through without stopping; their number.
  virtual INT GetMovementPath(UActionPathExecutionContext* /*_Context*/, TArray<FWaypointLocation>& /*_OutPath*/, INT /*_Extra*/,
                                UBOOL /*_bForce*/) WAYPOINT_NOT_IMPLEMENTED(GetMovementPath, return 0;)
  virtual UBOOL NeedMovementStop(UActionPathExecutionContext* /*_Context*/, INT& /*_OutStopKind*/)
      WAYPOINT_NOT_IMPLEMENTED(NeedMovementStop, return FALSE;)
  virtual UBOOL IsEnabled() const WAYPOINT_NOT_IMPLEMENTED(IsEnabled, return FALSE;)
  virtual FWaypointFillInCaps GetFillInCaps() const WAYPOINT_NOT_IMPLEMENTED(GetFillInCaps, return FWaypointFillInCaps();)
  virtual FWaypointHeroCloseByLookAtCaps GetHeroCloseByLookAtCaps() const
      WAYPOINT_NOT_IMPLEMENTED(GetHeroCloseByLookAtCaps, return FWaypointHeroCloseByLookAtCaps();)
  virtual FString GetObjectName() WAYPOINT_NOT_IMPLEMENTED(GetObjectName, return FString();)
  virtual ULevel* GetObjectLevel() WAYPOINT_NOT_IMPLEMENTED(GetObjectLevel, return nullptr;)
  // Draws the node for the NPC being debugged (its current waypoint is highlighted).
  virtual void DebugDrawNode(APawn* /*_DebuggedNPC*/) WAYPOINT_NOT_IMPLEMENTED(DebugDrawNode)
  virtual FString GetDebugText() WAYPOINT_NOT_IMPLEMENTED(GetDebugText, return FString();)
  virtual UTexture2D* GetDebugSprite() WAYPOINT_NOT_IMPLEMENTED(GetDebugSprite, return nullptr;)

  // -- Synchronisation of waypoints between NPCs --------------------------------------------------
  virtual UBOOL IsSynchronized() WAYPOINT_NOT_IMPLEMENTED(IsSynchronized, return FALSE;)
  virtual UWaypointAction* GetSynchronizationAction() WAYPOINT_NOT_IMPLEMENTED(GetSynchronizationAction, return nullptr;)
  virtual void SetSynchronization(UBOOL /*_bSynchronized*/) WAYPOINT_NOT_IMPLEMENTED(SetSynchronization)
  virtual void DirtyPathRenderer(UBOOL /*_bPropagate*/) WAYPOINT_NOT_IMPLEMENTED(DirtyPathRenderer)

  // -- What the NPC routine and duty code read (no report when left out) -----------------------
  // FALSE when the waypoint asks for no facing.
  virtual UBOOL GetWaypointFacing(INT& /*_OutYaw*/) const { return FALSE; }
  // The waypoint whose attributes this one inherits (null: none).
  virtual IWaypointInterface* GetParentWaypoint() const { return nullptr; }
  // The next object of the chain on the route (null at its end).
  virtual UObject* GetChainNextWaypoint(const FGloamWaypointRoute* /*_Route*/) const { return nullptr; }
  // The waypoint's own value for the id (null: none).
  virtual const INT* FindWaypointValue(FName /*_Id*/) const { return nullptr; }
  // The value the routine's counts are compared with (0: no threshold).
  virtual INT GetWaypointThreshold() const { return 0; }
  // Where a duty that begins here sends the NPC: its duty attribute (none without one).
  virtual UObject* GetDutyTarget() const;
};

#undef WAYPOINT_NOT_IMPLEMENTED

// A waypoint as a route holds it: the object, its interface and the duty counters.
struct FGloamWaypoint {
  UObject* mObject = nullptr;
  IWaypointInterface* mInterface = nullptr;
  INT mDutyCounters[2] = {0, 0};
};

struct FGloamWaypointRoute {
  FGloamWaypoint mCurrent;
};

// The route an NPC is given: its waypoints in walking order and the cursor on the present one.
struct FGloamRouteCursor {
  TArray<UObject*> mWaypoints;
  INT mIndex = 0;

  UBOOL HasRoute() const { return mWaypoints.Num() > 0; }
  INT GetIndex() const { return mIndex; }
  // The origin for an index off the route.
  FVector GetWaypointLocation(INT _Index) const;
  UBOOL CanStep(INT _Index, UBOOL _bForward) const {
    return mWaypoints.IsValidIndex(_bForward ? _Index + 1 : _Index - 1);
  }
  INT Step(INT _Index, UBOOL _bForward) const { return _bForward ? _Index + 1 : _Index - 1; }
  // TRUE when the waypoint at the index carries an action of the class (or a subclass).
  UBOOL HasAction(INT _Index, UClass* _Class) const;
};


// Who hands an NPC routine its targets, one after another in the routine's direction.
class IGloamRoutineTargetProvider {
public:
  virtual ~IGloamRoutineTargetProvider() = default;
  // The target after the current one (null: none left that way).
  virtual UObject* GetNextTarget(UObject* _Current, UBOOL _bBackwards) = 0;
  virtual UObject* GetFirstTarget() = 0;
};

// Routine modes at the end of the targets: go back the other way, stop, or start over.
enum : BYTE {
  ROUTINEMODE_Loop = 0,
  ROUTINEMODE_PingPong = 1,
  ROUTINEMODE_Once = 2,
};

struct FGloamNPCRoutine {
  IGloamRoutineTargetProvider* mProvider = nullptr;
  UObject* mCurrentTarget = nullptr;
  AGloamPawn_NPC* mNPC = nullptr;
  BYTE mMode = ROUTINEMODE_Loop;
  UBOOL mbBackwards = FALSE;
  UBOOL mbRunning = FALSE;
  // Horizontal radii within which the NPC has reached its target.
  FLOAT mWalkRadius = 50.f;
  FLOAT mRunRadius = 100.f;
};

// The values an NPC's routine code keeps per waypoint: by interface reference, and per object a
// table by id.
struct FGloamRoutineValueEntry {
  FGloamWaypointRef mRef;
  INT mValue = 0;
};
struct FGloamRoutineMapEntry {
  FGloamWaypointRef mRef;
  TArray<FName> mIds;
  TArray<INT> mValues;
};
struct FGloamRoutineValues {
  TArray<FGloamRoutineValueEntry> mValues;
  TArray<FGloamRoutineMapEntry> mMaps;
};
