#include "WaypointNPCSpawner.h"

#include "GloamNPCDefinition.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AWaypointNPCSpawnerBase) {
  PROPERTY(mReadyPawns, CPF_Transient);
  PROPERTY(mSpawnedPawns, CPF_Transient);
  PROPERTY(mDespawnedNames);
  PROPERTY(mPawnCounter);
  PROPERTY(mSpawnTimer);
  PROPERTY_BOOL(mHasDespawned);
  PROPERTY(mPreviewMesh, CPF_Transient);
  PROPERTY(mIcon, CPF_Transient);
}

IMPLEMENT_CLASS(AWaypointNPCSpawner) {}

IMPLEMENT_STRUCT(FGloamNPCAttachment, GloamGame) {
  PROPERTY(mSlot, CPF_Edit);
  PROPERTY(mTemplate, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPointNPC) {
  PROPERTY(mOwner);
  PROPERTY(mNPCDefinition, CPF_Edit);
  PROPERTY(mPawnByte, CPF_Edit);
  PROPERTY_INT(mFlags2, CPF_Edit);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mInitialContainerID, CPF_Edit);
  PROPERTY(mFirstDuty, CPF_Edit);
  PROPERTY(mDutySet, CPF_Edit);
  PROPERTY(mCarriedObjectTemplate, CPF_Edit);
  PROPERTY(mAttachments, CPF_Edit);
  PROPERTY_INT(mDefaultSenseSwitches, CPF_Edit);
  PROPERTY(mVoiceSet, CPF_Edit);
}

namespace {

UBOOL IsLiveController(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor() && !_Actor->HasAnyFlags(RF_Unreachable); }

UBOOL IsMarkedSpawned(const UWaypointAttribute_SpawnPointNPC* _Point) {
  return (_Point->mStateFlags & UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned) != 0;
}

// The controller class its NPC definition names; the planning controller by default.
UClass* ControllerClassOf(const UWaypointAttribute_SpawnPointNPC* _Point) {
  const UGloamNPCDefinition* Definition = _Point->mNPCDefinition;
  UClass* Class = Definition ? Definition->mControllerClass : nullptr;
  if (!Class || !Class->IsChildOf(AGloamAIController::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract)) {
    Class = AGloamAIPuppetController::StaticClass();
  }
  return Class;
}

}  // namespace

void AWaypointNPCSpawnerBase::NotifyPawnReady(AGloamPawn_NPC* _Pawn) {
  if (_Pawn) mReadyPawns.AddUniqueItem(_Pawn);
}

FString AWaypointNPCSpawnerBase::GetNextPawnName() {
  if (mDespawnedNames.Num() > 0) {
    const FString Name = mDespawnedNames(0);
    mDespawnedNames.Remove(0);
    return Name;
  }
  // A made-up name another actor of the level already has would make the spawn pick a unique one.
  ULevel* Level = GetLevel();
  FString Name;
  do {
    Name = FString::Printf(TEXT("%s_NPC%d"), *GetName(), mPawnCounter++);
  } while (Level && UObject::StaticFindObjectFast(AActor::StaticClass(), Level, FName(*Name)));
  return Name;
}

void AWaypointNPCSpawnerBase::RegisterPawn(AGloamPawn_NPC* _Pawn) {
  if (_Pawn) mSpawnedPawns.AddUniqueItem(_Pawn);
}

void AWaypointNPCSpawnerBase::ForgetPawn(AGloamPawn_NPC* _Pawn) {
  mSpawnedPawns.RemoveItem(_Pawn);
  mReadyPawns.RemoveItem(_Pawn);
}

UWaypointAttribute_SpawnPointNPC* AWaypointNPCSpawnerBase::FindSpawnPoint(FName _Name) const {
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Attribute);
    if (Point && Point->GetFName() == _Name) return Point;
  }
  return nullptr;
}

UWaypointAttribute_SpawnPointNPC* AWaypointNPCSpawnerBase::FindSpawnPointToSpawn() const {
  const FName SpawnerPath(*GetPathName());
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Attribute);
    if (!Point || IsMarkedSpawned(Point)) continue;
    UBOOL bClaimed = FALSE;
    for (TObjectIterator<AGloamAIController> It; It && !bClaimed; ++It) {
      const AGloamAIController* Controller = *It;
      if (Controller->IsTemplate() || !IsLiveController(Controller)) continue;
      const FGloamAIControllerRecord& Record = Controller->mRecord;
      bClaimed = Controller->mSpawnPoint == Point ||
                 (Record.bIsValid && Record.mSpawnerName == SpawnerPath && Record.mSpawnPointName == Point->GetFName());
    }
    if (!bClaimed) return Point;
  }
  return nullptr;
}

AGloamAIController* AWaypointNPCSpawnerBase::SpawnController(UWaypointAttribute_SpawnPointNPC* _SpawnPoint) {
  UWorld* World = GetWorld();
  // A point still waiting for its NPC package has no definitions to spawn from yet.
  if (!_SpawnPoint || !World || !_SpawnPoint->IsReady()) return nullptr;
  // The controller stands where its pawn will: the pawn spawns at the controller's place.
  auto* Controller = Cast<AGloamAIController>(
      World->SpawnActor(ControllerClassOf(_SpawnPoint), NAME_None, Location, Rotation, nullptr, TRUE, FALSE, this));
  if (!Controller) return nullptr;
  Controller->SetSpawnPoint(_SpawnPoint);
  _SpawnPoint->mStateFlags |= UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned;
  return Controller;
}

void AWaypointNPCSpawnerBase::AdoptItems() {
  Super::AdoptItems();
  // A spawner of a level (not its content's template) has its own points now: those naming an
  // NPC type resolve their definitions before it spawns from them; the others keep what their
  // content gives them.
  if (!GetOuter() || !GetOuter()->IsA(ULevel::StaticClass())) return;
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPoint>(Attribute);
    if (Point && Point->NamesDefinitionType()) Point->Refresh();
  }
}

void AWaypointNPCSpawnerBase::PostBeginPlay() {
  Super::PostBeginPlay();
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Attribute);
    if (Point && !Point->mOwner.GetObject()) Point->mOwner = this;
  }
  // A map's own spawners begin play before its game makes its managers: the game queues them then.
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game) QueueSpawns(Game->AIManager);
}

void AWaypointNPCSpawnerBase::QueueSpawns(UGloamAIManager* _Manager) {
  if (!_Manager) return;
  for (UWaypointAttribute* Attribute : mAttributes) {
    auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(Attribute);
    if (Point && !IsMarkedSpawned(Point)) _Manager->mSpawnQueue.AddItem(this);
  }
}

void AWaypointNPCSpawnerBase::QueueSpawnersInPlay(UWorld* _World, UGloamAIManager* _Manager) {
  if (!_World || !_Manager) return;
  for (FActorIterator It(_World); It; ++It) {
    auto* Spawner = Cast<AWaypointNPCSpawnerBase>(*It);
    // One that began play under a running game is in the queue already.
    if (!Spawner || !Spawner->bHasBegunPlay || Spawner->IsPendingKillActor() || _Manager->mSpawnQueue.ContainsItem(Spawner)) continue;
    Spawner->QueueSpawns(_Manager);
  }
}

AWaypointNPCSpawnerBase* UWaypointAttribute_SpawnPointNPC::GetOwnerSpawner() const {
  return Cast<AWaypointNPCSpawnerBase>(mOwner.GetObject());
}

void UWaypointAttribute_SpawnPointNPC::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject) && !mDefinitionPackagesClass) {
    mDefinitionPackagesClass = UGloamNPCDefinitionPackages::StaticClass();
  }
}
