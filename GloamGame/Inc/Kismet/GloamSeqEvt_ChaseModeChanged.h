// Level scripting: the hero's chase mode changed; output 0 when a chase starts, 1 when it ends.
#pragma once

#include "UnSequence.h"

class UGloamSeqEvt_ChaseModeChanged : public USequenceEvent {
  DECLARE_CLASS(UGloamSeqEvt_ChaseModeChanged, USequenceEvent, 0, GloamGame)

public:
  enum { OUTPUT_ChaseStarted = 0, OUTPUT_ChaseEnded = 1 };
  UGloamSeqEvt_ChaseModeChanged();
};
