// The waypoints an NPC's routes are made of: the interface a waypoint object implements (its
// place, its facing, its attributes, the next object of its chain and its own value table), the
// duty attribute, the route's current waypoint and an NPC routine walking its targets.
#pragma once

#include "UnInterface.h"
#include "UnMath.h"
#include "UnObject.h"

class AGloamPawn_NPC;
class IWaypointInterface;
struct FGloamWaypointRoute;

class UWaypointAttribute : public UObject {
  DECLARE_CLASS(UWaypointAttribute, UObject, 0, GloamGame)
};

// The duty the NPC does at the waypoint: its kind (3 and 4 are kept whatever the counters say).
class UWaypointAttribute_Duty : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_Duty, UWaypointAttribute, 0, GloamGame)

public:
  BYTE mDutyKind = 0;
  // Bit 0: the NPC's duty alert flag (copied to its pawn at set-up).
  DWORD mFlags = 0;
};

// What an NPC does on reaching a waypoint; the kinds derive from it.
class UWaypointAction : public UObject {
  DECLARE_CLASS(UWaypointAction, UObject, 0, GloamGame)

public:
  // Runs the action for the NPC that reached its waypoint; FALSE when it could not.
  virtual UBOOL Execute(AGloamPawn_NPC* /*_NPC*/) { return TRUE; }
};

class UWaypointInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UWaypointInterface, UInterface, GloamGame, IWaypointInterface)
};

class IWaypointInterface {
  DECLARE_NATIVE_INTERFACE(IWaypointInterface, UWaypointInterface)

  // The object the waypoint stands for (itself unless it fronts another).
  virtual UObject* GetWaypointObject() PURE_VIRTUAL(IWaypointInterface::GetWaypointObject, return nullptr;)
  virtual FVector GetWaypointLocation() const PURE_VIRTUAL(IWaypointInterface::GetWaypointLocation, return FVector();)
  // FALSE when the waypoint asks for no facing.
  virtual UBOOL GetWaypointFacing(INT& /*_OutYaw*/) const { return FALSE; }
  virtual const TArray<UWaypointAttribute*>* GetWaypointAttributes() const { return nullptr; }
  virtual const TArray<UWaypointAction*>* GetWaypointActions() const { return nullptr; }
  // The waypoint whose attributes this one inherits (null: none).
  virtual IWaypointInterface* GetParentWaypoint() const { return nullptr; }
  // The next object of the chain on the route (null at its end).
  virtual UObject* GetNextWaypoint(const FGloamWaypointRoute* /*_Route*/) const { return nullptr; }
  // The waypoint's own value for the id (null: none).
  virtual const INT* FindWaypointValue(FName /*_Id*/) const { return nullptr; }
  // The value the routine's counts are compared with (0: no threshold).
  virtual INT GetWaypointThreshold() const { return 0; }
  // Where a duty that begins here sends the NPC: its duty attribute (none without one).
  virtual UObject* GetDutyTarget() const;
};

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

// An object and its waypoint interface (both null when empty).
struct FGloamWaypointRef {
  UObject* mObject = nullptr;
  IWaypointInterface* mInterface = nullptr;
  UBOOL IsEmpty() const { return mObject == nullptr || mInterface == nullptr; }
  bool operator==(const FGloamWaypointRef& _Other) const {
    return mObject == _Other.mObject && mInterface == _Other.mInterface;
  }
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
