// The library's formatter, dates and character sets.
#include "ZCharsetDecoder.h"
#include "ZDateTime.h"
#include "ZString.h"
#include "ZStringBuilder.h"

#include "UnClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Formats into a fresh builder, so no case sees the text of another. The length comes from the
// builder, and null data is replaced by an empty text before the std::string is built.
template <typename... Args>
std::string Format(const char* _Format, const Args&... _Args) {
  ZStringBuilder Builder;
  Builder.FormatArgs(_Format, _Args...);
  return std::string(Builder.Data() ? Builder.Data() : "", Builder.Length());
}
std::string FormatText(const ZString& _String) { return std::string(_String.CStr(), _String.Length()); }
}  // namespace

TEST(ZStringBuilderTest, FormatsAsTheLibraryDoes) {
  const char* Null = nullptr;
  EXPECT_EQ(Format("%05d", 42), "00042");
  EXPECT_EQ(Format("%+d", 7), "+7");
  EXPECT_EQ(Format("%x", 255), "ff");
  EXPECT_EQ(Format("%#X", 255), "0XFF");
  // Zero gets no prefix even with the # flag.
  EXPECT_EQ(Format("%#x", 0), "0");
  EXPECT_EQ(Format("%.3d", 5), "005");
  EXPECT_EQ(Format("%05d", -42), "00-42") << "the pad comes before the sign";
  // Written as a subtraction because 2147483648 does not fit an int: its negation would have a
  // wider type than %d expects.
  EXPECT_EQ(Format("%d", -2147483647 - 1), "-2147483648");
  EXPECT_EQ(Format("%Ld", (int64_t)-5000000000), "-5000000000");
  // h cuts the value to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Format("%hd", 70000), "4464");
  EXPECT_EQ(Format("%Lu", 18446744073709551615ull), "18446744073709551615");
  // The number has 20 digits. The precision of 21 adds one zero, and the width of 22 then one
  // space.
  EXPECT_EQ(Format("%22.21Lu", 18446744073709551615ull), " 018446744073709551615");
  EXPECT_EQ(Format("%s", Null), "(null)");
  // The precision also limits the text that stands in for a null string.
  EXPECT_EQ(Format("%.0s", Null), "");
  EXPECT_EQ(Format("%5s", "ab"), "   ab");
  // The minus flag does not align to the left here; the result is that of %5s.
  EXPECT_EQ(Format("%-5s", "ab"), "   ab");
  // The pad is worked out from the whole text, before the precision cuts it: 5 - 3 = 2 spaces,
  // then one character.
  EXPECT_EQ(Format("%5.1s", "abc"), "  a");
  // hs takes UTF-8 and writes one byte per character here: the two bytes of U+00E9 become E9. The
  // width in the next case counts that one character, giving two spaces.
  EXPECT_EQ(Format("%hs", "\xC3\xA9"), "\xE9");
  EXPECT_EQ(Format("%3hs|", "\xC3\xA9"), "  \xE9|");
  // An unknown conversion is copied as it stands, percent sign included.
  EXPECT_EQ(Format("%c%%%q", 'A'), "A%q");
  EXPECT_EQ(Format("%*d", 4, 1), "   1");
  EXPECT_EQ(Format("%d %d", 1), "1 0") << "a missing argument reads 0";
  // %f writes a binary mantissa and a power of two: 10 = 1.25 * 2^3, and 1.25 is 1.01 in binary.
  // An exponent of 0 is left out, as for 1.0.
  EXPECT_EQ(Format("%f", 10.0), "1.01b*2^3");
  EXPECT_EQ(Format("%f", 1.0), "1.b");
  EXPECT_EQ(Format("%f", 3.0), "1.1b*2");
  EXPECT_EQ(Format("%f", 0.5), "1.b*2^-1");
  // Zero shows the smallest exponent of a normal double, -1022, with a leading 0 instead of 1.
  EXPECT_EQ(Format("%f", 0.0), "0.b*2^-1022");
  EXPECT_EQ(Format("%f", -1.0 / 0.0), "-inf");
  int32_t Count = 0;
  // %n writes nothing to the text but stores the number of characters so far through the pointer.
  EXPECT_EQ(Format("abc%n", &Count), "abc");
  EXPECT_EQ(Count, 3);
  EXPECT_EQ(FormatText(ZString::Format("%s=%d", ZString("k"), 3)), "k=3");
  // An empty builder gives an empty string, not a null one.
  EXPECT_TRUE(ZStringBuilder().ToString().HasContent() == false && !ZStringBuilder().ToString().IsNull());
}

