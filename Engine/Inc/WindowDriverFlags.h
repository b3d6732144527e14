// The input flags the window driver sets and the UI and the game read. They live below both, so
// that the game (which never calls the window driver) reads the same flags the driver writes.
#pragma once

#include "CoreTypes.h"

// Set to 1 while the window driver handles input; the main tick clears it each frame before the
// engine tick, and the UI reads it.
extern INT WindowDriverInputFlag;
// Starts set: the keyboard and mouse are in use, not the game pad. The window driver clears it when
// a pad's buttons change or a stick or trigger moves past a quarter, and sets it when a key is
// pressed while it is clear; the UI component manager sets it when the cursor moves fast enough,
// and UI screens also write it. GUsingKeyboardMouse is the UI's name of the same flag.
extern INT GInputFromKeyboardMouse;
extern INT& GUsingKeyboardMouse;
// Raised with every change of GInputFromKeyboardMouse, so the UI tells its movies; the main loop
// clears it once a frame. bInputDeviceChanged is the UI's name of the same pulse.
extern INT GInputDeviceChanged;
extern INT& bInputDeviceChanged;
