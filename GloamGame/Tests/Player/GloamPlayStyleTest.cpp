// Play-style scoring: the dominant style of three scores, the weighted scores of a mission's
// statistics, the statistic id of an objective by its quest's kind and game flow entry, and what
// the stats tracker records when an objective completes or an optional objective is achieved.
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayStyle.h"
#include "GloamStatsTracker.h"
#include "TestLevelBuilder.h"
#include "UnObjectReferencer.h"
#include "UnString.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The scores stand in the order ClassicGloam, Opportunist, Predator. A lead of 0.01 (0.34 over
// 0.33) is within the margin and gives Hybrid, while 0.03 (0.36 over 0.33) is enough. The lead
// must hold over both others, so two equal top scores give Hybrid however far behind the third is,
// and so do three zeros.
TEST(PlayStyleTest, TheDominantStyleMustLeadBothOthersByMoreThanTheMargin) {
  const struct {
    FLOAT Scores[3];
    INT Expected;
  } Cases[] = {
      {{0.34f, 0.33f, 0.33f}, GLOAMPLAYSTYLE_Hybrid},
      {{0.36f, 0.33f, 0.31f}, GLOAMPLAYSTYLE_ClassicGloam},
      {{0.2f, 0.4f, 0.4f}, GLOAMPLAYSTYLE_Hybrid},  // a tie at the top
      {{0.2f, 0.5f, 0.3f}, GLOAMPLAYSTYLE_Opportunist},
      {{0.1f, 0.3f, 0.6f}, GLOAMPLAYSTYLE_Predator},
      {{0.4f, 0.1f, 0.5f}, GLOAMPLAYSTYLE_Predator},
      {{0.f, 0.f, 0.f}, GLOAMPLAYSTYLE_Hybrid},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(SelectDominantPlayStyle(Case.Scores), Case.Expected) << Case.Scores[0] << " " << Case.Scores[1] << " " << Case.Scores[2];
  }
  // The names are indexed by the same constants as the styles, Hybrid included, so the array needs
  // room for all PLAYSTYLE_NameCount of them.
  FString Names[PLAYSTYLE_NameCount];
  GetPlayStyleNames(Names);
  EXPECT_EQ(Names[GLOAMPLAYSTYLE_Opportunist], FString(TEXT("Opportunist")));
  EXPECT_EQ(Names[GLOAMPLAYSTYLE_Hybrid], FString(TEXT("Hybrid")));
}

