/*
 * Re-encodes BC7 blocks as BC3 in the same memory, which works because both formats use 16 bytes
 * per 4 by 4 block. TranscodeBc7MipToBc3 walks the blocks; DecodeBc7Block unpacks each into
 * sixteen words with red in the low byte and alpha in the high one, and EncodeBc3Block packs those
 * again. The alpha half is built in EncodeBc3Block itself, the colour half by EncodeBc1ColorBlock.
 * No state lasts between blocks; the tables are constant.
 */
#include "D3D11Transcode.h"

#include <cstdlib>
#include <cstring>

namespace {

// ---- BC7's published tables ----

// Two subsets: bit i is the subset of pixel i.
constexpr uint16_t Partitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Three subsets: the subset of each pixel.
constexpr uint8_t Partitions3[64][16] = {
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 2, 0, 0, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, 2},
    {0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2},
    {0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2}, {0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2},
    {0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0, 2, 2, 2, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2}, {0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0},
    {0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 0},
    {0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2},
    {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1},
    {0, 0, 2, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 0, 2, 2}, {0, 1, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 2, 2, 2}, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    {0, 1, 2, 0, 2, 0, 1, 2, 1, 2, 0, 1, 0, 1, 2, 0}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1}, {0, 0, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2, 1, 1, 2, 2},
    {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1}, {0, 2, 2, 0, 1, 2, 2, 1, 0, 2, 2, 0, 1, 2, 2, 1},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1}, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2}, {0, 2, 2, 2, 0, 1, 1, 1, 0, 2, 2, 2, 0, 1, 1, 1},
    {0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 1, 2}, {0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
    {0, 0, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2},
    {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1}, {0, 2, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2, 1, 2, 2, 2},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 1, 1, 2, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 0},
};

// The anchor pixel of subset 1 with two subsets, of subsets 1 and 2 with three.
constexpr uint8_t Anchors2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,  8,  15, 2,  8, 2,  2,
    8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6, 6,  2,  6,  8,  15, 15, 2, 2,
    15, 15, 15, 15, 15, 2,  2,  15,
};
constexpr uint8_t Anchors3Second[64] = {
    3,  3,  15, 15, 8,  3,  15, 15, 8,  8,  6, 6,  6,  5,  3, 3,  3,  3,  8,  15, 3,  3,  6,  10, 5, 8,  8,  6,
    8,  5,  15, 15, 8,  15, 3,  5,  6,  10, 8, 15, 15, 3,  15, 5,  15, 15, 15, 15, 3,  15, 5,  5,  5, 8,  5,  10,
    5,  10, 8,  13, 15, 12, 3,  3,
};
constexpr uint8_t Anchors3Third[64] = {
    15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,  15, 8, 3,  15, 6,  10,
    15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8,  15, 3,  15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 3,  15, 15, 8,
};

// Shares of the second endpoint in 64ths, one table per index width. Mirrored entries add up to
// 64, such as 21 and 43.
constexpr uint8_t Weights2[4] = {0, 21, 43, 64};
constexpr uint8_t Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Field widths in bits, apart from Subsets, which is a count, and the two P-bit fields, which are
// flags; 0 means the mode lacks the field.
struct FBc7Mode {
  uint8_t Subsets, PartitionBits, RotationBits, IndexSelectionBits, ColorBits, AlphaBits;
  uint8_t EndpointPBits, SharedPBits, IndexBits, SecondaryIndexBits;
};
// Each row has to fill exactly 128 bits together with the mode prefix. Row 6: 7 prefix bits, 2 * 3
// * 7 = 42 colour, 2 * 7 = 14 alpha, 2 P-bits and 16 * 4 - 1 = 63 index bits make 128. A wrong
// width shifts whatever is read after it.
constexpr FBc7Mode Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// The block's bits, lowest first.
class FBitReader {
public:
  // Copying into two words means the block needs no alignment. Bit 0 of the first byte lands in
  // bit 0 of Low on a little-endian machine, which Read relies on.
  explicit FBitReader(const uint8_t* _Block) {
    memcpy(&Low, _Block, 8);
    memcpy(&High, _Block + 8, 8);
  }
  // Reads advance Position, so their order in DecodeBc7Block is the block layout itself. A zero
  // count returns 0 without moving, which lets modes lacking a field go through the same calls.
  uint32_t Read(uint32_t _Count) {
    if (_Count == 0) return 0;
    uint64_t Value;
    if (Position >= 64) {
      Value = High >> (Position - 64);
    } else {
      Value = Low >> Position;
      // A field across the word boundary takes its low part from Low: 7 bits at position 60 get 4
      // from Low, and High << 4 supplies the other 3.
      if (Position + _Count > 64) Value |= High << (64 - Position);
    }
    Position += _Count;
    return (uint32_t)(Value & ((1ull << _Count) - 1));
  }

private:
  uint64_t Low = 0, High = 0;
  uint32_t Position = 0;
};

