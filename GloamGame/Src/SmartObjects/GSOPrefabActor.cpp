/*
 * Passes each animation event to the base class first, then to HandleAnimationEvent, whose body
 * here is empty.
 */
#include "GSOPrefabActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGSOPrefabActor) { CONFIG(Engine); }

void AGSOPrefabActor::OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) {
  Super::OnAnimationEvent(Event, Notify);
  HandleAnimationEvent(Event, Notify);
}

void AGSOPrefabActor::HandleAnimationEvent(const FAnimNotifyEventRecord&, UAnimNotify_AnimationEvent*) {}
