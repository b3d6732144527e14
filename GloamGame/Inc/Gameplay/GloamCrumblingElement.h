// A ledge that gives way: the hero taking one of its edges triggers it, and the crumbling follows.
#pragma once

#include "UnActor.h"

class AGloamCrumblingElement : public AActor {
  DECLARE_CLASS(AGloamCrumblingElement, AActor, 0, GloamGame)

public:
  enum : DWORD { CRUMBLE_Triggered = 1u << 0 };
  DWORD mStateFlags = 0;

  void Trigger() { mStateFlags |= CRUMBLE_Triggered; }
  UBOOL IsTriggered() const { return (mStateFlags & CRUMBLE_Triggered) != 0; }
};
