// Level scripting: branches on objectives. Both expect only objective variables on their first
// variable link (anything else there is a content error); an identifier that names no registered
// objective counts as state 4 and as not current. Outputs: "True", "False".
#pragma once

#include "UnSequence.h"

class UGloamSeqCond_ObjectiveState : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_ObjectiveState, USequenceCondition, CLASS_Config, GloamGame)

public:
  enum { OUTPUT_True = 0, OUTPUT_False = 1 };

  // The EGloamObjectiveState every linked objective must be in.
  BYTE mState = 0;

  UGloamSeqCond_ObjectiveState();
  void Activated() override;
  // "Is " or "Are " (two variables or more) and the state's name; "Not Set" for no state.
  FString GetDisplayTitle() const override;
};

class UGloamSeqCond_CurrentObjective : public USequenceCondition {
  DECLARE_CLASS(UGloamSeqCond_CurrentObjective, USequenceCondition, CLASS_Config, GloamGame)

public:
  enum { OUTPUT_True = 0, OUTPUT_False = 1 };

  UGloamSeqCond_CurrentObjective();
  // "True" when the first linked objective is the current one; nothing without a game or a
  // variable.
  void Activated() override;
};
