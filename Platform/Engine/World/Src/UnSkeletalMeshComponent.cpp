// Skeletal meshes: skeletons, sockets, poses, animation on the worker pool, components hung on
// bones, and the meshes' view distances.
#include "UnSkeletalMeshComponent.h"

#include "UnFaceFX.h"

#include "UnMaterial.h"
#include "UnShroudAsset.h"

#include "UnPhysicsAsset.h"

#include "BoundsDistanceJob.h"
#include "UnActor.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimNodeHumanIK.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnSync.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(USkeletalMeshSocket) {
  PROPERTY(SocketName, CPF_Edit);
  PROPERTY(BoneName, CPF_Edit);
  PROPERTY(RelativeLocation, CPF_Edit);
  PROPERTY(RelativeRotation, CPF_Edit);
  PROPERTY(RelativeScale, CPF_Edit);
}

IMPLEMENT_STRUCT(FSocketTransformRecord, Engine) {
  PROPERTY(SocketName);
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY(Scale);
}

IMPLEMENT_STRUCT(FMeshBoneDescription, Engine) {
  PROPERTY(Name);
  PROPERTY(ParentName);
  PROPERTY(Position);
}

IMPLEMENT_CLASS(USkeletalMesh) {
  PROPERTY(Sockets, CPF_Edit);
  PROPERTY(Bones, CPF_Edit);
  PROPERTY(SkelMirrorAxis, CPF_Edit);
  PROPERTY(SkelMirrorFlipAxis, CPF_Edit);
  // Game additions.
  PROPERTY(mSocketTransforms, CPF_Edit);
  PROPERTY_BOOL(bUseSimpleLineCollision, CPF_Edit);
  PROPERTY_BOOL(bUseSimpleBoxCollision, CPF_Edit);
  PROPERTY_FORWARD(TraceCollisionMeshUsage, UTraceCollisionMeshUsage, CPF_Edit);
  PROPERTY(DefaultZudidStateName, CPF_Edit);
  PROPERTY_FORWARD(ZudidStates, UZudidState, CPF_Edit);
  PROPERTY(mShroudAsset, CPF_Edit);
  PROPERTY(mShroudMaterials, CPF_Edit);
  PROPERTY(ShroudEntries, CPF_Edit);
  PROPERTY(LODSectionCounts, CPF_Edit);
  PROPERTY(FaceFXAsset, CPF_Edit);
}

IMPLEMENT_STRUCT(FShroudClothEntry, Engine) {
  PROPERTY(Asset);
  PROPERTY(Materials);
}

// The Bones list is only a source for RefSkeleton: it is read when the skeleton is empty, and in
// order, so the root has to stand first and a parent before its children. A bone that AddBone
// refuses is logged and left out, and its children are then refused as well.
void USkeletalMesh::PostLoad() {
  Super::PostLoad();
  if (RefSkeleton.Num() == 0) {
    for (const FMeshBoneDescription& Bone : Bones) {
      if (AddBone(Bone.Name, Bone.ParentName, Bone.Position) == INDEX_NONE) {
        debugf(NAME_Warning, TEXT("%s: the bone %s cannot be added under '%s'"), *GetPathName(), *Bone.Name.ToString(),
               *Bone.ParentName.ToString());
      }
    }
  }
  // AddBone doesn't keep the inverse matrices up to date, so this comes after the last bone.
  CalculateInvRefMatrices();
}

// Chains each bone's local matrix onto its parent's and stores the inverse, which takes a point
// from mesh space into the bone's space. With unrotated bones at 10 and then 5 along X, the second
// bone's matrix sits at 15 and its inverse moves by -15.
void USkeletalMesh::CalculateInvRefMatrices() {
  const INT Count = RefSkeleton.Num();
  TArray<FMatrix> ComponentSpace;
  RefBasesInvMatrix.Empty();
  for (INT Bone = 0; Bone < Count; ++Bone) {
    const INT Parent = RefSkeleton(Bone).ParentIndex;
    const FMatrix Local = RefSkeleton(Bone).BonePos.ToMatrix();
    ComponentSpace.AddItem(Parent >= 0 && Parent < Bone ? Local * ComponentSpace(Parent) : Local);
    RefBasesInvMatrix.AddItem(ComponentSpace(Bone).Inverse());
  }
}

// Returns the new bone's index, or INDEX_NONE for a nameless or duplicate bone, an unknown parent
// or a second root. Since the parent must already be present, ParentIndex is below the new bone's
// own index, which the single forward passes over the skeleton depend on.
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
  // The skeleton that animation reads is rebuilt at the next GetAnimSkeleton, so several bones
  // added in a row cost one rebuild.
  bSkeletonDirty = TRUE;
  return RefSkeleton.AddItem(Bone);
}

// Hands out the animation view of the skeleton, rebuilding it first if bones were added. The
// rebuild writes over the same member that earlier callers got a reference to, and raises
// SkeletonVersion; EnsureAnimTree compares that version to know when its tree has to be
// initialized again.
const FAnimSkeleton& USkeletalMesh::GetAnimSkeleton() {
  if (!bSkeletonDirty) return AnimSkeleton;
  bSkeletonDirty = FALSE;
  ++SkeletonVersion;
  FAnimSkeleton& S = AnimSkeleton;
  S = FAnimSkeleton();
  for (INT i = 0; i < RefSkeleton.Num(); ++i) {
    const FMeshBone& Bone = RefSkeleton[i];
    S.BoneNames.AddItem(Bone.Name);
    S.RefPose.AddItem(Bone.BonePos);
    // Parents are held as bytes, so the root's INDEX_NONE becomes 0; the root and its direct
    // children therefore both store 0.
    S.Parents.AddItem((BYTE)(Bone.ParentIndex > 0 ? Bone.ParentIndex : 0));
    FMirrorTableEntry Mirror;
    Mirror.mSourceIndex = i;
    if (SkelMirrorTable.IsValidIndex(i)) {
      Mirror = SkelMirrorTable[i];
      // A source outside the skeleton mirrors in place.
      if (Mirror.mSourceIndex < 0 || Mirror.mSourceIndex >= RefSkeleton.Num()) Mirror.mSourceIndex = i;
    }
    S.MirrorTable.AddItem(Mirror);
  }
  S.MirrorAxis = SkelMirrorAxis;
  S.DefaultFlipAxis = SkelMirrorFlipAxis;
  return S;
}

