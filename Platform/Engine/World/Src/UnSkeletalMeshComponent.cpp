// Skeletal meshes: skeletons, sockets, poses, and components hung on bones.
#include "UnSkeletalMeshComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(USkeletalMeshSocket) {
  PROPERTY(SocketName, CPF_Edit);
  PROPERTY(BoneName, CPF_Edit);
  PROPERTY(RelativeLocation, CPF_Edit);
  PROPERTY(RelativeRotation, CPF_Edit);
  PROPERTY(RelativeScale, CPF_Edit);
}

IMPLEMENT_CLASS(USkeletalMesh) { PROPERTY(Sockets, CPF_Edit); }

INT USkeletalMesh::AddBone(FName BoneName, FName ParentName, const FVector& Position, const FQuat& Orientation) {
  if (BoneName.IsNone() || MatchRefBone(BoneName) != INDEX_NONE) return INDEX_NONE;
  INT ParentIndex = INDEX_NONE;
  if (ParentName.IsNone()) {
    if (RefSkeleton.Num() > 0) return INDEX_NONE;
  } else {
    ParentIndex = MatchRefBone(ParentName);
    if (ParentIndex == INDEX_NONE) return INDEX_NONE;
  }
  FMeshBone Bone;
  Bone.Name = BoneName;
  Bone.ParentIndex = ParentIndex;
  Bone.BonePos = FBoneAtom(Orientation.GetNormalized(), Position);
  return RefSkeleton.AddItem(Bone);
}

INT USkeletalMesh::MatchRefBone(FName BoneName) const {
  if (BoneName.IsNone()) return INDEX_NONE;
  for (INT i = 0; i < RefSkeleton.Num(); ++i) {
    if (RefSkeleton[i].Name == BoneName) return i;
  }
  return INDEX_NONE;
}

USkeletalMeshSocket* USkeletalMesh::AddSocket(FName SocketName, FName BoneName, const FVector& RelativeLocation,
                                              const FRotator& RelativeRotation) {
  if (SocketName.IsNone() || FindSocket(SocketName) || MatchRefBone(BoneName) == INDEX_NONE) return nullptr;
  USkeletalMeshSocket* Socket = ConstructObject<USkeletalMeshSocket>(this);
  Socket->SocketName = SocketName;
  Socket->BoneName = BoneName;
  Socket->RelativeLocation = RelativeLocation;
  Socket->RelativeRotation = RelativeRotation;
  Sockets.AddItem(Socket);
  return Socket;
}

USkeletalMeshSocket* USkeletalMesh::FindSocket(FName SocketName) const {
  if (SocketName.IsNone()) return nullptr;
  for (USkeletalMeshSocket* Socket : Sockets) {
    if (Socket && Socket->SocketName == SocketName) return Socket;
  }
  return nullptr;
}

// ----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS(USkeletalMeshComponent) {
  PROPERTY(SkeletalMesh, CPF_Edit);
  PROPERTY(AnimVariables, CPF_Transient);
}

USkeletalMeshComponent::USkeletalMeshComponent() {
  // Meshes collide through their physics bodies, which this platform does not simulate.
  CollideActors = 0;
  BlockActors = 0;
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh) {
  SkeletalMesh = NewMesh;
  ResetToRefPose();
  // What hangs on bones the new mesh lacks falls off.
  for (INT i = Attachments.Num() - 1; i >= 0; --i) {
    if (MatchRefBone(Attachments[i].BoneName) == INDEX_NONE) DetachComponent(Attachments[i].Component);
  }
  RefreshBoneTransforms();
}

FName USkeletalMeshComponent::GetBoneName(INT BoneIndex) const {
  return SkeletalMesh && SkeletalMesh->RefSkeleton.IsValidIndex(BoneIndex) ? SkeletalMesh->RefSkeleton[BoneIndex].Name
                                                                           : FName();
}

UBOOL USkeletalMeshComponent::SetBoneAtom(INT BoneIndex, const FBoneAtom& Atom) {
  if (!LocalAtoms.IsValidIndex(BoneIndex)) return FALSE;
  LocalAtoms[BoneIndex] = Atom;
  return TRUE;
}

