// The standard telemetry receiver over a running game: which messages build which metric, with
// the common fields first, what it leaves out when an input is missing, its appender description
// and the checkpoint flush.
#include "WorldLifeTestSupport.h"

#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeSettings.h"
#include "GloamCheckpoint.h"
#include "GloamStandardMetricReceiver.h"
#include "GloamStatsRecord.h"
#include "GloamStatsTracker.h"
#include "GloamPawn_Hero.h"
#include "PlatformManager.h"
#include "MetricAppenders.h"
#include "MetricRecorderTestSupport.h"

#include <string>
#include <vector>

namespace {

// A message goes straight into the receiver's OnMessage, with no bus in between, and the receiver
// hands the finished record to the recorder set as its appender. The tests then read two things
// back from that recorder: mSaved, one text line for each stored metric in the order they came,
// and mFlushes, a running count. SetUp makes a new recorder for each test, so nothing carries over
// between them.
class StandardMetricReceiverTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // Runs before the first ConstructObject of the recorder, which needs its class.
    UTestMetricRecorder::Register();
    Game = StartGame();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use Game
    // without checking it again.
    ASSERT_NE(Game, nullptr);
    Receiver = ConstructObject<UGloamStandardMetricReceiver>(Game);
    Sink = ConstructObject<UTestMetricRecorder>(Game);
    // Set by hand rather than through Configure, so description text plays a part only in the test
    // about Configure.
    Receiver->mAppender = Sink;
  }
  // The list is taken by value, so the pointer inside the message stays good until OnMessage
  // returns, and no longer. An empty list goes out as count 0 with a null pointer.
  void Deliver(INT _Id, std::vector<FBroadcastValue> _Values = {}) {
    const FBroadcastMessage Message{_Id, (INT)_Values.size(), _Values.empty() ? nullptr : _Values.data()};
    Receiver->OnMessage(Message);
  }
  // The record's fields after the common ones, "key=value" each.
  static std::vector<std::string> OwnFields(const std::string& _Line) {
    std::vector<std::string> Fields;
    // Starting at the first space drops the metric's name. From "Died a=1 PickUpTotal=0 b=2" the
    // loop collects a=1, PickUpTotal=0 and b=2, and the function returns only b=2. A value that
    // holds a space falls apart into several entries, so metrics with such values are checked by
    // other means.
    size_t Start = _Line.find(' ');
    while (Start != std::string::npos) {
      const size_t End = _Line.find(' ', Start + 1);
      // The last field has no space after it: End is npos, the rest of the line is taken, and
      // Start then becomes npos, which ends the loop.
      Fields.push_back(_Line.substr(Start + 1, End == std::string::npos ? std::string::npos : End - Start - 1));
      Start = End;
    }
    // Ends up one past the last field that begins with "PickUpTotal=". If no field does, it stays
    // at the beginning and the whole list is returned.
    auto Last = Fields.begin();
    for (auto It = Fields.begin(); It != Fields.end(); ++It) {
      if (It->rfind("PickUpTotal=", 0) == 0) Last = It + 1;
    }
    return std::vector<std::string>(Last, Fields.end());
  }
  // The spaces on both sides make the match cover a whole field: "_x=1" is not found in a line
  // holding "_x=12". The space added to the line lets its last field match as well.
  static UBOOL Has(const std::string& _Line, const std::string& _Field) {
    return (_Line + " ").find(" " + _Field + " ") != std::string::npos;
  }

  AGloamGameInfo* Game = nullptr;
  UGloamStandardMetricReceiver* Receiver = nullptr;
  UTestMetricRecorder* Sink = nullptr;
};

