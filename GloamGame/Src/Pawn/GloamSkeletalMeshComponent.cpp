/*
 * Lets one skeletal mesh carry several variants of its materials, sockets and reference poses, and
 * lets a component choose among them. The component holds the indices and switches, the mesh holds
 * the lists, and most lookups fall back to the mesh's shared data when an index is -1 or out of
 * range. Extra animation sets on the component are searched before the base class's own. The list
 * getters return pointers into the mesh, which are good only while its lists stay unchanged.
 */
#include "Pawn/GloamSkeletalMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"

// Each struct wraps one list, so that the mesh can hold a list of lists with one entry per
// variant.
IMPLEMENT_STRUCT(FGloamMeshVariationMaterials, GloamGame) { PROPERTY(Materials); }
IMPLEMENT_STRUCT(FGloamMeshVariationSockets, GloamGame) { PROPERTY(Sockets); }

IMPLEMENT_STRUCT(FGloamMeshVariantPose, GloamGame) { PROPERTY(Bones); }

IMPLEMENT_CLASS(UGloamSkeletalMesh) {
  CONFIG(Engine);
  PROPERTY(mReleasedList);
  PROPERTY(mMaterials, CPF_Edit);
  PROPERTY(mVariantMaterials, CPF_Edit);
  PROPERTY(mVariantRefPoses, CPF_Edit);
  PROPERTY(mVariantSockets, CPF_Edit);
  PROPERTY(mVariationMaterials, CPF_Edit);
}

// Turns each variant's bone-local pose into component space and stores the inverses, in step with
// mVariantRefPoses: a variant with an empty pose still gets its entry. The old results are emptied
// first, so it can be run again.
void UGloamSkeletalMesh::ComputeVariantInverseReferences() {
  mVariantRefBasesInv.Empty();
  for (INT Variant = 0; Variant < mVariantRefPoses.Num(); ++Variant) {
    mVariantRefBasesInv.AddItem(FGloamMeshVariantInverses());
    const TArray<FBoneAtom>& Pose = mVariantRefPoses(Variant).Bones;
    TArray<FMatrix> ComponentSpace;
    for (INT Bone = 0; Bone < Pose.Num(); ++Bone) {
      // Parents come before their children; a bone the skeleton lacks stands on its own.
      const INT Parent = Bone > 0 && Bone < RefSkeleton.Num() ? RefSkeleton(Bone).ParentIndex : INDEX_NONE;
      const FMatrix Local = Pose(Bone).ToMatrix();
      // Local times parent gives component space: a bone 5 along X under a parent at 10, both
      // unrotated, lands at 15, and its inverse moves by -15. ComponentSpace holds only the bones
      // before this one, hence the test against Bone.
      ComponentSpace.AddItem(Parent >= 0 && Parent < Bone ? Local * ComponentSpace(Parent) : Local);
      mVariantRefBasesInv(Variant).Bones.AddItem(ComponentSpace(Bone).Inverse());
    }
  }
  Super::CalculateInvRefMatrices();
}

IMPLEMENT_CLASS(UGloamSkeletalMeshComponent) {
  CONFIG(Engine);
  PROPERTY_BOOL(bUseVariantMaterials, CPF_Edit);
  PROPERTY_BOOL(bFootIK, CPF_Edit);
  PROPERTY(ExtraAnimSets, CPF_Edit);
  PROPERTY(VariationIndex, CPF_Edit);
  PROPERTY(SocketVariation, CPF_Edit);
  PROPERTY(VoicePlayer, CPF_Transient);
  PROPERTY(mFoleyDefinition, CPF_Edit);
  PROPERTY(BlendParameterTargets, CPF_Transient);
  PROPERTY(BlendParameterTimes, CPF_Transient);
  PROPERTY(BlendParameterApplyCount, CPF_Transient);
}

