// The classic permutation of 0..255 that gradient noise hashes its lattice points with; index it
// with a value masked to 0..255.
#pragma once

#include "CoreTypes.h"

extern const BYTE GNoisePermutation[256];