TEST_F(StandardMetricReceiverTest, EveryMetricStartsWithTheCommonFieldsInTheirOrder) {
  // This message carries the damage, the weapon's name and the source, in that order.
  Deliver(BROADCAST_HeroDied, {FBroadcastValue::MakeFloat(12.5f), FBroadcastValue::MakeName(FName(TEXT("Sword"))),
                               FBroadcastValue::MakeObject(nullptr)});
  ASSERT_EQ(Sink->mSaved.size(), 1u);
  const std::string& Line = Sink->mSaved[0];
  const char* const Keys[] = {"_Zone=", "_x=", "_y=", "_z=", "pitch=", "yaw=", "roll=", "_GTime=", "_Progress=",
                              "SQProgress=", "JobsProgress=", "CurrentGoalName=", "CurrentFocus=", "CurrentHealth=",
                              "CurrentGold=", "SpentGold=", "CumulativeGold=", "PickUpTotal="};
  // Pos only moves forward, so a key that stands before its predecessor in the line is not found
  // and the test stops there. The space put before each key keeps it from matching in the middle
  // of a longer one.
  size_t Pos = 0;
  for (const char* Key : Keys) {
    const size_t Found = Line.find(std::string(" ") + Key, Pos);
    ASSERT_NE(Found, std::string::npos) << Key << " in " << Line;
    Pos = Found + 1;
  }
  // Stricter than the loop, which would accept other fields in between: the line must begin with
  // the metric's name, and _Zone must follow it directly.
  EXPECT_EQ(Line.rfind("DreskDied _Zone=", 0), 0u) << Line;
  // No source: "Unknown" and the NPC fields of no NPC, without a rotation.
  EXPECT_EQ(OwnFields(Line), (std::vector<std::string>{"DamageAmount=12.5", "Weapon=Sword", "Source=Unknown",
                                                       "NPCType=Unknown", "NPCSubType=Unknown", "NPC_X=0", "NPC_Y=0",
                                                       "NPC_Z=0"}));
  // Storing a metric does not flush by itself; the checkpoint test below covers the messages that
  // do.
  EXPECT_EQ(Sink->mFlushes, 0);
}

TEST_F(StandardMetricReceiverTest, AHideWritesNoTimeNorRushWhateverTheMessageHolds) {
  // Only the object's name matters here, so a second recorder serves as the hiding spot; it is not
  // the receiver's appender.
  UObject* Spot = ConstructObject<UTestMetricRecorder>(Game, FName(TEXT("Wardrobe")));
  const std::vector<FBroadcastValue> Values = {FBroadcastValue::MakeObject(Spot), FBroadcastValue::MakeFloat(5.f),
                                               FBroadcastValue::MakeInteger(1)};
  // The same three values go out under both ids, so the differences come from the id alone: 5 and
  // 1 turn into TimeHidden=5 and RushOut=true for the unhide, but into 0 and false for the hide.
  Deliver(BROADCAST_HeroHidden, Values);
  Deliver(BROADCAST_HeroUnhidden, Values);
  ASSERT_EQ(Sink->mSaved.size(), 2u);
  EXPECT_EQ(OwnFields(Sink->mSaved[0]), (std::vector<std::string>{"HideStatus=Hide", "HidingSpotName=Wardrobe",
                                                                 "TimeHidden=0", "RushOut=false"}));
  EXPECT_EQ(OwnFields(Sink->mSaved[1]), (std::vector<std::string>{"HideStatus=Unhide", "HidingSpotName=Wardrobe",
                                                                 "TimeHidden=5", "RushOut=true"}));
}

