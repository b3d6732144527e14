#include "3C/GloamRopeActor.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamRopeActor) {
  PROPERTY_INT(mRopeFlags);
  PROPERTY(mRopeLength);
  PROPERTY_BOOL(mbSkipRopeAnimation);
}