// A quantised endpoint value of this many bits widened to 8, the top bits repeated.
uint8_t Unquantise(uint32_t _Value, uint32_t _Bits) {
  // With 5 bits, 22 becomes 22 << 3 = 176, then 176 | (176 >> 5) = 181; 0 stays 0 and 31 reaches
  // 255. One repeat fills the byte because no mode passes fewer than 5 bits, P-bit included.
  _Value <<= 8 - _Bits;
  return (uint8_t)(_Value | (_Value >> _Bits));
}

// Adding 32 rounds to nearest: 0 and 255 at weight 21 give (5355 + 32) >> 6 = 84. Weights 0 and 64
// return the endpoints exactly.
uint8_t Interpolate(uint8_t _E0, uint8_t _E1, uint32_t _Weight) {
  return (uint8_t)(((uint32_t)_E0 * (64 - _Weight) + (uint32_t)_E1 * _Weight + 32) >> 6);
}

const uint8_t* WeightsFor(uint32_t _Bits) { return _Bits == 2 ? Weights2 : _Bits == 3 ? Weights3 : Weights4; }

}  // namespace

void DecodeBc7Block(const uint8_t* _Block, FPixelBlock& _OutPixels) {
  // The mode is the number of zero bits below the first set one, so a first byte of 0x40 means
  // mode 6.
  uint32_t ModeIndex = 0;
  while (ModeIndex < 8 && !(_Block[0] & (1u << ModeIndex))) ++ModeIndex;
  // A first byte of 0 names no mode; the block then decodes to zero in every channel, alpha
  // included.
  if (ModeIndex == 8) {
    for (uint32_t& Pixel : _OutPixels) Pixel = 0;
    return;
  }
  const FBc7Mode& Mode = Modes[ModeIndex];
  FBitReader Bits(_Block);
  Bits.Read(ModeIndex + 1);
  const uint32_t Partition = Bits.Read(Mode.PartitionBits);
  const uint32_t Rotation = Bits.Read(Mode.RotationBits);
  const uint32_t IndexSelection = Bits.Read(Mode.IndexSelectionBits);

  // Endpoints[subset * 2 + end][channel], channels R, G, B, A.
  uint8_t Endpoints[6][4];
  uint32_t Raw[6][4] = {};
  const uint32_t NumEnds = Mode.Subsets * 2u;
  // Stored channel by channel, not endpoint by endpoint: the reds of all ends, then the greens,
  // the blues and last the alphas.
  for (uint32_t Channel = 0; Channel < 3; ++Channel) {
    for (uint32_t End = 0; End < NumEnds; ++End) Raw[End][Channel] = Bits.Read(Mode.ColorBits);
  }
  for (uint32_t End = 0; End < NumEnds; ++End) Raw[End][3] = Bits.Read(Mode.AlphaBits);
  uint32_t PBits[6] = {};
  if (Mode.EndpointPBits) {
    for (uint32_t End = 0; End < NumEnds; ++End) PBits[End] = Bits.Read(1);
  } else if (Mode.SharedPBits) {
    for (uint32_t Subset = 0; Subset < Mode.Subsets; ++Subset) PBits[Subset * 2] = PBits[Subset * 2 + 1] = Bits.Read(1);
  }
  // No mode sets both flags, so this is 0 or 1 and doubles as a shift count.
  const uint32_t HasPBit = Mode.EndpointPBits | Mode.SharedPBits;
  for (uint32_t End = 0; End < NumEnds; ++End) {
    for (uint32_t Channel = 0; Channel < 4; ++Channel) {
      const uint32_t Precision = Channel < 3 ? Mode.ColorBits : Mode.AlphaBits;
      if (Precision == 0) {
        Endpoints[End][Channel] = 255;
        continue;
      }
      // The P-bit becomes the lowest bit of the value: a 4-bit 9 with P-bit 1 is 19 in 5 bits,
      // which widens to 152 | 4 = 156.
      Endpoints[End][Channel] = Unquantise((Raw[End][Channel] << HasPBit) | (HasPBit ? PBits[End] : 0u),
                                           Precision + HasPBit);
    }
  }

  uint8_t Subsets[16] = {};
  // An anchor pixel's index has an implied top bit of 0 and is stored one bit short. Pixel 0 is an
  // anchor in every mode; the others depend on the partition.
  uint8_t IsAnchor[16] = {1};
  if (Mode.Subsets == 2) {
    for (uint32_t Pixel = 0; Pixel < 16; ++Pixel) Subsets[Pixel] = (Partitions2[Partition] >> Pixel) & 1u;
    IsAnchor[Anchors2[Partition]] = 1;
  } else if (Mode.Subsets == 3) {
    memcpy(Subsets, Partitions3[Partition], 16);
    IsAnchor[Anchors3Second[Partition]] = 1;
    IsAnchor[Anchors3Third[Partition]] = 1;
  }
  uint8_t Indices[16], SecondaryIndices[16] = {};
  for (uint32_t Pixel = 0; Pixel < 16; ++Pixel) Indices[Pixel] = (uint8_t)Bits.Read(Mode.IndexBits - IsAnchor[Pixel]);
  if (Mode.SecondaryIndexBits) {
    for (uint32_t Pixel = 0; Pixel < 16; ++Pixel) {
      // Modes with a second index set have a single subset, so pixel 0 is the sole anchor.
      SecondaryIndices[Pixel] = (uint8_t)Bits.Read(Mode.SecondaryIndexBits - (Pixel == 0 ? 1u : 0u));
    }
  }

  // With secondary indices colour and alpha take one set each (swapped by the index-selection bit).
  uint32_t ColorIndexBits = Mode.IndexBits, AlphaIndexBits = Mode.IndexBits;
  const uint8_t* ColorIndices = Indices;
  const uint8_t* AlphaIndices = Indices;
  if (Mode.SecondaryIndexBits) {
    AlphaIndices = SecondaryIndices;
    AlphaIndexBits = Mode.SecondaryIndexBits;
    // In mode 4 the sets are 2 and 3 bits wide; when this bit is set, colour moves to the 3-bit
    // set and alpha to the 2-bit one. The widths must move with the indices, as they select the
    // weight table.
    if (IndexSelection) {
      ColorIndices = SecondaryIndices;
      ColorIndexBits = Mode.SecondaryIndexBits;
      AlphaIndices = Indices;
      AlphaIndexBits = Mode.IndexBits;
    }
  }
  const uint8_t* ColorWeights = WeightsFor(ColorIndexBits);
  const uint8_t* AlphaWeights = WeightsFor(AlphaIndexBits);
  // The channels stay in registers: bytes written one by one and read back as a word would stall
  // on every pixel.
  const uint32_t AlphaShift = Rotation ? 8u * (Rotation - 1) : 24u;
  for (uint32_t Pixel = 0; Pixel < 16; ++Pixel) {
    const uint8_t* E0 = Endpoints[Subsets[Pixel] * 2];
    const uint8_t* E1 = Endpoints[Subsets[Pixel] * 2 + 1];
    const uint32_t ColorWeight = ColorWeights[ColorIndices[Pixel]];
    const uint32_t R = Interpolate(E0[0], E1[0], ColorWeight);
    const uint32_t G = Interpolate(E0[1], E1[1], ColorWeight);
    const uint32_t B = Interpolate(E0[2], E1[2], ColorWeight);
    const uint32_t A = Mode.AlphaBits ? Interpolate(E0[3], E1[3], AlphaWeights[AlphaIndices[Pixel]]) : 255u;
    uint32_t Packed = R | (G << 8) | (B << 16) | (A << 24);
    // Rotation 1, 2 or 3 picks red, green or blue by a shift of 0, 8 or 16. With rotation 1, red
    // 10 and alpha 200 come out as red 200 and alpha 10.
    if (Rotation) {
      // Alpha and the rotated channel trade places.
      const uint32_t Rotated = (Packed >> AlphaShift) & 0xFF;
      Packed = (Packed & ~(0xFFu << AlphaShift) & 0x00FFFFFFu) | (A << AlphaShift) | (Rotated << 24);
    }
    _OutPixels[Pixel] = Packed;
  }
}

