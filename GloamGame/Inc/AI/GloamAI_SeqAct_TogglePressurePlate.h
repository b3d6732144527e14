// Tells the AI whether to keep off pressure plates: each "Target" actor's first navigation obstacle
// is switched off by an impulse on the first input and on by any other, so that paths avoid the
// plates while their obstacles are on.
#pragma once

#include "UnSequence.h"

class UGloamAI_SeqAct_TogglePressurePlate : public USequenceAction {
  DECLARE_CLASS(UGloamAI_SeqAct_TogglePressurePlate, USequenceAction, 0, GloamGame)

public:
  // Bit 0 is cleared on every activation.
  DWORD mPlateFlags = 0;

  // "Allow" (input 0: the plates may be walked on) and "Avoid" (input 1).
  UGloamAI_SeqAct_TogglePressurePlate();
  void Activated() override;
};
