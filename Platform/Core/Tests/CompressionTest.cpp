#include "UnCompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <zlib.h>

namespace {

std::vector<BYTE> RandomBytes(INT Count, unsigned Seed) {
  std::mt19937 Rng(Seed);
  std::vector<BYTE> Bytes(Count);
  for (BYTE& B : Bytes) B = (BYTE)Rng();
  return Bytes;
}

std::vector<BYTE> RepetitiveBytes(INT Count) {
  static const char Text[] = "The guard looks left, the guard looks right. ";
  std::vector<BYTE> Bytes(Count);
  for (INT i = 0; i < Count; ++i) Bytes[i] = (BYTE)Text[i % (sizeof(Text) - 1)];
  return Bytes;
}

std::vector<BYTE> Compress(ECompressionFlags Flags, const std::vector<BYTE>& Data) {
  std::vector<BYTE> Out(appCompressMemoryBound(Flags, (INT)Data.size()));
  INT Size = (INT)Out.size();
  EXPECT_TRUE(appCompressMemory(Flags, Out.data(), Size, Data.data(), (INT)Data.size()));
  EXPECT_LE(Size, (INT)Out.size());
  Out.resize(Size);
  return Out;
}

// Decodes into a buffer with guard bytes behind the expected size, so a decoder that writes past
// what it was given is caught even where the sanitizer does not look into the library.
bool UncompressGuarded(ECompressionFlags Flags, INT Size, const std::vector<BYTE>& Compressed,
                       std::vector<BYTE>* Out = nullptr) {
  std::vector<BYTE> Buffer(Size + 64, 0xEE);
  const bool bOk = appUncompressMemory(Flags, Buffer.data(), Size, Compressed.data(), (INT)Compressed.size());
  for (INT i = Size; i < Size + 64; ++i) EXPECT_EQ(Buffer[i], 0xEE) << "decoder wrote past the output at " << i;
  if (Out) Out->assign(Buffer.begin(), Buffer.begin() + Size);
  return bOk;
}

struct FMethod {
  const char* Name;
  ECompressionFlags Flags;
};

const FMethod GMethods[] = {
    {"zlib level 6", COMPRESS_ZLIB},
    {"zlib level 1", COMPRESS_ZLIB | COMPRESS_BiasSpeed},
    {"zlib level 9", COMPRESS_ZLIB | COMPRESS_BiasSize},
    {"lzo1x_1", COMPRESS_LZO},
    {"lzo1x_1 speed", COMPRESS_LZO | COMPRESS_BiasSpeed},
    {"lzo1x_999", COMPRESS_LZO | COMPRESS_BiasSize},
};

}  // namespace

TEST(Compression, RoundTripsEveryMethod) {
  const std::vector<BYTE> Inputs[] = {{}, {42}, RandomBytes(70000, 3), RepetitiveBytes(65536)};
  for (const FMethod& Method : GMethods) {
    for (const std::vector<BYTE>& Input : Inputs) {
      const std::vector<BYTE> Compressed = Compress(Method.Flags, Input);
      std::vector<BYTE> Output;
      EXPECT_TRUE(UncompressGuarded(Method.Flags, (INT)Input.size(), Compressed, &Output)) << Method.Name;
      EXPECT_EQ(Output, Input) << Method.Name << " " << Input.size();
      if (Input.size() == 65536) {
        EXPECT_LT(Compressed.size(), 2000u) << Method.Name;
      }
    }
  }
}

TEST(Compression, ZlibLevelFollowsTheFlags) {
  // The output is zlib's one-shot stream at the level the flags pick, byte for byte.
  const std::vector<BYTE> Input = RepetitiveBytes(20000);
  struct FCase {
    ECompressionFlags Flags;
    int Level;
  } const Cases[] = {
      {COMPRESS_ZLIB, 6},
      {COMPRESS_ZLIB | COMPRESS_BiasSpeed, 1},
      {COMPRESS_ZLIB | COMPRESS_BiasSize, 9},
      {COMPRESS_ZLIB | COMPRESS_BiasSpeed | COMPRESS_BiasSize, 1},
  };
  for (const FCase& Case : Cases) {
    std::vector<BYTE> Expected(compressBound(Input.size()));
    uLongf ExpectedSize = Expected.size();
    ASSERT_EQ(compress2(Expected.data(), &ExpectedSize, Input.data(), Input.size(), Case.Level), Z_OK);
    Expected.resize(ExpectedSize);
    EXPECT_EQ(Compress(Case.Flags, Input), Expected) << Case.Level;
  }
}

TEST(Compression, SizeSwitchTurnsTheSpeedBiasIntoTheSizeBias) {
  const std::vector<BYTE> Input = RandomBytes(1000, 4);
  const std::vector<BYTE> Repeated = RepetitiveBytes(1000);
  std::vector<BYTE> Mixed(Input);
  Mixed.insert(Mixed.end(), Repeated.begin(), Repeated.end());
  const std::vector<BYTE> Level9 = Compress(COMPRESS_ZLIB | COMPRESS_BiasSize, Mixed);
  const std::vector<BYTE> Level1 = Compress(COMPRESS_ZLIB | COMPRESS_BiasSpeed, Mixed);
  ASSERT_NE(Level9, Level1);
  GBiasCompressionForSize = TRUE;
  const std::vector<BYTE> Switched = Compress(COMPRESS_ZLIB | COMPRESS_BiasSpeed, Mixed);
  GBiasCompressionForSize = FALSE;
  EXPECT_EQ(Switched, Level9);
}

