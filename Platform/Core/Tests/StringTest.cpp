/*
 * Tests the C-string helpers first, then FString, then the way FString is written to and read from
 * an archive. Most tests run a table of cases through one call and name the failing row in the
 * message. FString compares without regard to ASCII case, so the tests turn results into
 * std::string through a small helper wherever the exact bytes matter. The archive tests share an
 * in-memory archive that either collects what is saved or replays a given list of bytes, with
 * optional byte swapping and an optional unknown size.
 */
#include "UnArchive.h"
#include "UnCString.h"
#include "UnString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A byte-vector archive. Reading past the end zero-fills and sets the error, as a file reader does;
// bKnownSize false makes it a stream that cannot tell its size.
class FByteArchive : public FArchive {
public:
  std::vector<BYTE> Bytes;
  // The read position. Only loading moves it; saving appends to the end of Bytes.
  SQWORD Pos = 0;
  bool bKnownSize = true;

  // Starts empty and in saving mode; the test reads the result from Bytes. The archive is returned
  // by value, which is why the class needs a move constructor.
  static FByteArchive Writer(bool bSwap = false) {
    FByteArchive Ar;
    Ar.ArIsSaving = true;
    Ar.SetByteSwapping(bSwap);
    return Ar;
  }
  static FByteArchive Reader(std::vector<BYTE> InBytes, bool bSwap = false) {
    FByteArchive Ar;
    Ar.ArIsLoading = true;
    Ar.SetByteSwapping(bSwap);
    Ar.Bytes = std::move(InBytes);
    return Ar;
  }
  // Has to be spelled out, because declaring the move constructor removes the implicit default
  // one.
  FByteArchive() = default;
  // The base is default constructed here, not moved, so its mode flags are copied one by one in
  // the body. A factory that sets a further flag has to have it copied here too, or the flag may
  // be lost on return.
  FByteArchive(FByteArchive&& Other) : Bytes(std::move(Other.Bytes)), Pos(Other.Pos), bKnownSize(Other.bKnownSize) {
    ArIsLoading = Other.ArIsLoading;
    ArIsSaving = Other.ArIsSaving;
    ArForceByteSwapping = Other.ArForceByteSwapping;
  }

  void Serialize(void* V, SQWORD Length) override {
    BYTE* P = static_cast<BYTE*>(V);
    if (IsSaving()) {
      Bytes.insert(Bytes.end(), P, P + Length);
      return;
    }
    // Goes byte by byte so that a short read still delivers what there is. Reading a four-byte
    // count from {3, 0} gives 3, 0, 0, 0 with the error set, so a caller has to look at the error
    // and not just at the value.
    for (SQWORD i = 0; i < Length; ++i) {
      if (Pos < (SQWORD)Bytes.size()) {
        P[i] = Bytes[(size_t)Pos++];
      } else {
        P[i] = 0;
        SetError();
      }
    }
  }
  // Together with TotalSize this decides whether a loader can compare a count with the bytes that
  // remain. Both report INDEX_NONE when the size is unknown.
  SQWORD Tell() override { return bKnownSize ? Pos : (SQWORD)INDEX_NONE; }
  SQWORD TotalSize() override { return bKnownSize ? (SQWORD)Bytes.size() : (SQWORD)INDEX_NONE; }
};

// Comparing as std::string makes case count, which FString's own == would ignore.
std::string Bytes(const FString& S) { return S.GetStdString(); }

}  // namespace

// ---- C-string helpers ----

TEST(CString, BoundedCopiesTerminateAndKeepCharactersWhole) {
  struct FCase {
    const char* Src;
    // The size of the destination including its terminator, so 4 leaves room for three bytes.
    INT MaxLen;
    const char* Expected;
  } const Cases[] = {
      {"abcdef", 4, "abc"},
      {"abc", 4, "abc"},
      {"abcd", 4, "abc"},
      {"ab\xE2\x82\xAC", 4, "ab"},  // the euro sign does not fit and is not cut
      {"ab\xE2\x82\xAC", 5, "ab"},
      {"ab\xE2\x82\xAC", 6, "ab\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80z", 4, ""},
      {"\x80\x80\x80\x80\x80\x80", 4, "\x80\x80\x80"},  // stray continuation bytes are not a character
      {"abc", 1, ""},
      {nullptr, 4, ""},
  };
  for (const FCase& Case : Cases) {
    char Buffer[8];
    // The filler shows a write beyond the limit. Buffer[MaxLen] is read back below, so MaxLen has
    // to stay under 8 in any new row.
    memset(Buffer, 'X', sizeof(Buffer));
    // With a limit of 5 there is room for four bytes, but "ab" and the euro sign need five, so the
    // copy backs up to "ab". With 6 everything fits. Six stray 80 bytes have no lead byte to back
    // up to and are cut plainly at three.
    appStrncpy(Buffer, Case.Src, Case.MaxLen);
    EXPECT_STREQ(Buffer, Case.Expected) << (Case.Src ? Case.Src : "(null)") << " into " << Case.MaxLen;
    EXPECT_EQ(Buffer[Case.MaxLen], 'X') << "wrote past the destination";
  }

  char Small[5];
  // No size is passed: it comes from the array type, so five bytes hold "hell" and the terminator.
  appStrcpy(Small, "hello world");
  EXPECT_STREQ(Small, "hell");
  appStrcpy(Small, "ab");
  appStrcat(Small, "cdef");
  EXPECT_STREQ(Small, "abcd");
  // The buffer already holds four characters and the terminator, so appending changes nothing.
  appStrcat(Small, "more");
  EXPECT_STREQ(Small, "abcd");

  char Unterminated[4] = {'a', 'b', 'c', 'd'};
  appStrncat(Unterminated, "x", 4);  // nothing safe to do: must not run off the buffer
  // Compared with memcmp because the array holds no terminator, and a string comparison would read
  // beyond it.
  EXPECT_EQ(memcmp(Unterminated, "abcd", 4), 0);
}

