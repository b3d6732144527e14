// The achievements: their conditions on the statistics, the tracker's checks by name and by
// objective, its unlocks (recorded and paid once, announced every time), its bus requests, its
// checkpoint record, and the editor's name list; then the built-in map, whose level script asks
// for "MustStash" as it loads.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAchievements.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRecordArchives.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSaveSlots.h"
#include "GloamStatsTracker.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnProp.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One announcement, copied out of its message. A field keeps its default when the message carries
// fewer values. Position counts from 1, so 0 means that none was sent.
struct FHeardUnlock {
  INT Channel = 0;
  FName Name;
  UObject* Achievement = nullptr;
  INT Position = 0;
};

// Hears the tracker's announcements.
struct FUnlockListener {
  FUnlockListener() {
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    // Kept through the collections that map loads and checkpoints run.
    Subscriber->AddToRoot();
    Receiver->AddToRoot();
    // The receiver is given the address of Heard and writes through it on each message, so a
    // listener has to stay where it was built for as long as it is bound.
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Heard) {
      FHeardUnlock Heard;
      Heard.Channel = _Message->Channel;
      if (const FBroadcastValue* Name = _Message->GetValue(0)) Heard.Name = Name->GetName();
      if (const FBroadcastValue* Object = _Message->GetValue(1)) Heard.Achievement = Object->GetObject();
      if (const FBroadcastValue* Position = _Message->GetValue(2)) Heard.Position = Position->GetInteger();
      static_cast<std::vector<FHeardUnlock>*>(_Heard)->push_back(Heard);
    }, &Heard, FALSE);
    for (INT Channel : {BROADCAST_AchievementUnlocked, BROADCAST_AchievementRewarded, BROADCAST_AllAchievementsUnlocked}) {
      Subscriber->Subscribe(Channel);
    }
  }
  ~FUnlockListener() {
    // Unbound first: the members are destroyed after this body, and a later message would
    // otherwise write into a vector that is gone.
    Receiver->Unbind();
    Receiver->RemoveFromRoot();
    Subscriber->RemoveFromRoot();
  }
  INT Count(INT _Channel) const {
    INT Count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const FHeardUnlock& Entry : Heard) Count += Entry.Channel == _Channel;
    return Count;
  }
  // The names in order of arrival. Rewards and the message for the full set are left out, so tests
  // can compare the result with a plain list.
  std::vector<FName> UnlockedNames() const {
    std::vector<FName> Names;
    for (const FHeardUnlock& Entry : Heard) {
      if (Entry.Channel == BROADCAST_AchievementUnlocked) Names.push_back(Entry.Name);
    }
    return Names;
  }
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  std::vector<FHeardUnlock> Heard;
};

