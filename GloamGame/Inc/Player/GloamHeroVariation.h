// A look of the hero: the settings, the mesh and the attachments that make it, and the body
// record (material-slot sections, hidden sections and materials) that applying it copies to the
// hero.
#pragma once

#include "GloamPawn_Hero.h"

class UMaterialInterface;
class USkeletalMesh;

class UGloamHeroVariation : public UObject {
  DECLARE_CLASS(UGloamHeroVariation, UObject, 0, GloamGame)

public:
  TArray<UObject*> mSettings;
  USkeletalMesh* mMesh = nullptr;
  TArray<UObject*> mAttachments;
  FGloamBodyVariation mBodyVariation;
  // The hero mesh's materials and the game mesh's variation index (-1: none) of this look; an
  // empty list leaves the mesh's materials.
  TArray<UMaterialInterface*> mMaterials;
  INT mVariationIndex = -1;

  // Nothing to apply.
  UBOOL IsEmpty() const { return mSettings.Num() == 0 && !mMesh && mAttachments.Num() == 0; }
  // Makes it ready to be applied (loads what it refers to).
  virtual void Prepare() {}
};