INT USkeletalMesh::MatchRefBone(FName BoneName) const {
  if (BoneName.IsNone()) return INDEX_NONE;
  for (INT i = 0; i < RefSkeleton.Num(); ++i) {
    if (RefSkeleton[i].Name == BoneName) return i;
  }
  return INDEX_NONE;
}

// Refuses a nameless or duplicate socket and one on a bone the skeleton lacks, so bones have to be
// added before their sockets.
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

IMPLEMENT_ENUM(ERootMotionMode, Engine, "RMM_Translate", "RMM_Velocity", "RMM_Ignore", "RMM_Accel", "RMM_Relative",
               "RMM_MAX")
IMPLEMENT_ENUM(ERootMotionRotationMode, Engine, "RMRM_Ignore", "RMRM_RotateActor", "RMRM_MAX")

IMPLEMENT_STRUCT(FSkeletalMeshComponentStateRecord, Engine) {
  PROPERTY(Translation);
  PROPERTY(Rotation);
  PROPERTY_BOOL(bHiddenGame);
  PROPERTY_INT(AnimUpdateFlags);
}

void USkeletalMeshComponent::SaveState(FSkeletalMeshComponentStateRecord& OutRecord) const {
  OutRecord.Translation = Translation;
  OutRecord.Rotation = Rotation;
  OutRecord.bHiddenGame = HiddenGame;
  OutRecord.AnimUpdateFlags = AnimUpdateFlags;
}

void USkeletalMeshComponent::LoadState(const FSkeletalMeshComponentStateRecord& Record) {
  SetTranslation(Record.Translation);
  SetRotation(Record.Rotation);
  SetHiddenGame(Record.bHiddenGame);
  AnimUpdateFlags = Record.AnimUpdateFlags;
}

IMPLEMENT_CLASS(USkeletalMeshComponent) {
  PROPERTY(SkeletalMesh, CPF_Edit);
  PROPERTY(AnimTreeTemplate, CPF_Edit);
  PROPERTY(AnimSets, CPF_Edit);
  PROPERTY_INT(AnimUpdateFlags, CPF_Transient);
  PROPERTY_BOOL(bUpdateSkelWhenNotRendered, CPF_Edit);
  PROPERTY_BOOL(bPauseAnims, CPF_Edit);
  PROPERTY(RootMotionMode, CPF_Edit);
  PROPERTY(PreviousRootMotionMode, CPF_Transient);
  PROPERTY(RootMotionRotationMode, CPF_Edit);
  PROPERTY_FORWARD(ZudidStack, UZudidStack, CPF_Edit);
  PROPERTY(PhysicsAsset, CPF_Edit);
  PROPERTY(PhysicsAssetInstance, CPF_Transient);
  PROPERTY_INT(SkelPhysicsFlags, CPF_Transient);
  PROPERTY(ClothBlendRemainingMs, CPF_Transient);
  PROPERTY(WindVelocity);
  PROPERTY(LODStates, CPF_Transient);
  PROPERTY(MaterialVisibility, CPF_Transient);
  PROPERTY(LODRefreshCounts, CPF_Transient);
  PROPERTY(ParentAnimComponent, CPF_Transient);
  NATIVE(CreateSkeletalMeshComponentPersistentRecord);
  NATIVE(ApplySkeletalMeshComponentPersistentRecord);
}

IMPLEMENT_STRUCT(FSkelMeshSectionState, Engine) {
  PROPERTY_BOOL(bVisible);
  PROPERTY_INT(Flags);
}

IMPLEMENT_STRUCT(FSkelMeshLODState, Engine) { PROPERTY(Sections); }

USkeletalMeshComponent::USkeletalMeshComponent() {
  // Meshes collide through their physics bodies, which this platform does not simulate.
  CollideActors = 0;
  BlockActors = 0;
}

// Swaps the mesh and rebuilds what depends on it. What was built on the old mesh (tree, limb rig,
// chain, cloth, face) is let go before the pointer changes, then the pose returns to the new
// reference pose. The limb rig and the chain are not rebuilt here; callers have to set them again.
void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh) {
  AnimTree.Release();
  IKRig.reset();
  HumanIK.reset();
  // The cloth is the mesh's: an attached component wears the new mesh's at once.
  ReleaseClothInstances();
  FaceFXInstance.reset();
  SkeletalMesh = NewMesh;
  InitLODStates();
  if (IsAttached()) {
    CreateClothInstances();
    CreateFaceFXInstance();
  }
  ResetToRefPose();
  // What hangs on bones the new mesh lacks falls off.
  for (INT i = Attachments.Num() - 1; i >= 0; --i) {
    if (MatchRefBone(Attachments[i].BoneName) == INDEX_NONE) DetachComponent(Attachments[i].Component);
  }
  // This comes after the detaching: UpdateAttachments would place a component whose bone is
  // missing by GetBoneMatrix's identity fallback.
  RefreshBoneTransforms();
}