// A running game with its managers, a tracker with a list of its own, and a hero with an inventory.
class AchievementTrackerTest : public testing::Test {
protected:
  void SetUp() override {
    // Held by pointer so that TearDown can destroy the level itself, after the global no longer
    // points at a game living in it.
    Level = std::make_unique<FTestLevelBuilder>(TEXT("AchievementsMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level->GetWorldInfo()->Game = Game;
    SavedGame = GCurrentGameInfo;
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Tracker = Game->Achievements;
    ASSERT_TRUE(Tracker);
    // An empty list replaces whatever the managers set up, so a test's own Add calls decide which
    // achievements exist, where each stands, and when the list is complete.
    List = ConstructObject<UGloamAchievementsList>(Game);
    Tracker->mAchievementList = List;
    Tracker->mSettings = Settings = ConstructObject<UGloamAchievementSettings>(Game);
    ASSERT_TRUE(GetStatsTracker());
    // The total record is restored in TearDown, so counts made by one test do not reach the
    // conditions of the next.
    SavedTotal = GetStatsTracker()->GlobalRecord;
  }
  void TearDown() override {
    if (GetStatsTracker()) GetStatsTracker()->GlobalRecord = SavedTotal;
    GCurrentGameInfo = SavedGame;
    Level.reset();
  }
  AGloamPawn_Hero* SpawnHero() {
    auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                        AGloamPlayerController::StaticClass()));
    // Gold is paid into the inventory, so a hero spawned without one is given one here. The result
    // is null if the spawn failed, and callers assert on it.
    if (Hero && !Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    return Hero;
  }
  // Appends to the list, so the order of the calls gives the announced positions. A trigger of -1
  // matches none of the objective kinds, which leaves the achievement to be unlocked by name.
  // Without gold there is no reward entry at all.
  UGloamAchievement* Add(FName _Name, INT _Trigger = -1, FLOAT _Gold = 0.f) {
    auto* Achievement = ConstructObject<UGloamAchievement>(Game);
    Achievement->mAchievementName = _Name;
    Achievement->mTriggerType = _Trigger;
    if (_Gold != 0.f) Achievement->mRewards.AddItem({0, _Gold});
    List->ReferencedObjects.AddItem(Achievement);
    return Achievement;
  }
  // Asks for a condition by name alone; the achievement need not be in the list.
  UBOOL Test(FName _Name, const FGloamStatsRecord& _Total, const FGloamStatsRecord& _Current = FGloamStatsRecord()) {
    return Tracker->TestCondition(_Name, _Total, _Current, TRUE, FName(), nullptr);
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  UGloamAchievementTracker* Tracker = nullptr;
  UGloamAchievementsList* List = nullptr;
  UGloamAchievementSettings* Settings = nullptr;
  FGloamStatsRecord SavedTotal;
};

// Thresholds other than the one set here keep their defaults. A fresh counter of 0 reaches a
// threshold of 0, whereas play time has to exceed its threshold, so 0 hours played is not enough
// and 0.5 is.
TEST_F(AchievementTrackerTest, ConditionsReadTheirCountersAgainstTheThresholds) {
  FGloamStatsRecord Fresh;
  FGloamStatsRecord Wrapped;
  Wrapped.Stat03 = 1;
  Wrapped.Stat15 = -1;  // c2 + c14 wraps to 0
  FGloamStatsRecord Played;
  Played.RunActiveTime = 0.5f;
  FGloamStatsRecord Fast;
  Fast.BestTime = 2.f;
  // A best time of 2 s is quicker than these 3 s and passes; for this condition lower is better.
  Settings->mFastFingersSeconds = 3.f;
  const struct {
    FName Name;
    const FGloamStatsRecord* Total;
    UBOOL bExpected;
  } Cases[] = {
      {FName(NAME_HandPulse), &Fresh, TRUE},                 // h1 0 reaches threshold 0
      {FName(NAME_FastFingers), &Fresh, FALSE},              // no lock picked: c31 is still the largest float
      {FName(NAME_FastFingers), &Fast, TRUE},
      {FName(NAME_CommunalGravesEmpty), &Wrapped, TRUE},
      {FName(NAME_PredatoryDrive), &Fresh, FALSE},           // no play time yet
      {FName(NAME_PredatoryDrive), &Played, TRUE},           // any play time beats 0 hours
      {FName(NAME_CodeoftheStreets), &Played, FALSE},        // only through its counter message
      {FName(NAME_MustStash), &Fresh, TRUE},
      {FName(NAME_BreakingDawn), &Fresh, TRUE},
      {FName(NAME_Core_Gold), &Fresh, FALSE},                // no achievement
      {FName(TEXT("MustStash"), 2), &Fresh, FALSE},         // the name's number counts
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Test(Case.Name, *Case.Total), Case.bExpected) << Case.Name.ToString().GetStdString();
  }
}

TEST_F(AchievementTrackerTest, UnlockingTwiceRecordsAndPaysOnceButAnnouncesEachTime) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  UseShippedItemDatabase(Game);
  FUnlockListener Listener;
  // Listed first and never unlocked: it puts MustStash in second place and keeps the list from
  // being complete.
  Add(FName(NAME_TwoFacey));
  UGloamAchievement* Stash = Add(FName(NAME_MustStash), -1, 50.9f);
  AGloamPawn_Hero* Hero = SpawnHero();
  ASSERT_TRUE(Hero && Hero->mInventory);
  // The payment is measured as a difference, so gold the hero may already hold does not matter.
  const INT Gold = Hero->mInventory->GetItemCount(FName(NAME_Core_Gold));

