// Waypoint actions that change how or where the NPC stands: its scripted movement definition, a
// teleport to another actor's place or facing, and a turn on the spot.
#pragma once

#include "Navigation/WaypointAction.h"
#include "UnRotator.h"

class AActor;

// Switches the NPC's scripted movement definition, or gives it back its own.
class UWaypointAction_SetMovementDefinition : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_SetMovementDefinition, UWaypointAction, 0, GloamGame)

public:
  // Values of mMode.
  enum : BYTE { MODE_Own = 0, MODE_Set = 1 };

  BYTE mMode = MODE_Own;
  UObject* mMovementDefinition = nullptr;

  // Always finished.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
};

// Puts the NPC at the target's location, facing its rotation, or both.
class UWaypointAction_Teleport : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_Teleport, UWaypointAction, 0, GloamGame)

public:
  // Bits of mTeleportFlags.
  enum : DWORD { TELEPORT_Location = 1u << 0, TELEPORT_Rotation = 1u << 1 };

  AActor* mTarget = nullptr;
  DWORD mTeleportFlags = 0;

  // Always finished.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};

// Turns the NPC in place, to a fixed rotation or towards the next waypoint of its routine.
class UWaypointAction_TurnOnSpot : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_TurnOnSpot, UWaypointAction, 0, GloamGame)

public:
  // Values of mMode.
  enum : BYTE { MODE_Rotation = 0, MODE_FaceNextWaypoint = 2 };

  FRotator mRotation;
  BYTE mMode = MODE_Rotation;

  // "Turn On Spot (<yaw> deg)".
  FString GetDescription() const override;
  // Running once the turn is handed to the NPC.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;

  // The facing the turn ends in: towards the context's next waypoint in MODE_FaceNextWaypoint
  // (the action's own rotation when there is none), else the action's rotation.
  FRotator GetTargetRotation(UActionPathExecutionContext* _Context) const;
};
