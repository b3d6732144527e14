// BC7 blocks decoded and encoded again as BC3, checked against libsquish's BC3 decoder.
#include "D3D11Transcode.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Writes a block's fields lowest bit first, as BC7 lays them out.
class FBc7Writer {
public:
  FBc7Writer& Put(uint32_t _Value, uint32_t _Bits) {
    for (uint32_t Bit = 0; Bit < _Bits; ++Bit, ++Position) {
      if ((_Value >> Bit) & 1u) Block[Position / 8] |= (uint8_t)(1u << (Position % 8));
    }
    return *this;
  }
  uint32_t Used() const { return Position; }
  uint8_t Block[16] = {};

private:
  uint32_t Position = 0;
};

uint32_t Rgba(uint32_t _R, uint32_t _G, uint32_t _B, uint32_t _A) { return _R | (_G << 8) | (_B << 16) | (_A << 24); }

uint32_t Channel(uint32_t _Pixel, int _Index) { return (_Pixel >> (8 * _Index)) & 0xFF; }

uint32_t AlphaIndex(const uint8_t* _Block, int _Pixel) {
  uint64_t Bits = 0;
  memcpy(&Bits, _Block + 2, 6);
  return (uint32_t)((Bits >> (3 * _Pixel)) & 7u);
}

// A mode-6 block (one subset, 7-bit RGBA endpoints with a p-bit each, 4-bit indices).
FBc7Writer Mode6(const uint32_t (&_E0)[4], const uint32_t (&_E1)[4], uint32_t _P0, uint32_t _P1,
                 const uint32_t (&_Indices)[16]) {
  FBc7Writer W;
  W.Put(1u << 6, 7);
  for (int C = 0; C < 4; ++C) W.Put(_E0[C], 7).Put(_E1[C], 7);
  W.Put(_P0, 1).Put(_P1, 1);
  for (int Pixel = 0; Pixel < 16; ++Pixel) W.Put(_Indices[Pixel], Pixel == 0 ? 3 : 4);
  return W;
}

TEST(D3D11TranscodeTest, Bc3AlphaAndColourEndpointsFollowTheirRules) {
  FPixelBlock Pixels;
  uint8_t Block[16];
  struct FCase {
    uint32_t Colour;
    uint16_t Colour0, Colour1;
  } const Cases[] = {
      {Rgba(200, 100, 50, 255), (uint16_t)((24 << 11) | (25 << 5) | 6), 0},
      // Quantises to 0: colour 1 must be above it for the four-colour mode.
      {Rgba(3, 1, 3, 255), 0, 0xFFFF},
  };
  for (const FCase& Case : Cases) {
    for (uint32_t& Pixel : Pixels) Pixel = Case.Colour;
    EncodeBc3Block(Block, Pixels);
    EXPECT_EQ(Block[0], 255);
    EXPECT_EQ(Block[1], 255);
    for (int Pixel = 0; Pixel < 16; ++Pixel) EXPECT_EQ(AlphaIndex(Block, Pixel), 1u) << Pixel;
    EXPECT_EQ(Block[8] | (Block[9] << 8), Case.Colour0);
    EXPECT_EQ(Block[10] | (Block[11] << 8), Case.Colour1);
    // Every pixel is palette entry 0, an exact match.
    EXPECT_EQ(Block[12] | Block[13] | Block[14] | Block[15], 0);
  }

  // Alphas one apart: the range is 1, so the smaller is endpoint 1 and the larger endpoint 0.
  for (int Pixel = 0; Pixel < 16; ++Pixel) Pixels[Pixel] = Rgba(0, 0, 0, Pixel % 2 ? 101 : 100);
  EncodeBc3Block(Block, Pixels);
  EXPECT_EQ(Block[0], 101);
  EXPECT_EQ(Block[1], 100);
  EXPECT_EQ(AlphaIndex(Block, 0), 1u);
  EXPECT_EQ(AlphaIndex(Block, 1), 0u);
}

