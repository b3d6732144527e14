// The game-statistics receivers over a running game: the offline receiver's ".gamestats" file as
// the gameplay-events writer's session fills it through the bus, read back byte by byte; the
// online receiver's records; what either drops.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamGameStatsReceivers.h"
#include "GloamGameplayEventsWriter.h"
#include "MetricRecorderTestSupport.h"
#include "UnArchive.h"
#include "UnController.h"
#include "UnFile.h"
#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnPawn.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads what the stream wrote, in its byte order.
struct FStatsReader {
  std::vector<char> Bytes;
  size_t Pos = 0;
  // Reading past the end yields zero but still moves Pos, so a file that is too short shows up in
  // a later value or position check instead of as a bad memory access. memcpy copes with fields
  // that are not aligned.
  template <class T> T Read() {
    T Value{};
    if (Pos + sizeof(T) <= Bytes.size()) std::memcpy(&Value, &Bytes[Pos], sizeof(T));
    Pos += sizeof(T);
    return Value;
  }
  // A negative count announces that many UTF-16 units, terminator included: "ab" is -3 followed by
  // 'a', 'b' and 0. A count of 0 has no units after it, and the loop then does not run. Units are
  // narrowed to char, which suits the plain ASCII text used here.
  std::string String() {
    const INT Count = Read<INT>();
    std::string Text;
    for (INT i = 0; i < -Count; ++i) {
      const char16_t Unit = Read<char16_t>();
      if (Unit) Text.push_back((char)Unit);
    }
    return Text;
  }
};

// A file that cannot be opened gives an empty reader, so a caller has to check the size before it
// relies on the values.
FStatsReader ReadFile(const FString& _Name) {
  std::ifstream File(*_Name, std::ios::binary);
  FStatsReader Reader;
  Reader.Bytes.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
  return Reader;
}

class GameStatsReceiversTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    UTestMetricRecorder::Register();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    // The test's own writer, publishing on the gameplay-events channel.
    if (Game->GameplayEventsWriter) Game->GameplayEventsWriter->EndLogging();
    // This writer takes the place of the game's own and gets its own publisher. Nobody hears it
    // until a test calls Listen or subscribes by itself.
    Writer = ConstructObject<UGloamGameplayEventsWriter>(Game);
    Game->GameplayEventsWriter = Writer;
    Writer->mPublisher = ConstructObject<UBroadcastPublisher>(Writer);
    Writer->mPublisher->SetChannel(BROADCAST_GameplayEvents);
    APawn* Pawn = Level->SpawnPawn(FVector(100.f, 200.f, 90.f), 30.f, 86.f, NAME_None, APawn::StaticClass(),
                                   AController::StaticClass());
    ASSERT_TRUE(Pawn && Pawn->Controller);
    Player = Pawn->Controller;
  }
  void TearDown() override {
    // The files are removed here because TearDown runs even after a fatal assertion in the test
    // body. Tests add a name to Files as soon as the file exists for that reason.
    for (const FString& Name : Files) GFileManager->Delete(*Name);
    FWorldLifeTest::TearDown();
  }
  void Listen(UGloamGameStatsReceiver* _Receiver) {
    auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(_Receiver), FALSE);
    Subscriber->Subscribe(BROADCAST_GameplayEvents);
    // A failed ASSERT leaves this helper only, not the test that called it. The check confirms
    // that the subscription reached the channel the writer publishes on.
    ASSERT_TRUE(Writer->mPublisher->IsSubscribed());
  }
  // This goes past the bus and the writer and hands the message straight to the receiver, so a
  // test can choose any id and any values, including ones in an unusual order.
  static void Deliver(UGloamGameStatsReceiver* _Receiver, INT _Id, std::vector<FBroadcastValue> _Values) {
    const FBroadcastMessage Message{_Id, (INT)_Values.size(), _Values.empty() ? nullptr : _Values.data()};
    _Receiver->ReceiveMessage(Message);
  }

  AGloamGameInfo* Game = nullptr;
  UGloamGameplayEventsWriter* Writer = nullptr;
  AController* Player = nullptr;
  std::vector<FString> Files;
};

