/*
 * Checks text conversion between UTF-8, UTF-16 and single-byte code pages, mostly with tables of
 * input and expected output. Malformed Unicode has to come out as U+FFFD, while a character that a
 * code page lacks becomes a question mark. Checks after the tables cover explicit lengths and null
 * pointers, and a sweep over the byte values decodes each one and encodes it again. The last test
 * covers the conversion macros, whose results are used inside the expression that makes them.
 */
#include "UnStringConv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::u16string Replacement(1, u'\xFFFD');

}  // namespace

// A piece is the longest valid start of a sequence, or else a single byte. E2 82 before an A is
// one cut sequence and gives one U+FFFD; ED cannot be followed by A0, so ED A0 80 gives three.
TEST(StringConv, Utf8ToUtf16ReplacesEachMalformedPiece) {
  // Literals such as "\xFF" "a" are split because a hex escape takes in all hex digits after it,
  // so the letter would become part of the number.
  struct FCase {
    const char* What;
    std::string Utf8;
    std::u16string Utf16;
  } const Cases[] = {
      {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
      {"empty", "", u""},
      {"bad lead byte", "\xFF" "a", u"\xFFFD" "a"},
      {"cut two-byte", "\xC3", u"\xFFFD"},
      {"cut three-byte before ASCII", "\xE2\x82" "A", u"\xFFFD" "A"},
      {"cut four-byte", "\xF0\x9F\x98", u"\xFFFD"},
      {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"stray continuation", "a\x80" "b", u"a\xFFFD" "b"},
      {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appUtf8ToUtf16(Case.Utf8.c_str()), Case.Utf16) << Case.What;
    EXPECT_EQ(appToUtf16(FString(Case.Utf8.c_str())), Case.Utf16) << Case.What;
  }
  EXPECT_EQ(appUtf8ToUtf16("abc", 2), u"ab");
  EXPECT_EQ(appUtf8ToUtf16("\xE2\x82\xAC", 2), Replacement) << "a length that cuts a character";
  EXPECT_EQ(appUtf8ToUtf16(nullptr), u"");
}

TEST(StringConv, Utf16ToUtf8PairsSurrogatesAndReplacesLoneOnes) {
  struct FCase {
    std::u16string Utf16;
    std::string Utf8;
  } const Cases[] = {
      {u"a\u00E9\u20AC\U0001F600", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {std::u16string{0xD800, u'a'}, "\xEF\xBF\xBD" "a"},
      {std::u16string{0xDC00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed pair
      {std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appUtf16ToUtf8(Case.Utf16.c_str(), (INT)Case.Utf16.size()).GetStdString(), Case.Utf8);
    EXPECT_EQ(appUtf16ToUtf8(Case.Utf16.c_str()).GetStdString(), Case.Utf8);
  }
  // The two units together are U+1F600. With length 1 only the high half is read, so it counts as
  // a lone surrogate.
  const UNICHAR Pair[] = {0xD83D, 0xDE00, 0};
  EXPECT_EQ(appUtf16ToUtf8(Pair, 1).GetStdString(), "\xEF\xBF\xBD") << "a length that cuts a pair";
  EXPECT_TRUE(appUtf16ToUtf8(nullptr).IsEmpty());
}

// One question mark stands for one character, not one byte or UTF-16 unit: the four bytes of
// U+1F600, two units in UTF-16, give a single mark.
TEST(StringConv, CodePagesEncodeWithQuestionMarks) {
  struct FCase {
    INT CodePage;
    const char* Utf8;
    const char* Expected;
  } const Cases[] = {
      {CODEPAGE_Western, "caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8", "caf\xE9 \x80\x9F"},
      {CODEPAGE_Western, "\xC5\x81\xE6\x97\xA5\xF0\x9F\x98\x80", "???"},
      {CODEPAGE_Western, "\xC2\x81", "?"},  // a byte the page leaves undefined is no mapping
      {CODEPAGE_CentralEuropean, "\xC5\x81\xC3\xB3\xC5\xBE\xE2\x82\xAC\xC3\xA9\xC3\xBF", "\xA3\xF3\x9E\x80\xE9?"},
      {CODEPAGE_Cyrillic, "\xD0\x96\xD1\x8F\xE2\x82\xAC\xC3\xA9", "\xC6\xFF\x88?"},
      {CODEPAGE_Latin1, "\xC3\xA9\xC2\x80\xE2\x82\xAC", "\xE9\x80?"},
      {CODEPAGE_UsAscii, "A\xC3\xA9~", "A?~"},
      {437, "\xE2\x82\xAC", "\x80"},  // unknown pages are Western
      {CODEPAGE_Western, "a\xFF" "b\xE2\x82", "a?b?"},  // invalid UTF-8
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appToCodePage(FString(Case.Utf8), Case.CodePage), Case.Expected) << Case.CodePage << ": " << Case.Utf8;
  }
}

TEST(StringConv, CodePagesDecodeEveryByte) {
  struct FCase {
    INT CodePage;
    const char* Bytes;
    const char* Utf8;
  } const Cases[] = {
      {CODEPAGE_Western, "caf\xE9\x80\x9F", "caf\xC3\xA9\xE2\x82\xAC\xC5\xB8"},
      {CODEPAGE_Western, "\x81\x8D\x8F\x90\x9D", "?????"},
      {CODEPAGE_CentralEuropean, "\xA3\xB9\x8A", "\xC5\x81\xC4\x85\xC5\xA0"},
      {CODEPAGE_Cyrillic, "\xC6\xB9\x98", "\xD0\x96\xE2\x84\x96?"},
      {CODEPAGE_Latin1, "\x80\xFF", "\xC2\x80\xC3\xBF"},
      {CODEPAGE_UsAscii, "A\xE9", "A?"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appFromCodePage(Case.Bytes, INDEX_NONE, Case.CodePage).GetStdString(), Case.Utf8) << Case.CodePage;
  }
  EXPECT_EQ(appFromCodePage("ab\0cd", 5).GetStdString(), "ab") << "a 0 byte ends the text";
  EXPECT_EQ(appFromCodePage("abcd", 2).GetStdString(), "ab");
  EXPECT_TRUE(appFromCodePage(nullptr).IsEmpty());

  // Every byte a page defines comes back as itself; the rest were '?' on the way in.
  const struct {
    INT CodePage;
    INT Undefined;
  } Pages[] = {{CODEPAGE_Western, 5}, {CODEPAGE_CentralEuropean, 5}, {CODEPAGE_Cyrillic, 1},
               {CODEPAGE_Latin1, 0}, {CODEPAGE_UsAscii, 128}};
  for (const auto& [CodePage, Undefined] : Pages) {
    INT Unmapped = 0;
    // Starts at 1 because a 0 byte would end the text before anything was decoded.
    for (INT Byte = 1; Byte < 256; ++Byte) {
      const char In[2] = {(char)Byte, 0};
      const FString Decoded = appFromCodePage(In, 1, CodePage);
      const std::string Back = appToCodePage(Decoded, CodePage);
      // The byte '?' rightly decodes to "?", so it is kept out of the count and takes the round
      // trip instead.
      if (Byte != '?' && Decoded.GetStdString() == "?") {
        ++Unmapped;
      } else {
        EXPECT_EQ(Back, std::string(In)) << "page " << CodePage << " byte " << Byte;
      }
    }
    // Without an exact count, a byte wrongly decoded to '?' would skip the round-trip check
    // unnoticed.
    EXPECT_EQ(Unmapped, Undefined) << "page " << CodePage;
  }
}

TEST(StringConv, MacrosConvertForTheWholeExpression) {
  const FString Name("caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5");
  EXPECT_STREQ(TCHAR_TO_ANSI(*Name), "caf\xE9 \x80 ?");
  EXPECT_EQ(strlen(TCHAR_TO_ANSI(*Name)), 8u);
  EXPECT_STREQ(ANSI_TO_TCHAR("caf\xE9\x80"), "caf\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(std::u16string(TCHAR_TO_UTF16(*Name)), u"caf\u00E9 \u20AC \u65E5");
  EXPECT_STREQ(UTF16_TO_TCHAR(u"\u65E5\U0001F600"), "\xE6\x97\xA5\xF0\x9F\x98\x80");
  // EXPECT_EQ compares char pointers by address, so this asks for the same pointer back and not
  // for a copy of the text.
  EXPECT_EQ(TCHAR_TO_UTF8(*Name), *Name);

  const TCHAR* Missing = nullptr;
  EXPECT_EQ(TCHAR_TO_ANSI(Missing), nullptr) << "a missing text stays missing";
  EXPECT_EQ(ANSI_TO_TCHAR(Missing), nullptr);
  EXPECT_EQ(TCHAR_TO_UTF16(Missing), nullptr);
  EXPECT_EQ(UTF16_TO_TCHAR(static_cast<const UNICHAR*>(nullptr)), nullptr);
  // The eight characters still give eight bytes here, because one without a mapping, such as é on
  // this page, also takes up one byte.
  EXPECT_EQ(FTCHARToANSI(*Name, CODEPAGE_Cyrillic).Length(), 8);
}
