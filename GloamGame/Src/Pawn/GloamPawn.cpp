#include "GloamPawn.h"

#include "GloamHeroVariation.h"
#include "GloamInventorySystem.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamPawn) {
  PROPERTY(mInteractingSmartObject);
  PROPERTY(mSmartObjectUse);
}

FVector AGloamPawn::GetStandingCollisionExtent() const { return GetStandingCylinderExtent(); }

FVector AGloamPawn::GetCrouchedCollisionExtent() const { return FVector(CrouchRadius, CrouchRadius, CrouchHeight); }

IMPLEMENT_CLASS(AGloamPawn_Hero) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
  PROPERTY_BOOL(mbVariationAllowed);
  PROPERTY(mInventory);
  PROPERTY(mNamedParameterNames);
  PROPERTY(mNamedParameterValues);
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

void AGloamPawn_Hero::SetNamedParameter(FName _Name, INT _Value) {
  INT Index = 0;
  while (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) < _Name) ++Index;
  if (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) == _Name) {
    mNamedParameterValues(Index) = _Value;
    return;
  }
  mNamedParameterNames.InsertItem(_Name, Index);
  mNamedParameterValues.InsertItem(_Value, Index);
}

INT AGloamPawn_Hero::GetNamedParameter(FName _Name, INT _Default) const {
  for (INT Index = 0; Index < mNamedParameterNames.Num(); ++Index) {
    if (mNamedParameterNames(Index) == _Name) return mNamedParameterValues(Index);
  }
  return _Default;
}
