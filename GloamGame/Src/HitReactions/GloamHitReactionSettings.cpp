/*
 * Converts between loose damage values and hit sources, keeping on the way out just the flag bits
 * set in mHandledDamageFlags.
 */
#include "GloamHitReactionSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamHitReactionSettings) { PROPERTY_INT(mHandledDamageFlags); }

FGloamHitDamageResult UGloamHitReactionSettings::ComputeDamage(const FGloamHitTypeSource& _Damage) const {
  FGloamHitDamageResult Result;
  Result.mDamage = _Damage.Damage;
  Result.mMultiplier = _Damage.DamageFactor;
  // With hit bits 6 and a mask of 3, the result carries 2.
  Result.mFlags = _Damage.Hits.Bits & mHandledDamageFlags;
  return Result;
}

FGloamHitTypeSource UGloamHitReactionSettings::MakeDamage(FLOAT _Damage, FLOAT _Multiplier, DWORD _Flags) {
  FGloamHitTypeSource Damage;
  Damage.Damage = _Damage;
  Damage.DamageFactor = _Multiplier;
  Damage.Hits.Bits = _Flags;
  return Damage;
}
