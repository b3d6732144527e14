/*
 * Registers the properties of the skinning and animation definitions and gives the skinning base
 * class its load and cook steps. A new instance first looks up its equipment templates; loading
 * then upgrades old data in Serialize, and PostLoad has the kit resolve its sections. Cook drops
 * meshes from a kit of the same package. The dressing code reads these fields, keeps its last
 * choices in transient ones and calls GetEffectMaterialVariants for a kit section's materials.
 */
#include "GloamNPCSkinningDefinition.h"

#include "GSOMarkerKinds.h"
#include "GloamCustomAction.h"
#include "GloamKitDefinition.h"
#include "GloamNPCDefinition.h"
#include "GloamSurfaceTypes.h"
#include "UnArchive.h"
#include "UnPackage.h"
#include "ZudidStack.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamNPCSkinPart, GloamGame) {
  PROPERTY(mMesh);
  PROPERTY(mMaterials);
}

IMPLEMENT_STRUCT(FGloamNPCSkinVariant, GloamGame) {
  PROPERTY(mName);
  PROPERTY_INT(mFlags);
  PROPERTY(mParts);
}

IMPLEMENT_STRUCT(FGloamNPCSkinAttachmentSlot, GloamGame) {
  // Compared with appRand() / 32767: at 0.25 a roll of 8191 still fills the slot and 8192 leaves
  // it empty.
  PROPERTY(mProbability);
  PROPERTY(mCandidates);
  PROPERTY(mSocket);
}

IMPLEMENT_CLASS(UGloamNPCSkinningDefinitionBase) {
  PROPERTY(mCombinedMesh, CPF_Edit);
  PROPERTY(mCombinedMeshMaterials, CPF_Edit);
  PROPERTY(mCombinedMeshEffectMaterials, CPF_Edit);
  PROPERTY(mCombinedMeshAttachBone, CPF_Edit);
  PROPERTY_INT(mOptions, CPF_Edit);
  PROPERTY(mDefaultSkeletalMesh, CPF_Edit);
  PROPERTY(mDefaultPhysicsAsset, CPF_Edit);
  PROPERTY(mAnimTree, CPF_Edit);
  PROPERTY(mGenericHelmet, CPF_Transient);
  PROPERTY(mGenericSkeletalMeshWeapon, CPF_Transient);
  PROPERTY(mGenericStaticMeshWeapon, CPF_Transient);
  PROPERTY(mDressingOption, CPF_Edit);
  PROPERTY(mKitDefinition, CPF_Edit);
  // ChooseKitPart writes this and mLastPickedPart together. With three outfits and 2 picked last,
  // the search starts at 2 % 3 + 1 = 3, which wraps to outfit 0.
  PROPERTY(mChosenPart, CPF_Transient);
  PROPERTY(mLastPickedPart, CPF_Transient);
  PROPERTY(mSoundName, CPF_Edit);
  PROPERTY(mDefaultNPCDefinition, CPF_Edit);
  PROPERTY(mReplacementDefinition, CPF_Edit);
  // Replaces the mesh's states only when a kit is set, the list is not empty and
  // SKINSKIP_KeepState is not given.
  PROPERTY(mZudidStates, CPF_Edit);
  PROPERTY(mLiteSurfaceEffects, CPF_Edit);
}

const TCHAR* const UGloamNPCSkinningDefinitionBase::GenericHelmetName = TEXT("PROG_AI_SO.Generic-Helmet");
const TCHAR* const UGloamNPCSkinningDefinitionBase::GenericSkeletalMeshWeaponName = TEXT("PROG_AI_SO.Generic-SkeletalMesh-Weapon");
const TCHAR* const UGloamNPCSkinningDefinitionBase::GenericStaticMeshWeaponName = TEXT("PROG_AI_SO.Generic-StaticMesh-Weapon");

void UGloamNPCSkinningDefinitionBase::FindGenericEquipmentTemplates() {
  // Found among what is loaded, never loaded here: a template not in memory stays null.
  mGenericHelmet = FindObject<AGSONPCEquipment>(ANY_PACKAGE, GenericHelmetName);
  mGenericSkeletalMeshWeapon = FindObject<AGSONPCEquipment>(ANY_PACKAGE, GenericSkeletalMeshWeaponName);
  mGenericStaticMeshWeapon = FindObject<AGSONPCEquipment>(ANY_PACKAGE, GenericStaticMeshWeaponName);
}

void UGloamNPCSkinningDefinitionBase::PostInitProperties() {
  Super::PostInitProperties();
  // Class defaults are made as the classes register, before any content is in.
  if (!HasAnyFlags(RF_ClassDefaultObject)) FindGenericEquipmentTemplates();
}

