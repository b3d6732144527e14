// The makers' changes to the engine's core that reach it through its hooks: the loading-progress
// tracker's feed from the asynchronous loader. The program's start-up and the test start-ups call
// InitCoreExtensions once (a second call does nothing); the engine extensions call it for the core.
#pragma once

void InitCoreExtensions();
