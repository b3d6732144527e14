// Level scripting: scales how far the targets' sounds carry.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_SetAttenuationScaling : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetAttenuationScaling, USequenceAction, 0, GloamGame)

public:
  FLOAT mAttenuationScaling = 1.f;
  // An actor with game audio components scales those only; otherwise its sound objects.
  void Activated() override;
};
