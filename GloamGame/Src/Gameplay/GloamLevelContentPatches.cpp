/*
 * Corrects the content of particular levels after they are loaded. The settings, read from the
 * game ini, name the package that each patch is meant for, and a patch returns at once when that
 * name is None or the level belongs to another package. Apart from the tower patch, which changes
 * only streaming entries, the patches find their actors by fixed names and skip those they do not
 * find. Load has to run first for the ini's names to take effect.
 */
#include "GloamLevelContentPatches.h"

#include "GloamIAVComponent.h"
#include "UnConfig.h"
#include "UnEmitter.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnShaderPlatform.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "Navigation/WaypointMovementActions.h"

namespace {

const TCHAR* const PatchSection = TEXT("GloamGame.GloamLevelContentPatches");

// Only a level of that package is patched.
UBOOL IsPatchedLevel(const ULevel* _Level, FName _Package) {
  // A level's outermost object is its package, so the comparison is made on the package name.
  return _Level && !_Package.IsNone() && _Level->GetOutermost() && _Level->GetOutermost()->GetFName() == _Package;
}

// Returns the first live actor with that name. If it is of another class the result is null and
// the search does not go on, so callers can treat a wrong class like a missing actor.
template <class T> T* FindLevelActor(ULevel* _Level, const TCHAR* _Name) {
  const FName Name(_Name);
  for (AActor* Actor : _Level->Actors) {
    if (Actor && Actor->GetFName() == Name && !Actor->IsPendingKillActor()) return Cast<T>(Actor);
  }
  return nullptr;
}

// The test relies on the numeric order of the platform values, with 4 and 8 both included. Emitter
// hiding runs only when it holds, the IAV patch only when it does not.
UBOOL IsNewerRenderer() {
  const INT Platform = (INT)GetRHIShaderPlatform();
  return Platform >= 4 && Platform <= 8;
}

// Points at the world's own list and not at a copy, so changes made through it take effect. Null
// when there is no world info.
TArray<ULevelStreaming*>* GetStreamingEntries(UWorld* _World) {
  AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  return Info ? &Info->StreamingLevels : nullptr;
}

}  // namespace

// Everything is reset first, so a key that has gone from the ini falls back to its default on a
// second load. Without a config the defaults stand.
void FGloamLevelPatchSettings::Load() {
  *this = FGloamLevelPatchSettings();
  if (!GConfig) return;
  auto Read = [](const TCHAR* _Key, FName& _Out) {
    FString Value;
    // An empty value counts as a missing key and leaves the default in place.
    if (GConfig->GetString(PatchSection, _Key, Value, GGameIni) && Value.Len() > 0) _Out = FName(*Value);
  };
  Read(TEXT("StreamingVolumeShapesPackage"), StreamingVolumeShapesPackage);
  Read(TEXT("TowerStreamingPackage"), TowerStreamingPackage);
  Read(TEXT("TowerSubLevelPackage"), TowerSubLevelPackage);
  Read(TEXT("WaypointActionResetPackage"), WaypointActionResetPackage);
  Read(TEXT("WaypointLocationPackage"), WaypointLocationPackage);
  Read(TEXT("EmitterHidingPackage"), EmitterHidingPackage);
  Read(TEXT("IAVPaintingPackage"), IAVPaintingPackage);
  Read(TEXT("IAVPaintingName"), IAVPaintingName);
  Read(TEXT("CinematicLinkPackage"), CinematicLinkPackage);
  Read(TEXT("CinematicSubLevelPackage"), CinematicSubLevelPackage);
  Read(TEXT("TriggerVolumeFlagsPackage"), TriggerVolumeFlagsPackage);
}

void PatchStreamingVolumeShapes(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.StreamingVolumeShapesPackage)) return;
  // Two volumes of two elements whose second is misplaced, two of one element whose box is.
  for (const TCHAR* Name : {TEXT("LevelStreamingVolume_27"), TEXT("LevelStreamingVolume_28")}) {
    ALevelStreamingVolume* Volume = FindLevelActor<ALevelStreamingVolume>(_Level, Name);
    UBrushComponent* Brush = Volume ? Volume->BrushComponent : nullptr;
    // The element count serves as a check that the brush still has the expected shape; with any
    // other count the volume is left as it is.
    if (!Brush || Brush->BrushElements.Num() != 2) continue;
    FBrushElement& Element = Brush->BrushElements(1);
    Element.TM.M[3][0] = 230.5f;
    Element.Z = 1349.0f;
    // Comes after the edits so that it works from the new values. These are fixed values and not
    // offsets, so running the patch again gives the same result.
    Brush->InitBrushElements();
  }
  for (const TCHAR* Name : {TEXT("LevelStreamingVolume_29"), TEXT("LevelStreamingVolume_59")}) {
    ALevelStreamingVolume* Volume = FindLevelActor<ALevelStreamingVolume>(_Level, Name);
    UBrushComponent* Brush = Volume ? Volume->BrushComponent : nullptr;
    // The same check for this pair, whose only element is the one to change.
    if (!Brush || Brush->BrushElements.Num() != 1) continue;
    FBrushElement& Element = Brush->BrushElements(0);
    Element.TM.M[3][0] = 121.0f;
    Element.TM.M[3][1] = -888.0f;
    Element.Y = 2026.0f;
    Element.Z = 958.0f;
    Brush->InitBrushElements();
  }
}

