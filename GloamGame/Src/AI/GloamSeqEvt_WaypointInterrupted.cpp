#include "GloamSeqEvt_WaypointInterrupted.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_WaypointInterrupted) {
  PROPERTY_BOOL(mbNotScripted, CPF_Transient);
  PROPERTY_BOOL(mbNoBehaviorHandle, CPF_Transient);
}

UGloamSeqEvt_WaypointInterrupted::UGloamSeqEvt_WaypointInterrupted() {
  // Every interruption of every NPC that walks through the waypoint.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_WaypointInterrupted::TriggerInterrupted(AGloamPawn_NPC* _Pawn, UBOOL _bNotScripted, UBOOL _bNoBehaviorHandle) {
  mbNotScripted = _bNotScripted;
  mbNoBehaviorHandle = _bNoBehaviorHandle;
  CheckActivate(_Pawn, _Pawn);
}

void UGloamSeqEvt_WaypointInterrupted::Raise(AActor* _Waypoint, AGloamPawn_NPC* _Pawn, UBOOL _bNotScripted, UBOOL _bNoBehaviorHandle) {
  if (!_Waypoint) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Waypoint, StaticClass(), Events);
  for (USequenceEvent* Event : Events) {
    static_cast<UGloamSeqEvt_WaypointInterrupted*>(Event)->TriggerInterrupted(_Pawn, _bNotScripted, _bNoBehaviorHandle);
  }
}
