// Two strings compared without regard to case: output 0 when equal, 1 when not.
#pragma once

#include "UnSequence.h"

class UGloamSeqCond_CompareString : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_CompareString, USequenceCondition, 0, GloamGame)

public:
  FString mStringA;
  FString mStringB;

  UGloamSeqCond_CompareString();
  void Activated() override;
};
