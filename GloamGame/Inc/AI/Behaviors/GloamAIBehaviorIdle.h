// The behaviour an NPC runs while it has nothing to do: it holds the NPC's chain until something
// completes it.
#pragma once

#include "GloamAIBehavior.h"

class UGloamAIBehaviorIdle : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorIdle, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Ends without a trace: it holds no listener, bark or activation to let go of.
  void End() override {}
};
