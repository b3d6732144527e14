#include "GloamProjectile.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamProjectile) {
  PROPERTY(mDamage);
  PROPERTY_INT(mProjectileFlags);
}
