// Level scripting: the actor it is attached to was hit; the hit's instigator and the hit reach it.
#pragma once

#include "UnSequence.h"

struct FGloamHitRecord;

class UGloamSeqEvt_Hit : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_Hit, USequenceEvent, 0, GloamGame)

public:
  UGloamSeqEvt_Hit();
  // The hit's source as the instigator of the activation; how many hits it heard.
  INT mHitCount = 0;
  virtual void NotifyHit(AActor* _Target, const FGloamHitRecord& _Hit);
};
