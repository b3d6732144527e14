// How a target weighs the hits it gets: the damage computation that turns a hit's block into damage,
// multiplier and flags.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnObject.h"

// Bits of the damage computation's flag word.
inline constexpr DWORD HITDAMAGE_EvadableA = 1u << 0;
inline constexpr DWORD HITDAMAGE_EvadableB = 1u << 1;
inline constexpr DWORD HITDAMAGE_UpgradeScaled = 1u << 9;
inline constexpr DWORD HITDAMAGE_AlwaysReact = 1u << 13;
inline constexpr DWORD HITDAMAGE_FocusAbsorbable = 1u << 24;

// What the damage computation makes of a hit.
struct FGloamHitDamageResult {
  FLOAT mDamage = 0.f;
  FLOAT mMultiplier = 0.f;
  DWORD mFlags = 0;
};

class UGloamHitReactionSettings : public UObject {
  DECLARE_CLASS(UGloamHitReactionSettings, UObject, CLASS_Config, GloamGame)

public:
  // The damage flags the target handles; a hit left with none is not of a handled type.
  DWORD mHandledDamageFlags = 0xFFFFFFFFu;

  // The block read as damage, multiplier and flags, the flags kept to those handled.
  virtual FGloamHitDamageResult ComputeDamage(const FGloamHitTypeSource& _Damage) const;

  // A hit-type block, for senders and tests.
  static FGloamHitTypeSource MakeDamage(FLOAT _Damage, FLOAT _Multiplier, DWORD _Flags);
};
