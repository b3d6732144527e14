// UTF-8 <-> UTF-16 and the 8-bit code pages.
#include "UnStringConv.h"

#include <cstring>

namespace {

// The upper halves (0x80..0xFF) of the Windows code pages; 0 marks a byte the page leaves undefined.
constexpr UNICHAR GCentralEuropean[128] = {
    0x20AC, 0, 0x201A, 0, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};
// Indexed by the byte minus 0x80, like the other pages: byte 0xC0 is entry 64, U+0410.
constexpr UNICHAR GCyrillic[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};
constexpr UNICHAR GWestern[128] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,  // 88
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// A null High table means "code points below Limit map to themselves, nothing else exists".
struct FCodePage {
  const UNICHAR* High;
  // The first code point that no longer maps to itself, and the first byte that needs the High
  // table if there is one.
  DWORD Limit;
};

FCodePage FindCodePage(INT CodePage) {
  switch (CodePage) {
    case CODEPAGE_CentralEuropean: return {GCentralEuropean, 0x80};
    case CODEPAGE_Cyrillic: return {GCyrillic, 0x80};
    case CODEPAGE_Latin1: return {nullptr, 0x100};
    case CODEPAGE_UsAscii: return {nullptr, 0x80};
    // Any value not listed above falls back to the Western page instead of failing.
    default: return {GWestern, 0x80};
  }
}

// Searches the upper half backwards, from code point to byte: on the Cyrillic page U+20AC is entry
// 8, so it becomes 0x88. Undefined entries are passed over, and a character the page lacks becomes
// '?'.
ANSICHAR EncodeChar(const FCodePage& Page, DWORD CodePoint) {
  if (CodePoint < Page.Limit) return (ANSICHAR)CodePoint;
  if (Page.High) {
    for (INT i = 0; i < 128; ++i) {
      if (Page.High[i] != 0 && Page.High[i] == CodePoint) return (ANSICHAR)(0x80 + i);
    }
  }
  return '?';
}

DWORD DecodeChar(const FCodePage& Page, BYTE Byte) {
  if (Byte < Page.Limit) return Byte;
  // Pages with a table have a Limit of 0x80, so the index can't go below 0 here.
  if (Page.High && Page.High[Byte - 0x80] != 0) return Page.High[Byte - 0x80];
  return '?';
}

// Gives 0 for null and the full length for a negative Len. Otherwise Len is only an upper limit,
// and a zero byte before it ends the text.
INT BoundedLength(const ANSICHAR* Src, INT Len) {
  if (!Src) return 0;
  if (Len < 0) return (INT)strlen(Src);
  return (INT)strnlen(Src, (SIZE_T)Len);
}

}  // namespace

// Decodes one character and reports how many bytes it used. With Len above 0 that is at least 1
// even for malformed input, so loops that add OutBytes always finish.
DWORD appDecodeUtf8Char(const ANSICHAR* Src, INT Len, INT& OutBytes) {
  if (Len <= 0) {
    OutBytes = 0;
    return 0;
  }
  const BYTE* P = reinterpret_cast<const BYTE*>(Src);
  const BYTE Lead = P[0];
  OutBytes = 1;
  if (Lead < 0x80) return Lead;

  // Valid ranges of the second byte exclude overlong forms, surrogates and values past U+10FFFF.
  INT Trail;
  DWORD CodePoint;
  BYTE Low = 0x80, High = 0xBF;
  // 0xC0 and 0xC1 are left out as leads because they could only spell values below 0x80, which
  // have a one-byte form.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Trail = 1;
    CodePoint = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Trail = 2;
    CodePoint = Lead & 0x0F;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Trail = 3;
    CodePoint = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return UNICODE_REPLACEMENT_CHAR;
  }
  for (INT i = 1; i <= Trail; ++i) {
    if (i >= Len || P[i] < Low || P[i] > High) {
      // Uses up only the bytes that fitted, so the one that broke the sequence is read afresh. E2
      // 82 41 gives U+FFFD for two bytes, and then 'A'.
      OutBytes = i;
      return UNICODE_REPLACEMENT_CHAR;
    }
    // Each trailing byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    CodePoint = (CodePoint << 6) | (P[i] & 0x3F);
    // Only the second byte can have a narrowed range; later ones accept any continuation byte.
    Low = 0x80;
    High = 0xBF;
  }
  OutBytes = Trail + 1;
  return CodePoint;
}

