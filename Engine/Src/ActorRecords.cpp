// The records engine actors keep in level records and checkpoints: skeletal-mesh actors keep their
// place, visibility, network relevance and mesh.
#include "UnClass.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

UBOOL ASkeletalMeshActor::IsInPersistentLevel(UBOOL _bStreamingPersistent) const {
  const ULevel* Level = GetLevel();
  const UWorld* World = GetWorld() ? GetWorld() : GWorld;
  if (!Level || !World) return FALSE;
  if (Level == World->PersistentLevel) return TRUE;
  if (!_bStreamingPersistent) return FALSE;
  const AWorldInfo* Info = World->GetWorldInfo();
  const ULevelStreaming* First = Info && Info->StreamingLevels.Num() > 0 ? Info->StreamingLevels[0] : nullptr;
  return First && First->LoadedLevel == Level;
}

// The component has nothing of its own to save here (its faded parameters and guidance overrides
// are not kept by this engine): the actor decides.
UBOOL ASkeletalMeshActor::ShouldSaveForPersistency() { return RemoteRole != ROLE_None || IsInPersistentLevel(TRUE); }

UBOOL ASkeletalMeshActor::ShouldSaveForCheckpoint() { return ShouldSaveForPersistency(); }

void ASkeletalMeshActor::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  Record.Flags = FSkeletalMeshActorPersistentRecord::Flag_Placement;
  if (RemoteRole != ROLE_None) Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_NetRelevant;
  if (bHidden) Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_Hidden;
  Record.Location = Location;
  Record.Rotation = Rotation;
  Record.SkeletalMeshName = SkeletalMeshComponent && SkeletalMeshComponent->SkeletalMesh
                                ? SkeletalMeshComponent->SkeletalMesh->GetFName()
                                : NAME_None;
  Record.AnimUpdateFlags = SkeletalMeshComponent ? (INT)SkeletalMeshComponent->AnimUpdateFlags : 0;
}

void ASkeletalMeshActor::CreateCheckpointRecord(FSkeletalMeshActorPersistentRecord& Record) {
  CreatePersistentRecord(Record);
  // A streamed level puts the actor where it belongs; only the persistent level's, and those asked
  // to, keep their place.
  if (!bCheckpointPlacement && !IsInPersistentLevel(TRUE)) Record.Flags &= ~FSkeletalMeshActorPersistentRecord::Flag_Placement;
}

void ASkeletalMeshActor::ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  SetHidden((Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Hidden) != 0);
  if (Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Placement) {
    if (UWorld* World = GetWorld()) {
      World->FarMoveActor(this, Record.Location, FALSE, TRUE);
      FCheckResult Hit;
      World->MoveActor(this, FVector(), Record.Rotation, 0, Hit);
    } else {
      Location = Record.Location;
      Rotation = Record.Rotation;
    }
  }
  if (Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_NetRelevant) {
    if (UFunction* Event = FindFunction(FName(TEXT("ForceNetRelevant"))); Event && Event->ParmsSize == 0) {
      ProcessEvent(Event, nullptr);
    }
  }
  if (!SkeletalMeshComponent) return;
  SkeletalMeshComponent->AnimUpdateFlags = (DWORD)Record.AnimUpdateFlags;
  // A name that finds no mesh leaves the mesh it has.
  if (!Record.SkeletalMeshName.IsNone()) {
    USkeletalMesh* Mesh = FindObject<USkeletalMesh>(ANY_PACKAGE, *Record.SkeletalMeshName.ToString());
    if (Mesh && Mesh != SkeletalMeshComponent->SkeletalMesh) SkeletalMeshComponent->SetSkeletalMesh(Mesh);
  }
}

void ASkeletalMeshActor::ApplyCheckpointRecord(FSkeletalMeshActorPersistentRecord& Record) { ApplyPersistentRecord(Record); }
