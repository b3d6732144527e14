// FString, formatting and FString serialisation.
#include "UnString.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnStringConv.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Folds byte by byte, so the copy has the same length and an offset found in it is valid in the
// original. InStr and Replace rely on this.
std::string LowerCopy(std::string_view S) {
  std::string Out(S);
  for (char& C : Out) C = appToLower(C);
  return Out;
}

INT ClampToLen(INT Count, INT Len) { return Count < 0 ? 0 : (Count > Len ? Len : Count); }

// Byte offset just past the first Count characters of S (Count <= 0 gives 0).
INT OffsetOfChar(const std::string& S, INT Count) {
  const INT Len = (INT)S.size();
  INT Pos = 0;
  for (INT Char = 0; Char < Count && Pos < Len; ++Char) {
    INT Bytes;
    appDecodeUtf8Char(S.data() + Pos, Len - Pos, Bytes);
    Pos += Bytes;
  }
  return Pos;
}

// Outside input decides these counts, so a string is bounded both by what the archive still holds
// and by a hard cap, and read in pieces so that a lying count on a stream of unknown size costs
// no more memory than the data that is really there.
constexpr SQWORD MaxSerializedChars = 16 * 1024 * 1024;
constexpr SQWORD ReadChunkUnits = 64 * 1024;

// Grows Out only as the data arrives and stops at the first error. A count of 100000 is read as
// 65536 units and then 34464.
template <class CharType> bool ReadUnits(FArchive& Ar, std::basic_string<CharType>& Out, SQWORD Count) {
  for (SQWORD Done = 0; Done < Count;) {
    const SQWORD Piece = Count - Done < ReadChunkUnits ? Count - Done : ReadChunkUnits;
    Out.resize((SIZE_T)(Done + Piece));
    Ar.Serialize(Out.data() + Done, Piece * (SQWORD)sizeof(CharType));
    if (Ar.IsError()) return false;
    Done += Piece;
  }
  return true;
}

// The sign of the count selects the form: positive for single bytes, negative for UTF-16 units, 0
// for an empty string. Other counts include the terminating zero. S is emptied first, so it stays
// empty on any failure.
void LoadString(FArchive& Ar, FString& S) {
  S.Empty();
  INT Count = 0;
  Ar << Count;
  if (Ar.IsError() || Count == 0) return;

  const bool bWide = Count < 0;
  // Widened before negating, because the lowest INT has no positive counterpart in 32 bits.
  const SQWORD Units = bWide ? -(SQWORD)Count : (SQWORD)Count;
  const SQWORD Bytes = Units * (bWide ? 2 : 1);
  const SQWORD Total = Ar.TotalSize();
  const SQWORD Pos = Ar.Tell();
  // Checked before anything is allocated. When the archive can't tell its size or position, only
  // the cap applies here.
  if (Units > MaxSerializedChars || (Total != INDEX_NONE && Pos != INDEX_NONE && Bytes > Total - Pos)) {
    Ar.SetError();
    return;
  }

  if (bWide) {
    std::u16string Wide;
    if (!ReadUnits(Ar, Wide, Units)) return;
    // ReadUnits takes the units as raw bytes, so the swap is done here; SaveString gets it from
    // ByteOrderSerialize.
    if (Ar.IsByteSwapping()) {
      for (UNICHAR& Unit : Wide) Unit = (UNICHAR)((Unit >> 8) | (Unit << 8));
    }
    // Units is at least 1 here, so back() is valid. A string without its terminator is taken as
    // damaged data.
    if (Wide.back() != 0) {
      Ar.SetError();
      return;
    }
    S = appUtf16ToUtf8(Wide.data(), (INT)Units - 1);
  } else {
    std::string Narrow;
    if (!ReadUnits(Ar, Narrow, Units)) return;
    if (Narrow.back() != 0) {
      Ar.SetError();
      return;
    }
    // Narrow strings are the first 256 code points, one byte each.
    std::string Utf8;
    Utf8.reserve(Narrow.size());
    // The cast to BYTE prevents sign extension: byte 0xE9 must become U+00E9, stored as C3 A9, not
    // a huge value that would turn into U+FFFD.
    for (SQWORD i = 0; i < Units - 1 && Narrow[(SIZE_T)i] != 0; ++i) appAppendUtf8Char(Utf8, (BYTE)Narrow[(SIZE_T)i]);
    S = FString(std::move(Utf8));
  }
}

