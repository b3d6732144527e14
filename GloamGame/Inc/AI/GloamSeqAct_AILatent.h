// The base of the level-script actions that work on AI actors: such an action waits until the AI
// of each of its targets has started, then finishes (its outputs fire as a latent action's do).
#pragma once

#include "UnInterface.h"
#include "UnSequence.h"

class UGloamSeqAct_AILatent;

class UGloamAIInitializedActorInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamAIInitializedActorInterface, UInterface, GloamGame, IGloamAIInitializedActorInterface)
};

// An actor whose AI starts some time after it begins play (NPCs, the spawners of NPCs): it tells
// each listener once, with OnActorAIInitialized, when its AI has started.
class IGloamAIInitializedActorInterface {
  DECLARE_NATIVE_INTERFACE(IGloamAIInitializedActorInterface, UGloamAIInitializedActorInterface)

  virtual void RegisterInitListener(UGloamSeqAct_AILatent* /*_Listener*/)
      PURE_VIRTUAL(IGloamAIInitializedActorInterface::RegisterInitListener, )
  // Every listener hears it, in order; the list is emptied.
  virtual void CallInitListeners() PURE_VIRTUAL(IGloamAIInitializedActorInterface::CallInitListeners, )
};

class UGloamSeqAct_AILatent : public USeqAct_Latent {
  DECLARE_CLASS(UGloamSeqAct_AILatent, USeqAct_Latent, CLASS_Abstract, GloamGame)

public:
  // The actors whose AI has not started yet.
  TArray<AActor*> mWaitedActors;

  // Waits for the AI of every actor linked to "Target".
  void Activated() override;
  // Done once no actor is waited for.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // Waits (once) for an actor with an AI that is not being deleted.
  void WaitForActorInitialization(AActor* _Actor);
  // The same for each object of a list that is an actor.
  void WaitForActorsInitialization(const TArray<UObject*>& _Objects);
  void WaitForActorsInitialization(const TArray<AActor*>& _Actors);
  virtual void OnActorAIInitialized(AActor* _Actor);
};