// The target and time lists grow together and keep equal length. Setting index 3 on empty lists
// adds four zero entries and then fills the last; a negative index is ignored.
void UGloamSkeletalMeshComponent::SetBlendParameter(INT _Index, FLOAT _Value, FLOAT _BlendTime) {
  if (_Index < 0) return;
  while (BlendParameterTargets.Num() <= _Index) {
    BlendParameterTargets.AddItem(0.f);
    BlendParameterTimes.AddItem(0.f);
  }
  BlendParameterTargets(_Index) = _Value;
  BlendParameterTimes(_Index) = _BlendTime;
}

// A variant's socket hides a shared one of the same name, and names the variant lacks are still
// found among the shared sockets.
USkeletalMeshSocket* UGloamSkeletalMesh::FindSocketInVariant(FName _SocketName, INT _Variant) const {
  if (_SocketName.IsNone()) return nullptr;
  if (_Variant != -1 && mVariantSockets.IsValidIndex(_Variant)) {
    for (USkeletalMeshSocket* Socket : mVariantSockets(_Variant).Sockets) {
      if (Socket && Socket->SocketName == _SocketName) return Socket;
    }
  }
  return FindSocket(_SocketName);
}

UAnimSequence* UGloamSkeletalMeshComponent::FindAnimSequence(FName SequenceName) const {
  if (SequenceName.IsNone()) return nullptr;
  // Searched from the end, so a later set overrides an earlier one with the same sequence name.
  // Null sets are skipped.
  for (INT i = ExtraAnimSets.Num() - 1; i >= 0; --i) {
    if (UAnimSequence* Sequence = ExtraAnimSets(i) ? ExtraAnimSets(i)->FindAnimSequence(SequenceName) : nullptr) {
      return Sequence;
    }
  }
  return Super::FindAnimSequence(SequenceName);
}

void UGloamSkeletalMeshComponent::GetSearchedAnimSets(TArray<UAnimSet*>& OutSets) const {
  // The tree searches from the end: the extra sets go last so that they are asked first.
  Super::GetSearchedAnimSets(OutSets);
  for (UAnimSet* Set : ExtraAnimSets) OutSets.AddItem(Set);
}

USkeletalMeshSocket* UGloamSkeletalMeshComponent::GetSocketByName(FName SocketName) const {
  if (!SkeletalMesh || SocketName.IsNone()) return nullptr;
  if (const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh)) {
    // Uses SocketVariation, which is separate from the VariationIndex that selects materials and
    // the list in GetVariationSockets.
    return Game->FindSocketInVariant(SocketName, SocketVariation);
  }
  return SkeletalMesh->FindSocket(SocketName);
}

void UGloamSkeletalMeshComponent::SetExtraAnimSets(const TArray<UAnimSet*>& _Sets) {
  // The tree is released before the sets change, so it does not carry on with sequences found in
  // the old ones.
  AnimTree.Release();
  ExtraAnimSets = _Sets;
}

// Null means that the mesh is not a UGloamSkeletalMesh, or that there is none.
const TArray<UMaterialInterface*>* UGloamSkeletalMeshComponent::GetVariationMaterials() const {
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (!Game) return nullptr;
  // An index beyond the list falls back to the mesh's own rather than reading past it.
  if (VariationIndex != -1 && Game->mVariationMaterials.IsValidIndex(VariationIndex)) {
    return &Game->mVariationMaterials(VariationIndex).Materials;
  }
  return &Game->mMaterials;
}

// Returns one list or the other, never both joined: a variant's list does not include the mesh's
// shared sockets, unlike the search in FindSocketInVariant.
const TArray<USkeletalMeshSocket*>* UGloamSkeletalMeshComponent::GetVariationSockets() const {
  if (!SkeletalMesh) return nullptr;
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (Game && VariationIndex != -1 && Game->mVariantSockets.IsValidIndex(VariationIndex)) {
    return &Game->mVariantSockets(VariationIndex).Sockets;
  }
  return &SkeletalMesh->Sockets;
}

const TArray<UMaterialInterface*>* UGloamSkeletalMeshComponent::GetDrawnMaterials() const {
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (!Game) return nullptr;
  // The switch alone decides. VariationIndex plays no part, and an empty variant list is returned
  // as it is.
  return bUseVariantMaterials ? &Game->mVariantMaterials : &Game->mMaterials;
}