// Writes the form LoadString reads, taking the narrow one when every unit is below 0x100. A lone
// U+00E9 is written as count 2 and two bytes; a lone U+20AC as count -2 and two 16-bit units.
void SaveString(FArchive& Ar, const FString& S) {
  if (S.IsEmpty()) {
    INT Zero = 0;
    Ar << Zero;
    return;
  }
  const std::u16string Units = appToUtf16(S);
  bool bNarrow = true;
  for (const UNICHAR Unit : Units) bNarrow = bNarrow && Unit < 0x100;

  INT Count = (INT)Units.size() + 1;
  if (bNarrow) {
    Ar << Count;
    std::string Narrow(Units.begin(), Units.end());
    Ar.Serialize(Narrow.data(), Count);  // the terminator of the std::string goes too
  } else {
    Count = -Count;
    Ar << Count;
    // Sent one unit at a time so that each is byte-swapped on its own rather than the text as a
    // whole.
    for (UNICHAR Unit : Units) Ar.ByteOrderSerialize(&Unit, sizeof(Unit));
    UNICHAR Terminator = 0;
    Ar.ByteOrderSerialize(&Terminator, sizeof(Terminator));
  }
}

}  // namespace

FString::FString(const TCHAR* In) {
  if (In) Data = In;
}

FString::FString(INT Count, const TCHAR* In) {
  // Count is an upper limit: strnlen stops earlier at a zero, and needs no terminator within Count
  // characters.
  if (In && Count > 0) Data.assign(In, strnlen(In, (SIZE_T)Count));
}

FString::FString(std::string_view In) : Data(In.substr(0, In.find('\0'))) {}

FString::FString(std::string&& In) : Data(std::move(In)) {
  // Text ends at the first zero, so Len() agrees with what C functions see through the raw
  // pointer.
  const SIZE_T Zero = Data.find('\0');
  if (Zero != std::string::npos) Data.resize(Zero);
}

// Counts code points rather than bytes: "é" has Len() 2 but one character here. Each malformed
// piece counts as one, since the decoder still moves forward.
INT FString::LenChars() const {
  INT Chars = 0;
  for (INT Pos = 0; Pos < Len(); ++Chars) {
    INT Bytes;
    appDecodeUtf8Char(Data.data() + Pos, Len() - Pos, Bytes);
    Pos += Bytes;
  }
  return Chars;
}

void FString::Empty(INT Slack) {
  // Swapping with a temporary really releases the memory, which clear() need not do.
  std::string().swap(Data);
  if (Slack > 0) Data.reserve((SIZE_T)Slack);
}

TCHAR& FString::operator[](INT Index) {
  // The writable form refuses the terminator, which must stay zero. The const form below allows
  // Index == Len() and returns that zero.
  checkf(Index >= 0 && Index < Len(), "FString index %d out of range (length %d)", Index, Len());
  return Data[(SIZE_T)Index];
}

const TCHAR& FString::operator[](INT Index) const {
  checkf(Index >= 0 && Index <= Len(), "FString index %d out of range (length %d)", Index, Len());
  return Data.c_str()[Index];
}

FString& FString::operator+=(const TCHAR* Other) {
  if (Other) Data += Other;
  return *this;
}

FString& FString::operator+=(TCHAR C) {
  // Appending a zero would leave text after a terminator, so it is ignored; Chr(0) therefore gives
  // an empty string.
  if (C != 0) Data += C;
  return *this;
}

INT FString::Compare(const TCHAR* Other, UBOOL bCaseSensitive) const {
  return bCaseSensitive ? appStrcmp(**this, Other) : appStricmp(**this, Other);
}

FString FString::Left(INT Count) const { return FString(Data.substr(0, (SIZE_T)ClampToLen(Count, Len()))); }

FString FString::Right(INT Count) const {
  return FString(Data.substr((SIZE_T)(Len() - ClampToLen(Count, Len()))));
}

FString FString::Mid(INT Start, INT Count) const {
  // The part of [Start, Start + Count) that lies inside the text.
  const SQWORD Length = Len();
  // Added in 64 bits so that a large Count can't overflow. A negative Start uses up part of Count:
  // Mid(-2, 4) of "Hello" covers -2 to 2 and gives "He".
  SQWORD Begin = Start, End = (SQWORD)Start + Count;
  Begin = Begin < 0 ? 0 : (Begin > Length ? Length : Begin);
  End = End < Begin ? Begin : (End > Length ? Length : End);
  return FString(Data.substr((SIZE_T)Begin, (SIZE_T)(End - Begin)));
}

FString FString::LeftChop(INT Count) const { return Left(Len() - ClampToLen(Count, Len())); }

FString FString::RightChop(INT Count) const { return Right(Len() - ClampToLen(Count, Len())); }

