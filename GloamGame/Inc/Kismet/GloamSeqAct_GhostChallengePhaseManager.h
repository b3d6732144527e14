// A ghost challenge's phases: each has a variable link "Phase N" to the object list of its pick-ups.
// The first start hides every phase's pick-ups; each start announces the next phase to the
// challenge mode.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_GhostChallengePhaseManager : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_GhostChallengePhaseManager, USequenceAction, 0, GloamGame)

public:
  INT mTotalGhostPhases = 0;
  // The next phase to start; only grows.
  INT mCurrentPhase = 0;

  UGloamSeqAct_GhostChallengePhaseManager();
  // Editing the phase count keeps the links of the phases that remain, with their variables.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void Activated() override;
  // The links follow mTotalGhostPhases.
  void UpdatePhaseLinks();
};
