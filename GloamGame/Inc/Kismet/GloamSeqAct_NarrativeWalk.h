// Level scripting: input 0 puts the "Target" hero into a narrative walk at the action's value,
// his dash and rush locked at the level scripts' level; input 1 ends it and unlocks them.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_NarrativeWalk : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_NarrativeWalk, USequenceAction, 0, GloamGame)

public:
  FLOAT mWalkValue = 0.f;

  UGloamSeqAct_NarrativeWalk();
  void Activated() override;
};
