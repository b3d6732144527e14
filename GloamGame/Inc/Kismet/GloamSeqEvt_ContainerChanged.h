// Level scripting: an NPC of the spawner the event is attached to changed its AI container. The
// change value (the new container id, from 1) picks the output: output change - 1.
#pragma once

#include "UnSequence.h"

class AGloamPawn_NPC;

class UGloamSeqEvt_ContainerChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_ContainerChanged, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_ContainerChanged();
  // Fires output (change - 1) with the instigator as originator and instigator; nothing for a
  // change without an output.
  virtual void TriggerContainerChanged(AActor* _Instigator, INT _Change);
};

// Tells every container-changed event attached to the pawn's spawner; nothing for a pawn being
// destroyed or no longer alive, or one without a spawner.
void NotifyContainerChanged(AGloamPawn_NPC* _Pawn, INT _Change);