FName USkeletalMeshComponent::GetBoneName(INT BoneIndex) const {
  return SkeletalMesh && SkeletalMesh->RefSkeleton.IsValidIndex(BoneIndex) ? SkeletalMesh->RefSkeleton[BoneIndex].Name
                                                                           : FName();
}

// Changes the local atom only. Bone matrices, bounds and attachments keep the old pose until
// RefreshBoneTransforms, so several bones can be set before one refresh.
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

// Turns the local atoms into component-space matrices in one pass, parent before child, then moves
// bounds and attachments along. With unrotated bones at 10 and then 5 along X, SpaceBases holds 10
// and 15.
void USkeletalMeshComponent::RefreshBoneTransforms() {
  // A pose of the wrong length can't be matched to the skeleton, so it is replaced. Without a mesh
  // this empties the atoms, and the loop below never touches the null pointer.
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

// The pose is in component space and LocalToWorld is applied on each query, so moving the
// component needs no new pose. An index out of range gives the identity, which is the world's
// origin and not the component's.
FMatrix USkeletalMeshComponent::GetBoneMatrix(INT BoneIndex) const {
  if (!SpaceBases.IsValidIndex(BoneIndex)) return FMatrix::Identity;
  return SpaceBases[BoneIndex] * LocalToWorld;
}

FVector USkeletalMeshComponent::GetBoneLocation(FName BoneName) const {
  const INT Index = MatchRefBone(BoneName);
  return Index != INDEX_NONE && SpaceBases.IsValidIndex(Index) ? GetBoneMatrix(Index).GetOrigin() : GetOrigin();
}

// Scale is stripped before the conversion, because a quaternion holds rotation only. An unknown
// bone gives no rotation at all, not the component's.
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
  // Applied left to right: scale, then the socket's rotation and offset, then the bone. With scale
  // 2, offset 5 and an unrotated bone at 100 along X, a point at 1 goes to 2, 7 and 107; the scale
  // doesn't stretch the socket's own offset.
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

// Hangs a component on a bone by recording an attachment and placing the component from it. When
// this mesh isn't attached itself, only the record is made, and UpdateAttachments attaches the
// component once the mesh is.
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

// The socket is resolved to its bone and offsets at once and not remembered, so later edits to the
// socket don't move the component.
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

// Walks backwards because Remove shifts the entries behind the removed one. The record goes in any
// case, but the component itself is detached only if this mesh is still its parent.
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

// Bookkeeping only: the component isn't attached here. A pair of socket and name is unique, and
// registering the pair again is refused even for another component.
UBOOL USkeletalMeshComponent::RegisterSocketComponent(UActorComponent* Component, FName SocketName,
                                                     const FString& Name) {
  if (!Component || IsSocketComponentRegistered(SocketName, Name)) return FALSE;
  FSocketComponentEntry Entry;
  Entry.Component = Component;
  Entry.SocketName = SocketName;
  Entry.Name = Name;
  SocketComponents.AddItem(Entry);
  return TRUE;
}

UBOOL USkeletalMeshComponent::IsSocketComponentRegistered(FName SocketName, const FString& Name) const {
  for (const FSocketComponentEntry& Entry : SocketComponents) {
    if (Entry.SocketName == SocketName && Entry.Name == Name) return TRUE;
  }
  return FALSE;
}

// An empty Name and a None socket each match everything: with both left open, all registered
// components go.
void USkeletalMeshComponent::DetachSocketComponents(const FString& Name, FName SocketName) {
  for (INT i = SocketComponents.Num() - 1; i >= 0; --i) {
    // A copy, since the entry's slot is gone after Remove and the component is still needed.
    const FSocketComponentEntry Entry = SocketComponents[i];
    if ((Name.Len() && Entry.Name != Name) || (!SocketName.IsNone() && Entry.SocketName != SocketName)) continue;
    SocketComponents.Remove(i);
    DetachComponent(Entry.Component);
  }
}

UBOOL USkeletalMeshComponent::IsComponentAttached(const UActorComponent* Component, FName BoneName) const {
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component == Component && (BoneName.IsNone() || Attachment.BoneName == BoneName)) return TRUE;
  }
  return FALSE;
}

// Inputs are stored as raw bytes under the variable's key. The setters differ only in the type and
// size they hand over, so a value has to be read back as the type it was written with.
UBOOL USkeletalMeshComponent::SetAnimVariable(FName VariableName, FLOAT Value) {
  return AnimTree.GetInputs().Write(GetAnimInputKey(VariableName), &Value, sizeof(Value));
}

UBOOL USkeletalMeshComponent::SetAnimVariableInt(FName VariableName, INT Value) {
  return AnimTree.GetInputs().Write(GetAnimInputKey(VariableName), &Value, sizeof(Value));
}

UBOOL USkeletalMeshComponent::SetAnimVariable2D(FName VariableName, const FVector2D& Value) {
  const FLOAT Parts[2] = {Value.X, Value.Y};
  return AnimTree.GetInputs().Write(GetAnimInputKey(VariableName), Parts, sizeof(Parts));
}

UBOOL USkeletalMeshComponent::GetAnimVariable(FName VariableName, FLOAT& OutValue) const {
  return const_cast<FAnimTreeInstance&>(AnimTree).GetInputs().Read(GetAnimInputKey(VariableName), &OutValue,
                                                                    sizeof(OutValue));
}

UBOOL USkeletalMeshComponent::GetAnimVariableInt(FName VariableName, INT& OutValue) const {
  return const_cast<FAnimTreeInstance&>(AnimTree).GetInputs().Read(GetAnimInputKey(VariableName), &OutValue,
                                                                    sizeof(OutValue));
}

