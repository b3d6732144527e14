// Level scripting: gives the hero (the action's first target) another look once the action ran.
#pragma once

#include "UnSequence.h"

class UGloamHeroVariation;

class UGloamSeqAct_SetHeroVariation : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetHeroVariation, USequenceAction, 0, GloamGame)

public:
  UGloamHeroVariation* mVariation = nullptr;

  // The base's deactivation, then: when the first target is a hero not being destroyed, its state
  // update, and the variation applied when the hero allows it and is ready.
  void DeActivated() override;
};
