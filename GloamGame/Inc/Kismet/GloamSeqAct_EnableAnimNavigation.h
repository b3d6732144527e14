// Switches the NPCs' animation-driven navigation on or off for the level: the AI manager's
// option, which every NPC then living takes at once and every later one as it is set up.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_EnableAnimNavigation : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EnableAnimNavigation, USequenceAction, CLASS_Config, GloamGame)

public:
  BITFIELD bEnable : 1 = 1;
  void Activated() override;
};
