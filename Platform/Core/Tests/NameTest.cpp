/*
 * Tests the name table, in which an FName is the index of a text entry plus a number, so texts
 * differing only in case or in a plain numeric suffix share one entry. Engine names sit at fixed
 * indices, further lists enter through RegisterHardcodedNames, and new texts are placed from
 * FirstDynamicIndex up. The table lasts for the whole process, so an entry made by one test is
 * still there for the next, and a probe expected to be absent needs a text no other test adds.
 * Fixture tests run StaticInit first; the start-up test at the end covers creation without it.
 */
#include "ContainerTestArchive.h"
#include "UnErrors.h"
#include "UnName.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The indices the game's hard-coded list takes.
bool IsGameIndex(INT Index) {
  // Both ends of each range belong to the game. GGameSample has entries at 1205, 1300, 1312, 1500
  // and 2779 to touch most of those ends.
  return Index == 216 || Index == 408 || (Index >= 1205 && Index <= 1208) || (Index >= 1300 && Index <= 1312) ||
         (Index >= 1500 && Index <= 2779);
}

// Including UnNames.h with REGISTER_NAME defined this way turns each of its lines into a row of
// index and text, so the table cannot drift from the list the engine uses.
const FNameEntryInit GEngineList[] = {
#define REGISTER_NAME(Index, Name) {Index, #Name},
#include "UnNames.h"
#undef REGISTER_NAME
};

// A few of the game's entries, at their places.
const FNameEntryInit GGameSample[] = {
    {216, "DevUIContextualAction"}, {408, "GloamHIKLookAt"}, {1205, "OnAudioFinished"}, {1300, "Msg"},
    {1312, "GameSampleZ"},          {1500, "BTWaitTime"},    {2779, "GameSampleLastEntry"},
};


class NameTest : public testing::Test {
protected:
  // Runs before every test of the fixture, so StaticInit has to bear being called again in the
  // same process.
  void SetUp() override { FName::StaticInit(); }
};

TEST_F(NameTest, IsAnIndexAndANumberThatIgnoreCaseAndKeepTheFirstSpelling) {
  const FName First("MixedCaseProbe");
  const FName Second("MIXEDCASEPROBE");
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second.ToString(), "MixedCaseProbe");
  EXPECT_STREQ(*Second.ToString(), "MixedCaseProbe");  // the spelling itself, not just equal ignoring case
  EXPECT_NE(First, FName("MixedCaseProbe_1"));
  // The stored number is one above the printed suffix, so _1 is stored as 2 and 0 is free to mean
  // no suffix.
  EXPECT_EQ(FName("mixedcaseprobe_1"), FName("MixedCaseProbe", 2));
}

TEST_F(NameTest, SplitsANumberSuffixOnlyWhenItIsAPlainNumber) {
  // A suffix is split off only if printing gives the same text back. SuffixA_12 is stored as
  // SuffixA with 13, but SuffixA_05 would come back as SuffixA_5, so it stays whole. Only the last
  // suffix counts, and there must be text before it. The largest that fits is 2147483646, stored
  // as 2147483647.
  const struct {
    const char* Text;
    const char* Base;
    INT Number;
  } Cases[] = {
      {"SuffixA_0", "SuffixA", 1},
      {"SuffixA_12", "SuffixA", 13},
      {"SuffixA_05", "SuffixA_05", 0},
      {"SuffixA_00", "SuffixA_00", 0},
      {"SuffixA_", "SuffixA_", 0},
      {"_3", "_3", 0},
      {"SuffixA_-1", "SuffixA_-1", 0},
      {"SuffixA_1x", "SuffixA_1x", 0},
      {"SuffixA_1_2", "SuffixA_1", 3},
      {"SuffixA_2147483646", "SuffixA", 2147483647},
      {"SuffixA_2147483647", "SuffixA_2147483647", 0},  // the number stored would not fit
      {"SuffixA_2147483648", "SuffixA_2147483648", 0},
      {"SuffixA_99999999999", "SuffixA_99999999999", 0},
  };
  for (const auto& Case : Cases) {
    const FName Name(Case.Text);
    EXPECT_EQ(Name.GetNameString(), Case.Base) << Case.Text;
    EXPECT_STREQ(*Name.GetNameString(), Case.Base) << Case.Text;
    EXPECT_EQ(Name.GetNumber(), Case.Number) << Case.Text;
    EXPECT_STREQ(*Name.ToString(), Case.Text);
    // Rebuilt from its parts it is the same name.
    EXPECT_EQ(FName(*Name.GetNameString(), Name.GetNumber()), Name) << Case.Text;
  }
}

