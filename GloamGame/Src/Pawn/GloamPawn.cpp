#include "GloamPawn.h"

#include "GloamHeroVariation.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamPawn) {}

IMPLEMENT_CLASS(AGloamPawn_Hero) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
  PROPERTY_BOOL(mbVariationAllowed);
}

IMPLEMENT_CLASS(UGloamHeroVariation) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
}

void AGloamPawn_Hero::ApplyVariation(UGloamHeroVariation* _Variation) {
  if (!_Variation || _Variation->IsPendingKill() || _Variation->IsEmpty()) return;
  _Variation->Prepare();
  mSettings = _Variation->mSettings;
  mMesh = _Variation->mMesh;
  mAttachments = _Variation->mAttachments;
}