namespace {

struct FRgb {
  int R, G, B;
};

// The channels of sixteen pixels side by side, so that each step runs over all sixteen at once.
struct FChannels {
  int R[16], G[16], B[16];
};

// The earliest pixel whose distance is the largest (above 0); -1 when every distance is 0.
int FarthestIndex(const int (&_Distances)[16]) {
  int Best = 0;
  for (int Pixel = 0; Pixel < 16; ++Pixel) Best = _Distances[Pixel] > Best ? _Distances[Pixel] : Best;
  if (Best == 0) return -1;
  // In a bit mask of the pixels at the maximum, the lowest set bit is the earliest pixel: ties at
  // 3 and 9 give 0x208 and index 3. The mask cannot be 0, for which __builtin_ctz is undefined,
  // since Best came from the array.
  uint32_t Matches = 0;
  for (int Pixel = 0; Pixel < 16; ++Pixel) Matches |= (uint32_t)(_Distances[Pixel] == Best) << Pixel;
  return __builtin_ctz(Matches);
}

// The pixel farthest from the reference (the earliest on ties); the fallback when every pixel
// equals the reference.
FRgb Farthest(const FChannels& _Colors, const FRgb& _Reference, const FRgb& _Fallback) {
  int Distances[16];
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    Distances[Pixel] = abs(_Colors.R[Pixel] - _Reference.R) + abs(_Colors.G[Pixel] - _Reference.G) +
                       abs(_Colors.B[Pixel] - _Reference.B);
  }
  const int Index = FarthestIndex(Distances);
  return Index < 0 ? _Fallback : FRgb{_Colors.R[Index], _Colors.G[Index], _Colors.B[Index]};
}

