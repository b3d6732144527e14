// BC7 to BC3 on the CPU, for devices below feature level 11.0 that cannot sample BC7: each 16-byte
// BC7 block decodes to sixteen pixels and is encoded again as a 16-byte BC3 block over it.
#pragma once

#include <cstdint>

// Sixteen pixels, row-major; each holds red in its lowest byte, then green, blue, alpha.
using FPixelBlock = uint32_t[16];

// Any 16 bytes decode; a block without a mode bit is transparent black.
void DecodeBc7Block(const uint8_t* _Block, FPixelBlock& _OutPixels);
// The alpha part, then the colour part into bytes 8 to 15.
void EncodeBc3Block(uint8_t* _OutBlock, const FPixelBlock& _Pixels);
void EncodeBc1ColorBlock(uint8_t* _OutBlock, const FPixelBlock& _Pixels);
// Every block of a mip of this size (in texels), in place.
void TranscodeBc7MipToBc3(uint8_t* _Data, uint32_t _SizeX, uint32_t _SizeY);
