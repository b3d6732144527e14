// Animation-event notifies, and the actor's animation-event hook they call.
#include "AnimNotifyEvents.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"

IMPLEMENT_CLASS(UAnimNotify_AnimationEvent) { PROPERTY(mAnimEventName, CPF_Edit); }

void UAnimNotify_AnimationEvent::Notify(const FAnimNotifyEventRecord& Record) {
  if (mAnimEventName.IsNone()) return;
  const UActorComponent* Component = Cast<UActorComponent>(Record.MeshComponent);
  if (AActor* Owner = Component ? Component->GetOwner() : nullptr) Owner->OnAnimationEvent(Record, this);
}

void UAnimNotify_AnimationEvent::DispatchEvent(const FAnimNotifyEventRecord& Record) {
  mAnimEventName = Record.EventName;
  Notify(Record);
}

IMPLEMENT_CLASS(UAnimNotify_OnAnimPlayEvent) {}
IMPLEMENT_CLASS(UAnimNotify_OnAnimInterruptedEvent) {}

IMPLEMENT_CLASS(UAnimNotify_OnAnimLoopEndEvent) {
  PROPERTY(mNodeIndex);
  PROPERTY(mLoops);
}

void UAnimNotify_OnAnimLoopEndEvent::DispatchEvent(const FAnimNotifyEventRecord& Record) {
  mNodeIndex = Record.Values[0];
  mLoops = Record.Values[1];
  UAnimNotify_AnimationEvent::DispatchEvent(Record);
}

IMPLEMENT_CLASS(UAnimNotify_OnAnimEndEvent) {}
IMPLEMENT_CLASS(UAnimNotify_OnEarlyAnimEndEvent) {}

void AActor::OnAnimationEvent(const FAnimNotifyEventRecord&, UAnimNotify_AnimationEvent*) {}
