// Makes the "Target" hero crouch (with the usual transition) and take his crouched collision.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_ForceCrouchMode : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ForceCrouchMode, USequenceAction, 0, GloamGame)

public:
  void Activated() override;
};
