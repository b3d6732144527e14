/*
 * Runs the CRC functions and the SHA-1 hash over known and generated data and compares the
 * results. Most CRC tests loop over one table of function pointers, so a row added there is held
 * to the same expectations as the others. Expected values come either from fixed literals or from
 * a simple loop over the shared lookup table. That loop would repeat a mistake in the table, so
 * the literals are what pin the table down. The SHA-1 test stands apart and compares digests as
 * lower-case hex text.
 */
#include "UnCrc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The plain byte-at-a-time loop every faster path must agree with.
DWORD ReferenceCrc(const BYTE* Data, INT Length, DWORD CRC) {
  // Inverting on the way in and again on the way out cancels between calls, so a returned CRC can
  // be the next call's seed. With no bytes to read the seed comes back unchanged.
  CRC = ~CRC;
  // The register shifts left, so its top byte meets the next data byte. Both are 0 to 255, which
  // keeps the index within 256 entries.
  for (INT i = 0; i < Length; ++i) CRC = (CRC << 8) ^ GCRCTable[(CRC >> 24) ^ Data[i]];
  return ~CRC;
}

struct FCrcPath {
  const char* Name;
  DWORD (*Crc)(const void*, INT, DWORD);
};

const FCrcPath GPaths[] = {
    {"appMemCrc", [](const void* D, INT L, DWORD C) { return appMemCrc(D, L, C); }},
    {"SliceBy16", MemCrc::SliceBy16},
    {"Folded", MemCrc::Folded},
};

std::vector<BYTE> RandomBytes(SIZE_T Count, unsigned Seed) {
  std::mt19937 Rng(Seed);
  std::vector<BYTE> Bytes(Count);
  // The generator's sequence is fixed by the C++ standard, so a failing length or offset fails
  // again on the next run.
  for (BYTE& B : Bytes) B = (BYTE)Rng();
  return Bytes;
}

}  // namespace

TEST(MemCrc, CheckValues) {
  struct FCase {
    const char* Text;
    DWORD Seed;
    DWORD Expected;
  } const Cases[] = {
      {"123456789", 0, 0xFC891918u},           // CRC-32/BZIP2
      {"123456789", 0xDEADBEEFu, 0x7D310A8Eu},  // the save archive's seed
      {"abc", 0xDEADBEEFu, 0x3887FE84u},
      {"", 0xDEADBEEFu, 0xDEADBEEFu},
  };
  for (const FCrcPath& Path : GPaths) {
    for (const FCase& Case : Cases) {
      EXPECT_EQ(Path.Crc(Case.Text, (INT)strlen(Case.Text), Case.Seed), Case.Expected) << Path.Name << " " << Case.Text;
    }
  }
}

TEST(MemCrc, ChainsAcrossPieces) {
  const char* Text = "The quick brown fox jumps over the lazy dog";
  const INT Len = (INT)strlen(Text);
  const DWORD Whole = appMemCrc(Text, Len, 0x1234u);
  // Both ends are included: split 0 gives an empty first piece and split 43 an empty second one.
  for (INT Split = 0; Split <= Len; ++Split) {
    EXPECT_EQ(appMemCrc(Text + Split, Len - Split, appMemCrc(Text, Split, 0x1234u)), Whole) << Split;
  }
}

TEST(MemCrc, EveryPathMatchesTheTableOverLengthsAndOffsets) {
  // The furthest read starts at offset 15 and takes 300 bytes, 315 in all, which fits in these
  // 316.
  const std::vector<BYTE> Bytes = RandomBytes(300 + 16, 1);
  const DWORD Seeds[] = {0u, 0xDEADBEEFu, 0xFFFFFFFFu};
  for (const FCrcPath& Path : GPaths) {
    for (INT Offset = 0; Offset < 16; ++Offset) {
      for (INT Length = 0; Length <= 300; ++Length) {
        for (DWORD Seed : Seeds) {
          const BYTE* Data = Bytes.data() + Offset;
          // Stops at the first mismatch, since a broken path could otherwise print thousands of
          // failures.
          ASSERT_EQ(Path.Crc(Data, Length, Seed), ReferenceCrc(Data, Length, Seed))
              << Path.Name << " offset " << Offset << " length " << Length << " seed " << Seed;
        }
      }
    }
  }
}

TEST(MemCrc, EveryPathMatchesTheTableOnLargeInputs) {
  const INT Sizes[] = {4096, 65536 + 7, 1 << 20, (1 << 20) + 63};
  // The largest size is 2^20 + 63 and starts 3 bytes in, so it ends one byte before the buffer
  // does.
  const std::vector<BYTE> Bytes = RandomBytes((1 << 20) + 64 + 3, 2);
  for (INT Size : Sizes) {
    const BYTE* Data = Bytes.data() + 3;
    const DWORD Expected = ReferenceCrc(Data, Size, 0xDEADBEEFu);
    for (const FCrcPath& Path : GPaths) EXPECT_EQ(Path.Crc(Data, Size, 0xDEADBEEFu), Expected) << Path.Name << " " << Size;
  }
}

TEST(MemCrc, ExtremeDataPatterns) {
  // All-zero and all-one blocks exercise carries the random data may miss.
  for (BYTE Fill : {BYTE(0x00), BYTE(0xFF), BYTE(0x80)}) {
    const std::vector<BYTE> Bytes(1000, Fill);
    for (const FCrcPath& Path : GPaths) {
      for (DWORD Seed : {0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Path.Crc(Bytes.data(), 1000, Seed), ReferenceCrc(Bytes.data(), 1000, Seed))
            << Path.Name << " fill " << (int)Fill << " seed " << Seed;
      }
    }
  }
}

TEST(MemCrc, NonPositiveLengthLeavesTheSeed) {
  const BYTE Byte = 0x42;
  for (const FCrcPath& Path : GPaths) {
    EXPECT_EQ(Path.Crc(&Byte, 0, 0xDEADBEEFu), 0xDEADBEEFu) << Path.Name;
    // A negative length must be caught before any conversion to unsigned, where -5 would become a
    // huge count read from a single byte.
    EXPECT_EQ(Path.Crc(&Byte, -5, 0xDEADBEEFu), 0xDEADBEEFu) << Path.Name;
  }
}

#include "UnSHA.h"

TEST(SHA1Test, DigestsMatchTheStandardVectors) {
  struct FCase {
    const char* Text;
    const char* Hex;
  } Cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
  };
  // The 56-byte text matters: with its end marker and 8-byte length it no longer fits one 64-byte
  // block, so padding spills into a second.
  for (const FCase& Case : Cases) {
    BYTE Digest[FSHA1::DigestSize];
    FSHA1::HashBuffer(Case.Text, strlen(Case.Text), Digest);
    char Hex[41] = {};
    // Each call writes two digits and a terminator, and the next call overwrites that terminator.
    // The last of the 20 bytes ends at index 40, the final element.
    for (int Index = 0; Index < FSHA1::DigestSize; ++Index) snprintf(Hex + Index * 2, 3, "%02x", Digest[Index]);
    EXPECT_STREQ(Hex, Case.Hex) << Case.Text;
  }
}
