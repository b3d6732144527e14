// Level scripting: the actor it is attached to was hit; the hit's instigator and the hit reach it.
#pragma once

#include "UnSequence.h"
#include "UnString.h"

struct FGloamHitDescription;

class UGloamSeqEvt_Hit : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_Hit, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_Hit();
  // The hit types it fires on ("EHitType" bits).
  DWORD HitTypes = 0;
  // How many hits it heard.
  INT mHitCount = 0;
  // A hit of one of its types fires its first output, the hit's source as instigator.
  virtual void NotifyHit(AActor* _Target, const FGloamHitDescription& _Hit);
  // Hands the hit to every hit event attached to the actor.
  static void NotifyActorHitEvents(AActor* _Target, const FGloamHitDescription& _Hit);
};

// The text of an "EHitType" bit set: the names of its set bits, lowest first, joined by '|';
// "None" for an empty set. A bit past the enum's values shows as its number.
FString HitTypesToString(DWORD _HitTypes);