  Tracker->Unlock(Stash);
  Tracker->Unlock(Stash);
  EXPECT_EQ(Tracker->mUnlockedNames.Num(), 1);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(NAME_Core_Gold)), Gold + 50) << "paid once, truncated";
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementRewarded), 1);
  ASSERT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 2);
  // The last message heard comes from the second unlock, which sends the announcement and no
  // reward.
  EXPECT_EQ(Listener.Heard.back().Name, FName(NAME_MustStash));
  EXPECT_EQ(Listener.Heard.back().Achievement, Stash);
  EXPECT_EQ(Listener.Heard.back().Position, 2) << "its place in the list, from 1";
  EXPECT_EQ(Listener.Count(BROADCAST_AllAchievementsUnlocked), 0);
}

TEST_F(AchievementTrackerTest, WithoutAHeroNothingIsRecordedYetTheUnlockIsAnnounced) {
  FUnlockListener Listener;
  UGloamAchievement* Stash = Add(FName(NAME_MustStash), -1, 10.f);
  // The record and the reward need a hero. The announcement does not, so listeners hear of an
  // unlock that the tracker has not kept.
  Tracker->Unlock(Stash);
  EXPECT_EQ(Tracker->mUnlockedNames.Num(), 0);
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementRewarded), 0);
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 1);
  // With the hero, the only achievement of the list makes them all.
  ASSERT_TRUE(SpawnHero());
  // The earlier attempt left no record, so this one counts as the first. One recorded name against
  // a list of one sends the message for the full set.
  Tracker->Unlock(Stash);
  EXPECT_EQ(Listener.Count(BROADCAST_AllAchievementsUnlocked), 1);
}

// The kind of quest decides which triggers are checked. Mission and side content first check their
// own kind and then the shared one, so TwoFacey comes last although it was added first. A job has
// its own kind alone, and a tutorial has none.
TEST_F(AchievementTrackerTest, ObjectiveCompletionsCheckTheirTriggerKindsInOrder) {
  FUnlockListener Listener;
  Add(FName(NAME_TwoFacey), ACHIEVEMENTTRIGGER_MissionOrSideContentObjective);
  Add(FName(NAME_MakeHeist), ACHIEVEMENTTRIGGER_MissionObjective);
  Add(FName(NAME_MakingEnemies), ACHIEVEMENTTRIGGER_SideContentObjective);
  Add(FName(NAME_SectAndTheCity), ACHIEVEMENTTRIGGER_JobObjective);
  const struct {
    UClass* Quest;
    std::vector<FName> Expected;
  } Cases[] = {
      {UGloamMissionData::StaticClass(), {FName(NAME_MakeHeist), FName(NAME_TwoFacey)}},
      {UGloamSideContentData::StaticClass(), {FName(NAME_MakingEnemies), FName(NAME_TwoFacey)}},
      {UGloamJobData::StaticClass(), {FName(NAME_SectAndTheCity)}},
      {UGloamTutorialData::StaticClass(), {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Quest->GetName().GetStdString());
    // Cleared for each case, since TwoFacey is announced for two of them.
    Listener.Heard.clear();
    // The objective is linked to its quest only by its chain of outers: objective, goal, quest.
    // The tracker has to follow that chain to learn the quest's class.
    UObject* Quest = ConstructObject<UObject>(Case.Quest, Game);
    auto* Goal = ConstructObject<UGloamObjectiveGoal>(Quest);
    Tracker->OnObjectiveCompleted(ConstructObject<UGloamObjective>(Goal));
    EXPECT_EQ(Listener.UnlockedNames(), Case.Expected);
  }
}

TEST_F(AchievementTrackerTest, NameChecksDoNothingInChallengeModeWhileObjectiveChecksRun) {
  FUnlockListener Listener;
  Add(FName(NAME_MustStash), ACHIEVEMENTTRIGGER_MissionObjective);
  auto* Challenge = Level->Spawn<AGloamChallengeModeGameInfo>(FVector());
  ASSERT_TRUE(Challenge);
  // Only the current game changes; the tracker and its list stay the same. The name check below is
  // refused because of the kind of game, while the objective check does not ask about it.
  GCurrentGameInfo = Challenge;
  TArray<FName> Names;
  Names.AddItem(FName(NAME_MustStash));
  Tracker->CheckAchievementsByName(Names);
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 0);
  auto* Goal = ConstructObject<UGloamObjectiveGoal>(ConstructObject<UGloamMissionData>(Game));
  Tracker->OnObjectiveCompleted(ConstructObject<UGloamObjective>(Goal));
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 1);
  GCurrentGameInfo = Game;
  // The same call with the same names now goes through, so the game mode was what held it back.
  Tracker->CheckAchievementsByName(Names);
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 2);
}

