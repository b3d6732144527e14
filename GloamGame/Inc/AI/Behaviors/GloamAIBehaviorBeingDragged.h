// Holds a dead or knocked-out NPC's body while the hero drags it: the body goes to the dragged
// ragdoll layer, the hero's moves learn which body they hold, and the animation component runs its
// dragged-body request until the hero lets the body go.
#pragma once

#include "GloamAIBehavior.h"

class UGloamAIBehaviorBeingDragged : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorBeingDragged, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // The ragdoll layer and state of a dragged body, and the body state it shows meanwhile.
  enum : BYTE { DRAGGED_RagdollLayer = 3, DRAGGED_RagdollState = 6, DRAGGED_BodyState = 4 };

  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void End() override;
};
