// The controller's pawn: spawned from its spawn point whenever it has none (also for a controller
// restored from a record, which finds its spawn point again by name), and handed back to its
// spawner when it is despawned.
#include "GloamAIController.h"

#include "ActionLookAtSettings.h"
#include "GloamAIManager.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamNavigationBots.h"
#include "UnAkAudioDevice.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

namespace {

// The pawn's switch group that selects its voice and foley by its skinning.
constexpr DWORD NPCSOUND_SkinningSwitchGroup = 0xBF3B55DDu;

UBOOL IsLiveSpawner(const AActor* _Actor) { return _Actor && !_Actor->IsPendingKillActor() && !_Actor->HasAnyFlags(RF_Unreachable); }

}  // namespace

void AGloamAIController::SpawnPawn(FName _Name) {
  // A restored controller knows its spawn point only by its spawner's path and its own name.
  if (mRecord.bIsValid && !mSpawnPoint) {
    auto* Spawner = FindObject<AWaypointNPCSpawnerBase>(ANY_PACKAGE, *mRecord.mSpawnerName.ToString());
    if (IsLiveSpawner(Spawner) && Spawner->bHasBegunPlay) {
      mSpawnPoint = Cast<UWaypointAttribute_SpawnPointNPC>(Spawner->FindSpawnPointByName(mRecord.mSpawnPointName.ToString()));
    }
  }
  // Without one the readiness test tries again next frame.
  if (!mSpawnPoint) return;
  UWorld* World = GetWorld();
  if (!World) return;
  AWaypointNPCSpawnerBase* Spawner = mSpawnPoint->GetOwnerSpawner();

  FVector SpawnLocation = Location;
  FRotator SpawnRotation = Rotation;
  if (mRecord.bIsValid) {
    SpawnLocation = mRecord.mLocation;
    SpawnRotation = mRecord.mRotation;
  }
  FName PawnName = _Name;
  if (PawnName == NAME_None && Spawner) {
    FString SpawnedName;
    Spawner->GetSpawnedNPCName(SpawnedName);
    PawnName = FName(*SpawnedName);
  }

  UGloamNPCSkinningDefinition* Skinning = Cast<UGloamNPCSkinningDefinition>(mSpawnPoint->mSkinningDefinition);
  UGloamNPCDefinition* Definition = mSpawnPoint->mNPCDefinition;
  if (!Definition && Skinning) Definition = Skinning->mDefaultNPCDefinition;

  // A body the hero was dragging may lie against a wall: it comes back where it was all the same.
  const UBOOL bNoCollisionFail = mRecord.bIsValid && mRecord.mFlagDragged;
  UClass* PawnClass = Definition ? Definition->mPawnClass : nullptr;
  AActor* Spawned = PawnClass ? World->SpawnActor(PawnClass, PawnName, SpawnLocation, SpawnRotation, nullptr,
                                                  bNoCollisionFail, FALSE, Spawner)
                              : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Spawned);
  if (!NPC) {
    // What came out is nobody's: it goes with the controller.
    if (Spawned) World->DestroyActor(Spawned);
    World->DestroyActor(this);
    return;
  }

  // Its GUID is its spawner's, unless the record keeps the one it had.
  FGuid& Guid = NPC->ActorGuid;
  if (Spawner) {
    Guid = Spawner->mGuid;
    Spawner->AddSpawnedNPC(NPC);
  }
  NPC->mSpawner = Spawner;
  if (mRecord.bIsValid) {
    if (!Guid.IsValid()) Guid = mRecord.mGUID;
    for (INT Word = 0; Word < 4; ++Word) NPC->mPawnID[Word] = mRecord.mPawnID[Word];
  }
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (Game && Game->AIManager) {
    if (!Guid.IsValid()) {
      Guid = appCreateGuid();
      NPC->MarkPackageDirty();
    }
    if (Guid.IsValid()) Game->AIManager->RegisterPawn(NPC);
  }

  const DWORD PointFlags2 = mSpawnPoint->mFlags2;
  if (PointFlags2 & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_SnapToSlot) NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_SnapToSlot;
  if (PointFlags2 & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_NoReward) NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_NoReward;
  if (PointFlags2 & UWaypointAttribute_SpawnPointNPC::SPAWNPOINT2_Bit3) NPC->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_SpawnPointBit21;
  NPC->mSkinningDefinition = Skinning;
  NPC->SetAnimationDefinition(Cast<UGloamNPCAnimationDefinition>(mSpawnPoint->mAnimationDefinition));
  NPC->mSpawnPointByte = mSpawnPoint->mPawnByte;
  NPC->mNPCDefinition = Definition;
  // The definition stands in for the pawn class's own defaults here.
  if (Definition) NPC->mSenseMode = Definition->mSenseMode;
  // Its triggers take their rates from the definition's data for the difficulty.
  NPC->mAlertData.CreateTriggerSets(NPC);

  UActionLookAtSettings* LookAtTemplate = Definition ? Definition->mLookAtSettingsTemplate : nullptr;
  NPC->mLookAtSettings = ConstructObject<UActionLookAtSettings>(UActionLookAtSettings::StaticClass(), NPC, NAME_None,
                                                                RF_NoFlags, LookAtTemplate);
  // Without a designer's template the head looks with the NPCs' own defaults.
  if (NPC->mLookAtSettings && !LookAtTemplate) {
    NPC->mLookAtSettings->Reset();
    NPC->mLookAtSettings->SetSpeedPreset(2);
    NPC->mLookAtSettings->SetFirstTuningPreset(1);
    NPC->mLookAtSettings->SetSecondTuningPreset(1);
  }
  if (Skinning && Skinning->mReplacementDefinition) NPC->mSkinningDefinition = Skinning->mReplacementDefinition;

  // The switch follows what the NPC wears: the replacement when there is one.
  const UGloamNPCSkinningDefinition* Worn = NPC->mSkinningDefinition;
  const FString SoundName = Worn ? Worn->mSoundName : FString();
  UGloamAudioDevice::SetActorSwitch(NPC, NPCSOUND_SkinningSwitchGroup, UAkAudioDevice::GetIDFromString(SoundName), NAME_None);

  // Its navigation bot before its AI is built: the set-up gives the bot its avoidance.
  GiveNavigationBot(NPC, Definition ? Definition->mBotHandleTemplate : nullptr);

  PossessSpawnedPawn(NPC);
}

