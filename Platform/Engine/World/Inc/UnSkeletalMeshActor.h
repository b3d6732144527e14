// Skeletal-mesh actors: an animated or simulated body placed in a level, and the kind spawned at
// run time.
#pragma once

#include "UnActor.h"
#include "UnScript.h"
#include "UnSkeletalMeshComponent.h"

// Game additions (Engine/Src/ActorRecords.cpp): what a skeletal-mesh actor keeps in level records
// and checkpoints (one structure for both, and for every kind of skeletal-mesh actor). The
// spawnable kinds also keep their mesh and physics asset by full path and their spawned pose.
struct FSkeletalMeshActorPersistentRecord {
  // Bits of Flags.
  static constexpr INT Flag_NetRelevant = 0x1;
  static constexpr INT Flag_Hidden = 0x2;
  static constexpr INT Flag_Placement = 0x4;
  // Bits of SpawnFlags.
  static constexpr INT Spawn_MeshPath = 0x1;
  static constexpr INT Spawn_PhysicsAssetPath = 0x2;
  static constexpr INT Spawn_PauseAnims = 0x4;
  static constexpr INT Spawn_BoneTransforms = 0x8;

  INT Flags = 0;
  FVector Location;
  FRotator Rotation;
  // Copies of the actor's two optional record blocks (zero when it has none).
  DWORD ExtraBlock0[4] = {};
  DWORD ExtraBlock1[4] = {};
  FSkeletalMeshComponentPersistentRecord SkeletalMeshComponentRecord;
  FString SkeletalMeshPath;
  FString PhysicsAssetPath;
  TArray<FBoneAtom> SpawnedBoneTransforms;
  INT SpawnFlags = 0;
};
DECLARE_STRUCT(FSkeletalMeshActorPersistentRecord)

class ASkeletalMeshActor : public AActor {
  DECLARE_CLASS(ASkeletalMeshActor, AActor, 0, Engine)

public:
  USkeletalMeshComponent* SkeletalMeshComponent = nullptr;

  ASkeletalMeshActor();

protected:
  // A subclass whose mesh is a component of its own class (one derived from the engine's), made
  // under the engine's name so that content and archetypes set it alike.
  explicit ASkeletalMeshActor(UClass* MeshComponentClass);

public:
  // While a matinee group controls its animation its cloth keeps simulating, seen or not.
  void MAT_BeginAnimControl(UInterpGroup* InInterpGroup) override;
  void MAT_FinishAnimControl(UInterpGroup* InInterpGroup) override;
  // Begins the control and poses the mesh at once, so that the editor shows the first frame.
  void PreviewBeginAnimControl(UInterpGroup* InInterpGroup) override;

  // Game additions (Engine/Src/ActorRecords.cpp).
  // A checkpoint keeps its place even in a streamed level.
  BITFIELD bCheckpointPlacement : 1 = 0;
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
  SCRIPT_NATIVE(UBOOL, ShouldSaveForPersistency, ())
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FSkeletalMeshActorPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FSkeletalMeshActorPersistentRecord & Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FSkeletalMeshActorPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FSkeletalMeshActorPersistentRecord & Record))
  // Its level is the world's persistent level, or (with _bStreamingPersistent) the level of the
  // world's first streaming entry while it is loaded.
  UBOOL IsInPersistentLevel(UBOOL _bStreamingPersistent) const;
  // Its first record is made without an earlier one: its save questions decide.
  UBOOL MayRecord() const override { return TRUE; }
};

// A skeletal-mesh actor made at run time: its record names its mesh and physics asset by path, so
// that the one made again on load shows what it showed.
class ASkeletalMeshActorSpawnable : public ASkeletalMeshActor {
  DECLARE_CLASS(ASkeletalMeshActorSpawnable, ASkeletalMeshActor, 0, Engine)

public:
  // Game additions (Engine/Src/ActorRecords.cpp).
  // Its record keeps the pose it has (a body left lying as it fell).
  BITFIELD bKeepSpawnedPose : 1 = 0;
  void CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  void ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) override;
  // The component's local pose from the list, its component-space transforms made again.
  virtual void SetLocalBonePose(const TArray<FBoneAtom>& Pose);
};

// The skeletal-mesh actor that matinees animate: in a preview its mesh may not have run its tree
// yet, so the tree is made from the template before the first pose.
class ASkeletalMeshActorMAT : public ASkeletalMeshActor {
  DECLARE_CLASS(ASkeletalMeshActorMAT, ASkeletalMeshActor, 0, Engine)

public:
  void PreviewBeginAnimControl(UInterpGroup* InInterpGroup) override;
};
