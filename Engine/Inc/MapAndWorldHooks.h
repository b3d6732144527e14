// The engine's map and world queries as the game changed them.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// The map in play: with a world, its map's name (the package of the world info's first persistent
// streaming level, else the world's own package); without one, the map the program starts with
// (the port's start map for the process's command line).
FString GetCurrentMapName();