void PatchTowerStreamingFlag(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level) {
  // A sub-level name of None is refused as well, since it would match entries that have no package
  // name.
  if (!IsPatchedLevel(_Level, _Settings.TowerStreamingPackage) || _Settings.TowerSubLevelPackage.IsNone()) return;
  TArray<ULevelStreaming*>* Entries = GetStreamingEntries(_World);
  if (!Entries) return;
  for (ULevelStreaming* Entry : *Entries) {
    // The loop does not stop at the first match, so each entry for this package is changed.
    if (Entry && Entry->PackageName == _Settings.TowerSubLevelPackage) Entry->bStreamingSuppressed = 0;
  }
}

void PatchWaypointActionReset(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.WaypointActionResetPackage)) return;
  AWaypoint* Waypoint = FindLevelActor<AWaypoint>(_Level, TEXT("Waypoint_12"));
  if (!Waypoint) return;
  for (UWaypointAction* Action : Waypoint->mActions) {
    if (auto* SetMovement = Cast<UWaypointAction_SetMovementDefinition>(Action)) {
      // Only the first action of this class is cleared. The action itself stays in the waypoint's
      // list, so the others keep their places.
      SetMovement->mMovementDefinition = nullptr;
      return;
    }
  }
}

void PatchWaypointLocationCopy(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.WaypointLocationPackage)) return;
  AActor* From = FindLevelActor<AActor>(_Level, TEXT("Waypoint_30"));
  AActor* To = FindLevelActor<AActor>(_Level, TEXT("Waypoint_7"));
  // Both waypoints must exist. Only the location is copied; the target's rotation stays as it was.
  if (From && To) To->SetLocation(From->Location);
}

void PatchEmitterHiding(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.EmitterHidingPackage) || !IsNewerRenderer()) return;
  for (const TCHAR* Name : {TEXT("StaticEmitter_2"), TEXT("StaticEmitter_4")}) {
    // The two emitters are handled separately, so one that is missing does not keep the other from
    // being hidden.
    if (AStaticEmitter* Emitter = FindLevelActor<AStaticEmitter>(_Level, Name)) Emitter->SetHidden(TRUE);
  }
}

void PatchIAVPaintingEntry(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  // The renderer test is the reverse of the one for emitter hiding, so the two patches never both
  // act on the same platform.
  if (!IsPatchedLevel(_Level, _Settings.IAVPaintingPackage) || _Settings.IAVPaintingName.IsNone() || IsNewerRenderer()) return;
  AGloamIAVActor* Actor = FindLevelActor<AGloamIAVActor>(_Level, TEXT("GloamIAVActor_0"));
  if (!Actor) return;
  for (UGloamIAVComponent* Component : Actor->IAVComponents) {
    if (!Component) continue;
    for (FGloamIAVMeshEntry& Entry : Component->MeshEntries) {
      // Entries are matched by the name of their mesh, and each match in each component is reset,
      // not just the first.
      if (!Entry.Mesh || Entry.Mesh->GetFName() != _Settings.IAVPaintingName) continue;
      Entry.LODInUse = 0;
      Entry.BatchingIndex = 0;
    }
  }
}

// Links one sub-level to three streaming volumes. Each run appends to the lists without looking
// for an existing link, so it must run once per loaded level.
void PatchCinematicStreamingLink(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.CinematicLinkPackage) || _Settings.CinematicSubLevelPackage.IsNone()) return;
  TArray<ULevelStreaming*>* Entries = GetStreamingEntries(_World);
  if (!Entries) return;
  ULevelStreaming* SubLevel = nullptr;
  for (ULevelStreaming* Entry : *Entries) {
    if (Entry && Entry->PackageName == _Settings.CinematicSubLevelPackage) {
      SubLevel = Entry;
      break;
    }
  }
  // Checked before any volume is touched, so no volume is left with a record that points to no
  // level.
  if (!SubLevel) return;
  for (const TCHAR* Name : {TEXT("LevelStreamingVolume_15"), TEXT("LevelStreamingVolume_21"), TEXT("LevelStreamingVolume_31")}) {
    ALevelStreamingVolume* Volume = FindLevelActor<ALevelStreamingVolume>(_Level, Name);
    if (!Volume) continue;
    // AddItem returns the index of the new record, which is then filled in place through the
    // reference.
    FStreamingLevelInfoEntry& Record = Volume->StreamingLevelInfo(Volume->StreamingLevelInfo.AddItem(FStreamingLevelInfoEntry()));
    Record.mPackageName = SubLevel->PackageName;
    Record.mSetting = 5;
    // The link is stored on both sides: the volume lists the level and the level lists the volume.
    Volume->StreamingLevels.AddItem(SubLevel);
    SubLevel->StreamingVolumes.AddItem(Volume);
  }
}

void PatchTriggerVolumeFlags(const FGloamLevelPatchSettings& _Settings, UWorld* /*_World*/, ULevel* _Level) {
  if (!IsPatchedLevel(_Level, _Settings.TriggerVolumeFlagsPackage)) return;
  if (ATriggerVolume* Volume = FindLevelActor<ATriggerVolume>(_Level, TEXT("TriggerVolume_3"))) {
    // Clears these three bits and keeps the rest: 0x1F becomes 0x03.
    Volume->TriggerFlags &= ~(0x04u | 0x08u | 0x10u);
  }
}
