// Skeletal-mesh actors: an animated or simulated body placed in a level.
#pragma once

#include "UnActor.h"
#include "UnScript.h"

class USkeletalMeshComponent;

// Game additions (Engine/Src/ActorRecords.cpp): what a skeletal-mesh actor keeps in level records
// and checkpoints.
struct FSkeletalMeshActorPersistentRecord {
  // Bits of Flags.
  static constexpr INT Flag_NetRelevant = 0x1;
  static constexpr INT Flag_Hidden = 0x2;
  static constexpr INT Flag_Placement = 0x4;

  INT Flags = 0;
  FVector Location;
  FRotator Rotation;
  // The component's mesh (its object name; None: the mesh stays as it is).
  FName SkeletalMeshName;
  // The component's animation update flags.
  INT AnimUpdateFlags = 0;
};
DECLARE_STRUCT(FSkeletalMeshActorPersistentRecord)

class ASkeletalMeshActor : public AActor {
  DECLARE_CLASS(ASkeletalMeshActor, AActor, 0, Engine)

public:
  USkeletalMeshComponent* SkeletalMeshComponent = nullptr;

  ASkeletalMeshActor();

  // Game additions (Engine/Src/ActorRecords.cpp).
  // A checkpoint keeps its place even in a streamed level.
  BITFIELD bCheckpointPlacement : 1 = 0;
  SCRIPT_NATIVE(UBOOL, ShouldSaveForPersistency, ())
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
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