UBOOL USkeletalMeshComponent::HasAnimVariable(FName VariableName) const {
  return !VariableName.IsNone() &&
         const_cast<FAnimTreeInstance&>(AnimTree).GetInputs().FindEntry(GetAnimInputKey(VariableName)) != INDEX_NONE;
}

// The names and the flag words are two arrays with the same index, so both grow together. Setting
// 5 and then clearing 1 leaves 4. Clearing bits of an unknown name still adds an entry of 0.
void USkeletalMeshComponent::SetAnimNodeFlags(FName NodeName, DWORD Bits, UBOOL bSet) {
  if (NodeName.IsNone()) return;
  INT Index = AnimNodeFlagNames.FindItemIndex(NodeName);
  if (Index == INDEX_NONE) {
    Index = AnimNodeFlagNames.AddItem(NodeName);
    AnimNodeFlagWords.AddItem(0);
  }
  if (bSet) AnimNodeFlagWords(Index) |= Bits;
  else AnimNodeFlagWords(Index) &= ~Bits;
}

DWORD USkeletalMeshComponent::GetAnimNodeFlags(FName NodeName) const {
  const INT Index = AnimNodeFlagNames.FindItemIndex(NodeName);
  return Index == INDEX_NONE ? 0 : AnimNodeFlagWords(Index);
}

// ---- animation ----

void USkeletalMeshComponent::SetAnimTreeTemplate(UAnimTree* NewTemplate) {
  // The same template changes nothing only while its tree is initialized; otherwise the tree is
  // released and left to EnsureAnimTree.
  if (NewTemplate == AnimTreeTemplate && AnimTree.IsInitialized()) return;
  AnimTree.Release();
  AnimTreeTemplate = NewTemplate;
}

void USkeletalMeshComponent::SetAnimSets(const TArray<UAnimSet*>& NewSets) {
  // The tree was initialized with the sets searched at that time, so a new list needs a new tree.
  AnimTree.Release();
  AnimSets = NewSets;
}

UAnimSequence* USkeletalMeshComponent::FindAnimSequence(FName SequenceName) const {
  if (SequenceName.IsNone()) return nullptr;
  // The search runs from the last set to the first: a sequence in a later set hides one of the
  // same name in an earlier set.
  for (INT i = AnimSets.Num() - 1; i >= 0; --i) {
    if (UAnimSequence* Sequence = AnimSets(i) ? AnimSets(i)->FindAnimSequence(SequenceName) : nullptr) return Sequence;
  }
  return nullptr;
}

// Initializes the tree on first use and again when the mesh's skeleton has changed. FALSE means
// there is no template, no mesh, or an initialization that failed; callers then give up without
// touching the pose.
UBOOL USkeletalMeshComponent::EnsureAnimTree() {
  if (!AnimTreeTemplate || !SkeletalMesh) return FALSE;
  // Comes before the version test, because this call is what raises the version after bones were
  // added.
  const FAnimSkeleton& Skeleton = SkeletalMesh->GetAnimSkeleton();
  if (AnimTree.IsInitialized() && AnimSkeletonVersion == SkeletalMesh->GetSkeletonVersion()) return TRUE;
  TArray<UAnimSet*> Searched;
  GetSearchedAnimSets(Searched);
  AnimTree.Init(AnimTreeTemplate->GetCompiledTree(), &Skeleton, this, Searched);
  AnimSkeletonVersion = SkeletalMesh->GetSkeletonVersion();
  return AnimTree.IsInitialized();
}

// Takes in what the workers finished: the pose first, then the limb rig over it, then the chain,
// and last the matrices. UpdateAnimation calls it before starting new work, so a pose shows one
// update late unless a caller finishes it earlier.
void USkeletalMeshComponent::FinishAnimation() {
  const UBOOL bPose = AnimTree.FinishJobs();
  const UBOOL bLimbs = IKRig && IKRig->Finish();
  if (!bPose && !bLimbs) return;
  if (!SkeletalMesh || LocalAtoms.Num() != SkeletalMesh->RefSkeleton.Num()) ResetToRefPose();
  if (bPose) {
    const TArray<FBoneTransform>& Pose = AnimTree.GetOutputPose();
    // Only the bones the tree requires are taken over; the others keep the atoms they had.
    for (BYTE Bone : AnimTree.GetRequiredBones()) {
      if (LocalAtoms.IsValidIndex(Bone) && Pose.IsValidIndex(Bone)) LocalAtoms[Bone] = Pose[Bone];
    }
    FBoneTransform Root;
    // A pose without root motion sets the delta back to the default atom, so the last pose's
    // motion isn't added twice.
    RootMotionDelta = AnimTree.GetOutputRootMotion(Root) ? FBoneAtom(Root) : FBoneAtom();
    // The owner sees every pose's motion first, none included (a warp makes motion of its own):
    // what it leaves there is what the movement gets.
    if (Owner) Owner->OnRootMotionExtracted(this, PendingPoseSeconds);
    RootMotionTranslation += RootMotionDelta.Translation;
    // The pose after a change of mode is the first made under the new one.
    PreviousRootMotionMode = RootMotionMode;
  }
  if (IKRig) IKRig->Apply(LocalAtoms);
  if (HumanIK) HumanIK->Update(*this, PendingPoseSeconds);
  RefreshBoneTransforms();
}

