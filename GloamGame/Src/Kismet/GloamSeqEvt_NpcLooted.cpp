#include "GloamSeqEvt_NpcLooted.h"

#include "GloamPawn_NPCInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqEvt_NpcLooted) {
  PROPERTY(mLoot, CPF_Transient);
  PROPERTY(mLootSlot, CPF_Transient);
}

UGloamSeqEvt_NpcLooted::UGloamSeqEvt_NpcLooted() {
  // A body may be looted slot by slot.
  MaxTriggerCount = 0;
  // One output per carried-item slot: the base's "Out" is slot 0.
  OutputLinks(0).LinkDesc = TEXT("Slot 0");
  for (INT Slot = 1; Slot < GLOAM_NPCLootSlotCount; ++Slot) AddOutputLink(FString::Printf(TEXT("Slot %d"), Slot));
  // Written as it fires, as the instigator is, so that the ops it starts read this loot.
  AddVariableLink(TEXT("Loot"), USeqVar_Object::StaticClass(), NAME_None, TRUE);
}

void UGloamSeqEvt_NpcLooted::InitializeLinkedVariableValues() {
  Super::InitializeLinkedVariableValues();
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.LinkDesc != TEXT("Loot")) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
      if (!Ref) continue;
      *Ref = mLoot;
      Variable->NotifyValueChanged();
    }
  }
}

void UGloamSeqEvt_NpcLooted::NotifyLooted(AActor* _Npc, INT _Slot, AActor* _Loot, AActor* _Hero) {
  if (!_Npc || _Slot < 0 || _Slot >= GLOAM_NPCLootSlotCount) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Npc, StaticClass(), Events);
  TArray<INT> Output;
  Output.AddItem(_Slot);
  for (USequenceEvent* Event : Events) {
    auto* Looted = static_cast<UGloamSeqEvt_NpcLooted*>(Event);
    Looted->mLoot = _Loot;
    Looted->mLootSlot = _Slot;
    Looted->CheckActivate(_Npc, _Hero, FALSE, &Output);
  }
}
