// The level-script action that calls a script function by name on each of its targets.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_Function : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_Function, USequenceAction, 0, GloamGame)

public:
  FName FunctionName;

  // Each target with a function of that name: a delegate calls what is bound to it; any other
  // function is called only when it takes no parameters.
  void PostActivated() override;
};