TEST(Compression, TooSmallOutputFails) {
  const std::vector<BYTE> Input = RandomBytes(5000, 5);
  for (const FMethod& Method : GMethods) {
    const INT Needed = (INT)Compress(Method.Flags, Input).size();
    // Room behind the capacity must stay untouched, LZO's unbounded writer included.
    std::vector<BYTE> Out(Needed + 64, 0xEE);
    INT Size = Needed - 1;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), (INT)Input.size())) << Method.Name;
    EXPECT_EQ(Size, Needed - 1) << Method.Name;
    for (INT i = Needed - 1; i < Needed + 64; ++i) ASSERT_EQ(Out[i], 0xEE) << Method.Name << " " << i;
    Size = Needed;
    EXPECT_TRUE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), (INT)Input.size())) << Method.Name;
    EXPECT_EQ(Size, Needed) << Method.Name;
  }
}

TEST(Compression, DamagedInputFailsCleanly) {
  const std::vector<BYTE> Input = RepetitiveBytes(30000);
  const INT Size = (INT)Input.size();
  std::mt19937 Rng(6);
  for (const FMethod& Method : GMethods) {
    const std::vector<BYTE> Compressed = Compress(Method.Flags, Input);
    // Wrong expected sizes, either way.
    EXPECT_FALSE(UncompressGuarded(Method.Flags, Size - 1, Compressed)) << Method.Name;
    EXPECT_FALSE(UncompressGuarded(Method.Flags, Size + 1, Compressed)) << Method.Name;
    // Truncated streams.
    for (SIZE_T Keep : {SIZE_T(0), SIZE_T(1), Compressed.size() / 2, Compressed.size() - 1}) {
      const std::vector<BYTE> Truncated(Compressed.begin(), Compressed.begin() + Keep);
      EXPECT_FALSE(UncompressGuarded(Method.Flags, Size, Truncated)) << Method.Name << " keep " << Keep;
    }
    // Flipped bytes: decoding must stay inside its buffers; where it succeeds it must be exact.
    for (INT Trial = 0; Trial < 200; ++Trial) {
      std::vector<BYTE> Damaged = Compressed;
      Damaged[Rng() % Damaged.size()] ^= BYTE(1 + Rng() % 255);
      std::vector<BYTE> Output;
      // zlib may accept a flip in bits it ignores, but its checksum never lets wrong data through;
      // LZO has no checksum and may decode something else of the right size.
      if (UncompressGuarded(Method.Flags, Size, Damaged, &Output) && (Method.Flags & COMPRESS_ZLIB)) {
        EXPECT_EQ(Output, Input) << Method.Name << " decoded damaged data to something else";
      }
    }
    // Garbage that was never compressed.
    EXPECT_FALSE(UncompressGuarded(Method.Flags, Size, RandomBytes(500, 7))) << Method.Name;
  }
}

TEST(Compression, BadArgumentsAndUnknownMethods) {
  const std::vector<BYTE> Input = RandomBytes(100, 8);
  std::vector<BYTE> Out(1000);
  for (ECompressionFlags Flags : {COMPRESS_None, ECompressionFlags(0x04), ECompressionFlags(0x1F), COMPRESS_BiasSize}) {
    INT Size = (INT)Out.size();
    EXPECT_FALSE(appCompressMemory(Flags, Out.data(), Size, Input.data(), 100)) << Flags;
    EXPECT_FALSE(appUncompressMemory(Flags, Out.data(), 100, Input.data(), 100)) << Flags;
    EXPECT_EQ(appCompressMemoryBound(Flags, 100), 0) << Flags;
  }
  for (const FMethod& Method : GMethods) {
    INT Negative = -1;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Negative, Input.data(), 100)) << Method.Name;
    INT Size = (INT)Out.size();
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), -1)) << Method.Name;
    EXPECT_FALSE(appCompressMemory(Method.Flags, nullptr, Size, Input.data(), 100)) << Method.Name;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, nullptr, 100)) << Method.Name;
    EXPECT_FALSE(appUncompressMemory(Method.Flags, nullptr, 100, Input.data(), 100)) << Method.Name;
    EXPECT_FALSE(appUncompressMemory(Method.Flags, Out.data(), -1, Input.data(), 100)) << Method.Name;
    EXPECT_EQ(appCompressMemoryBound(Method.Flags, -1), 0) << Method.Name;
    EXPECT_EQ(appCompressMemoryBound(Method.Flags, 0x7FFFFFFF), 0) << Method.Name;
  }
}

TEST(Compression, DefaultIsLzo) {
  const std::vector<BYTE> Input = RepetitiveBytes(4000);
  const std::vector<BYTE> Compressed = Compress(COMPRESS_Default, Input);
  std::vector<BYTE> Output;
  EXPECT_TRUE(UncompressGuarded(COMPRESS_LZO, (INT)Input.size(), Compressed, &Output));
  EXPECT_EQ(Output, Input);
  EXPECT_FALSE(UncompressGuarded(COMPRESS_ZLIB, (INT)Input.size(), Compressed));
}