// Adding 127 before the division rounds to nearest: red 200 gives (6200 + 127) / 255 = 24.
// Channels must lie in 0 to 255, or one would spill into its neighbour.
uint16_t To565(const FRgb& _Color) {
  return (uint16_t)((((_Color.R * 31 + 127) / 255) << 11) | (((_Color.G * 63 + 127) / 255) << 5) |
                    ((_Color.B * 31 + 127) / 255));
}

}  // namespace

// Takes the pixel farthest from the average as one end and the pixel farthest from that as the
// other, with no further search for better ends. Alpha is ignored.
void EncodeBc1ColorBlock(uint8_t* _OutBlock, const FPixelBlock& _Pixels) {
  FChannels Colors;
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    Colors.R[Pixel] = (int)(_Pixels[Pixel] & 0xFF);
    Colors.G[Pixel] = (int)((_Pixels[Pixel] >> 8) & 0xFF);
    Colors.B[Pixel] = (int)((_Pixels[Pixel] >> 16) & 0xFF);
  }
  FRgb Sum = {0, 0, 0};
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    Sum.R += Colors.R[Pixel];
    Sum.G += Colors.G[Pixel];
    Sum.B += Colors.B[Pixel];
  }
  const FRgb Average = {Sum.R / 16, Sum.G / 16, Sum.B / 16};
  FRgb First = Farthest(Colors, Average, Average);
  FRgb Second = Farthest(Colors, First, Average);
  uint16_t Color0 = To565(First), Color1 = To565(Second);
  // The full colours swap along with the packed ones; otherwise the palette order, and with it the
  // indices, would disagree with the stored ends.
  if (Color0 < Color1) {
    const uint16_t SwapValue = Color0;
    Color0 = Color1;
    Color1 = SwapValue;
    const FRgb Swap = First;
    First = Second;
    Second = Swap;
  } else if (Color0 == Color1) {
    // Four-colour mode needs colour 0 above colour 1.
    Color1 = Color0 == 0 ? 0xFFFF : 0;
    // A one-colour block comes this way. First still equals that colour, so its pixels pick entry
    // 0 and the replaced second end goes unused.
    Second = Color0 == 0 ? FRgb{255, 255, 255} : FRgb{0, 0, 0};
  }
  // The order is the one BC1 gives its indices: both ends, then one third and two thirds of the
  // way. Ends 255 and 0 give 170 and 85.
  const FRgb Palette[4] = {
      First,
      Second,
      {(2 * First.R + Second.R) / 3, (2 * First.G + Second.G) / 3, (2 * First.B + Second.B) / 3},
      {(First.R + 2 * Second.R) / 3, (First.G + 2 * Second.G) / 3, (First.B + 2 * Second.B) / 3},
  };
  // Each pixel's nearest entry, the earliest on ties.
  int Nearest[16];
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    int Best = 0x7FFFFFFF, BestIndex = 0;
    for (int Entry = 0; Entry < 4; ++Entry) {
      const int D = abs(Colors.R[Pixel] - Palette[Entry].R) + abs(Colors.G[Pixel] - Palette[Entry].G) +
                    abs(Colors.B[Pixel] - Palette[Entry].B);
      BestIndex = D < Best ? Entry : BestIndex;
      Best = D < Best ? D : Best;
    }
    Nearest[Pixel] = BestIndex;
  }
  uint32_t Indices = 0;
  for (int Pixel = 0; Pixel < 16; ++Pixel) Indices |= (uint32_t)Nearest[Pixel] << (2 * Pixel);
  _OutBlock[0] = (uint8_t)(Color0 & 0xFF);
  _OutBlock[1] = (uint8_t)(Color0 >> 8);
  _OutBlock[2] = (uint8_t)(Color1 & 0xFF);
  _OutBlock[3] = (uint8_t)(Color1 >> 8);
  for (int Byte = 0; Byte < 4; ++Byte) _OutBlock[4 + Byte] = (uint8_t)(Indices >> (8 * Byte));
}

