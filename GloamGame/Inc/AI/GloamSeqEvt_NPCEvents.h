// Level scripting: events of critters, light NPCs and security cameras.
#pragma once

#include "UnSequence.h"

class AGloamNPCLite;

// A critter died: output 0, with the critter as originator.
class UGloamSeqEvt_CritterDead : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_CritterDead, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_CritterDead();
  virtual void TriggerCritterDead(AActor* _Instigator);
};

// A light NPC of the spawner the event is attached to entered a state; each of the states a script
// can set has its output.
class UGloamSeqEvt_NPCLite : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_NPCLite, USequenceEvent, 0, GloamGame)

public:
  // The state of each output, in output order.
  static constexpr INT OutputStates[] = {3, 4, 5, 7, 8};

  UGloamSeqEvt_NPCLite();
  virtual void TriggerNPCLiteState(AActor* _Instigator, INT _State);
  // The output of the state; INDEX_NONE for a state without one.
  static INT GetStateOutput(INT _State);
};

// Tells the light-NPC events of the spawner of a light NPC that entered a state.
void NotifyNPCLiteStateChanged(AGloamNPCLite* _NPC, INT _State);

// A security camera changed state: its states 1 to 4 are outputs 0 to 3.
class UGloamSeqEvt_SecurityCameraStateChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_SecurityCameraStateChanged, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_SecurityCameraStateChanged();
  // Only a camera fires it, on the output of its state.
  UBOOL CheckActivate(AActor* _Originator, AActor* _Instigator, UBOOL _bTest = FALSE,
                      const TArray<INT>* _ActivateIndices = nullptr, UBOOL _bPushTop = FALSE) override;
};
