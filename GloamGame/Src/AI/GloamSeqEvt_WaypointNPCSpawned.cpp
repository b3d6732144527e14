/*
 * Tells the level script about a spawned NPC: NotifyNPCSpawned stores it and fires output 0, and
 * InitializeLinkedVariableValues copies it to the variables linked as "Spawned NPC".
 */
#include "GloamSeqEvt_WaypointNPCSpawned.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqEvt_WaypointNPCSpawned) { PROPERTY(mSpawnedNPC, CPF_Transient); }

UGloamSeqEvt_WaypointNPCSpawned::UGloamSeqEvt_WaypointNPCSpawned() {
  // Written as it fires, so that the ops it starts read this NPC.
  AddVariableLink(TEXT("Spawned NPC"), USeqVar_Object::StaticClass(), NAME_None, TRUE);
}

void UGloamSeqEvt_WaypointNPCSpawned::InitializeLinkedVariableValues() {
  Super::InitializeLinkedVariableValues();
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.LinkDesc != TEXT("Spawned NPC")) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
      if (!Ref) continue;
      *Ref = mSpawnedNPC;
      // The value was written through a raw pointer, so the variable has to be told of it.
      Variable->NotifyValueChanged();
    }
  }
}

void UGloamSeqEvt_WaypointNPCSpawned::NotifyNPCSpawned(AActor* _Spawner, AActor* _NPC) {
  // This must precede CheckActivate, or the linked variables would receive the previous NPC.
  mSpawnedNPC = _NPC;
  TArray<INT> Output;
  Output.AddItem(0);
  CheckActivate(_Spawner, nullptr, FALSE, &Output, FALSE);
}
