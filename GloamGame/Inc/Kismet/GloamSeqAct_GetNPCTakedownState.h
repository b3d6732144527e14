// Fires the output of the running takedown's state (output 0 without a takedown, or for a state it
// has no output for).
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_GetNPCTakedownState : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GetNPCTakedownState, USequenceAction, 0, GloamGame)

public:
  UGloamSeqAct_GetNPCTakedownState();
  void Activated() override;
};
