/*
 * Selects sound and effect entries by the kind of physics event, reads a material's surface type,
 * and copies an object reference from another actor of the same class.
 */
#include "GSOSimplePhysic.h"

#include "GloamSurfaceTypes.h"
#include "UnAudioComponent.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPhysMaterial.h"

IMPLEMENT_STRUCT(FGSOPhysicsSoundEntry, GloamGame) {
  PROPERTY(mSound);
  PROPERTY(mParameter);
  PROPERTY(mParticle);
  PROPERTY(mDecal);
}

IMPLEMENT_CLASS(UGSOPhysicsSoundSettings) {
  PROPERTY(mBreak);
  PROPERTY(mPush);
  PROPERTY(mWobble);
  PROPERTY(mSlide);
  PROPERTY(mHit);
}

IMPLEMENT_CLASS(AGSOSimplePhysic) {
  CONFIG(Engine);
  PROPERTY(mPhysicsSoundSettings);
  PROPERTY(mPhysicalMaterial);
  PROPERTY(mObjectReference);
}

// The pointer leads into this settings object, so it is good only while the object lives; an
// unknown kind gives null.
const FGSOPhysicsSoundEntry* UGSOPhysicsSoundSettings::GetEntry(BYTE _Kind) const {
  switch (_Kind) {
    case GSOPHYSSOUND_Break: return &mBreak;
    case GSOPHYSSOUND_Push: return &mPush;
    case GSOPHYSSOUND_Wobble: return &mWobble;
    case GSOPHYSSOUND_Slide: return &mSlide;
    case GSOPHYSSOUND_Hit: return &mHit;
    default: return nullptr;
  }
}

// A null material and one without the property both count as SURFACE_Default.
BYTE GetGSOSurfaceType(const UPhysicalMaterial* _Material) {
  const auto* Property = _Material ? _Material->GetPhysicalMaterialProperty<UGloamPhysicalMaterialProperty>() : nullptr;
  return Property ? Property->mSurfaceType : static_cast<BYTE>(SURFACE_Default);
}

void AGSOSimplePhysic::CopyActorState(AActor* _Other) {
  auto* Other = Cast<AGSOSimplePhysic>(_Other);
  // A null or unrelated actor is logged and leaves mObjectReference as it was.
  if (!Other) {
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), _Other ? *_Other->GetFullName() : TEXT("NULL"), *StaticClass()->GetName());
    return;
  }
  mObjectReference = Other->mObjectReference;
}
