// Level scripting and the persistency service: one action switches it on (first input) and off
// (second); the other forgets the records of the levels it names (or, with its flag, of every level
// but those).
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_Persistency : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_Persistency, USequenceAction, 0, GloamGame)

public:
  // "Activate" and "Deactivate".
  UGloamSeqAct_Persistency();
  void Activated() override;
};

class UGloamSeqAct_PersistencyReset : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PersistencyReset, USequenceAction, 0, GloamGame)

public:
  // The levels' outermost package names.
  TArray<FName> LevelNames;
  UBOOL bKeepListed = FALSE;

  void Activated() override;
};