TEST_F(StandardMetricReceiverTest, AChallengeMetricFollowsTheEndReason) {
  Deliver(0x05010002);
  EXPECT_TRUE(Sink->mSaved.empty()) << "no challenge runs";
  auto* Challenge = ConstructObject<UGloamChallengeModeManager>(Game);
  Game->ChallengeModeManager = Challenge;
  // Lives on the stack while the manager holds a plain pointer to it, so that pointer has to be
  // cleared before the test returns.
  FGloamChallengeModeGhostContext Context(ConstructObject<UGloamChallengeModeGhostSettings>(Game), nullptr);
  Challenge->mContext = &Context;
  Context.mTotalScore = 900;
  // The id alone does not decide the outcome: 0x05010002 gives no metric for reason 5, status 4
  // for reason 6 and status 3 for reason 7. The pairs with a null Expected guard against a metric
  // being written for the wrong reason.
  struct FCase {
    INT Id;
    BYTE Reason;
    const char* Expected;  // null: no metric
  } Cases[] = {
      {0x05010002, 5, nullptr},
      {0x05010002, 6, "ChallengeMode=Ghost ChallengeStatus=4 ChallengeCompleteWay=Quit ChallengeScore=900"},
      {0x05010002, 7, "ChallengeMode=Ghost ChallengeStatus=3 ChallengeCompleteWay=Restarted ChallengeScore=900"},
      {0x05010001, 3, nullptr},
      {0x05010001, 0, "ChallengeMode=Ghost ChallengeStatus=1 ChallengeCompleteWay=Not Ended ChallengeScore=900"},
      {0x05010003, 4, "ChallengeMode=Ghost ChallengeStatus=2 ChallengeCompleteWay=Time Ran Out ChallengeScore=900"},
  };
  for (const FCase& Case : Cases) {
    // Emptied for each row, so that a size of 1 means this row's message stored a metric.
    Sink->mSaved.clear();
    Context.mEndReason = Case.Reason;
    Deliver(Case.Id);
    if (!Case.Expected) {
      // The cast prints the reason as a number; a BYTE would be streamed as a character.
      EXPECT_TRUE(Sink->mSaved.empty()) << std::hex << Case.Id << " reason " << (INT)Case.Reason;
      continue;
    }
    ASSERT_EQ(Sink->mSaved.size(), 1u) << std::hex << Case.Id << " reason " << (INT)Case.Reason;
    const std::string& Line = Sink->mSaved[0];
    EXPECT_EQ(Line.rfind("Challenge ", 0), 0u);
    // Compares the tail of the line, as long as the expected text. OwnFields would not do here,
    // since "Not Ended" and "Time Ran Out" contain spaces and would be split.
    EXPECT_EQ(Line.substr(Line.size() - std::string(Case.Expected).size()), Case.Expected) << Line;
  }
  // Undone before Context goes out of scope, so that neither the manager nor the game's teardown
  // meets a dangling context.
  Challenge->mContext = nullptr;
  Game->ChallengeModeManager = nullptr;
}

TEST_F(StandardMetricReceiverTest, ACheckpointMetricIsStoredThenFlushedAndOtherMessagesFlushNothing) {
  FCheckpointHeader Header;
  Header.Name = TEXT("Gate");
  Header.Type = 3;
  // The header is a plain struct, not an object, so it travels as a raw pointer. It is a local
  // that outlives the call.
  Deliver(BROADCAST_CheckpointLoaded, {FBroadcastValue::MakePointer(&Header)});
  ASSERT_EQ(Sink->mSaved.size(), 1u);
  EXPECT_EQ(Sink->mFlushes, 1);
  // Refers into mSaved, and storing another line may move the strings, so the checks after the
  // next metric index mSaved afresh.
  const std::string& Line = Sink->mSaved[0];
  EXPECT_EQ(Line.rfind("CheckpointActivated ", 0), 0u);
  EXPECT_TRUE(Has(Line, "CheckpointState=Load")) << Line;
  EXPECT_TRUE(Has(Line, "CheckpointName=Gate"));
  // The header's Type 3 is written as this word, not as a number.
  EXPECT_TRUE(Has(Line, "CheckpointType=Instant"));
  EXPECT_TRUE(Has(Line, "SubObjectivesTotal=0")) << "no current goal counts nothing";
  EXPECT_TRUE(Has(Line, "GloamingObjective3=false"));

  // Any checkpoint message flushes, handled or not; a save builds "Save" without a description.
  Deliver(BROADCAST_CheckpointSaveBegins);
  EXPECT_EQ(Sink->mFlushes, 2);
  // The flush count went from 1 to 2 but no line was added: flushing does not depend on a metric
  // having been built.
  EXPECT_EQ(Sink->mSaved.size(), 1u);
  Deliver(BROADCAST_CheckpointSaved);
  ASSERT_EQ(Sink->mSaved.size(), 2u);
  EXPECT_TRUE(Has(Sink->mSaved[1], "CheckpointState=Save"));
  EXPECT_FALSE(Has(Sink->mSaved[1], "CheckpointName="));
  Deliver(0x03010005);
  Deliver(0x02020008, {FBroadcastValue::MakeObject(nullptr)});
  // The counter is never reset in this test: load, save begins and saved made 3, and the two
  // messages just sent left it there.
  EXPECT_EQ(Sink->mFlushes, 3);
}

