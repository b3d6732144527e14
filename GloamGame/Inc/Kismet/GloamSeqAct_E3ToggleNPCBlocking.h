// Level scripting: input 1 makes the action's NPCs unable to block (their chance of it is 0),
// input 0 gives it back.
#pragma once

#include "UnSequence.h"

class AGloamPawn_NPC;

class UGloamSeqAct_E3ToggleNPCBlocking : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_E3ToggleNPCBlocking, USequenceAction, 0, GloamGame)

public:
  TArray<AGloamPawn_NPC*> mNPCs;

  UGloamSeqAct_E3ToggleNPCBlocking();
  void Activated() override;
};
