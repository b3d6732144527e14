// Each NPC controller's behaviour manager: the start queue, the active chain (a root behaviour and
// the sub-behaviours each link started below it), the behaviours cut off from the chain that are
// still finishing, and the listeners told when a behaviour starts or ends.
#pragma once

#include "GloamAIBehavior.h"
#include "UnInterface.h"
#include "UnScript.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIEventStimulus;
class UGloamAIEventOverride;
struct FAnimNotifyEventRecord;
struct FGloamBarkParams;

// The end codes the listeners hear.
enum EGloamAIBehaviorEndCode : BYTE {
  // Its Update finished it without Complete.
  GLOAMAIBEHAVIOREND_Finished = 3,
  // It was completed (IsEnded).
  GLOAMAIBEHAVIOREND_Completed = 4,
};

// A script listener: two delegates, the end first.
class UGloamAIBehaviorListener : public UObject {
  DECLARE_CLASS(UGloamAIBehaviorListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnBehaviorEnded, (UGloamAIBehavior * _Behavior, BYTE _EndCode))
  SCRIPT_DELEGATE(void, OnBehaviorStarted, (UGloamAIBehavior * _Behavior))
};

class UGloamAIBehaviorListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamAIBehaviorListenerInterface, UInterface, GloamGame, IGloamAIBehaviorListener)
};

// A native listener (state-machine behaviours, the debug tool, AI objects watching endings).
class IGloamAIBehaviorListener {
  DECLARE_NATIVE_INTERFACE(IGloamAIBehaviorListener, UGloamAIBehaviorListenerInterface)

  // The manager calls them through the table: their order is binding.
  virtual void OnBehaviorStarted(UGloamAIBehavior* /*_Behavior*/) {}
  virtual void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/)
      PURE_VIRTUAL_SEVERITY(IGloamAIBehaviorListener::OnBehaviorEnded, PVS_Warning, )
};

class UGloamAIBehaviorManager : public UObject {
  DECLARE_CLASS(UGloamAIBehaviorManager, UObject, 0, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  // Waiting to start, in request order.
  TArray<UGloamAIBehavior*> mPendingBehaviors;
  // Started and not yet ended, in start order.
  TArray<UGloamAIBehavior*> mStartedBehaviors;
  // Cut off from the chain by a new root, updated until they finish.
  TArray<UGloamAIBehavior*> mDetachedBehaviors;
  // Top and deepest link of the active chain (the leaf may still be queued); empty when none.
  UGloamAIBehavior* mRootBehavior = nullptr;
  UGloamAIBehavior* mLeafBehavior = nullptr;
  TArray<UGloamAIBehaviorListener*> mListeners;
  TArray<TScriptInterface<IGloamAIBehaviorListener>> mBehaviorListeners;

  // Script natives, then the native virtuals; callers reach them through the table.
  SCRIPT_NATIVE(void, AddListener, (UGloamAIBehaviorListener * _Listener))
  SCRIPT_NATIVE(void, RemoveListener, (UGloamAIBehaviorListener * _Listener))
  // Replaces what the NPC does: the old chain is detached (its root completed first while it
  // still runs) and the behaviour queued as the new root.
  SCRIPT_NATIVE(void, StartBehavior, (UGloamAIBehavior * _Behavior))
  // Only the current leaf may start a sub-behaviour.
  SCRIPT_NATIVE(UBOOL, StartChildBehavior, (UGloamAIBehavior * _Parent, UGloamAIBehavior* _Child))
  SCRIPT_NATIVE(void, DestroyAllBehaviors, ())
  SCRIPT_NATIVE(void, Reset, ())
  SCRIPT_NATIVE(void, Update, (FLOAT _DeltaTime))
  SCRIPT_NATIVE(void, Init, (AGloamAIController * _Controller))
  // Every started behaviour hears it, as the controller passes it on.
  virtual void OnAnimEnd(const FAnimNotifyEventRecord& _Record, FLOAT _PlayedTime, FLOAT _ExcessTime);
  virtual UGloamAIBehavior* FindBehaviorByID(BYTE _ID);
  virtual INT HandleStimulusEvent(UGloamAIEventStimulus* _Event);
  // Whether a behaviour it runs, waits to start or let go of still keeps the stimulus.
  UBOOL HoldsStimulus(const UGloamAIEventStimulus* _Stimulus) const;
  virtual INT HandleOverrideEvent(UGloamAIEventOverride* _Event);
  virtual void RefreshAllBehaviors();
  // HandleInterrupt on every started behaviour (a new search of the activity map).
  void InterruptAllBehaviors();
  virtual void ActivateAllBehaviors();
  virtual void DeactivateAllBehaviors();
  virtual UBOOL AnyBehaviorHandlesBark(const FGloamBarkParams& _Params);

  void AddBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& _Listener);
  void RemoveBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& _Listener);
  UBOOL RootAllowsInterruption(INT _A, INT _B, INT _C);
  UBOOL AnyBehaviorRequestsBark(const TArray<FGloamAIBarkCandidate>& _Candidates);
  UBOOL AllBehaviorsAllowReplan();

private:
  // Alive: not being destroyed, not unreachable.
  UBOOL IsControllerAlive() const;
  AGloamPawn_NPC* GetPawn() const;
  void RequestExtraUpdatePass();
  void NotifyBehaviorStarted(UGloamAIBehavior* _Behavior);
  void NotifyBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode);
  // Ends a behaviour whose Update said it finished: End, the listeners, then its unlinking.
  void EndBehavior(UGloamAIBehavior* _Behavior);
};
