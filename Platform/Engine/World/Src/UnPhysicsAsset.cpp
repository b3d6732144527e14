#include "UnPhysicsAsset.h"

#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"

IMPLEMENT_CLASS(URB_BodySetup) {
  PROPERTY(BoneName, CPF_Edit);
  PROPERTY(PhysMaterial, CPF_Edit);
}

IMPLEMENT_CLASS(UPhysicsAsset) { PROPERTY(BodySetup, CPF_Edit); }

INT UPhysicsAsset::FindBodyIndex(FName BoneName) const {
  for (INT i = 0; i < BodySetup.Num(); ++i) {
    if (BodySetup[i] && BodySetup[i]->BoneName == BoneName) return i;
  }
  return INDEX_NONE;
}

IMPLEMENT_CLASS(UPhysicsAssetInstance) { PROPERTY(BodyPhysMaterialOverrides); }
