// World information.
#include "UnWorldInfo.h"

#include "UnLevel.h"
#include "UnMapCheck.h"
#include "UnStreaming.h"
#include "UnStringAsset.h"

#include "UnClassBuilder.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"

// Registers the world's settings and running state with the property system and answers the
// questions that depend on them. The registration blocks decide what the editor shows and what is
// saved; the AWorldInfo methods then read those same fields. Gravity and map info are each chosen
// from several sources in a fixed order of preference. The default physics volume is made on first
// request and kept for later calls, and the map check reports settings left at their defaults.
IMPLEMENT_ENUM(ENetMode, Engine, "NM_Standalone", "NM_DedicatedServer", "NM_ListenServer", "NM_Client", "NM_MAX")

IMPLEMENT_CLASS(AInfo) {}

AInfo::AInfo() { bHidden = 1; }

IMPLEMENT_CLASS(UMapInfo) {}

// CPF_Edit marks what a designer may set, and CPF_Transient what belongs to the running world and
// is not saved. A property with neither flag is saved with the object but not offered for editing.
IMPLEMENT_CLASS(AWorldInfo) {
  PROPERTY(TimeDilation);
  PROPERTY(DemoPlayTimeDilation);
  PROPERTY(TimeSeconds, CPF_Transient);
  PROPERTY(RealTimeSeconds, CPF_Transient);
  PROPERTY(AudioTimeSeconds, CPF_Transient);
  PROPERTY(DeltaSeconds, CPF_Transient);
  PROPERTY(Pauser, CPF_Transient);
  PROPERTY(PauseDelay, CPF_Transient);
  PROPERTY(NetMode, CPF_Transient);
  PROPERTY_BOOL(bRequestedBlockOnAsyncLoading, CPF_Transient);
  PROPERTY_BOOL(bBegunPlay, CPF_Transient);
  PROPERTY_BOOL(bStartup, CPF_Transient);
  PROPERTY(DefaultGravityZ, CPF_Edit);
  PROPERTY(GlobalGravityZ, CPF_Transient);
  PROPERTY(WorldGravityZ, CPF_Edit);
  PROPERTY(KillZ, CPF_Edit);
  PROPERTY(Title, CPF_Edit);
  PROPERTY(MyMapInfo, CPF_Edit | CPF_EditInline);
  PROPERTY(DefaultPhysicsVolume, CPF_Transient);
  PROPERTY_FORWARD(Game, AGameInfo, CPF_Transient);
  PROPERTY(StreamingLevels, CPF_Edit | CPF_EditInline);
  PROPERTY(CommittedPersistentLevelName, CPF_Transient);
  // Game additions.
  PROPERTY(KynapseWorldName, CPF_Edit);
  PROPERTY(KynapseWorld);
  PROPERTY(NavigationWorldClassName, CPF_Edit);
  PROPERTY(NavigationWorldClass, CPF_Transient);
  PROPERTY(MapStringAsset);
  // These flags are not transient, so what they say about the built data is saved along with it.
  // The lock below them is transient and does not outlast the session.
  PROPERTY_BOOL(bGuidancesBuilt);
  PROPERTY_BOOL(bSpatializationNeedsRebuild);
  PROPERTY_BOOL(bDialogBuilt);
  PROPERTY_BOOL(bNavigationNeedsRebuild);
  PROPERTY_BOOL(bRebuildFlagsLocked, CPF_Transient);
  // Game additions: records.
  PROPERTY(SwitchDistances, CPF_Edit);
  PROPERTY(SwitchDistancesHighEnd, CPF_Edit);
  PROPERTY(ReflectionValues, CPF_Edit);
  // Game additions: revisits.
  PROPERTY(mCopyMapSettings, CPF_Edit);
  PROPERTY(mSoftRevisitList, CPF_Edit);
  // The current revisit values carry neither flag, unlike the lists above them, which are edited.
  // Scripts reach them through the natives registered further down.
  PROPERTY(mCurrentZazeRevisit);
  PROPERTY(mCurrentSoftRevisitValue);
  // Game additions: the NPCs' curves.
  PROPERTY(NPCCurveFactor, CPF_Edit);
  PROPERTY_BOOL(bUseRenderTimeAllowance, CPF_Edit);
  PROPERTY(RenderTimeAllowance, CPF_Edit);
  PROPERTY(StreamingTargetActor, CPF_Transient);
  PROPERTY(StreamingTargetMode, CPF_Transient);
  // Game additions: the massive IAV settings.
  PROPERTY(MassiveIAVFrameBudget, CPF_Edit);
  PROPERTY(MassiveIAVReleaseDelay, CPF_Edit);
  PROPERTY(MassiveIAVRebuildDistance, CPF_Edit);
  PROPERTY(MassiveIAVCategories, CPF_Edit);
  PROPERTY(MassiveIAVCategoriesHighEnd, CPF_Edit);
  PROPERTY_BOOL(bMassiveIAVSuspended, CPF_Transient);
  PROPERTY(OutsideEnvironmentName, CPF_Edit);
  PROPERTY(OutsideRoomTone, CPF_Edit);
  PROPERTY(OutsidePriority, CPF_Edit);
  NATIVE(GetCurrentZazeRevisit);
  NATIVE(SetCurrentZazeRevisit);
  NATIVE(GetCurrentSoftRevisitValue);
  NATIVE(SetCurrentSoftRevisitValue);
  NATIVE(GetCurrentSoftRevisitID);
  NATIVE(SetCurrentSoftRevisitID);
  NATIVE(IsDoingAsyncLoading);
  // Game additions: one structure serves level records and checkpoints.
  INNER_STRUCT(PersistentRecord, FWorldInfoPersistentRecord);
  INNER_STRUCT(CheckpointRecord, FWorldInfoPersistentRecord);
  NATIVE(ShouldSaveForPersistency);
  NATIVE(ShouldSaveForCheckpoint);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

IMPLEMENT_STRUCT(FMassiveIAVCategorySettings, Engine) {
  PROPERTY(InstanceBudget, CPF_Edit);
  PROPERTY(VisibleBudget, CPF_Edit);
  PROPERTY(Distance, CPF_Edit);
  PROPERTY_INT(DisplayFlags, CPF_Edit);
}

IMPLEMENT_STRUCT(FCopyMapSettings, Engine) {
  PROPERTY(mDisplayName, CPF_Edit);
  PROPERTY(mMapSource, CPF_Edit);
  PROPERTY(mMapDest, CPF_Edit);
  PROPERTY(mMapsToShare, CPF_Edit);
  PROPERTY(mMapsToRemove, CPF_Edit);
  PROPERTY(mMapsToCopyWithoutContent, CPF_Edit);
}

AWorldInfo::AWorldInfo() {
  // The world's state lives here for as long as its level, and it stands for the levels' geometry
  // in collision results.
  bNoDelete = 1;
  // The moves in UWorld go by this flag: striking such an actor is handled as hitting a wall and
  // not as a bump, and it is left out of touching and encroachment.
  bWorldGeometry = 1;
  bBlockActors = 1;
}

// Zero means not set and passes the choice on, so the first value that is not zero wins. With
// WorldGravityZ 0, GlobalGravityZ -500 and DefaultGravityZ -700 the result is -500; a
// WorldGravityZ of -300 would beat both.
FLOAT AWorldInfo::GetGravityZ() {
  if (WorldGravityZ != 0.f) return WorldGravityZ;
  if (GlobalGravityZ != 0.f) return GlobalGravityZ;
  return DefaultGravityZ;
}

// Can return null, so callers must be ready for it. The volume is spawned on the first call and
// again if the kept one has been destroyed.
APhysicsVolume* AWorldInfo::GetDefaultPhysicsVolume() {
  if (DefaultPhysicsVolume && !DefaultPhysicsVolume->IsPendingKillActor()) return DefaultPhysicsVolume;
  DefaultPhysicsVolume = nullptr;
  UWorld* World = GetWorld();
  // Only the info that its world currently uses may spawn a volume. The infos of other levels get
  // null here and do not each add one.
  if (!World || World->GetWorldInfo() != this) return nullptr;
  DefaultPhysicsVolume =
      Cast<APhysicsVolume>(World->SpawnActor(ADefaultPhysicsVolume::StaticClass(), NAME_None, FVector(), FRotator(),
                                             nullptr, TRUE, FALSE, nullptr, nullptr, TRUE, GetLevel()));
  return DefaultPhysicsVolume;
}

// Prefers the map info of the first streaming level, provided that level is of the persistent kind
// and already loaded. Until then this info's own is returned, so the answer can change as loading
// finishes. If the loaded level has no map info the result is null, with no step back to this one.
UMapInfo* AWorldInfo::GetMapInfo() const {
  const ULevelStreaming* First = StreamingLevels.Num() > 0 ? StreamingLevels[0] : nullptr;
  if (First && First->IsA(ULevelStreamingPersistent::StaticClass()) && First->LoadedLevel &&
      First->LoadedLevel->WorldInfo)
    return First->LoadedLevel->WorldInfo->MyMapInfo;
  return MyMapInfo;
}

void AWorldInfo::CheckEngineWorldInfoErrors() {
  if (MyMapInfo) MyMapInfo->CheckForErrors();
  // Compared with the class default, as there is no separate mark for a value that was set. A map
  // that enters the default value by hand is reported too.
  if (KillZ == GetClass()->GetDefaultObject<AWorldInfo>()->KillZ)
    FMapCheck::Add(MCTYPE_KillZSeverity, this, TEXT("Map should have KillZ set."), MAPCHECK_Category, TEXT("NoKillZ"));
}
