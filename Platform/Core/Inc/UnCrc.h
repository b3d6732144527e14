// The engine's memory CRC: polynomial 0x04C11DB7, most significant bit first (not the reflected
// CRC of zlib). appMemCrc inverts the running value before and after, so CRCs can be chained:
// appMemCrc(B, n, appMemCrc(A, m)) == appMemCrc(A followed by B).
#pragma once

#include "CoreTypes.h"

extern const DWORD GCRCTable[256];

// Picks the fastest implementation this processor runs; every one gives the same value.
DWORD appMemCrc(const void* Data, INT Length, DWORD CRC = 0);

// The implementations behind appMemCrc, for tests and benchmarks that must reach each one.
namespace MemCrc {
// Sixteen bytes per step through sixteen tables.
DWORD SliceBy16(const void* Data, INT Length, DWORD CRC = 0);
// Carry-less multiply folding, for inputs of 64 bytes and more; otherwise, and on processors
// without it (HasFolding() false), the same as SliceBy16.
DWORD Folded(const void* Data, INT Length, DWORD CRC = 0);
UBOOL HasFolding();
}  // namespace MemCrc
