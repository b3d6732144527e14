/*
 * Compresses sample data with appCompressMemory, decodes it with appUncompressMemory and compares
 * the two, then gives the same calls short buffers, damaged streams and bad arguments. GMethods
 * holds the flag combinations that the tests loop over, while Compress and UncompressGuarded wrap
 * the calls with the buffer handling they need. For the zlib flags, libdeflate and zlib are also
 * called directly as references. Input comes from fixed seeds or a fixed text, so a failure can be
 * repeated. One test changes the global GBiasCompressionForSize and must put it back for those
 * that follow.
 */
#include "UnCompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace {

// The cast keeps the low eight bits of each draw. The same Count and Seed give the same bytes on
// each run, and a decoder gains nothing from patterns here because there are practically none.
std::vector<BYTE> RandomBytes(INT Count, unsigned Seed) {
  std::mt19937 Rng(Seed);
  std::vector<BYTE> Bytes(Count);
  for (BYTE& B : Bytes) B = (BYTE)Rng();
  return Bytes;
}

std::vector<BYTE> RepetitiveBytes(INT Count) {
  static const char Text[] = "The guard looks left, the guard looks right. ";
  std::vector<BYTE> Bytes(Count);
  // sizeof counts the terminating zero, so one is taken off to keep it out of the data. The text
  // is 45 characters long, so byte 45 is 'T' again.
  for (INT i = 0; i < Count; ++i) Bytes[i] = (BYTE)Text[i % (sizeof(Text) - 1)];
  return Bytes;
}

// Size goes in as the capacity of Out and comes back as the length written, which is why Out is
// cut down to it afterwards. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
// need a function that returns void.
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
  // The guard bytes also keep the buffer non-empty when Size is 0, so the decoder gets a real
  // pointer and a refusal cannot be put down to a null one.
  std::vector<BYTE> Buffer(Size + 64, 0xEE);
  const bool bOk = appUncompressMemory(Flags, Buffer.data(), Size, Compressed.data(), (INT)Compressed.size());
  for (INT i = Size; i < Size + 64; ++i) EXPECT_EQ(Buffer[i], 0xEE) << "decoder wrote past the output at " << i;
  // The copy is made whether or not decoding worked, so a caller has to look at the result before
  // it relies on Out.
  if (Out) Out->assign(Buffer.begin(), Buffer.begin() + Size);
  return bOk;
}

struct FMethod {
  const char* Name;
  ECompressionFlags Flags;
};

// Name is printed with failures. The zlib rows are told apart from the LZO rows by testing Flags
// against COMPRESS_ZLIB.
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
  // The four inputs cover no data, one byte, data that hardly shrinks and data that shrinks a lot.
  // The two long ones differ in length so that the size check below can tell them apart.
  const std::vector<BYTE> Inputs[] = {{}, {42}, RandomBytes(70000, 3), RepetitiveBytes(65536)};
  for (const FMethod& Method : GMethods) {
    for (const std::vector<BYTE>& Input : Inputs) {
      const std::vector<BYTE> Compressed = Compress(Method.Flags, Input);
      std::vector<BYTE> Output;
      EXPECT_TRUE(UncompressGuarded(Method.Flags, (INT)Input.size(), Compressed, &Output)) << Method.Name;
      EXPECT_EQ(Output, Input) << Method.Name << " " << Input.size();
      // 65536 is the length of the repetitive input alone. Its text repeats after 45 bytes, so a
      // stream of 2000 bytes or more would mean that repeats are not being used.
      if (Input.size() == 65536) {
        EXPECT_LT(Compressed.size(), 2000u) << Method.Name;
      }
    }
  }
}

TEST(Compression, ZlibLevelFollowsTheFlags) {
  // The output is the one-shot encoder's stream at the level the flags pick, byte for byte.
  const std::vector<BYTE> Input = RepetitiveBytes(20000);
  // The last row sets both biases and expects level 1, so speed wins over size when the two are
  // given together.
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
    libdeflate_compressor* Compressor = libdeflate_alloc_compressor(Case.Level);
    std::vector<BYTE> Expected(libdeflate_zlib_compress_bound(Compressor, Input.size()));
    // The arguments are evaluated before the resize, so the encoder sees the full bound as its
    // capacity. libdeflate returns 0 when the output does not fit, which would leave Expected
    // empty and stop at the assertion below.
    Expected.resize(libdeflate_zlib_compress(Compressor, Input.data(), Input.size(), Expected.data(), Expected.size()));
    libdeflate_free_compressor(Compressor);
    ASSERT_FALSE(Expected.empty());
    EXPECT_EQ(Compress(Case.Flags, Input), Expected) << Case.Level;
  }
}

