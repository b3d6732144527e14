/*
 * Script events for the attacks and blocks of NPCs, attached to the spawner rather than to the
 * pawn. Raise finds the events of its class on the pawn's spawner and offers each of them the pawn
 * as originator and instigator. A pawn without a spawner raises nothing.
 */
#include "GloamSeqEvt_NPCAnim.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqEvt_NPCAnim_Attack) {}

IMPLEMENT_CLASS(UGloamSeqEvt_NPCAnim_Block) {}

namespace {
void RaiseSpawnerEvents(AGloamPawn_NPC* _Pawn, UClass* _Class, const TArray<INT>* _Outputs) {
  if (!_Pawn || !_Pawn->mSpawner) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(_Pawn->mSpawner, _Class, Events);
  for (USequenceEvent* Event : Events) Event->CheckActivate(_Pawn, _Pawn, FALSE, _Outputs);
}
}  // namespace

UGloamSeqEvt_NPCAnim_Attack::UGloamSeqEvt_NPCAnim_Attack() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Attack Started"));
  AddOutputLink(TEXT("Attack Ended"));
  AddOutputLink(TEXT("Attack Cancelled"));
  // Every strike of every NPC of the spawner.
  MaxTriggerCount = 0;
}

// _Output is a link index in the constructor's order: 0 for started, 1 for ended, 2 for cancelled.
void UGloamSeqEvt_NPCAnim_Attack::Raise(AGloamPawn_NPC* _Pawn, INT _Output) {
  TArray<INT> Outputs;
  Outputs.AddItem(_Output);
  RaiseSpawnerEvents(_Pawn, StaticClass(), &Outputs);
}

UGloamSeqEvt_NPCAnim_Block::UGloamSeqEvt_NPCAnim_Block() {
  // Every block of every NPC of the spawner.
  MaxTriggerCount = 0;
}

// A null index list selects no particular output, which fires them all.
void UGloamSeqEvt_NPCAnim_Block::Raise(AGloamPawn_NPC* _Pawn) { RaiseSpawnerEvents(_Pawn, StaticClass(), nullptr); }
