// The engine's memory CRC (MSB-first, polynomial 0x04C11DB7).
//
// Two implementations give the same value: slicing by 16 tables (any processor, and short inputs),
// and folding 64 bytes at a time with carry-less multiplies where the processor has them.
#include "UnCrc.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define GLOAM_CRC_FOLDING 1
#include <immintrin.h>
#endif

namespace {

constexpr DWORD Poly = 0x04C11DB7u;

// Table[k][b]: the register contribution of byte b followed by k zero bytes. Table[0] is the
// classic byte-at-a-time table.
struct FCrcTables {
  DWORD Table[16][256];
  constexpr FCrcTables() : Table() {
    for (DWORD i = 0; i < 256; ++i) {
      DWORD Value = i << 24;
      for (int Bit = 0; Bit < 8; ++Bit) {
        Value = (Value & 0x80000000u) ? (Value << 1) ^ Poly : (Value << 1);
      }
      Table[0][i] = Value;
    }
    for (int k = 1; k < 16; ++k) {
      for (DWORD i = 0; i < 256; ++i) {
        const DWORD Prev = Table[k - 1][i];
        Table[k][i] = (Prev << 8) ^ Table[0][Prev >> 24];
      }
    }
  }
};

constexpr FCrcTables GTables;

inline DWORD LoadBigEndian(const BYTE* P) {
  DWORD Value;
  memcpy(&Value, P, sizeof(Value));
  return __builtin_bswap32(Value);
}

// Works on the raw register (no inversion), so the folding path can hand its tail over.
DWORD SliceRegister(const BYTE* P, SIZE_T Length, DWORD Reg) {
  const auto& T = GTables.Table;
  while (Length >= 16) {
    const DWORD W0 = Reg ^ LoadBigEndian(P);
    const DWORD W1 = LoadBigEndian(P + 4);
    const DWORD W2 = LoadBigEndian(P + 8);
    const DWORD W3 = LoadBigEndian(P + 12);
    Reg = T[15][W0 >> 24] ^ T[14][(W0 >> 16) & 0xFF] ^ T[13][(W0 >> 8) & 0xFF] ^ T[12][W0 & 0xFF] ^
          T[11][W1 >> 24] ^ T[10][(W1 >> 16) & 0xFF] ^ T[9][(W1 >> 8) & 0xFF] ^ T[8][W1 & 0xFF] ^
          T[7][W2 >> 24] ^ T[6][(W2 >> 16) & 0xFF] ^ T[5][(W2 >> 8) & 0xFF] ^ T[4][W2 & 0xFF] ^
          T[3][W3 >> 24] ^ T[2][(W3 >> 16) & 0xFF] ^ T[1][(W3 >> 8) & 0xFF] ^ T[0][W3 & 0xFF];
    P += 16;
    Length -= 16;
  }
  while (Length--) Reg = (Reg << 8) ^ T[0][(Reg >> 24) ^ *P++];
  return Reg;
}

#if GLOAM_CRC_FOLDING

// x^N mod P, the multiplier that moves a value N bits further along the message.
constexpr QWORD XPowMod(int N) {
  DWORD Value = 1;
  for (int i = 0; i < N; ++i) Value = (Value & 0x80000000u) ? (Value << 1) ^ Poly : (Value << 1);
  return Value;
}

constexpr QWORD K128 = XPowMod(128), K192 = XPowMod(192), K512 = XPowMod(512), K576 = XPowMod(576);

// Folding a 128-bit value H*x^64 + L forward by D bits: H*(x^(D+64) mod P) ^ L*(x^D mod P), which
// is congruent and fits 96 bits.
#define GLOAM_FOLD_TARGET __attribute__((target("pclmul,ssse3")))

GLOAM_FOLD_TARGET inline __m128i Fold(__m128i Value, __m128i Constants, __m128i Next) {
  const __m128i High = _mm_clmulepi64_si128(Value, Constants, 0x11);
  const __m128i Low = _mm_clmulepi64_si128(Value, Constants, 0x00);
  return _mm_xor_si128(_mm_xor_si128(High, Low), Next);
}

// Loads 16 message bytes as one polynomial: the first byte becomes the most significant.
GLOAM_FOLD_TARGET inline __m128i LoadBlock(const BYTE* P, __m128i Reverse) {
  return _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)P), Reverse);
}

