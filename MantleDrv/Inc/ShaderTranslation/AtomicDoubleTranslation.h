// Atomics become AMD IL UAV atomics or shared-memory atomics by the memory they address;
// double-precision instructions, which pack one double into two 32-bit components, become one IL
// instruction per double or per 32-bit result.
#pragma once

#include <cstdint>

// Whether a double-precision opcode writes doubles (two components each) rather than 32-bit
// results (one component each).
bool WritesDoubles(uint32_t _DxbcOpcode);
