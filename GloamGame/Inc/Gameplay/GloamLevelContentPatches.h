// Corrections of shipped levels made in memory each time one comes into the world: each patch
// knows its level by package name (from the Game configuration, [GloamGame.GloamLevelContentPatches])
// and changes a few actors named in it. A patch that finds nothing changes nothing.
#pragma once

#include "UnName.h"

class ULevel;
class UWorld;

struct FGloamLevelPatchSettings {
  // The package each patch applies to; none: the patch never applies.
  FName StreamingVolumeShapesPackage;
  FName TowerStreamingPackage;
  // The tower's sub-level, whose streaming entries lose their suppressed flag.
  FName TowerSubLevelPackage;
  FName WaypointActionResetPackage;
  FName WaypointLocationPackage;
  FName EmitterHidingPackage;
  FName IAVPaintingPackage;
  // The painting animation whose IAV mesh entries are reset.
  FName IAVPaintingName;
  FName CinematicLinkPackage;
  FName CinematicSubLevelPackage;
  FName TriggerVolumeFlagsPackage;

  // From the Game configuration.
  void Load();
};

// Each patch in the order the level-load hook runs them. _Level is the level just added; its
// package names the map or the streamed level.
void PatchStreamingVolumeShapes(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
void PatchTowerStreamingFlag(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
void PatchWaypointActionReset(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
void PatchWaypointLocationCopy(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
// Only on the newer renderers (shader platforms 4 to 8).
void PatchEmitterHiding(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
// Only on the older renderers.
void PatchIAVPaintingEntry(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
void PatchCinematicStreamingLink(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
void PatchTriggerVolumeFlags(const FGloamLevelPatchSettings& _Settings, UWorld* _World, ULevel* _Level);
