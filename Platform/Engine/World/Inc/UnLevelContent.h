// Where a map's or streamed level's contents come from. A map is a package of the content registry;
// when its level comes into the world, the level builder registered for the package (if any) makes
// its geometry and actors in code; then the package's content fills it: every model (UModel) adds
// its boxes to the level's geometry, every actor the content describes is spawned into the level
// from that description under its name (its class, values, components, location and rotation),
// and a world information in the content gives the level its settings (title, time dilation,
// gravity, kill height) and its streaming levels. A sequence at the top of the package is the
// level's script: the level plays a copy of it (UnSequence.h).
//
//   object Model Geometry
//   {
//       Boxes = ((Min=(X=-1000,Y=-1000,Z=-16),Max=(X=1000,Y=1000,Z=0),IsValid=1))
//   }
//   object PlayerStart PlayerStart
//   {
//       Location = (X=-700,Y=0,Z=100)
//   }
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnHook.h"
#include "UnObject.h"

class AActor;
class UPackage;
class ULevel;
class UPhysicalMaterial;
class UWorld;

// Static geometry as content describes it: boxes of one surface (its physical material).
class UModel : public UObject {
  DECLARE_CLASS(UModel, UObject, 0, Engine)

public:
  TArray<FBox> Boxes;
  UPhysicalMaterial* PhysMaterial = nullptr;
};

// A level was filled (PopulateLevel) and is in play: the level-load completion of the makers'
// changes.
extern TMulticastHook<void(UWorld* World, ULevel* Level)> GLevelLoadedHook;

// While PopulateLevel fills a level, once the content's actors are placed and before
// GLevelLoadedHook: the systems above the world take what else the package holds for the level
// (level scripting copies the package's sequences into the level's scripts). Placed[i] is the actor
// spawned from the content's Templates[i], so references to a template can follow to its actor.
extern TMulticastHook<void(UWorld* World, ULevel* Level, const TArray<AActor*>& Templates,
                           const TArray<AActor*>& Placed)>
    GPopulateLevelHook;

// Fills a level in the world: geometry (then World->RefreshLevelGeometry) and actors.
typedef void (*FLevelBuilder)(UWorld* World, ULevel* Level);

// Registers the builder and defines the package in the content registry (when no content file or
// definition names it), so that the map can be found and loaded by name. A second registration
// replaces the first.
void RegisterLevelBuilder(const TCHAR* PackageName, FLevelBuilder Builder);
void UnregisterLevelBuilder(const TCHAR* PackageName);
FLevelBuilder FindLevelBuilder(const TCHAR* PackageName);

// The level of a loaded map package: its world's persistent level, else the level the package
// holds, else a new one ("PersistentLevel" in the package).
ULevel* FindOrCreatePackageLevel(UPackage* Package);
// Fills a level of World: a world information when it has none, the builder, the content's actors.
// Callers fill a level once, when it first comes into play. FALSE when the level is not in World.
UBOOL PopulateLevel(UWorld* World, ULevel* Level);