TEST_F(GameStatsReceiversTest, AnOfflineSessionLeavesAFileOfHeaderSessionRecordsAndFooter) {
  auto* Offline = ConstructObject<UGloamGameStatsOfflineReceiver>(Game);
  Listen(Offline);
  // Before the session everything is dropped, its end too.
  Writer->CurrentSessionInfo.SessionFlags |= 1;
  // The low bit of SessionFlags marks a session in progress. Setting it by hand lets the writer
  // end a session it never started, so the receiver meets an end without a start.
  Writer->EndLogging();
  EXPECT_EQ(Offline->mFileWriter, nullptr);
  EXPECT_TRUE(Offline->mFileName.IsEmpty());

  Writer->StartLogging();
  ASSERT_TRUE(Writer->IsLogging());
  ASSERT_NE(Offline->mFileWriter, nullptr) << *Offline->mFileName;
  Files.push_back(Offline->mFileName);
  EXPECT_NE(Offline->mFileName.InStr(TEXT("Stats/")), INDEX_NONE);
  EXPECT_TRUE(Offline->mFileName.EndsWith(TEXT(".gamestats")));
  Writer->LogGameStringEvent(3, FString());
  Writer->LogGameIntEvent(5, 42);
  // No team in the writer's table: the message's team index is written.
  Writer->LogPlayerSpawnEvent(2, Player, APawn::StaticClass(), 7);
  // One message of kind 0x010D is slipped in between the others. It must leave no trace in the
  // stream, which the list of expected records and the final position check.
  const FBroadcastValue Unused = FBroadcastValue::MakeInteger(1);
  Writer->mPublisher->Publish(FBroadcastMessage{0x010D0004, 1, &Unused});
  Writer->LogPlayerStringEvent(6, Player, TEXT("ab"));
  Writer->LogPlayerKillDeath(8, 3, Player, nullptr, nullptr);
  Writer->EndLogging();
  EXPECT_EQ(Offline->mFileWriter, nullptr);

  FStatsReader File = ReadFile(Offline->mFileName);
  // The header is six INTs, 24 bytes: two versions, stream offset, footer offset, stream length
  // and total size. They are read strictly in that order because every Read moves Pos.
  ASSERT_GT(File.Bytes.size(), 24u);
  EXPECT_EQ(File.Read<INT>(), (INT)GEngineVersion);
  EXPECT_EQ(File.Read<INT>(), (INT)GPackageFileVersion);
  const INT StreamOffset = File.Read<INT>();
  const INT FooterOffset = File.Read<INT>();
  const INT StreamLength = File.Read<INT>();
  // The total size is known only after the footer has been written, so a match shows that the
  // header was completed at the end of the session.
  EXPECT_EQ(File.Read<INT>(), (INT)File.Bytes.size());
  EXPECT_EQ(StreamOffset + StreamLength, FooterOffset);
  // The session, rewritten at the end: no longer in progress.
  File.Read<INT>();
  File.Read<INT>();
  File.String();
  EXPECT_EQ(File.String(), std::string(*Writer->CurrentSessionInfo.SessionTimestamp));
  // Fields that are not compared are still read with their exact type. A wrong width would shift
  // everything after them and fail the offset check below.
  File.Read<FLOAT>();
  File.Read<FLOAT>();
  EXPECT_EQ(File.Read<DWORD>() & 1u, 0u);
  EXPECT_EQ(File.String(), std::string(*Writer->CurrentSessionInfo.SessionId));
  EXPECT_EQ(File.String(), std::string(*Game->GetClass()->GetName()));
  File.String();
  File.String();
  EXPECT_EQ((INT)File.Pos, StreamOffset) << "the stream starts after the session";

  // The records: type, event id, time, payload size, payload.
  File.Pos = StreamOffset;
  struct FExpected {
    WORD Type;
    WORD Id;
    INT Size;
  };
  // The order is that of the calls above. The sizes are payload bytes; the player string's is 20
  // fixed bytes, a 4-byte count and three 2-byte units for "ab" with its terminator, 30 in all.
  const FExpected Expected[] = {{0, 3, 4}, {1, 5, 4}, {6, 2, 28}, {5, 6, 20 + 4 + 2 * 3}, {9, 8, 48}};
  for (const FExpected& Record : Expected) {
    EXPECT_EQ(File.Read<WORD>(), Record.Type);
    EXPECT_EQ(File.Read<WORD>(), Record.Id);
    File.Read<FLOAT>();
    EXPECT_EQ(File.Read<INT>(), Record.Size) << "record type " << Record.Type;
    const size_t Payload = File.Pos;
    if (Record.Type == 0) { EXPECT_EQ(File.Read<INT>(), 0) << "an empty string is a lone zero count"; }
    if (Record.Type == 1) { EXPECT_EQ(File.Read<INT>(), 42); }
    if (Record.Type == 6) {
      // The player's index sits in the upper 16 bits of this DWORD, so the shift removes whatever
      // the lower half holds.
      EXPECT_EQ(File.Read<DWORD>() >> 16, 0u) << "the first player of the table";
      File.Read<DWORD>();
      EXPECT_EQ(File.Read<INT>(), 0) << "the pawn class's index";
      EXPECT_EQ(File.Read<INT>(), 7) << "the message's team index";
      EXPECT_FLOAT_EQ(File.Read<FLOAT>(), Player->Pawn->Location.X);
    }
    if (Record.Type == 9) {
      // The kill record's payload is 48 bytes and its last two INTs are the damage class and the
      // kill type, so 40 bytes are skipped to reach them.
      File.Pos = Payload + 40;
      EXPECT_EQ(File.Read<INT>(), INDEX_NONE) << "no damage class";
      EXPECT_EQ(File.Read<INT>(), 3) << "the kill type";
    }
    // Pos is set from the payload's start and not from where the checks stopped, so a branch may
    // read as little of a record as it needs.
    File.Pos = Payload + Record.Size;
  }
  EXPECT_EQ((INT)File.Pos, FooterOffset) << "kind 0x010D wrote nothing";
  EXPECT_EQ(File.Read<INT>(), 1) << "one player in the footer";
}

