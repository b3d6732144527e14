// The game's additions to the world information (AWorldInfo's game additions): the map's
// localisation section, the rebuild flags the map check reports, and the licensee versions of the
// world information's data.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

class AWorldInfo;

enum : INT {
  // Older data predates the spatialization data: it is out of date on load.
  VER_WORLDINFO_SPATIALIZATION = 58,
};

// The map's localisation section: "Tst_Maps_<number>", the number being the text before the first
// underscore of the map's name (the persistent map the last seamless change committed, else the
// world information's package) without the editor's play prefix ("UEDPIE" in the editor, "UEDPC"
// in the game); empty when the name has no underscore.
FString GetMapIniSectionName(const AWorldInfo* _Info);
