#include "GloamHitReactionSystemInterface.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamHitRecord, GloamGame) {
  PROPERTY(mSource);
  PROPERTY(mInstigator);
  PROPERTY(mLocation);
  PROPERTY(mDirection);
  PROPERTY(mStrength);
  PROPERTY(mBoneName);
  PROPERTY(mReactionListener);
}

IMPLEMENT_CLASS(UGloamHitReactionSystemInterface) {}
IMPLEMENT_CLASS(UGloamHitReactionListenerInterface) {}