TEST_F(GameStatsReceiversTest, ASecondStartFinishesTheOpenSessionFirst) {
  auto* Offline = ConstructObject<UGloamGameStatsOfflineReceiver>(Game);
  FGameSessionInformation First;
  First.SessionTimestamp = TEXT("first");
  // Slashes in the map name become underscores, as "../Map/Name" turns into ".._Map_Name". The map
  // name therefore adds no directory levels below Stats.
  First.MapName = TEXT("../Map/Name");
  Deliver(Offline, BROADCAST_GameplaySessionStarted, {FBroadcastValue::MakePointer(&First)});
  ASSERT_NE(Offline->mFileWriter, nullptr);
  // The name is copied now because the next session start replaces mFileName.
  const FString FirstFile = Offline->mFileName;
  Files.push_back(FirstFile);
  EXPECT_NE(FirstFile.InStr(TEXT("Stats/.._Map_Name-first.gamestats")), INDEX_NONE) << *FirstFile;
  Deliver(Offline, 0x01020001, {FBroadcastValue::MakeInteger(9)});

  // The copy shares the map name, so the timestamp alone has to make the second file's name
  // different.
  FGameSessionInformation Second = First;
  Second.SessionTimestamp = TEXT("second");
  Deliver(Offline, BROADCAST_GameplaySessionStarted, {FBroadcastValue::MakePointer(&Second)});
  ASSERT_NE(Offline->mFileWriter, nullptr);
  Files.push_back(Offline->mFileName);
  EXPECT_NE(Offline->mFileName, FirstFile);

  FStatsReader File = ReadFile(FirstFile);
  // Skips the two version INTs, 4 bytes each, to land on the stream offset.
  File.Pos = 8;
  const INT StreamOffset = File.Read<INT>();
  const INT FooterOffset = File.Read<INT>();
  File.Read<INT>();
  EXPECT_EQ(File.Read<INT>(), (INT)File.Bytes.size()) << "the first file was finished";
  // The stream is exactly one integer record, its header plus a 4-byte payload. The start of the
  // second session added nothing to the first file.
  EXPECT_EQ(FooterOffset - StreamOffset, FGameEventHeader::SerializedSize + 4);

  // A session start without its record does nothing.
  Deliver(Offline, BROADCAST_GameplaySessionEnded, {FBroadcastValue::MakePointer(&Second)});
  // The open session is ended first, so a file writer found afterwards could come only from this
  // start with a null pointer.
  Deliver(Offline, BROADCAST_GameplaySessionStarted, {FBroadcastValue::MakePointer(nullptr)});
  EXPECT_EQ(Offline->mFileWriter, nullptr);
}

