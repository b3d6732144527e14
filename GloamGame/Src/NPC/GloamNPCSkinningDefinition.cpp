#include "GloamNPCSkinningDefinition.h"

#include "GloamNPCDefinition.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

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
}

IMPLEMENT_CLASS(UGloamNPCAnimationDefinition) {}