TEST_F(StandardMetricReceiverTest, AnItemCountBuildsSpecialLootOrAnUpgradeOnlyForAPickUp) {
  // Sends one item count change and returns the metric's own fields, or an empty list if nothing
  // was stored. The new count goes before the old one. Clearing mSaved first keeps an earlier
  // call's metric from being read as this one's.
  auto Count = [&](const TCHAR* _Item, INT _New, INT _Old, UBOOL _bFlag) {
    Sink->mSaved.clear();
    Deliver(BROADCAST_ItemCountChanged, {FBroadcastValue::MakeName(FName(_Item)), FBroadcastValue::MakeInteger(_New),
                                         FBroadcastValue::MakeInteger(_Old), FBroadcastValue::MakeBoolean(_bFlag)});
    return Sink->mSaved.empty() ? std::vector<std::string>() : OwnFields(Sink->mSaved[0]);
  };
  // The name has the gear prefix that the boots below get through with, so these three refusals
  // come from the counts and the flag: 1 to 1 is no gain, 2 to 1 is a loss, and 1 to 2 is a gain
  // but flagged.
  EXPECT_TRUE(Count(TEXT("Upgrades_Gear_Quiver"), 1, 1, FALSE).empty()) << "not more than before";
  EXPECT_TRUE(Count(TEXT("Upgrades_Gear_Quiver"), 1, 2, FALSE).empty());
  EXPECT_TRUE(Count(TEXT("Upgrades_Gear_Quiver"), 2, 1, TRUE).empty()) << "a flagged change";
  // The reverse case: the count rises and the flag is clear, so only the name can be the reason
  // for refusing.
  EXPECT_TRUE(Count(TEXT("Consumables_Food"), 2, 1, FALSE).empty()) << "neither loot nor upgrade";
  // The prefix matches in any letter case; the object's name is written as the name table spells
  // it, which is the spelling that reached the table first (another test's item may have).
  const std::string Spelled = *FName(TEXT("uPGRADES_gEAR_Boots")).ToString();
  EXPECT_EQ(Count(TEXT("uPGRADES_gEAR_Boots"), 2, 1, FALSE),
            (std::vector<std::string>{"UpgradeType=Gear", "ObjectName=" + Spelled}));
  // The type is read from the name: "Upgrades_Gear_" gives Gear, the rope arrow count gives
  // RopeArrow, and a name with no such sign, as "Upgrades_Bow" below, falls to Items. ObjectName
  // keeps the whole name, prefix included.
  EXPECT_EQ(Count(TEXT("Upgrades_RopeArrowCount"), 1, 0, FALSE),
            (std::vector<std::string>{"UpgradeType=RopeArrow", "ObjectName=Upgrades_RopeArrowCount"}));
  EXPECT_EQ(Count(TEXT("Upgrades_Bow"), 1, 0, FALSE), (std::vector<std::string>{"UpgradeType=Items", "ObjectName=Upgrades_Bow"}));
}

