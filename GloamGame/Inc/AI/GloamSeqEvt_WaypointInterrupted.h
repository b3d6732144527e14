// Level scripting: an NPC's action path was cut short at the waypoint the event is attached to.
#pragma once

#include "UnSequence.h"

class AActor;
class AGloamPawn_NPC;

class UGloamSeqEvt_WaypointInterrupted : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_WaypointInterrupted, USequenceEvent, 0, GloamGame)

public:
  // As the interruption left the NPC: outside any scripted state, and without a behaviour handle.
  UBOOL mbNotScripted = FALSE;
  UBOOL mbNoBehaviorHandle = FALSE;

  UGloamSeqEvt_WaypointInterrupted();

  void TriggerInterrupted(AGloamPawn_NPC* _Pawn, UBOOL _bNotScripted, UBOOL _bNoBehaviorHandle);
  // Every such event of the waypoint, in list order; nothing without a waypoint.
  static void Raise(AActor* _Waypoint, AGloamPawn_NPC* _Pawn, UBOOL _bNotScripted, UBOOL _bNoBehaviorHandle);
};
