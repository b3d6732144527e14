// The engine's built-in maps. The map "GloamTestMap" (a floor, four walls, a pillar, a physics
// volume, a pawn) is registered by RegisterBuiltInMaps, which the engine's start-up calls; its
// level is made by a level builder (UnLevelContent.h).
#pragma once

#include "CoreTypes.h"

inline constexpr const TCHAR* GLOAM_TEST_MAP_NAME = TEXT("GloamTestMap");
// The engine's built-in maps (GloamTestMap). Calling it again does nothing.
void RegisterBuiltInMaps();
