// Skeletal meshes: a skeleton of named bones with a reference pose and named sockets, and the
// component that poses one: it runs an animation tree over the mesh's animation sets, hangs
// other components on its bones and sockets, and keeps the animation variables the tree reads by
// name.
//
// Bone transforms ("space bases") are in the component's space, each bone's local transform
// composed with its parent's; world transforms add the component's LocalToWorld.
//
// Animation runs on the worker pool: each update the component takes the pose its last update
// asked for (once the animation job list has been waited for, as the main loop does before every
// frame), then ticks its tree and places the next pose's jobs. The pose therefore trails the tree
// by one update.
#pragma once

#include "UnAnimIK.h"
#include "UnAnimTree.h"
#include "UnBoneAtom.h"
#include "UnPrimitiveComponent.h"
#include "UnQuat.h"
#include "FaceFX.h"
#include "ShroudCloth.h"

#include "UnSkeletalMeshHumanIK.h"

#include <memory>
#include <vector>

class UAnimNodeHumanIKBase;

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

// Game additions: a socket's place relative to its mesh component.
struct FSocketTransformRecord {
  FName SocketName;
  FVector Location;
  FRotator Rotation;
  FVector Scale = FVector(1.f, 1.f, 1.f);
};
DECLARE_STRUCT(FSocketTransformRecord)
class UTraceCollisionMeshUsage;
class UZudidState;
class UShroudAsset;
class UFaceFXAnimSet;
class IGloamDialogueManagerInterface;
class UFaceFXAsset;
class USoundCue;
class UMaterialInterface;
namespace Shroud {
struct FClothInstance;
class FClothUpdateScheduler;
}

// Game additions: one cloth simulation of a mesh, with its own materials.
struct FShroudClothEntry {
  UShroudAsset* Asset = nullptr;
  TArray<UMaterialInterface*> Materials;
};
DECLARE_STRUCT(FShroudClothEntry)

// A bone as content writes it: its parent by name (None: the root) and its place in the parent's
// frame.
struct FMeshBoneDescription {
  FName Name;
  FName ParentName;
  FVector Position;
};
DECLARE_STRUCT(FMeshBoneDescription)

class USkeletalMesh : public UObject {
  DECLARE_CLASS(USkeletalMesh, UObject, 0, Engine)

public:
  TArray<USkeletalMeshSocket*> Sockets;

  // The skeleton; parents come before their children.
  TArray<FMeshBone> RefSkeleton;
  // The skeleton of a mesh read from content, added bone by bone (AddBone) when it loads; a bone
  // AddBone refuses is reported and left out with what hangs on it.
  TArray<FMeshBoneDescription> Bones;
  // The inverse of every bone's reference transform in component space, by bone; made on load
  // (CalculateInvRefMatrices) and whenever the skeleton changes.
  TArray<FMatrix> RefBasesInvMatrix;
  virtual void CalculateInvRefMatrices();
  void PostLoad() override;

  // Adds a bone under ParentName (NAME_None: a root, allowed only as the first bone). INDEX_NONE,
  // adding nothing, for a name already used or an unknown parent.
  INT AddBone(FName BoneName, FName ParentName, const FVector& Position,
              const FQuat& Orientation = FQuat(0.f, 0.f, 0.f, 1.f));
  INT MatchRefBone(FName BoneName) const;
  // A socket on a bone of this mesh; null, adding nothing, for an unknown bone or a name in use.
  USkeletalMeshSocket* AddSocket(FName SocketName, FName BoneName, const FVector& RelativeLocation = FVector(),
                                 const FRotator& RelativeRotation = FRotator());
  USkeletalMeshSocket* FindSocket(FName SocketName) const;

  // How bones mirror (per bone: the bone it takes its transform from, and its flip axis), and the
  // mirror axis; bones without an entry mirror in place.
  TArray<FMirrorTableEntry> SkelMirrorTable;
  BYTE SkelMirrorAxis = MIRRORAXIS_X;
  BYTE SkelMirrorFlipAxis = MIRRORAXIS_X;

