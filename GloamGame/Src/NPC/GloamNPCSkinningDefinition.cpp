#include "GloamNPCSkinningDefinition.h"

#include "GloamCustomAction.h"
#include "GloamNPCDefinition.h"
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
  PROPERTY(mProbability);
  PROPERTY(mCandidates);
  PROPERTY(mSocket);
}

IMPLEMENT_CLASS(UGloamNPCSkinningDefinitionBase) {}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinitionBase) {}

IMPLEMENT_CLASS(UGloamNPCSkinningDefinition) {
  PROPERTY(mCarryFlags, CPF_Edit);
  PROPERTY(mFootFlags, CPF_Edit);
  PROPERTY(mVoicePitch, CPF_Edit);
  PROPERTY(mHandItems, CPF_Edit);
  PROPERTY(mDefaultNPCDefinition, CPF_Edit);
  PROPERTY(mReplacementDefinition, CPF_Edit);
  PROPERTY(mSoundName, CPF_Edit);
  PROPERTY_INT(mOptions, CPF_Edit);
  PROPERTY(mDefaultSkeletalMesh, CPF_Edit);
  PROPERTY(mDefaultPhysicsAsset, CPF_Edit);
  PROPERTY(mAnimTree, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mVariants, CPF_Edit);
  PROPERTY(mBaseParts, CPF_Edit);
  PROPERTY(mAltBaseParts, CPF_Edit);
  PROPERTY(mRandomAttachments, CPF_Edit);
  PROPERTY(mChosenVariant, CPF_Transient);
  PROPERTY(mLastRandomVariant, CPF_Transient);
  PROPERTY(mAssetPackage, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinition) { PROPERTY(mAnimationTable, CPF_Edit); }
