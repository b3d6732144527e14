// How an NPC reacts to a hit: for each kind of damage, an entry per direction class (1 to 5) that
// scales the damage and names the reaction (an AI event type), the animation, the marks it leaves
// and how long the reaction holds.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

// One direction class's reaction.
struct FGloamNPCHitReactionEntry {
  FLOAT mDamageFactor = 1.f;
  // An "EAIEventType" value: 1 to 48 a stimulus, 58 to 78 an override, others nothing.
  BYTE mReactionCode = 0;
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
};
DECLARE_STRUCT(FGloamNPCHitReactionEntry)

// The reaction to one kind of damage.
struct FGloamNPCHitReaction {
  // The damage-type name it answers (None: any).
  FName mDamageType;
  // 0x10: the override's behaviour parameter becomes 0; 0x20: it becomes 1.
  DWORD mFlags = 0;
  // By direction class; a class without an entry takes the first.
  TArray<FGloamNPCHitReactionEntry> mEntries;

  const FGloamNPCHitReactionEntry* GetEntry(BYTE _DirectionClass) const;
};
DECLARE_STRUCT(FGloamNPCHitReaction)

class UGloamNPCHitReactionRules : public UObject {
  DECLARE_CLASS(UGloamNPCHitReactionRules, UObject, 0, GloamGame)

public:
  TArray<FGloamNPCHitReaction> mReactions;

  // The first reaction naming the damage type, else the first that names none; null without one.
  const FGloamNPCHitReaction* FindReaction(FName _DamageType) const;
};
