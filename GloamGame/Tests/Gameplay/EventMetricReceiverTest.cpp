// The event-metric receiver and the gameplay parameter encoding: the header every record starts
// with, each parameter's fields by type, objects with their actor or objective fields, the timed
// events and the checkpoint flush.
#include "WorldLifeTestSupport.h"

#include "GSOPickUpObject.h"
#include "GloamBroadcastEventMetricReceiver.h"
#include "GloamDifficultyManager.h"
#include "GloamGameplayMetricParameters.h"
#include "GloamObjective.h"
#include "MetricRecorderTestSupport.h"

#include <string>
#include <vector>

namespace {

// The receiver starts without an appender. A test that wants records assigns Sink to mAppender
// itself, which keeps the recorder's list down to what that test delivered.
class EventMetricReceiverTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UTestMetricRecorder::Register();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Receiver = ConstructObject<UGloamBroadcastEventMetricReceiver>(Game);
    Sink = ConstructObject<UTestMetricRecorder>(Game);
  }
  // The vector is taken by value, so the array the message points at lives until OnMessage has
  // returned. An empty list is sent as a null pointer with a count of 0.
  void Deliver(INT _Id, std::vector<FBroadcastValue> _Values = {}) {
    Receiver->OnMessage(FBroadcastMessage{_Id, (INT)_Values.size(), _Values.empty() ? nullptr : _Values.data()});
  }
  // The fields after the header and the channel id, "key=value" each.
  static std::string Parameters(const std::string& _Line) {
    // The search includes the leading space and the + 1 drops it again, so the result begins with
    // "ParameterSize=". A line without that field gives an empty string.
    const size_t At = _Line.find(" ParameterSize=");
    return At == std::string::npos ? std::string() : _Line.substr(At + 1);
  }
  AGloamGameInfo* Game = nullptr;
  UGloamBroadcastEventMetricReceiver* Receiver = nullptr;
  UTestMetricRecorder* Sink = nullptr;
};

TEST_F(EventMetricReceiverTest, MessagesBeforeTheConfigurationWriteNothingAndTheHeaderComesFirst) {
  // No appender is held yet, so this delivery has nowhere to go and must simply return. The single
  // record counted below therefore belongs to the second delivery.
  Deliver(0x02010001);
  Receiver->Configure(FString());
  Receiver->mAppender = Sink;
  Receiver->Configure(TEXT("{TimedEventPeriodMs:250,Appender:{Type:Nowhere}}"));
  EXPECT_EQ(Receiver->mAppender, Sink) << "an unknown appender keeps the one held";
  EXPECT_FLOAT_EQ(Receiver->mTimedEventPeriod, 0.25f);
  // Without a difficulty manager the header still carries its Difficulty field, with -1 as the
  // value.
  Game->DifficultyManager = nullptr;
  Deliver(0x02010001, {FBroadcastValue::MakeInteger(4)});
  ASSERT_EQ(Sink->mSaved.size(), 1u);
  const std::string& Line = Sink->mSaved[0];
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  EXPECT_EQ(Line.rfind("EventMetric _Zone=", 0), 0u) << Line;
  // The channel id is written in decimal: 0x02010001 is 33619969.
  for (const char* Field : {" _x=0", " _y=0", " _z=0", " pitch=0", " yaw=0", " roll=0", " _GTime=", " Difficulty=-1",
                            " channelid=33619969 ParameterSize=1 parameter_0_INT=4"})
    EXPECT_NE(Line.find(Field), std::string::npos) << Field << " in " << Line;
}

