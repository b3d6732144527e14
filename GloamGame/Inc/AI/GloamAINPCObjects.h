// Small AI objects every NPC pawn carries, made by its controller: its duties, the damage it can
// still take and the blackboard its interactions share.
#pragma once

#include "GloamAIDamageSystem.h"
#include "UnObject.h"

class AGloamPawn_NPC;

// The NPC's duties by index (0: its first duty).
class UGloamAIDutyContainer : public UObject {
  DECLARE_CLASS(UGloamAIDutyContainer, UObject, 0, GloamGame)

public:
  TArray<UObject*> mDuties;
};

class UGloamAIInteractionBlackboard : public UObject {
  DECLARE_CLASS(UGloamAIInteractionBlackboard, UObject, 0, GloamGame)
};
