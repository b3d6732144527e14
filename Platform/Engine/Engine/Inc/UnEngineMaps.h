// The engine's default map: the game's test map "GloamTestMap" (a walled room with a pillar, a
// physics volume, a pawn and a player start), described in the content format in the game's
// content folder (GloamGame/Content/GloamTestMap.content).
#pragma once

#include "CoreTypes.h"

inline constexpr const TCHAR* GLOAM_TEST_MAP_NAME = TEXT("GloamTestMap");
