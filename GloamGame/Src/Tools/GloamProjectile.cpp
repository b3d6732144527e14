#include "GloamProjectile.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamProjectile) {
  PROPERTY(mDamage);
  PROPERTY_INT(mProjectileFlags);
  PROPERTY(mSpeed);
  PROPERTY(mFlightState, CPF_Transient);
  PROPERTY_BOOL(mbMoving, CPF_Transient);
}
