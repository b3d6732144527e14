// The records engine actors keep in level records and checkpoints: skeletal-mesh actors keep their
// place, visibility, network relevance, optional blocks and component; the spawnable kinds also
// their mesh, physics asset and pose by path; static-mesh and interp actors their mesh
// component's record; the world information its switch distances, reflections and game time.
#include "UnCallbackEvent.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnPhysicsAsset.h"
#include "UnShaderPlatform.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cstring>

IMPLEMENT_STRUCT(FInterpActorMeshRecord, Engine) {
  PROPERTY(ScriptWords);
  PROPERTY(MeshComponentRecord);
}
IMPLEMENT_STRUCT(FWorldInfoPersistentRecord, Engine) {
  PROPERTY(SwitchDistances);
  PROPERTY(ReflectionValues);
  PROPERTY(TimeSeconds);
}

namespace {

// The editor's notification that an actor's move is over.
constexpr INT CALLBACK_EditMoveFinished = 73;

// A missing block is written as zeros, so the record never carries leftover words. RestoreBlock is
// the other half: an actor without the block ignores what the record holds.
void CopyBlock(DWORD (&_To)[4], const FGuid* _From) {
  if (_From) {
    _To[0] = _From->A;
    _To[1] = _From->B;
    _To[2] = _From->C;
    _To[3] = _From->D;
  } else {
    std::memset(_To, 0, sizeof(_To));
  }
}

void RestoreBlock(FGuid* _To, const DWORD (&_From)[4]) {
  if (!_To) return;
  _To->A = _From[0];
  _To->B = _From[1];
  _To->C = _From[2];
  _To->D = _From[3];
}

}  // namespace

// == Skeletal-mesh actors =============================================================================

UBOOL ASkeletalMeshActor::IsInPersistentLevel(UBOOL _bStreamingPersistent) const {
  // Besides the true persistent level, the caller can let the first streaming level count as
  // persistent. It does so only while that level is the one loaded in slot 0 of the world
  // information's list; later slots never count.
  const ULevel* Level = GetLevel();
  const UWorld* World = GetWorld() ? GetWorld() : GWorld;
  if (!Level || !World) return FALSE;
  if (Level == World->PersistentLevel) return TRUE;
  if (!_bStreamingPersistent) return FALSE;
  const AWorldInfo* Info = World->GetWorldInfo();
  const ULevelStreaming* First = Info && Info->StreamingLevels.Num() > 0 ? Info->StreamingLevels[0] : nullptr;
  return First && First->LoadedLevel == Level;
}

UBOOL ASkeletalMeshActor::ShouldSaveForPersistency() {
  // One reason is enough: the actor is relevant to the network, it lies in a level that counts as
  // persistent, or its component asks to be saved.
  return RemoteRole != ROLE_None || IsInPersistentLevel(TRUE) ||
         (SkeletalMeshComponent && SkeletalMeshComponent->ShouldSaveForCheckpoint());
}

UBOOL ASkeletalMeshActor::ShouldSaveForCheckpoint() { return ShouldSaveForPersistency(); }

void ASkeletalMeshActor::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  // Assigned, not added, so bits left in a reused record are dropped here. The placement bit is
  // set for every actor; only the checkpoint path takes it away again.
  Record.Flags = FSkeletalMeshActorPersistentRecord::Flag_Placement;
  if (RemoteRole != ROLE_None) Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_NetRelevant;
  if (bHidden) Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_Hidden;
  Record.Location = Location;
  Record.Rotation = Rotation;
  CopyBlock(Record.ExtraBlock0, GetPersistenceGuid());
  CopyBlock(Record.ExtraBlock1, GetSecondaryBlock());
  if (SkeletalMeshComponent) {
    SkeletalMeshComponent->CreateSkeletalMeshComponentPersistentRecord(Record.SkeletalMeshComponentRecord, TRUE);
  }
}

void ASkeletalMeshActor::CreateCheckpointRecord(FSkeletalMeshActorPersistentRecord& Record) {
  CreatePersistentRecord(Record);
  // A streamed level puts the actor where it belongs; only the persistent level's, and those asked
  // to, keep their place.
  if (!bCheckpointPlacement && !IsInPersistentLevel(TRUE)) {
    // Location and Rotation stay filled in, but without the bit ApplyPersistentRecord does not
    // read them, and the actor stays where its level put it.
    Record.Flags &= ~FSkeletalMeshActorPersistentRecord::Flag_Placement;
    return;
  }
  Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_Placement;
  Record.Location = Location;
  Record.Rotation = Rotation;
}

