// Fills the "Target" hero's health up to its maximum.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_RefillPlayerHealth : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_RefillPlayerHealth, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
};