  // The skeleton as animation reads it, made again after the bones or the mirror table changed.
  const FAnimSkeleton& GetAnimSkeleton();
  // Changes whenever the skeleton is made again.
  INT GetSkeletonVersion() const { return SkeletonVersion; }
  void MarkSkeletonChanged() { bSkeletonDirty = TRUE; }

  // Game additions.
  // Its sockets' places relative to the component, as the game's socket helpers read them.
  TArray<FSocketTransformRecord> mSocketTransforms;
  // Line and sweep queries test its bodies' simple collision by default.
  BITFIELD bUseSimpleLineCollision : 1 = 1;
  BITFIELD bUseSimpleBoxCollision : 1 = 1;
  UTraceCollisionMeshUsage* TraceCollisionMeshUsage = nullptr;
  // The physics states its components' stacks may push (the makers' UZudidState), and the one at
  // the bottom of every stack (None: its components have no stack). The stack's body list is
  // the skeleton's bone list.
  FName DefaultZudidStateName;
  TArray<UZudidState*> ZudidStates;
  // Its cloth asset and cloth materials, and one entry per cloth simulation.
  UShroudAsset* mShroudAsset = nullptr;
  TArray<UMaterialInterface*> mShroudMaterials;
  TArray<FShroudClothEntry> ShroudEntries;
  // The number of drawn sections of each LOD (one entry per LOD); a mesh without entries draws one
  // LOD of one section per material of its component.
  TArray<INT> LODSectionCounts;
  // Its facial actor: components wearing the mesh carry an instance of it while attached.
  UFaceFXAsset* FaceFXAsset = nullptr;

private:
  FAnimSkeleton AnimSkeleton;
  NOT_REFLECTED UBOOL bSkeletonDirty = TRUE;
  NOT_REFLECTED INT SkeletonVersion = 0;
};

// A component hanging on a bone.
struct FSkelMeshAttachment {
  UActorComponent* Component = nullptr;
  FName BoneName;
  FVector RelativeLocation;
  FRotator RelativeRotation;
  FVector RelativeScale = FVector(1.f, 1.f, 1.f);
};

// How the owner's movement takes the root bone's motion. Values are the engine's.
enum ERootMotionMode : BYTE {
  RMM_Translate = 0,  // the root bone moves inside the mesh; the owner stays
  RMM_Velocity = 1,   // the motion becomes the owner's velocity
  RMM_Ignore = 2,     // the motion is dropped
  RMM_Accel = 3,      // the motion becomes the owner's acceleration
  RMM_Relative = 4,   // the motion moves the owner relative to where the animation started
  RMM_MAX = 5,
};
DECLARE_ENUM(ERootMotionMode)

enum ERootMotionRotationMode : BYTE {
  RMRM_Ignore = 0,
  RMRM_RotateActor = 1,  // the root bone's turn turns the owner
  RMRM_MAX = 2,
};
DECLARE_ENUM(ERootMotionRotationMode)

// Game additions: one drawn section of a LOD of a component: whether it shows, and its flag word
// (SKELSECTION_Hidden hides it for the game's body code).
struct FSkelMeshSectionState {
  UBOOL bVisible = TRUE;
  DWORD Flags = 0;
};
DECLARE_STRUCT(FSkelMeshSectionState)
struct FSkelMeshLODState {
  TArray<FSkelMeshSectionState> Sections;
};
DECLARE_STRUCT(FSkelMeshLODState)
inline constexpr DWORD SKELSECTION_Hidden = 1u << 3;

class UZudidStack;
class UPhysicsAsset;
class UPhysicsAssetInstance;

// Game additions: what a skeletal mesh component saves of itself for a level record (its place in
// its actor, whether it is hidden, and how its animation updates).
struct FSkeletalMeshComponentStateRecord {
  FVector Translation;
  FRotator Rotation;
  BITFIELD bHiddenGame : 1 = 0;
  DWORD AnimUpdateFlags = 0;
};
DECLARE_STRUCT(FSkeletalMeshComponentStateRecord)