// A running game with a game flow whose entries refer to goals of quest data of each kind.
class PlayStyleFlowTest : public testing::Test {
protected:
  // Functions such as GetStatisticId take no game argument, so the test's game is made both the
  // world's game and the global current one. The previous global is kept for TearDown to put back.
  void SetUp() override {
    Level = std::make_unique<FTestLevelBuilder>(TEXT("PlayStyleMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level->GetWorldInfo()->Game = Game;
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Game->mGameFlow = ConstructObject<UGloamGameFlow>(Game);
    Contents = ConstructObject<UObjectReferencer>(Game);
    Tracker = ConstructObject<UGloamStatsTracker>();
    // No other object refers to the tracker, so rooting it keeps a garbage collection during the
    // test from taking it.
    Tracker->AddToRoot();
  }
  // The global is restored before the level goes, so it does not point at a game whose level is
  // already gone.
  void TearDown() override {
    Tracker->RemoveFromRoot();
    GCurrentGameInfo = SavedGame;
    Level.reset();
  }

  // The quest object becomes the goal's outer, and its class is what decides the goal's kind in
  // these tests. The goal is also added to the shared content list, where AddEntry looks up its
  // index, so a goal has to be made before its entry.
  UGloamObjectiveGoal* MakeGoal(UClass* _QuestClass) {
    UObject* Quest = UObject::StaticConstructObject(_QuestClass, Game);
    auto* Goal = ConstructObject<UGloamObjectiveGoal>(Quest);
    Contents->ReferencedObjects.AddItem(Goal);
    return Goal;
  }
  // An entry of the category named _Name for the goal; its weights default to the Predator's
  // counting only kills (the last input).
  FGloamGameFlowEntry& AddEntry(INT _Category, const TCHAR* _Name, UObject* _Content) {
    FGloamGameFlowEntry Entry;
    Entry.Name = FName(_Name);
    Entry.ContentList = Contents;
    Entry.ContentIndex = Contents->ReferencedObjects.FindItemIndex(_Content);
    // AddItem gives the new entry's index, and the result refers to the entry inside the list
    // itself, so a caller can change the weights in place. Adding another entry to the same
    // category may move the list and leave an earlier reference dangling.
    return Game->mGameFlow->mEntryLists[_Category](Game->mGameFlow->mEntryLists[_Category].AddItem(Entry));
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  UObjectReferencer* Contents = nullptr;
  UGloamStatsTracker* Tracker = nullptr;
};

TEST_F(PlayStyleFlowTest, TheStatisticIdComesFromTheEntryOfTheQuestsKind) {
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* HubMission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* Unlisted = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* Side = MakeGoal(UGloamSideContentData::StaticClass());
  UGloamObjectiveGoal* SideInMissions = MakeGoal(UGloamSideContentData::StaticClass());
  UGloamObjectiveGoal* Challenge = MakeGoal(UGloamChallengeData::StaticClass());
  UGloamObjectiveGoal* Job = MakeGoal(UGloamJobData::StaticClass());
  // This goal's outer is the game and not a quest, so there is no quest kind to look up.
  auto* Loose = ConstructObject<UGloamObjectiveGoal>(Game);
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission);
  AddEntry(UGloamGameFlow::CATEGORY_HubMissions, TEXT("District"), HubMission);
  AddEntry(UGloamGameFlow::CATEGORY_SideContent, TEXT("S01"), Side);
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M02"), SideInMissions);
  AddEntry(UGloamGameFlow::CATEGORY_Challenges, TEXT("C01"), Challenge);
  // An entry whose index lies outside its list refers to nothing.
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M03"), Unlisted).ContentIndex = Contents->ReferencedObjects.Num();

  // The quest's kind decides which entry list is searched. A hub place answers the shared id
  // CityHub instead of its entry's name District, and the job gets the same id without having an
  // entry at all. Side content listed among the missions is not found there.
  const struct {
    const char* Name;
    const UGloamObjectiveBase* Objective;
    const TCHAR* Expected;
  } Cases[] = {
      {"a mission's entry", Mission, TEXT("M01")},
      {"a mission place of the hub", HubMission, TEXT("CityHub")},
      {"a mission without an entry", Unlisted, nullptr},
      {"side content", Side, TEXT("S01")},
      {"side content looks only at side content", SideInMissions, nullptr},
      {"a challenge", Challenge, TEXT("C01")},
      {"another kind of quest", Job, TEXT("CityHub")},
      {"no quest data", Loose, nullptr},
      {"no objective", nullptr, nullptr},
  };
  for (const auto& Case : Cases) {
    // An empty name is the answer for "no id", which the table writes as a null string.
    EXPECT_EQ(GetStatisticId(Case.Objective), Case.Expected ? FName(Case.Expected) : FName()) << Case.Name;
  }
  // The same mission answered M01 just above, so only the missing flow can account for the empty
  // name.
  Game->mGameFlow = nullptr;
  EXPECT_EQ(GetStatisticId(Mission), FName()) << "without a game flow";
}

TEST_F(PlayStyleFlowTest, ScoresAreTheStylesSharesOfTheWeightedStatistics) {
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* Side = MakeGoal(UGloamSideContentData::StaticClass());
  // The reference stays valid through the next call, because that one adds to the side content's
  // list and not to the missions'.
  FGloamGameFlowEntry& Entry = AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission);
  AddEntry(UGloamGameFlow::CATEGORY_SideContent, TEXT("S01"), Side);
  // ClassicGloam weighs lights put out (input 1) by 3; Predator weighs counter 3 (input 11) by 1,
  // and the new values less those new to the game (input 3) by 4.
  Entry.PlayStyleWeights[0] = 3.f;
  Entry.PlayStyleWeights[2 * GAMEFLOW_PlayStyleInputs + 10] = 1.f;
  Entry.PlayStyleWeights[2 * GAMEFLOW_PlayStyleInputs + 2] = 4.f;
  FGloamStatsRecord Record;
  Record.Stat27 = 2;
  Record.Stat03 = 2;
  Record.Stat13 = 5;
  Record.Stat14 = 4;
  // The scores start at -1, so a style that was skipped would show; Opportunist has no weight here
  // and must still be written as 0.
  FLOAT Scores[3] = {-1.f, -1.f, -1.f};
  ASSERT_TRUE(ComputePlayStyleScores(Record, Mission, Scores));
  // Raw: ClassicGloam 3/8 * 2, Predator 1/8 * 2 + 4/8 * 1; the shares of their sum 1.5.
  EXPECT_FLOAT_EQ(Scores[0], 0.5f);
  EXPECT_FLOAT_EQ(Scores[1], 0.f);
  EXPECT_FLOAT_EQ(Scores[2], 0.5f);

  // The difference of the two value counters is unsigned: fewer new values than game-new ones
  // make a huge input.
  Record.Stat13 = 0;
  ASSERT_TRUE(ComputePlayStyleScores(Record, Mission, Scores));
  EXPECT_GT(Scores[2], 0.99f);

  // Without weights, or without weighted statistics, no style scores.
  for (FLOAT& Weight : Entry.PlayStyleWeights) Weight = 0.f;
  ASSERT_TRUE(ComputePlayStyleScores(Record, Mission, Scores));
  EXPECT_EQ(Scores[0] + Scores[1] + Scores[2], 0.f);
  EXPECT_EQ(SelectDominantPlayStyle(Scores), GLOAMPLAYSTYLE_Hybrid);
  // Now there is a weight but the record is empty, so the raw scores add up to 0. This second
  // division is avoided in the same way.
  Entry.PlayStyleWeights[5] = 1.f;
  ASSERT_TRUE(ComputePlayStyleScores(FGloamStatsRecord(), Mission, Scores));
  EXPECT_EQ(Scores[0] + Scores[1] + Scores[2], 0.f);

  // Side content has no mission entry: no scores, and the given ones stay.
  Scores[1] = 7.f;
  EXPECT_FALSE(ComputePlayStyleScores(Record, Side, Scores));
  EXPECT_EQ(Scores[1], 7.f);
}

TEST_F(PlayStyleFlowTest, ACompletedObjectiveCountsInItsRecordWithTheStyleItWasPlayedIn) {
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* HubMission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* Side = MakeGoal(UGloamSideContentData::StaticClass());
  // Opportunist weighs chases ended (input 2).
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission).PlayStyleWeights[GAMEFLOW_PlayStyleInputs + 1] = 1.f;
  AddEntry(UGloamGameFlow::CATEGORY_HubMissions, TEXT("District"), HubMission);
  AddEntry(UGloamGameFlow::CATEGORY_SideContent, TEXT("S01"), Side);
  // The record exists before the mission completes and already holds three of what Opportunist
  // weighs. The style is worked out from these statistics at completion.
  Tracker->GetOrAddRecord(FName(TEXT("M01"))).Stat26 = 3;