// Copies the parent's local atoms bone by bone, matched by name, so the two skeletons may differ
// in order and size. A bone the parent lacks keeps its own atom.
UBOOL USkeletalMeshComponent::UpdateFromParentAnimComponent() {
  const USkeletalMeshComponent* Parent = ParentAnimComponent;
  if (!Parent || !Parent->SkeletalMesh || !SkeletalMesh) return FALSE;
  const TArray<FMeshBone>& Bones = SkeletalMesh->RefSkeleton;
  if (LocalAtoms.Num() != Bones.Num()) ResetToRefPose();
  for (INT Index = 0; Index < Bones.Num(); ++Index) {
    const INT ParentIndex = Parent->MatchRefBone(Bones[Index].Name);
    if (Parent->LocalAtoms.IsValidIndex(ParentIndex)) LocalAtoms[Index] = Parent->LocalAtoms[ParentIndex];
  }
  RefreshBoneTransforms();
  return TRUE;
}

// One update: finish the last pose, advance the tree, then record the next pose and submit it to
// the workers. A mesh that follows a parent component copies that one's atoms instead and returns
// before its own tree is ticked.
void USkeletalMeshComponent::UpdateAnimation(FLOAT DeltaSeconds) {
  FinishAnimation();
  if (ParentAnimComponent) {
    if (!bPauseAnims) UpdateFromParentAnimComponent();
    return;
  }
  if (bPauseAnims || !EnsureAnimTree()) return;
  AnimTree.Tick(DeltaSeconds, AnimUpdateFlags);
  // The tree is already ticked here, so animation time goes on while the mesh is out of view; only
  // the posing is saved. bLastInView comes from the view distance batch.
  if (!bUpdateSkelWhenNotRendered && !bLastInView) return;
  if (Owner && !Owner->ShouldUpdateSkeleton()) return;
  FJobListHandle& List = GetAnimationJobList();
  if (AnimTree.RecordPose(List)) {
    PendingPoseSeconds = DeltaSeconds;
    AnimTree.SubmitJobs();
  }
  // The limbs start from LocalAtoms, the last finished pose, because the new one is still with the
  // workers.
  if (IKRig && IKRig->IsReaching() && LocalAtoms.Num() == SkeletalMesh->RefSkeleton.Num()) {
    IKRig->Submit(LocalAtoms, SkeletalMesh->GetAnimSkeleton(), List);
  }
}

// Fails for an unknown node and for one that isn't a sequence node. The tree is built first if
// needed, so this works before the first update.
UBOOL USkeletalMeshComponent::PlayAnim(FName NodeName, UBOOL bLoop, FLOAT Rate, FLOAT StartTime) {
  if (!EnsureAnimTree()) return FALSE;
  const INT Node = AnimTree.FindNodeByName(NodeName);
  if (Node == INDEX_NONE || !AnimTree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  AnimTree.GetHandler(Node).PlayAnim(AnimTree, AnimTree.GetConst(Node), AnimTree.GetInstance(Node), bLoop, Rate,
                                     StartTime);
  return TRUE;
}

UBOOL USkeletalMeshComponent::StopAnim(FName NodeName) {
  if (!EnsureAnimTree()) return FALSE;
  const INT Node = AnimTree.FindNodeByName(NodeName);
  if (Node == INDEX_NONE || !AnimTree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  AnimTree.GetHandler(Node).StopAnim(AnimTree, AnimTree.GetConst(Node), AnimTree.GetInstance(Node));
  return TRUE;
}

// The old chain goes first, so a failed Init leaves none at all. A null Root is the way to clear
// it and counts as success.
UBOOL USkeletalMeshComponent::SetHumanIKChain(UAnimNodeHumanIKBase* Root, const TArray<FHumanIKBoneBinding>& Bindings) {
  HumanIK.reset();
  if (!Root) return TRUE;
  auto Chain = std::make_unique<FSkeletalMeshHumanIK>();
  if (!Chain->Init(*this, Root, Bindings)) return FALSE;
  HumanIK = std::move(Chain);
  return TRUE;
}

UBOOL USkeletalMeshComponent::SetIKLimbs(const TArray<FAnimIKLimb>& Limbs) {
  IKRig.reset();
  // No limbs means the rig is cleared, which succeeds even without a mesh; limbs without a mesh
  // fail.
  if (!SkeletalMesh || Limbs.Num() == 0) return Limbs.Num() == 0;
  auto Rig = std::make_unique<FAnimIKRig>();
  if (!Rig->Init(SkeletalMesh->GetAnimSkeleton(), Limbs)) return FALSE;
  IKRig = std::move(Rig);
  return TRUE;
}

void USkeletalMeshComponent::SetIKTarget(INT Limb, const FVector& Target, FLOAT Reach) {
  if (IKRig) IKRig->SetEffector(Limb, Target, Reach);
}

void USkeletalMeshComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // A body without a mesh has nothing to animate, simulate or sync: only what others read of it
  // is kept up.
  if (!SkeletalMesh && !AnimTree.HasJobsInFlight() && !IKRig && !ZudidStack && ClothBlendRemainingMs == 0 &&
      !FaceFXInstance) {
    if (PendingBoneForces.Max() > 0) PendingBoneForces.Empty();
    UpdateCloth();
    return;
  }
  UpdateAnimation(DeltaSeconds);
  TickZudidStack(DeltaSeconds);
  // The frame's bone forces are spent: the bodies here are not simulated, and a force kept past
  // its frame would pile up.
  PendingBoneForces.Empty();
  AdvanceClothBlend(DeltaSeconds);
  UpdateCloth();
  if (FaceFXInstance) FaceFXInstance->Tick(DeltaSeconds);
  TickFaceFXDialogue();
}

void USkeletalMeshComponent::BeginDestroy() {
  // This waits until no batch or render command points at the instances any more, so destruction
  // can block for a while.
  ReleaseClothInstances();
  FaceFXInstance.reset();
  ReleaseZudidStack();
  AnimTree.Release();
  IKRig.reset();
  HumanIK.reset();
  Super::BeginDestroy();
}

// The box holds the bones' world positions and not the skin, so bounds depend on the pose. One
// bone gives a box without extent; no bones leave it invalid, and the base class decides.
void USkeletalMeshComponent::UpdateBounds() {
  FBox Box(0);
  for (const FMatrix& Bone : SpaceBases) Box += (Bone * LocalToWorld).GetOrigin();
  if (Box.IsValid) {
    Bounds = FBoxSphereBounds(Box);
  } else {
    Super::UpdateBounds();
  }
}

// Attachments, socket entries, the chain's root and the dialogue object aren't among the
// properties registered for this class, so the collector is told of them here.
void USkeletalMeshComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  AnimTree.AddReferencedObjects(ObjectArray);
  if (HumanIK && HumanIK->GetRoot()) ObjectArray.AddItem((UObject*)HumanIK->GetRoot());
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component) ObjectArray.AddItem(Attachment.Component);
  }
  for (const FSocketComponentEntry& Entry : SocketComponents) {
    if (Entry.Component) ObjectArray.AddItem(Entry.Component);
  }
  if (FaceFXDialogueObject) ObjectArray.AddItem(FaceFXDialogueObject);
}

