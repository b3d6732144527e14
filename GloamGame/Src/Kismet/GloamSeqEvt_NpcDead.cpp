/*
 * Tells sequences that an NPC has died. NotifyDead looks for events on the NPC itself and then on
 * its spawner, and TriggerNpcDead fires them with the dead NPC as instigator in both cases.
 */
#include "GloamSeqEvt_NpcDead.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqEvt_NpcDead) { PROPERTY_BOOL(mbOverrideActive, CPF_Transient); }

UGloamSeqEvt_NpcDead::UGloamSeqEvt_NpcDead() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Dead"));
  AddOutputLink(TEXT("Override Active"));
  // A spawner's event hears each of its NPCs die.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_NpcDead::TriggerNpcDead(AActor* _Originator, AActor* _Instigator, UBOOL _bExtra) {
  mbOverrideActive = _bExtra != 0;
  TArray<INT> Indices;
  Indices.AddItem(0);
  // "Dead" fires either way; an active override adds index 1, so both outputs go out in one
  // activation.
  if (_bExtra) Indices.AddItem(1);
  CheckActivate(_Originator, _Instigator, FALSE, &Indices);
}

void UGloamSeqEvt_NpcDead::NotifyDead(AGloamPawn_NPC* _Npc, UBOOL _bOverrideActive) {
  if (!_Npc) return;
  for (AActor* Holder : {(AActor*)_Npc, (AActor*)_Npc->mSpawner}) {
    TArray<USequenceEvent*> Events;
    USequenceEvent::FindActorEvents(Holder, StaticClass(), Events);
    for (USequenceEvent* Event : Events) {
      static_cast<UGloamSeqEvt_NpcDead*>(Event)->TriggerNpcDead(Holder, _Npc, _bOverrideActive);
    }
  }
}
