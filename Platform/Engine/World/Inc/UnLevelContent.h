// Where a map's or streamed level's contents come from. A map is a package of the content registry;
// when its level comes into the world, the level builder registered for the package (if any) makes
// its geometry and actors in code, then every actor the package's content describes is spawned into
// the level from that description (its class, values, location and rotation); a world information
// in the content gives the level its settings (title, time dilation, gravity, kill height).
#pragma once

#include "CoreTypes.h"

class UPackage;
class ULevel;
class UWorld;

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
