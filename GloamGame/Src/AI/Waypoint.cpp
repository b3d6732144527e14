#include "Waypoint.h"

#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "UnLevel.h"
#include "UnString.h"

INT AWaypoint::GetInteractionKind() { return 0; }

void AWaypoint::RefreshEditorLabels() {}

UBOOL AWaypoint::AcceptsAttribute(UWaypointAttribute* /*_Attribute*/) { return TRUE; }

UBOOL AWaypoint::RemoveUnacceptedAttributes() { return FALSE; }

void AWaypoint::SetColorLink(INT _ColorLink) { mColorLink = _ColorLink; }

UBOOL AWaypoint::IsRenderingLinkLastWithFirst() { return FALSE; }

UBOOL AWaypoint::IsRenderingLinkLastOnItself() { return FALSE; }

UBOOL AWaypoint::GetLocation(FWaypointLocation& /*_OutLocation*/, UActionPathExecutionContext* /*_Context*/, INT /*_Extra*/) { return FALSE; }

INT AWaypoint::HasNextWaypoint(IWaypointInterface* /*_Waypoint*/) { return -1; }

INT AWaypoint::HasPreviousWaypoint(IWaypointInterface* /*_Waypoint*/) { return -1; }

void AWaypoint::SetPreviousWaypoint(INT /*_Index*/, IWaypointInterface* /*_Waypoint*/) {}

void AWaypoint::SetNextWaypoint(INT /*_Index*/, IWaypointInterface* /*_Waypoint*/) {}

void AWaypoint::ClearPreviousWaypoints() {}

void AWaypoint::ClearNextWaypoints() {}

void AWaypoint::AddNextWaypoint(IWaypointInterface* /*_Waypoint*/) {}

INT AWaypoint::RemoveNextWaypoint(IWaypointInterface* /*_Waypoint*/) { return 0; }

INT AWaypoint::AddPreviousWaypoint(IWaypointInterface* /*_Waypoint*/) { return -1; }

INT AWaypoint::RemovePreviousWaypoint(IWaypointInterface* /*_Waypoint*/) { return 0; }

IWaypointInterface* AWaypoint::GetNextWaypoint(INT _Index) {
  return mNextWaypoints.IsValidIndex(_Index) ? InterfaceCast<IWaypointInterface>(mNextWaypoints(_Index)) : nullptr;
}

IWaypointInterface* AWaypoint::GetNextWaypoint(INT _Index) const { return const_cast<AWaypoint*>(this)->GetNextWaypoint(_Index); }

IWaypointInterface* AWaypoint::GetPreviousWaypoint(INT _Index) {
  return mPreviousWaypoints.IsValidIndex(_Index) ? InterfaceCast<IWaypointInterface>(mPreviousWaypoints(_Index)) : nullptr;
}

IWaypointInterface* AWaypoint::GetPreviousWaypoint(INT _Index) const { return const_cast<AWaypoint*>(this)->GetPreviousWaypoint(_Index); }

IWaypointInterface* AWaypoint::FindFirstWaypoint() { return nullptr; }

IWaypointInterface* AWaypoint::SelectNextWaypoint(BYTE /*_Direction*/, UActionPathExecutionContext* /*_Context*/) { return nullptr; }

UBOOL AWaypoint::IsRoleAccepted(FName /*_Role*/) { return FALSE; }

void AWaypoint::UpdateWaypoint() {}

IWaypointInterface* AWaypoint::UpdateWaypoint(TMap<UObject*, UObject*>& /*_Copies*/) { return nullptr; }

IWaypointInterface* AWaypoint::ResolveWaypointDependencies(TMap<UObject*, UObject*>& /*_Copies*/) { return nullptr; }

UWaypointAction* AWaypoint::GetWaypointAction(INT _Index) { return mActions.IsValidIndex(_Index) ? mActions(_Index) : nullptr; }

UWaypointAction* AWaypoint::GetWaypointAction(INT _Index) const { return mActions.IsValidIndex(_Index) ? mActions(_Index) : nullptr; }

UWaypointAction* AWaypoint::GetPreviousWaypointAction(UWaypointAction* /*_Action*/, UBOOL /*_bSameClassOnly*/) { return nullptr; }

