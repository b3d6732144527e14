/*
 * Keeps a script event and its waypoint consistent when the tie between them is cut.
 * DetachFromWaypoint clears the event's side, while OnDelete clears the references that the
 * waypoint's actions hold to the event.
 */
#include "GloamSeqEvt_WaypointEvent.h"

#include "GloamWaypointVariableActions.h"
#include "UnCallbackEvent.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

IMPLEMENT_CLASS(UGloamSeqEvt_WaypointEvent) {}

UBOOL UGloamSeqEvt_WaypointEvent::DetachFromWaypoint() {
  // Modify comes before the changes so that the editor's undo records the old values.
  Modify();
  ObjComment = GetName();
  Originator = nullptr;
  FPropertyChangedEvent Changed;
  PostEditChangeProperty(Changed);
  return TRUE;
}

void UGloamSeqEvt_WaypointEvent::OnDelete() {
  AWaypoint* Waypoint = Cast<AWaypoint>(Originator);
  if (!Waypoint) return;
  // Sub-actions and both branches of conditions count: any of them may fire it.
  TArray<UWaypointAction*> Actions;
  Waypoint->FindAllActions(UWaypointAction_Kismet::StaticClass(), Actions);
  UBOOL bChanged = FALSE;
  for (UWaypointAction* Action : Actions) {
    auto* Kismet = Cast<UWaypointAction_Kismet>(Action);
    // Actions that fire another event of the same waypoint are left alone.
    if (!Kismet || Kismet->mEvent != this) continue;
    Kismet->Modify();
    Kismet->mEvent = nullptr;
    FPropertyChangedEvent Changed;
    Kismet->PostEditChangeProperty(Changed);
    bChanged = TRUE;
  }
  // One refresh covers all changed actions.
  if (bChanged) GCallbackEvent.Broadcast(CALLBACK_RefreshEditor, 0, nullptr);
}
