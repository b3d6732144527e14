// The material usages (bits of a material's usage flags, by number) the game's shader types test
// when they decide whether to compile for a material. The localized clouds' usage is 12
// (MATUSAGE_LocalizedCloud, beside the clouds).
#pragma once

#include "CoreTypes.h"

enum EGloamMaterialUsage : INT {
  // Drawn by the focus-vision pass.
  MATUSAGE_GloamFocusVision = 13,
  // Its lit translucency takes multi-shadows.
  MATUSAGE_GloamMultiShadows = 14,
  // Drawn with the base pass's multi-light shaders.
  MATUSAGE_GloamMultiLights = 15,
  MATUSAGE_GloamLocalizedCloud = 12,
};
