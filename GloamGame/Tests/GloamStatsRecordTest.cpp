/*
 * Builds stats records from a seed and checks that assigning or copying one carries over its
 * counters, strings, id and flag. MakeRecord derives the values from the seed, so source and
 * target can be told apart after the copy. FlagWord reaches the raw word around the flag, which
 * lets the last test see the bits that an assignment leaves alone.
 */
#include "GloamStatsRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

FGloamStatsRecord MakeRecord(INT Seed, INT NumStrings) {
  FGloamStatsRecord Record;
  for (INT i = 0; i < 8; ++i) Record.mFirstCounters[i] = Seed + i;
  for (INT i = 0; i < 55; ++i) Record.mCounters[i] = Seed * 100 + i;
  for (INT i = 0; i < NumStrings; ++i) Record.mStrings.AddItem(FString::Printf("text %d.%d", Seed, i));
  // Needs more than 32 bits, so a copy that dropped the upper half would not compare equal.
  Record.mStatId = 0x100000000ull + (QWORD)Seed;
  Record.mFlag = Seed & 1;
  return Record;
}

// The word that holds mFlag: the record's last.
DWORD& FlagWord(FGloamStatsRecord& Record) {
  return *reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(&Record.mCounters[54]) + sizeof(INT));
}

TEST(GloamStatsRecordTest, AssignmentCopiesEveryFieldAndOwnsItsStrings) {
  FGloamStatsRecord Source = MakeRecord(3, 2);
  FGloamStatsRecord Target = MakeRecord(8, 5);
  Target = Source;
  EXPECT_EQ(memcmp(Target.mFirstCounters, Source.mFirstCounters, sizeof(Source.mFirstCounters)), 0);
  EXPECT_EQ(memcmp(Target.mCounters, Source.mCounters, sizeof(Source.mCounters)), 0);
  EXPECT_EQ(Target.mStatId, Source.mStatId);
  EXPECT_EQ(Target.mFlag, 1u);
  ASSERT_EQ(Target.mStrings.Num(), 2);
  EXPECT_EQ(Target.mStrings(1), "text 3.1");
  EXPECT_NE(*Target.mStrings(0), *Source.mStrings(0)) << "the copy's strings are its own";
  Source.mStrings(0) = "changed";
  EXPECT_EQ(Target.mStrings(0), "text 3.0");

  FGloamStatsRecord Copy(Target);
  EXPECT_EQ(Copy.mStatId, Target.mStatId);
  EXPECT_EQ(Copy.mStrings.Num(), 2);
}

TEST(GloamStatsRecordTest, EmptyStringsEmptyTheTargetAndSelfAssignmentChangesNothing) {
  FGloamStatsRecord Target = MakeRecord(5, 4);
  // Four strings give way to none, so a leftover would show in the count.
  Target = MakeRecord(6, 0);
  EXPECT_EQ(Target.mStrings.Num(), 0);
  EXPECT_EQ(Target.mCounters[54], 654);

  FGloamStatsRecord Self = MakeRecord(7, 3);
  FGloamStatsRecord& Alias = Self;
  Self = Alias;
  ASSERT_EQ(Self.mStrings.Num(), 3);
  EXPECT_EQ(Self.mStrings(2), "text 7.2");
  EXPECT_EQ(Self.mFirstCounters[7], 14);
}

TEST(GloamStatsRecordTest, OnlyTheFlagBitOfItsWordIsCopied) {
  FGloamStatsRecord Source = MakeRecord(1, 0);
  // Bit 0 is the flag and the rest is filler that differs on both sides: 0x0000FF01 assigned onto
  // 0xA5A50000 must give 0xA5A50001, with the target's filler kept and the source's FF00 left
  // behind.
  FlagWord(Source) = 0x0000FF01u;
  FGloamStatsRecord Target = MakeRecord(2, 0);
  FlagWord(Target) = 0xA5A50000u;
  Target = Source;
  EXPECT_EQ(FlagWord(Target), 0xA5A50001u);
  FlagWord(Source) &= ~1u;
  Target = Source;
  EXPECT_EQ(FlagWord(Target), 0xA5A50000u);
}

}  // namespace
