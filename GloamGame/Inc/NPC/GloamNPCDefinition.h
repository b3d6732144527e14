// The definition an NPC is made from (its data asset): what the game reads of it so far.
#pragma once

#include "UnObject.h"

class UGloamNPCDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCDefinition, UObject, 0, GloamGame)
};
