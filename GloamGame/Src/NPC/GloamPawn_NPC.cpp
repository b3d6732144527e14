#include "GloamPawn_NPC.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamPawn_NPC) {
  PROPERTY_BOOL(mbInterpInitialTransformCached, CPF_Transient);
  PROPERTY(mAttackKind, CPF_Transient);
  PROPERTY_BOOL(mbAware, CPF_Transient);
}

FVector AGloamPawn_NPC::GetMeshTranslationOffset() const { return Mesh ? Mesh->Translation : FVector(); }
