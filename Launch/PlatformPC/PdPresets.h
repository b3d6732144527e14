// The five graphics presets, very low to very high, that the launcher's options and the settings
// screens offer. Matching a record to a preset needs the settings validation, which comes with it.
#pragma once

#include "PortSettings.h"

enum { PortPresetCount = 5, PortPresetNormal = 2, PortPresetCustom = 5 };

// Index 2 is a whole default record; the others carry only their quality fields, every other field
// zero. Filled by InitPortPresets.
extern PortSettings PortPresets[PortPresetCount];

// Fills the presets; start-up calls it once, before the launcher.
void InitPortPresets();