// Game additions (Engine/Src/MeshComponentRecords.cpp): what a skeletal mesh component keeps in
// level records and checkpoints: its local pose, its mesh and physics asset by object name (None:
// keep what it has), three flags and its mesh component part.
struct FSkeletalMeshComponentPersistentRecord {
  static constexpr DWORD Flag_UpdateSkelWhenNotRendered = 0x1;
  static constexpr DWORD Flag_PauseAnims = 0x2;
  static constexpr DWORD Flag_ClothKeepSimulating = 0x4;
  TArray<FBoneAtom> LocalBoneTransforms;
  FName SkeletalMeshName;
  FName PhysicsAssetName;
  DWORD Flags = 0;
  FMeshComponentPersistentRecord MeshComponentRecord;
};
DECLARE_STRUCT(FSkeletalMeshComponentPersistentRecord)

class USkeletalMeshComponent : public UMeshComponent {
  DECLARE_CLASS(USkeletalMeshComponent, UMeshComponent, 0, Engine)

public:
  USkeletalMesh* SkeletalMesh = nullptr;
  // The animation tree the component runs, and the sets its sequences come from.
  UAnimTree* AnimTreeTemplate = nullptr;
  TArray<UAnimSet*> AnimSets;
  // ANIMUPDATE_Frozen: the tree's weights stay as they are.
  DWORD AnimUpdateFlags = 0;
  // Without it, the pose is not evaluated while the mesh is out of the view.
  BITFIELD bUpdateSkelWhenNotRendered : 1 = 1;
  // While set the animation does not update: the pose stays as it is.
  BITFIELD bPauseAnims : 1 = 0;

