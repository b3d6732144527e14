// Base64 of RFC 4648 ("A"-"Z", "a"-"z", "0"-"9", "+", "/", "=" padding).
#pragma once

#include "ZArray.h"
#include "ZString.h"

#include <cstdint>

ZString ZBase64Encode(const void* _Bytes, uint64_t _Length);
// False for a character outside the alphabet; a length that is no multiple of 4 decodes nothing.
bool ZBase64Decode(const char* _Text, ZArray<uint8_t>* _Out);