TEST(CString, ComparisonsFoldOnlyAsciiLetters) {
  EXPECT_EQ(appStricmp("Hello", "hELLO"), 0);
  EXPECT_LT(appStricmp("apple", "BANANA"), 0);
  EXPECT_GT(appStrcmp("apple", "BANANA"), 0);
  // The underscore, 0x5F, lies between 'Z' (0x5A) and 'a' (0x61). Folding to lower case puts it
  // before the letters, while folding to upper case would put it after them, so this pins the sort
  // order.
  EXPECT_LT(appStricmp("_", "A"), 0) << "letters fold to lower case, as the engine's";
  EXPECT_LT(appStricmp("abc", "abcd"), 0);
  EXPECT_NE(appStricmp("\xC3\x89", "\xC3\xA9"), 0) << "É and é are not ASCII";
  // As a signed char the byte C3 would be negative and sort before 'z'.
  EXPECT_GT(appStrcmp("\xC3\xA9", "z"), 0) << "bytes compare unsigned";
  EXPECT_GT(appStricmp("\xC3\xA9", "z"), 0);
  EXPECT_EQ(appStrnicmp("abcX", "ABCy", 3), 0);
  EXPECT_NE(appStrnicmp("abcX", "ABCy", 4), 0);
  EXPECT_EQ(appStrncmp("abc", "abd", 0), 0);
  // A null pointer compares like an empty string and has length 0.
  EXPECT_EQ(appStrcmp(nullptr, ""), 0);
  EXPECT_EQ(appStrlen(nullptr), 0);
}

TEST(CString, Searches) {
  const char* Text = "Hello World, world";
  // appStrfind ignores case and so stops at the "World" at index 6; appStrstr is exact and goes on
  // to index 13.
  EXPECT_EQ(appStrfind(Text, "WORLD"), Text + 6);
  EXPECT_EQ(appStrstr(Text, "WORLD"), nullptr);
  EXPECT_EQ(appStrstr(Text, "world"), Text + 13);
  EXPECT_EQ(appStrfind(Text, ""), Text);
  EXPECT_EQ(appStrfind(Text, "worlds"), nullptr);
  EXPECT_EQ(appStrfind(static_cast<const TCHAR*>(nullptr), "a"), nullptr);
  EXPECT_EQ(appStrchr(Text, 'o'), Text + 4);
  EXPECT_EQ(appStrrchr(Text, 'o'), Text + 14);
  EXPECT_EQ(appStrchr(Text, 'z'), nullptr);
}

TEST(CString, CharacterClassesIgnoreUtf8Bytes) {
  // Bytes from 0x80 up are parts of UTF-8 sequences. 0x85, for one, is a control character in
  // Latin-1 that a locale-aware test could take for a space.
  EXPECT_FALSE(appIsDigit('\xC3') || appIsAlpha('\xC3') || appIsAlnum('\xA9') || appIsSpace('\x85'));
  EXPECT_TRUE(appIsSpace('\v') && appIsSpace('\n') && appIsSpace(' '));
  EXPECT_TRUE(appIsWhitespace('\t'));
  // A line feed counts as space for appIsSpace but not for appIsWhitespace, so the two cannot be
  // swapped.
  EXPECT_FALSE(appIsWhitespace('\n'));
  EXPECT_EQ(appToUpper('\xE9'), '\xE9');
  EXPECT_EQ(appToUpper('q'), 'Q');
  EXPECT_EQ(appToLower('Q'), 'q');
  EXPECT_TRUE(appIsPureAnsi("plain ~ text\x7F"));
  EXPECT_FALSE(appIsPureAnsi("caf\xC3\xA9"));
  EXPECT_TRUE(appIsPureAnsi(nullptr));
}

