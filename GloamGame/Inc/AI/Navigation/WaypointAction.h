// Waypoint actions: what an NPC does when its routine reaches a waypoint. Every kind derives from
// UWaypointAction, which holds what all kinds share (sub-actions, switches, flags, the execution
// limit, the movement override) and the defaults the executor falls back on; per-run state lives
// in the execution context and in UWaypointActionData objects, so one placed action can run for
// several NPCs at once.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class AGloamPawn_NPC;
class UActionPathExecutionContext;
class UWaypointActionCondition;
class UWaypointActionConditionExpression;
class UWaypointVariableAttribute;
class WaypointActionVisitor;

// Movement settings an action applies to its NPC when it starts; each member at its default
// leaves the NPC's setting alone.
struct FWaypointMovementOverride {
  BYTE mMovementMode = 0;
  BYTE mSecondMovementMode = 0;
  // Only positive values apply; the pawn keeps it squared.
  FLOAT mDistance = -1.f;
  BYTE mThirdMovementMode = 0;
  FLOAT mSecondDistance = -1.f;
};
DECLARE_STRUCT(FWaypointMovementOverride)

// What one action did in one step of the executor.
struct FWaypointActionStep {
  enum : DWORD { HandedOver = 1u << 0 };

  // A behaviour the action wants its NPC to run (null: none).
  UObject* mBehaviorRequest = nullptr;
  class UWaypointAction* mAction = nullptr;
  QWORD mValue = ~0ull;
  DWORD mFlags = 0;
  // Cleared by an action that did something observable.
  BYTE NothingToReport = 1;
};

class UWaypointAction : public UWaypointItem {
  DECLARE_CLASS(UWaypointAction, UWaypointItem, CLASS_Abstract, GloamGame)

public:
  // Bits of ActionFlags.
  enum : DWORD {
    ACTIONFLAG_SaveSwitches = 1u << 0,
    ACTIONFLAG_CanStart = 1u << 1,
    ACTIONFLAG_TakeOrientation = 1u << 2,
    ACTIONFLAG_RoutineLock = 1u << 3,
    ACTIONFLAG_RequiresMovementStop = 1u << 4,
    ACTIONFLAG_Conditional = 1u << 5,
    ACTIONFLAG_Branch = 1u << 6,
    ACTIONFLAG_AdvanceWhenIdle = 1u << 8,
    ACTIONFLAG_ResumePoint = 1u << 9,
  };
  // Values of PawnSwitches.
  enum : BYTE { PAWNSWITCH_Off = 0, PAWNSWITCH_On = 1, PAWNSWITCH_Unchanged = 2 };

  // Run in list order after this action finishes.
  TArray<UWaypointAction*> SubActions;
  TArray<UObject*> mSecondaryActions;
  BYTE PawnSwitches[3] = {PAWNSWITCH_Unchanged, PAWNSWITCH_Unchanged, PAWNSWITCH_Unchanged};
  DWORD ActionFlags = 0;
  // Runs per action path; 0 without limit.
  INT MaxExecutions = 0;
  INT mReservedInt = 0;
  FLOAT mReservedFloat = 1.f;
  FWaypointMovementOverride MovementOverride;

  virtual void OnDetached() {}
  // Copies the waypoint actor's facing into the record when the action takes it; TRUE then.
  virtual UBOOL GetMoveTarget(FWaypointLocation& _OutLocation, AActor* _Waypoint);
  // TRUE when done at once; a lasting action fills the step and answers FALSE.
  virtual UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep);
  // TRUE while still running (the opposite sense to Start).
  virtual UBOOL Update(UActionPathExecutionContext* /*_Context*/) { return TRUE; }
  virtual void Finish(UActionPathExecutionContext* /*_Context*/) {}
  // Instead of Finish when the routine ends early.
  virtual void Abort(UActionPathExecutionContext* /*_Context*/) {}
  virtual UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind);
  virtual INT GetStopKind(UActionPathExecutionContext* /*_Context*/) { return 0; }
  virtual INT GetInteractionKind() { return 0; }
  virtual FString GetConditionText() { return FString(); }
  virtual UBOOL IsResumePoint() { return (ActionFlags & ACTIONFLAG_ResumePoint) != 0; }
  // The condition a flow-control kind decides by; null for the others.
  virtual UWaypointActionCondition* GetCondition() { return nullptr; }
  virtual UWaypointActionCondition* GetCondition() const { return nullptr; }
  virtual FString GetFlagsText();
  virtual FString GetDetailsText() { return FString(); }
  // Calls the visitor's operation for the action's kind.
  virtual INT Accept(WaypointActionVisitor& _Visitor);
  virtual INT Accept(WaypointActionVisitor& _Visitor) const;
  virtual UBOOL RequiresMovementStop() { return (ActionFlags & ACTIONFLAG_RequiresMovementStop) != 0; }
  virtual UBOOL CanStart();
  // -- Set by the waypoint variable actions: the tools' text and the objects to load first --
  virtual FString GetDebugText() { return FString(TEXT("None")); }
  // None for the kinds here.
  virtual void GetPreloadList(TArray<UObject*>& /*_OutObjects*/) {}

  void ApplyPawnSwitches(UActionPathExecutionContext* _Context);
  void RestorePawnSwitches(UActionPathExecutionContext* _Context);
  void ApplyMovementOverride(AGloamPawn_NPC* _NPC);
  // Counts one run on the action path and sets the Bool "<name>_Executed".
  void MarkActionExecuted();
  // The writable variable of that name on the waypoint (the owner when null); null when none.
  UWaypointVariableAttribute* FindWaypointVariable(FName _Name, IWaypointInterface* _Waypoint);

private:
  // "<name>_Executed", and the object name it was made from.
  FName GetExecutedVariableName();
  NOT_REFLECTED FName mExecutedName;
  NOT_REFLECTED FName mExecutedNameSource;
};

// The base of the data an action keeps per execution (per action and path, in the context).
class UWaypointActionData : public UObject {
  DECLARE_CLASS(UWaypointActionData, UObject, CLASS_Abstract, GloamGame)
};
