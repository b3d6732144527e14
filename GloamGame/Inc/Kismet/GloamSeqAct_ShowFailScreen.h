// The player failed: where it happened (the focus actor, else the nearest alert guard who senses
// the hero) goes to the custom hardest mode's fail screen.
#pragma once

#include "UnSequence.h"

class AActor;

class UGloamSeqAct_ShowFailScreen : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ShowFailScreen, USequenceAction, 0, GloamGame)

public:
  AActor* mFocusActor = nullptr;

  void Activated() override;
};
