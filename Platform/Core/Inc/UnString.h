// FString: the engine's dynamic text, holding UTF-8. Lengths and positions count TCHARs (bytes),
// as the engine's code expects; the ...Chars variants count Unicode characters. The text never
// holds a 0 byte, so operator* and Len() always agree.
#pragma once

#include "CoreTypes.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class FArchive;

class FString {
public:
  FString() = default;
  // A null text is the empty string.
  FString(const TCHAR* In);
  // At most Count TCHARs of In, fewer when a terminator comes first.
  FString(INT Count, const TCHAR* In);
  explicit FString(std::string_view In);
  explicit FString(std::string&& In);

  // Never null.
  const TCHAR* operator*() const { return Data.c_str(); }
  INT Len() const { return (INT)Data.size(); }
  INT LenChars() const;
  UBOOL IsEmpty() const { return Data.empty(); }
  void Empty(INT Slack = 0);
  void Shrink() { Data.shrink_to_fit(); }
  // Platform code may work on the text with the standard library.
  const std::string& GetStdString() const { return Data; }

  // Index must lie inside the text; the constant form may also read the terminator at Len().
  TCHAR& operator[](INT Index);
  const TCHAR& operator[](INT Index) const;

  FString& operator+=(const FString& Other) { Data += Other.Data; return *this; }
  FString& operator+=(const TCHAR* Other);
  // A 0 character appends nothing.
  FString& operator+=(TCHAR C);
  friend FString operator+(FString A, const FString& B) { A += B; return A; }
  friend FString operator+(FString A, const TCHAR* B) { A += B; return A; }
  friend FString operator+(const TCHAR* A, const FString& B) { FString R(A); R += B; return R; }
  friend FString operator+(FString A, TCHAR B) { A += B; return A; }

  // The engine's comparison operators ignore case (ASCII letters).
  friend bool operator==(const FString& A, const FString& B) { return A.Compare(*B) == 0; }
  friend bool operator==(const FString& A, const TCHAR* B) { return A.Compare(B) == 0; }
  friend std::weak_ordering operator<=>(const FString& A, const FString& B) { return A.Compare(*B) <=> 0; }
  friend std::weak_ordering operator<=>(const FString& A, const TCHAR* B) { return A.Compare(B) <=> 0; }
  UBOOL Equals(const FString& Other, UBOOL bCaseSensitive = FALSE) const { return Compare(*Other, bCaseSensitive) == 0; }
  // <0, 0 or >0, as appStricmp (or appStrcmp when case-sensitive).
  INT Compare(const TCHAR* Other, UBOOL bCaseSensitive = FALSE) const;
  INT Compare(const FString& Other, UBOOL bCaseSensitive = FALSE) const { return Compare(*Other, bCaseSensitive); }

  // Substrings by TCHAR position; ranges are clipped to the text.
  FString Left(INT Count) const;
  FString Right(INT Count) const;
  FString Mid(INT Start, INT Count = 0x7fffffff) const;
  FString LeftChop(INT Count) const;
  FString RightChop(INT Count) const;
  // Substrings by Unicode characters: never cut a UTF-8 sequence.
  FString LeftChars(INT Count) const;
  FString RightChars(INT Count) const;

  // Position of Sub, or INDEX_NONE. Searching forward starts at StartPosition; searching from the
  // end finds the last match that ends at or before StartPosition. A negative StartPosition
  // (INDEX_NONE) means the whole text.
  INT InStr(const TCHAR* Sub, UBOOL bSearchFromEnd = FALSE, UBOOL bIgnoreCase = FALSE,
            INT StartPosition = INDEX_NONE) const;
  INT InStr(const FString& Sub, UBOOL bSearchFromEnd = FALSE, UBOOL bIgnoreCase = FALSE,
            INT StartPosition = INDEX_NONE) const {
    return InStr(*Sub, bSearchFromEnd, bIgnoreCase, StartPosition);
  }
  // Splits at the first InS. Either output may be null or this string. False (outputs untouched)
  // when InS is empty or absent.
  UBOOL Split(const FString& InS, FString* LeftS, FString* RightS, UBOOL bCaseSensitive = FALSE) const;
  // Every non-overlapping From, left to right; an empty From changes nothing.
  FString Replace(const TCHAR* From, const TCHAR* To, UBOOL bIgnoreCase = FALSE) const;

  FString ToUpper() const;
  FString ToLower() const;
  // Trim and TrimTrailing remove blanks (space, tab) in place and return the result.
  FString Trim();
  FString TrimTrailing();
  // A copy without one leading and one trailing double quote.
  FString TrimQuotes(UBOOL* bQuotesRemoved = nullptr) const;
  // Case-insensitive, as the engine's.
  UBOOL StartsWith(const TCHAR* Prefix) const;
  UBOOL StartsWith(const FString& Prefix) const { return StartsWith(*Prefix); }
  UBOOL EndsWith(const TCHAR* Suffix) const;
  UBOOL EndsWith(const FString& Suffix) const { return EndsWith(*Suffix); }

  INT Atoi() const;
  FLOAT Atof() const;
  // An optional sign, then digits with at most one '.', at least one digit.
  UBOOL IsNumeric() const;

  static FString Printf(const TCHAR* Fmt, ...) GLOAM_PRINTF(1, 2);
  static FString PrintfV(const TCHAR* Fmt, va_list Args);
  static FString Chr(TCHAR C);
  static FString FromInt(INT Value);
  // Shortest "%f" form with at least one decimal: 1.5 -> "1.5", 2 -> "2.0".
  static FString SanitizeFloat(DOUBLE Value);

  friend FArchive& operator<<(FArchive& Ar, FString& S);

private:
  std::string Data;
};

FString appItoa(INT Value);

// Case-insensitive, consistent with FString's ==.
DWORD GetTypeHash(const FString& S);

// Formats into Dest, a buffer of DestSize TCHARs, always terminated (when DestSize > 0). Returns
// the length written, or -1 when the text was cut (at a character boundary) to fit.
INT appSnprintf(TCHAR* Dest, INT DestSize, const TCHAR* Fmt, ...) GLOAM_PRINTF(3, 4);
INT appVsnprintf(TCHAR* Dest, INT DestSize, const TCHAR* Fmt, va_list Args);