// Turns the character count into a byte offset first, so the cut never falls inside a multi-byte
// sequence.
FString FString::LeftChars(INT Count) const { return Left(OffsetOfChar(Data, Count)); }

FString FString::RightChars(INT Count) const {
  if (Count <= 0) return FString();
  // Works from the front, since characters have no fixed width. For "aéb" and Count 2, Skip is 1
  // and the result is "éb".
  const INT Skip = LenChars() - Count;
  return Skip <= 0 ? *this : RightChop(OffsetOfChar(Data, Skip));
}

// Returns a byte offset or INDEX_NONE. Searching forwards, StartPosition is where the search
// begins; searching from the end, a match must finish at or before it. With "abc" in "abcabc" and
// StartPosition 5, the backward search gives 0. A negative value means the whole text in both
// directions.
INT FString::InStr(const TCHAR* Sub, UBOOL bSearchFromEnd, UBOOL bIgnoreCase, INT StartPosition) const {
  if (!Sub) return INDEX_NONE;
  std::string FoldedText, FoldedSub;
  std::string_view Text = Data, Find = Sub;
  if (bIgnoreCase) {
    FoldedText = LowerCopy(Text);
    FoldedSub = LowerCopy(Find);
    Text = FoldedText;
    Find = FoldedSub;
  }
  const SIZE_T Limit = StartPosition < 0 || (SIZE_T)StartPosition > Text.size() ? Text.size() : (SIZE_T)StartPosition;
  SIZE_T Found;
  if (!bSearchFromEnd) {
    Found = Text.find(Find, StartPosition < 0 ? 0 : Limit);
  } else {
    // The size test comes first because Limit - Find.size() is unsigned and would wrap round when
    // the text is shorter.
    Found = Find.size() > Limit ? std::string_view::npos : Text.rfind(Find, Limit - Find.size());
  }
  return Found == std::string_view::npos ? INDEX_NONE : (INT)Found;
}

// Cuts at the first match, which goes into neither part: "a=b=c" at "=" gives "a" and "b=c".
// Without a match, the outputs are left untouched.
UBOOL FString::Split(const FString& InS, FString* LeftS, FString* RightS, UBOOL bCaseSensitive) const {
  if (InS.IsEmpty()) return FALSE;
  const INT Pos = InStr(InS, FALSE, !bCaseSensitive);
  if (Pos == INDEX_NONE) return FALSE;
  // Both parts first: either output may be this string.
  FString LeftPart = Left(Pos);
  FString RightPart = Mid(Pos + InS.Len());
  if (LeftS) *LeftS = std::move(LeftPart);
  if (RightS) *RightS = std::move(RightPart);
  return TRUE;
}

// Matches are found in the folded copy but the text is copied from Data, so what is not replaced
// keeps its case. Inserted text is not searched again, so replacing "a" with "aa" ends. A null To
// removes the matches.
FString FString::Replace(const TCHAR* From, const TCHAR* To, UBOOL bIgnoreCase) const {
  if (!From || !*From) return *this;
  const std::string_view Find = From;
  const std::string Folded = bIgnoreCase ? LowerCopy(Data) : std::string();
  const std::string FoldedFind = bIgnoreCase ? LowerCopy(Find) : std::string();
  const std::string_view Text = bIgnoreCase ? std::string_view(Folded) : std::string_view(Data);
  const std::string_view Search = bIgnoreCase ? std::string_view(FoldedFind) : Find;
  std::string Out;
  SIZE_T Pos = 0;
  for (SIZE_T Found; (Found = Text.find(Search, Pos)) != std::string_view::npos; Pos = Found + Search.size()) {
    Out.append(Data, Pos, Found - Pos);
    if (To) Out += To;
  }
  Out.append(Data, Pos, std::string::npos);
  return FString(std::move(Out));
}

FString FString::ToUpper() const {
  FString Out(*this);
  for (char& C : Out.Data) C = appToUpper(C);
  return Out;
}

FString FString::ToLower() const {
  FString Out(*this);
  for (char& C : Out.Data) C = appToLower(C);
  return Out;
}

// Changes this string as well as returning a copy of it, and so does TrimTrailing; the const
// TrimQuotes leaves it alone.
FString FString::Trim() {
  SIZE_T Pos = 0;
  while (Pos < Data.size() && appIsWhitespace(Data[Pos])) ++Pos;
  Data.erase(0, Pos);
  return *this;
}

FString FString::TrimTrailing() {
  SIZE_T End = Data.size();
  while (End > 0 && appIsWhitespace(Data[End - 1])) --End;
  Data.resize(End);
  return *this;
}

