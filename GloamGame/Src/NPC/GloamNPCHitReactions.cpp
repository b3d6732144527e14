#include "GloamNPCHitReactions.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamNPCHitReactionEntry, GloamGame) {
  PROPERTY(mDamageFactor);
  PROPERTY(mReactionCode);
  PROPERTY(mAnimReactionKind);
  PROPERTY(mDecal);
  PROPERTY(mDecalParameters);
  PROPERTY(mDecalSize);
  PROPERTY(mSound);
  PROPERTY(mBloodSpray);
  PROPERTY(mHoldTime);
}

IMPLEMENT_STRUCT(FGloamNPCHitReaction, GloamGame) {
  PROPERTY(mDamageType);
  PROPERTY_INT(mFlags);
  PROPERTY(mEntries);
}

IMPLEMENT_CLASS(UGloamNPCHitReactionRules) { PROPERTY(mReactions, CPF_Edit); }

const FGloamNPCHitReactionEntry* FGloamNPCHitReaction::GetEntry(BYTE _DirectionClass) const {
  // Direction classes count from 1.
  const INT Index = (INT)_DirectionClass - 1;
  if (mEntries.IsValidIndex(Index)) return &mEntries(Index);
  return mEntries.Num() > 0 ? &mEntries(0) : nullptr;
}

const FGloamNPCHitReaction* UGloamNPCHitReactionRules::FindReaction(FName _DamageType) const {
  const FGloamNPCHitReaction* Any = nullptr;
  for (const FGloamNPCHitReaction& Reaction : mReactions) {
    if (Reaction.mDamageType == _DamageType && !_DamageType.IsNone()) return &Reaction;
    if (!Any && Reaction.mDamageType.IsNone()) Any = &Reaction;
  }
  return Any;
}
