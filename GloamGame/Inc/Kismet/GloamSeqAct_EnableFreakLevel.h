// Switches the AI's freak-level rules: input 0 on, any other input off.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_EnableFreakLevel : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EnableFreakLevel, USequenceAction, 0, GloamGame)

public:
  UGloamSeqAct_EnableFreakLevel();
  void Activated() override;
};