TEST_F(NameTest, PartsAreTakenAsTheyStand) {
  // An explicit number switches the splitting off, so _4 stays in the entry's text. From the text
  // alone the name would be PartsProbe with number 5.
  const FName Whole("PartsProbe_4", 0);
  EXPECT_EQ(Whole.GetNameString(), "PartsProbe_4");
  EXPECT_EQ(Whole.GetNumber(), 0);
  EXPECT_NE(Whole, FName("PartsProbe_4"));
  // The stored 3 prints as _2, behind the _4 that is part of the text.
  EXPECT_EQ(FName("PartsProbe_4", 3).ToString(), "PartsProbe_4_2");
}

TEST_F(NameTest, EmptyNullAndNoneAreNameNone) {
  EXPECT_EQ(FName(""), FName(NAME_None));
  EXPECT_EQ(FName((const TCHAR*)nullptr), FName(NAME_None));
  EXPECT_EQ(FName("none"), FName(NAME_None));
  EXPECT_TRUE(FName().IsNone());
  EXPECT_EQ(FName().ToString(), "None");
  // None_2 uses the entry of None but carries the number 3, and IsNone looks at both parts.
  EXPECT_EQ(FName("None_2").GetIndex(), NAME_None);
  EXPECT_FALSE(FName("None_2").IsNone());
}

TEST_F(NameTest, FindOnlyAddsNothing) {
  const INT Before = FName::GetMaxNames();
  EXPECT_EQ(FName("FindProbeNeverAdded", FNAME_Find), FName(NAME_None));
  EXPECT_EQ(FName("FindProbeNeverAdded_3", FNAME_Find), FName(NAME_None));
  EXPECT_EQ(FName("FindProbeNeverAdded", 2, FNAME_Find), FName(NAME_None));
  // The count also catches an entry made for the base text after the suffix was split off.
  EXPECT_EQ(FName::GetMaxNames(), Before);

  const FName Added("FindProbeAdded");
  EXPECT_EQ(FName("FINDPROBEADDED", FNAME_Find), Added);
  // The number needs no entry of its own.
  EXPECT_EQ(FName("FindProbeAdded_7", FNAME_Find), FName("FindProbeAdded", 8));
  EXPECT_EQ(FName("Vector", FNAME_Find), FName(NAME_Vector));
}

TEST_F(NameTest, EntriesAreNarrowUnlessACharacterIsAbove255) {
  // The texts are UTF-8, and width goes by the decoded character, not by its bytes: C3 BF is two
  // bytes but the single character U+00FF, which fits a narrow entry. The literal before eltaProbe
  // is cut in two because the e would otherwise be read as part of the hex escape.
  const struct {
    const char* Text;
    bool bWide;
  } Cases[] = {
      {"NarrowProbe", false},
      {"Caf\xC3\xA9Probe", false},         // U+00E9
      {"\xC3\xBFProbe", false},            // U+00FF, the last narrow one
      {"\xC4\x80Probe", true},             // U+0100
      {"\xCE\x94" "eltaProbe", true},      // U+0394
      {"Emoji\xF0\x9F\x98\x80Probe", true},
  };
  for (const auto& Case : Cases) {
    const FName Name(Case.Text);
    const FNameEntry* Entry = FName::GetEntry(Name.GetIndex());
    ASSERT_NE(Entry, nullptr) << Case.Text;
    EXPECT_EQ(Entry->IsWide(), Case.bWide) << Case.Text;
    // GetText returns UTF-8 whichever width the entry is stored in.
    EXPECT_STREQ(Entry->GetText(), Case.Text);
  }
}

