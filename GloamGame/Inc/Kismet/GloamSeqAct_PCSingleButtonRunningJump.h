// Level scripting: turns the PC's single-button running jump on (first input) or off (second): while
// it is on, Jump and MoveFaster stand for each other in the keyboard's input names.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_PCSingleButtonRunningJump : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PCSingleButtonRunningJump, USequenceAction, 0, GloamGame)

public:
  // "On" and "Off".
  UGloamSeqAct_PCSingleButtonRunningJump();
  void Activated() override;
};
