// Chooses what level streaming measures its distances from: a mode, and for mode 2 the actor of
// the first variable link.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_LevelStreamingTarget : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_LevelStreamingTarget, USequenceAction, 0, GloamGame)

public:
  enum { MODE_Actor = 2 };
  BYTE mTargetMode = 0;

  void Activated() override;
};