TEST_F(AchievementTrackerTest, TheStatisticsTrackerAsksForAnEventsNamesOnlyOnAMissionASideQuestOrInTheHub) {
  FUnlockListener Listener;
  Add(FName(NAME_EnvironmentalDisaster));
  // Listed but not tied to this counter. It must stay silent, which shows that a message asks for
  // its own names and not for the whole list.
  Add(FName(NAME_HailofGlass));
  UGloamStatsTracker* Stats = GetStatsTracker();
  FBroadcastMessage Message;
  Message.Channel = STATSMSG_Counter07;
  Stats->OnStatsMessage(Message);
  EXPECT_TRUE(Listener.Heard.empty()) << "outside any of them";
  // The level script's global says that the player is on a mission. The same message, ignored a
  // moment ago, now leads to a check.
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, 1);
  Stats->OnStatsMessage(Message);
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, 0);
  EXPECT_EQ(Listener.UnlockedNames(), std::vector<FName>{FName(NAME_EnvironmentalDisaster)});
}

TEST_F(AchievementTrackerTest, BusRequestsNeedANameAndTheStreetCodeItsThreshold) {
  FUnlockListener Listener;
  Settings->mStreetCodeCount = 8;
  Add(FName(NAME_MustStash));
  // The message only borrows the address of the value, which lasts for this call. That is enough
  // because OnMessage handles it before returning.
  auto Send = [this](INT _Channel, const FBroadcastValue& _Value) {
    FBroadcastMessage Message;
    Message.Channel = _Channel;
    Message.ValueCount = 1;
    Message.Values = &_Value;
    Tracker->OnMessage(Message);
  };
  // The number behind the name, sent as an integer, is not taken for a name.
  Send(BROADCAST_AchievementUnlockRequest, FBroadcastValue::MakeInteger(NAME_MustStash));
  Send(BROADCAST_AchievementUnlockRequest, FBroadcastValue::MakeName(FName(NAME_BreakingDawn)));  // not listed
  Send(BROADCAST_StreetCodeCounter, FBroadcastValue::MakeInteger(9));                              // not listed
  EXPECT_TRUE(Listener.Heard.empty());
  Send(BROADCAST_AchievementUnlockRequest, FBroadcastValue::MakeName(FName(NAME_MustStash)));
  EXPECT_EQ(Listener.UnlockedNames(), std::vector<FName>{FName(NAME_MustStash)});

  Add(FName(NAME_CodeoftheStreets));
  // 7 is below the threshold of 8. The 9 sent next would be enough, but it is a float and the
  // counter is accepted as an integer only, so the count stays at the one unlock made above.
  Send(BROADCAST_StreetCodeCounter, FBroadcastValue::MakeInteger(7));
  Send(BROADCAST_StreetCodeCounter, FBroadcastValue::MakeFloat(9.f));
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 1);
  // Reaching the threshold exactly is enough.
  Send(BROADCAST_StreetCodeCounter, FBroadcastValue::MakeInteger(8));
  EXPECT_EQ(Listener.UnlockedNames().back(), FName(NAME_CodeoftheStreets));
}

TEST_F(AchievementTrackerTest, TheCheckpointRecordKeepsTheNamesAndADamagedCountKeepsThemToo) {
  // Without a hero the two unlocks would not be recorded, and there would be nothing to save.
  ASSERT_TRUE(SpawnHero());
  Tracker->Unlock(Add(FName(NAME_MustStash)));
  Tracker->Unlock(Add(FName(NAME_TwoFacey)));
  TArray<BYTE> Record;
  CreateCheckpointRecord(Record, [&](FArchive& Ar) { Tracker->WriteCheckpointData(Ar); });
  // Emptied so that the names found afterwards can only have come from the record.
  Tracker->mUnlockedNames.Empty();
  ASSERT_TRUE(ApplyCheckpointRecord(Record, [&](FArchive& Ar) { Tracker->ReadCheckpointData(Ar); }));
  ASSERT_EQ(Tracker->mUnlockedNames.Num(), 2);
  EXPECT_EQ(Tracker->mUnlockedNames(1), FName(NAME_TwoFacey));

  // The record begins with the number of names. These two hold a count and nothing more: one far
  // larger than the data behind it, the other negative. Both must be refused before the tracker's
  // list is touched, so the two names restored above remain.
  for (INT Count : {1000000, -1}) {
    TArray<BYTE> Damaged;
    CreateCheckpointRecord(Damaged, [&](FArchive& Ar) { Ar << Count; });
    EXPECT_FALSE(ApplyCheckpointRecord(Damaged, [&](FArchive& Ar) { Tracker->ReadCheckpointData(Ar); })) << Count;
    EXPECT_EQ(Tracker->mUnlockedNames.Num(), 2) << Count;
  }
}