void USkeletalMeshComponent::ResetToRefPose() {
  LocalAtoms.Empty();
  if (!SkeletalMesh) return;
  for (const FMeshBone& Bone : SkeletalMesh->RefSkeleton) LocalAtoms.AddItem(Bone.BonePos);
}

void USkeletalMeshComponent::RefreshBoneTransforms() {
  if (!SkeletalMesh || LocalAtoms.Num() != SkeletalMesh->RefSkeleton.Num()) ResetToRefPose();
  const INT NumBones = LocalAtoms.Num();
  SpaceBases.Empty(NumBones);
  for (INT i = 0; i < NumBones; ++i) {
    const INT Parent = SkeletalMesh->RefSkeleton[i].ParentIndex;
    const FMatrix Local = LocalAtoms[i].ToMatrix();
    SpaceBases.AddItem(Parent >= 0 && Parent < i ? Local * SpaceBases[Parent] : Local);
  }
  if (IsAttached()) {
    UpdateBounds();
    UpdateAttachments();
  }
}

FMatrix USkeletalMeshComponent::GetBoneMatrix(INT BoneIndex) const {
  if (!SpaceBases.IsValidIndex(BoneIndex)) return FMatrix::Identity;
  return SpaceBases[BoneIndex] * LocalToWorld;
}

FVector USkeletalMeshComponent::GetBoneLocation(FName BoneName) const {
  const INT Index = MatchRefBone(BoneName);
  return Index != INDEX_NONE && SpaceBases.IsValidIndex(Index) ? GetBoneMatrix(Index).GetOrigin() : GetOrigin();
}

FQuat USkeletalMeshComponent::GetBoneQuaternion(FName BoneName) const {
  const INT Index = MatchRefBone(BoneName);
  if (Index == INDEX_NONE || !SpaceBases.IsValidIndex(Index)) return FQuat(0.f, 0.f, 0.f, 1.f);
  return FQuat(GetBoneMatrix(Index).GetMatrixWithoutScale());
}

USkeletalMeshSocket* USkeletalMeshComponent::GetSocketByName(FName SocketName) const {
  return SkeletalMesh ? SkeletalMesh->FindSocket(SocketName) : nullptr;
}

UBOOL USkeletalMeshComponent::GetSocketMatrix(FName SocketName, FMatrix& OutMatrix) const {
  const USkeletalMeshSocket* Socket = GetSocketByName(SocketName);
  if (!Socket) return FALSE;
  const INT Bone = MatchRefBone(Socket->BoneName);
  if (Bone == INDEX_NONE || !SpaceBases.IsValidIndex(Bone)) return FALSE;
  OutMatrix = FScaleMatrix(Socket->RelativeScale) *
              FRotationTranslationMatrix(Socket->RelativeRotation, Socket->RelativeLocation) * GetBoneMatrix(Bone);
  return TRUE;
}

UBOOL USkeletalMeshComponent::GetSocketWorldLocationAndRotation(FName SocketName, FVector& OutLocation,
                                                                FRotator* OutRotation) const {
  FMatrix Socket;
  if (!GetSocketMatrix(SocketName, Socket)) return FALSE;
  OutLocation = Socket.GetOrigin();
  if (OutRotation) *OutRotation = Socket.Rotator();
  return TRUE;
}

UBOOL USkeletalMeshComponent::AttachComponent(UActorComponent* Component, FName BoneName,
                                              const FVector& RelativeLocation, const FRotator& RelativeRotation,
                                              const FVector& RelativeScale) {
  if (!Component || Component == this) return FALSE;
  if (MatchRefBone(BoneName) == INDEX_NONE) {
    debugf(NAME_Warning, "%s: cannot attach %s to the unknown bone %s", *GetPathName(), *Component->GetName(),
           *BoneName.ToString());
    return FALSE;
  }
  // A component hangs on one bone of one mesh at a time.
  if (USkeletalMeshComponent* OldParent = Cast<USkeletalMeshComponent>(Component->AttachParent)) {
    OldParent->DetachComponent(Component);
  }
  Component->ConditionalDetach();
  FSkelMeshAttachment Attachment;
  Attachment.Component = Component;
  Attachment.BoneName = BoneName;
  Attachment.RelativeLocation = RelativeLocation;
  Attachment.RelativeRotation = RelativeRotation;
  Attachment.RelativeScale = RelativeScale;
  Attachments.AddItem(Attachment);
  Component->AttachParent = this;
  if (IsAttached()) Component->ConditionalAttach(GetWorld(), Owner, AttachmentParentToWorld(Attachment));
  return TRUE;
}