  // Native pose state: each bone's local transform, and its transform in component space.
  NOT_REFLECTED TArray<FBoneAtom> LocalAtoms;
  TArray<FMatrix> SpaceBases;
  TArray<FSkelMeshAttachment> Attachments;
  // The tree at run time, with its input and output variables.
  FAnimTreeInstance AnimTree;
  // The root motion of the last pose, and its translations summed until someone takes them.
  NOT_REFLECTED FBoneAtom RootMotionDelta;
  NOT_REFLECTED FVector RootMotionTranslation;
  // The time step of the tick whose pose is in flight (its root motion covers that much time).
  NOT_REFLECTED FLOAT PendingPoseSeconds = 0.f;
  // How the owner's movement takes the root motion now and took it before (a change of mode
  // shows in the pose after it), and whether the root's turn turns the owner.
  ERootMotionMode RootMotionMode = RMM_Ignore;
  ERootMotionMode PreviousRootMotionMode = RMM_Ignore;
  ERootMotionRotationMode RootMotionRotationMode = RMRM_Ignore;
  // What the view-distance update found last (squared distance, -1 before the first update).
  NOT_REFLECTED FLOAT LastViewDistanceSquared = -1.f;
  NOT_REFLECTED UBOOL bLastInView = TRUE;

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
  // The mesh's socket of that name (a game mesh may answer per variation).
  virtual USkeletalMeshSocket* GetSocketByName(FName SocketName) const;
  // Game addition: its physics asset's bodies as convex shapes (Engine/Src/GJKGeomPrimitives.cpp).
  void GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) override;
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

  // Animation variables (the tree's inputs). Writing one creates it with the value's size (floats
  // and integers 4 bytes, 2D values 8); a variable keeps its size, so a write of another size
  // fails. Reading a missing one, or one of another size, is FALSE. Booleans are the floats 0 and 1.
  UBOOL SetAnimVariable(FName VariableName, FLOAT Value);
  UBOOL SetAnimVariableBool(FName VariableName, UBOOL bValue) {
    return SetAnimVariable(VariableName, bValue ? 1.f : 0.f);
  }
  UBOOL SetAnimVariableInt(FName VariableName, INT Value);
  UBOOL SetAnimVariable2D(FName VariableName, const FVector2D& Value);
  UBOOL GetAnimVariable(FName VariableName, FLOAT& OutValue) const;
  UBOOL GetAnimVariableInt(FName VariableName, INT& OutValue) const;
  UBOOL HasAnimVariable(FName VariableName) const;

  // -- Animation --------------------------------------------------------------------------------
  // A new tree or new sets take effect at the next update.
  void SetAnimTreeTemplate(UAnimTree* NewTemplate);
  // Instances the template's tree now when it has none running (otherwise the next update does);
  // FALSE when there is no tree to run.
  UBOOL InitAnimTree() { return EnsureAnimTree(); }
  void SetAnimSets(const TArray<UAnimSet*>& NewSets);
  // The sequence of that name in the sets, the last set first; null for None or when none has it.
  virtual UAnimSequence* FindAnimSequence(FName SequenceName) const;
  // The sets the animation tree searches, the last one first: AnimSets unless a game component
  // adds its own.
  virtual void GetSearchedAnimSets(TArray<UAnimSet*>& OutSets) const { OutSets = AnimSets; }
  // Takes the pose of the jobs in flight, if any.
  void FinishAnimation();
  // One animation update: the last pose taken, the tree ticked, the next pose's jobs placed.
  void UpdateAnimation(FLOAT DeltaSeconds);
  // Plays the sequence node of that name; FALSE when there is none.
  UBOOL PlayAnim(FName NodeName, UBOOL bLoop = FALSE, FLOAT Rate = 1.f, FLOAT StartTime = 0.f);
  UBOOL StopAnim(FName NodeName);
  // Inverse kinematics: limbs that can reach, and their targets in component space.
  UBOOL SetIKLimbs(const TArray<FAnimIKLimb>& Limbs);
  void SetIKTarget(INT Limb, const FVector& Target, FLOAT Reach);
  FAnimIKRig* GetIKRig() const { return IKRig.get(); }
  // A HumanIK chain run on the pose each time a pose is taken (a null root: no chain). FALSE,
  // keeping none, when the bindings do not fit the mesh. A new mesh drops the chain.
  UBOOL SetHumanIKChain(UAnimNodeHumanIKBase* Root, const TArray<FHumanIKBoneBinding>& Bindings);
  FSkeletalMeshHumanIK* GetHumanIK() const { return HumanIK.get(); }

  void Tick(FLOAT DeltaSeconds) override;
  void BeginDestroy() override;

  // Facial animation. The instance of the mesh's facial actor; null without one or detached.
  FaceFX::FActorInstance* GetFaceFXInstance() const { return FaceFXInstance.get(); }
  // Mounts AnimSet first when one is given, then plays the animation with its sound (the
  // dialogue line and its listener, when it voices one). FALSE without an instance or when no
  // mounted set has the animation.
  UBOOL PlayFaceFXAnim(UFaceFXAnimSet* AnimSet, const FString& AnimName, const FString& GroupName, USoundCue* Sound,
                       QWORD DialogueId = 0, FaceFX::IAnimListener* Listener = nullptr);
  void StopFaceFXAnim();
  UBOOL IsPlayingFaceFXAnim() const;
  // The sound of the playing animation stops and is let go; the animation plays on.
  void StopFaceFXSound();

  void UpdateBounds() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // Game additions.
  // A facial animation that voices a dialogue line without a sound of its own: the dialogue's ID
  // and who voices it are kept; each frame the animation follows the audio's position, its wish
  // for audio becomes Play(ID) and its end a stop with the cancel request. FALSE as the plain play.
  UBOOL PlayFaceFXDialogueAnim(UFaceFXAnimSet* AnimSet, const FString& AnimName, const FString& GroupName,
                               INT DialogueId, IGloamDialogueManagerInterface* Dialogue);
  // Stops the animation; with the cancel request a kept dialogue hears Cancel(ID).
  void StopFaceFXAnim(UBOOL bCancelRequest);
  void TickFaceFXDialogue();
  struct FFaceFXDialogueLink final : FaceFX::IAnimListener {
    USkeletalMeshComponent* Mesh = nullptr;
    void OnFaceFXAnimEnded(const FaceFX::FPlayback& Playback, bool bStopped) override;
    void OnFaceFXAudioStart(const FaceFX::FPlayback& Playback) override;
  };
  NOT_REFLECTED FFaceFXDialogueLink FaceFXDialogueLink;
  NOT_REFLECTED IGloamDialogueManagerInterface* FaceFXDialogue = nullptr;
  // The dialogue's object, kept alive (AddReferencedObjects) while the animation runs.
  NOT_REFLECTED UObject* FaceFXDialogueObject = nullptr;
  NOT_REFLECTED INT FaceFXDialogueId = -1;
  // The skeletal component's own flag word as the game writes it (opaque here).
  DWORD SkeletalFlags = 0;
  // A component with a mesh has an animation state to save.
  UBOOL HasStateToSave() const { return SkeletalMesh != nullptr; }
  void SaveState(FSkeletalMeshComponentStateRecord& OutRecord) const;
  void LoadState(const FSkeletalMeshComponentStateRecord& Record);
  // Components registered under a socket and a name (the animation's attach notifies), so that
  // they can be found and detached again by either.
  struct FSocketComponentEntry {
    UActorComponent* Component = nullptr;
    FName SocketName;
    FString Name;
  };
  NOT_REFLECTED TArray<FSocketComponentEntry> SocketComponents;
  // FALSE, registering nothing, when a component of that name is registered at that socket.
  UBOOL RegisterSocketComponent(UActorComponent* Component, FName SocketName, const FString& Name);
  UBOOL IsSocketComponentRegistered(FName SocketName, const FString& Name) const;
  // Detaches and unregisters the registered components of that name at that socket; an empty
  // name or a None socket matches any.
  void DetachSocketComponents(const FString& Name, FName SocketName);