TEST_F(StandardMetricReceiverTest, MissingOrMismatchedInputsLeaveTheirKeysOut) {
  // Parameters of other classes: the cast is reported and the keys that need them are left out.
  UObject* Stranger = ConstructObject<UTestMetricRecorder>(Game);
  Deliver(0x020D0001, {FBroadcastValue::MakeObject(Stranger), FBroadcastValue::MakeObject(Stranger),
                       FBroadcastValue::MakeObject(nullptr)});
  // The metric is still stored. Objects of the wrong class do not stop it; they only cost it the
  // keys that would have been read from them.
  ASSERT_EQ(Sink->mSaved.size(), 1u);
  EXPECT_EQ(OwnFields(Sink->mSaved[0]),
            (std::vector<std::string>{"NPCType=Unknown", "NPCSubType=Unknown", "NPC_X=0", "NPC_Y=0", "NPC_Z=0"}));
  // The NPC's elimination needs both the NPC and the event.
  Deliver(0x02030009, {FBroadcastValue::MakeObject(Stranger), FBroadcastValue::MakeObject(nullptr)});
  EXPECT_EQ(Sink->mSaved.size(), 1u);
  // Without a hero the detection has no hiding flag.
  Deliver(0x02010001);
  ASSERT_EQ(Sink->mSaved.size(), 2u);
  EXPECT_TRUE(OwnFields(Sink->mSaved[1]).empty()) << Sink->mSaved[1];
  // An appender that makes no record: nothing built, nothing stored.
  Sink->mbOn = FALSE;
  Deliver(0x02010001);
  // The same message stored a line just before, so only the appender being off can account for the
  // size staying at 2.
  EXPECT_EQ(Sink->mSaved.size(), 2u);
}

TEST_F(StandardMetricReceiverTest, TheConfigurationDescribesTheAppenderOrKeepsTheOneHeld) {
  // Four descriptions that yield no appender: no text, broken text, valid text without an Appender
  // entry, and an unknown type. After all four the receiver must still hold the recorder, so a bad
  // configuration does not silence the metrics.
  Receiver->Configure(FString());
  Receiver->Configure(TEXT("{not json"));
  Receiver->Configure(TEXT("{\"Level\":2}"));
  Receiver->Configure(TEXT("{\"Appender\":{\"Type\":\"NoSuchAppender\"}}"));
  EXPECT_EQ(Receiver->mAppender, Sink);
  // The form the bus's configuration file writes, without quotes.
  Receiver->Configure(TEXT("{Appender:{Type:JSONDevice,Path:StandardMetricsTest.json}}"));
  // The cast also proves the replacement, since the recorder held until now is not of this class.
  // The type is given as "JSONDevice", without the rest of the class name.
  auto* Device = Cast<UJSONDeviceMetricAppender>(Receiver->mAppender);
  ASSERT_TRUE(Device);
  EXPECT_EQ(Device->Path, FString(TEXT("StandardMetricsTest.json")));
}

}  // namespace