TEST(D3D11TranscodeTest, Bc7ModesDecodeTheirEndpointsPartitionsAndIndexSets) {
  FPixelBlock Pixels;
  const uint8_t Zero[16] = {};
  DecodeBc7Block(Zero, Pixels);
  for (const uint32_t Pixel : Pixels) EXPECT_EQ(Pixel, 0u);

  // Mode 6: index 0 is endpoint 0, index 15 endpoint 1, each with its p-bit below.
  uint32_t Indices[16] = {};
  Indices[5] = 15;
  FBc7Writer Six = Mode6({10, 20, 30, 40}, {100, 110, 120, 127}, 1, 0, Indices);
  ASSERT_EQ(Six.Used(), 128u);
  DecodeBc7Block(Six.Block, Pixels);
  EXPECT_EQ(Pixels[0], Rgba(21, 41, 61, 81));
  EXPECT_EQ(Pixels[5], Rgba(200, 220, 240, 254));

  // Mode 1, partition 13: the top two rows are subset 0 (red), the bottom two subset 1 (blue).
  FBc7Writer One;
  One.Put(1u << 1, 2).Put(13, 6);
  const uint32_t Ends[3][4] = {{63, 63, 0, 0}, {0, 0, 0, 0}, {0, 0, 63, 63}};  // R, G, B of ends 0..3
  for (const auto& ChannelEnds : Ends) {
    for (const uint32_t Value : ChannelEnds) One.Put(Value, 6);
  }
  One.Put(1, 1).Put(1, 1);  // shared p-bits
  One.Put(0, 23).Put(0, 23);  // indices: 3 bits, the two anchors 2
  ASSERT_EQ(One.Used(), 128u);
  DecodeBc7Block(One.Block, Pixels);
  for (int Pixel = 0; Pixel < 16; ++Pixel) {
    EXPECT_EQ(Pixels[Pixel], Pixel < 8 ? Rgba(255, 2, 2, 255) : Rgba(2, 2, 255, 255)) << Pixel;
  }

  // Mode 4 with the index-selection bit: colour takes the 3-bit indices, alpha the 2-bit ones.
  FBc7Writer Four;
  Four.Put(1u << 4, 5).Put(0, 2).Put(1, 1);
  for (int C = 0; C < 3; ++C) Four.Put(0, 5).Put(31, 5);
  Four.Put(0, 6).Put(63, 6);
  for (int Pixel = 0; Pixel < 16; ++Pixel) Four.Put(Pixel == 1 ? 3 : 0, Pixel == 0 ? 1 : 2);
  for (int Pixel = 0; Pixel < 16; ++Pixel) Four.Put(Pixel == 1 ? 4 : 0, Pixel == 0 ? 2 : 3);
  ASSERT_EQ(Four.Used(), 128u);
  DecodeBc7Block(Four.Block, Pixels);
  EXPECT_EQ(Pixels[1], Rgba(147, 147, 147, 255));
  EXPECT_EQ(Pixels[0], Rgba(0, 0, 0, 0));
}

TEST(D3D11TranscodeTest, TranscodedBlocksDecodeWithinOnePaletteStepOfTheBc7Pixels) {
  // Gradients and scattered indices of modes 6 and 5, transcoded in place as a 8 x 4 mip.
  std::vector<uint8_t> Mip;
  srand(7);
  for (int Block = 0; Block < 24; ++Block) {
    uint32_t Indices[16];
    for (uint32_t& Index : Indices) Index = (uint32_t)(rand() % 16);
    Indices[0] &= 7;
    const uint32_t E0[4] = {(uint32_t)(rand() % 128), (uint32_t)(rand() % 128), (uint32_t)(rand() % 128),
                            (uint32_t)(rand() % 128)};
    const uint32_t E1[4] = {(uint32_t)(rand() % 128), (uint32_t)(rand() % 128), (uint32_t)(rand() % 128),
                            (uint32_t)(rand() % 128)};
    FBc7Writer W = Mode6(E0, E1, (uint32_t)(rand() % 2), (uint32_t)(rand() % 2), Indices);
    Mip.insert(Mip.end(), W.Block, W.Block + 16);
  }
  std::vector<FPixelBlock> Expected(24);
  for (int Block = 0; Block < 24; ++Block) DecodeBc7Block(&Mip[16 * Block], Expected[Block]);
  TranscodeBc7MipToBc3(Mip.data(), 24 * 4, 4);
  for (int Block = 0; Block < 24; ++Block) {
    uint8_t Decoded[64];
    squish::Decompress(Decoded, &Mip[16 * Block], squish::kDxt5);
    for (int C = 0; C < 4; ++C) {
      uint32_t Low = 255, High = 0;
      for (const uint32_t Pixel : Expected[Block]) {
        Low = std::min(Low, Channel(Pixel, C));
        High = std::max(High, Channel(Pixel, C));
      }
      // Colour has four palette entries (and 5:6:5 endpoints), alpha eight.
      const int Step = C < 3 ? (int)(High - Low) / 3 + 8 : (int)(High - Low) / 7 + 1;
      for (int Pixel = 0; Pixel < 16; ++Pixel) {
        const int Error = abs((int)Decoded[4 * Pixel + C] - (int)Channel(Expected[Block][Pixel], C));
        EXPECT_LE(Error, Step) << "block " << Block << " pixel " << Pixel << " channel " << C;
      }
    }
  }
}