void AGloamAIController::PossessSpawnedPawn(AGloamPawn_NPC* _Pawn) {
  // What the game's script does when its AI controllers take a pawn: possess it, then build the
  // NPC's AI on it.
  Possess(_Pawn, FALSE);
  Build();
}

void AGloamAIController::DespawnPawn() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  const FString OldName = NPC->GetName();
  UWorld* World = NPC->GetWorld();
  AWaypointNPCSpawnerBase* Spawner = mSpawnPoint ? mSpawnPoint->GetOwnerSpawner() : nullptr;
  if (!World || !Spawner) return;
  // The old name is free at once for the spawner's next pawn, even before this one is collected.
  NPC->Rename(*UObject::MakeUniqueObjectName(NPC->GetOuter(), NPC->GetClass()).ToString(), nullptr, REN_DoNotDirty);
  if (World->DestroyActor(NPC, FALSE, FALSE)) {
    // The spawner waits again, with permission, and its next NPC takes this one's name.
    Spawner->mSpawnEnabled = 1;
    Spawner->SetSpawned(FALSE);
    Spawner->RemoveSpawnedNPC(NPC);
    Spawner->mNPCNames.AddItem(OldName);
    mSpawnPoint->mRequested = 0;
    mSpawnPoint->mStateFlags &= ~UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned;
  } else {
    NPC->Rename(*OldName, nullptr, REN_DoNotDirty);
  }
}
