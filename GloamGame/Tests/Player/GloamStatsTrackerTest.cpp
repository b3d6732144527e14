// The statistics tracker: which records a message updates, the channels' effects, play time, the
// fixed and mission records, collectibles, and its saves.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamStatsTracker.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// A mission table of one entry: the package "StatsMissionMap" is mission "M01".
class UTestMissionStatsTracker : public UGloamStatsTracker {
  DECLARE_CLASS(UTestMissionStatsTracker, UGloamStatsTracker, 0, GloamStatsTrackerTest)

public:
  // Gives an id for one package name only and the none name for the rest. SetUp builds its level
  // under that same name, so a test on a mission gets its record as "M01" without a mission table
  // from content.
  FName FindMissionId(FName _LevelPackage) const override {
    return _LevelPackage == FName(TEXT("StatsMissionMap")) ? FName(TEXT("M01")) : FName();
  }
};
IMPLEMENT_CLASS(UTestMissionStatsTracker) {}

namespace {

// The message borrows the vector's storage and copies nothing, so the vector must outlive every
// use of the result. Send meets this because its parameter lives until the handler returns. An
// empty vector gives a null pointer with a count of 0.
FBroadcastMessage Message(INT _Channel, const std::vector<FBroadcastValue>& _Values) {
  FBroadcastMessage Result;
  Result.Channel = _Channel;
  Result.ValueCount = (INT)_Values.size();
  Result.Values = _Values.empty() ? nullptr : _Values.data();
  return Result;
}

class GloamStatsTrackerTest : public testing::Test {
protected:
  void SetUp() override {
    // The class has to be registered as native package content before ConstructObject below asks
    // for it.
    UObject::StaticRegisterNativePackage(TEXT("GloamStatsTrackerTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestMissionStatsTracker>(); });
    Level = std::make_unique<FTestLevelBuilder>(TEXT("StatsMissionMap"));
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The tracker finds the running game through the world info: with this pointer null,
    // GetStoryProgress answers 0 whatever the records hold.
    Level->GetWorldInfo()->Game = Game;
    Tracker = ConstructObject<UTestMissionStatsTracker>();
    // The fixture holds the tracker by a plain pointer, which the garbage collector does not see.
    // The root set keeps it alive until TearDown takes it out again.
    Tracker->AddToRoot();
  }
  void TearDown() override {
    Tracker->RemoveFromRoot();
    Level.reset();
  }
  // Writes both globals on each call, so at most one context is on and nothing stays from an
  // earlier call; null switches both off. The match compares pointers, not text, so pass one of
  // the GLOBALVAR_ constants itself.
  void SetContext(const TCHAR* _Global) {
    for (const TCHAR* Name : {GLOBALVAR_PlayerOnMission, GLOBALVAR_PlayerInHub}) {
      Game->mLevelScriptGlobals.SetValue(Name, _Global && Name == _Global ? 1 : 0);
    }
  }
  // Calls the handler directly and goes round the bus, so the tests that use it need no
  // Initialize. The one test of the subscription publishes for real.
  void Send(INT _Channel, const std::vector<FBroadcastValue>& _Values = {}) {
    Tracker->OnStatsMessage(Message(_Channel, _Values));
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  UTestMissionStatsTracker* Tracker = nullptr;
};

using FV = FBroadcastValue;

TEST_F(GloamStatsTrackerTest, EachChannelUpdatesTheProfileGlobalAndCurrentRecordsAlike) {
  struct FCase {
    const char* Name;
    INT Channel;
    // Order matters: for health and item counts the new value comes before the old one. Health 80,
    // 50 is a gain of 30 and 50, 80 a loss of 30; gold 70, 20 is 50 gained and 5, 20 is 15 spent.
    std::vector<FBroadcastValue> Values;
    // Reads one field as a FLOAT, so that integer counters and float totals fit in the same table
    // and the same comparison.
    std::function<FLOAT(const FGloamStatsRecord&)> Field;
    FLOAT Expected;
  } const Cases[] = {
      {"counter", STATSMSG_Counter01, {}, [](const FGloamStatsRecord& R) { return (FLOAT)R.Stat01; }, 1},
      {"counter 36", STATSMSG_Counter36, {}, [](const FGloamStatsRecord& R) { return (FLOAT)R.Stat36; }, 1},
      {"a light put out", BROADCAST_LightExtinguished, {}, [](const FGloamStatsRecord& R) { return (FLOAT)R.Stat27; }, 1},
      {"kind 1", BROADCAST_SearchCompleted, {FV::MakeObject(nullptr), FV::MakeInteger(1)}, [](const FGloamStatsRecord& R) { return (FLOAT)R.Stat30; }, 1},
      {"kind 1 is not kind 0", BROADCAST_SearchCompleted, {FV::MakeObject(nullptr), FV::MakeInteger(1)},
       [](const FGloamStatsRecord& R) { return (FLOAT)R.Stat29; }, 0},
      {"health gained", BROADCAST_HeroHealthChanged, {FV::MakeFloat(80.f), FV::MakeFloat(50.f)},
       [](const FGloamStatsRecord& R) { return R.HealthGained; }, 30},
      {"health lost", BROADCAST_HeroHealthChanged, {FV::MakeFloat(50.f), FV::MakeFloat(80.f)},
       [](const FGloamStatsRecord& R) { return R.HealthLost; }, 30},
      {"value lost", STATSMSG_ValueChanged, {FV::MakeFloat(-2.5f)}, [](const FGloamStatsRecord& R) { return R.ValueLost; }, 2.5f},
      {"gold gained", BROADCAST_ItemCountChanged,
       {FV::MakeName(FName(TEXT("Core_Gold"))), FV::MakeInteger(70), FV::MakeInteger(20)},
       [](const FGloamStatsRecord& R) { return (FLOAT)R.GoldGained; }, 50},
      {"gold spent", BROADCAST_ItemCountChanged,
       {FV::MakeName(FName(TEXT("Core_Gold"))), FV::MakeInteger(5), FV::MakeInteger(20)},
       [](const FGloamStatsRecord& R) { return (FLOAT)R.GoldSpent; }, 15},
      {"experience lost is not counted", BROADCAST_ItemCountChanged,
       {FV::MakeName(FName(TEXT("Core_XP"))), FV::MakeInteger(5), FV::MakeInteger(20)},
       [](const FGloamStatsRecord& R) { return (FLOAT)(R.ExperienceGained + R.GoldSpent); }, 0},
      {"another item", BROADCAST_ItemCountChanged,
       {FV::MakeName(FName(TEXT("Core_Arrow"))), FV::MakeInteger(9), FV::MakeInteger(1)},
       [](const FGloamStatsRecord& R) { return (FLOAT)(R.ExperienceGained + R.GoldGained); }, 0},
  };
  for (const TCHAR* Context : {GLOBALVAR_PlayerInHub, GLOBALVAR_PlayerOnMission}) {
    for (const FCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << Case.Name << (Context == GLOBALVAR_PlayerInHub ? " in the hub" : " on a mission"));
      // Each case must start from zero, because the profile and global records count in both
      // contexts. Without the reset the 50 gold gained in the hub would read 100 after the same
      // case on the mission.
      Tracker->ResetFixedRecords();
      Tracker->MissionRecords.Empty();
      SetContext(Context);
      Send(Case.Channel, Case.Values);
      // Both branches are lvalues, so this binds to the tracker's own record and makes no copy;
      // the address comparison below depends on that. It is taken after Send, when the message has
      // already had its chance to create the mission's record.
      const FGloamStatsRecord& Current =
          Context == GLOBALVAR_PlayerInHub ? Tracker->HubRecord : Tracker->GetOrAddRecord(FName(TEXT("M01")));
      EXPECT_EQ(&Tracker->GetCurrentRecord(), &Current);
      EXPECT_FLOAT_EQ(Case.Field(Tracker->ProfileRecord), Case.Expected);
      EXPECT_FLOAT_EQ(Case.Field(Tracker->GlobalRecord), Case.Expected);
      EXPECT_FLOAT_EQ(Case.Field(Current), Case.Expected);
      // The default record counts only when neither context is on, so here it must stay untouched.
      EXPECT_FLOAT_EQ(Case.Field(Tracker->DefaultRecord), 0);
    }
  }
}

TEST_F(GloamStatsTrackerTest, GoldTotalsStopAtTheLargestCountInsteadOfWrapping) {
  SetContext(GLOBALVAR_PlayerInHub);
  // The head start of 100 is what forces the clamp: 100 plus the largest INT would overflow. The
  // hub record starts at 0 and reaches the same limit exactly, without needing it.
  Tracker->GlobalRecord.GoldGained = 100;
  Send(BROADCAST_ItemCountChanged, {FV::MakeName(FName(TEXT("Core_Gold"))), FV::MakeInteger(std::numeric_limits<INT>::max()), FV::MakeInteger(0)});
  EXPECT_EQ(Tracker->GlobalRecord.GoldGained, std::numeric_limits<INT>::max());
  EXPECT_EQ(Tracker->HubRecord.GoldGained, std::numeric_limits<INT>::max());
  // The count falls from the largest INT to 0, so the whole amount is booked as spent, the largest
  // single loss that starts from a positive count and ends at 0.
  Send(BROADCAST_ItemCountChanged, {FV::MakeName(FName(TEXT("Core_Gold"))), FV::MakeInteger(0), FV::MakeInteger(std::numeric_limits<INT>::max())});
  EXPECT_EQ(Tracker->HubRecord.GoldSpent, std::numeric_limits<INT>::max());
}

TEST_F(GloamStatsTrackerTest, AnInitialisedTrackerHearsItsChannelsOnTheBus) {
  SetContext(GLOBALVAR_PlayerInHub);
  UBroadcastPublisher* Publisher = ConstructObject<UBroadcastPublisher>(Tracker);
  Publisher->SetChannel(STATSMSG_Counter01);
  Publisher->PublishEmpty(STATSMSG_Counter01);
  // A message published before Initialize is lost to the tracker and not kept for later: the count
  // is still 1, not 2, after the second publish below.
  EXPECT_EQ(Tracker->HubRecord.Stat01, 0) << "not listening before Initialize";
  Tracker->Initialize();
  // The second call is deliberate. Initialize must be repeatable without subscribing twice, or the
  // single publish below would count 2.
  Tracker->Initialize();
  Publisher->SetChannel(STATSMSG_Counter01);
  Publisher->PublishEmpty(STATSMSG_Counter01);
  EXPECT_EQ(Tracker->HubRecord.Stat01, 1);
  EXPECT_EQ(Tracker->ProfileRecord.Stat01, 1);
}

TEST_F(GloamStatsTrackerTest, WithoutAContextTheDefaultRecordCountsAndDamageClearsOnlyTheCurrentRun) {
  SetContext(nullptr);
  // Both flags are set first, so that the one cleared by the damage can be told from the one that
  // survives it.
  Tracker->DefaultRecord.bNoHealthLost = Tracker->ProfileRecord.bNoHealthLost = 1;
  // These values are integers where the table above sends floats; the tracker has to accept both.
  // The fall from 60 to 40 gives 20 health lost.
  Send(BROADCAST_HeroHealthChanged, {FV::MakeInteger(40), FV::MakeInteger(60)});
  EXPECT_FLOAT_EQ(Tracker->DefaultRecord.HealthLost, 20);
  EXPECT_EQ(Tracker->DefaultRecord.bNoHealthLost, 0);
  EXPECT_EQ(Tracker->ProfileRecord.bNoHealthLost, 1);
  // With no context the message goes to the default record and must not create a mission record as
  // a side effect.
  EXPECT_EQ(Tracker->MissionRecords.Num(), 0);
}

TEST_F(GloamStatsTrackerTest, ANameAndAContextValueCountOnce) {
  SetContext(GLOBALVAR_PlayerInHub);
  // The second round repeats the same name and value, so each counter checked below would read 2
  // if repeats were counted.
  for (INT Round = 0; Round < 2; ++Round) {
    Send(STATSMSG_NewName, {FV::MakeName(FName(TEXT("Cache_Tower")))});
    Send(STATSMSG_NewContextAndTrackerValue, {FV::MakeInteger(7)});
  }
  // The none name is not a find: Stat33 stays at the 1 that "Cache_Tower" gave it.
  Send(STATSMSG_NewName, {FV::MakeName(FName())});
  EXPECT_EQ(Tracker->GlobalRecord.Stat33, 1);
  EXPECT_EQ(Tracker->HubRecord.Stat13, 1);
  EXPECT_EQ(Tracker->HubRecord.Stat14, 1);
  // On a mission the value is new to the mission's set but not to the whole game's.
  SetContext(GLOBALVAR_PlayerOnMission);
  Send(STATSMSG_NewContextAndTrackerValue, {FV::MakeInteger(7)});
  // Stat13 counts a value new to the current context's set, Stat14 one new to the whole tracker.
  // The 7 adds 1 to Stat13 in the hub and 1 on the mission, making 2, while Stat14 keeps the 1
  // from the hub.
  EXPECT_EQ(Tracker->GlobalRecord.Stat13, 2);
  EXPECT_EQ(Tracker->GlobalRecord.Stat14, 1);
}

TEST_F(GloamStatsTrackerTest, TheBestTimeOnlyGoesDownAndASuccessOffersNone) {
  SetContext(GLOBALVAR_PlayerInHub);
  // An unset best time is a marker value and not 0; a 0 could never be beaten by a lower time.
  EXPECT_EQ(Tracker->HubRecord.BestTime, FGloamStatsRecord::NoBestTime());
  Send(BROADCAST_LockPicked, {FV::MakeObject(nullptr), FV::MakeInteger(0), FV::MakeFloat(12.f)});
  Send(BROADCAST_LockPicked, {FV::MakeObject(nullptr), FV::MakeInteger(0), FV::MakeFloat(20.f)});
  // The time of 1 would beat 12, but the integer 1 marks this message as a success, so its time is
  // ignored. The three messages leave a best time of 12, with Stat24 at 3 for all of them and
  // Stat25 at 1 for this one.
  Send(BROADCAST_LockPicked, {FV::MakeObject(nullptr), FV::MakeInteger(1), FV::MakeFloat(1.f)});
  for (const FGloamStatsRecord* Record : {&Tracker->ProfileRecord, &Tracker->GlobalRecord, &Tracker->HubRecord}) {
    EXPECT_FLOAT_EQ(Record->BestTime, 12.f);
    EXPECT_EQ(Record->Stat24, 3);
    EXPECT_EQ(Record->Stat25, 1);
  }
}

TEST_F(GloamStatsTrackerTest, RecordsAreFoundByIdAndANewGameKeepsOnlyTheProfile) {
  FGloamStatsRecord Copy;
  // A lookup by id reports a miss and creates nothing, unlike GetOrAddRecord, which adds the
  // record it does not find. The count of 1 further down confirms it.
  EXPECT_FALSE(Tracker->CopyRecordById(FName(TEXT("M02")), Copy));
  FGloamStatsRecord& Mission = Tracker->GetOrAddRecord(FName(TEXT("M02")));
  Mission.Stat05 = 4;
  EXPECT_EQ(&Tracker->GetOrAddRecord(FName(TEXT("M02"))), &Mission);
  // The none name and "CityHub" lead to fixed records held outside MissionRecords, so asking for
  // them adds no entry there.
  EXPECT_EQ(&Tracker->GetOrAddRecord(FName()), &Tracker->DefaultRecord);
  EXPECT_EQ(&Tracker->GetOrAddRecord(FName(TEXT("CityHub"))), &Tracker->HubRecord);
  ASSERT_TRUE(Tracker->CopyRecordById(FName(TEXT("M02")), Copy));
  EXPECT_EQ(Copy.Stat05, 4);
  EXPECT_TRUE(Tracker->CopyRecordById(FName(TEXT("Global")), Copy));
  EXPECT_EQ(Copy.mStatId, FName(TEXT("Global")));
  EXPECT_EQ(Tracker->MissionRecords.Num(), 1) << "copies make no record";

  Tracker->ProfileRecord.Stat01 = Tracker->GlobalRecord.Stat01 = 3;
  // Clearing the flags first makes the later check mean something: the fresh flag can only be back
  // because the new game set it.
  Tracker->GlobalRecord.RecordFlags = 0;
  // This message, which carries no values, starts the new game: the global record is reset but
  // keeps its id, the mission records go, and the profile stays.
  Send(BROADCAST_EngineMapLoaded);
  EXPECT_EQ(Tracker->ProfileRecord.Stat01, 3);
  EXPECT_EQ(Tracker->GlobalRecord.Stat01, 0);
  EXPECT_EQ(Tracker->GlobalRecord.mStatId, FName(TEXT("Global")));
  EXPECT_EQ(Tracker->GlobalRecord.RecordFlags & FGloamStatsRecord::FLAG_Fresh, FGloamStatsRecord::FLAG_Fresh);
  EXPECT_EQ(Tracker->MissionRecords.Num(), 0);
}

TEST_F(GloamStatsTrackerTest, ACollectibleSetsItsBitInItsMissionAndCountsEverywhere) {
  // No context is set in this test: the mission comes from the object passed in, here the game
  // spawned in "StatsMissionMap". Index 31 sets 1 << 31 and index 0 sets 1, which together make
  // 0x80000001 in both masks.
  EXPECT_TRUE(Tracker->MarkCollected(Game, 31));
  EXPECT_TRUE(Tracker->MarkCollected(Game, 0));
  const FGloamStatsRecord& Mission = Tracker->GetOrAddRecord(FName(TEXT("M01")));
  EXPECT_EQ(Mission.CollectibleMaskA, 0x80000001u);
  EXPECT_EQ(Mission.CollectibleMaskB, 0x80000001u);
  EXPECT_EQ(Mission.SpecialItemsCollected, 2);
  EXPECT_EQ(Tracker->ProfileRecord.SpecialItemsCollected, 2);
  EXPECT_EQ(Tracker->GlobalRecord.SpecialItemsCollected, 2);
  // Past the masks' bits, or without a mission, nothing is marked.
  EXPECT_FALSE(Tracker->MarkCollected(Game, 32));
  EXPECT_FALSE(Tracker->MarkCollected(Game, -1));
  EXPECT_FALSE(Tracker->MarkCollected(Tracker, 3));
  // A refused call must not count either, so the total is still the 2 from the accepted calls.
  EXPECT_EQ(Tracker->GlobalRecord.SpecialItemsCollected, 2);
}

TEST_F(GloamStatsTrackerTest, PlayTimeIsActiveOnlyInTheGameOutsideMenusCinematicsAndLoads) {
  SetContext(GLOBALVAR_PlayerInHub);
  // GEngine is not yet a UGloamEngine here, so this second goes into the total time but not into
  // the active time.
  Tracker->AccumulateTime(1.f);
  EXPECT_FLOAT_EQ(Tracker->HubRecord.TotalPlayTime, 1.f);
  EXPECT_FLOAT_EQ(Tracker->HubRecord.ActivePlayTime, 0.f) << "not the game's engine";

  UGloamEngine* Engine = ConstructObject<UGloamEngine>();
  Engine->AddToRoot();
  UEngine* Previous = GEngine;
  GEngine = Engine;
  Tracker->AccumulateTime(2.f);
  // With this bit set in the control word the game no longer counts as active. Of the steps 1, 2
  // and 4 all go into the total, 7, but only the 2 is active time.
  Engine->mGameStateFlags[GAMESTATE_ControlWord] |= 0x1000;
  Tracker->AccumulateTime(4.f);
  // The global engine is put back before the temporary one leaves the root set, so GEngine never
  // points to an object that may be collected.
  GEngine = Previous;
  Engine->RemoveFromRoot();
  for (const FGloamStatsRecord* Record : {&Tracker->ProfileRecord, &Tracker->GlobalRecord, &Tracker->HubRecord}) {
    EXPECT_FLOAT_EQ(Record->TotalPlayTime, 7.f);
    EXPECT_FLOAT_EQ(Record->RunTotalTime, 7.f);
    EXPECT_FLOAT_EQ(Record->ActivePlayTime, 2.f);
    EXPECT_FLOAT_EQ(Record->RunActiveTime, 2.f);
  }
  EXPECT_FLOAT_EQ(Tracker->DefaultRecord.TotalPlayTime, 0.f);
}

TEST_F(GloamStatsTrackerTest, ALoadFillsRunValuesOnlyInRecordsMadeSinceTheLastSaveOrLoad) {
  FGloamStatsRecord Saved(FName(TEXT("M03")));
  Saved.Stat01 = 6;
  Saved.BestTime = 3.f;
  Saved.mStrings.AddItem(TEXT("Guard_A"));
  Saved.RunTotalTime = 5.f;
  Saved.Attempts = 2;
  Saved.CollectibleMaskA = 0x10;
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  // One function both writes and reads, depending on the archive. Writing also changes the record:
  // it clears the fresh flag, so run values gathered from now on are protected from a later load.
  ASSERT_TRUE(SerializeStatsRecord(Writer, Saved));
  EXPECT_EQ(Saved.RecordFlags & FGloamStatsRecord::FLAG_Fresh, 0u) << "saved";

  FGloamStatsRecord Fresh;
  FGloamStatsRecord Kept;
  // With no flags this record counts as already saved or loaded, so its own run values must win
  // over the stored ones.
  Kept.RecordFlags = 0;
  Kept.RunTotalTime = 9.f;
  Kept.Attempts = 7;
  Kept.CollectibleMaskA = 0x1;
  for (FGloamStatsRecord* Into : {&Fresh, &Kept}) {
    // Each target needs its own reader, since the first has consumed all the bytes. Reaching the
    // end for both shows that a record which keeps its run values still reads past the stored
    // ones; otherwise whatever follows in a save would be read out of step.
    FMemoryReader Reader(Bytes);
    ASSERT_TRUE(SerializeStatsRecord(Reader, *Into));
    EXPECT_TRUE(Reader.AtEnd());
    EXPECT_EQ(Into->mStatId, FName(TEXT("M03")));
    EXPECT_EQ(Into->Stat01, 6);
    EXPECT_FLOAT_EQ(Into->BestTime, 3.f);
    ASSERT_EQ(Into->mStrings.Num(), 1);
    EXPECT_EQ(Into->RecordFlags & FGloamStatsRecord::FLAG_Fresh, 0u);
  }
  EXPECT_FLOAT_EQ(Fresh.RunTotalTime, 5.f);
  EXPECT_EQ(Fresh.Attempts, 2);
  EXPECT_EQ(Fresh.CollectibleMaskA, 0x10u);
  EXPECT_FLOAT_EQ(Kept.RunTotalTime, 9.f);
  EXPECT_EQ(Kept.Attempts, 7);
  EXPECT_EQ(Kept.CollectibleMaskA, 0x1u);
}

TEST_F(GloamStatsTrackerTest, ASavedTrackerComesBackAndACheckpointKeepsTheMissionsRunValues) {
  Tracker->GlobalRecord.Stat09 = 4;
  Tracker->HubRecord.Stat10 = 5;
  FGloamStatsRecord& Mission = Tracker->GetOrAddRecord(FName(TEXT("M01")));
  Mission.Stat11 = 6;
  Mission.Attempts = 3;
  Mission.RunActiveTime = 8.f;
  SetContext(GLOBALVAR_PlayerInHub);
  Send(STATSMSG_NewName, {FV::MakeName(FName(TEXT("Cache_Tower")))});
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Tracker->SaveTracker(Writer);

  UGloamStatsTracker* Other = ConstructObject<UGloamStatsTracker>();
  // This differs from the saved 3, so the result shows which value won. The order below matters:
  // snapshot, load, then restore of the run values.
  Other->GetOrAddRecord(FName(TEXT("M01"))).Attempts = 1;
  Other->TakeSnapshot();
  FMemoryReader Reader(Bytes);
  Other->LoadTracker(Reader);
  ASSERT_FALSE(Reader.IsError());
  EXPECT_TRUE(Reader.AtEnd());
  Other->RestoreRunTimes();
  EXPECT_EQ(Other->GlobalRecord.Stat09, 4);
  EXPECT_EQ(Other->HubRecord.Stat10, 5);
  const FGloamStatsRecord& Restored = Other->GetOrAddRecord(FName(TEXT("M01")));
  // The 3 and the 8 come from the save and replace the live 1 and 0, while the saved Stat11 of 6
  // stays out of the live record.
  EXPECT_EQ(Restored.Attempts, 3);
  EXPECT_FLOAT_EQ(Restored.RunActiveTime, 8.f);
  EXPECT_EQ(Restored.Stat11, 0) << "only the run values come back into the live record";
  EXPECT_EQ(Other->SnapshotRecords.Num(), 0);
  EXPECT_EQ(Other->NameLists[UGloamStatsTracker::NAMELIST_FoundNames].Num(), 1);

  // Cut short at its end or in its middle: refused, the live statistics unchanged.
  for (INT Cut : {4, Bytes.Num() / 2}) {
    TArray<BYTE> Short = Bytes;
    // Removes the last Cut bytes: from 100 bytes, a cut of 50 would leave the first 50. It works
    // on a copy, so that the next round starts from the whole save.
    Short.Remove(Short.Num() - Cut, Cut);
    FMemoryReader ShortReader(Short);
    // A value other than the saved 4 exposes a partial load: had the data reached the live record
    // before the error was noticed, the 4 would be back.
    Other->GlobalRecord.Stat09 = 1;
    Other->LoadTracker(ShortReader);
    EXPECT_TRUE(ShortReader.IsError()) << Cut;
    EXPECT_EQ(Other->GlobalRecord.Stat09, 1) << Cut;
  }
}

}  // namespace

TEST_F(GloamStatsTrackerTest, StoryProgressIsTheShareOfMissionsWithACompletion) {
  EXPECT_EQ(Tracker->GetStoryProgress(), 0.f) << "no mission yet";
  Tracker->GetOrAddRecord(FName(TEXT("M01"))).Completions = 1;
  Tracker->GetOrAddRecord(FName(TEXT("M02")));
  Tracker->GetOrAddRecord(FName(TEXT("M03"))).Completions = 2;
  Tracker->GetOrAddRecord(FName(TEXT("M04")));
  // M01 and M03 of the four missions have a completion, so the share is 2 / 4. The two completions
  // of M03 count as one mission; adding up completions would give 3 / 4.
  EXPECT_FLOAT_EQ(Tracker->GetStoryProgress(), 0.5f);
  Level->GetWorldInfo()->Game = nullptr;
  EXPECT_EQ(Tracker->GetStoryProgress(), 0.f) << "no game running";
  Level->GetWorldInfo()->Game = Game;
}