  // The handler is called directly with the values it expects, the objective first and then a
  // boolean. The count of 2 has to match the array, which lives only as long as the call.
  auto Complete = [&](UObject* _Objective) {
    const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(_Objective), FBroadcastValue::MakeBoolean(TRUE)};
    Tracker->OnStatsMessage(FBroadcastMessage{BROADCAST_ObjectiveCompleted, 2, Values});
  };
  FGloamStatsRecord Copy;
  // A lookup does not make a record; the first completion does that further down. FindStatEntry
  // fills a copy, so it has to be asked again after each change.
  EXPECT_FALSE(Tracker->FindStatEntry(Side, Copy)) << "no record for S01 yet";
  Complete(Mission);
  // The second completion raises the count to 2, while the style's bit is simply set again.
  Complete(Mission);
  ASSERT_TRUE(Tracker->FindStatEntry(Mission, Copy));
  EXPECT_EQ(Copy.Completions, 2);
  EXPECT_EQ(Copy.PlayStyleMask, 1u << GLOAMPLAYSTYLE_Opportunist);

  // Side content counts its completions but has no style; the hub's places and objectives without
  // an id count nothing.
  Complete(Side);
  Complete(HubMission);
  Complete(ConstructObject<UGloamObjectiveGoal>(Game));
  Complete(nullptr);
  ASSERT_TRUE(Tracker->FindStatEntry(Side, Copy));
  EXPECT_EQ(Copy.Completions, 1);
  EXPECT_EQ(Copy.PlayStyleMask, 0u);
  EXPECT_EQ(Tracker->HubRecord.Completions, 0);
  // Two records are left, M01 and S01. The hub place, the goal without an id and the null
  // objective made none.
  EXPECT_EQ(Tracker->MissionRecords.Num(), 2);
}

