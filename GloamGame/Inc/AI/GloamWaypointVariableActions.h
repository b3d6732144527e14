// Waypoint actions over the waypoints' variables and the world around the routine: count or set
// a variable attribute, fire a level-script event, hand the NPC another set of duties. Each is
// done as soon as it starts.
#pragma once

#include "GloamAINPCObjects.h"
#include "Navigation/WaypointAction.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

class AActor;
class UActionPathExecutionContext;
class USequenceEvent;
class WaypointActionVisitor;

// Adds 1 to an Int variable; a variable of another kind is left alone.
class UWaypointAction_Counter : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_Counter, UWaypointAction, 0, GloamGame)

public:
  FName mVariableName;
  // Whose variable it counts (none: the action's own waypoint).
  AActor* mTargetWaypoint = nullptr;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
  FString GetDebugText() override;
};

// Gives a variable the action's value of its kind.
class UWaypointAction_SetVariable : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_SetVariable, UWaypointAction, 0, GloamGame)

public:
  // Bit 4 of mFlags: the value a Bool variable gets.
  enum : DWORD { SETFLAG_BoolValue = 1u << 4 };

  DWORD mFlags = 0;
  INT mIntValue = 0;
  FLOAT mFloatValue = 0.f;
  // The tools' own; the game never reads it.
  INT mReserved = 0;
  FName mVariableName;
  // Whose variable it sets (none: the action's own waypoint).
  AActor* mTargetWaypoint = nullptr;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
  FString GetDebugText() override;
};

// Fires a level-script event, with the NPC as its instigator.
class UWaypointAction_Kismet : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_Kismet, UWaypointAction, 0, GloamGame)

public:
  USequenceEvent* mEvent = nullptr;

  // FALSE without an event.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  // Never lasting: without an event there is nothing to wait for.
  UBOOL Update(UActionPathExecutionContext* _Context) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
  // The tools label the event with the action that fires it.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // Taken off its waypoint: its event lets go of the waypoint too.
  void OnDetached() override;
};

// Replaces the NPC's duties (and takes it out of its patrol group): its routine is handed over.
class UWaypointAction_SwitchDuty : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_SwitchDuty, UWaypointAction, 0, GloamGame)

public:
  FGloamDutySet mDutySet;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};
