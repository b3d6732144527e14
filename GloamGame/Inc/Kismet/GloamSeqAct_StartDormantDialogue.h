// Level scripting: once the AI of every speaker (and of every "Target") has started, gives the
// dormant dialogue to all the speakers, or to none when one of them is gone or holds one already.
#pragma once

#include "GloamSeqAct_AILatent.h"

class AGloamPawn_NPC;

class UGloamSeqAct_StartDormantDialogue : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_StartDormantDialogue, UGloamSeqAct_AILatent, CLASS_Config, GloamGame)

public:
  TArray<AGloamPawn_NPC*> mSpeakers;
  UObject* mDialogue = nullptr;

  // The speakers are waited for as well.
  void Initialize() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};
