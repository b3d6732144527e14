// The controller of an NPC whose behaviours level scripts start: it plans nothing and only keeps
// the NPC's container changes and its behaviour manager running.
#pragma once

#include "GloamAIController.h"

class AGloamAIControllerKismet : public AGloamAIController {
  DECLARE_CLASS(AGloamAIControllerKismet, AGloamAIController, CLASS_Config, GloamGame)

public:
  void UpdateAI(FLOAT _DeltaTime) override;
};