namespace {

// Takes the place of the online statistics and notes each key in call order, with a prefix for the
// type it was added as. Only integer values are kept; for floats and booleans the key is enough.
struct FStatsKeys : IOnlinePlayerStatistics {
  std::vector<std::string> Keys;
  // Runs parallel to the "i32_" keys only, not to all of Keys. With Keys i32_A, f_B, i32_C the
  // value of C is at index 1, so an index into Keys must not be used here.
  std::vector<INT> Integers;
  void AddInteger(const ANSICHAR* _Key, INT _Value) override {
    Keys.push_back(std::string("i32_") + _Key);
    Integers.push_back(_Value);
  }
  void AddFloat(const ANSICHAR* _Key, FLOAT) override { Keys.push_back(std::string("f_") + _Key); }
  void AddBoolean(const ANSICHAR* _Key, UBOOL) override { Keys.push_back(std::string("b_") + _Key); }
  INT Integer(const std::string& _Key) const {
    // Counts the integer keys passed so far, which is the index into Integers. Other keys are
    // skipped without a step. An integer key that was not added gives -1.
    INT Index = 0;
    for (const std::string& Name : Keys) {
      if (Name.rfind("i32_", 0) != 0) continue;
      if (Name == "i32_" + _Key) return Integers[Index];
      ++Index;
    }
    return -1;
  }
};

TEST(StandardMetricPlayerStatsTest, TheRecordGoesOutUnderItsFiftySixKeysWithTheFloatsMarked) {
  FGloamStatsRecord Record;
  Record.Stat03 = 7;
  // Only the top byte is set, so 0x2A can come out only if that byte is the one read: 0x2A000000
  // >> 24 = 0x2A.
  Record.PlayStyleMask = 0x2A000000u;
  FStatsKeys Stats;
  AddStatsRecordToPlayerStats(Stats, Record);
  ASSERT_EQ(Stats.Keys.size(), 56u);
  EXPECT_EQ(Stats.Keys.front(), "i32_AirRecoveries");
  EXPECT_EQ(Stats.Keys[2], "i32_Kills");
  EXPECT_EQ(Stats.Keys.back(), "i32_BlackJackUsed");
  std::vector<std::string> Floats;
  for (const std::string& Key : Stats.Keys) {
    if (Key.rfind("f_", 0) == 0) Floats.push_back(Key);
  }
  EXPECT_EQ(Floats, (std::vector<std::string>{"f_HealthGained", "f_HealthLost", "f_FocusGained", "f_FocusUsed",
                                              "f_FastestNoFocusLockPickTime", "f_WorldTime", "f_TotalTime",
                                              "f_CumulativeWorldTime", "f_CumulativeTotalTime"}));
  // Index 2 stands for Keys[2], i32_Kills, only as long as the first three keys are all integers.
  EXPECT_EQ(Stats.Integers[2], 7);
  // The fourth byte of the play-style flags.
  for (size_t i = 0, Int = 0; i < Stats.Keys.size(); ++i) {
    if (Stats.Keys[i].rfind("i32_", 0) != 0) continue;
    if (Stats.Keys[i] == "i32_TrickyGloam") {
      EXPECT_EQ(Stats.Integers[Int], 0x2A);
    }
    ++Int;
  }
}

TEST_F(StandardMetricReceiverTest, EachPlayerStatisticCarriesTheCounterItsMessageRaises) {
  // The tracker's record names its counters by number; the message that raises each one says what it counts.
  AGloamPawn_Hero* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero);
  UGloamStatsTracker* Tracker = ConstructObject<UGloamStatsTracker>(Game);
  // Works as Deliver does, but feeds the tracker, whose record is then written out as statistics.
  // The test so covers the whole way from message to key.
  auto Send = [&](INT _Channel, std::vector<FBroadcastValue> _Values) {
    Tracker->OnStatsMessage(FBroadcastMessage{_Channel, (INT)_Values.size(), _Values.empty() ? nullptr : _Values.data()});
  };
  Send(STATSMSG_Counter20, {});  // a focus potion drunk
  Send(STATSMSG_NewName, {FBroadcastValue::MakeName(FName(TEXT("CellarStash")))});
  // A trap's shot: the trap, its target, the projectile's type.
  Send(STATSMSG_HeroCounter31, {FBroadcastValue::MakeObject(nullptr), FBroadcastValue::MakeObject(Hero),
                                FBroadcastValue::MakeFloat(1.f)});
  Send(STATSMSG_Counter26, {});  // a chase over
  Send(BROADCAST_LightExtinguished, {FBroadcastValue::MakeObject(nullptr), FBroadcastValue::MakeInteger(0)});
  FStatsKeys Stats;
  AddStatsRecordToPlayerStats(Stats, Tracker->GlobalRecord);
  // The rows with 0 catch a counter that lands under a neighbouring key. Integer gives -1 for a
  // key that is absent, so they also prove that the key was written.
  for (const auto& [Key, Expected] : std::vector<std::pair<std::string, INT>>{
           {"FocusPotionUsed", 1}, {"SecretAreasFound", 1}, {"TrapsTriggered", 1}, {"EscapeCombat", 1},
           {"CandlesExtinguished", 1}, {"PickPocketsVictims", 0}, {"GloamingObjectivesAll", 0},
           {"LightsTurnedOff", 0}, {"WireBoxesCut", 0}}) {
    SCOPED_TRACE(Key);
    EXPECT_EQ(Stats.Integer(Key), Expected);
  }
}

}  // namespace
