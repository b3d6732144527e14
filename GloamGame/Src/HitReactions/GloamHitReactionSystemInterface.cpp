#include "GloamHitReactionSystemInterface.h"
#include "GloamHitSourceInterface.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

#include <cstring>

IMPLEMENT_STRUCT(FGloamHitDamage, GloamGame) { PROPERTY_INT(mWords); }

IMPLEMENT_STRUCT(FGloamHitRecord, GloamGame) {
  PROPERTY(mSource);
  PROPERTY(mInstigator);
  PROPERTY(mWeaponId);
  PROPERTY(mLocation);
  PROPERTY(mNormal);
  PROPERTY(mDirection);
  PROPERTY(mStrength);
  PROPERTY(mRadius);
  PROPERTY(mBoneName);
  PROPERTY(mReactionListener);
  PROPERTY_INT(mHitFlags);
  PROPERTY_INT(mReactionFlags);
  PROPERTY(mDamage);
  PROPERTY(mStruckComponent);
  PROPERTY(mStruckBody);
  PROPERTY(mPhysicalMaterial);
  PROPERTY(mSurfaceEventSource);
  PROPERTY(mDisplayFlags);
  PROPERTY(mDirectionClass);
  PROPERTY(mHitOptions);
  PROPERTY(mHoldTime);
  PROPERTY(mBodyZone);
  PROPERTY(mSoundData);
  PROPERTY_INT(mImpactValue);
}

IMPLEMENT_ENUM(EHitType, GloamGame, "HT_Directional", "HT_Melee", "HT_Projectile", "HT_Fire", "HT_FireExempt", "HT_Explosion",
               "HT_Fall", "HT_Water", "HT_Gas", "HT_FireSpread", "HT_DirectionalPush")

FLOAT FGloamHitRecord::GetDamage() const {
  FLOAT Damage;
  std::memcpy(&Damage, &mDamage.mWords[0], sizeof(Damage));
  return Damage;
}

void FGloamHitRecord::SetDamage(FLOAT _Damage) { std::memcpy(&mDamage.mWords[0], &_Damage, sizeof(_Damage)); }

void FGloamHitRecord::AddReferencedObjects(TArray<UObject*>& _Out) const {
  _Out.AddItem(mSource);
  _Out.AddItem(mInstigator);
  _Out.AddItem(mReactionListener);
  _Out.AddItem(mStruckComponent);
  _Out.AddItem(mPhysicalMaterial);
  _Out.AddItem(mSurfaceEventSource);
  _Out.AddItem(mSoundData);
}

IMPLEMENT_CLASS(UGloamHitReactionSystemInterface) {}
IMPLEMENT_CLASS(UGloamHitReactionListenerInterface) {}
IMPLEMENT_CLASS(UGloamHitSourceInterface) {}