TEST_F(GameStatsReceiversTest, TheOnlineReceiverWritesNamedRecordsToItsSink) {
  auto* Online = ConstructObject<UGloamGameStatsOnlineReceiver>(Game);
  FGameSessionInformation Session;
  Session.SessionId = TEXT("id");
  Session.MapName = TEXT("Map");
  // No sink: inactive for the session.
  Deliver(Online, BROADCAST_GameplaySessionStarted, {FBroadcastValue::MakePointer(&Session)});
  EXPECT_EQ(Online->mRecordWriter, nullptr);

  auto* Sink = ConstructObject<UTestMetricRecorder>(Game);
  // Handing over a sink does not wake the receiver in mid-session. It stays inactive until the
  // next session start, so the two messages below are dropped.
  Online->mMetricsSink = Sink;
  Deliver(Online, 0x01020005, {FBroadcastValue::MakeInteger(4)});
  Deliver(Online, BROADCAST_GameplaySessionEnded, {FBroadcastValue::MakePointer(&Session)});
  EXPECT_TRUE(Sink->mSaved.empty()) << "nothing before the start, not even the stop";

  Deliver(Online, BROADCAST_GameplaySessionStarted, {FBroadcastValue::MakePointer(&Session)});
  ASSERT_NE(Online->mRecordWriter, nullptr);
  // These messages do not pass through the writer, so the player is entered in its table by hand.
  // The PlayerID=0 expected below is this first entry.
  Writer->ResolvePlayerIndex(Player);
  Deliver(Online, 0x01020005, {FBroadcastValue::MakeInteger(4)});
  // This message leaves no record: the integer record is followed directly by the damage record.
  Deliver(Online, 0x010D0001, {FBroadcastValue::MakeObject(Player)});
  Deliver(Online, 0x010E0002,
          {FBroadcastValue::MakeObject(Player), FBroadcastValue::MakeObject(nullptr), FBroadcastValue::MakeObject(nullptr),
           FBroadcastValue::MakeInteger(12)});
  Deliver(Online, 0x01080003, {FBroadcastValue::MakeObject(Player)});
  Deliver(Online, BROADCAST_GameplaySessionEnded, {FBroadcastValue::MakePointer(&Session)});
  EXPECT_EQ(Online->mRecordWriter, nullptr);
  EXPECT_EQ(Sink->mFlushes, 1);

  ASSERT_EQ(Sink->mSaved.size(), 5u);
  EXPECT_EQ(Sink->mSaved[0].rfind("GameSessionInfo SessionID=id ", 0), 0u) << Sink->mSaved[0];
  EXPECT_EQ(Sink->mSaved[1], "GameIntEvent EventID=" + std::to_string(0x01020005) + " EventTime=0 IntValue=4");
  EXPECT_EQ(Sink->mSaved[2].rfind("DamageIntEvent EventID=" + std::to_string(0x010E0002) + " EventTime=0 PlayerID=0 ", 0),
            0u)
      << Sink->mSaved[2];
  EXPECT_NE(Sink->mSaved[2].find(" TargetID=-1 "), std::string::npos);
  // The expected ending "IntValue=12 DamageName=UNKNOWN" is 30 characters long, which is where the
  // 30 comes from. A null damage class is written as UNKNOWN, as a null target is written as -1.
  EXPECT_EQ(Sink->mSaved[2].substr(Sink->mSaved[2].size() - 30), "IntValue=12 DamageName=UNKNOWN");
  EXPECT_EQ(Sink->mSaved[3], "PlayerMetadata PlayerID=0 PlayerName=" + std::string(*Player->GetName()) + " IsABot=true");
  EXPECT_EQ(Sink->mSaved[4].rfind("GameSessionInfo ", 0), 0u);
}

}  // namespace

namespace {

// What the writer published: each message's id and its values as text.
struct FHeardEvents {
  std::vector<INT> Ids;
  std::vector<std::string> Values;
};

// The leading letter keeps kinds apart that would print alike: the integer 4 is "i4", the string
// "4" is "s4". A null object is "o-", and a pointer is a bare "p" because its address differs from
// run to run.
std::string ValueText(const FBroadcastValue& _Value) {
  switch (_Value.Kind) {
    case BVK_Integer: return "i" + std::to_string(_Value.GetInteger());
    case BVK_Float: return "f" + std::to_string(_Value.GetFloat());
    case BVK_String: return std::string("s") + *FString(_Value.GetString());
    case BVK_Object: return _Value.GetObject() ? std::string("o") + *_Value.GetObject()->GetName() : "o-";
    case BVK_Pointer: return "p";
    default: return "?";
  }
}

}  // namespace

