/*
 * Checks how a statistics record is copied: its plain values, its strings, its id and its flag
 * word. MakeRecord builds records whose contents follow from a seed, so two seeds give records
 * that can be told apart, and ExpectSameValues compares the plain part of two of them. Strings and
 * flags are checked by the tests themselves, since a copy owns its strings and takes over only one
 * bit of the flag word.
 */
#include "GloamStatsRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

FGloamStatsRecord MakeRecord(INT Seed, INT NuRecordNames) {
  FGloamStatsRecord Record;
  for (INT i = 0; i < 8; ++i) Record.LootCounts[i] = Seed + i;
  // The first and last of the plain values, and some between.
  Record.Stat01 = Seed * 100;
  Record.HealthLost = Seed * 1.5f;
  Record.BestTime = Seed * 2.f;
  Record.RunTotalTime = Seed * 3.f;
  // The top bit is set as well, so a copy that lost the upper part of the word would show.
  Record.CollectibleMaskB = 0x80000000u | Seed;
  Record.Stat36 = Seed * 100 + 54;
  for (INT i = 0; i < NuRecordNames; ++i) Record.mStrings.AddItem(FString::Printf("text %d.%d", Seed, i));
  Record.mStatId = FName(*FString::Printf("Mission%d", Seed));
  // Odd seeds set the flag bit and even ones clear it: seed 3 gives 1 and seed 8 gives 0.
  Record.RecordFlags = Seed & 1;
  return Record;
}

void ExpectSameValues(const FGloamStatsRecord& A, const FGloamStatsRecord& B) {
  EXPECT_EQ(memcmp(A.LootCounts, B.LootCounts, sizeof(A.LootCounts)), 0);
  // Compares the bytes from Stat01 up to, but not including, RecordFlags. This relies on the
  // declaration order of the record: a plain field placed between the two is covered without a
  // change here, one placed elsewhere is not, and a field owning memory must not lie between them.
  EXPECT_EQ(memcmp(&A.Stat01, &B.Stat01, reinterpret_cast<const BYTE*>(&A.RecordFlags) - reinterpret_cast<const BYTE*>(&A.Stat01)), 0);
  EXPECT_EQ(A.mStatId, B.mStatId);
}

TEST(GloamStatsRecordTest, AssignmentCopiesEveryFieldAndOwnsItsStrings) {
  FGloamStatsRecord Source = MakeRecord(3, 2);
  // The target starts with five strings and the other flag value, so the assignment has to shrink
  // the list to two and set the bit.
  FGloamStatsRecord Target = MakeRecord(8, 5);
  Target = Source;
  ExpectSameValues(Target, Source);
  EXPECT_EQ(Target.RecordFlags, 1u);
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
  Target = MakeRecord(6, 0);
  EXPECT_EQ(Target.mStrings.Num(), 0);
  EXPECT_EQ(Target.Stat36, 654);

  FGloamStatsRecord Self = MakeRecord(7, 3);
  FGloamStatsRecord& Alias = Self;
  // An assignment that emptied its target before reading the source would lose the three strings
  // here.
  Self = Alias;
  ASSERT_EQ(Self.mStrings.Num(), 3);
  EXPECT_EQ(Self.mStrings(2), "text 7.2");
  EXPECT_EQ(Self.LootCounts[7], 14);
}

TEST(GloamStatsRecordTest, OnlyTheFlagBitOfItsWordIsCopied) {
  FGloamStatsRecord Source = MakeRecord(1, 0);
  Source.RecordFlags = 0x0000FF01u;
  FGloamStatsRecord Target = MakeRecord(2, 0);
  Target.RecordFlags = 0xA5A50000u;
  Target = Source;
  // Bit 0 comes from the source. The target keeps its own upper bits, 0xA5A50000, and the source's
  // 0xFF00 is not taken over.
  EXPECT_EQ(Target.RecordFlags, 0xA5A50001u);
  Source.RecordFlags &= ~1u;
  Target = Source;
  EXPECT_EQ(Target.RecordFlags, 0xA5A50000u);
}

}  // namespace
