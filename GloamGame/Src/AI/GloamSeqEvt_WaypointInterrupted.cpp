/*
 * A script event on a waypoint that fires when an NPC's routine is interrupted; Raise passes the
 * interruption to every such event on that waypoint.
 */
#include "GloamSeqEvt_WaypointInterrupted.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_WaypointInterrupted) {}

UGloamSeqEvt_WaypointInterrupted::UGloamSeqEvt_WaypointInterrupted() {
  // Every interruption of every NPC that walks the routine.
  MaxTriggerCount = 0;
  // The script names them; only their indexes are the game's.
  AddOutputLink(TEXT("Out 1"));
  // The inherited links are not cleared, so these two follow the default output.
  AddOutputLink(TEXT("Out 2"));
}

void UGloamSeqEvt_WaypointInterrupted::TriggerInterrupted(AGloamPawn_NPC* _Pawn, UBOOL _bFirst, UBOOL _bSecond) {
  TArray<INT> Outputs;
  // Output 0 fires every time and the flags only add to it: with just _bSecond set the list is 0,
  // 2.
  Outputs.AddItem(0);
  if (_bFirst) Outputs.AddItem(1);
  if (_bSecond) Outputs.AddItem(2);
  CheckActivate(_Pawn, _Pawn, FALSE, &Outputs, FALSE);
}

void UGloamSeqEvt_WaypointInterrupted::Raise(AActor* _Waypoint, AGloamPawn_NPC* _Pawn, UBOOL _bFirst, UBOOL _bSecond) {
  if (!_Waypoint) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Waypoint, StaticClass(), Events);
  for (USequenceEvent* Event : Events) {
    static_cast<UGloamSeqEvt_WaypointInterrupted*>(Event)->TriggerInterrupted(_Pawn, _bFirst, _bSecond);
  }
}
