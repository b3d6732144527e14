// Skeletal meshes: a skeleton of named bones with a reference pose and named sockets, and the
// component that poses one, hangs other components on its bones and sockets, and keeps the
// animation variables the animation tree reads by name.
//
// Bone transforms ("space bases") are in the component's space, each bone's local transform
// composed with its parent's; world transforms add the component's LocalToWorld.
#pragma once

#include "UnMap.h"
#include "UnPrimitiveComponent.h"
#include "UnQuat.h"

// A bone's transform relative to its parent.
struct FBoneAtom {
  FQuat Rotation = FQuat(0.f, 0.f, 0.f, 1.f);
  FVector Translation;
  FLOAT Scale = 1.f;

  FBoneAtom() = default;
  FBoneAtom(const FQuat& InRotation, const FVector& InTranslation, FLOAT InScale = 1.f)
      : Rotation(InRotation), Translation(InTranslation), Scale(InScale) {}
  FMatrix ToMatrix() const;
};

struct FMeshBone {
  FName Name;
  // INDEX_NONE for the root.
  INT ParentIndex = INDEX_NONE;
  // The reference pose, relative to the parent.
  FBoneAtom BonePos;
};

// A named place on a bone.
class USkeletalMeshSocket : public UObject {
  DECLARE_CLASS(USkeletalMeshSocket, UObject, 0, Engine)

public:
  FName SocketName;
  FName BoneName;
  FVector RelativeLocation;
  FRotator RelativeRotation;
  FVector RelativeScale = FVector(1.f, 1.f, 1.f);
};

class USkeletalMesh : public UObject {
  DECLARE_CLASS(USkeletalMesh, UObject, 0, Engine)

public:
  TArray<USkeletalMeshSocket*> Sockets;

  // The skeleton; parents come before their children.
  TArray<FMeshBone> RefSkeleton;

  // Adds a bone under ParentName (NAME_None: a root, allowed only as the first bone). INDEX_NONE,
  // adding nothing, for a name already used or an unknown parent.
  INT AddBone(FName BoneName, FName ParentName, const FVector& Position,
              const FQuat& Orientation = FQuat(0.f, 0.f, 0.f, 1.f));
  INT MatchRefBone(FName BoneName) const;
  // A socket on a bone of this mesh; null, adding nothing, for an unknown bone or a name in use.
  USkeletalMeshSocket* AddSocket(FName SocketName, FName BoneName, const FVector& RelativeLocation = FVector(),
                                 const FRotator& RelativeRotation = FRotator());
  USkeletalMeshSocket* FindSocket(FName SocketName) const;
};

// A component hanging on a bone.
struct FSkelMeshAttachment {
  UActorComponent* Component = nullptr;
  FName BoneName;
  FVector RelativeLocation;
  FRotator RelativeRotation;
  FVector RelativeScale = FVector(1.f, 1.f, 1.f);
};

class USkeletalMeshComponent : public UPrimitiveComponent {
  DECLARE_CLASS(USkeletalMeshComponent, UPrimitiveComponent, 0, Engine)

public:
  USkeletalMesh* SkeletalMesh = nullptr;
  // The animation variables by name (booleans and integers as their numbers).
  TMap<FName, FLOAT> AnimVariables;

  // Native pose state: each bone's local transform, and its transform in component space.
  TArray<FBoneAtom> LocalAtoms;
  TArray<FMatrix> SpaceBases;
  TArray<FSkelMeshAttachment> Attachments;

  USkeletalMeshComponent();

  // Changes the mesh: the pose goes back to its reference pose; attachments to bones it lacks are
  // detached.
  void SetSkeletalMesh(USkeletalMesh* NewMesh);
  INT MatchRefBone(FName BoneName) const { return SkeletalMesh ? SkeletalMesh->MatchRefBone(BoneName) : INDEX_NONE; }
  FName GetBoneName(INT BoneIndex) const;
  // Poses one bone (relative to its parent); FALSE for an unknown bone. RefreshBoneTransforms
  // (or the next transform update) applies it.
  UBOOL SetBoneAtom(INT BoneIndex, const FBoneAtom& Atom);
  // Back to the reference pose.
  void ResetToRefPose();
  // Recomputes the space bases from the local atoms and moves what hangs on the bones.
  void RefreshBoneTransforms();

  // A bone's transform in the world; identity for an unknown bone.
  FMatrix GetBoneMatrix(INT BoneIndex) const;
  // The location of a bone in the world (the component's origin for an unknown bone).
  FVector GetBoneLocation(FName BoneName) const;
  FQuat GetBoneQuaternion(FName BoneName) const;
  USkeletalMeshSocket* GetSocketByName(FName SocketName) const;
  // A socket's world transform; FALSE, leaving the outputs, when the socket or its bone is unknown.
  UBOOL GetSocketWorldLocationAndRotation(FName SocketName, FVector& OutLocation,
                                          FRotator* OutRotation = nullptr) const;
  UBOOL GetSocketMatrix(FName SocketName, FMatrix& OutMatrix) const;

  // Hangs Component on a bone (detaching it from where it was). FALSE for an unknown bone, the
  // component itself or null.
  UBOOL AttachComponent(UActorComponent* Component, FName BoneName, const FVector& RelativeLocation = FVector(),
                        const FRotator& RelativeRotation = FRotator(),
                        const FVector& RelativeScale = FVector(1.f, 1.f, 1.f));
  UBOOL AttachComponentToSocket(UActorComponent* Component, FName SocketName);
  void DetachComponent(UActorComponent* Component);
  UBOOL IsComponentAttached(const UActorComponent* Component, FName BoneName = NAME_None) const;

  // Animation variables. Writing one creates it; reading a missing one is FALSE.
  UBOOL SetAnimVariable(FName VariableName, FLOAT Value);
  UBOOL SetAnimVariableBool(FName VariableName, UBOOL bValue) {
    return SetAnimVariable(VariableName, bValue ? 1.f : 0.f);
  }
  UBOOL SetAnimVariableInt(FName VariableName, INT Value) { return SetAnimVariable(VariableName, (FLOAT)Value); }
  UBOOL GetAnimVariable(FName VariableName, FLOAT& OutValue) const;
  UBOOL HasAnimVariable(FName VariableName) const { return AnimVariables.Find(VariableName) != nullptr; }

  void UpdateBounds() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

protected:
  void Attach() override;
  void Detach() override;
  void UpdateTransform() override;

private:
  FMatrix AttachmentParentToWorld(const FSkelMeshAttachment& Attachment) const;
  void UpdateAttachments();
};
