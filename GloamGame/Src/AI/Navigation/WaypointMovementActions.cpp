/*
 * Changes an NPC's scripted movement definition, its placement or its facing. The first two kinds
 * of change are made inside Start and are over when it returns, while a turn on the spot is handed
 * to the run as a go-to behaviour, so its Start returns FALSE. NothingToReport is cleared only at
 * the end of each Start, so an exit for a missing NPC, target or waypoint leaves it alone.
 */
#include "Navigation/WaypointMovementActions.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UWaypointAction_SetMovementDefinition) {
  PROPERTY(mMode, CPF_Edit);
  PROPERTY(mMovementDefinition, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_Teleport) {
  PROPERTY(mTarget, CPF_Edit);
  PROPERTY_INT(mTeleportFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_TurnOnSpot) {
  PROPERTY(mRotation, CPF_Edit);
  PROPERTY(mMode, CPF_Edit);
}

// -- UWaypointAction_SetMovementDefinition --------------------------------------------------------

UBOOL UWaypointAction_SetMovementDefinition::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  if (!NPC) return TRUE;
  // Any mode other than MODE_Set removes the scripted definition. MODE_Set without a definition
  // changes nothing, so an unfilled action does not clear what an earlier one set.
  if (mMode == MODE_Set) {
    if (!mMovementDefinition) return TRUE;
    NPC->SetScriptedMovementDefinition(mMovementDefinition);
  } else {
    NPC->SetScriptedMovementDefinition(nullptr);
  }
  _OutStep.NothingToReport = 0;
  return TRUE;
}

// -- UWaypointAction_Teleport ---------------------------------------------------------------------

UBOOL UWaypointAction_Teleport::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  if (!mTarget || !NPC) return TRUE;
  UWorld* World = NPC->GetWorld();
  // Location and rotation have separate flags, so either can be taken from the target alone. The
  // two last arguments make this a real move, not a test, and skip the check of the destination.
  if (World && (mTeleportFlags & TELEPORT_Location)) World->FarMoveActor(NPC, mTarget->Location, FALSE, TRUE);
  if (World && (mTeleportFlags & TELEPORT_Rotation)) {
    FCheckResult Hit;
    // With a zero delta this is a pure turn in place.
    World->MoveActor(NPC, FVector(0.f, 0.f, 0.f), mTarget->Rotation, 0, Hit);
    // The walking physics would turn him back to his old desired rotation.
    NPC->DesiredRotation = NPC->Rotation;
  }
  _OutStep.NothingToReport = 0;
  return TRUE;
}

INT UWaypointAction_Teleport::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitTeleport(this); }

INT UWaypointAction_Teleport::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitTeleport(const_cast<UWaypointAction_Teleport*>(this));
}

// -- UWaypointAction_TurnOnSpot -------------------------------------------------------------------

FString UWaypointAction_TurnOnSpot::GetDescription() const {
  // A full turn is 65536 rotation units, so a yaw of 16384 is shown as 90.000 deg.
  return FString::Printf(TEXT("Turn On Spot (%.3f deg)"), (FLOAT)mRotation.Yaw * 360.f / 65536.f);
}

FRotator UWaypointAction_TurnOnSpot::GetTargetRotation(UActionPathExecutionContext* _Context) const {
  if (mMode != MODE_FaceNextWaypoint || !_Context || !OwnerWaypoint.mInterface) return mRotation;
  // At a routine's end there may be no next waypoint: the action's own facing stands in for it.
  const FGloamWaypointRef Next = _Context->GetNextWaypoint();
  if (Next.IsEmpty()) return mRotation;
  // The facing runs from the owning waypoint to the next one, not from where the NPC happens to
  // stand. Dropping Z keeps the pitch at 0: from (0, 0, 0) to (100, 100, 50) the direction is
  // (100, 100, 0), a yaw of 8192 or 45 degrees.
  FVector Direction = Next.mInterface->GetLocation() - OwnerWaypoint.mInterface->GetLocation();
  Direction.Z = 0.f;
  FRotator Facing = Direction.Rotation();
  Facing.Roll = 0;
  return Facing;
}

UBOOL UWaypointAction_TurnOnSpot::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  if (!NPC || !OwnerWaypoint.mInterface) return TRUE;
  UGloamAIBehaviorGoto* Goto = ConstructPooledObject<UGloamAIBehaviorGoto>(NPC);
  if (!Goto) return TRUE;
  Goto->Init(Cast<AGloamAIController>(NPC->Controller));
  // The destination is the action's own waypoint, so the go-to serves for the goal rotation set
  // below rather than for a walk elsewhere.
  Goto->SetDestination(OwnerWaypoint.mInterface->GetLocation(), TRUE);
  const FRotator Target = GetTargetRotation(_Context);
  Goto->SetGoalRotation(Target);
  // The walking physics holds a pawn to its desired rotation and would undo the go-to's turn each
  // frame: the turn ends there.
  NPC->DesiredRotation = FRotator(0, Target.Yaw, 0);
  _OutStep.mBehaviorRequest = Goto;
  _OutStep.mFlags |= FWaypointActionStep::HandedOver;
  _OutStep.NothingToReport = 0;
  return FALSE;
}

INT UWaypointAction_TurnOnSpot::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitTurnOnSpot(this); }

INT UWaypointAction_TurnOnSpot::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitTurnOnSpot(const_cast<UWaypointAction_TurnOnSpot*>(this));
}
