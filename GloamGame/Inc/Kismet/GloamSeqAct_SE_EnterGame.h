// A level-script action that takes the player into the game proper.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_SE_EnterGame : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SE_EnterGame, USequenceAction, 0, GloamGame)

public:
  // The game info's game-entry sub-manager enters the game; nothing else, and nothing without them.
  void Activated() override;
};
