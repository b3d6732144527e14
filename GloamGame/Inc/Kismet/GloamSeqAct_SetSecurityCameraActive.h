// Level scripting: switches the security cameras linked to "Camera" on (back to sweeping from off
// or forced dead) or off.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_SetSecurityCameraActive : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetSecurityCameraActive, USequenceAction, 0, GloamGame)

public:
  BITFIELD bActive : 1 = 0;

  UGloamSeqAct_SetSecurityCameraActive();
  void Activated() override;
};
