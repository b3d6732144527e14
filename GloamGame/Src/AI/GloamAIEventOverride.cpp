#include "GloamAIEventOverride.h"

#include "GloamProjectile.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIEventOverride) {
  PROPERTY(mType);
  PROPERTY(mSource);
  PROPERTY(mHit);
  PROPERTY(mOverrideMode);
}

UBOOL UGloamAIEventOverride::IsOverrideActive() const {
  if (const auto* Projectile = Cast<AGloamProjectile>(mHit.mSource)) {
    return mOverrideMode == 1 || (mOverrideMode == 10 && (Projectile->mProjectileFlags & (1u << 1)) != 0);
  }
  return mOverrideMode == 1;
}
