// Level scripting: turns the hero's view to an actor (input 0) and can change the head height and
// the field of view meanwhile; input 1 gives them back.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_PlayerLookAt : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_PlayerLookAt, USequenceAction, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    LOOKAT_TurnView = 0x1,
    LOOKAT_HeadHeight = 0x2,
    LOOKAT_Zoom = 0x4,
    LOOKAT_RestoreRotation = 0x8,
  };
  // The head-height request the action holds.
  enum : BYTE { HEADHEIGHT_LookAtRequest = 7 };

  DWORD mLookAtFlags = 0;
  // The first is the look target.
  TArray<AActor*> mLookAtTargets;
  // Degrees.
  FLOAT mYawOffset = 0.f;
  FLOAT mHeadHeight = 0.f;
  FLOAT mFieldOfView = 0.f;
  // Seconds.
  FLOAT mLookBlendTime = 0.f;

  UGloamSeqAct_PlayerLookAt();
  void Activated() override;
};
