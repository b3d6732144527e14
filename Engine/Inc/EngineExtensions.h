// The makers' changes to the engine that reach its base through the base's hooks, registered once
// at start-up: the port's shader creation through the shared cache, its cache file names, its
// compile definitions and its switch of the reflection pass; the engine object's start-up (its log
// lines, the level-streaming priority service, the viewport frame's size, a map started from the
// command line); levels' information; map loading (the persistency service, the loading-progress
// tracker, the named load-map movie, the window title, the level-visibility cheat menu); the
// engine and world tick (GameTick.h, the game's time dilation among it); the Kismet debugger's
// place in the op loop and the prefab instances' additions; it also makes the registry of packages
// streamed in during play. Also the core's (InitCoreExtensions). The program's start-up and the
// test start-ups call InitEngineExtensions; a second call does nothing.
#pragma once

void InitEngineExtensions();
