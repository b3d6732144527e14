// Level scripting: switches the AI manager's all-light-volumes switch on (first input) or off (any
// other input) in the running game.
#pragma once

#include "UnSequence.h"

class UGloamAI_SeqAct_ToggleAllLightVolume : public USequenceAction {
  DECLARE_CLASS(UGloamAI_SeqAct_ToggleAllLightVolume, USequenceAction, 0, GloamGame)

public:
  // "On" and "Off".
  UGloamAI_SeqAct_ToggleAllLightVolume();
  void Activated() override;
};
