// Level scripting: lets the animations' sound notifies play again (first input) or silences them
// (second input), through the running game's audio manager.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_ToggleAnimSounds : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ToggleAnimSounds, USequenceAction, 0, GloamGame)

public:
  // "Enable" and "Disable".
  UGloamSeqAct_ToggleAnimSounds();
  void Activated() override;
};