void ASkeletalMeshActor::ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  // Applied both ways: a record without the hidden bit shows an actor that is hidden now.
  SetHidden((Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Hidden) != 0);
  if (Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Placement) {
    if (UWorld* World = GetWorld()) {
      // The move is done in two steps. FarMoveActor takes the actor to the saved spot without a
      // check for what is in the way, then MoveActor with a zero offset only turns it. Going
      // through the world keeps its collision data in step with the actor; without a world there
      // is nothing to keep in step, and the fields are written directly.
      World->FarMoveActor(this, Record.Location, FALSE, TRUE);
      FCheckResult Hit;
      World->MoveActor(this, FVector(), Record.Rotation, 0, Hit);
    } else {
      Location = Record.Location;
      Rotation = Record.Rotation;
    }
  }
  RestoreBlock(GetPersistenceGuid(), Record.ExtraBlock0);
  RestoreBlock(GetSecondaryBlock(), Record.ExtraBlock1);
  // Without network play, telling the replication that the hidden flag changed has no one to tell.
  if (Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_NetRelevant) {
    // The event is called without a parameter block, so it must take no parameters; a script
    // function of that name that has some is left uncalled, since it would read them from null.
    if (UFunction* Event = FindFunction(FName(TEXT("ForceNetRelevant"))); Event && Event->ParmsSize == 0) {
      ProcessEvent(Event, nullptr);
    }
  }
  if (SkeletalMeshComponent) {
    SkeletalMeshComponent->ApplySkeletalMeshComponentPersistentRecord(Record.SkeletalMeshComponentRecord);
  }
}

void ASkeletalMeshActor::ApplyCheckpointRecord(FSkeletalMeshActorPersistentRecord& Record) { ApplyPersistentRecord(Record); }

// -- The spawnable kind -----------------------------------------------------------------------------

void ASkeletalMeshActorSpawnable::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  // The base call sets Flags afresh but does not touch SpawnFlags, and the lines below only add
  // bits to it. The record must therefore arrive with SpawnFlags clear, or a path or pose of an
  // earlier use would be taken as this actor's.
  Super::CreatePersistentRecord(Record);
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  if (!Component) return;
  if (Component->bPauseAnims) Record.SpawnFlags |= FSkeletalMeshActorPersistentRecord::Spawn_PauseAnims;
  if (Component->SkeletalMesh) {
    Record.SkeletalMeshPath = Component->SkeletalMesh->GetPathName();
    Record.SpawnFlags |= FSkeletalMeshActorPersistentRecord::Spawn_MeshPath;
  }
  if (Component->PhysicsAsset) {
    Record.PhysicsAssetPath = Component->PhysicsAsset->GetPathName();
    Record.SpawnFlags |= FSkeletalMeshActorPersistentRecord::Spawn_PhysicsAssetPath;
  }
  // The pose is stored as the component's local atoms, one per bone, and makes sense only together
  // with the mesh saved above.
  if (bKeepSpawnedPose) {
    Record.SpawnedBoneTransforms = Component->LocalAtoms;
    Record.SpawnFlags |= FSkeletalMeshActorPersistentRecord::Spawn_BoneTransforms;
  }
}

void ASkeletalMeshActorSpawnable::ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  // The order matters: the base puts back place and component, then the mesh is set, and the pose
  // comes last, because SetLocalBonePose measures it against the mesh the component has by then.
  Super::ApplyPersistentRecord(Record);
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  if (!Component) return;
  Component->bPauseAnims = (Record.SpawnFlags & FSkeletalMeshActorPersistentRecord::Spawn_PauseAnims) ? 1 : 0;
  // What the path finds (or nothing) is what it shows: it was made without a mesh of its own.
  if (Record.SpawnFlags & FSkeletalMeshActorPersistentRecord::Spawn_MeshPath) {
    // FindObject finds only what is already in memory and loads nothing, so the package of the
    // mesh must be loaded before the record is applied. An unchanged mesh is not set again.
    USkeletalMesh* Mesh = FindObject<USkeletalMesh>(ANY_PACKAGE, *Record.SkeletalMeshPath);
    if (Mesh != Component->SkeletalMesh) Component->SetSkeletalMesh(Mesh);
  }
  if (Record.SpawnFlags & FSkeletalMeshActorPersistentRecord::Spawn_PhysicsAssetPath) {
    Component->PhysicsAsset = FindObject<UPhysicsAsset>(ANY_PACKAGE, *Record.PhysicsAssetPath);
  }
  if (Record.SpawnFlags & FSkeletalMeshActorPersistentRecord::Spawn_BoneTransforms) {
    SetLocalBonePose(Record.SpawnedBoneTransforms);
  }
}

void ASkeletalMeshActorSpawnable::SetLocalBonePose(const TArray<FBoneAtom>& Pose) {
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  // A pose fits only a skeleton with the same number of bones. For example, 60 saved atoms on a
  // mesh of 58 bones are ignored and the current pose stays.
  if (!Component || !Component->SkeletalMesh || Pose.Num() != Component->SkeletalMesh->RefSkeleton.Num()) return;
  Component->LocalAtoms = Pose;
  // Local atoms are relative to the parent bone; the refresh works out the transforms that are
  // drawn from them.
  Component->RefreshBoneTransforms();
}

// == Static-mesh and interp actors ================================================================

UBOOL AStaticMeshActor::ShouldSaveForPersistency() {
  // The actor has no state of its own to save: the component decides, and an actor without one is
  // not saved.
  return StaticMeshComponent && StaticMeshComponent->ShouldSaveForPersistency();
}

