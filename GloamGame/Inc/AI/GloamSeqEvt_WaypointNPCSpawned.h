// Level scripting: a spawner's NPC exists. The spawner is the event's originator; the NPC is
// published on "Spawned NPC".
#pragma once

#include "UnSequence.h"

class AActor;

class UGloamSeqEvt_WaypointNPCSpawned : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_WaypointNPCSpawned, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_WaypointNPCSpawned();
  // Set before the event fires.
  AActor* mSpawnedNPC = nullptr;

  void InitializeLinkedVariableValues() override;
  // Fires output 0 with the spawner as originator and no instigator.
  virtual void NotifyNPCSpawned(AActor* _Spawner, AActor* _NPC);
};
