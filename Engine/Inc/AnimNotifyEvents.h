// Notifies that hand named animation events to the actor that owns the skeletal mesh: placed on
// sequences like any notify, and, one shared instance per kind, for the sequence events of playing
// nodes (play, interruption, loop end, end, early end).
#pragma once

#include "UnAnimSequence.h"

class UAnimNotify_AnimationEvent : public UAnimNotify {
  DECLARE_CLASS(UAnimNotify_AnimationEvent, UAnimNotify, 0, Engine)

public:
  FName mAnimEventName;

  // The owner of the record's mesh component hears the event, unless the name is None.
  void Notify(const FAnimNotifyEventRecord& Record) override;
  // The event's name becomes the notify's, then the notify step runs.
  void DispatchEvent(const FAnimNotifyEventRecord& Record) override;
};

class UAnimNotify_OnAnimPlayEvent : public UAnimNotify_AnimationEvent {
  DECLARE_CLASS(UAnimNotify_OnAnimPlayEvent, UAnimNotify_AnimationEvent, 0, Engine)
};

class UAnimNotify_OnAnimInterruptedEvent : public UAnimNotify_AnimationEvent {
  DECLARE_CLASS(UAnimNotify_OnAnimInterruptedEvent, UAnimNotify_AnimationEvent, 0, Engine)
};

// The events at and near an animation's end also carry the record's two values.
class UAnimNotify_OnAnimLoopEndEvent : public UAnimNotify_AnimationEvent {
  DECLARE_CLASS(UAnimNotify_OnAnimLoopEndEvent, UAnimNotify_AnimationEvent, 0, Engine)

public:
  INT mNodeIndex = 0;
  INT mLoops = 0;

  void DispatchEvent(const FAnimNotifyEventRecord& Record) override;
};

class UAnimNotify_OnAnimEndEvent : public UAnimNotify_OnAnimLoopEndEvent {
  DECLARE_CLASS(UAnimNotify_OnAnimEndEvent, UAnimNotify_OnAnimLoopEndEvent, 0, Engine)
};

class UAnimNotify_OnEarlyAnimEndEvent : public UAnimNotify_OnAnimLoopEndEvent {
  DECLARE_CLASS(UAnimNotify_OnEarlyAnimEndEvent, UAnimNotify_OnAnimLoopEndEvent, 0, Engine)
};
