// The player's HUD options as the HUD widgets read them: the running profile's block, else a new
// profile's defaults (no platform manager yet).
#pragma once

#include "PlatformProfileSettings.h"

const FPlatformProfileSettingsData& GetHUDProfileSettings();