TEST(Compression, ZlibStreamsReadWithZlibItselfAndBack) {
  // Saves and caches written by zlib's own one-shot calls stay readable, and what is written now
  // reads with zlib.
  const std::vector<BYTE> Inputs[] = {{}, {42}, RandomBytes(70000, 9), RepetitiveBytes(65536), RepetitiveBytes(3000)};
  for (const FMethod& Method : GMethods) {
    if (!(Method.Flags & COMPRESS_ZLIB)) continue;
    for (const std::vector<BYTE>& Input : Inputs) {
      const std::vector<BYTE> Ours = Compress(Method.Flags, Input);
      // The spare byte gives the empty input a non-null buffer and lets zlib write one byte too
      // many, which would then show up in DecodedSize and in the comparison.
      std::vector<BYTE> Decoded(Input.size() + 1);
      uLongf DecodedSize = Decoded.size();
      ASSERT_EQ(uncompress(Decoded.data(), &DecodedSize, Ours.data(), Ours.size()), Z_OK) << Method.Name;
      Decoded.resize(DecodedSize);
      EXPECT_EQ(Decoded, Input) << Method.Name << " " << Input.size();
    }
  }
  // The other direction: zlib's compress2 writes at the three levels used by the flags, and our
  // decoder reads the result. COMPRESS_ZLIB alone is passed because the decoder is not told the
  // level.
  for (int Level : {1, 6, 9}) {
    for (const std::vector<BYTE>& Input : Inputs) {
      // compressBound gives a size that is enough for compress2 even when the data does not
      // shrink; Size then changes from that capacity to the real length.
      std::vector<BYTE> Theirs(compressBound(Input.size()));
      uLongf Size = Theirs.size();
      ASSERT_EQ(compress2(Theirs.data(), &Size, Input.data(), Input.size(), Level), Z_OK);
      Theirs.resize(Size);
      std::vector<BYTE> Output;
      EXPECT_TRUE(UncompressGuarded(COMPRESS_ZLIB, (INT)Input.size(), Theirs, &Output)) << Level;
      EXPECT_EQ(Output, Input) << Level << " " << Input.size();
    }
  }
}

TEST(Compression, DecodingTakesExactlyOneWholeStream) {
  for (const FMethod& Method : GMethods) {
    for (INT Size : {0, 1, 5000}) {
      const std::vector<BYTE> Input = RepetitiveBytes(Size);
      const std::vector<BYTE> Compressed = Compress(Method.Flags, Input);
      // A stream of one byte is not one of none, nor one of none a stream of one.
      const std::vector<BYTE> OneByte = Compress(Method.Flags, {7});
      // The expected size is part of the contract: a valid stream of one byte is refused when 0 is
      // asked for, and a valid empty stream is refused when 1 is.
      EXPECT_FALSE(UncompressGuarded(Method.Flags, 0, OneByte)) << Method.Name;
      EXPECT_FALSE(UncompressGuarded(Method.Flags, 1, Compress(Method.Flags, {}))) << Method.Name;
      // Bytes after the stream: one stray byte, or a second stream.
      std::vector<BYTE> Trailing = Compressed;
      Trailing.push_back(0);
      EXPECT_FALSE(UncompressGuarded(Method.Flags, Size, Trailing)) << Method.Name << " " << Size;
      std::vector<BYTE> Twice = Compressed;
      // A decoder that stopped after the first stream would produce the right bytes and report
      // success, so the refusal shows that leftover input is checked as well.
      Twice.insert(Twice.end(), Compressed.begin(), Compressed.end());
      EXPECT_FALSE(UncompressGuarded(Method.Flags, Size, Twice)) << Method.Name << " " << Size;
      // The untouched stream is decoded last to show that the refusals above come from the added
      // bytes and not from the stream itself.
      EXPECT_TRUE(UncompressGuarded(Method.Flags, Size, Compressed)) << Method.Name << " " << Size;
    }
  }
}

