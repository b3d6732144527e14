#include "Navigation/WaypointAction.h"

#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FWaypointMovementOverride, GloamGame) {
  PROPERTY(mMovementMode, CPF_Edit);
  PROPERTY(mSecondMovementMode, CPF_Edit);
  PROPERTY(mDistance, CPF_Edit);
  PROPERTY(mThirdMovementMode, CPF_Edit);
  PROPERTY(mSecondDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction) {
  PROPERTY(SubActions, CPF_Edit);
  PROPERTY(mSecondaryActions);
  PROPERTY(PawnSwitches, CPF_Edit);
  PROPERTY_INT(ActionFlags, CPF_Edit);
  PROPERTY(MaxExecutions, CPF_Edit);
  PROPERTY(mReservedInt);
  PROPERTY(mReservedFloat);
  PROPERTY(MovementOverride, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointActionData) {}

UBOOL UWaypointAction::GetMoveTarget(FWaypointLocation& /*_OutLocation*/, AActor* /*_Waypoint*/) { return FALSE; }

UBOOL UWaypointAction::Start(UActionPathExecutionContext* /*_Context*/, FWaypointActionStep& /*_OutStep*/) { return TRUE; }

UBOOL UWaypointAction::StopsMovement(UActionPathExecutionContext* /*_Context*/, INT& /*_OutStopKind*/) { return FALSE; }

FString UWaypointAction::GetFlagsText() { return FString(); }

INT UWaypointAction::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.Visit(this); }

INT UWaypointAction::Accept(WaypointActionVisitor& _Visitor) const { return _Visitor.Visit(const_cast<UWaypointAction*>(this)); }

UBOOL UWaypointAction::CanStart() { return FALSE; }

void UWaypointAction::ApplyPawnSwitches(UActionPathExecutionContext* /*_Context*/) {}

void UWaypointAction::RestorePawnSwitches(UActionPathExecutionContext* /*_Context*/) {}

void UWaypointAction::ApplyMovementOverride(AGloamPawn_NPC* /*_NPC*/) {}

void UWaypointAction::MarkActionExecuted() {}

UWaypointVariableAttribute* UWaypointAction::FindWaypointVariable(FName /*_Name*/, IWaypointInterface* /*_Waypoint*/) { return nullptr; }
