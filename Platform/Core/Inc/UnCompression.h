// The engine's one-shot memory compression: zlib (with its stream wrapper) and LZO.
#pragma once

#include "CoreTypes.h"

// The method sits in the low 5 bits; the bias flags above it pick speed or size.
enum ECompressionFlags : INT {
  COMPRESS_None = 0x00,
  COMPRESS_ZLIB = 0x01,
  COMPRESS_LZO = 0x02,
  COMPRESS_MethodMask = 0x1F,
  COMPRESS_BiasSize = 0x400,
  COMPRESS_BiasSpeed = 0x800,
  // The engine's base method.
  COMPRESS_Default = COMPRESS_LZO,
};

constexpr ECompressionFlags operator|(ECompressionFlags A, ECompressionFlags B) {
  return ECompressionFlags(INT(A) | INT(B));
}

// Set at start-up by the switch that favours size: the speed bias then means the size bias.
extern UBOOL GBiasCompressionForSize;

// zlib: speed bias -> level 1, size bias -> level 9, neither -> level 6.
// LZO: the size bias uses the slower compressor of the same format (lzo1x_999), else lzo1x_1.
// CompressedSize holds the capacity on entry and the bytes written on success. Returns false
// (writing nothing the caller may rely on) when the output does not fit, the method is unknown
// or an argument is bad; COMPRESS_None is not a method.
UBOOL appCompressMemory(ECompressionFlags Flags, void* CompressedBuffer, INT& CompressedSize,
                        const void* UncompressedBuffer, INT UncompressedSize);

// Succeeds only when the data decodes cleanly to exactly UncompressedSize bytes. Damaged or
// truncated input returns false and never writes past UncompressedSize bytes.
UBOOL appUncompressMemory(ECompressionFlags Flags, void* UncompressedBuffer, INT UncompressedSize,
                          const void* CompressedBuffer, INT CompressedSize);

// The capacity that always suffices for UncompressedSize bytes; 0 for an unknown method or a bad
// size.
INT appCompressMemoryBound(ECompressionFlags Flags, INT UncompressedSize);