TEST_F(AchievementTrackerTest, TheEditorOffersTheThirtySevenNamesAfterTheBasesValues) {
  UGloamAchievement* Achievement = Add(FName(NAME_MustStash));
  const UProperty* NameProperty = FindField<UProperty>(UGloamAchievement::StaticClass(), TEXT("mAchievementName"));
  const UProperty* Other = FindField<UProperty>(UGloamAchievement::StaticClass(), TEXT("mTriggerType"));
  ASSERT_TRUE(NameProperty && Other);
  TArray<FString> Choices;
  Achievement->GetPropertyValueChoices(NameProperty, Choices);
  // One value from the base class and 37 names. As None takes index 0, each name's index equals
  // its place counted from 1: MustStash at 26 matches the position announced for the shipped list
  // in the map test below.
  ASSERT_EQ(Choices.Num(), 38);
  EXPECT_EQ(Choices(0), FString(TEXT("None"))) << "the base's value first";
  EXPECT_EQ(Choices(1), FString(TEXT("ObsessiveCompulsive")));
  EXPECT_EQ(Choices(26), FString(TEXT("MustStash")));
  EXPECT_EQ(Choices(37), FString(TEXT("PredatoryDrive")));
  TArray<FString> OtherChoices;
  Achievement->GetPropertyValueChoices(Other, OtherChoices);
  // The names are offered for the name property alone; the trigger type gets no choices.
  EXPECT_EQ(OtherChoices.Num(), 0);
}

class TestMapAchievementTest : public FSaveTest {};

TEST_F(TestMapAchievementTest, TheLevelScriptUnlocksMustStashWhichACheckpointKeeps) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // Created before the map, so that it is already subscribed when the level script makes its
  // request.
  FUnlockListener Listener;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAchievementTracker* Tracker = Map.Game->Achievements;
  ASSERT_TRUE(Tracker && Tracker->mAchievementList && Tracker->mSettings) << "the shipped list and settings";
  ASSERT_EQ(Tracker->mAchievementList->ReferencedObjects.Num(), 37);
  // The world's game, as a map's start makes it: a checkpoint load gives it the game's record.
  Map.Level.GetWorldInfo()->Game = Map.Game;
  // Starting play and one short tick let the level script run. The tests of the record and the
  // messages below see the effect of that script alone, as nothing here calls Unlock.
  Map.Level.BeginPlay();
  Map.Level.Tick(0.1f);
  ASSERT_EQ(Tracker->mUnlockedNames.Num(), 1);
  EXPECT_EQ(Tracker->mUnlockedNames(0), FName(NAME_MustStash));
  ASSERT_EQ(Listener.Count(BROADCAST_AchievementUnlocked), 1) << "what the platform manager hears";
  EXPECT_EQ(Listener.Count(BROADCAST_AchievementRewarded), 1);
  const FHeardUnlock& Heard = Listener.Heard.back();
  EXPECT_EQ(Heard.Name, FName(NAME_MustStash));
  EXPECT_EQ(Heard.Achievement, Tracker->FindAchievement(FName(NAME_MustStash)));
  EXPECT_EQ(Heard.Position, 26);

  // SaveCheckpoint and LoadCheckpoint only place a request; ServiceCheckpointRequest carries it
  // out. Each therefore needs its own service call before the next step.
  Engine->SaveCheckpoint(Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  // Emptied after the save, so the final check passes only if the load brings the name back into
  // this same tracker.
  Tracker->mUnlockedNames.Empty();
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  EXPECT_TRUE(Tracker->IsUnlocked(FName(NAME_MustStash)));
}

}  // namespace