TEST_F(GameStatsReceiversTest, TheWriterPublishesItsMessagesAndRunsItsHeartbeat) {
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(Subscriber);
  FHeardEvents Heard;
  // The callback captures nothing and gets Heard through the context pointer. Heard is a local, so
  // the receiver has to be unbound before the test returns.
  Receiver->Bind(
      Subscriber,
      [](const FBroadcastMessage* _Message, void* _Heard) {
        auto& Into = *static_cast<FHeardEvents*>(_Heard);
        Into.Ids.push_back(_Message->Channel);
        std::string Text;
        // The values are turned into text during the call, since the message holds only a pointer
        // to the sender's array.
        for (INT i = 0; i < _Message->ValueCount; ++i) Text += (i ? " " : "") + ValueText(_Message->Values[i]);
        Into.Values.push_back(Text);
      },
      &Heard, FALSE);
  Subscriber->Subscribe(BROADCAST_GameplayEvents);

  // A heartbeat of 0 clears a poll timer the writer had. The start-up switches give the platform.
  Game->SetTimer(1.f, UGameplayEventsWriter::PollTimerName(), Writer, TRUE);
  // The switch is global and is read while the session starts, so it is set around that one call
  // and put back at once for the tests that follow.
  GEngineSwitches.bSeekFreeLoadingServer = TRUE;
  Writer->StartLogging(0.f);
  GEngineSwitches.bSeekFreeLoadingServer = FALSE;
  EXPECT_FALSE(Game->IsTimerActive(UGameplayEventsWriter::PollTimerName(), Writer));
  EXPECT_EQ(Writer->CurrentSessionInfo.PlatformType, 2);
  EXPECT_STREQ(*Writer->CurrentSessionInfo.Language, appGetLanguageExt());
  Writer->EndLogging();
  Writer->StartLogging(0.5f);
  EXPECT_TRUE(Game->IsTimerActive(UGameplayEventsWriter::PollTimerName(), Writer));
  // Drops the session messages heard so far, so that the comparison below starts with the first
  // logged event.
  Heard = FHeardEvents();

  // The event id keeps its low 16 bits: 0x10005 must not turn a game integer into a game string.
  Writer->LogGameIntEvent(0x10005, 7);
  Writer->LogPlayerSpawnEvent(3, Player, nullptr, 4);
  Writer->LogPlayerSpawnEvent(3, Player, APawn::StaticClass(), 4);
  Writer->LogPlayerLoginChange(9, Player, TRUE);
  Writer->LogPlayerKillDeath(8, 2, Player, nullptr, nullptr);
  Writer->LogDamageEvent(5, Player, nullptr, nullptr, 12);
  const std::string Controller = std::string("o") + *Player->GetName();
  // An id is the message kind in the upper half and the event id in the lower: kind 0x0102 with
  // event 5 gives 0x01020005.
  EXPECT_EQ(Heard.Ids, (std::vector<INT>{0x01020005, 0x01080003, 0x01080003, 0x01090009, 0x010B0008, 0x010E0005}));
  // A missing pawn class is published as the string UNKNOWN, while missing controllers and damage
  // classes stay null objects.
  EXPECT_EQ(Heard.Values, (std::vector<std::string>{"i7", Controller + " i4 sUNKNOWN", Controller + " i4 sPawn", Controller,
                                                    Controller + " o- i2 o-", Controller + " o- o- i12"}));

  // The heartbeat logs the frame rate as game integer 36, again each interval.
  Heard = FHeardEvents();
  // The interval is 0.5 s. The first step of 0.6 s passes it once, and the second brings the total
  // to 1.1 s, past the next beat at 1.0 s. Event 36 is 0x24.
  Game->UpdateTimers(0.6f);
  Game->UpdateTimers(0.5f);
  EXPECT_EQ(Heard.Ids, (std::vector<INT>{0x01020024, 0x01020024}));
  Writer->EndLogging();
  EXPECT_FALSE(Game->IsTimerActive(UGameplayEventsWriter::PollTimerName(), Writer));
  EXPECT_EQ(Writer->PollTimerOwner, nullptr);
  EXPECT_EQ(Heard.Ids.back(), BROADCAST_GameplaySessionEnded);
  Receiver->Unbind();
}
