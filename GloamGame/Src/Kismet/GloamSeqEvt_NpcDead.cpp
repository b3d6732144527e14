#include "GloamSeqEvt_NpcDead.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqEvt_NpcDead) { PROPERTY_BOOL(mbOverrideActive, CPF_Transient); }

UGloamSeqEvt_NpcDead::UGloamSeqEvt_NpcDead() {
  // A spawner's event hears each of its NPCs die.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_NpcDead::NotifyDead(AGloamPawn_NPC* _Npc, UBOOL _bOverrideActive) {
  if (!_Npc) return;
  for (AActor* Holder : {(AActor*)_Npc, (AActor*)_Npc->mSpawner}) {
    TArray<USequenceEvent*> Events;
    USequenceEvent::FindActorEvents(Holder, StaticClass(), Events);
    for (USequenceEvent* Event : Events) {
      auto* Dead = static_cast<UGloamSeqEvt_NpcDead*>(Event);
      Dead->mbOverrideActive = _bOverrideActive != 0;
      Dead->CheckActivate(Holder, _Npc);
    }
  }
}
