// A stagger: a loop animation for a while, then its exit, as the knock-back's and the hit-wall's
// sub-behaviour.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class UGloamAIBehaviorUnbalanced : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorUnbalanced, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Stagger = 0, STATE_Finish = 1 };
  // The stagger animations of the pawn's table: the loop and its exit.
  enum : BYTE { ANIM_StaggerLoop = 87, ANIM_StaggerOut = 88 };

  // Seconds the loop lasts (the AI configuration file may change it).
  FLOAT mLoopDuration = 1.f;

  void Start() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
};
