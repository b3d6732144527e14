// The resource, sample and memory instructions' translation (the resource kind's Translate):
// loads, samples, gathers, size queries and the typed, raw and structured loads and stores on
// resources, UAVs and thread-group shared memory.
#pragma once

#include <cstdint>

// How many sizes (x, then y, then z) "resinfo" returns for a resource dimension: its reciprocal
// float form takes the reciprocal of each, from the last.
uint32_t ResInfoSizeCount(uint32_t _Dimension);
