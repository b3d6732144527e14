// The actor a smart object shows as a separate visual (a prefab of meshes it drives), such as the
// lock-picking view. It takes the animation events of its meshes through its own virtual.
#pragma once

#include "UnActor.h"

class UAnimNotify_AnimationEvent;
struct FAnimNotifyEventRecord;

class AGSOPrefabActor : public AActor {
  DECLARE_CLASS(AGSOPrefabActor, AActor, CLASS_Config, GloamGame)

public:
  // The engine's delivery of its meshes' animation events, passed to HandleAnimationEvent.
  void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) override;
  // Kinds act on the event; the base does nothing.
  virtual void HandleAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify);
};
