/*
 * Script events for a critter's death, for state changes of light NPCs and for those of security
 * cameras. Each turns what happened into a single output index and passes it to CheckActivate, so
 * the order in which a constructor adds its links is part of the logic. Light NPCs report through
 * NotifyNPCLiteStateChanged, which finds the events on their spawner; the camera event reads the
 * state from its instigator instead.
 */
#include "GloamSeqEvt_NPCEvents.h"

#include "GloamCritterBase.h"
#include "GloamSecurityCamera.h"
#include "GloamNPCLite.h"
#include "UnClassBuilder.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqEvt_CritterDead) {}

IMPLEMENT_CLASS(UGloamSeqEvt_NPCLite) {}

IMPLEMENT_CLASS(UGloamSeqEvt_SecurityCameraStateChanged) {}

namespace {

// The list of one index limits the activation to that output; the result is whatever CheckActivate
// returns.
UBOOL ActivateOneOutput(USequenceEvent* _Event, AActor* _Originator, AActor* _Instigator, INT _Output) {
  TArray<INT> Indices;
  Indices.AddItem(_Output);
  return _Event->CheckActivate(_Originator, _Instigator, FALSE, &Indices);
}

}  // namespace

// == Critter dead ===================================================================================

UGloamSeqEvt_CritterDead::UGloamSeqEvt_CritterDead() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Dead"));
}

void UGloamSeqEvt_CritterDead::TriggerCritterDead(AActor* _Instigator) { ActivateOneOutput(this, _Instigator, _Instigator, 0); }

// == Light NPC ======================================================================================

UGloamSeqEvt_NPCLite::UGloamSeqEvt_NPCLite() {
  OutputLinks.Empty();
  // Links are added in the order of OutputStates, which lets GetStateOutput use a position in that
  // table as the link index.
  for (const INT State : OutputStates) AddOutputLink(FString::Printf(TEXT("State %d"), State));
  // Each of its light NPCs, every time.
  MaxTriggerCount = 0;
}

// Maps a state to its link index, or to INDEX_NONE for a state not in the table, which
// TriggerNPCLiteState then drops silently.
INT UGloamSeqEvt_NPCLite::GetStateOutput(INT _State) {
  for (INT Output = 0; Output < INT(ARRAY_COUNT(OutputStates)); ++Output) {
    if (OutputStates[Output] == _State) return Output;
  }
  return INDEX_NONE;
}

void UGloamSeqEvt_NPCLite::TriggerNPCLiteState(AActor* _Instigator, INT _State) {
  const INT Output = GetStateOutput(_State);
  if (Output != INDEX_NONE) ActivateOneOutput(this, _Instigator, _Instigator, Output);
}

// The spawner, not the NPC, is passed on as originator and instigator. Nothing is raised for a
// null NPC or for one whose spawner is missing or being destroyed.
void NotifyNPCLiteStateChanged(AGloamNPCLite* _NPC, INT _State) {
  AWaypointNPCSpawnerBase* Spawner = _NPC ? _NPC->Spawner : nullptr;
  if (!Spawner || Spawner->IsPendingKillActor()) return;
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(Spawner, UGloamSeqEvt_NPCLite::StaticClass(), Events);
  // The cast relies on FindActorEvents having been asked for this class only.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_NPCLite*>(Event)->TriggerNPCLiteState(Spawner, _State);
}

// == Security camera ================================================================================

UGloamSeqEvt_SecurityCameraStateChanged::UGloamSeqEvt_SecurityCameraStateChanged() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Calm"));
  AddOutputLink(TEXT("Nervous"));
  AddOutputLink(TEXT("Alarmed"));
  AddOutputLink(TEXT("Disabled"));
  MaxTriggerCount = 0;
}

// The caller's indices are ignored, because the output follows from the camera's current state. An
// instigator that is not a security camera activates nothing.
UBOOL UGloamSeqEvt_SecurityCameraStateChanged::CheckActivate(AActor* _Originator, AActor* _Instigator, UBOOL _bTest,
                                                              const TArray<INT>* /*_ActivateIndices*/, UBOOL _bPushTop) {
  const AGloamSecurityCamera* Camera = Cast<AGloamSecurityCamera>(_Instigator);
  if (!Camera) return FALSE;
  const BYTE State = Camera->GetCritterState();
  // A state without an output fires nothing (no indices would fire every output).
  if (State < 1 || State > 4) return FALSE;
  TArray<INT> Indices;
  // States count from 1 and links from 0, so state 3 fires link 2, "Alarmed".
  Indices.AddItem(State - 1);
  return Super::CheckActivate(_Originator, _Instigator, _bTest, &Indices, _bPushTop);
}
