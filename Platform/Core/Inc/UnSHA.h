// The engine's SHA-1: the 20-byte digest of a buffer (the profile's integrity check).
#pragma once

#include "CoreTypes.h"

class FSHA1 {
public:
  enum { DigestSize = 20 };
  static void HashBuffer(const void* Data, SIZE_T Length, BYTE OutDigest[DigestSize]);
};
