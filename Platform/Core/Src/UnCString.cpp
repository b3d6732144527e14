// C-string helpers, locale-independent number parsing and the string CRCs.
#include "UnCString.h"

#include "UnCrc.h"
#include "UnStringConv.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// The unsigned byte makes values from 0x80 up sort after ASCII instead of going negative.
inline BYTE LowerByte(TCHAR C) { return (BYTE)appToLower(C); }

inline const TCHAR* OrEmpty(const TCHAR* S) { return S ? S : ""; }

// Cut is where a copy of S would stop; move it back so that no UTF-8 sequence is split. A run of
// stray continuation bytes is not a sequence, so the search gives up after the longest one.
INT CharBoundaryAtOrBefore(const TCHAR* S, INT Cut) {
  // Continuation bytes look like 10xxxxxx. For the bytes 61 C3 A9 and Cut 2, A9 is one, so the cut
  // moves back to 1 and C3 is not left alone.
  for (INT Boundary = Cut; Boundary >= 0 && Boundary >= Cut - 3; --Boundary) {
    if (((BYTE)S[Boundary] & 0xC0) != 0x80) return Boundary;
  }
  return Cut;
}

INT DigitValue(TCHAR C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'z') return C - 'a' + 10;
  if (C >= 'A' && C <= 'Z') return C - 'A' + 10;
  // Larger than any accepted base, so it ends the digit loop.
  return 99;
}

// The sign is kept apart from the magnitude so that each caller can clamp to its own range.
struct FParsedInteger {
  QWORD Magnitude = 0;
  bool bNegative = false;
  bool bOverflow = false;
};

// strtoull's grammar without its locale and errno, reporting overflow instead of wrapping.
FParsedInteger ParseInteger(const TCHAR* Start, TCHAR** End, INT Base) {
  FParsedInteger Result;
  const TCHAR* P = OrEmpty(Start);
  while (appIsSpace(*P)) ++P;
  if (*P == '+' || *P == '-') Result.bNegative = (*P++ == '-');
  // The prefix counts only if a hex digit follows: "0xg" reads as 0 and stops at the x.
  const bool bHexPrefix = P[0] == '0' && (P[1] == 'x' || P[1] == 'X') && DigitValue(P[2]) < 16;
  if (Base == 0) {
    Base = bHexPrefix ? 16 : (P[0] == '0' ? 8 : 10);
  }
  if (Base == 16 && bHexPrefix) P += 2;
  const TCHAR* Digits = P;
  if (Base >= 2 && Base <= 36) {
    for (INT Digit; (Digit = DigitValue(*P)) < Base; ++P) {
      // Tests before multiplying. In base 10, 1844674407370955161 still accepts a 5 but not a 6.
      // Digits are still consumed after an overflow, so End lands behind the whole number.
      if (Result.Magnitude > (~0ull - (QWORD)Digit) / (QWORD)Base) {
        Result.bOverflow = true;
      } else {
        Result.Magnitude = Result.Magnitude * (QWORD)Base + (QWORD)Digit;
      }
    }
  }
  // Without digits nothing is consumed: the sign is dropped and End goes back to Start, before any
  // spaces.
  if (P == Digits) {
    Result = FParsedInteger();
    P = Start;
  }
  if (End) *End = const_cast<TCHAR*>(P);
  return Result;
}

// Made once and then shared, so the decimal separator stays a point whatever locale the process
// uses.
locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return Locale;
}

