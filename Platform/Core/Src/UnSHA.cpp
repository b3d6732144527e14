/*
 * Computes SHA-1 digests through OpenSSL, treating null data as an empty buffer.
 */
#include "UnSHA.h"

#include <openssl/sha.h>

void FSHA1::HashBuffer(const void* Data, SIZE_T Length, BYTE OutDigest[DigestSize]) {
  static const BYTE Empty = 0;
  SHA1(static_cast<const unsigned char*>(Data ? Data : &Empty), Data ? Length : 0, OutDigest);
}
