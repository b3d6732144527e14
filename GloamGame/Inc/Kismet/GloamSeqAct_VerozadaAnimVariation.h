// Picks one of its outputs (each leading to a verozada matinee) by priority and weight, without
// repeating one until all were used; the last one of a cycle may play even where it does not fit.
#pragma once

#include "UnSequence.h"

enum EAnimVariationPriority : BYTE {
  ANIMVARIATION_High = 0,
  ANIMVARIATION_Medium = 1,
  ANIMVARIATION_Low = 2,
};

struct FAnimVariationWeight {
  BYTE mPriority = ANIMVARIATION_High;
  INT mWeight = 0;
  BITFIELD bUsed : 1 = 0;
};
DECLARE_STRUCT(FAnimVariationWeight)

class UGloamSeqAct_VerozadaAnimVariation : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_VerozadaAnimVariation, USequenceAction, 0, GloamGame)

public:
  // Output i belongs to entry i; input 0 starts a new cycle.
  TArray<FAnimVariationWeight> AnimationsWeight;
  INT mUsedCount = 0;

  UGloamSeqAct_VerozadaAnimVariation();
  void Activated() override;
  // The outputs follow the entries: one each, described with their priority and share.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // The entry chosen now (marked used), or INDEX_NONE when every entry was used.
  INT ChooseEntry();
};
