#include "GloamProjectile.h"

#include "GloamMarksmanComponent.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AGloamProjectile) {
  PROPERTY(mDamage);
  PROPERTY_INT(mProjectileFlags);
  PROPERTY(mSpeed);
  PROPERTY(mFlightState, CPF_Transient);
  PROPERTY_BOOL(mbMoving, CPF_Transient);
  PROPERTY(mArrowType);
  // Set at launch: what it homes on, and the type its shot publishes (an archetype's setting).
  PROPERTY(mHomingTarget, CPF_Transient);
  PROPERTY(mHomingBoneIndex, CPF_Transient);
  PROPERTY(mHomingOffset, CPF_Transient);
  PROPERTY(mProjectileType);
  PROPERTY(mHitObject, CPF_Transient);
}
