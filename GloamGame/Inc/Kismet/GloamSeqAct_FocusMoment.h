// Level scripting: a focus moment. The first input forces the bow's crosshair on through the
// quick-time event manager (with cursor and crosshair placed at the start position when asked);
// the second ends it.
#pragma once

#include "UnSequence.h"
#include "UnVector.h"

class UGloamSeqAct_FocusMoment : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_FocusMoment, USequenceAction, 0, GloamGame)

public:
  // "Start" and "Stop".
  UGloamSeqAct_FocusMoment();
  // Fractions of the screen (0 to 1 per axis).
  FVector2D mStartPosition = FVector2D(0.5f, 0.5f);
  BITFIELD mbUseStartPosition : 1 = 0;

  void Activated() override;
};
