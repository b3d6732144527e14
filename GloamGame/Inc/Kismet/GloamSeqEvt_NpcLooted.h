// Level scripting: the hero took loot from an NPC; the event fires the output of the loot's slot.
#pragma once

#include "UnSequence.h"

class AActor;

class UGloamSeqEvt_NpcLooted : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NpcLooted, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_NpcLooted();
  // The carried item that was taken, set before the event fires (published on "Loot").
  AActor* mLoot = nullptr;
  // The slot the loot was taken from.
  INT mLootSlot = -1;

  void InitializeLinkedVariableValues() override;

  // Fires every looted event the NPC carries on the output of the slot, with the item taken and
  // the hero as instigator. A slot with no output fires nothing.
  static void NotifyLooted(AActor* _Npc, INT _Slot, AActor* _Loot, AActor* _Hero);
};
