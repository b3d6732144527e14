// The level-script action that has its target pawns play a custom action and finishes once each
// has ended it.
#pragma once

#include "UnSequence.h"

class UGloamCustomAction;

class UGloamSeqAct_PlayCustomAction : public USeqAct_Latent {
  DECLARE_CLASS(UGloamSeqAct_PlayCustomAction, USeqAct_Latent, 0, GloamGame)

public:
  // What the targets play: each pawn plays its own copy ("OnPlayCustomAction").
  UGloamCustomAction* mCustomActionTemplate = nullptr;

  UGloamSeqAct_PlayCustomAction();

  // A pawn's custom action ended: that pawn is done with the action.
  SCRIPT_NATIVE(void, OnCustomActionEnded, (UGloamCustomAction * _Action))
};