UWaypointAction* AWaypoint::GetNextWaypointAction(UWaypointAction* /*_Action*/, UBOOL /*_bSameClassOnly*/) { return nullptr; }

void AWaypoint::AddWaypointAction(UWaypointAction* /*_Action*/) {}

INT AWaypoint::RemoveWaypointAction(UWaypointAction* /*_Action*/) { return 0; }

void AWaypoint::RemoveWaypointAction(INT /*_Index*/) {}

void AWaypoint::ChangeWaypointAction(UWaypointAction* /*_Action*/, INT /*_Index*/) {}

UWaypointAction* AWaypoint::GetLastWaypointAction(UClass* /*_Class*/) { return nullptr; }

INT AWaypoint::FindAllActions(UClass* /*_Class*/, TArray<UWaypointAction*>& _OutActions) {
  _OutActions.Empty();
  return 0;
}

INT AWaypoint::FindAction(UWaypointAction* /*_Action*/) { return -1; }

UWaypointAction* AWaypoint::FindAction(FName /*_Name*/) { return nullptr; }

UWaypointAction* AWaypoint::FindAction(UClass* /*_Class*/) { return nullptr; }

INT AWaypoint::FindAction(UClass* /*_Class*/, INT /*_StartIndex*/) { return -1; }

void AWaypoint::GetWaypointItems(TArray<UWaypointItem*>& /*_OutItems*/, UBOOL /*_bActions*/, UBOOL /*_bAttributes*/) {}

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT _Index) { return mAttributes.IsValidIndex(_Index) ? mAttributes(_Index) : nullptr; }

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT _Index) const {
  return mAttributes.IsValidIndex(_Index) ? mAttributes(_Index) : nullptr;
}

UWaypointAttribute* AWaypoint::GetWaypointAttribute(INT /*_Index*/, UBOOL /*_bRunTimeCopy*/) { return nullptr; }

UWaypointAttribute* AWaypoint::GetWaypointAttributeToModify(FName /*_Key*/, INT /*_Extra*/) { return nullptr; }

UWaypointAttribute* AWaypoint::GetWaypointAttributeToModify(INT /*_Index*/) { return nullptr; }

INT AWaypoint::AddWaypointAttribute(UWaypointAttribute* /*_Attribute*/) { return -1; }

INT AWaypoint::RemoveWaypointAttribute(UWaypointAttribute* /*_Attribute*/) { return 0; }

void AWaypoint::RemoveWaypointAttribute(INT /*_Index*/) {}

INT AWaypoint::FindAttribute(FName /*_VariableName*/) { return -1; }

INT AWaypoint::FindAttribute(UClass* /*_Class*/, INT /*_StartIndex*/) { return -1; }

UBOOL AWaypoint::GetAttributesCount(UClass* /*_Class*/, UWaypointAttribute* /*_Ignored*/) { return FALSE; }

UWaypointAttribute_Duty* AWaypoint::GetActionPathOccupation() { return nullptr; }

void AWaypoint::UpdateActionPath() {}

void AWaypoint::SetActionPath(UActionPathObject* /*_ActionPath*/) {}

UBOOL AWaypoint::GetMovementPath(UActionPathExecutionContext* /*_Context*/, TArray<FWaypointLocation>& /*_OutPath*/, INT /*_Extra*/,
                                 UBOOL /*_bForce*/) {
  return FALSE;
}

UBOOL AWaypoint::NeedMovementStop(UActionPathExecutionContext* /*_Context*/, INT& /*_OutStopKind*/) { return FALSE; }

FString AWaypoint::GetObjectName() { return FString(); }

ULevel* AWaypoint::GetObjectLevel() { return nullptr; }

void AWaypoint::DebugDrawNode(UGloamDebugDrawComponent* /*_Draw*/) {}

FString AWaypoint::GetDebugText() { return FString(); }

void AWaypoint::DirtyPathRenderer(UBOOL /*_bPropagate*/) {}

void AWaypointInvestigation::SetActionPath(UActionPathObject* /*_ActionPath*/) {}
