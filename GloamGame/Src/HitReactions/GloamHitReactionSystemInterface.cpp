/*
 * Registers the hit structs, the hit type names and the interface classes with the object system,
 * and reports which objects a hit description refers to. The property lists name fields for the
 * engine, while AddReferencedObjects covers code that holds a description itself and must pass its
 * object pointers on.
 */
#include "GloamHitReactionSystemInterface.h"
#include "GloamHitSourceInterface.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FGloamHitTypeSet, GloamGame) { PROPERTY_INT(Bits); }

IMPLEMENT_STRUCT(FGloamHitTypeSource, GloamGame) {
  PROPERTY(Damage);
  PROPERTY(DamageFactor);
  PROPERTY(Hits);
}

IMPLEMENT_STRUCT(FGloamHitDescription, GloamGame) {
  PROPERTY(Source);
  PROPERTY(WeaponId);
  PROPERTY(HitTypeSource);
  PROPERTY(HitComponent);
  PROPERTY(PhysMaterial);
  PROPERTY(BoneName);
  PROPERTY(HitLocation);
  PROPERTY(HitNormal);
  PROPERTY(HitDirection);
  PROPERTY(Impulse);
  PROPERTY(Radius);
  PROPERTY(ReactionValue);
  PROPERTY_BOOL(bTraceFlag);
  PROPERTY(HitZone);
  PROPERTY(SurfaceEntry);
  PROPERTY(SoundData);
  PROPERTY(ImpactEffects);
  PROPERTY_BOOL(bAIEventFlag);
  PROPERTY_BOOL(bLethal);
  PROPERTY(mInstigator);
  PROPERTY(mReactionListener);
  PROPERTY_INT(mHitFlags);
  PROPERTY_INT(mReactionFlags);
  PROPERTY(mDisplayFlags);
  PROPERTY(mDirectionClass);
  PROPERTY(mHoldTime);
  PROPERTY_INT(mImpactValue);
}

// The names carry no numbers, so their order is what ties each one to a value; a new name in the
// middle shifts those after it.
IMPLEMENT_ENUM(EHitType, GloamGame, "HT_Directional", "HT_Melee", "HT_Projectile", "HT_Fire", "HT_FireExempt", "HT_Explosion",
               "HT_Fall", "HT_Water", "HT_Gas", "HT_FireSpread", "HT_DirectionalPush")

void FGloamHitDescription::AddReferencedObjects(TArray<UObject*>& _Out) const {
  // Pointers are added without a null test, so the array can receive null entries from a partly
  // filled description.
  _Out.AddItem(Source);
  _Out.AddItem(mInstigator);
  _Out.AddItem(mReactionListener);
  _Out.AddItem(HitComponent);
  _Out.AddItem(PhysMaterial);
  _Out.AddItem(ImpactEffects);
  _Out.AddItem(SoundData);
}

IMPLEMENT_CLASS(UGloamHitReactionSystemInterface) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamHitReactionListenerInterface) {}
IMPLEMENT_CLASS(UGloamHitSourceInterface) { CONFIG(Engine); }
