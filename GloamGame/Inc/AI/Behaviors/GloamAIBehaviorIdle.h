// The behaviour an NPC runs while it has nothing to do: it holds the NPC's chain until something
// completes it.
#pragma once

#include "GloamAIBehavior.h"
#include "GloamAIFillInList.h"

class UGloamAIBehaviorIdle : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorIdle, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Ends without a trace: it holds no listener, bark or activation to let go of.
  void End() override {}
  // A calm NPC with nothing to do takes a fill-in: one entry of the first offered list, played
  // through an animation request, watched by a fill-in monitor pushed under it.
  UBOOL StartFillIn(const TArray<FGloamAIFillInOption>& _Options, INT _Caps) override;
};