TEST_F(PlayStyleFlowTest, ARatedGoalsPlayStyleComesFromItsRecordAndItsMissionsWeights) {
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  UGloamObjectiveGoal* Side = MakeGoal(UGloamSideContentData::StaticClass());
  // Predator weighs counter 3 (input 11).
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission).PlayStyleWeights[2 * GAMEFLOW_PlayStyleInputs + 10] = 1.f;
  AddEntry(UGloamGameFlow::CATEGORY_SideContent, TEXT("S01"), Side);
  // GetPlayStyle is not given a tracker, so the records go into the one that GetStatsTracker
  // answers and not into the fixture's own.
  UGloamStatsTracker* Saved = GetStatsTracker();
  ASSERT_TRUE(Saved);
  Mission->mRatePlayStyle = TRUE;
  Side->mRatePlayStyle = TRUE;
  EXPECT_EQ(Mission->GetPlayStyle(), GLOAMPLAYSTYLE_None) << "no record yet";
  // Both goals get the same statistic, so the different answers come from the kind of quest alone.
  Saved->GetOrAddRecord(FName(TEXT("M01"))).Stat03 = 1;
  Saved->GetOrAddRecord(FName(TEXT("S01"))).Stat03 = 1;
  EXPECT_EQ(Mission->GetPlayStyle(), GLOAMPLAYSTYLE_Predator);
  EXPECT_EQ(Side->GetPlayStyle(), GLOAMPLAYSTYLE_None) << "side content is not rated";
  // The record and the weights are still there; without its rating flag the goal has no style all
  // the same.
  Mission->mRatePlayStyle = FALSE;
  EXPECT_EQ(Mission->GetPlayStyle(), GLOAMPLAYSTYLE_None);
  // This tracker is not made by the fixture, so its records are emptied by hand to keep them out
  // of later tests.
  Saved->MissionRecords.Empty();
}

// The objective's slot in its goal is also its style, and the slot's number is the bit set in both
// masks: Predator is 2 and Hybrid is 3, so 0x4 | 0x8 = 0xC. Each achievement is counted in three
// places at once: the goal's record, the profile's and the global one.
TEST_F(PlayStyleFlowTest, AnAchievedOptionalObjectiveMarksItsStyleInItsGoalsRecord) {
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission);
  auto* Predator = ConstructObject<UGloamGloamingObjective>(Mission);
  Predator->OwnerListIndex = GLOAMPLAYSTYLE_Predator;
  auto* Hybrid = ConstructObject<UGloamGloamingObjective>(Mission);
  Hybrid->OwnerListIndex = GLOAMPLAYSTYLE_Hybrid;
  EXPECT_TRUE(Tracker->MarkOptionalObjectiveAchieved(Predator));
  EXPECT_TRUE(Tracker->MarkOptionalObjectiveAchieved(Hybrid));
  const FGloamStatsRecord& Record = Tracker->GetOrAddRecord(FName(TEXT("M01")));
  EXPECT_EQ(Record.CollectibleMaskA, 0xCu);
  EXPECT_EQ(Record.CollectibleMaskB, 0xCu);
  EXPECT_EQ(Record.SpecialItemsCollected, 2);
  EXPECT_EQ(Tracker->ProfileRecord.SpecialItemsCollected, 2);
  EXPECT_EQ(Tracker->GlobalRecord.SpecialItemsCollected, 2);

  // A goal without a statistic id marks nothing.
  auto* Stray = ConstructObject<UGloamGloamingObjective>(ConstructObject<UGloamObjectiveGoal>(Game));
  EXPECT_FALSE(Tracker->MarkOptionalObjectiveAchieved(Stray));
  EXPECT_FALSE(Tracker->MarkOptionalObjectiveAchieved(nullptr));
  EXPECT_EQ(Tracker->GlobalRecord.SpecialItemsCollected, 2);
}