TEST_F(NameTest, TooLongATextIsACheckFailureWhenAddedAndNotFoundWhenLookedUp) {
  const std::string Longest(FName::MaxNameLength, 'L');
  EXPECT_EQ(FName(Longest.c_str()).ToString(), Longest.c_str());
  EXPECT_TRUE(FName::IsValidNameText(Longest.c_str()));
  // Counted in characters: 1023 two-byte characters fit.
  std::string Wide;
  // The result is 2046 bytes long, so a limit counted in bytes would reject it.
  for (INT i = 0; i < FName::MaxNameLength; ++i) Wide += "\xC3\xA9";
  EXPECT_EQ(FName(Wide.c_str()).ToString(), Wide.c_str());
  const std::string TooLong(FName::MaxNameLength + 1, 'L');
  // The fatal error comes back as a report text, so the test can go on in the same process.
  EXPECT_NE(appCaptureFatalReport([&] { FName(TooLong.c_str()); }).find("longer than 1023"), std::string::npos);
  EXPECT_NE(appCaptureFatalReport([&] { FName(TooLong.c_str(), 3); }).find("longer than 1023"), std::string::npos);
  // A look-up of outside text (a console line, a save) cannot find what no entry can be.
  EXPECT_TRUE(FName(TooLong.c_str(), FNAME_Find).IsNone());
  EXPECT_TRUE(FName(TooLong.c_str(), 3, FNAME_Find).IsNone());
  // Taking off _7 leaves 1024 characters, still one too many for an entry.
  EXPECT_TRUE(FName((TooLong + "_7").c_str(), FNAME_Find).IsNone());
  EXPECT_FALSE(FName::IsValidNameText(TooLong.c_str()));
  // The suffix is no part of the text's length.
  EXPECT_TRUE(FName::IsValidNameText((Longest + "_12").c_str()));
  EXPECT_FALSE(FName::IsValidNameText((TooLong + "_12").c_str()));
}

TEST_F(NameTest, EngineNamesSitAtTheirIndicesAndOffTheGamesOnes) {
  std::set<INT> Indices;
  for (const FNameEntryInit& Entry : GEngineList) {
    EXPECT_FALSE(IsGameIndex(Entry.Index)) << Entry.Name << " at " << Entry.Index;
    // insert reports false for an index already in the set, which exposes two engine names at one
    // place.
    EXPECT_TRUE(Indices.insert(Entry.Index).second) << Entry.Name;
    EXPECT_EQ(FName(Entry.Name, FNAME_Find).GetIndex(), Entry.Index) << Entry.Name;
    EXPECT_STREQ(FName::SafeString((EName)Entry.Index), Entry.Name);
  }
  EXPECT_EQ(FName(NAME_Critical).ToString(), "Critical");
  // A negative index must give the marker text instead of reading outside the table.
  EXPECT_STREQ(FName::SafeString((EName)-5), "*INVALID*");
  // The set is sorted, so its last element is the highest engine index.
  EXPECT_LT(*Indices.rbegin(), FName::FirstDynamicIndex);
}

TEST_F(NameTest, TheGamesListRegistersAtItsIndices) {
  // Free after start-up (or holding exactly this list, when it ran before in this process).
  for (INT Index = 0; Index < FName::FirstDynamicIndex; ++Index) {
    if (!IsGameIndex(Index)) continue;
    const FNameEntry* Entry = FName::GetEntry(Index);
    // An empty place is what the first run finds.
    if (!Entry) continue;
    bool bOurs = false;
    // Index and exact spelling both have to match; another text at a game index would make the
    // registration below clash.
    for (const FNameEntryInit& Sample : GGameSample) bOurs |= Sample.Index == Index && !strcmp(Sample.Name, Entry->GetText());
    EXPECT_TRUE(bOurs) << Index << " holds " << Entry->GetText();
  }
  FName::RegisterHardcodedNames(GGameSample, (INT)ARRAY_COUNT(GGameSample));
  FName::RegisterHardcodedNames(GGameSample, (INT)ARRAY_COUNT(GGameSample));  // again: nothing changes
  for (const FNameEntryInit& Sample : GGameSample) {
    EXPECT_EQ(FName(Sample.Name).GetIndex(), Sample.Index) << Sample.Name;
    EXPECT_EQ(FName((EName)Sample.Index).ToString(), Sample.Name);
    EXPECT_STREQ(FName::SafeString((EName)Sample.Index), Sample.Name);
  }
}

