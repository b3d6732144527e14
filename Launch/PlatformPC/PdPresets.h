// The five graphics presets, very low to very high, that the launcher's options and the settings
// screens offer, and which of them a record matches.
#pragma once

#include "PortSettings.h"

enum { PortPresetCount = 5, PortPresetNormal = 2, PortPresetCustom = 5 };

// Index 2 is a whole default record; the others carry only their quality fields, every other field
// zero. Filled by InitPortPresets.
extern PortSettings PortPresets[PortPresetCount];

// Fills the presets; start-up calls it once, before the launcher.
void InitPortPresets();

// The quality fields a preset sets, and that a record must share with it to match.
void CopyPresetQuality(PortSettings& _To, const PortSettings& _From);
bool HasPresetQuality(const PortSettings& _Settings, const PortSettings& _Preset);

// The first preset (0 to 4) whose validated quality fields equal the record's, else
// PortPresetCustom. Each preset is validated, with its log lines: on a device without feature
// level 11 the high presets match only in their reduced form.
INT FindPortPreset(const PortSettings& _Settings);

// The settings screens' names of the same table and search.
inline PortSettings (&GraphicsPresets)[PortPresetCount] = PortPresets;
inline INT GetGraphicsPreset(const PortSettings& _Settings) { return FindPortPreset(_Settings); }
