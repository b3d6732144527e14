// Small operations of the NPC side kept beside the movement code: waypoint-route geometry and
// lookups, the physics switch of waypoint actions, the awareness timers and the NPC routine
// helpers. The NPC's routes, action paths, awareness and routine code call them.
#pragma once

#include "GloamNPCWaypoint.h"

class AGloamPawn_NPC;
class UActionPathExecutionContext;
class UActionPathObject;

// t = -((A - P) . (B - A)) / |B - A|^2 lies in [0, 1]; a segment of no length holds only A.
UBOOL IsProjectionOnSegment(const FVector& _A, const FVector& _B, const FVector& _P);
// The object of the chain from _First nearest to the point in the horizontal plane (the first of
// equals); the walk stops at the chain's end or where it comes round to an object already met.
UObject* FindNearestInChain(const FGloamWaypointRoute& _Route, UObject* _First, const FVector& _Point);
// B when A lies nearer the point (horizontally) than B, else A; route nodes are given by their
// objects.
UObject* PickFarther(UObject* _A, UObject* _B, const FVector& _Point);
void SetWaypointObject(FGloamWaypoint& _Waypoint, IWaypointInterface* _Interface);
void ResetRouteFillIns(FGloamWaypointRoute& _Route, AGloamPawn_NPC* _NPC);
// The waypoint's duty attribute, else its parent's; null when neither has one.
UWaypointAttribute_Duty* GetDutyAttribute(const FGloamWaypoint& _Waypoint);
INT GetDutyKind(const FGloamWaypoint& _Waypoint);

// The same on an action path's route, whose nodes follow one another by SelectNextWaypoint
// (forwards, for the context) and whose saved node and action indexes are its duty counters.
IWaypointInterface* FindNearestInChain(UActionPathExecutionContext* _Context, IWaypointInterface* _First, const FVector& _Point);
// From the start mode of the route's duty attribute (its occupation).
INT GetDutyKind(const UActionPathObject* _Path);
// Then gives the NPC the fill-in list of its category from every fill-in attribute of the
// context's current node.
void ResetRouteFillIns(UActionPathExecutionContext* _Context, AGloamPawn_NPC* _NPC);
// Where a waypoint object stands: its interface's place, an actor's location, else the origin.
FVector GetWaypointPosition(UObject* _Object);

// A waypoint action and its holder: the action's step says whether the NPC is taken out of its
// walking physics while the action runs.
class IGloamWaypointAction {
public:
  virtual ~IGloamWaypointAction() = default;
  virtual INT Step(AGloamPawn_NPC* _NPC, INT _Value) = 0;
};
struct FGloamWaypointActionHolder {
  enum : DWORD { HOLDER_PhysicsTaken = 0x20 };
  IGloamWaypointAction* mAction = nullptr;
  DWORD mFlags = 0;
};
// The physics mode a waypoint action holds the NPC in.
inline constexpr BYTE NPC_WaypointActionPhysics = 15;
INT UpdateWaypointActionPhysics(FGloamWaypointActionHolder& _Holder, AGloamPawn_NPC* _NPC, INT _Value);
void EndWaypointActionPhysics(FGloamWaypointActionHolder& _Holder, AGloamPawn_NPC* _NPC);

// Four awareness timers; a negative one is stopped.
struct FGloamAwarenessTimers {
  FLOAT mTimers[4] = {0.f, 0.f, 0.f, 0.f};
};
void AdvanceTimers(FGloamAwarenessTimers& _Timers, FLOAT _DeltaTime);

// -- NPC routine helpers ---------------------------------------------------------------------------

// A setting record waiting for the owner's NPC (bit 2 of the owner's flags).
class IGloamNPCSettingRecord {
public:
  virtual ~IGloamNPCSettingRecord() = default;
  virtual void ApplyTo(AGloamPawn_NPC* _NPC) = 0;
};
struct FGloamPendingNPCSetting {
  enum : DWORD { PENDING_Setting = 1u << 2 };
  DWORD mFlags = 0;
  AGloamPawn_NPC* mNPC = nullptr;
  IGloamNPCSettingRecord* mRecord = nullptr;
};
void ApplyPendingNPCSetting(FGloamPendingNPCSetting& _Owner);

// The routine's next target in its direction; at the end, by mode: ping-pong turns round,
// once gives nothing, loop starts again from the first target.
FGloamWaypointRef ChooseNextRoutineWaypoint(FGloamNPCRoutine& _Routine);
// The same for an action path's run: the current node's next in the context's direction, then
// the route duty's end-of-routine mode (1 turns round, 2 gives nothing, else forwards from the
// route's first waypoint).
FGloamWaypointRef ChooseNextRoutineWaypoint(UActionPathExecutionContext* _Context);
// The NPC stands within its walk (or run) radius of the current target, facing it within 728
// yaw units when the target asks for a facing.
UBOOL IsWithinReachOfRoutineTarget(const FGloamNPCRoutine& _Routine);
const INT* FindValueByInterface(const FGloamRoutineValues& _Owner, const FGloamWaypointRef& _Ref);
// The owner's table for the waypoint object, then the object's own.
const INT* FindValueByObjectAndId(const FGloamRoutineValues& _Owner, UObject* _Object, FName _Id);
// TRUE without an object or threshold, without an entry, or with the entry's value below it.
UBOOL IsBelowThreshold(const FGloamRoutineValues& _Owner, UObject* _Object);

// The routine context the owner forwards objects to.
class IGloamRoutineContext {
public:
  virtual ~IGloamRoutineContext() = default;
  virtual void Take(UObject* _Object) = 0;
};
void ForwardToRoutineContext(IGloamRoutineContext* _Context, UObject* _Object);
