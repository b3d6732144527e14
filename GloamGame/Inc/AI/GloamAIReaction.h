// The object an NPC's AI reaction carries to the smart object it reacts at: where the reaction
// takes place. The AI that raises reactions fills it.
#pragma once

#include "UnObject.h"
#include "UnVector.h"

class UGloamAIReaction : public UObject {
  DECLARE_CLASS(UGloamAIReaction, UObject, 0, GloamGame)

public:
  // In world space.
  FVector mPosition = FVector(0.f, 0.f, 0.f);
};
