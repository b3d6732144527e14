// Level scripting: makes its NPCs ("Target") perceive the hero for a moment. It waits, as every
// latent AI action does, until the AI of each of them has started; what it then sends is not here
// yet, so it finishes once they are ready.
#pragma once

#include "GloamSeqAct_AILatent.h"

class UGloamSeqAct_SendStimulus : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SendStimulus, UGloamSeqAct_AILatent, 0, GloamGame)
};