protected:
  void Attach() override;
  void Detach() override;
  void UpdateTransform() override;

private:
  FMatrix AttachmentParentToWorld(const FSkelMeshAttachment& Attachment) const;
  void UpdateAttachments();
  // Instances the tree when it is not running yet; FALSE when there is nothing to run.
  UBOOL EnsureAnimTree();

  std::unique_ptr<FAnimIKRig> IKRig;
  std::unique_ptr<FSkeletalMeshHumanIK> HumanIK;
  std::unique_ptr<FaceFX::FActorInstance> FaceFXInstance;
  // Made on attach when the mesh has a facial actor (kept when there is one already).
  void CreateFaceFXInstance();
  NOT_REFLECTED INT AnimSkeletonVersion = -1;

public:
  // Game additions.
  // The force-control stack of its physics states (the makers' UZudidStack); null without one.
  UZudidStack* ZudidStack = nullptr;
  // The bodies of its bones for the collision queries, and its instance of them.
  UPhysicsAsset* PhysicsAsset = nullptr;
  UPhysicsAssetInstance* PhysicsAssetInstance = nullptr;
  // Flag bits: the engine's physics code has set up the rigid-body instance; the mesh has a
  // default physics state, so the component keeps a stack.
  static constexpr DWORD SKELFLAG_RigidBodySetUp = 1u << 17;
  static constexpr DWORD SKELFLAG_HasZudidStack = 1u << 30;
  // Game code asked for a stack although the mesh has no default state.
  static constexpr DWORD SKELFLAG_ZudidStackRequested = 1u << 29;
  DWORD SkelPhysicsFlags = 0;
  // Set by the physics layer once the bodies of the instance are in the physics scene.
  NOT_REFLECTED UBOOL bPhysicsSceneLinked = FALSE;
  // Its rigid bodies (the engine's rigid-body code): with a physics asset in a world that has a
  // physics scene, its instance of the asset (made when it has none) is linked to that scene and
  // SKELFLAG_RigidBodySetUp set; the state stack makes and drives the bodies. Released bodies
  // leave the scene and the link goes.
  void InitComponentRBPhys(UBOOL bFixed) override;
  void TermComponentRBPhys(UObject* InScene) override;
  // Switches its instance of the physics asset on (made when it has none and has an asset) or off
  // (its bodies leave the scene and the instance goes).
  void SetHasPhysicsAssetInstance(UBOOL bOn);
  // On the bone's body, or on every body without a bone (a bone it has no body for: none).
  void AddImpulse(const FVector& Impulse, const FVector& Position = FVector(), FName BoneName = NAME_None,
                  UBOOL bVelChange = FALSE) override;
  void WakeRigidBody(FName BoneName = NAME_None) override;
  // Makes, rebinds or drops the stack to match the mesh and physics asset (on attach and on each
  // transform update).
  void UpdateZudidStack();
  // The stack's next synchronisation puts the bodies where the animation is (the rigid-body
  // instance was just set up, or the owner asked); cleared by it.
  NOT_REFLECTED UBOOL bZudidTeleportPending = FALSE;
  // The flag words of the animation tree's nodes by name ("//ActionRequests"): the game's code
  // sets bits that the nodes read; a node never set reads 0.
  void SetAnimNodeFlags(FName NodeName, DWORD Bits, UBOOL bSet = TRUE);
  DWORD GetAnimNodeFlags(FName NodeName) const;
  NOT_REFLECTED TArray<FName> AnimNodeFlagNames;
  NOT_REFLECTED TArray<DWORD> AnimNodeFlagWords;
  // The instance is replaced: a bound stack rebuilds its bodies and takes its top state again.
  void SetPhysicsAssetInstance(UPhysicsAssetInstance* NewInstance);
  void TickZudidStack(FLOAT DeltaSeconds);
  void ReleaseZudidStack();
  // One cloth instance per cloth entry of the mesh, by entry.
  NOT_REFLECTED TArray<Shroud::FClothInstance*> ClothInstances;
  // Milliseconds of cloth blend still to run: positive towards the alternate configuration,
  // negative towards the base one.
  INT ClothBlendRemainingMs = 0;
  // Starts blending the cloth towards its base configuration (or the alternate one) over
  // BlendTime seconds, here and on the skeletal meshes attached to this one. FALSE for a blend
  // time not above 0 or above 32.767 seconds.
  UBOOL SwitchClothConfiguration(FLOAT BlendTime, UBOOL bTowardsBase);
  // Runs DeltaSeconds of the blend: the first instance with an alternate configuration moves its
  // weight towards the blend's end at the rate that gets it there when the time runs out.
  void AdvanceClothBlend(FLOAT DeltaSeconds);
  // Makes the instances of the mesh's cloth (on attach; kept when some are there already).
  void CreateClothInstances();
  // Drops the instances it made, once their updates in flight have ended (detach, destroy).
  void ReleaseClothInstances();
  // Queues this frame's update of each instance (the component's tick), unless the cloth is
  // suspended: not drawn within the last ClothSuspendSeconds of world time and not kept simulating.
  void UpdateCloth();
  static constexpr FLOAT ClothSuspendSeconds = 5.f;
  // Game additions (Engine/Src/SkeletalMeshClothImpulses.cpp): what its cloth takes from the game,
  // here and on the skeletal meshes attached to it. The impulse tests need running cloth; the wind
  // test only a wind-capable asset.
  UBOOL ClothTakesRadialImpulse() const;
  UBOOL ClothTakesDirectionalImpulse() const;
  UBOOL ClothTakesWind() const;
  // Each running instance with the capability gets the impulse: radial with 100 x Strength and a
  // falloff of 10 / Radius^2, directional with 200 x Strength.
  void AddClothRadialImpulse(const FVector& Location, FLOAT Strength, FLOAT Radius);
  void AddClothDirectionalImpulse(const FVector& Location, const FVector& Direction, FLOAT Strength, FLOAT Radius);
  // Kept on the mesh and on attached meshes that have cloth; their instances read it.
  void SetClothWindVelocity(const FVector& Wind);
  NOT_REFLECTED FVector ClothWindVelocity;
  // Keeps the cloth simulating while the component is not drawn (matinee-controlled actors).
  NOT_REFLECTED UBOOL bClothKeepSimulating = FALSE;
  NOT_REFLECTED UBOOL bClothSuspended = FALSE;

  // Game additions (Engine/Src/MeshComponentRecords.cpp): its faded parameters, or guidance
  // overrides, are worth keeping; its record (the pose, mesh and physics asset only with bWithMesh
  // and a mesh), and the record applied.
  UBOOL ShouldSaveForPersistency() override;
  UBOOL ShouldSaveForCheckpoint() override;
  SCRIPT_NATIVE(void, CreateSkeletalMeshComponentPersistentRecord,
                (FSkeletalMeshComponentPersistentRecord & Record, UBOOL bWithMesh))
  SCRIPT_NATIVE(void, ApplySkeletalMeshComponentPersistentRecord, (FSkeletalMeshComponentPersistentRecord & Record))