UBOOL USkeletalMeshComponent::AttachComponentToSocket(UActorComponent* Component, FName SocketName) {
  const USkeletalMeshSocket* Socket = GetSocketByName(SocketName);
  if (!Socket) {
    debugf(NAME_Warning, "%s: no socket %s to attach %s to", *GetPathName(), *SocketName.ToString(),
           *GetNameSafe(Component));
    return FALSE;
  }
  return AttachComponent(Component, Socket->BoneName, Socket->RelativeLocation, Socket->RelativeRotation,
                         Socket->RelativeScale);
}

void USkeletalMeshComponent::DetachComponent(UActorComponent* Component) {
  if (!Component) return;
  for (INT i = Attachments.Num() - 1; i >= 0; --i) {
    if (Attachments[i].Component != Component) continue;
    Attachments.Remove(i);
    if (Component->AttachParent == this) {
      Component->AttachParent = nullptr;
      Component->ConditionalDetach();
    }
  }
}

UBOOL USkeletalMeshComponent::IsComponentAttached(const UActorComponent* Component, FName BoneName) const {
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component == Component && (BoneName.IsNone() || Attachment.BoneName == BoneName)) return TRUE;
  }
  return FALSE;
}

UBOOL USkeletalMeshComponent::SetAnimVariable(FName VariableName, FLOAT Value) {
  if (VariableName.IsNone()) return FALSE;
  AnimVariables.Set(VariableName, Value);
  return TRUE;
}

UBOOL USkeletalMeshComponent::GetAnimVariable(FName VariableName, FLOAT& OutValue) const {
  const FLOAT* Found = AnimVariables.Find(VariableName);
  if (!Found) return FALSE;
  OutValue = *Found;
  return TRUE;
}

void USkeletalMeshComponent::UpdateBounds() {
  FBox Box(0);
  for (const FMatrix& Bone : SpaceBases) Box += (Bone * LocalToWorld).GetOrigin();
  if (Box.IsValid) {
    Bounds = FBoxSphereBounds(Box);
  } else {
    Super::UpdateBounds();
  }
}

void USkeletalMeshComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component) ObjectArray.AddItem(Attachment.Component);
  }
}

FMatrix USkeletalMeshComponent::AttachmentParentToWorld(const FSkelMeshAttachment& Attachment) const {
  const INT Bone = MatchRefBone(Attachment.BoneName);
  return FScaleMatrix(Attachment.RelativeScale) *
         FRotationTranslationMatrix(Attachment.RelativeRotation, Attachment.RelativeLocation) * GetBoneMatrix(Bone);
}

void USkeletalMeshComponent::UpdateAttachments() {
  // An attachment collected behind our back (its reference was cleared) is dropped.
  for (INT i = Attachments.Num() - 1; i >= 0; --i) {
    if (!Attachments[i].Component || Attachments[i].Component->IsPendingKill()) Attachments.Remove(i);
  }
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    UActorComponent* Component = Attachment.Component;
    if (Component->IsAttached()) {
      Component->ConditionalUpdateTransform(AttachmentParentToWorld(Attachment));
    } else {
      Component->ConditionalAttach(GetWorld(), Owner, AttachmentParentToWorld(Attachment));
    }
  }
}

void USkeletalMeshComponent::Attach() {
  if (SpaceBases.Num() == 0) RefreshBoneTransforms();
  Super::Attach();
  UpdateAttachments();
}

void USkeletalMeshComponent::Detach() {
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component) Attachment.Component->ConditionalDetach();
  }
  Super::Detach();
}

void USkeletalMeshComponent::UpdateTransform() {
  Super::UpdateTransform();
  UpdateAttachments();
}