// The inverse of appDecodeUtf8Char: U+00E9 becomes C3 A9. Surrogates and values past U+10FFFF are
// replaced before the length is chosen, so the output is always valid UTF-8.
void appAppendUtf8Char(std::string& Out, DWORD CodePoint) {
  if ((CodePoint >= 0xD800 && CodePoint <= 0xDFFF) || CodePoint > 0x10FFFF) CodePoint = UNICODE_REPLACEMENT_CHAR;
  if (CodePoint < 0x80) {
    Out += (char)CodePoint;
  } else if (CodePoint < 0x800) {
    Out += (char)(0xC0 | (CodePoint >> 6));
    Out += (char)(0x80 | (CodePoint & 0x3F));
  } else if (CodePoint < 0x10000) {
    Out += (char)(0xE0 | (CodePoint >> 12));
    Out += (char)(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += (char)(0x80 | (CodePoint & 0x3F));
  } else {
    Out += (char)(0xF0 | (CodePoint >> 18));
    Out += (char)(0x80 | ((CodePoint >> 12) & 0x3F));
    Out += (char)(0x80 | ((CodePoint >> 6) & 0x3F));
    Out += (char)(0x80 | (CodePoint & 0x3F));
  }
}

std::u16string appUtf8ToUtf16(const TCHAR* Src, INT Len) {
  Len = BoundedLength(Src, Len);
  std::u16string Out;
  // UTF-16 never needs more units than UTF-8 has bytes, so this is enough for the whole result.
  Out.reserve((SIZE_T)Len);
  for (INT Pos = 0; Pos < Len;) {
    INT Bytes;
    const DWORD CodePoint = appDecodeUtf8Char(Src + Pos, Len - Pos, Bytes);
    Pos += Bytes;
    if (CodePoint >= 0x10000) {
      // Above U+FFFF the value less 0x10000 is split into two halves of ten bits: U+1F600 leaves
      // 0xF600, which gives D83D and DE00.
      Out += (UNICHAR)(0xD800 + ((CodePoint - 0x10000) >> 10));
      Out += (UNICHAR)(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
    } else {
      Out += (UNICHAR)CodePoint;
    }
  }
  return Out;
}

FString appUtf16ToUtf8(const UNICHAR* Src, INT Len) {
  if (!Src) return FString();
  // A negative Len means the text is zero-terminated. With a given Len, the loop below still stops
  // at an earlier zero.
  if (Len < 0) Len = (INT)std::char_traits<UNICHAR>::length(Src);
  std::string Out;
  Out.reserve((SIZE_T)Len);
  for (INT i = 0; i < Len && Src[i] != 0; ++i) {
    const DWORD Unit = Src[i];
    // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the very
    // end counts as a lone one.
    if (Unit >= 0xD800 && Unit <= 0xDBFF && i + 1 < Len && Src[i + 1] >= 0xDC00 && Src[i + 1] <= 0xDFFF) {
      appAppendUtf8Char(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Src[i + 1] - 0xDC00));
      // The low half was used together with the high one and must not be read again.
      ++i;
    } else {
      // A lone surrogate comes out as U+FFFD.
      appAppendUtf8Char(Out, Unit);
    }
  }
  return FString(std::move(Out));
}

// Gives one byte for each decoded character, so the result can be shorter than the source.
// Malformed UTF-8 decodes to U+FFFD, which none of the pages hold, and so comes out as '?'.
std::string appToCodePage(const TCHAR* S, INT CodePage) {
  const FCodePage Page = FindCodePage(CodePage);
  const INT Len = BoundedLength(S, INDEX_NONE);
  std::string Out;
  Out.reserve((SIZE_T)Len);
  for (INT Pos = 0; Pos < Len;) {
    INT Bytes;
    const DWORD CodePoint = appDecodeUtf8Char(S + Pos, Len - Pos, Bytes);
    Pos += Bytes;
    Out += EncodeChar(Page, CodePoint);
  }
  return Out;
}

std::string appToCodePage(const FString& S, INT CodePage) { return appToCodePage(*S, CodePage); }

FString appFromCodePage(const ANSICHAR* Src, INT Len, INT CodePage) {
  const FCodePage Page = FindCodePage(CodePage);
  Len = BoundedLength(Src, Len);
  std::string Out;
  Out.reserve((SIZE_T)Len);
  // Bytes above 0x7F grow to two or three bytes of UTF-8, so the reserved size is only a starting
  // point.
  for (INT i = 0; i < Len; ++i) appAppendUtf8Char(Out, DecodeChar(Page, (BYTE)Src[i]));
  return FString(std::move(Out));
}

FTCHARToANSI::FTCHARToANSI(const TCHAR* Src, INT CodePage)
    : TStringConversion(Src, [CodePage](const TCHAR* Text) { return appToCodePage(Text, CodePage); }) {}

FANSIToTCHAR::FANSIToTCHAR(const ANSICHAR* Src, INT CodePage)
    : TStringConversion(Src, [CodePage](const ANSICHAR* Text) { return appFromCodePage(Text, INDEX_NONE, CodePage); }) {}

FTCHARToUTF16::FTCHARToUTF16(const TCHAR* Src)
    : TStringConversion(Src, [](const TCHAR* Text) { return appUtf8ToUtf16(Text); }) {}

// The lambda carries Len into the conversion; a negative one makes appUtf16ToUtf8 look for the
// terminator.
FUTF16ToTCHAR::FUTF16ToTCHAR(const UNICHAR* Src, INT Len)
    : TStringConversion(Src, [Len](const UNICHAR* Text) { return appUtf16ToUtf8(Text, Len); }) {}

std::wstring appToWide(const FString& S) {
  std::wstring Out;
  const std::string& In = S.GetStdString();
  for (size_t At = 0; At < In.size();) {
    INT Bytes = 1;
    // At is below the size here, so the decoder is given at least one byte and At always advances.
    Out += (wchar_t)appDecodeUtf8Char(In.data() + At, (INT)(In.size() - At), Bytes);
    At += (size_t)Bytes;
  }
  return Out;
}

FString appFromWide(const wchar_t* Src) {
  std::string Out;
  // The test of Src makes a null pointer give an empty string.
  for (; Src && *Src; ++Src) appAppendUtf8Char(Out, (DWORD)*Src);
  return FString(std::move(Out));
}
