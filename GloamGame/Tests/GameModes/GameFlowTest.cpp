// The game flow database: content lookups through ContentList and ContentIndex, the totals of an
// entry's records (per-level records only against the world's own levels), the name hashes its
// save stores, and the loading screens of a location.
#include "GloamGameFlow.h"

#include "GloamMissionData.h"
#include "TestLevelBuilder.h"
#include "UnObjectReferencer.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Fixture with one flow object and a content list of two missions that all entries made by Add
// share. Entries differ by category, name and ContentIndex, so a test picks an entry's content by
// its index alone.
class GameFlowTest : public testing::Test {
protected:
  void SetUp() override {
    Flow = ConstructObject<UGloamGameFlow>(UObject::GetTransientPackage());
    Contents = ConstructObject<UObjectReferencer>(Flow);
    for (INT Index = 0; Index < 2; ++Index) Contents->ReferencedObjects.AddItem(ConstructObject<UGloamMissionData>(Flow));
  }
  // The returned reference points into the category's array. Another Add to the same category may
  // move that array, so finish with the reference first; adding to other categories leaves it
  // valid.
  FGloamGameFlowEntry& Add(INT _Category, const TCHAR* _Name, INT _ContentIndex = 0) {
    TArray<FGloamGameFlowEntry>& List = Flow->mEntryLists[_Category];
    FGloamGameFlowEntry& Entry = List(List.AddZeroed());
    Entry.Name = FName(_Name);
    Entry.ContentList = Contents;
    Entry.ContentIndex = _ContentIndex;
    return Entry;
  }
  // Gives every record a Values[1] of 0.5, so a sum shows how many records were counted. The
  // reference follows the same rule as Add's: another record on this entry may invalidate it.
  static FGloamGameFlowRecord& AddRecord(FGloamGameFlowEntry& _Entry, INT _Loot) {
    FGloamGameFlowRecord& Record = _Entry.Records(_Entry.Records.AddZeroed());
    Record.Stats.Counters[0] = _Loot;
    Record.Stats.Values[1] = 0.5f;
    return Record;
  }
  UGloamGameFlow* Flow = nullptr;
  UObjectReferencer* Contents = nullptr;
};

TEST_F(GameFlowTest, AContentIndexOutsideTheListNeverMatches) {
  UObject* Second = Contents->ReferencedObjects(1);
  Add(UGloamGameFlow::CATEGORY_Missions, TEXT("Beyond"), 2);
  Add(UGloamGameFlow::CATEGORY_Missions, TEXT("Below"), -1);
  // Looking up null must not match the entries whose index, 2 or -1, lies outside the two-element
  // list.
  EXPECT_EQ(UGloamGameFlow::FindStatsEntryForObject(Flow->mEntryLists[0], nullptr), nullptr);
  // Starts at a value that is no valid result here, so the check below proves that a failed search
  // writes INDEX_NONE.
  INT Index = 7;
  EXPECT_EQ(Flow->FindEntryForObjectInAnyCategory(Second, &Index), nullptr);
  EXPECT_EQ(Index, INDEX_NONE);
  Add(UGloamGameFlow::CATEGORY_Challenges, TEXT("First"), 0);
  const FGloamGameFlowEntry& Found = Add(UGloamGameFlow::CATEGORY_Challenges, TEXT("Second"), 1);
  EXPECT_EQ(Flow->FindEntryForObjectInAnyCategory(Second, &Index), &Found);
  EXPECT_EQ(Index, 1) << "the index is the one in its category";
  EXPECT_EQ(Flow->GetMapNameOfContent(Second), NAME_None) << "a mission only among the challenges has no map";
  Add(UGloamGameFlow::CATEGORY_HubMissions, TEXT("HubPlace"), 1);
  EXPECT_EQ(Flow->GetMapNameOfContent(Second), FName(TEXT("CityHub")));
  EXPECT_EQ(Flow->GetMapNameOfContent(Flow), FName(TEXT("CityHub"))) << "content of another class";
}

TEST_F(GameFlowTest, PerLevelRecordsCountOnlyTheLoadedLevelsOfAWorldWithAsManyLevels) {
  FTestLevelBuilder Level;
  AWorldInfo* Info = Level.GetWorld()->GetWorldInfo();
  ASSERT_TRUE(Info);
  // The world's own streaming list is put aside and restored at the end, so that it is not left
  // holding this test's levels.
  const TArray<ULevelStreaming*> Saved = Info->StreamingLevels;
  Info->StreamingLevels.Empty();
  for (INT Index = 0; Index < 6; ++Index) {
    auto* Streaming = ConstructObject<ULevelStreamingKismet>(Flow);
    // Levels 0, 2 and 4 count as loaded, while 1, 3 and 5 have no level behind them.
    if (Index % 2 == 0) Streaming->LoadedLevel = Level.GetLevel();
    Info->StreamingLevels.AddItem(Streaming);
  }
  FGloamGameFlowEntry& Entry = Add(UGloamGameFlow::CATEGORY_Missions, TEXT("Mission"));
  AddRecord(Entry, 3);
  FGloamGameFlowRecord& PerLevel = AddRecord(Entry, 1000);
  PerLevel.RecordFlags = FGloamGameFlowRecord::RECORD_PerLevel;
  PerLevel.LevelStats.AddZeroed(5);
  for (INT Index = 0; Index < 5; ++Index) PerLevel.LevelStats(Index).Counters[0] = 10 * (Index + 1);
  FGloamGameFlowStats Totals;
  Totals.Counters[3] = 99;
  UGloamGameFlow::SumEntryStats(Entry, Totals, Level.GetWorld());
  EXPECT_EQ(Totals.Counters[0], 3) << "5 blocks in a world of 6 levels add nothing";
  EXPECT_EQ(Totals.Counters[3], 0) << "the totals start from zero";
  // The per-level record's own 0.5 is left out as well; counting it would give 1.
  EXPECT_FLOAT_EQ(Totals.Values[1], 0.5f);
  PerLevel.LevelStats.AddZeroed();
  PerLevel.LevelStats(5).Counters[0] = 60;
  UGloamGameFlow::SumEntryStats(Entry, Totals, Level.GetWorld());
  // Now that blocks and levels both number six, the even blocks add 10, 30 and 50 to the plain
  // record's 3, making 93. The record's own 1000 stays out until no world is given, when the sum
  // is 3 + 1000.
  EXPECT_EQ(Totals.Counters[0], 3 + 10 + 30 + 50) << "levels 0, 2 and 4 are loaded";
  UGloamGameFlow::SumEntryStats(Entry, Totals, nullptr);
  EXPECT_EQ(Totals.Counters[0], 1003) << "without a world the record's own counters";
  Info->StreamingLevels = Saved;
}

