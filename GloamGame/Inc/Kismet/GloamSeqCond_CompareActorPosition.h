// Where an actor stands seen from a reference actor: in front or behind, to the right or the left.
#pragma once

#include "UnSequence.h"

class AActor;

class UGloamSeqCond_CompareActorPosition : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_CompareActorPosition, USequenceCondition, 0, GloamGame)

public:
  enum { OUTPUT_FrontLeft = 0, OUTPUT_FrontRight = 1, OUTPUT_BehindLeft = 2, OUTPUT_BehindRight = 3 };
  AActor* mActor = nullptr;
  AActor* mReferenceActor = nullptr;

  UGloamSeqCond_CompareActorPosition();
  // Exactly one output; none while either actor is missing.
  void Activated() override;
};
