#include "GSOPickLockGameplayActor.h"

#include "AnimNotifyEvents.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectAnimListener) {
  PROPERTY(ListenerContext);
  PROPERTY(ListenerPayload);
  DELEGATE(OnAnimationEvent);
}

UBOOL UGloamSmartObjectAnimListener::IsDelegateObjectGone() const {
  const UObject* Target = __OnAnimationEvent__Delegate.Object;
  return Target && Target->IsPendingKill();
}

IMPLEMENT_CLASS(AGSOPickLockGameplayActor) {
  CONFIG(Engine);
  PROPERTY(AnimListeners, CPF_Transient);
}

void AGSOPickLockGameplayActor::AddAnimListener(UGloamSmartObjectAnimListener* _Listener) {
  if (_Listener) AnimListeners.AddItem(_Listener);
}

void AGSOPickLockGameplayActor::HandleAnimationEvent(const FAnimNotifyEventRecord& _Event,
                                                     UAnimNotify_AnimationEvent* _Notify) {
  Super::HandleAnimationEvent(_Event, _Notify);
  // The actor has no removal: a listener whose lock-picking logic has gone would be called on
  // for as long as the actor lives.
  for (INT Index = 0; Index < AnimListeners.Num();) {
    UGloamSmartObjectAnimListener* Listener = AnimListeners(Index);
    if (!Listener || Listener->IsPendingKill() || Listener->IsDelegateObjectGone()) {
      AnimListeners.Remove(Index);
      continue;
    }
    ++Index;
    Listener->delegateOnAnimationEvent(_Event.EventName, _Notify, Listener->ListenerContext, Listener->ListenerPayload);
  }
}
