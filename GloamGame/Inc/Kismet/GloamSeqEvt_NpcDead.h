// Level scripting: an NPC was killed or knocked out. Attached to the NPC or to its spawner.
#pragma once

#include "UnSequence.h"

class AGloamPawn_NPC;

class UGloamSeqEvt_NpcDead : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NpcDead, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_NpcDead();
  // The override that killed it was in effect (set before the event fires).
  BITFIELD mbOverrideActive : 1 = 0;

  // Output 0, and output 1 as well when _bExtra (the override that killed it was in effect).
  virtual void TriggerNpcDead(AActor* _Originator, AActor* _Instigator, UBOOL _bExtra);
  // Fires every dead-NPC event of the pawn and of its spawner.
  static void NotifyDead(AGloamPawn_NPC* _Npc, UBOOL _bOverrideActive);
};