TEST(Compression, SizeSwitchTurnsTheSpeedBiasIntoTheSizeBias) {
  const std::vector<BYTE> Input = RandomBytes(1000, 4);
  const std::vector<BYTE> Repeated = RepetitiveBytes(1000);
  // Half noise and half repeated text. The test needs levels 1 and 9 to give different bytes, and
  // the ASSERT_NE below stops it if they do not, since the final comparison would then prove
  // nothing.
  std::vector<BYTE> Mixed(Input);
  Mixed.insert(Mixed.end(), Repeated.begin(), Repeated.end());
  const std::vector<BYTE> Level9 = Compress(COMPRESS_ZLIB | COMPRESS_BiasSize, Mixed);
  const std::vector<BYTE> Level1 = Compress(COMPRESS_ZLIB | COMPRESS_BiasSpeed, Mixed);
  ASSERT_NE(Level9, Level1);
  // The switch is a global, so it is cleared before the result is checked. Compress uses EXPECT
  // checks, which do not return early, so the reset is reached even when one fails.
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
    // One byte short of the known length. If Needed were 5011, the call would be told 5010 while
    // the buffer really holds 5075, so an overrun lands in the 0xEE bytes.
    INT Size = Needed - 1;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), (INT)Input.size())) << Method.Name;
    EXPECT_EQ(Size, Needed - 1) << Method.Name;
    // The scan starts at Needed - 1, the first byte beyond the stated capacity, and not at the end
    // of the stream.
    for (INT i = Needed - 1; i < Needed + 64; ++i) ASSERT_EQ(Out[i], 0xEE) << Method.Name << " " << i;
    // Exactly the needed length must be enough, so an encoder may not insist on the larger size
    // from appCompressMemoryBound.
    Size = Needed;
    EXPECT_TRUE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), (INT)Input.size())) << Method.Name;
    EXPECT_EQ(Size, Needed) << Method.Name;
  }
}

TEST(Compression, DamagedInputFailsCleanly) {
  const std::vector<BYTE> Input = RepetitiveBytes(30000);
  const INT Size = (INT)Input.size();
  // One generator serves all the methods, so adding or reordering rows in GMethods changes which
  // bytes are damaged in the rows after them.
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
      // The value XORed in lies between 1 and 255, so it is not zero and the chosen byte really
      // changes.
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
  // COMPRESS_BiasSize on its own is a bias without a method, so it is refused like the unknown
  // values, and the bound reports 0.
  for (ECompressionFlags Flags : {COMPRESS_None, ECompressionFlags(0x04), ECompressionFlags(0x1F), COMPRESS_BiasSize}) {
    INT Size = (INT)Out.size();
    EXPECT_FALSE(appCompressMemory(Flags, Out.data(), Size, Input.data(), 100)) << Flags;
    EXPECT_FALSE(appUncompressMemory(Flags, Out.data(), 100, Input.data(), 100)) << Flags;
    EXPECT_EQ(appCompressMemoryBound(Flags, 100), 0) << Flags;
  }
  for (const FMethod& Method : GMethods) {
    // The capacity is passed by reference, so the negative value needs a variable of its own.
    INT Negative = -1;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Negative, Input.data(), 100)) << Method.Name;
    INT Size = (INT)Out.size();
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, Input.data(), -1)) << Method.Name;
    EXPECT_FALSE(appCompressMemory(Method.Flags, nullptr, Size, Input.data(), 100)) << Method.Name;
    EXPECT_FALSE(appCompressMemory(Method.Flags, Out.data(), Size, nullptr, 100)) << Method.Name;
    EXPECT_FALSE(appUncompressMemory(Method.Flags, nullptr, 100, Input.data(), 100)) << Method.Name;
    EXPECT_FALSE(appUncompressMemory(Method.Flags, Out.data(), -1, Input.data(), 100)) << Method.Name;
    EXPECT_EQ(appCompressMemoryBound(Method.Flags, -1), 0) << Method.Name;
    // The largest INT leaves no room for the overhead a bound has to add, so the answer is 0 and
    // not a wrapped number.
    EXPECT_EQ(appCompressMemoryBound(Method.Flags, 0x7FFFFFFF), 0) << Method.Name;
  }
}

TEST(Compression, DefaultIsLzo) {
  const std::vector<BYTE> Input = RepetitiveBytes(4000);
  const std::vector<BYTE> Compressed = Compress(COMPRESS_Default, Input);
  std::vector<BYTE> Output;
  EXPECT_TRUE(UncompressGuarded(COMPRESS_LZO, (INT)Input.size(), Compressed, &Output));
  EXPECT_EQ(Output, Input);
  // LZO data must not pass as zlib. Without this check a decoder that ignored the flags could
  // satisfy the expectations above.
  EXPECT_FALSE(UncompressGuarded(COMPRESS_ZLIB, (INT)Input.size(), Compressed));
}