private:
  NOT_REFLECTED std::vector<std::unique_ptr<Shroud::FClothInstance>> OwnedClothInstances;

public:
  // The wind that reaches the mesh (what its wind-driven bones are pushed by).
  FVector WindVelocity;
  // A force on a bone's rigid body, at an offset from it, for this frame: the component's tick
  // spends the frame's forces. FALSE for a bone the mesh does not have.
  struct FBoneForce {
    FName BoneName;
    FVector Force;
    FVector Offset;
  };
  NOT_REFLECTED TArray<FBoneForce> PendingBoneForces;
  UBOOL AddForceToBone(FName BoneName, const FVector& Force, const FVector& Offset = FVector());
  // The drawn sections of each LOD and the materials' visibility, made from the mesh when it is set
  // (and on first use); refreshes count each LOD's render-data refresh.
  TArray<FSkelMeshLODState> LODStates;
  TArray<UBOOL> MaterialVisibility;
  TArray<INT> LODRefreshCounts;
  // Makes the LOD states and material visibility again from the mesh: every section and material
  // shown, no flags.
  void InitLODStates();
  INT GetNumLODs();
  INT GetNumSections(INT LODIndex);
  // NULL for a LOD or section the mesh lacks.
  FSkelMeshSectionState* GetSection(INT LODIndex, INT SectionIndex);
  // Shows or hides a section; the refresh flags refresh the LOD's render data and the bounds.
  void SetSectionVisible(INT LODIndex, INT SectionIndex, UBOOL bVisible, UBOOL bRefreshLOD, UBOOL bRefreshBounds);
  void SetSectionFlag(INT LODIndex, INT SectionIndex, DWORD Flag, UBOOL bSet);
  UBOOL IsSectionFlagSet(INT LODIndex, INT SectionIndex, DWORD Flag);
  // Out-of-range materials are ignored.
  void SetMaterialVisible(INT MaterialIndex, UBOOL bVisible);
  UBOOL IsMaterialVisible(INT MaterialIndex);
  void RefreshLOD(INT LODIndex);

  // "SHOW BONES", "SHOW PREPHYSBONES": the bones are drawn, and before physics.
  NOT_REFLECTED UBOOL bDisplayBones = FALSE;
  NOT_REFLECTED UBOOL bDisplayBonesPrePhysics = FALSE;

  // A component that follows another's animation runs no tree of its own: each update its bones
  // take the parent's pose, bone by bone of the same name (bones the parent lacks keep theirs).
  USkeletalMeshComponent* ParentAnimComponent = nullptr;
  void SetParentAnimComponent(USkeletalMeshComponent* NewParent) { ParentAnimComponent = NewParent != this ? NewParent : nullptr; }
  // Copies the parent's current pose; FALSE without a parent or a mesh on either.
  UBOOL UpdateFromParentAnimComponent();
};

// The view-distance update of the skeletal meshes of a world, for a view at Location looking along
// Rotation with a horizontal field of view of FOV degrees: each mesh's squared distance and whether
// it is in the view, found by bound-distance jobs on the animation job list (at most 50 a frame).
// The engine's cloth update scheduling: batches go to the worker pool, each result is applied on
// the rendering thread. The world tick opens the batching window at its start and closes it at
// its end, so a frame's updates go out in batches of 16.
Shroud::FClothUpdateScheduler& GetClothUpdateScheduler();
void OpenClothBatching();
void CloseClothBatching();
// Hands over the open batch and returns once every batch handed over has been simulated.
void FlushClothUpdates();

void UpdateSkeletalMeshViewDistances(UWorld* World, const FVector& Location, const FRotator& Rotation, FLOAT FOV,
                                     FLOAT AspectRatio);
