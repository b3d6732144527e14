// How a target weighs the hits it gets: the hit types it reacts to, the damage computation that turns
// a hit's damage words into damage, multiplier and flags, and the game rules' notice of a hit's
// result (the bus message the XP rewards come from).
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnArray.h"
#include "UnObject.h"

class UBroadcastPublisher;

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
  // The hit types reacted to: by their bits, and by number (bit n of the array's words).
  DWORD mReactingTypeMask = 0xFFFFFFFFu;
  TArray<INT> mReactingTypeBits;
  // The damage flags the target handles; a hit left with none is not of a handled type.
  DWORD mHandledDamageFlags = 0xFFFFFFFFu;
  // Publishes the hit results on BROADCAST_HitResult; made on first use.
  UBroadcastPublisher* mGameRulesPublisher = nullptr;

  UBOOL IsReactingToTypeBits(DWORD _TypeBits) const { return (_TypeBits & mReactingTypeMask) != 0; }
  UBOOL IsReactingToTypeNumber(INT _Number) const;
  // The damage words read as damage (float), multiplier (float) and flags, the flags kept to those
  // handled.
  virtual FGloamHitDamageResult ComputeDamage(const FGloamHitTypeSource& _Damage) const;
  // The game rules hear of the hit: the hit result goes out on the bus (the hit record, the health
  // before and after). TRUE: the hit counts as taken.
  virtual UBOOL NotifyHitToGameRules(const FGloamHitDescription& _Hit, FLOAT _HealthBefore, FLOAT _HealthAfter);

  // The words of a damage description, for senders and tests.
  static FGloamHitTypeSource MakeDamage(FLOAT _Damage, FLOAT _Multiplier, DWORD _Flags);
};
