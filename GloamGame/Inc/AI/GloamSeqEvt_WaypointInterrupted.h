// Level scripting: an NPC's action path was cut short; the event hangs on the routine's first
// waypoint. Output 0 always fires; outputs 1 and 2 with the two states the NPC was left in.
#pragma once

#include "UnSequence.h"

class AActor;
class AGloamPawn_NPC;

class UGloamSeqEvt_WaypointInterrupted : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_WaypointInterrupted, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_WaypointInterrupted();

  // The pawn is originator and instigator; _bFirst adds output 1, _bSecond output 2.
  void TriggerInterrupted(AGloamPawn_NPC* _Pawn, UBOOL _bFirst, UBOOL _bSecond);
  // Every such event of the waypoint, in list order; nothing without a waypoint.
  static void Raise(AActor* _Waypoint, AGloamPawn_NPC* _Pawn, UBOOL _bFirst, UBOOL _bSecond);
};
