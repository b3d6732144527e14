/*
 * Registers the fields of a hit reaction entry: codes, damage factor, decal, sound, blood spray,
 * hold time and flags.
 */
#include "GloamNPCHitReactions.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamNPCHitReactionEntry, GloamGame) {
  PROPERTY(mReactionCode);
  PROPERTY(mDamageFactor);
  PROPERTY(mAnimReactionKind);
  PROPERTY(mDecal);
  PROPERTY(mDecalParameters);
  PROPERTY(mDecalSize);
  PROPERTY(mSound);
  PROPERTY(mBloodSpray);
  PROPERTY(mHoldTime);
  PROPERTY_INT(mFlags);
}