TEST(CString, IntegerParsingSaturatesAndReportsWhereItStopped) {
  struct FCase {
    const char* Text;
    INT Expected;
  } const Atoi[] = {
      {"42", 42},          {"  -17xyz", -17},       {"+8", 8},
      {"abc", 0},          {"", 0},                 {"-", 0},
      {"0x10", 0},         {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN}, {"-99999999999999999999999", INT_MIN},
  };
  // 2147483648 is one more than INT_MAX and sticks there instead of wrapping to a negative number.
  // "0x10" gives 0 because decimal parsing stops at the x.
  for (const FCase& Case : Atoi) EXPECT_EQ(appAtoi(Case.Text), Case.Expected) << Case.Text;
  EXPECT_EQ(appAtoi(nullptr), 0);
  EXPECT_EQ(appAtoi64("9223372036854775807"), LLONG_MAX);
  EXPECT_EQ(appAtoi64("9223372036854775808"), LLONG_MAX);
  EXPECT_EQ(appAtoi64("-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(appAtoi64("-12345678901"), -12345678901ll);

  struct FEndCase {
    const char* Text;
    INT Base;
    INT Expected;
    // How many characters were consumed, found from the end pointer. "  -5 " uses 4: two blanks,
    // the sign and the digit. "0x" with no digit after it uses just the 0, and a text without
    // digits or a base outside the valid range uses none.
    INT Used;
  } const Strtoi[] = {
      {"0x1F", 0, 31, 4}, {"0x1F", 16, 31, 4}, {"1F", 16, 31, 2}, {"0x", 16, 0, 1},
      {"017", 0, 15, 3},  {"777", 8, 511, 3},  {"z", 36, 35, 1},  {"zz", 10, 0, 0},
      {"12", 1, 0, 0},    {"12", 37, 0, 0},    {"  -5 ", 10, -5, 4}, {"", 10, 0, 0},
  };
  for (const FEndCase& Case : Strtoi) {
    TCHAR* End = nullptr;
    EXPECT_EQ(appStrtoi(Case.Text, &End, Case.Base), Case.Expected) << Case.Text << " base " << Case.Base;
    EXPECT_EQ(End - Case.Text, Case.Used) << Case.Text << " base " << Case.Base;
  }
  EXPECT_EQ(appStrtoi64("7fffffffffffffff", nullptr, 16), LLONG_MAX);
  // A minus sign negates in unsigned arithmetic, so -1 becomes the largest value, while a number
  // too large for 32 bits saturates to that same value.
  EXPECT_EQ(appStrtoul("-1", nullptr, 10), 0xFFFFFFFFu);
  EXPECT_EQ(appStrtoul("-2", nullptr, 10), 0xFFFFFFFEu);
  EXPECT_EQ(appStrtoul("4294967296", nullptr, 10), 0xFFFFFFFFu);
  EXPECT_EQ(appStrtoul("0xDEADBEEF", nullptr, 0), 0xDEADBEEFu);
}

TEST(CString, FloatParsing) {
  EXPECT_FLOAT_EQ(appAtof("1.5"), 1.5f);
  EXPECT_FLOAT_EQ(appAtof("  -2.25e1xyz"), -22.5f);
  EXPECT_FLOAT_EQ(appAtof("abc"), 0.0f);
  EXPECT_FLOAT_EQ(appAtof(nullptr), 0.0f);
  // 1e100 is a valid double but far above the largest float, about 3.4e38.
  EXPECT_TRUE(std::isinf(appAtof("1e100"))) << "out of float range saturates, never undefined";
  EXPECT_DOUBLE_EQ(appAtod("0.1"), 0.1);
}

// The fixed values pin the checksum of the UTF-16 form of the text, although the strings are held
// as UTF-8. A change in how the text is widened would show here first in the rows outside ASCII.
TEST(CString, StringCrcsOverUtf16Units) {
  struct FCase {
    const char* Text;
    DWORD Crc;
  } const Cases[] = {
      {"", 0x00000000u},
      {"abc", 0xF2842F5Au},
      {"Hello", 0x7A4B6E97u},
      {"HELLO", 0x8733C5B8u},
      {"caf\xC3\xA9", 0x784BF28Cu},
      {"\xE2\x82\xAC", 0x0A28A127u},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 0x13D6727Bu},
      {"\xF0\x9F\x98\x80", 0xD8532285u},  // a surrogate pair
  };
  for (const FCase& Case : Cases) EXPECT_EQ(appStrCrc(Case.Text), Case.Crc) << Case.Text;

  struct FCapsCase {
    const char* Lower;
    const char* Upper;
    DWORD UpperCrc;
  } const Caps[] = {
      {"hello", "HELLO", 0x8733C5B8u},
      {"caf\xC3\xA9", "CAF\xC3\x89", 0x853359A3u},
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9", 0x525822F1u},  // Polish
      {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", 0xF2594896u},  // Russian
      {"\xC3\xBF", "\xC5\xB8", 0x0075041Eu},
  };
  // Three checks per row tie the functions together: the caps checksum of either spelling equals
  // the plain checksum of the upper-case one. Unlike FString::ToUpper, this folding reaches beyond
  // ASCII, and it takes U+00FF to U+0178, outside Latin-1.
  for (const FCapsCase& Case : Caps) {
    EXPECT_EQ(appStrCrcCaps(Case.Lower), Case.UpperCrc) << Case.Lower;
    EXPECT_EQ(appStrCrcCaps(Case.Upper), Case.UpperCrc) << Case.Upper;
    EXPECT_EQ(appStrCrc(Case.Upper), Case.UpperCrc) << Case.Upper;
  }
  // U+00F7 lies 0x20 above the multiplication sign, the same distance as between Latin-1 letters
  // and their capitals, so folding by subtraction alone would change it.
  EXPECT_EQ(appStrCrcCaps("\xC3\xB7"), appStrCrc("\xC3\xB7")) << "the division sign has no case";
}

// ---- FString ----

TEST(FString, ConstructionAndLengths) {
  EXPECT_STREQ(*FString(nullptr), "");
  EXPECT_STREQ(*FString(), "");
  EXPECT_EQ(Bytes(FString(3, "abcdef")), "abc");
  const char WithZero[] = {'a', 'b', 0, 'c', 'd'};
  EXPECT_EQ(Bytes(FString(5, WithZero)), "ab") << "stops at a terminator";
  EXPECT_EQ(Bytes(FString(-1, "abc")), "");
  // The std::string holds three characters with a 0 in the middle, and the text is cut there.
  EXPECT_EQ(Bytes(FString(std::string("x\0y", 3))), "x");

  const FString Mixed("caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // Len counts bytes: 3 for "caf", 2 for é, 3 for the euro sign and 4 for the emoji. LenChars
  // counts those as six characters.
  EXPECT_EQ(Mixed.Len(), 12);
  EXPECT_EQ(Mixed.LenChars(), 6);
  EXPECT_EQ(FString("\xFF\xE2\x82").LenChars(), 2) << "a malformed byte and a cut sequence are one character each";

  FString S("ab");
  // Appending a 0 adds nothing. If it were stored, the 'c' appended next would lie behind a
  // terminator and be lost to C-string readers.
  S += '\0';
  S += 'c';
  S += nullptr;
  EXPECT_EQ(Bytes(S), "abc");
  EXPECT_EQ(Bytes("<" + S + ">" + FString("!") + '?'), "<abc>!?");
  S.Empty(64);
  EXPECT_TRUE(S.IsEmpty());
  EXPECT_EQ(Bytes(FString::Chr('\0')), "");
}

TEST(FStringDeathTest, IndexIsChecked) {
  FString S("abc");
  // The const reference selects the const operator[], which may read the terminator at index Len.
  // The non-const one refuses that index, since writing there would destroy the terminator.
  const FString& C = S;
  EXPECT_EQ(C[3], '\0');
  EXPECT_DEATH(S[3] = 'x', "out of range");
  EXPECT_DEATH((void)C[-1], "out of range");
}

TEST(FString, EqualityOrderAndHashIgnoreCase) {
  struct FCase {
    const char* A;
    const char* B;
    bool bEqual;
    bool bEqualCaseSensitive;
  } const Cases[] = {
      {"Hello", "hELLO", true, false},
      {"abc", "abc", true, true},
      {"abc", "abd", false, false},
      {"abc", "ab", false, false},
      {"", "", true, true},
      {"caf\xC3\xA9", "CAF\xC3\xA9", true, false},
      {"caf\xC3\xA9", "CAF\xC3\x89", false, false},
  };
  for (const FCase& Case : Cases) {
    const FString A(Case.A), B(Case.B);
    EXPECT_EQ(A == B, Case.bEqual) << Case.A << " / " << Case.B;
    EXPECT_EQ(A != B, !Case.bEqual) << Case.A << " / " << Case.B;
    EXPECT_EQ(A == Case.B, Case.bEqual) << Case.A << " / " << Case.B;
    EXPECT_EQ(Case.B == A, Case.bEqual) << Case.A << " / " << Case.B;
    EXPECT_EQ((bool)A.Equals(B, TRUE), Case.bEqualCaseSensitive) << Case.A << " / " << Case.B;
    if (Case.bEqual) {
      // Equal strings must have equal hashes, or a hash table would miss a key spelled in another
      // case. Unequal strings may collide, so the loop does not compare theirs.
      EXPECT_EQ(GetTypeHash(A), GetTypeHash(B)) << Case.A << " / " << Case.B;
    }
  }
  EXPECT_NE(GetTypeHash(FString("abc")), GetTypeHash(FString("abd")));
  EXPECT_TRUE(FString("apple") < FString("Banana"));
  EXPECT_TRUE("apple" < FString("Banana"));
  EXPECT_GT(FString("apple").Compare("Banana", TRUE), 0) << "case-sensitive order puts upper case first";

  std::map<FString, int> Map;
  Map[FString("Key")] = 1;
  Map[FString("KEY")] = 2;
  // "Key" and "KEY" are equivalent under operator<, so the second assignment replaced the first
  // value instead of adding an entry.
  EXPECT_EQ(Map.size(), 1u);
  EXPECT_EQ(Map[FString("key")], 2);
}

TEST(FString, SubstringsClipToTheText) {
  // Mid clips a window to the text: start -2 with count 4 covers -2 to 1, which leaves "ab", and
  // start -10 with count 3 ends before the text begins. The INT_MAX rows would overflow if start
  // and count were simply added, and INT_MIN cannot be negated.
  const FString S("abcdef");
  struct FCase {
    FString Result;
    const char* Expected;
  } const Cases[] = {
      {S.Left(2), "ab"},        {S.Left(-1), ""},           {S.Left(99), "abcdef"},
      {S.Right(2), "ef"},       {S.Right(-3), ""},          {S.Right(99), "abcdef"},
      {S.Mid(1, 2), "bc"},      {S.Mid(4), "ef"},           {S.Mid(6), ""},
      {S.Mid(10, 2), ""},       {S.Mid(2, -1), ""},         {S.Mid(-2, 4), "ab"},
      {S.Mid(-10, 3), ""},      {S.Mid(1, INT_MAX), "bcdef"}, {S.Mid(INT_MAX, INT_MAX), ""},
      {S.LeftChop(2), "abcd"},  {S.LeftChop(99), ""},       {S.LeftChop(-1), "abcdef"},
      {S.RightChop(2), "cdef"}, {S.RightChop(99), ""},      {S.RightChop(INT_MIN), "abcdef"},
  };
  for (size_t i = 0; i < ARRAY_COUNT(Cases); ++i) EXPECT_EQ(Bytes(Cases[i].Result), Cases[i].Expected) << "case " << i;
}

TEST(FString, CharacterCutsNeverSplitASequence) {
  // Four characters in nine bytes, of lengths 1, 3, 1 and 4. LeftChars(2) therefore returns four
  // bytes, and counts beyond the text return all of it.
  const FString S("a\xE2\x82\xAC" "b\xF0\x9F\x98\x80");  // a € b 😀
  struct FCase {
    FString Result;
    const char* Expected;
  } const Cases[] = {
      {S.LeftChars(0), ""},
      {S.LeftChars(1), "a"},
      {S.LeftChars(2), "a\xE2\x82\xAC"},
      {S.LeftChars(4), "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80"},
      {S.LeftChars(99), "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80"},
      {S.LeftChars(-1), ""},
      {S.RightChars(1), "\xF0\x9F\x98\x80"},
      {S.RightChars(3), "\xE2\x82\xAC" "b\xF0\x9F\x98\x80"},
      {S.RightChars(99), "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80"},
      {S.RightChars(0), ""},
  };
  for (size_t i = 0; i < ARRAY_COUNT(Cases); ++i) EXPECT_EQ(Bytes(Cases[i].Result), Cases[i].Expected) << "case " << i;
}

TEST(FString, InStr) {
  const FString S("abcABCabc");
  struct FCase {
    const char* Sub;
    bool bFromEnd;
    bool bIgnoreCase;
    // Searching forward, this is the first position tried. Searching from the end, it is the limit
    // a match may not reach past: "Bc" with 7 finds the match at 4, which covers 4 and 5. A value
    // beyond the text finds nothing forward but acts as the text's end backward.
    INT Start;
    INT Expected;
  } const Cases[] = {
      {"bc", false, false, INDEX_NONE, 1},
      {"bc", true, false, INDEX_NONE, 7},
      {"bc", true, false, 8, 1},   // the match at 7 would end past position 8
      {"bc", true, false, 9, 7},
      {"bc", false, false, 2, 7},
      {"bc", false, false, 99, INDEX_NONE},
      {"bc", true, false, 99, 7},
      {"BC", false, false, INDEX_NONE, 4},
      {"bC", false, true, INDEX_NONE, 1},
      {"bC", false, true, 2, 4},
      {"Bc", true, true, INDEX_NONE, 7},
      {"Bc", true, true, 7, 4},
      {"xyz", false, false, INDEX_NONE, INDEX_NONE},
      {"xyz", true, true, INDEX_NONE, INDEX_NONE},
      {"abcABCabcabc", true, false, INDEX_NONE, INDEX_NONE},
      {"", false, false, INDEX_NONE, 0},
      {"", true, false, INDEX_NONE, 9},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(S.InStr(Case.Sub, Case.bFromEnd, Case.bIgnoreCase, Case.Start), Case.Expected)
        << Case.Sub << " end=" << Case.bFromEnd << " icase=" << Case.bIgnoreCase << " start=" << Case.Start;
  }
  // The cast selects the overload for a character pointer; a bare nullptr could also turn into an
  // FString.
  EXPECT_EQ(S.InStr(static_cast<const TCHAR*>(nullptr)), INDEX_NONE);
  EXPECT_EQ(S.InStr(FString("CA"), FALSE, TRUE), 2);
}

TEST(FString, SplitAndReplace) {
  FString L("unset"), R("unset");
  // The cut is made at the first separator, so later ones stay in the right part.
  EXPECT_TRUE(FString("Key=Value=More").Split("=", &L, &R));
  EXPECT_EQ(Bytes(L), "Key");
  EXPECT_EQ(Bytes(R), "Value=More");
  // Either output may be null when it is not wanted. Case is ignored unless the last argument is
  // TRUE, so "x" matches the X.
  EXPECT_TRUE(FString("aXb").Split("x", &L, nullptr));
  EXPECT_EQ(Bytes(L), "a");
  L = "unset";
  R = "unset";
  EXPECT_FALSE(FString("aXb").Split("x", &L, &R, TRUE));
  EXPECT_FALSE(FString("ab").Split("", &L, &R));
  EXPECT_EQ(Bytes(L) + Bytes(R), "unsetunset") << "a failed split leaves the outputs alone";
  FString Self("left.right");
  // The left output is the string being split. The right part has to be taken before Self is
  // overwritten, or "right" would be gone.
  EXPECT_TRUE(Self.Split(".", &Self, &R));
  EXPECT_EQ(Bytes(Self), "left");
  EXPECT_EQ(Bytes(R), "right");

  struct FCase {
    const char* Text;
    const char* From;
    const char* To;
    bool bIgnoreCase;
    const char* Expected;
  } const Cases[] = {
      {"aaa", "a", "bb", false, "bbbbbb"},  // the replacement is not searched again
      {"aaaa", "aa", "a", false, "aa"},
      {"Hello hello", "HELLO", "x", true, "x x"},
      {"Hello hello", "HELLO", "x", false, "Hello hello"},
      {"a-b-c", "-", nullptr, false, "abc"},
      {"abc", "", "x", false, "abc"},
      {"abc", nullptr, "x", false, "abc"},
  };
  for (const FCase& Case : Cases) {
    // Matches do not overlap: "aaaa" holds two of "aa", giving "aa". A null replacement deletes
    // the matches, and a null or empty search text changes nothing.
    EXPECT_EQ(Bytes(FString(Case.Text).Replace(Case.From, Case.To, Case.bIgnoreCase)), Case.Expected) << Case.Text;
  }
}

TEST(FString, TrimsCaseAndAffixes) {
  FString S(" \t a b \t");
  // Trim removes leading blanks only; the trailing ones are left to TrimTrailing.
  EXPECT_EQ(Bytes(S.Trim()), "a b \t");
  EXPECT_EQ(Bytes(S), "a b \t") << "Trim works in place";
  EXPECT_EQ(Bytes(S.TrimTrailing()), "a b");
  EXPECT_EQ(Bytes(S), "a b");
  EXPECT_EQ(Bytes(FString("\n x").Trim()), "\n x") << "only blanks are trimmed";

  struct FQuoteCase {
    const char* Text;
    const char* Expected;
    bool bRemoved;
  } const Quotes[] = {
      {"\"x y\"", "x y", true}, {"\"x", "x", true}, {"x\"", "x", true},
      {"\"", "", true},         {"x", "x", false},  {"", "", false},
  };
  for (const FQuoteCase& Case : Quotes) {
    // Starts as the opposite of the expected value, so a call that forgets to set it fails the
    // check.
    UBOOL bRemoved = !Case.bRemoved;
    const FString Original(Case.Text);
    // Each end loses at most one quote, whether or not the other end has one. A lone quote gives
    // an empty string.
    EXPECT_EQ(Bytes(Original.TrimQuotes(&bRemoved)), Case.Expected) << Case.Text;
    EXPECT_EQ((bool)bRemoved, Case.bRemoved) << Case.Text;
  }

  EXPECT_EQ(Bytes(FString("caf\xC3\xA9 Mix").ToUpper()), "CAF\xC3\xA9 MIX");
  EXPECT_EQ(Bytes(FString("CAF\xC3\x89 Mix").ToLower()), "caf\xC3\x89 mix");

  const FString Path("Maps/Level01.UMAP");
  EXPECT_TRUE(Path.StartsWith("maps/"));
  EXPECT_TRUE(Path.EndsWith(".umap"));
  EXPECT_TRUE(Path.EndsWith(FString("Maps/Level01.UMAP")));
  EXPECT_FALSE(Path.EndsWith("xMaps/Level01.UMAP"));
  // An empty or null affix does not match, unlike in many string libraries where an empty prefix
  // fits any text.
  EXPECT_FALSE(Path.StartsWith(""));
  EXPECT_FALSE(Path.EndsWith(nullptr));
}

TEST(FString, NumbersInAndOut) {
  struct FCase {
    const char* Text;
    bool bNumeric;
  } const Cases[] = {
      {"12", true},    {"-1.5", true}, {"+3", true},   {".5", true},  {"5.", true},
      {"", false},     {"-", false},   {".", false},   {"1.2.3", false}, {" 1", false},
      {"1e5", false},  {"0x10", false}, {"--1", false},
  };
  // Accepted is an optional sign, then digits with at most one point and at least one digit.
  // Blanks, exponents and hex are refused, even though the parsers above take some of them.
  for (const FCase& Case : Cases) EXPECT_EQ((bool)FString(Case.Text).IsNumeric(), Case.bNumeric) << Case.Text;
  EXPECT_EQ(FString(" 77 apples").Atoi(), 77);
  EXPECT_FLOAT_EQ(FString("0.25").Atof(), 0.25f);
  // INT_MIN has no positive counterpart, so a conversion that negates first would overflow.
  EXPECT_EQ(Bytes(FString::FromInt(INT_MIN)), "-2147483648");
  EXPECT_EQ(Bytes(appItoa(42)), "42");

  struct FFloatCase {
    DOUBLE Value;
    const char* Expected;
  } const Floats[] = {
      {1.5, "1.5"},   {2.0, "2.0"},        {-0.25, "-0.25"},   {100.0, "100.0"},
      {0.0, "0.0"},   {0.1 + 0.2, "0.3"},  {1e-7, "0.0"},      {123456.789, "123456.789"},
      {INFINITY, "inf"},
  };
  // Trailing zeros go, but one digit stays after the point, so 2 prints as "2.0". The sum of 0.1
  // and 0.2 is slightly more than 0.3 as a double, and rounding hides that. Infinity gets no ".0".
  for (const FFloatCase& Case : Floats) EXPECT_EQ(Bytes(FString::SanitizeFloat(Case.Value)), Case.Expected) << Case.Value;
}

TEST(FString, Printf) {
  EXPECT_EQ(Bytes(FString::Printf("%s=%d (%.2f)", "Speed", 12, 0.5)), "Speed=12 (0.50)");
  // The zero-padded width makes 700 characters, with the 7 last, so a cut at either end would
  // show.
  const FString Long = FString::Printf("%0700d", 7);
  EXPECT_EQ(Long.Len(), 700) << "longer than any fixed buffer";
  EXPECT_EQ(Long[699], '7');
  EXPECT_EQ(Bytes(FString::Printf("a%cb", 0)), "a") << "the text cannot hold a 0";

  char Buffer[6];
  EXPECT_EQ(appSnprintf(Buffer, sizeof(Buffer), "%d", 1234), 4);
  EXPECT_STREQ(Buffer, "1234");
  // Text that does not fit returns -1, where the standard snprintf would return the length needed.
  // The buffer still ends up terminated.
  EXPECT_EQ(appSnprintf(Buffer, sizeof(Buffer), "%s", "abcdefgh"), -1);
  EXPECT_STREQ(Buffer, "abcde");
  // "abc" and the euro sign take six bytes and the terminator a seventh. A plain cut at five would
  // leave two bytes of the sign behind.
  EXPECT_EQ(appSnprintf(Buffer, sizeof(Buffer), "abc%s", "\xE2\x82\xAC"), -1);
  EXPECT_STREQ(Buffer, "abc") << "a cut never splits a character";
  EXPECT_EQ(appSnprintf(Buffer, 0, "x"), -1);
}

// ---- FString serialisation ----

TEST(FStringArchive, ExactBytesBothWays) {
  struct FCase {
    const char* Text;
    bool bSwap;
    std::vector<BYTE> Expected;
  } const Cases[] = {
      {"abc", false, {4, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"", false, {0, 0, 0, 0}},
      {"caf\xC3\xA9", false, {5, 0, 0, 0, 'c', 'a', 'f', 0xE9, 0}},  // Latin-1 travels as 8 bits
      {"\xC2\x80\xC3\xBF", false, {3, 0, 0, 0, 0x80, 0xFF, 0}},
      {"\xE2\x82\xAC", false, {0xFE, 0xFF, 0xFF, 0xFF, 0xAC, 0x20, 0, 0}},
      {"a\xE6\x97\xA5", false, {0xFD, 0xFF, 0xFF, 0xFF, 'a', 0, 0xE5, 0x65, 0, 0}},
      {"\xC3\xA9\xC4\x80", false, {0xFD, 0xFF, 0xFF, 0xFF, 0xE9, 0, 0x00, 0x01, 0, 0}},
      {"\xF0\x9F\x98\x80", false, {0xFD, 0xFF, 0xFF, 0xFF, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
      {"abc", true, {0, 0, 0, 4, 'a', 'b', 'c', 0}},
      {"", true, {0, 0, 0, 0}},
      {"a\xE2\x82\xAC", true, {0xFF, 0xFF, 0xFF, 0xFD, 0, 'a', 0x20, 0xAC, 0, 0}},
  };
  for (const FCase& Case : Cases) {
    FByteArchive Writer = FByteArchive::Writer(Case.bSwap);
    FString Saved(Case.Text);
    Writer << Saved;
    EXPECT_EQ(Writer.Bytes, Case.Expected) << Case.Text << " swap=" << Case.bSwap;
    EXPECT_EQ(Bytes(Saved), Case.Text) << "saving leaves the string alone";

    // Reads the expected bytes rather than the writer's output, so a mistake shared by saving and
    // loading cannot cancel out.
    FByteArchive Reader = FByteArchive::Reader(Case.Expected, Case.bSwap);
    FString Loaded("previous");
    Reader << Loaded;
    EXPECT_FALSE(Reader.IsError()) << Case.Text;
    EXPECT_EQ(Bytes(Loaded), Case.Text) << Case.Text << " swap=" << Case.bSwap;
    // Loading has to consume the terminator too, or the next value in the archive would be read
    // from the wrong place.
    EXPECT_EQ(Reader.Pos, (SQWORD)Case.Expected.size()) << Case.Text;
  }
}

// These forms differ from what the writer above produces, such as a count of 1 or -1 for an empty
// string, but they load without an error.
TEST(FStringArchive, LoadsWhatOthersMayWrite) {
  struct FCase {
    std::vector<BYTE> Bytes;
    const char* Expected;
  } const Cases[] = {
      {{1, 0, 0, 0, 0}, ""},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, ""},
      {{0xFE, 0xFF, 0xFF, 0xFF, 'a', 0, 0, 0}, "a"},  // a wide string that would fit in 8 bits
      {{5, 0, 0, 0, 'a', 0, 'b', 'c', 0}, "a"},        // the text ends at its first 0
      {{0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0xD8, 'x', 0, 0, 0}, "\xEF\xBF\xBDx"},  // unpaired surrogate
  };
  for (size_t i = 0; i < ARRAY_COUNT(Cases); ++i) {
    FByteArchive Reader = FByteArchive::Reader(Cases[i].Bytes);
    FString Loaded("previous");
    Reader << Loaded;
    EXPECT_FALSE(Reader.IsError()) << "case " << i;
    EXPECT_EQ(Bytes(Loaded), Cases[i].Expected) << "case " << i;
  }
}

// Where the size is known, a count can be checked against the bytes left: 0x3E8 asks for 1000
// where 3 remain. On an unsized stream a fixed cap has to refuse huge counts, and a smaller one,
// such as 0x100000, fails when the data runs out. The most negative count cannot be negated in 32
// bits.
TEST(FStringArchive, HostileInputSetsTheErrorAndLeavesTheStringEmpty) {
  struct FCase {
    const char* What;
    std::vector<BYTE> Bytes;
    bool bKnownSize;
  } const Cases[] = {
      {"count past the end", {0xE8, 0x03, 0, 0, 'a', 'b', 'c'}, true},
      {"wide count past the end", {0xFB, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0}, true},
      {"most negative count", {0x00, 0x00, 0x00, 0x80, 'a', 0}, true},
      {"largest count", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, true},
      {"missing terminator", {3, 0, 0, 0, 'a', 'b', 'c'}, true},
      {"missing wide terminator", {0xFE, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0}, true},
      {"truncated count", {3, 0}, true},
      {"over the cap on an unsized stream", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, false},
      {"most negative count on an unsized stream", {0x00, 0x00, 0x00, 0x80, 'a', 0}, false},
      {"short data on an unsized stream", {0x00, 0x00, 0x10, 0x00, 'a', 'b', 0}, false},
      {"missing terminator on an unsized stream", {3, 0, 0, 0, 'a', 'b', 'c'}, false},
  };
  for (const FCase& Case : Cases) {
    FByteArchive Reader = FByteArchive::Reader(Case.Bytes);
    Reader.bKnownSize = Case.bKnownSize;
    // Old text makes sure that a failed load clears the string instead of leaving it as it was.
    FString Loaded("previous");
    Reader << Loaded;
    EXPECT_TRUE(Reader.IsError()) << Case.What;
    EXPECT_TRUE(Loaded.IsEmpty()) << Case.What;
  }
}
