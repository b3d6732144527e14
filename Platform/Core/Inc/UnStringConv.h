// Text conversions at the boundaries that need another encoding: UTF-16 for formats and peers that
// speak it, 8-bit code pages for the ANSI interfaces. Malformed input never fails a conversion:
// invalid UTF-8 and unpaired surrogates become U+FFFD, and a character a code page lacks becomes '?'.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

#include <string>

// The 8-bit code pages we convert to and from. Any other number (the system's "ANSI" page
// included) is treated as Western.
enum ECodePage : INT {
  CODEPAGE_CentralEuropean = 1250,
  CODEPAGE_Cyrillic = 1251,
  CODEPAGE_Western = 1252,
  CODEPAGE_Latin1 = 28591,
  CODEPAGE_UsAscii = 20127,
};

enum : DWORD { UNICODE_REPLACEMENT_CHAR = 0xFFFD };

// Decodes the character at Src, which has Len > 0 bytes left. Returns its code point, or U+FFFD
// for a malformed sequence, and sets OutBytes to the bytes it covers (a malformed sequence covers
// its longest valid prefix, at least one byte), so decoding always moves forward.
DWORD appDecodeUtf8Char(const ANSICHAR* Src, INT Len, INT& OutBytes);
// Appends the UTF-8 form of CodePoint; surrogates and values above U+10FFFF become U+FFFD.
void appAppendUtf8Char(std::string& Out, DWORD CodePoint);

// Len is in code units; INDEX_NONE reads up to the terminator. A null Src is the empty text.
std::u16string appUtf8ToUtf16(const TCHAR* Src, INT Len = INDEX_NONE);
FString appUtf16ToUtf8(const UNICHAR* Src, INT Len = INDEX_NONE);
inline std::u16string appToUtf16(const FString& S) { return appUtf8ToUtf16(*S, S.Len()); }
// Wide text (one code point per unit, as the UI kit keeps it).
std::wstring appToWide(const FString& S);
FString appFromWide(const wchar_t* Src);
inline FString appFromWide(const std::wstring& S) { return appFromWide(S.c_str()); }

// 8-bit code pages. Conversion stops at a 0 byte: the text cannot hold one.
std::string appToCodePage(const FString& S, INT CodePage = CODEPAGE_Western);
std::string appToCodePage(const TCHAR* S, INT CodePage = CODEPAGE_Western);
FString appFromCodePage(const ANSICHAR* Src, INT Len = INDEX_NONE, INT CodePage = CODEPAGE_Western);

// Converters behind the macros below. Each keeps its result for its own lifetime, which for the
// macros is the full expression they appear in. A null text converts to null.
template <class ToChar, class TStorage> class TStringConversion {
public:
  operator const ToChar*() const { return bNull ? nullptr : DataOf(Converted); }
  const ToChar* Get() const { return *this; }
  // In code units of the result, terminator excluded.
  INT Length() const { return LengthOf(Converted); }

protected:
  template <class FromChar, class FConvert> TStringConversion(const FromChar* Src, FConvert&& Convert) : bNull(!Src) {
    if (Src) Converted = Convert(Src);
  }

private:
  static const ToChar* DataOf(const FString& S) { return *S; }
  static const ToChar* DataOf(const std::basic_string<ToChar>& S) { return S.c_str(); }
  static INT LengthOf(const FString& S) { return S.Len(); }
  static INT LengthOf(const std::basic_string<ToChar>& S) { return (INT)S.size(); }

  TStorage Converted;
  bool bNull;
};

class FTCHARToANSI : public TStringConversion<ANSICHAR, std::string> {
public:
  explicit FTCHARToANSI(const TCHAR* Src, INT CodePage = CODEPAGE_Western);
};

class FANSIToTCHAR : public TStringConversion<TCHAR, FString> {
public:
  explicit FANSIToTCHAR(const ANSICHAR* Src, INT CodePage = CODEPAGE_Western);
};

class FTCHARToUTF16 : public TStringConversion<UNICHAR, std::u16string> {
public:
  explicit FTCHARToUTF16(const TCHAR* Src);
};

class FUTF16ToTCHAR : public TStringConversion<TCHAR, FString> {
public:
  explicit FUTF16ToTCHAR(const UNICHAR* Src, INT Len = INDEX_NONE);
};

#define TCHAR_TO_ANSI(str) ((const ANSICHAR*)FTCHARToANSI(str))
#define ANSI_TO_TCHAR(str) ((const TCHAR*)FANSIToTCHAR(str))
#define TCHAR_TO_UTF16(str) ((const UNICHAR*)FTCHARToUTF16(str))
#define UTF16_TO_TCHAR(str) ((const TCHAR*)FUTF16ToTCHAR(str))
// TCHAR text is UTF-8 already.
#define TCHAR_TO_UTF8(str) ((const ANSICHAR*)(str))
#define UTF8_TO_TCHAR(str) ((const TCHAR*)(str))
