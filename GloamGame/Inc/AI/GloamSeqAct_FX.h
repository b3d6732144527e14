// Level-script actions that play effects: an effect event spawned at an actor (or one of its
// mesh's sockets), and the starting and stopping of placed effect emitters.
#pragma once

#include "UnSequence.h"

class AActor;
class AGloamFXEvent;

// Fires "Out" once the event is spawned and started, "Finished" once it is gone.
class UGloamSeqAct_FXEvent : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_FXEvent, USequenceAction, 0, GloamGame)

public:
  // An effect archetype: an AGloamFXEvent (started once spawned) or another effect actor that acts
  // as it is placed (an explosion).
  AActor* Template = nullptr;
  // A socket of SpawnAt's skeletal mesh to spawn at; None: at SpawnAt itself.
  FName SocketName;
  AActor* SpawnAt = nullptr;
  // Set by the action: the effect it spawned (null when the spawn failed).
  AActor* SpawnedEvent = nullptr;

  UGloamSeqAct_FXEvent();

  void PostActivated() override;
  // Not done while the spawned event is alive.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// "Start" starts its target emitters; any other input stops them.
class UGloamSeqAct_FXEmitter : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_FXEmitter, USequenceAction, 0, GloamGame)

public:
  UGloamSeqAct_FXEmitter();

  void PostActivated() override;
};

// Older level scripts' one-way forms of UGloamSeqAct_FXEmitter.
class UDEPRECATED_GloamSeqAct_FXEmitterStart : public USequenceAction {
  DECLARE_CLASS(UDEPRECATED_GloamSeqAct_FXEmitterStart, USequenceAction, 0, GloamGame)

public:
  void PostActivated() override;
};

class UDEPRECATED_GloamSeqAct_FXEmitterStop : public USequenceAction {
  DECLARE_CLASS(UDEPRECATED_GloamSeqAct_FXEmitterStop, USequenceAction, 0, GloamGame)

public:
  void PostActivated() override;
};
