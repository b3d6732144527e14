// Level scripting: sets the world's mesh switch distances, from the high-end list on the renderers
// that use the high-end table, from the other list elsewhere.
#pragma once

#include "UnSequence.h"

struct FGloamSwitchDistanceEntry {
  // 0 to 2; another slot has no entry in the world's tables and is skipped.
  BYTE mSlot = 0;
  INT mDistance = 0;
};
DECLARE_STRUCT(FGloamSwitchDistanceEntry)

class UGloamSeqAct_MIAVSetSwitchDistance : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_MIAVSetSwitchDistance, USequenceAction, 0, GloamGame)

public:
  TArray<FGloamSwitchDistanceEntry> mSwitchDistances;
  TArray<FGloamSwitchDistanceEntry> mHighEndSwitchDistances;

  void Activated() override;
};
