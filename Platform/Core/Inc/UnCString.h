// C-string helpers over TCHAR text (UTF-8). Case folding and character classes are ASCII; other
// bytes are compared as unsigned values. Read-only helpers treat a null text as "".
#pragma once

#include "CoreTypes.h"

// Character classes and case (ASCII only: bytes of UTF-8 sequences are never letters or digits).
inline TCHAR appToUpper(TCHAR C) { return (C >= 'a' && C <= 'z') ? (TCHAR)(C - 'a' + 'A') : C; }
inline TCHAR appToLower(TCHAR C) { return (C >= 'A' && C <= 'Z') ? (TCHAR)(C - 'A' + 'a') : C; }
inline UBOOL appIsDigit(TCHAR C) { return C >= '0' && C <= '9'; }
inline UBOOL appIsAlpha(TCHAR C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
inline UBOOL appIsAlnum(TCHAR C) { return appIsAlpha(C) || appIsDigit(C); }
// Any C white-space character: blank, tab, line feed, carriage return, vertical tab, form feed.
inline UBOOL appIsSpace(TCHAR C) { return C == ' ' || (C >= '\t' && C <= '\r'); }
// Blanks only (space and tab): what Trim removes and what separates words on a line.
inline UBOOL appIsWhitespace(TCHAR C) { return C == ' ' || C == '\t'; }

INT appStrlen(const TCHAR* S);

// Bounded copies: MaxLen is the size of Dest in TCHARs, terminator included. The result is always
// terminated (when MaxLen > 0) and a cut never falls inside a UTF-8 sequence.
TCHAR* appStrncpy(TCHAR* Dest, const TCHAR* Src, INT MaxLen);
// Appends Src to the text in Dest, whose whole buffer holds MaxLen TCHARs.
TCHAR* appStrncat(TCHAR* Dest, const TCHAR* Src, INT MaxLen);
template <SIZE_T N> inline TCHAR* appStrcpy(TCHAR (&Dest)[N], const TCHAR* Src) {
  return appStrncpy(Dest, Src, (INT)N);
}
template <SIZE_T N> inline TCHAR* appStrcat(TCHAR (&Dest)[N], const TCHAR* Src) {
  return appStrncat(Dest, Src, (INT)N);
}

// Comparisons return <0, 0 or >0. The case-insensitive ones fold ASCII letters to lower case.
INT appStrcmp(const TCHAR* A, const TCHAR* B);
INT appStrncmp(const TCHAR* A, const TCHAR* B, INT Count);
INT appStricmp(const TCHAR* A, const TCHAR* B);
INT appStrnicmp(const TCHAR* A, const TCHAR* B, INT Count);

// Searches return null when there is nothing to find.
const TCHAR* appStrstr(const TCHAR* Str, const TCHAR* Find);
TCHAR* appStrstr(TCHAR* Str, const TCHAR* Find);
// Case-insensitive appStrstr.
const TCHAR* appStrfind(const TCHAR* Str, const TCHAR* Find);
TCHAR* appStrfind(TCHAR* Str, const TCHAR* Find);
const TCHAR* appStrchr(const TCHAR* Str, TCHAR C);
TCHAR* appStrchr(TCHAR* Str, TCHAR C);
const TCHAR* appStrrchr(const TCHAR* Str, TCHAR C);
TCHAR* appStrrchr(TCHAR* Str, TCHAR C);

// Number parsing in the C library's manner (leading white space, optional sign, as many digits as
// there are; 0 when there are none) but independent of the process locale. Out-of-range values
// saturate at the limits of the result type.
INT appAtoi(const TCHAR* S);
SQWORD appAtoi64(const TCHAR* S);
FLOAT appAtof(const TCHAR* S);
DOUBLE appAtod(const TCHAR* S);
// Base 0 reads a "0x" or "0" prefix as hexadecimal or octal; bases 2..36 are accepted. End, when
// given, receives the first character not used (Start when no number was read).
INT appStrtoi(const TCHAR* Start, TCHAR** End, INT Base);
SQWORD appStrtoi64(const TCHAR* Start, TCHAR** End, INT Base);
// A leading '-' negates modulo 2^32, as strtoul does.
DWORD appStrtoul(const TCHAR* Start, TCHAR** End, INT Base);

// True when every character is 7-bit ASCII.
UBOOL appIsPureAnsi(const TCHAR* S);

// Case-insensitive hash for maps keyed by text; equal for texts that appStricmp calls equal.
DWORD appStrihash(const TCHAR* S);

// The engine's string CRCs: the text's UTF-16 units, low byte then high byte, through appMemCrc
// with seed 0. Caps upper-cases each unit first (ASCII, Latin-1, Latin Extended-A, basic Greek and
// Cyrillic letters), so that texts differing only in case share a CRC.
DWORD appStrCrc(const TCHAR* S);
DWORD appStrCrcCaps(const TCHAR* S);
