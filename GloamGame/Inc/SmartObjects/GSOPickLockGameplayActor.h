// The lock-picking view's actor and the listeners through which the lock-picking logic follows its
// animations: every animation event the actor receives goes to each listener, in registration
// order, as a call of the listener's delegate with the listener's context and payload.
#pragma once

#include "GSOPrefabActor.h"
#include "UnScript.h"

class UGloamSmartObjectAnimListener : public UObject {
  DECLARE_CLASS(UGloamSmartObjectAnimListener, UObject, 0, GloamGame)

public:
  // Handed back with each event: the logic keeps its smart object and its own record here.
  UObject* ListenerContext = nullptr;
  UObject* ListenerPayload = nullptr;
  // The logic binds it to itself and "OnPicklockVisualActorAnimEnd".
  SCRIPT_DELEGATE(void, OnAnimationEvent,
                  (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Context, UObject* _Payload))

  // Whether its calls still reach anyone: an unbound delegate is only skipped, one whose object
  // has gone is not.
  UBOOL IsDelegateObjectGone() const;
};

class AGSOPickLockGameplayActor : public AGSOPrefabActor {
  DECLARE_CLASS(AGSOPickLockGameplayActor, AGSOPrefabActor, CLASS_Config, GloamGame)

public:
  // In registration order; the same listener may stand twice.
  TArray<UGloamSmartObjectAnimListener*> AnimListeners;

  // A null listener is ignored.
  void AddAnimListener(UGloamSmartObjectAnimListener* _Listener);
  // Listeners that have gone, or whose delegate object has, are dropped on the way.
  void HandleAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) override;
};