// The upgrades follow Super::Serialize, or the values read from the archive would overwrite them.
// The two version checks are independent, so data older than both gets both.
void UGloamNPCSkinningDefinitionBase::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsLoading()) return;
  if (Ar.LicenseeVer() < SKINVERSION_FlagUpgrade) mOptions |= SKINOPT_OldData;
  if (Ar.LicenseeVer() < SKINVERSION_DressingOptionUpgrade) mDressingOption = 2;
}

void UGloamNPCSkinningDefinitionBase::PostLoad() {
  Super::PostLoad();
  ResolveKitSections();
}

void UGloamNPCSkinningDefinitionBase::ResolveKitSections() {
  if (mKitDefinition) mKitDefinition->ResolveSections();
}

void UGloamNPCSkinningDefinitionBase::Cook() {
  Super::Cook();
  // A kit of another package is shared: its meshes are that package's to keep.
  if (!mKitDefinition || mKitDefinition->GetOutermost() != GetOutermost()) return;
  for (FGloamKitSection& Section : mKitDefinition->mSectionList) {
    if (Section.mMesh) Section.mMesh->SetFlags(RF_Transient);
    // The section entry itself stays, so indices already resolved into the list keep their
    // meaning.
    Section.mMesh = nullptr;
  }
  // The combined mesh stands in for the kit in the game: the base mesh is not needed then.
  if (mCombinedMesh && mDefaultSkeletalMesh) {
    // Without a combined mesh this one is kept, because ApplySkinningDefinition falls back to it
    // when no part was put on.
    mDefaultSkeletalMesh->SetFlags(RF_Transient);
    mDefaultSkeletalMesh = nullptr;
  }
}

// _Out keeps the length and order of _Materials, since ApplyMaterials uses the index as the
// material slot. It is emptied before the loop, so the two must not be the same array.
void GetEffectMaterialVariants(const TArray<UMaterialInterface*>& _Materials, TArray<UMaterialInterface*>& _Out) {
  _Out.Empty(_Materials.Num());
  for (UMaterialInterface* Material : _Materials) {
    UMaterialInterface* Variant = nullptr;
    if (Material) {
      const FString Name = Material->GetName() + TEXT("_RFX");
      Variant = Cast<UMaterialInterface>(UObject::StaticLoadObject(UMaterialInterface::StaticClass(), Material->GetOutermost(),
                                                                   *Name, nullptr, LOAD_NoWarn | LOAD_Quiet));
    }
    // If only A has a variant, A, null, B becomes A_RFX, null, B.
    _Out.AddItem(Variant ? Variant : Material);
  }
}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinitionBase) {
  PROPERTY(mAnimationKey, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mAnimationTable, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCSkinningDefinition) {
  PROPERTY(mCarryFlags, CPF_Edit);
  PROPERTY(mFootFlags, CPF_Edit);
  PROPERTY(mVoicePitch, CPF_Edit);
  PROPERTY(mHandItems, CPF_Edit);
  PROPERTY(mAssetPackage, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mVariants, CPF_Edit);
  PROPERTY(mBaseParts, CPF_Edit);
  // Used instead of mBaseParts, not on top of it. Either list follows the variant's parts, so it
  // supplies the main body only when the variant has no mesh.
  PROPERTY(mAltBaseParts, CPF_Edit);
  PROPERTY(mRandomAttachments, CPF_Edit);
  // Once set, it is returned again without a new pick unless a key names another usable variant.
  PROPERTY(mChosenVariant, CPF_Transient);
  PROPERTY(mLastRandomVariant, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinition) {}

IMPLEMENT_STRUCT(FGloamNPCLitePoseEntry, GloamGame) {
  PROPERTY(mPoseKey, CPF_Edit);
  PROPERTY(mIdleAnims, CPF_Edit);
  PROPERTY(mVariationAnims, CPF_Edit);
  PROPERTY(mReactionAnims, CPF_Edit);
  PROPERTY(mLoopAnims, CPF_Edit);
  PROPERTY(mDismissAnims, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinitionLite) {
  PROPERTY(mPoseEntries, CPF_Edit);
  PROPERTY(fIdleMinTime, CPF_Edit);
  PROPERTY(fIdleMaxTime, CPF_Edit);
  PROPERTY(fVariationThreshold, CPF_Edit);
}

// Adds every sequence name to the parent's choices whatever the property; a name in two sets is
// listed twice.
void UGloamNPCAnimationDefinitionLite::GetPropertyValueChoices(const UProperty* _Property, TArray<FString>& _OutChoices) {
  Super::GetPropertyValueChoices(_Property, _OutChoices);
  for (const UAnimSet* Set : mAnimSets) {
    if (!Set) continue;
    for (const UAnimSequence* Sequence : Set->Sequences) {
      if (Sequence) _OutChoices.AddItem(Sequence->SequenceName.ToString());
    }
  }
}