TEST_F(EventMetricReceiverTest, EachParameterTypeWritesItsFieldsAndKeepsItsIndex) {
  Receiver->mAppender = Sink;
  FBroadcastValue Unknown;
  Unknown.Kind = 8;
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  // Seven values go in, and two of them, the default one at index 0 and kind 8 at index 2, produce
  // no text. The indices of the others must not close up over them.
  Deliver(0x02020001, {FBroadcastValue(), FBroadcastValue::MakeBoolean(TRUE), Unknown, FBroadcastValue::MakeFloat(1.5f),
                       FBroadcastValue::MakeObject(nullptr), FBroadcastValue::MakeObject(Objective),
                       FBroadcastValue::MakeObject(Objective)});
  ASSERT_EQ(Sink->mSaved.size(), 1u);
  const std::string Fields = Parameters(Sink->mSaved[0]);
  EXPECT_EQ(Fields.find("parameter_0_"), std::string::npos) << "type 0 writes nothing";
  // The search string runs across the gap: index 3 follows index 1 directly, while ParameterSize
  // still counts all seven values.
  EXPECT_NE(Fields.find("ParameterSize=7 parameter_1_UBOOL=true parameter_3_FLOAT=1.5"), std::string::npos) << Fields;
  EXPECT_EQ(Fields.find("parameter_2_"), std::string::npos) << "type 8 writes nothing";
  EXPECT_EQ(Fields.find("parameter_4_OBJECT_NAME"), std::string::npos) << "a null object writes only its pointer";
  const std::string ObjectName = Objective->GetName().GetStdString();
  EXPECT_NE(Fields.find("parameter_5_OBJECT_NAME_STRING=" + ObjectName), std::string::npos) << Fields;
  EXPECT_NE(Fields.find("parameter_6_OBJECT_CLASS_NAME_STRING=GloamObjective"), std::string::npos) << Fields;
  size_t States = 0;
  // Each search resumes one character past the previous hit. Starting at the hit itself would find
  // the same field forever.
  for (size_t At = Fields.find(" OBJECTIVE_STATE="); At != std::string::npos; At = Fields.find(" OBJECTIVE_STATE=", At + 1)) ++States;
  EXPECT_EQ(States, 2u) << "two objectives write the state twice";
}

TEST_F(EventMetricReceiverTest, AnActorThatIsNoNPCWritesItsSixActorFields) {
  Receiver->mAppender = Sink;
  // The actor is spawned with a location but no rotation, hence 10, 20, 30 in the vector fields
  // and zeros in the rotator fields.
  AActor* Actor = Level->Spawn<AGSOPickUpObject>(FVector(10, 20, 30));
  ASSERT_TRUE(Actor);
  Deliver(0x02020001, {FBroadcastValue::MakeObject(Actor)});
  // at(0) throws when nothing was saved, so a missing record fails the test instead of reading
  // past an empty vector.
  const std::string Fields = Parameters(Sink->mSaved.at(0));
  for (const char* Field : {"parameter_0_ACTOR_VECTOR_X=10", "parameter_0_ACTOR_VECTOR_Y=20", "parameter_0_ACTOR_VECTOR_Z=30",
                            "parameter_0_ACTOR_ROTATOR_Pitch=0", "parameter_0_ACTOR_ROTATOR_Yaw=0", "parameter_0_ACTOR_ROTATOR_Roll=0"})
    EXPECT_NE(Fields.find(Field), std::string::npos) << Field << " in " << Fields;
  EXPECT_EQ(Fields.find("NPC_"), std::string::npos);
  EXPECT_EQ(Fields.find("OBJECTIVE"), std::string::npos);
}

TEST_F(EventMetricReceiverTest, TimedEventsComeOnceATickAndCheckpointChannelsFlush) {
  Receiver->mAppender = Sink;
  Receiver->mTimedEventPeriod = 0.25f;
  // One second covers four periods of 0.25 s, yet one record is written and the countdown stops at
  // 0. Missed periods are neither made up nor carried over as a negative rest.
  Receiver->Tick(1.f);
  ASSERT_EQ(Sink->mSaved.size(), 1u) << "one record however long the tick";
  EXPECT_EQ(Sink->mSaved[0].rfind("TimedEvent _Zone=", 0), 0u);
  EXPECT_FLOAT_EQ(Receiver->mTimedEventCountdown, 0.f);
  Receiver->Tick(0.1f);
  EXPECT_EQ(Sink->mSaved.size(), 2u) << "at 0 the next tick writes at once";
  // The two channels that flush share the upper half 0x0302. The other two differ from it in one
  // byte each, 0x0301 and 0x0202, so neither byte alone is enough.
  struct FCase {
    INT Channel;
    INT Flushes;
  } Cases[] = {{0x03020000, 1}, {0x03020004, 1}, {0x03010001, 0}, {0x02020004, 0}};
  for (const FCase& Case : Cases) {
    // The recorder's counter adds up over deliveries, so it is cleared before each case.
    Sink->mFlushes = 0;
    Deliver(Case.Channel);
    EXPECT_EQ(Sink->mFlushes, Case.Flushes) << std::hex << Case.Channel;
  }
  EXPECT_STREQ(GetNPCSubTypeName(8), "RVK");
  // EXPECT_STREQ tells a null pointer from an empty string, so the name must be a real, empty
  // text.
  EXPECT_STREQ(GetNPCMainTypeName(4), "");
}

}  // namespace
