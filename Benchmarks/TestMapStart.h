// Benchmarks over the built-in map: the game's objects started, the map loaded and begun, and one
// frame played, so that its navigation data is in (the rooms take their polygons then, as the map
// tests do). Call once, from a function-local static: the map lives as long as the program, since
// the world and the registries point into it.
#pragma once

#include "GameContent.h"
#include "GameObjectsStart.h"
#include "TestMapSupport.h"
#include "UnWorldInfo.h"

#include <cstdlib>

// The map; when it did not load, _Error says so (and the map is not begun).
inline FTestMapWithHero* StartTestMap(const char*& _Error) {
  StartGameObjectSystem();
  // The tests get the source folder from CTest; a benchmark run from anywhere falls back to the
  // tree it was built from.
  setenv("GLOAM_SOURCE_DIR", GLOAM_BENCHMARK_SOURCE_DIR, 0);
  UseGameContent();
  FTestMapWithHero* Map = new FTestMapWithHero();
  if (!Map->IsReady()) {
    _Error = "the test map did not load";
    return Map;
  }
  Map->Level.GetWorld()->GetWorldInfo()->Game = Map->Game;
  Map->Level.BeginPlay();
  Map->Level.Tick(1.f / 30.f);
  return Map;
}
