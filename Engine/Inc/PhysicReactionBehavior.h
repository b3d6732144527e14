// How a mesh reacts to physical hits: up to seven reactions (1 push, 2 push and break, 3 break,
// 4 monostatic push) and the strength that breaks it.
#pragma once

#include "UnObject.h"

class UPhysicReactionBehavior : public UObject {
  DECLARE_CLASS(UPhysicReactionBehavior, UObject, CLASS_Config, Engine)

public:
  enum : BYTE {
    PHYSICREACTION_Push = 1,
    PHYSICREACTION_PushAndBreak = 2,
    PHYSICREACTION_Break = 3,
    PHYSICREACTION_MonostaticPush = 4,
  };
  static constexpr INT ReactionSlots = 7;

  BYTE Reactions[ReactionSlots] = {};
  FLOAT BreakStrengthThreshold = 0.f;

  // Any of its slots holds the reaction.
  UBOOL HasReaction(BYTE _Reaction) const;
};
