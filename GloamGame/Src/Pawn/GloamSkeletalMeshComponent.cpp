#include "Pawn/GloamSkeletalMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"

IMPLEMENT_STRUCT(FGloamMeshVariationMaterials, GloamGame) { PROPERTY(Materials); }
IMPLEMENT_STRUCT(FGloamMeshVariationSockets, GloamGame) { PROPERTY(Sockets); }

IMPLEMENT_CLASS(UGloamSkeletalMesh) {
  PROPERTY(mMaterials, CPF_Edit);
  PROPERTY(mFirstPersonMaterials, CPF_Edit);
  PROPERTY(mVariationMaterials, CPF_Edit);
  PROPERTY(mVariationSockets, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSkeletalMeshComponent) {
  CONFIG(Engine);
  PROPERTY_BOOL(bFirstPersonMaterials, CPF_Edit);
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

void UGloamSkeletalMeshComponent::SetBlendParameter(INT _Index, FLOAT _Value, FLOAT _BlendTime) {
  if (_Index < 0) return;
  while (BlendParameterTargets.Num() <= _Index) {
    BlendParameterTargets.AddItem(0.f);
    BlendParameterTimes.AddItem(0.f);
  }
  BlendParameterTargets(_Index) = _Value;
  BlendParameterTimes(_Index) = _BlendTime;
}

USkeletalMeshSocket* UGloamSkeletalMesh::FindSocketForVariation(FName _SocketName, INT _Variation) const {
  if (_SocketName.IsNone()) return nullptr;
  if (mVariationSockets.IsValidIndex(_Variation)) {
    for (USkeletalMeshSocket* Socket : mVariationSockets(_Variation).Sockets) {
      if (Socket && Socket->SocketName == _SocketName) return Socket;
    }
  }
  return FindSocket(_SocketName);
}

UAnimSequence* UGloamSkeletalMeshComponent::FindAnimSequence(FName SequenceName) const {
  if (SequenceName.IsNone()) return nullptr;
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
    return Game->FindSocketForVariation(SocketName, SocketVariation);
  }
  return SkeletalMesh->FindSocket(SocketName);
}

void UGloamSkeletalMeshComponent::SetExtraAnimSets(const TArray<UAnimSet*>& _Sets) {
  AnimTree.Release();
  ExtraAnimSets = _Sets;
}

const TArray<UMaterialInterface*>* UGloamSkeletalMeshComponent::GetVariationMaterials() const {
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (!Game) return nullptr;
  // An index beyond the list falls back to the mesh's own rather than reading past it.
  if (VariationIndex != -1 && Game->mVariationMaterials.IsValidIndex(VariationIndex)) {
    return &Game->mVariationMaterials(VariationIndex).Materials;
  }
  return &Game->mMaterials;
}

const TArray<USkeletalMeshSocket*>* UGloamSkeletalMeshComponent::GetVariationSockets() const {
  if (!SkeletalMesh) return nullptr;
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (Game && VariationIndex != -1 && Game->mVariationSockets.IsValidIndex(VariationIndex)) {
    return &Game->mVariationSockets(VariationIndex).Sockets;
  }
  return &SkeletalMesh->Sockets;
}

const TArray<UMaterialInterface*>* UGloamSkeletalMeshComponent::GetDrawnMaterials() const {
  const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(SkeletalMesh);
  if (!Game) return nullptr;
  return bFirstPersonMaterials ? &Game->mFirstPersonMaterials : &Game->mMaterials;
}