FString FString::TrimQuotes(UBOOL* bQuotesRemoved) const {
  INT Start = 0, End = Len();
  if (End > 0 && Data[0] == '"') ++Start;
  // Each end is tested by itself, so an unpaired quote is removed too. Comparing with Start keeps
  // a text that is a single quote from being counted at both ends.
  if (End > Start && Data[(SIZE_T)End - 1] == '"') --End;
  if (bQuotesRemoved) *bQuotesRemoved = Start != 0 || End != Len();
  return Mid(Start, End - Start);
}

// Ignores case, and an empty prefix never matches. EndsWith follows the same rules.
UBOOL FString::StartsWith(const TCHAR* Prefix) const {
  const INT PrefixLen = appStrlen(Prefix);
  return PrefixLen > 0 && PrefixLen <= Len() && appStrnicmp(**this, Prefix, PrefixLen) == 0;
}

UBOOL FString::EndsWith(const TCHAR* Suffix) const {
  const INT SuffixLen = appStrlen(Suffix);
  return SuffixLen > 0 && SuffixLen <= Len() && appStricmp(**this + Len() - SuffixLen, Suffix) == 0;
}

INT FString::Atoi() const { return appAtoi(**this); }

FLOAT FString::Atof() const { return appAtof(**this); }

// Accepts a leading sign, at most one dot and at least one digit: "-.5" passes, while ".", "1.2.3"
// and "1e5" do not.
UBOOL FString::IsNumeric() const {
  SIZE_T Pos = (!Data.empty() && (Data[0] == '-' || Data[0] == '+')) ? 1 : 0;
  bool bDot = false, bDigit = false;
  for (; Pos < Data.size(); ++Pos) {
    if (Data[Pos] == '.' && !bDot) {
      bDot = true;
    } else if (appIsDigit(Data[Pos])) {
      bDigit = true;
    } else {
      return FALSE;
    }
  }
  return bDigit;
}

FString FString::Printf(const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  FString Result = PrintfV(Fmt, Args);
  va_end(Args);
  return Result;
}

FString FString::PrintfV(const TCHAR* Fmt, va_list Args) {
  if (!Fmt) return FString();
  char Stack[512];
  va_list Copy;
  // The first pass uses up the list it is given, so it runs on a copy and leaves Args for a second
  // pass.
  va_copy(Copy, Args);
  const int Needed = vsnprintf(Stack, sizeof(Stack), Fmt, Copy);
  va_end(Copy);
  if (Needed < 0) return FString();
  // Needed leaves out the terminator, so 511 characters still fit the stack buffer and 512 take
  // the second pass.
  if ((SIZE_T)Needed < sizeof(Stack)) return FString(std::string(Stack, (SIZE_T)Needed));
  std::string Out((SIZE_T)Needed, '\0');
  vsnprintf(Out.data(), (SIZE_T)Needed + 1, Fmt, Args);
  return FString(std::move(Out));
}

FString FString::Chr(TCHAR C) {
  FString Out;
  Out += C;
  return Out;
}

FString FString::FromInt(INT Value) { return Printf("%d", Value); }

FString FString::SanitizeFloat(DOUBLE Value) {
  FString Out = Printf("%f", Value);
  const SIZE_T Dot = Out.Data.find('.');
  if (Dot != std::string::npos) {
    // Drops trailing zeros but keeps one digit after the dot: "1.500000" becomes "1.5" and
    // "2.000000" becomes "2.0".
    SIZE_T End = Out.Data.size();
    while (End > Dot + 2 && Out.Data[End - 1] == '0') --End;
    Out.Data.resize(End);
  }
  return Out;
}

FArchive& operator<<(FArchive& Ar, FString& S) {
  if (Ar.IsLoading()) {
    LoadString(Ar, S);
  } else {
    SaveString(Ar, S);
  }
  return Ar;
}

FString appItoa(INT Value) { return FString::FromInt(Value); }

DWORD GetTypeHash(const FString& S) { return appStrihash(*S); }

INT appVsnprintf(TCHAR* Dest, INT DestSize, const TCHAR* Fmt, va_list Args) {
  if (!Dest || DestSize <= 0) return -1;
  const FString Full = FString::PrintfV(Fmt, Args);
  appStrncpy(Dest, *Full, DestSize);
  // Returns -1 when the text and its terminator don't fit, though the shortened text has been
  // copied by then.
  return Full.Len() < DestSize ? Full.Len() : -1;
}

INT appSnprintf(TCHAR* Dest, INT DestSize, const TCHAR* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  const INT Result = appVsnprintf(Dest, DestSize, Fmt, Args);
  va_end(Args);
  return Result;
}
