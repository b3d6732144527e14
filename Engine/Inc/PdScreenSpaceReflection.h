// The PC port's switch for the screen-space reflection pass: the player's "ScreenSpaceReflection"
// setting. With it off the pass returns at once and draws nothing.
//
// The settings record belongs to the port layer, which the engine cannot include: the port
// registers a reader of the setting at start-up, which sets _bOutOn and returns true. Without one
// the pass runs, as the setting's default is on. Asked on the rendering thread.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

extern TThreadSafeMulticastHook<bool(UBOOL& _bOutOn)> gScreenSpaceReflectionSettingReader;

// The setting as the pass sees it; InitEngineExtensions makes it the engine's
// GScreenSpaceReflectionGate.
UBOOL PdIsScreenSpaceReflectionEnabled();
