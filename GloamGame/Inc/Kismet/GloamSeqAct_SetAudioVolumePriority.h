// Level scripting: gives the target rooms of the sound propagation a new priority.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_SetAudioVolumePriority : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetAudioVolumePriority, USequenceAction, 0, GloamGame)

public:
  INT mPriority = 0;
  void Activated() override;
};
