/*
 * Checks a four-word GUID from several sides: its text form, its ordering, its byte layout in an
 * archive and the values appCreateGuid makes. Each test builds its own values and shares nothing
 * with the others. Text and bytes are each compared with a literal as well as read back, so a
 * writer and a reader that are wrong in the same way still fail.
 */
#include "ContainerTestArchive.h"
#include "UnGuid.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

TEST(Guid, TextIsThirtyTwoHexDigitsAndParsesBack) {
  const FGuid Guid(0x1u, 0xABCDEF01u, 0u, 0xFFFFFFFFu);
  EXPECT_EQ(Guid.ToString(), "00000001ABCDEF0100000000FFFFFFFF");
  FGuid Parsed;
  ASSERT_TRUE(FGuid::Parse("00000001abcdef0100000000ffffffff", Parsed));
  EXPECT_EQ(Parsed, Guid);
  EXPECT_EQ(FGuid().ToString(), "00000000000000000000000000000000");
}

TEST(Guid, ParseRefusesAnythingElseAndLeavesTheOutputAlone) {
  const char* Bad[] = {
      nullptr,
      "",
      "00000001ABCDEF0100000000FFFFFFF",    // 31 digits
      "00000001ABCDEF0100000000FFFFFFFF0",  // 33
      "00000001ABCDEF0100000000FFFFFFFG",
      "{00000001-ABCD-EF01-0000-0000FFFFFFFF}",
      " 00000001ABCDEF0100000000FFFFFFFF",
      "0x000001ABCDEF0100000000FFFFFFFF",
  };
  for (const char* Text : Bad) {
    // Nonzero words are put in first, so a parse that clears or partly fills its output before
    // refusing the text is caught.
    FGuid Out(1, 2, 3, 4);
    EXPECT_FALSE(FGuid::Parse(Text, Out)) << (Text ? Text : "null");
    EXPECT_EQ(Out, FGuid(1, 2, 3, 4));
  }
}

TEST(Guid, ComparesWordByWordAndZeroIsInvalid) {
  EXPECT_TRUE(FGuid(0, 0, 0, 9) < FGuid(0, 0, 1, 0));
  EXPECT_TRUE(FGuid(1, 0, 0, 0) < FGuid(2, 0, 0, 0));
  // The first word that differs decides: 2 against 1 settles it, however large the later words
  // are.
  EXPECT_FALSE(FGuid(2, 0, 0, 0) < FGuid(1, 9, 9, 9));
  EXPECT_NE(FGuid(0, 0, 0, 1), FGuid(0, 0, 1, 0));
  FGuid Guid(0, 0, 0, 1);
  EXPECT_TRUE(Guid.IsValid());
  Guid.Invalidate();
  EXPECT_FALSE(Guid.IsValid());
  EXPECT_EQ(Guid, FGuid());
}

TEST(Guid, StreamsAsFourWords) {
  FGuid Saved(0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u);
  FContainerTestArchive Saver = FContainerTestArchive::Saver();
  Saver << Saved;
  // Each word is stored low byte first, so 0x01020304 becomes 4, 3, 2, 1, while the words keep the
  // order A to D.
  EXPECT_EQ(Saver.Bytes, (std::vector<BYTE>{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}));
  FContainerTestArchive Loader = FContainerTestArchive::Loader(Saver.Bytes);
  FGuid Loaded;
  Loader << Loaded;
  EXPECT_EQ(Loaded, Saved);
}

TEST(Guid, CreatedGuidsAreValidDistinctAndRandom) {
  std::set<std::tuple<DWORD, DWORD, DWORD, DWORD>> Seen;
  for (INT i = 0; i < 2000; ++i) {
    const FGuid Guid = appCreateGuid();
    EXPECT_TRUE(Guid.IsValid());
    // The system's random GUIDs carry version 4 in the top of their third group, which lands
    // in the top of B.
    EXPECT_EQ(Guid.B >> 28, 4u) << Guid.ToString().GetStdString();
    // The second member of emplace's result is false when the tuple is already in the set, which
    // would mean a repeated GUID.
    EXPECT_TRUE(Seen.emplace(Guid.A, Guid.B, Guid.C, Guid.D).second);
    FGuid Parsed;
    EXPECT_TRUE(FGuid::Parse(*Guid.ToString(), Parsed));
    EXPECT_EQ(Parsed, Guid);
  }
}

}  // namespace