GLOAM_FOLD_TARGET DWORD FoldRegister(const BYTE* P, SIZE_T Length, DWORD Reg) {
  const __m128i Reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i By512 = _mm_set_epi64x((long long)K576, (long long)K512);
  const __m128i By128 = _mm_set_epi64x((long long)K192, (long long)K128);

  // The register joins the message as its first 32 bits.
  __m128i X0 = _mm_xor_si128(LoadBlock(P, Reverse), _mm_set_epi32((int)Reg, 0, 0, 0));
  __m128i X1 = LoadBlock(P + 16, Reverse);
  __m128i X2 = LoadBlock(P + 32, Reverse);
  __m128i X3 = LoadBlock(P + 48, Reverse);
  P += 64;
  Length -= 64;
  while (Length >= 64) {
    X0 = Fold(X0, By512, LoadBlock(P, Reverse));
    X1 = Fold(X1, By512, LoadBlock(P + 16, Reverse));
    X2 = Fold(X2, By512, LoadBlock(P + 32, Reverse));
    X3 = Fold(X3, By512, LoadBlock(P + 48, Reverse));
    P += 64;
    Length -= 64;
  }
  __m128i X = Fold(X0, By128, X1);
  X = Fold(X, By128, X2);
  X = Fold(X, By128, X3);
  while (Length >= 16) {
    X = Fold(X, By128, LoadBlock(P, Reverse));
    P += 16;
    Length -= 16;
  }
  // X is congruent to the message so far; its CRC register is that of its own 16 bytes.
  BYTE Folded[16];
  _mm_storeu_si128((__m128i*)Folded, _mm_shuffle_epi8(X, Reverse));
  Reg = SliceRegister(Folded, sizeof(Folded), 0);
  return SliceRegister(P, Length, Reg);
}

bool DetectFolding() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

// Read before static initialisation ends it is false, which only means the table path.
const bool GHasFolding = DetectFolding();

#else

constexpr bool GHasFolding = false;

#endif

// Shorter inputs are not worth the set-up of the folding path.
constexpr INT MinFoldLength = 64;

}  // namespace

const DWORD GCRCTable[256] = {
#define E(i) GTables.Table[0][i]
#define E8(i) E(i), E(i + 1), E(i + 2), E(i + 3), E(i + 4), E(i + 5), E(i + 6), E(i + 7)
#define E64(i) E8(i), E8(i + 8), E8(i + 16), E8(i + 24), E8(i + 32), E8(i + 40), E8(i + 48), E8(i + 56)
    E64(0), E64(64), E64(128), E64(192)
#undef E64
#undef E8
#undef E
};

namespace MemCrc {

DWORD SliceBy16(const void* Data, INT Length, DWORD CRC) {
  if (Length <= 0) return CRC;
  return ~SliceRegister(static_cast<const BYTE*>(Data), (SIZE_T)Length, ~CRC);
}

DWORD Folded(const void* Data, INT Length, DWORD CRC) {
#if GLOAM_CRC_FOLDING
  if (GHasFolding && Length >= MinFoldLength) {
    return ~FoldRegister(static_cast<const BYTE*>(Data), (SIZE_T)Length, ~CRC);
  }
#endif
  return SliceBy16(Data, Length, CRC);
}

UBOOL HasFolding() { return GHasFolding; }

}  // namespace MemCrc

DWORD appMemCrc(const void* Data, INT Length, DWORD CRC) {
  return GHasFolding ? MemCrc::Folded(Data, Length, CRC) : MemCrc::SliceBy16(Data, Length, CRC);
}