// Simple upper-case mappings of the letters whose case the CRC folds.
DWORD UpperUnit(DWORD C) {
  if (C < 0x80) return (C >= 'a' && C <= 'z') ? C - 0x20 : C;
  // 0xF7 is the division sign, which has no upper case.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;
  if (C == 0xFF) return 0x178;
  if (C >= 0x100 && C <= 0x17F) {
    // Latin Extended-A pairs its letters upper then lower, with the phase flipping at 0x139 and 0x179.
    const bool bOddLower = (C <= 0x137 && C != 0x130 && C != 0x131) || (C >= 0x14A && C <= 0x177);
    const bool bEvenLower = (C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E);
    // 0x101 is odd in the first phase and gives 0x100; 0x13A is even in the second and gives
    // 0x139.
    if ((bOddLower && (C & 1)) || (bEvenLower && !(C & 1))) return C - 1;
    return C;
  }
  // Final sigma shares its capital with the ordinary one; subtracting 0x20 would give 0x3A2, which
  // is no letter.
  if (C >= 0x3B1 && C <= 0x3C9) return C == 0x3C2 ? 0x3A3 : C - 0x20;
  if (C >= 0x430 && C <= 0x44F) return C - 0x20;
  if (C >= 0x450 && C <= 0x45F) return C - 0x50;
  return C;
}

DWORD Utf16Crc(const TCHAR* S, bool bCaps) {
  const std::u16string Units = appUtf8ToUtf16(S);
  std::string Bytes;
  Bytes.reserve(Units.size() * 2);
  for (const UNICHAR Unit : Units) {
    const DWORD Value = bCaps ? UpperUnit(Unit) : Unit;
    // The low byte goes first on every host, so "A" is always 41 00 and the CRC does not depend on
    // the platform.
    Bytes += (char)(Value & 0xFF);
    Bytes += (char)((Value >> 8) & 0xFF);
  }
  return appMemCrc(Bytes.data(), (INT)Bytes.size(), 0);
}

}  // namespace

// Counts bytes, not characters.
INT appStrlen(const TCHAR* S) { return S ? (INT)strlen(S) : 0; }

// MaxLen includes the terminator: "hello" with MaxLen 4 becomes "hel". Source and destination may
// overlap.
TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen) {
  if (!Dest || MaxLen <= 0) return Dest;
  Src = OrEmpty(Src);
  INT Count = (INT)strnlen(Src, (SIZE_T)MaxLen);
  if (Count == MaxLen) Count = CharBoundaryAtOrBefore(Src, MaxLen - 1);
  memmove(Dest, Src, (SIZE_T)Count);
  Dest[Count] = 0;
  return Dest;
}

// MaxLen is the size of the whole buffer, not of the part added: with 3 bytes used of 8, at most 4
// more fit before the terminator. A Dest with no terminator inside MaxLen is left alone.
TCHAR* appStrncat(TCHAR* Dest, const TCHAR* Src, INT MaxLen) {
  if (!Dest || MaxLen <= 0) return Dest;
  const INT Used = (INT)strnlen(Dest, (SIZE_T)MaxLen);
  if (Used < MaxLen) appStrncpy(Dest + Used, Src, MaxLen - Used);
  return Dest;
}

INT appStrcmp(const TCHAR* A, const TCHAR* B) { return strcmp(OrEmpty(A), OrEmpty(B)); }

INT appStrncmp(const TCHAR* A, const TCHAR* B, INT Count) {
  return Count > 0 ? strncmp(OrEmpty(A), OrEmpty(B), (SIZE_T)Count) : 0;
}

INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count) {
  A = OrEmpty(A);
  B = OrEmpty(B);
  for (INT i = 0; i < Count; ++i) {
    const BYTE CA = LowerByte(A[i]), CB = LowerByte(B[i]);
    if (CA != CB) return (INT)CA - (INT)CB;
    // Both bytes are equal here, so both strings end together.
    if (CA == 0) break;
  }
  return 0;
}

INT appStricmp(const TCHAR* A, const TCHAR* B) { return appStrnicmp(A, B, INT_MAX); }

const TCHAR* appStrstr(const TCHAR* Str, const TCHAR* Find) {
  return Str ? strstr(Str, OrEmpty(Find)) : nullptr;
}
TCHAR* appStrstr(TCHAR* Str, const TCHAR* Find) {
  return const_cast<TCHAR*>(appStrstr(static_cast<const TCHAR*>(Str), Find));
}