// The objective manager is needed because the goal's state changes carry over to the optional
// objectives registered with it.
TEST_F(PlayStyleFlowTest, ARatedGoalCancelsTheOtherStylesOptionalObjectivesAndClosesTheRestByDefault) {
  Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
  UGloamObjectiveGoal* Mission = MakeGoal(UGloamMissionData::StaticClass());
  Mission->mRatePlayStyle = TRUE;
  AddEntry(UGloamGameFlow::CATEGORY_Missions, TEXT("M01"), Mission).PlayStyleWeights[2 * GAMEFLOW_PlayStyleInputs + 10] = 1.f;
  UGloamStatsTracker* Stats = GetStatsTracker();
  ASSERT_TRUE(Stats);
  // With input 11 weighted for Predator, a single count here makes the goal's rating Predator. The
  // assertion below makes sure of that, since the expected states depend on it.
  Stats->GetOrAddRecord(FName(TEXT("M01"))).Stat03 = 1;
  ASSERT_EQ(Mission->GetPlayStyle(), GLOAMPLAYSTYLE_Predator);
  UGloamGloamingObjective* Optional[4];
  for (INT Slot = 0; Slot < 4; ++Slot) {
    Optional[Slot] = ConstructObject<UGloamGloamingObjective>(Mission);
    // The slot is the style's number, so slot 2 is the one that matches the goal's rating and slot
    // 3 is Hybrid.
    Optional[Slot]->OwnerListIndex = (BYTE)Slot;
    Optional[Slot]->mActivateWhenAdded = TRUE;
    Mission->mGloamingObjectives[Slot] = Optional[Slot];
  }
  // Ending completed does not save a slot of another style; the Hybrid one has no end flag.
  Optional[0]->mEndsCompleted = TRUE;
  Optional[2]->mEndsCompleted = TRUE;
  Game->mObjectiveManager->AddObjective(Mission, FALSE);
  // The goal and its optional objectives are all added before the goal becomes active, so that its
  // activation starts them too.
  for (UGloamGloamingObjective* Entry : Optional) Game->mObjectiveManager->AddObjective(Entry, FALSE);
  ASSERT_TRUE(Mission->SetState(GLOAMOBJ_Active, FALSE));
  for (UGloamGloamingObjective* Entry : Optional) ASSERT_TRUE(IsObjectiveActive(Entry)) << "started with their goal";
  ASSERT_TRUE(Mission->SetState(GLOAMOBJ_Completed, FALSE));
  // Slots 0 and 1 belong to other styles and are canceled, slot 0 in spite of its flag. Slot 2
  // matches and ends completed because of its flag. Slot 3 is not canceled, but without the flag
  // it fails.
  const BYTE Expected[4] = {GLOAMOBJ_Canceled, GLOAMOBJ_Canceled, GLOAMOBJ_Completed, GLOAMOBJ_Failed};
  for (INT Slot = 0; Slot < 4; ++Slot) EXPECT_EQ(GetObjectiveState(Optional[Slot]), Expected[Slot]) << "slot " << Slot;
  Stats->MissionRecords.Empty();
}

}  // namespace
