// The launcher: the window shown before the engine starts, with play, options, links and quit, and
// its localised texts. There is no window system here, so the launcher shows nothing and the
// player's choice is always play; its texts already serve start-up's messages.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// True when the player chose play.
bool RunLauncher();

// The key's text from the launcher's table (the "Launcher" localisation file), or "?" followed by
// the key.
FString LauncherText(const TCHAR* _Key);