uint64_t Fnv(const void* _Bytes, size_t _Count, uint64_t _Hash = 1469598103934665603ull) {
  for (size_t Index = 0; Index < _Count; ++Index) {
    _Hash ^= static_cast<const uint8_t*>(_Bytes)[Index];
    _Hash *= 1099511628211ull;
  }
  return _Hash;
}

TEST(D3D11TranscodeTest, TheDecodedPixelsAndTheBc3BytesStayExactlyWhatTheyWere) {
  // Random blocks of every mode (and blocks without one) as a 256 x 256 mip, then pixel blocks
  // flat, of two colours, of one colour within a step, and random: the hashes of what the
  // transcoder made of them when it was first checked, so that a faster transcoder makes the same.
  constexpr int Size = 256, Blocks = (Size / 4) * (Size / 4);
  std::vector<uint8_t> Mip((size_t)Blocks * 16);
  std::mt19937 Random(20270103);
  for (int Block = 0; Block < Blocks; ++Block) {
    uint8_t* Bytes = &Mip[(size_t)Block * 16];
    for (int Byte = 0; Byte < 16; ++Byte) Bytes[Byte] = (uint8_t)Random();
    const int Mode = Block % 9;
    Bytes[0] = Mode == 8 ? 0 : (uint8_t)((Bytes[0] & ~((2u << Mode) - 1)) | (1u << Mode));
  }
  uint64_t PixelHash = Fnv(nullptr, 0);
  for (int Block = 0; Block < Blocks; ++Block) {
    FPixelBlock Pixels;
    DecodeBc7Block(&Mip[(size_t)Block * 16], Pixels);
    PixelHash = Fnv(Pixels, sizeof(Pixels), PixelHash);
  }
  TranscodeBc7MipToBc3(Mip.data(), Size, Size);
  uint64_t EncodedHash = Fnv(nullptr, 0);
  for (int Kind = 0; Kind < 8192; ++Kind) {
    FPixelBlock Pixels;
    const uint32_t Base = (uint32_t)Random(), Other = (uint32_t)Random();
    for (uint32_t& Pixel : Pixels) {
      if (Kind % 4 == 0) {
        Pixel = Base;
      } else if (Kind % 4 == 1) {
        Pixel = (Random() & 1) ? Base : Other;
      } else if (Kind % 4 == 2) {
        Pixel = 0;
        for (int C = 0; C < 4; ++C) {
          const int Value = std::clamp((int)Channel(Base, C) + (int)(Random() % 3) - 1, 0, 255);
          Pixel |= (uint32_t)Value << (8 * C);
        }
      } else {
        Pixel = (uint32_t)Random();
      }
    }
    uint8_t Out[16];
    EncodeBc3Block(Out, Pixels);
    EncodedHash = Fnv(Out, sizeof(Out), EncodedHash);
  }
  EXPECT_EQ(PixelHash, 0x41a4a8b0acf0b4deull);
  EXPECT_EQ(Fnv(Mip.data(), Mip.size()), 0xb2de07735bb488fcull);
  EXPECT_EQ(EncodedHash, 0xdfedb3118088f60full);
}

}  // namespace
