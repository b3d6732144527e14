// The game's own reasons to pause: the platform's user must be ready, and then the Steam overlay or
// a game window in the background pauses the world (UGloamEngine::IsGameOwnPause, under the
// world's pause test IsGamePaused, GameTick.h).
#pragma once

#include "CoreTypes.h"

// FALSE while a display change is under way (the port's state flags) or the platform has work
// pending; else whether the platform manager has an active user whom its save storage accepts
// (user 0).
UBOOL IsPlatformUserReady();
// The game window is not active while the game may be suspended (IsGameSuspendable, GloamHelpers.h):
// the one rule of the main loop's idle wait and of the world's pause.
UBOOL ShouldSuspendInBackground();
