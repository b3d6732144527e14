/*
 * Reports an NPC's change of container to the events attached to its spawner.
 * NotifyContainerChanged finds those events, and TriggerContainerChanged picks the output. Pawns
 * that are not live or have no spawner are passed over.
 */
#include "GloamSeqEvt_ContainerChanged.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ContainerChanged) {}

UGloamSeqEvt_ContainerChanged::UGloamSeqEvt_ContainerChanged() {
  OutputLinks.Empty();
  // One output per container, in id order.
  AddOutputLink(TEXT("Calm"));
  AddOutputLink(TEXT("Suspicious"));
  AddOutputLink(TEXT("Container 3"));
  AddOutputLink(TEXT("Alert"));
  AddOutputLink(TEXT("Chase"));
  // Every change, every time.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_ContainerChanged::TriggerContainerChanged(AActor* _Instigator, INT _Change) {
  // A change without an output fires nothing (the values start at 1).
  if (!OutputLinks.IsValidIndex(_Change - 1)) return;
  TArray<INT> Indices;
  // Changes count from 1 and outputs from 0, so change 4 fires index 3, "Alert".
  Indices.AddItem(_Change - 1);
  CheckActivate(_Instigator, _Instigator, FALSE, &Indices);
}

void NotifyContainerChanged(AGloamPawn_NPC* _Pawn, INT _Change) {
  if (!_Pawn || !_Pawn->IsLiveNPC() || !_Pawn->mSpawner) return;
  AActor* Spawner = _Pawn->mSpawner;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Spawner, UGloamSeqEvt_ContainerChanged::StaticClass(), Events);
  // The spawner is handed on as the instigator, so the sequence does not receive the pawn itself.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_ContainerChanged*>(Event)->TriggerContainerChanged(Spawner, _Change);
}