TEST_F(NameTest, AClashInAHardcodedListIsFatalAndRegistersNothing) {
  // Each case puts a good entry before the bad one. If entries were stored while the list was
  // still being checked, index 1501 would stay filled after the failure, so the whole list has to
  // be checked before anything is written. The comparison ignores case: vector meets Vector at 50.
  const struct {
    FNameEntryInit Entries[2];
    const char* Expected;
  } Cases[] = {
      {{{1501, "ClashProbeFree"}, {300, "ClashProbeTaken"}}, "cannot take index 300: it holds Log"},
      {{{1501, "ClashProbeFree"}, {1502, "vector"}}, "already exists at index 50"},
      {{{1501, "ClashProbeFree"}, {1502, "CLASHPROBEFREE"}}, "listed twice"},
      {{{1501, "ClashProbeFree"}, {1501, "ClashProbeOther"}}, "share index 1501"},
      {{{1501, "ClashProbeFree"}, {-1, "ClashProbeNegative"}}, "out of range"},
      {{{1501, "ClashProbeFree"}, {1502, ""}}, "no text"},
  };
  for (const auto& Case : Cases) {
    {
      // While Capture lives, a fatal error arrives as an exception. The inner block ends it before
      // the table is examined.
      FScopedErrorCapture Capture;
      try {
        FName::RegisterHardcodedNames(Case.Entries, 2);
        ADD_FAILURE() << "no fatal error for " << Case.Expected;
      } catch (const FFatalErrorException& Error) {
        EXPECT_NE(Error.GetReport().GetStdString().find(Case.Expected), std::string::npos)
            << Error.GetReport().GetStdString();
      }
    }
    // GGameSample leaves 1501 free, so this holds whether or not the test above has run.
    EXPECT_EQ(FName::GetEntry(1501), nullptr) << Case.Expected;
    EXPECT_EQ(FName("ClashProbeFree", FNAME_Find), FName(NAME_None)) << Case.Expected;
  }
}

TEST_F(NameTest, DynamicNamesNeverTakeAHardcodedIndex) {
  for (INT i = 0; i < 200; ++i) {
    const FName Name(*FString::Printf("DynamicProbe%d", i));
    // A dynamic name sitting in a gap of the hard-coded range would make a later
    // RegisterHardcodedNames fail with a clash.
    EXPECT_GE(Name.GetIndex(), FName::FirstDynamicIndex);
    EXPECT_FALSE(IsGameIndex(Name.GetIndex()));
  }
}

TEST_F(NameTest, ThreadsAgreeOnTheIndexOfEachText) {
  const INT NumThreads = 8, NumNames = 300;
  // One row per thread, sized before any thread starts, so each thread writes only to its own row
  // and needs no lock.
  std::vector<std::vector<INT>> Seen(NumThreads, std::vector<INT>(NumNames));
  std::vector<std::thread> Threads;
  for (INT t = 0; t < NumThreads; ++t) {
    // t is captured by value, because the loop goes on changing it while the threads run.
    Threads.emplace_back([&Seen, t] {
      for (INT i = 0; i < NumNames; ++i) {
        // Half the threads spell them in capitals.
        const INT n = (i * 7 + t * 13) % NumNames;
        Seen[t][n] = FName(*FString::Printf(t % 2 ? "THREADPROBE%d" : "ThreadProbe%d", n)).GetIndex();
      }
    });
  }
  for (auto& Thread : Threads) Thread.join();
  std::set<INT> Distinct;
  for (INT n = 0; n < NumNames; ++n) {
    for (INT t = 1; t < NumThreads; ++t) EXPECT_EQ(Seen[t][n], Seen[0][n]) << n;
    Distinct.insert(Seen[0][n]);
  }
  // A smaller set would mean that two texts had been given one index.
  EXPECT_EQ((INT)Distinct.size(), NumNames);
}

TEST_F(NameTest, LexicalOrderIgnoresCaseThenComparesNumbers) {
  const FName Beta("LexProbeBeta"), Alpha("lexprobeAlpha"), Alpha2("LexProbeAlpha_1");
  EXPECT_TRUE(Alpha.LexicalLess(Beta));
  EXPECT_FALSE(Beta.LexicalLess(Alpha));
  // The texts are equal apart from case, so the numbers decide: 0 comes before the 2 stored for
  // _1.
  EXPECT_TRUE(Alpha.LexicalLess(Alpha2));
  EXPECT_FALSE(Alpha.LexicalLess(Alpha));
  EXPECT_TRUE(Beta < Alpha);  // by index: Beta was created first
}