FMatrix USkeletalMeshComponent::AttachmentParentToWorld(const FSkelMeshAttachment& Attachment) const {
  const INT Bone = MatchRefBone(Attachment.BoneName);
  return FScaleMatrix(Attachment.RelativeScale) *
         FRotationTranslationMatrix(Attachment.RelativeRotation, Attachment.RelativeLocation) * GetBoneMatrix(Bone);
}

void USkeletalMeshComponent::UpdateAttachments() {
  // An attachment collected behind our back (its reference was cleared) is dropped.
  for (INT i = Attachments.Num() - 1; i >= 0; --i) {
    // Null entries must be gone before the second loop, which uses Component unchecked.
    if (!Attachments[i].Component || Attachments[i].Component->IsPendingKill()) Attachments.Remove(i);
  }
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    UActorComponent* Component = Attachment.Component;
    // A component recorded while the mesh was detached is attached now; the others only move.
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
  UpdateZudidStack();
  CreateClothInstances();
  CreateFaceFXInstance();
}

void USkeletalMeshComponent::Detach() {
  // The records stay in the list, so the next Attach brings the components back through
  // UpdateAttachments.
  for (const FSkelMeshAttachment& Attachment : Attachments) {
    if (Attachment.Component) Attachment.Component->ConditionalDetach();
  }
  ReleaseClothInstances();
  // A re-attachment keeps the face playing.
  if (!IsDetachingToReattach()) FaceFXInstance.reset();
  Super::Detach();
}

// SpaceBases is relative to the component, so a move only has to carry the attachments and the
// stack along.
void USkeletalMeshComponent::UpdateTransform() {
  Super::UpdateTransform();
  UpdateAttachments();
  UpdateZudidStack();
}

// ---- view distances ----

namespace {

// Writes each mesh's distance and view test where the mesh reads it in its next update (after the
// animation job list was waited for).
class FMeshDistanceSink : public FBoundsDistanceSink {
public:
  void UpdateItemDistance(FBoundsDistanceItem& Item, FLOAT ScaledDistanceSquared, UBOOL bInside) const override {
    USkeletalMeshComponent* Mesh = static_cast<USkeletalMeshComponent*>(Item.mOwner);
    Mesh->LastViewDistanceSquared = ScaledDistanceSquared;
    Mesh->bLastInView = bInside;
  }
};

// State of one batch, kept between calls because the jobs read it after the submitting call has
// returned. Up to 50 jobs are used, each with its own event.
struct FMeshDistanceUpdate {
  enum { MaxJobs = 50, ItemsPerGroup = 32 };
  FMeshDistanceUpdate() {
    for (INT i = 0; i < MaxJobs; ++i) {
      Done[i].Create(TRUE);
      DonePtr[i] = &Done[i];
    }
  }
  // A program that ends without shutting the engine down leaves the last batch running: its jobs
  // read the items and write the meshes, so they finish before the lists go.
  ~FMeshDistanceUpdate() { WaitForBatch(); }
  // The last batch's items are read until its jobs are done; each job signals its own event, so
  // waiting for them does not wait for the rest of the animation list.
  void WaitForBatch() {
    // Only the events of submitted jobs are waited for; nothing would signal the others.
    for (INT i = 0; i < JobsInFlight; ++i) Done[i].Wait();
    JobsInFlight = 0;
  }
  FMeshDistanceSink Sink;
  TArray<FBoundsDistanceItem> Items;
  TArray<FBoundsItemGroup> Groups;
  FBoundsPlaneGroup Planes;
  FBoundsDistanceParams Params;
  FEvent Done[MaxJobs];
  FEvent* DonePtr[MaxJobs];
  INT JobsInFlight = 0;
};

FMeshDistanceUpdate& MeshDistanceUpdate() {
  static FMeshDistanceUpdate Update;
  return Update;
}

// The four side planes of a view, facing out.
FBoundsPlaneGroup ViewSidePlanes(const FVector& Location, const FRotator& Rotation, FLOAT FOV, FLOAT AspectRatio) {
  const FMatrix View = FRotationMatrix(Rotation);
  const FVector Forward = View.GetAxis(0), Right = View.GetAxis(1), Up = View.GetAxis(2);
  // Half the horizontal angle in radians. The clamp keeps it under 90 degrees, where the tangent
  // would run off.
  const FLOAT Half = Clamp(FOV, 1.f, 179.f) * 0.5f * PI / 180.f;
  // The vertical angle follows from the tangents, not the angles: 90 degrees at an aspect of 1.778
  // gives 45 sideways and atan(1 / 1.778), about 29.4, upwards. An aspect of zero or less counts
  // as 1.
  const FLOAT HalfVertical = std::atan(std::tan(Half) / (AspectRatio > 0.f ? AspectRatio : 1.f));
  const FVector Normals[4] = {
      Right * std::cos(Half) - Forward * std::sin(Half),
      -Right * std::cos(Half) - Forward * std::sin(Half),
      Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
      -Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
  };
  FBoundsPlaneGroup Planes;
  for (INT i = 0; i < 4; ++i) {
    Planes.mNormalX[i] = Normals[i].X;
    Planes.mNormalY[i] = Normals[i].Y;
    Planes.mNormalZ[i] = Normals[i].Z;
    // All four planes pass through the view point, so a point is outside a plane when its dot
    // product with the normal is greater than this.
    Planes.mDistance[i] = Normals[i] | Location;
  }
  return Planes;
}

}  // namespace

