// Benchmarks that build game objects start the name table, the object system and the game's
// classes once per program, as the game does before its first map.
#pragma once

#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "UnName.h"
#include "UnObject.h"

// The steps are not repeatable: they run on the first call only.
inline void StartGameObjectSystem() {
  static const bool bStarted = [] {
    FName::StaticInit();
    FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
    UObject::StaticInit();
    RegisterGloamGameNatives();
    return true;
  }();
  (void)bStarted;
}
