// The PC port's switch for the screen-space reflection pass: the player's "ScreenSpaceReflection"
// setting. With it off the pass returns at once and draws nothing.
//
// The settings record belongs to the port layer, which the engine cannot include: the port
// registers a reader of the setting at start-up. Without one the pass runs, as the setting's
// default is on.
#pragma once

#include "CoreTypes.h"

typedef bool (*FPdScreenSpaceReflectionReader)();
void SetScreenSpaceReflectionReader(FPdScreenSpaceReflectionReader _Reader);

// The setting as the pass sees it; installed as the engine's GScreenSpaceReflectionGate by
// PdInstallScreenSpaceReflectionGate, which the Engine library's registration calls.
UBOOL PdIsScreenSpaceReflectionEnabled();
void PdInstallScreenSpaceReflectionGate();
