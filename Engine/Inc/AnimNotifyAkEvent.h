// The sound engine's animation notify: when playback crosses it, its event plays on the mesh's
// owner at its bone.
#pragma once

#include "UnAnimSequence.h"

class UAkEvent;

class UAnimNotify_AkEvent : public UAnimNotify {
  DECLARE_CLASS(UAnimNotify_AkEvent, UAnimNotify, 0, Engine)

public:
  enum : DWORD {
    // The event should stop with the animation (the stop is not kept here: it plays to its end).
    AKNOTIFY_FollowAnimation = 1u << 1,
  };
  UAkEvent* AkEvent = nullptr;
  DWORD AkNotifyFlags = 0;
  // Where on the mesh it plays; None: the owner's emitter itself.
  FName BoneName;

  void Notify(const FAnimNotifyEventRecord& Record) override;
  // Plays the event on the owner at the bone; nothing without a mesh owner or an event.
  void PlayEventOnOwner(const FAnimNotifyEventRecord& Record);
};