TEST_F(NameTest, StreamsAsTextAndNumber) {
  FName Saved("StreamProbe_7");
  FContainerTestArchive Saver = FContainerTestArchive::Saver();
  SerializeNameAsString(Saver, Saved);
  // The stream holds the length including the closing zero (11 + 1 = 12), the characters, that
  // zero, and the stored number, which is 8 for the suffix _7.
  std::vector<BYTE> Expected;
  AppendInt(Expected, 12);
  for (const char C : std::string("StreamProbe")) Expected.push_back((BYTE)C);
  Expected.push_back(0);
  AppendInt(Expected, 8);
  EXPECT_EQ(Saver.Bytes, Expected);

  FContainerTestArchive Loader = FContainerTestArchive::Loader(Saver.Bytes);
  FName Loaded;
  SerializeNameAsString(Loader, Loaded);
  EXPECT_FALSE(Loader.IsError());
  EXPECT_EQ(Loaded, Saved);

  // A hard-coded name whose text ends in digits keeps its identity.
  FName Whole("StreamProbe_4", 0);
  FContainerTestArchive WholeSaver = FContainerTestArchive::Saver();
  SerializeNameAsString(WholeSaver, Whole);
  // Loading must not split the text again, or this would return as StreamProbe with number 5.
  FContainerTestArchive WholeLoader = FContainerTestArchive::Loader(WholeSaver.Bytes);
  FName WholeLoaded;
  SerializeNameAsString(WholeLoader, WholeLoaded);
  EXPECT_EQ(WholeLoaded, Whole);
}

TEST_F(NameTest, LoadingBadDataFailsTheArchiveAndGivesNone) {
  std::vector<BYTE> NegativeNumber;
  AppendInt(NegativeNumber, 2);
  NegativeNumber.push_back('A');
  NegativeNumber.push_back(0);
  AppendInt(NegativeNumber, -1);
  // The full record is 4 bytes of length, 2 of text and 4 of number, so the first 6 bytes stop
  // right before the number.
  std::vector<BYTE> Truncated(NegativeNumber.begin(), NegativeNumber.begin() + 6);
  std::vector<BYTE> TooLong;
  // The length counts the closing zero: 1025 stands for 1024 characters, one above the limit.
  AppendInt(TooLong, FName::MaxNameLength + 2);
  TooLong.insert(TooLong.end(), FName::MaxNameLength + 1, 'L');
  TooLong.push_back(0);
  AppendInt(TooLong, 0);

  for (const auto* Bytes : {&NegativeNumber, &Truncated, &TooLong}) {
    FContainerTestArchive Loader = FContainerTestArchive::Loader(*Bytes);
    // Starts as Vector so that ending up as None proves the failed load overwrote it.
    FName Loaded(NAME_Vector);
    SerializeNameAsString(Loader, Loaded);
    EXPECT_TRUE(Loader.IsError());
    EXPECT_EQ(Loaded, FName(NAME_None));
  }
}

// The death test re-runs this program without its start-up, so the names are not initialised there.
TEST(NameStartUpDeathTest, CreatingANameBeforeStartUpIsACheckFailure) {
  const std::string Style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the program anew for the child, which inherits the environment, so
  // the variable must be set before EXPECT_DEATH.
  setenv("GLOAM_TEST_NO_STARTUP", "1", 1);
  EXPECT_DEATH(
      {
        if (FName::IsInitialized()) abort();
        FName("TooEarly");
      },
      "TooEarly created before the name table was initialised");
  // The variable and the death test style apply to the whole process, so both are put back for
  // later tests.
  unsetenv("GLOAM_TEST_NO_STARTUP");
  GTEST_FLAG_SET(death_test_style, Style);
  // Looking up creates nothing and is fine.
  EXPECT_EQ(FName("TooEarly", FNAME_Find).GetIndex(), NAME_None);
  EXPECT_STREQ(FName::SafeString(NAME_Warning), "Warning");
}

}  // namespace
