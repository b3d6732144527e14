// Level scripting of the player's camera: ask for a transition with given parameters, and give
// the climbing camera a configuration of the level's (input 0) or its own default back (input 1,
// or input 0 without one).
#pragma once

#include "UnSequence.h"

class UGloamCameraTransitionParameters;
class UGloamCameraVNavConfig;

class UGloamSeqAct_RequestCameraTransition : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_RequestCameraTransition, USequenceAction, 0, GloamGame)

public:
  UGloamCameraTransitionParameters* mTransition = nullptr;
  BITFIELD bTransitionFlag : 1 = 0;

  void Activated() override;
};

class UGloamSeqAct_OverrideVNavCameraConfig : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_OverrideVNavCameraConfig, USequenceAction, 0, GloamGame)

public:
  UGloamCameraVNavConfig* mConfig = nullptr;

  UGloamSeqAct_OverrideVNavCameraConfig();
  void Activated() override;
};
