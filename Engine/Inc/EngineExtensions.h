// The makers' changes to the engine that reach its base through the base's hooks, registered once
// at start-up: the port's shader creation through the shared cache, its cache file names, its
// compile definitions and its switch of the reflection pass, the loading-progress tracker's start
// on map loads and seamless map changes, the game's time dilation in the world tick, the Kismet
// debugger's place in the op loop and the prefab instances' additions; it also makes the registry
// of packages streamed in during play. Also the core's (InitCoreExtensions). The program's
// start-up and the test start-ups call InitEngineExtensions; a second call does nothing.
#pragma once

void InitEngineExtensions();
