// An AI event that must take over an NPC's behaviour at once (a fall, a knock-back, a scripted
// takeover), as smart objects and their conditions read it.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnObject.h"

class AActor;

class UGloamAIEventOverride : public UObject {
  DECLARE_CLASS(UGloamAIEventOverride, UObject, 0, GloamGame)

public:
  // What happened (a value of "EAIEventType") and the actor that caused it.
  BYTE mType = 0;
  AActor* mSource = nullptr;
  // The hit that caused the override, where there is one.
  FGloamHitRecord mHit;
  // 1: in effect; 10: in effect while the projectile that hit is still live (its flag bit 1).
  BYTE mOverrideMode = 0;

  UBOOL IsOverrideActive() const;
};
