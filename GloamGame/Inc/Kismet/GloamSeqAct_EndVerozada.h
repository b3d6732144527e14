// A level-script action that ends the verozada that plays.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_EndVerozada : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EndVerozada, USequenceAction, 0, GloamGame)

public:
  // The running verozada ends first (nothing to end without one), then the action's own
  // activation runs.
  void Activated() override;
};
