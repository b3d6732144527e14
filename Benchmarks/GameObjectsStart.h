// Benchmarks that build game objects start the name table, the object system and the game's
// classes once per program, as the game does before its first map.
#pragma once

#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "UnName.h"
#include "UnObject.h"

// Call once (from a function-local static): the steps are not repeatable.
inline void StartGameObjectSystem() {
  FName::StaticInit();
  FName::RegisterHardcodedNames(GGloamHardcodedNames, GGloamHardcodedNameCount);
  UObject::StaticInit();
  RegisterGloamGameNatives();
}
