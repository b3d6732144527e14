#include "GloamProjectile.h"

#include "GloamMarksmanComponent.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"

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
  PROPERTY(mWeaponObject);
  PROPERTY(mLength);
  PROPERTY(mMesh);
  PROPERTY(mSecondMesh);
  PROPERTY(mAttachedBone, CPF_Transient);
  PROPERTY(mAttachedLocation, CPF_Transient);
  PROPERTY(mAttachedRotation, CPF_Transient);
  PROPERTY(mHitObject, CPF_Transient);
}
