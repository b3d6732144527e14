// Whether guards chase the hero: output 0 yes, output 1 no.
#pragma once

#include "UnSequence.h"

class UGloamSeqCond_ChaseModeActive : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_ChaseModeActive, USequenceCondition, 0, GloamGame)

public:
  UGloamSeqCond_ChaseModeActive();
  void Activated() override;
};