TEST_F(GameFlowTest, PreSaveHashesTheNamesOfMissionsSideContentAndChallengesOnly) {
  Add(UGloamGameFlow::CATEGORY_Missions, TEXT("Mission"));
  Add(UGloamGameFlow::CATEGORY_Challenges, TEXT("GloamChallengeMap"));
  Add(UGloamGameFlow::CATEGORY_HubMissions, TEXT("Hub"));
  Flow->PreSave();
  EXPECT_EQ(Flow->mEntryLists[2](0).NameHash, 248647884) << "the case-insensitive hash, masked to 31 bits";
  EXPECT_EQ(Flow->mEntryLists[2](0).NameHash, UGloamGameFlow::HashEntryName(FName(TEXT("GLOAMCHALLENGEMAP"))));
  EXPECT_GT(Flow->mEntryLists[0](0).NameHash, 0);
  // Hub missions are skipped by PreSave, so the hash keeps the zero that AddZeroed gave it.
  EXPECT_EQ(Flow->mEntryLists[4](0).NameHash, 0);
}

TEST_F(GameFlowTest, LoadingScreensComeFromTheLocationsRecordsAndNoneGiveAnEmptyName) {
  EXPECT_EQ(Flow->GetRandomLoadingScreen(FName(TEXT("Unique_Location_MainMenu"))), FString());
  FGloamGameFlowEntry& Menu = Add(UGloamGameFlow::CATEGORY_LoadingScreens, TEXT("Unique_Location_MainMenu"));
  AddRecord(Menu, 0).LoadingScreens.AddItem(TEXT("LS_A"));
  FGloamGameFlowRecord& Second = AddRecord(Menu, 0);
  Second.RecordName = FName(TEXT("Docks"));
  Second.LoadingScreens.AddItem(TEXT("LS_B"));
  Second.LoadingScreens.AddItem(TEXT("LS_C"));
  TArray<FString> Screens;
  // A leftover element shows that the list is emptied before it is filled: the location's two
  // records give 1 + 2 = 3 screens, and the later lookup by record name gives 2, not 5.
  Screens.AddItem(TEXT("stale"));
  Flow->GetLoadingScreensForLocation(FName(TEXT("Unique_Location_MainMenu")), Screens);
  ASSERT_EQ(Screens.Num(), 3);
  EXPECT_EQ(Screens(0), FString(TEXT("LS_A")));
  Flow->GetLoadingScreensForRecordName(FName(TEXT("Docks")), Screens);
  EXPECT_EQ(Screens.Num(), 2);
  EXPECT_EQ(Flow->GetRandomLoadingScreenForRecordName(FName(TEXT("Nowhere"))), FString());
}

// Missions 2 and hub missions 7 make 9, and asking for all adds the excluded side content's 5 for
// 14. The challenge's 100 is in neither total.
TEST_F(GameFlowTest, RecordTotalsLeaveOutExcludedEntriesUnlessAllAreAsked) {
  AddRecord(Add(UGloamGameFlow::CATEGORY_Missions, TEXT("A")), 0).TotalCount = 2;
  FGloamGameFlowEntry& Excluded = Add(UGloamGameFlow::CATEGORY_SideContent, TEXT("B"));
  AddRecord(Excluded, 0).TotalCount = 5;
  // A non-null reference is what marks the entry as excluded; the flow object is simply one at
  // hand.
  Excluded.TotalsExclusion = Flow;
  AddRecord(Add(UGloamGameFlow::CATEGORY_Challenges, TEXT("C")), 0).TotalCount = 100;
  AddRecord(Add(UGloamGameFlow::CATEGORY_HubMissions, TEXT("D")), 0).TotalCount = 7;
  EXPECT_EQ(Flow->CountRecordTotals(FALSE), 9);
  EXPECT_EQ(Flow->CountRecordTotals(TRUE), 14);
  FGloamGameFlowEntry Out;
  EXPECT_TRUE(Flow->FindEntryByNameInAnyCategory(FName(TEXT("D")), Out));
  EXPECT_EQ(Out.Records(0).TotalCount, 7);
  EXPECT_FALSE(Flow->AreEntryItemsComplete(FName(TEXT("Missing"))));
  EXPECT_FALSE(Flow->AreEntryItemsComplete(FName(TEXT("A")))) << "its items are no completed objectives";
}

}  // namespace
