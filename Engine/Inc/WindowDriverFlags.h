// The input flags the window driver sets and the UI and the game read. They live below both, so
// that the game (which never calls the window driver) reads the same flags the driver writes.
#pragma once

#include "CoreTypes.h"

// Set to 1 while the window driver handles input; the main tick clears it each frame before the
// engine tick, and the UI reads it.
extern INT WindowDriverInputFlag;
// Starts set: the keyboard and mouse are in use, not the game pad. The window driver clears it when
// the game pad's state changes and sets it when a key changes while it is clear; the UI component
// manager sets it when the cursor moves fast enough, and UI screens also write it.
extern INT GUsingKeyboardMouse;
// Raised with every change of GUsingKeyboardMouse, so the UI tells its movies; the main loop
// clears it once a frame.
extern INT bInputDeviceChanged;
