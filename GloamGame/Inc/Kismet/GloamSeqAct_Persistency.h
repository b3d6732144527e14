// Level scripting and the persistency service: one action switches it on (first input) and off
// (second); the other forgets the records of the levels it names (or, with its flag, of every level
// but those).
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_Persistency : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_Persistency, USequenceAction, 0, GloamGame)

public:
  // "Activate" and "Deactivate"; with both at once only the first counts.
  UGloamSeqAct_Persistency();
  void Activated() override;
};

class UGloamSeqAct_PersistencyReset : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PersistencyReset, USequenceAction, 0, GloamGame)

public:
  // The editor's pick of levels; what the native side reads is their names.
  TArray<UObject*> mLevelList;
  // The levels' outermost package names.
  TArray<FName> mLevelNames;
  BITFIELD bKeepListedLevels : 1 = 0;

  void Activated() override;
};
