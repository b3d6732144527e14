// Level scripting: an NPC's loot was taken; the event tells which loot slot.
#pragma once

#include "UnSequence.h"

class AActor;

class UGloamSeqEvt_NpcLooted : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NpcLooted, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_NpcLooted();
  // The slot the loot was taken from, set before the event fires.
  INT mLootSlot = -1;

  // Fires every looted event the NPC carries, with the slot.
  static void NotifyLooted(AActor* _Npc, INT _Slot);
};
