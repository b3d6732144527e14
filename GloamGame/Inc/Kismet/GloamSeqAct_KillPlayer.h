// Kills the hero: tells the game he died, barks, and plays the named death sequence when there is
// one (else he dies at once).
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_KillPlayer : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_KillPlayer, USequenceAction, 0, GloamGame)

public:
  // None: no death sequence.
  FName mDeathVerozadaName;

  void Activated() override;
};
