/*
 * Checks the game's block of hardcoded names from several sides: the table itself, the global name
 * registry filled from it, the enum constants and the separate set of name constants. The table is
 * walked once for order, uniqueness and registration, then chosen pairs and blocks are compared
 * with values written out here by hand. Lookups go from text to index and back, because a wrong
 * entry may pass in one direction only. The registry is shared by the whole process, so the
 * lookups use the find mode, which adds no name.
 */
#include "GloamNameConstants.h"
#include "GloamNames.h"
#include "UnCString.h"
#include "UnName.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The indices the game may use: two single ones, 4 from 1205, 13 from 1300 and 1280 from 1500,
// 1299 in all. The table fills 648 of them, so a gap is allowed but an index outside these ranges
// is not.
bool IsGameIndex(INT Index) {
  return Index == 216 || Index == 408 || (Index >= 1205 && Index <= 1208) || (Index >= 1300 && Index <= 1312) ||
         (Index >= 1500 && Index <= 2779);
}

// Names compare without regard to case, so two entries that differ only in case would be one name.
// Lowering both lets the set of texts catch that.
std::string Lower(const char* Text) {
  std::string Result(Text);
  for (char& C : Result) C = appToLower(C);
  return Result;
}

}  // namespace

TEST(GameNames, EveryEntryIsRegisteredAtItsIndexAndFoundByItsText) {
  ASSERT_EQ(GGloamHardcodedNameCount, 648);
  std::set<INT> Indices;
  std::set<std::string> Texts;
  INT Previous = -1;
  for (INT i = 0; i < GGloamHardcodedNameCount; ++i) {
    const FNameEntryInit& Entry = GGloamHardcodedNames[i];
    EXPECT_TRUE(IsGameIndex(Entry.Index)) << Entry.Name << " at " << Entry.Index;
    // Strictly rising, starting from -1, so an entry inserted out of order or given a used index
    // fails here with its name.
    EXPECT_GT(Entry.Index, Previous) << Entry.Name;
    Previous = Entry.Index;
    EXPECT_TRUE(Indices.insert(Entry.Index).second) << Entry.Index;
    EXPECT_TRUE(Texts.insert(Lower(Entry.Name)).second) << Entry.Name;
    EXPECT_EQ(FName(Entry.Name, FNAME_Find).GetIndex(), Entry.Index) << Entry.Name;
    // A number other than 0 would mean that the end of the text had been split off as a numeric
    // suffix, and the entry would not be the whole name.
    EXPECT_EQ(FName(Entry.Name, FNAME_Find).GetNumber(), 0) << Entry.Name;
    EXPECT_EQ(FName((EName)Entry.Index).ToString(), Entry.Name);
  }
}

TEST(GameNames, TheListedPairsHoldAndTheConstantsAreTheirIndices) {
  // Written out apart from the list, so that a slip in it shows here.
  const struct {
    INT Index;
    const char* Text;
  } Listed[] = {
      {216, "DevUIContextualAction"},   {408, "GloamHIKLookAt"},
      {1205, "OnAudioFinished"},        {1208, "NextGenOnly"},
      {1300, "Msg"},                    {1302, "head"},
      {1312, "Z"},                      {1500, "BTWaitTime"},
      {1501, "HitReactionSystem"},      {1853, "Greet"},
      {1859, "NoJob"},                  {1880, "mLastInteractionTime"},
      {1886, "mIsDoorDetected"},        {1900, "Turn"},
      {2012, "mTotalGhostPhases"},      {2402, "Upgrades"},
      {2437, "Core_FocusPoint"},        {2525, "VideoPlayer_mc"},
      {2527, "CA_ClawRecovery"},        {2586, "Global_StationSell"},
      {2590, "POI"},                    {2698, "GameplayAction"},
      {2739, "GloamSeqAct_ChallengeModeManagerSubscriber"},
      {2746, "GSOBActionQuestGiverNodeSubscriber"},
  };
  for (const auto& Pair : Listed) {
    EXPECT_EQ(FName(Pair.Text, FNAME_Find).GetIndex(), Pair.Index) << Pair.Text;
    EXPECT_STREQ(*FName((EName)Pair.Index).ToString(), Pair.Text);
  }
  // The lower-case text gives the same name as the constant.
  EXPECT_EQ(FName(NAME_Greet), FName(TEXT("greet")));
  EXPECT_EQ((INT)NAME_mFocusPointSold, 1883);
  EXPECT_EQ((INT)NAME_GSOBActionQuestGiverNodeSubscriber, 2746);
}

TEST(GameNames, ContentTitlesFillTheirBlocksOneNamePerIndex) {
  const struct {
    INT First;
    INT Last;
  } Blocks[] = {{2013, 2014}, {2701, 2737}, {2747, 2755}, {2777, 2779}};
  for (const auto& Block : Blocks) {
    for (INT Index = Block.First; Index <= Block.Last; ++Index) {
      const FNameEntry* Entry = FName::GetEntry(Index);
      ASSERT_NE(Entry, nullptr) << Index;
      // The text must lead back to the index it came from. If two indices held the same text, the
      // search could return only one of them and the other would fail.
      EXPECT_EQ(FName(Entry->GetText(), FNAME_Find).GetIndex(), Index) << Entry->GetText();
    }
  }
  // Achievements are numbered by their place after the first.
  EXPECT_EQ(NAME_PredatoryDrive - NAME_ObsessiveCompulsive, 36);
  // Dynamic names never take an index of the game's block.
  EXPECT_GE(FName(TEXT("GameNamesDynamicProbe")).GetIndex(), 2780);
}

TEST(GameNameConstants, EqualTheNamesMadeFromTheSameTextAndHoldTheirTexts) {
  const FGloamNameConstants& C = GetGloamNameConstants();
  const struct {
    FName Constant;
    const char* Text;
  } Names[] = {{C.Dresk_VN, "Dresk_VN"},
               {C.LightSource_fBlendRatio, "LightSource_fBlendRatio"},
               {C.LightSource_ePosition, "lightsource_eposition"},
               {C.Base_bEnableLightSource, "Base_bEnableLightSource"},
               {C.Crossbow_LightSource, "Crossbow_LightSource"},
               {C.LightSourceHoldBlendNode, "//LightSourceHoldBlendNode"}};
  for (const auto& Name : Names) {
    EXPECT_FALSE(Name.Constant.IsNone()) << Name.Text;
    EXPECT_EQ(Name.Constant, FName(Name.Text)) << Name.Text;
  }
  EXPECT_STREQ(*C.HLMMenu_ConfirmAction_Submit, "HLMMenu_ConfirmAction_Submit");
  EXPECT_STREQ(*C.HollowdameIcon, "HollowdameIcon");
  // A second start-up changes nothing.
  const FName Before = C.Dresk_VN;
  InitGloamNameConstants();
  EXPECT_EQ(GetGloamNameConstants().Dresk_VN, Before);
}
