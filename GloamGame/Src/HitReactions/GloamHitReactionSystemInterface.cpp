#include "GloamHitReactionSystemInterface.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FGloamHitDamage, GloamGame) { PROPERTY_INT(mWords); }

IMPLEMENT_STRUCT(FGloamHitRecord, GloamGame) {
  PROPERTY(mSource);
  PROPERTY(mInstigator);
  PROPERTY(mLocation);
  PROPERTY(mDirection);
  PROPERTY(mStrength);
  PROPERTY(mBoneName);
  PROPERTY(mReactionListener);
  PROPERTY(mHitName);
  PROPERTY_INT(mHitFlags);
  PROPERTY_INT(mReactionFlags);
  PROPERTY(mDamage);
  PROPERTY(mStruckComponent);
  PROPERTY(mStruckBody);
  PROPERTY(mPhysicalMaterial);
  PROPERTY(mSurfaceEventSource);
  PROPERTY(mDisplayFlags);
}

IMPLEMENT_CLASS(UGloamHitReactionSystemInterface) {}
IMPLEMENT_CLASS(UGloamHitReactionListenerInterface) {}