void EncodeBc3Block(uint8_t* _OutBlock, const FPixelBlock& _Pixels) {
  int Alphas[16];
  for (int Pixel = 0; Pixel < 16; ++Pixel) Alphas[Pixel] = (int)(_Pixels[Pixel] >> 24);
  int Largest = 0, Smallest = 255;
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    Largest = Alphas[Pixel] > Largest ? Alphas[Pixel] : Largest;
    Smallest = Alphas[Pixel] < Smallest ? Alphas[Pixel] : Smallest;
  }
  // The floor of 1 prevents a division by zero when the alphas are all equal; D is then 0 and each
  // code 1, the smallest, which is that alpha.
  const int Range = Largest - Smallest <= 1 ? 1 : Largest - Smallest;
  // n / Range as (n * ceil(2^20 / Range)) >> 20: exact for every n up to 7 * 255 + 127 and every
  // range up to 255, with one division per block instead of one per pixel.
  const uint32_t Reciprocal = ((1u << 20) + (uint32_t)Range - 1) / (uint32_t)Range;
  int Codes[16];
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    // Half the range is added so that the division rounds. An alpha 100 above the smallest with a
    // range of 200 gives 700 + 100 = 800; the reciprocal is 5243, D is 4 and the code 8 - 4 = 4.
    const uint32_t Scaled = (uint32_t)((Alphas[Pixel] - Smallest) * 7 + Range / 2);
    const int D = (int)((Scaled * Reciprocal) >> 20);
    // Eight-value mode: 0 is the largest, 1 the smallest, 2 to 7 step from the largest down.
    Codes[Pixel] = D == 0 ? 1 : D >= 7 ? 0 : 8 - D;
  }
  // Sixteen 3-bit codes take 48 bits, hence a 64-bit word of which six bytes are written.
  uint64_t Indices = 0;
  for (int Pixel = 0; Pixel < 16; ++Pixel) Indices |= (uint64_t)Codes[Pixel] << (3 * Pixel);
  uint8_t Block[16];
  Block[0] = (uint8_t)Largest;
  Block[1] = (uint8_t)Smallest;
  for (int Byte = 0; Byte < 6; ++Byte) Block[2 + Byte] = (uint8_t)(Indices >> (8 * Byte));
  EncodeBc1ColorBlock(Block + 8, _Pixels);
  memcpy(_OutBlock, Block, 16);
}

// Sizes round up to whole blocks, so 10 by 6 texels are 3 * 2 = 6 blocks and _Data has to hold 96
// bytes, tightly packed. A size of 0 does nothing.
void TranscodeBc7MipToBc3(uint8_t* _Data, uint32_t _SizeX, uint32_t _SizeY) {
  const uint32_t Blocks = ((_SizeX + 3) / 4) * ((_SizeY + 3) / 4);
  FPixelBlock Pixels;
  for (uint32_t Block = 0; Block < Blocks; ++Block) {
    // The decode finishes into Pixels before the encode writes over the same 16 bytes;
    // interleaving the two would destroy input still to be read.
    DecodeBc7Block(_Data + 16 * Block, Pixels);
    EncodeBc3Block(_Data + 16 * Block, Pixels);
  }
}