// Starts one batch that measures the attached meshes against the view, and returns without waiting
// for it. The results reach LastViewDistanceSquared and bLastInView later, for a following
// UpdateAnimation.
void UpdateSkeletalMeshViewDistances(UWorld* World, const FVector& Location, const FRotator& Rotation, FLOAT FOV,
                                     FLOAT AspectRatio) {
  if (!World) return;
  FMeshDistanceUpdate& Update = MeshDistanceUpdate();
  FJobListHandle& List = GetAnimationJobList();
  // The lists below are reused, and the jobs of the last batch may still read them.
  Update.WaitForBatch();
  Update.Items.Reset();
  for (USkeletalMeshComponent* Mesh : World->GetAttachedSkeletalMeshes()) {
    // The jobs write to the mesh after this call, so one about to be destroyed is kept out.
    if (Mesh->IsPendingKill()) continue;
    FBoundsDistanceItem Item;
    Item.mId = (uint64)(UPTRINT)Mesh;
    Item.mCenter = Mesh->Bounds.Origin;
    Item.mExtent = Mesh->Bounds.BoxExtent;
    Item.mOwner = Mesh;
    Update.Items.AddItem(Item);
  }
  if (Update.Items.Num() == 0) return;
  Update.Planes = ViewSidePlanes(Location, Rotation, FOV, AspectRatio);
  Update.Params = FBoundsDistanceParams();
  Update.Params.mViewPoint = Location;
  Update.Params.mNumPlanes = 4;
  Update.Params.mSink = &Update.Sink;
  Update.Params.mPlanes = &Update.Planes;
  Update.Groups.Reset();
  // Groups point into Items, so this starts only when Items is complete: a later AddItem could
  // move the array. Seventy meshes give groups of 32, 32 and 6.
  for (INT First = 0; First < Update.Items.Num(); First += FMeshDistanceUpdate::ItemsPerGroup) {
    Update.Groups.AddItem({Update.Items.GetData() + First,
                           Min((INT)FMeshDistanceUpdate::ItemsPerGroup, Update.Items.Num() - First)});
  }
  // As many groups to a job as keeps the batch within its 50 jobs.
  const INT GroupsPerJob = (Update.Groups.Num() + FMeshDistanceUpdate::MaxJobs - 1) / FMeshDistanceUpdate::MaxJobs;
  // With the division rounded up, 1700 meshes make 54 groups, two to a job and 27 jobs; up to 1600
  // meshes, each group is a job of its own.
  for (INT First = 0; First < Update.Groups.Num(); First += GroupsPerJob) {
    FJobDesc Desc;
    SetupBoundsDistanceJob(Desc, Update.Groups.GetData() + First, Min(GroupsPerJob, Update.Groups.Num() - First),
                           &Update.Params);
    FEvent& Done = Update.Done[Update.JobsInFlight];
    // A signal left over from an earlier batch would otherwise end the wait before this job has
    // run.
    Done.Reset();
    Desc.mNotifier = &Update.DonePtr[Update.JobsInFlight];
    Desc.mFlags |= JOBF_TriggerNotifier;
    ++Update.JobsInFlight;
    List.Submit(&Desc);
  }
}

// The force is only noted, under the bone's name, and stays readable until this component's next
// Tick empties the list.
UBOOL USkeletalMeshComponent::AddForceToBone(FName BoneName, const FVector& Force, const FVector& Offset) {
  if (MatchRefBone(BoneName) == INDEX_NONE) return FALSE;
  PendingBoneForces.AddItem({BoneName, Force, Offset});
  return TRUE;
}

// == Game additions: sections and materials ==========================================================

void USkeletalMeshComponent::InitLODStates() {
  LODStates.Empty();
  // Section counts of 3 and 2 give two LODs with three and two sections. A mesh without counts
  // gets one LOD with a section per material of this component.
  if (SkeletalMesh && SkeletalMesh->LODSectionCounts.Num() > 0) {
    for (INT Count : SkeletalMesh->LODSectionCounts) {
      FSkelMeshLODState& LOD = LODStates[LODStates.AddItem(FSkelMeshLODState())];
      for (INT i = 0; i < Count; ++i) LOD.Sections.AddItem(FSkelMeshSectionState());
    }
  } else if (SkeletalMesh) {
    FSkelMeshLODState& LOD = LODStates[LODStates.AddItem(FSkelMeshLODState())];
    for (INT i = 0; i < Materials.Num(); ++i) LOD.Sections.AddItem(FSkelMeshSectionState());
  }
  MaterialVisibility.Empty();
  for (INT i = 0; i < Materials.Num(); ++i) MaterialVisibility.AddItem(TRUE);
  LODRefreshCounts.Empty();
  for (INT i = 0; i < LODStates.Num(); ++i) LODRefreshCounts.AddItem(0);
}

