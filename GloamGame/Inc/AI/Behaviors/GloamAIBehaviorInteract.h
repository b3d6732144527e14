// The behaviour that has an NPC use a smart object (what the controller asks of it so far).
#pragma once

#include "GloamAIBehavior.h"

class UGloamAIBehaviorInteract : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorInteract, UGloamAIBehavior, 0, GloamGame)

public:
  // The walk to the object while it runs.
  UGloamAIBehavior* mGotoBehavior = nullptr;
  // The interaction it runs ("Sleep", "Occupy", ...).
  FName mInteractionName;

  // On its way, or in a resting interaction.
  UBOOL IsWalkingOrResting() const;
};
