// The engine's memory CRC: polynomial 0x04C11DB7, most significant bit first (not the reflected
// CRC of zlib). appMemCrc inverts the running value before and after, so CRCs can be chained:
// appMemCrc(B, n, appMemCrc(A, m)) == appMemCrc(A followed by B).
#pragma once

#include "CoreTypes.h"

extern const DWORD GCRCTable[256];

DWORD appMemCrc(const void* Data, INT Length, DWORD CRC = 0);