INT USkeletalMeshComponent::GetNumLODs() {
  // The states are built on demand, so even a query through here can change the component.
  if (LODStates.Num() == 0 && SkeletalMesh) InitLODStates();
  return LODStates.Num();
}

INT USkeletalMeshComponent::GetNumSections(INT LODIndex) {
  return LODIndex >= 0 && LODIndex < GetNumLODs() ? LODStates[LODIndex].Sections.Num() : 0;
}

// Both indexes are checked through GetNumSections, which answers 0 for a bad LOD. The pointer goes
// stale when InitLODStates rebuilds the list.
FSkelMeshSectionState* USkeletalMeshComponent::GetSection(INT LODIndex, INT SectionIndex) {
  if (SectionIndex < 0 || SectionIndex >= GetNumSections(LODIndex)) return nullptr;
  return &LODStates[LODIndex].Sections[SectionIndex];
}

void USkeletalMeshComponent::SetSectionVisible(INT LODIndex, INT SectionIndex, UBOOL bVisible, UBOOL bRefreshLOD,
                                               UBOOL bRefreshBounds) {
  FSkelMeshSectionState* Section = GetSection(LODIndex, SectionIndex);
  if (!Section) return;
  Section->bVisible = bVisible ? TRUE : FALSE;
  if (bRefreshLOD) RefreshLOD(LODIndex);
  if (bRefreshBounds) UpdateBounds();
}

void USkeletalMeshComponent::SetSectionFlag(INT LODIndex, INT SectionIndex, DWORD Flag, UBOOL bSet) {
  if (FSkelMeshSectionState* Section = GetSection(LODIndex, SectionIndex)) {
    if (bSet) Section->Flags |= Flag;
    else Section->Flags &= ~Flag;
  }
}

UBOOL USkeletalMeshComponent::IsSectionFlagSet(INT LODIndex, INT SectionIndex, DWORD Flag) {
  const FSkelMeshSectionState* Section = GetSection(LODIndex, SectionIndex);
  return Section && (Section->Flags & Flag) != 0;
}

void USkeletalMeshComponent::SetMaterialVisible(INT MaterialIndex, UBOOL bVisible) {
  // Materials may have grown or shrunk since the list was built; new entries start visible and
  // surplus ones are cut from the end.
  if (MaterialVisibility.Num() != Materials.Num()) {
    while (MaterialVisibility.Num() < Materials.Num()) MaterialVisibility.AddItem(TRUE);
    while (MaterialVisibility.Num() > Materials.Num()) MaterialVisibility.Remove(MaterialVisibility.Num() - 1);
  }
  if (MaterialVisibility.IsValidIndex(MaterialIndex)) MaterialVisibility[MaterialIndex] = bVisible ? TRUE : FALSE;
}

UBOOL USkeletalMeshComponent::IsMaterialVisible(INT MaterialIndex) {
  // A material the list doesn't cover yet is visible if it exists.
  if (!MaterialVisibility.IsValidIndex(MaterialIndex)) return Materials.IsValidIndex(MaterialIndex);
  return MaterialVisibility[MaterialIndex];
}

void USkeletalMeshComponent::RefreshLOD(INT LODIndex) {
  while (LODRefreshCounts.Num() < LODStates.Num()) LODRefreshCounts.AddItem(0);
  if (LODRefreshCounts.IsValidIndex(LODIndex)) ++LODRefreshCounts[LODIndex];
}

// ---- facial animation ----

void USkeletalMeshComponent::CreateFaceFXInstance() {
  if (FaceFXInstance || !SkeletalMesh || !SkeletalMesh->FaceFXAsset) return;
  FaceFXInstance = std::make_unique<FaceFX::FActorInstance>(this);
  for (UFaceFXAnimSet* Set : SkeletalMesh->FaceFXAsset->DefaultAnimSets) {
    if (Set) FaceFXInstance->MountAnimSet(&Set->GetKitSet());
  }
}

UBOOL USkeletalMeshComponent::PlayFaceFXAnim(UFaceFXAnimSet* AnimSet, const FString& AnimName, const FString& GroupName,
                                             USoundCue* Sound, QWORD DialogueId, FaceFX::IAnimListener* Listener) {
  // No instance exists before the component is attached or when the mesh has no FaceFX asset;
  // nothing plays then.
  if (!FaceFXInstance) return FALSE;
  if (AnimSet) FaceFXInstance->MountAnimSet(&AnimSet->GetKitSet());
  return FaceFXInstance->Play(GroupName.GetStdString(), AnimName.GetStdString(), Sound, DialogueId, Listener);
}

void USkeletalMeshComponent::StopFaceFXAnim() {
  if (FaceFXInstance) FaceFXInstance->Stop();
}

UBOOL USkeletalMeshComponent::IsPlayingFaceFXAnim() const { return FaceFXInstance && FaceFXInstance->IsPlaying(); }

void USkeletalMeshComponent::StopFaceFXSound() {
  // Lets go of the sound alone; unlike StopFaceFXAnim this doesn't call Stop on the instance.
  if (FaceFXInstance) FaceFXInstance->ReleaseSound();
}