const TCHAR* appStrfind(const TCHAR* Str, const TCHAR* Find) {
  if (!Str) return nullptr;
  Find = OrEmpty(Find);
  const INT FindLen = appStrlen(Find);
  for (const TCHAR* P = Str;; ++P) {
    // Compared before the end test, so an empty Find matches at once, even in an empty Str.
    if (appStrnicmp(P, Find, FindLen) == 0) return P;
    if (*P == 0) return nullptr;
  }
}
TCHAR* appStrfind(TCHAR* Str, const TCHAR* Find) {
  return const_cast<TCHAR*>(appStrfind(static_cast<const TCHAR*>(Str), Find));
}

const TCHAR* appStrchr(const TCHAR* Str, TCHAR C) { return Str ? strchr(Str, C) : nullptr; }
TCHAR* appStrchr(TCHAR* Str, TCHAR C) { return Str ? strchr(Str, C) : nullptr; }
const TCHAR* appStrrchr(const TCHAR* Str, TCHAR C) { return Str ? strrchr(Str, C) : nullptr; }
TCHAR* appStrrchr(TCHAR* Str, TCHAR C) { return Str ? strrchr(Str, C) : nullptr; }

INT appStrtoi(const TCHAR* Start, TCHAR** End, INT Base) {
  const FParsedInteger N = ParseInteger(Start, End, Base);
  // The negative side reaches one further: "-2147483648" has magnitude INT_MAX + 1 and is still
  // exact.
  if (N.bNegative) return (N.bOverflow || N.Magnitude > (QWORD)INT_MAX + 1) ? INT_MIN : (INT)(0 - (SQWORD)N.Magnitude);
  return (N.bOverflow || N.Magnitude > (QWORD)INT_MAX) ? INT_MAX : (INT)N.Magnitude;
}

SQWORD appStrtoi64(const TCHAR* Start, TCHAR** End, INT Base) {
  const FParsedInteger N = ParseInteger(Start, End, Base);
  if (N.bNegative) {
    // The limit itself is returned directly, because its magnitude does not fit in an SQWORD to be
    // negated.
    if (N.bOverflow || N.Magnitude >= (QWORD)LLONG_MAX + 1) return LLONG_MIN;
    return -(SQWORD)N.Magnitude;
  }
  return (N.bOverflow || N.Magnitude > (QWORD)LLONG_MAX) ? LLONG_MAX : (SQWORD)N.Magnitude;
}

DWORD appStrtoul(const TCHAR* Start, TCHAR** End, INT Base) {
  const FParsedInteger N = ParseInteger(Start, End, Base);
  // The clamp comes before the sign: "-1" wraps to 0xFFFFFFFF, and so does any magnitude that is
  // too large.
  if (N.bOverflow || N.Magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  return N.bNegative ? 0u - (DWORD)N.Magnitude : (DWORD)N.Magnitude;
}

// Text after the number is ignored, and no number at all gives 0.
INT appAtoi(const TCHAR* S) { return appStrtoi(S, nullptr, 10); }
SQWORD appAtoi64(const TCHAR* S) { return appStrtoi64(S, nullptr, 10); }
FLOAT appAtof(const TCHAR* S) { return S ? strtof_l(S, nullptr, CLocale()) : 0.0f; }
DOUBLE appAtod(const TCHAR* S) { return S ? strtod_l(S, nullptr, CLocale()) : 0.0; }

UBOOL appIsPureAnsi(const TCHAR* S) {
  for (const TCHAR* P = OrEmpty(S); *P; ++P) {
    if ((BYTE)*P >= 0x80) return FALSE;
  }
  return TRUE;
}

DWORD appStrihash(const TCHAR* S) {
  // FNV-1a over the lower-cased bytes.
  DWORD Hash = 2166136261u;
  for (const TCHAR* P = OrEmpty(S); *P; ++P) {
    // Folds case as appStricmp does, so strings it finds equal get the same hash.
    Hash ^= LowerByte(*P);
    Hash *= 16777619u;
  }
  return Hash;
}

DWORD appStrCrc(const TCHAR* S) { return Utf16Crc(S, false); }
DWORD appStrCrcCaps(const TCHAR* S) { return Utf16Crc(S, true); }
