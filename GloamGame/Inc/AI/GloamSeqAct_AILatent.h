// The base of the level-script actions that work on AI actors. An NPC's AI is set up over the
// first frames of play, so such an action waits, from the start of play, until each of its
// targets has reported that its AI is ready; while any has not, it stays active. Subclasses act
// in the first update that finds none left.
#pragma once

#include "UnInterface.h"
#include "UnSequence.h"

class AActor;
class IGloamNPCInitializationListenerInterface;

// Whoever waits for an actor's AI to be ready.
class UGloamNPCInitializationListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamNPCInitializationListenerInterface, UInterface, GloamGame,
                          IGloamNPCInitializationListenerInterface)
};

class IGloamNPCInitializationListenerInterface {
  DECLARE_NATIVE_INTERFACE(IGloamNPCInitializationListenerInterface, UGloamNPCInitializationListenerInterface)

  // _Actor's AI is ready.
  virtual void OnActorInitialized(AActor* /*_Actor*/) {}
};

class UGloamAIInitializedActorInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamAIInitializedActorInterface, UInterface, GloamGame, IGloamAIInitializedActorInterface)
};

// An actor whose AI is ready some time after it begins play (NPCs, light NPCs, the spawners of
// NPCs): it tells each listener once.
class IGloamAIInitializedActorInterface {
  DECLARE_NATIVE_INTERFACE(IGloamAIInitializedActorInterface, UGloamAIInitializedActorInterface)

  // Its report reads without the native prefix.
  virtual void RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& /*_Listener*/)
      PURE_VIRTUAL(GloamAIInitializedActorInterface::RegisterInitListener, )
  // Every listener hears it, in order; the list is emptied.
  virtual void CallInitListeners() PURE_VIRTUAL(IGloamAIInitializedActorInterface::CallInitListeners, )
};

// Tells every listener of the list, in order, that _Actor is ready, and empties the list first: a
// listener that registers again while it hears waits for the next call.
void CallInitListenerList(TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>>& _Listeners, AActor* _Actor);

class UGloamSeqAct_AILatent : public USequenceAction, public IGloamNPCInitializationListenerInterface {
  DECLARE_CLASS(UGloamSeqAct_AILatent, USequenceAction, CLASS_Abstract, GloamGame)

public:
  // The actors still waited for; no duplicates, unordered. They count as references, so one
  // destroyed before it reports reads as gone here instead of dangling.
  TArray<AActor*> mWaitedActors;
  // Bit i: input link i carried an impulse at the last activation (links past 31 wrap round).
  DWORD mInputMask = 0;

  UGloamSeqAct_AILatent();

  // Waits for every actor linked to "Target", from the start of play.
  void Initialize() override;
  // Done once no actor is waited for; actors gone meanwhile are no longer waited for.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // Records which inputs fired.
  void Activated() override;

  // Waits (once) for an actor with an AI initialisation that is not ready yet.
  void WaitForActorInitialization(AActor* _Actor);
  void OnActorInitialized(AActor* _Actor) override;

protected:
  // Drops the waited actors that are gone (destroyed, or collected).
  void DropGoneActors();
};
