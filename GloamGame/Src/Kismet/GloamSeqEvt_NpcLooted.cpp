#include "GloamSeqEvt_NpcLooted.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_NpcLooted) { PROPERTY(mLootSlot, CPF_Transient); }

UGloamSeqEvt_NpcLooted::UGloamSeqEvt_NpcLooted() {
  // A body may be looted slot by slot.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_NpcLooted::NotifyLooted(AActor* _Npc, INT _Slot) {
  if (!_Npc) return;
  // Firing may change the list.
  const TArray<UObject*> Events = _Npc->GeneratedEvents;
  for (UObject* Object : Events) {
    auto* Looted = Cast<UGloamSeqEvt_NpcLooted>(Object);
    if (!Looted) continue;
    Looted->mLootSlot = _Slot;
    Looted->CheckActivate(_Npc, _Npc, FALSE, nullptr);
  }
}
