// The NPC the chase designates drives the hero out of the hiding smart object he hides in; the
// others support meanwhile.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"

class UGloamAIBehaviorFlushOut : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorFlushOut, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mSupport = nullptr;
  // The interaction "FlushOut" on the hiding spot.
  UGloamAIBehavior* mFlushOutInteraction = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFlushOutInteraction);
    _OutSlots.AddItem(&mSupport);
  }
};
