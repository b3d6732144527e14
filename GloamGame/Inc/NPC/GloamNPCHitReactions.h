// What an NPC does when a hit strikes it: the reaction settings its reaction rules hand the hit
// handler (the reaction, how much of the damage it takes, the animation, the marks it leaves and
// how long the reaction holds).
#pragma once

#include "UnObject.h"

struct FGloamNPCHitReactionEntry {
  // An "EAIEventType" value: 1 to 48 a stimulus, 58 to 78 an override, others nothing.
  BYTE mReactionCode = 0;
  FLOAT mDamageFactor = 1.f;
  // 0 and 15: no animation reaction.
  BYTE mAnimReactionKind = 0;
  // A decal (none: no decal), its parameters and size.
  UObject* mDecal = nullptr;
  FLOAT mDecalParameters[2] = {0.f, 0.f};
  FLOAT mDecalSize = 0.f;
  UObject* mSound = nullptr;
  BYTE mBloodSpray = 0;
  // Seconds the reaction holds (0: its own time).
  FLOAT mHoldTime = 0.f;
  // 0x10: the override's behaviour parameter becomes 0; 0x20: it becomes 1.
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamNPCHitReactionEntry)