TEST(ZDateTimeTest, TheFourFormsOfOneInstantAndTheCalendar) {
  const int64_t Expected = ZDateTime(1994, 11, 6, 8 * 3600 + 49 * 60 + 37).ToEpochSeconds();
  // The last form is an hour ahead with the offset +0100 and has a fraction: the offset is
  // subtracted and the fraction dropped, which gives the same second.
  for (const char* Form : {"Sun, 06 Nov 1994 08:49:37 GMT", "06 Nov 1994 08:49:37 GMT",
                           "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994", "1994-11-06T08:49:37Z",
                           "1994-11-06T09:49:37.123+0100"}) {
    EXPECT_EQ(ZDateTime(Form).ToEpochSeconds(), Expected) << Form;
  }
  EXPECT_EQ(FormatText(ZDateTime("Sun, 06 Nov 1994 08:49:37 GMT").ToRfc1123()), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatText(ZDateTime((int64_t)0).ToRfc1123()), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(FormatText(ZDateTime((int64_t)0).ToIso8601()), "1970-01-01T00:00:00");
  // Subtracting the hour crosses midnight, so the day, month and year have to change too.
  EXPECT_EQ(FormatText(ZDateTime("2013-01-01T00:30:00+0100").ToIso8601()), "2012-12-31T23:30:00");
  // A two-digit 49 falls in this century, while the 94 above is read as 1994.
  EXPECT_EQ(ZDateTime("Thursday, 01-Jan-49 00:00:00 GMT").mYear, 2049);
  // 90061 = 86400 + 3600 + 60 + 1; the whole day is dropped.
  EXPECT_EQ(FormatText(ZDateTime((int64_t)90061).ToTimeOfDay()), "01:01:01");
  // 2000 is a leap year because 400 divides it; 2100, divisible by 100 but not by 400, is not.
  EXPECT_EQ(ZDateTime(2000, 3, 1, 0).ToEpochSeconds() - ZDateTime(2000, 2, 1, 0).ToEpochSeconds(), 29 * 86400);
  EXPECT_EQ(ZDateTime(2100, 3, 1, 0).ToEpochSeconds() - ZDateTime(2100, 2, 1, 0).ToEpochSeconds(), 28 * 86400);
  ZDateTime Borrow(2000, 1, 1, -1);
  Borrow.Normalize();
  EXPECT_EQ(FormatText(Borrow.ToIso8601()), "1999-12-31T23:59:59");

  // What no parser takes is now.
  FScopedFakeClock Clock;
  // An offset with a colon is refused although +0100 is accepted. The fake clock stands at the
  // start of 2015, so that date shows that the current time was taken.
  for (const char* Bad : {"1994-11-06T08:49:37+01:00", "", "Sun, 06 Nov", "garbage"}) {
    EXPECT_EQ(FormatText(ZDateTime(Bad).ToIso8601()), "2015-01-01T00:00:00") << Bad;
  }
  EXPECT_EQ(FormatText(ZDateTime((const char*)nullptr).ToIso8601()), "2015-01-01T00:00:00");
}

TEST(ZCharsetDecoderTest, NamedSetsDecodeAndUnknownOnesPassThrough) {
  // Last is the code point decoded last, or -1 where none came out. A null Stored means that the
  // name was not recognised, in which case bytes pass through as they are.
  struct FCase {
    const char* Name;
    const char* Bytes;
    int Length;
    int Last;
    const char* Stored;
  } const Cases[] = {
      {"UTF-8", "\xC3\xA9", 2, 0xE9, "utf-8"},
      {"utf-8", "\xE2\x82\xAC", 3, 0x20AC, "utf-8"},
      {"UTF-16", "\x20\xAC", 2, 0x20AC, "utf-16be"},
      {"utf-16le", "\xAC\x20", 2, 0x20AC, "utf-16le"},
      {"Windows-1252", "\x80", 1, 0x20AC, "windows-1252"},
      {"iso-8859-1", "\xE9", 1, 0xE9, "iso-8859-1"},
      {"iso-8859-5", "\xB0", 1, 0x0410, "iso-8859-5"},
      {"windows-1253", "\xAA", 1, 0x20, "windows-1253"},
      {"us-ascii", "\xE9", 1, -1, "us-ascii"},
      {"klingon", "\xE9", 1, 0xE9, nullptr},
  };
  for (const FCase& Case : Cases) {
    ZCharsetDecoder Decoder(Case.Name);
    // A multi-byte character is complete after its final byte, so Last() is read after the loop.
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (int i = 0; i < Case.Length; ++i) Decoder.Feed((uint8_t)Case.Bytes[i]);
    EXPECT_EQ(Decoder.Last(), Case.Last) << Case.Name;
    if (Case.Stored) {
      EXPECT_STREQ(Decoder.GetName().CStr(), Case.Stored) << Case.Name;
    } else {
      EXPECT_TRUE(Decoder.GetName().IsNull()) << Case.Name;
    }
  }
  EXPECT_EQ(Utf8CharCount("a\xC3\xA9\xF0\x9F\x98\x80z"), 3u) << "a four-byte sequence is skipped uncounted";
  EXPECT_EQ(Utf8CharCount("a\xC3z\xC3\xA9"), 1u) << "a broken sequence ends the count";
  EXPECT_EQ(Utf8ByteLength("a\xC3\xA9"), 3u);
}
