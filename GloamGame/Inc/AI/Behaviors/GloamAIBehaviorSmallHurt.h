// A short hurt: the override-simple animation, refusing the overrides that would cut it short.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"

class UGloamAIBehaviorSmallHurt : public UGloamAIBehaviorOverrideSimple {
  DECLARE_CLASS(UGloamAIBehaviorSmallHurt, UGloamAIBehaviorOverrideSimple, CLASS_Config, GloamGame)

public:
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
};