UBOOL AStaticMeshActor::ShouldSaveForCheckpoint() {
  return StaticMeshComponent && StaticMeshComponent->ShouldSaveForCheckpoint();
}

void AStaticMeshActor::CreatePersistentRecord(FMeshComponentPersistentRecord& Record) {
  // Without a component the record is left as the caller passed it.
  if (StaticMeshComponent) StaticMeshComponent->CreateMeshComponentPersistentRecord(Record);
}

void AStaticMeshActor::ApplyPersistentRecord(FMeshComponentPersistentRecord& Record) {
  if (StaticMeshComponent) StaticMeshComponent->ApplyMeshComponentPersistentRecord(Record);
}

void AStaticMeshActor::CreateCheckpointRecord(FMeshComponentPersistentRecord& Record) { CreatePersistentRecord(Record); }

void AStaticMeshActor::ApplyCheckpointRecord(FMeshComponentPersistentRecord& Record) { ApplyPersistentRecord(Record); }

UBOOL AStaticMeshActor::IsHiddenShadowlessMesh() const {
  return bHidden && StaticMeshComponent && !StaticMeshComponent->CastShadow;
}

void AStaticMeshActor::PostEditMove(UBOOL bFinished) {
  Super::PostEditMove(bFinished);
  // Counts every move notification, including those in the middle of a drag, while the broadcast
  // below goes out only once the move is over.
  ++EditCounter;
  if (bFinished) GCallbackEvent.Broadcast(CALLBACK_EditMoveFinished, 0, this);
}

void AStaticMeshActor::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  // A change that names no property neither raises the counter nor marks the actor as modified.
  if (!PropertyChangedEvent.Property) return;
  ++EditCounter;
  Modify();
}

void AInterpActor::CreateMeshPersistentRecord(FInterpActorMeshRecord& Record) {
  // Only the component's part of the record is filled; ScriptWords is left as it came.
  if (StaticMeshComponent) StaticMeshComponent->CreateMeshComponentPersistentRecord(Record.MeshComponentRecord);
}

void AInterpActor::ApplyMeshPersistentRecord(FInterpActorMeshRecord& Record) {
  if (StaticMeshComponent) StaticMeshComponent->ApplyMeshComponentPersistentRecord(Record.MeshComponentRecord);
}

// == The world information ========================================================================

FLOAT* AWorldInfo::GetSwitchDistanceTable() {
  // Points into this object, so writing through the result changes the live table. Saving and
  // applying both come through here and so use the table of the shader platform running now,
  // whichever one the record was made on.
  return IsNextGenerationShaderPlatform(GetRHIShaderPlatform()) ? SwitchDistancesHighEnd : SwitchDistances;
}

const FMassiveIAVCategorySettings* AWorldInfo::GetMassiveIAVCategoryTable() const {
  return IsNextGenerationShaderPlatform(GetRHIShaderPlatform()) ? MassiveIAVCategoriesHighEnd : MassiveIAVCategories;
}

UBOOL AWorldInfo::ShouldSaveForPersistency() {
  const UWorld* World = GetWorld() ? GetWorld() : GWorld;
  // Each level brings a world information of its own; only the persistent level's is saved, so
  // that of a streamed level can't overwrite the shared clock and distances.
  return World && GetLevel() && GetLevel() == World->PersistentLevel;
}

UBOOL AWorldInfo::ShouldSaveForCheckpoint() { return ShouldSaveForPersistency(); }

void AWorldInfo::CreatePersistentRecord(FWorldInfoPersistentRecord& Record) {
  const FLOAT* Table = GetSwitchDistanceTable();
  for (INT Index = 0; Index < NumSwitchDistances; ++Index) Record.SwitchDistances[Index] = Table[Index];
  for (INT Index = 0; Index < 3; ++Index) Record.ReflectionValues[Index] = ReflectionValues[Index];
  Record.TimeSeconds = TimeSeconds;
}

// Puts the distances into the table in use now, then the reflections and the time. The time is
// taken only if it is finite and not negative: 0 is accepted, while -1 or not-a-number leaves
// TimeSeconds as it is.
void AWorldInfo::ApplyPersistentRecord(FWorldInfoPersistentRecord& Record) {
  FLOAT* Table = GetSwitchDistanceTable();
  for (INT Index = 0; Index < NumSwitchDistances; ++Index) Table[Index] = Record.SwitchDistances[Index];
  for (INT Index = 0; Index < 3; ++Index) ReflectionValues[Index] = Record.ReflectionValues[Index];
  // A damaged record does not stop the world's clock.
  if (appIsFinite(Record.TimeSeconds) && Record.TimeSeconds >= 0.f) TimeSeconds = Record.TimeSeconds;
}

void AWorldInfo::CreateCheckpointRecord(FWorldInfoPersistentRecord& Record) { CreatePersistentRecord(Record); }

void AWorldInfo::ApplyCheckpointRecord(FWorldInfoPersistentRecord& Record) { ApplyPersistentRecord(Record); }
