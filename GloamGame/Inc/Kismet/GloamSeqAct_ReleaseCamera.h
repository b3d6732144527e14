// Level scripting: gives the camera back to the player (input 0), with a transition when one is given.
#pragma once

#include "UnSequence.h"

class UGloamCameraTransitionParameters;

class UGloamSeqAct_ReleaseCamera : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ReleaseCamera, USequenceAction, CLASS_Config, GloamGame)

public:
  // May be none.
  UGloamCameraTransitionParameters* mTransitionParameters = nullptr;

  void Activated() override;
};
