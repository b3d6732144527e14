// The online subsystem under the engine's appenders: a JSON socket appender talking to a loopback
// listener, and the online appender posting through the library.
#include "HLMAccount.h"
#include "MetricAppender.h"
#include "MetricAppenders.h"
#include "Nimbrel.h"
#include "ZMetric.h"
#include "ZMetricAppender.h"
#include "ZOEntity.h"
#include "ZWebServiceClient.h"
#include "NimbrelGameConfig.h"
#include "NimbrelStatsRecord.h"
#include "NimbrelSubsystem.h"
#include "PlayerAccountManager.h"
#include "SteamApi.h"
#include "SteamAccount.h"
#include "UnCrc.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnGC.h"
#include "UnLocalize.h"
#include "UnObject.h"
#include "WinNet.h"
#include "ZClientInfo.h"
#include "ZWorker.h"
#include "psock.h"

#include "../../Nimbrel/Tests/LoopbackGameService.h"
#include "NimbrelTestPlatform.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "LoopbackListener.h"
#include "ScopedEngineConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// An engine ini of its own, with the services host when given.
struct FScopedServicesConfig : FScopedEngineConfig {
  // A null host leaves the key unset, which is how a test gets the default host.
  explicit FScopedServicesConfig(const TCHAR* _ServicesHost) {
    if (_ServicesHost) Set(NIMBREL_CONFIG_SECTION, NIMBREL_SERVICES_HOST_KEY, _ServicesHost);
  }
};

// The part of a JSON line between the metric's name and the session id. It ends inside the opened
// string, so a test appends the id and the closing quote itself.
const char* const Header =
    "{\"GloamVersion\":4118,\"GloamChangelist\":5,\"GloamBranchId\":\"PC\",\"GloamPlatform\":\"Win64\","
    "\"GloamConfiguration\":\"Release\",\"SessionID\":\"";

// Brings the subsystem's hook up for each test and down again, without starting the library: a
// test that needs it starts it itself.
class NimbrelSubsystemTest : public testing::Test {
protected:
  void SetUp() override {
    // The library's log file goes to the current folder: the test's own.
    mFolder = std::filesystem::current_path();
    // GLOAM_TEST_ROOT has to be set, since a null pointer cannot become a path.
    std::filesystem::current_path(getenv("GLOAM_TEST_ROOT"));
    // Takes the machine's own network state out of the tests.
    SetInternetConnectedOverride(true);
    FNimbrelSubsystem::StaticInit();
  }
  void TearDown() override {
    // Comes before StaticExit: collecting the appenders gives their sockets back through the hook,
    // which must still exist then.
    UObject::CollectGarbage();
    FNimbrelSubsystem::StaticExit();
    ClearInternetConnectedOverride();
    // Last, after the library has stopped and can no longer write to the test's folder.
    std::filesystem::current_path(mFolder);
  }
  std::filesystem::path mFolder;
};

}  // namespace

TEST_F(NimbrelSubsystemTest, ItIsTheEnginesOnlineHookWhileItIsUp) {
  ASSERT_TRUE(FNimbrelSubsystem::GetHook());
  EXPECT_EQ(GetMetricOnlineHook(), FNimbrelSubsystem::GetHook());
  // The hook alone does not start the library.
  EXPECT_FALSE(FNimbrelSubsystem::GetHook()->IsLibraryRunning());
  ASSERT_TRUE(FNimbrelSubsystem::StartLibrary());
  EXPECT_TRUE(ZNimbrel::GetInstance());
  FNimbrelSubsystem::StaticExit();
  EXPECT_EQ(GetMetricOnlineHook(), nullptr);
  EXPECT_EQ(FNimbrelSubsystem::GetHook(), nullptr);
  EXPECT_EQ(ZNimbrel::GetInstance(), nullptr) << "the library stops with the subsystem";
  // Puts the subsystem back into the state SetUp left it in.
  FNimbrelSubsystem::StaticInit();
}

TEST_F(NimbrelSubsystemTest, ThePlatformsOnlineStartUpRunsTheWorkerAndItsShutDownJoinsIt) {
  IPlatformOnlineService* Online = nullptr;
  // The factory hands over a new subsystem, so this test has to delete it.
  ASSERT_TRUE(UPlatformManager::OnlineFactory.BroadcastUntilHandled(Online) && Online);
  ASSERT_TRUE(Online->Initialize());
  EXPECT_TRUE(psock_is_initialized());
  ZWorker* Worker = ZWorker::Find();
  ASSERT_TRUE(Worker);
  EXPECT_TRUE(Worker->IsStarted());
  EXPECT_EQ(Worker->GetWaitPeriod(), 60000);
  EXPECT_EQ(std::string(ZClientInfo::GetInstance()->GetSessionId()).size(), 36u);
  // The game is a retail build: the library writes no log.
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
  // The destructor does not stop the library, so Shutdown has to come before the delete.
  Online->Shutdown();
  EXPECT_EQ(ZWorker::Find(), nullptr);
  EXPECT_FALSE(psock_is_initialized()) << "the worker's end shut the socket layer down";
  EXPECT_FALSE(FNimbrelSubsystem::GetHook()->IsLibraryRunning());
  delete Online;
}

TEST_F(NimbrelSubsystemTest, TheSocketAppenderSendsItsLinesToThePeer) {
  FLoopbackListener Listener;
  const std::string Description =
      "{\"Type\":\"JSONSocket\",\"Host\":\"127.0.0.1\",\"Port\":" + std::to_string(Listener.GetPort()) + "}";
  // The appender is made from its JSON description, as a configuration would do it; the port is
  // the listener's own.
  UMetricAppenderBase* Appender = CreateMetricAppenderFromText(Description.c_str(), nullptr);
  ASSERT_TRUE(Cast<UJSONSocketMetricAppender>(Appender));
  FMetric* Metric = Appender->NewMetric("Jump");
  Metric->SetInt("Height", 2);
  Appender->SaveMetric(Metric);
  Appender->SaveMetric(Appender->NewMetric("Idle"));
  // Two metrics were saved, but both went through one socket.
  EXPECT_EQ(FNimbrelSubsystem::GetHook()->NumSocketsOut(), 1);

  const std::string Prefix = std::string("Jump=") + Header;
  const std::string Text = Listener.ReadLines(2);
  ASSERT_EQ(Text.compare(0, Prefix.size(), Prefix), 0) << Text;
  // The session id differs from run to run, so its 32 characters are taken from the received text.
  // Using them again for the second line checks that both lines carry the same id.
  const std::string Id = Text.substr(Prefix.size(), 32);
  EXPECT_EQ(Text, Prefix + Id + "\",\"Height\":2}\n" + "Idle=" + Header + Id + "\"}\n");

  // The collection destroys the appender, which returns its socket to the hook.
  UObject::CollectGarbage();
  EXPECT_EQ(FNimbrelSubsystem::GetHook()->NumSocketsOut(), 0);
}

// A missing peer must cost the lines only: saving returns, connecting reports failure, and the
// socket still finds its way back.
TEST_F(NimbrelSubsystemTest, ASocketAppenderWithNoPeerDropsItsLines) {
  FLoopbackListener Closed(false);
  UJSONSocketMetricAppender* Appender = ConstructObject<UJSONSocketMetricAppender>();
  Appender->Host = TEXT("127.0.0.1");
  Appender->Port = Closed.GetPort();
  // Saved without an earlier Connect call, so this also covers the attempt the appender makes on
  // its own.
  Appender->SaveMetric(Appender->NewMetric("Lost"));
  EXPECT_FALSE(Appender->Connect());
  UObject::CollectGarbage();
  EXPECT_EQ(FNimbrelSubsystem::GetHook()->NumSocketsOut(), 0);
}

TEST_F(NimbrelSubsystemTest, TheOnlineAppenderFeedsTheGameServicesMetricsAppender) {
  // Nothing listens on the loopback's port 443: the game service's client never gets its metadata,
  // so its appender keeps what it is given.
  FScopedServicesConfig Config(TEXT("127.0.0.1"));
  // A buffer of four over the online appender. The test saves two metrics, so the buffer does not
  // fill up and only Flush passes them on.
  UMetricAppenderBase* Appender =
      CreateMetricAppenderFromText("{\"Type\":\"Buffered\",\"Size\":4,\"Base\":\"Nimbrel\"}", nullptr);
  ASSERT_TRUE(Appender);
  ASSERT_TRUE(FNimbrelSubsystem::StartLibrary());
  // Without the game service's client the engine's appender keeps it for later.
  Appender->SaveMetric(Appender->NewMetric("Early"));
  // No client exists yet, so this flush must not lose "Early"; the queue below shows it arriving
  // with the next flush.
  Appender->Flush();

  // From here on the appender finds a client for the service's address and can create online
  // metrics.
  ZWebServiceClient* Game = ZNimbrel::GetInstance()->CreateGameWebServiceClient(ZWebServiceCompletion(), nullptr, 0);
  ASSERT_TRUE(Game);
  EXPECT_STREQ(Game->GetServiceUrlText().CStr(), "https://127.0.0.1:443/game/");
  ZMetricAppender* Metrics = Game->GetMetricAppender();
  ASSERT_TRUE(Metrics);
  FMetric* Late = Appender->NewMetric("Late");
  ASSERT_TRUE(Late);
  // With a client present the new metric is the library's kind. "Early" was made before that and
  // has to be carried over when it is passed on.
  EXPECT_EQ(Late->GetType(), METRICTYPE_Online);
  Late->SetInt("Height", 2);
  Late->SetString("Who", "say \"hi\"");
  Appender->SaveMetric(Late);
  Appender->Flush();
  // Both are queued in the order they were saved, so index 0 is "Early".
  ASSERT_EQ(Metrics->GetQueuedCount(), 2u) << "disabled until the metadata arrives: queued";
  EXPECT_STREQ(Metrics->GetQueued(0)->GetName().CStr(), "Early");
  const ZMetric* Queued = Metrics->GetQueued(1);
  EXPECT_STREQ(Queued->GetName().CStr(), "Late");
  // The library puts the value's type in front of the key, so Height is found as i32_Height and
  // Who as s_Who.
  EXPECT_STREQ(Queued->Find("i32_Height")->ToString().CStr(), "2");
  // The double quotes come out as single quotes, each with a backslash before it.
  EXPECT_STREQ(Queued->Find("s_Who")->ToString().CStr(), "say \\'hi\\'");
  // "Late" is the second metric in the queue and carries the number 1.
  EXPECT_STREQ(Queued->Find("i32__SeqNum")->ToString().CStr(), "1");
  EXPECT_TRUE(Queued->Contains("i32__GTime"));
  EXPECT_STREQ(Queued->Find("s__UID")->ToString().CStr(), "0");
  // The client is released while the library still runs, since the release goes through it.
  ZNimbrel::GetInstance()->ReleaseWebServiceClient(Game);
  FNimbrelSubsystem::StopLibrary();
  UNimbrelMetricAppender* Online = ConstructObject<UNimbrelMetricAppender>();
  EXPECT_EQ(Online->NewMetric("Down"), nullptr) << "stopped, the online appender hands out nothing";
}

TEST_F(NimbrelSubsystemTest, TheServicesHostComesFromTheEngineSettings) {
  {
    FScopedServicesConfig Config(nullptr);
    EXPECT_EQ(FNimbrelSubsystem::GetConfiguredServicesHost(), NIMBREL_DEFAULT_SERVICES_HOST);
    ASSERT_TRUE(FNimbrelSubsystem::StartLibrary());
    EXPECT_EQ(FNimbrelSubsystem::GetHook()->GetServicesHost(), NIMBREL_DEFAULT_SERVICES_HOST);
  }
  // The slash and the question mark are among the characters StartLibrary refuses.
  FScopedServicesConfig Config(TEXT("evil.example.test/path?"));
  EXPECT_FALSE(FNimbrelSubsystem::StartLibrary());
  // The library started in the first part is stopped as well, although the second start failed.
  EXPECT_FALSE(FNimbrelSubsystem::GetHook()->IsLibraryRunning());
  // The address is well formed; the answer is empty because the library is down.
  EXPECT_EQ(FNimbrelSubsystem::GetHook()->ParseURL(TEXT("https://h/")), "");
}

TEST(NimbrelStatsRecordTest, KeysCarryTheirTypePrefixInOrderAndLongOnesAreCutToTheirBuffer) {
  FNimbrelStatsRecord Record;
  Record.Init("Mission01", 0);
  Record.AddInt("Kills", 3);
  Record.AddFloat("HealthLost", 12.5f);
  Record.AddBool("Ghost", TRUE);
  // Each key gets the prefix of its type and the fields keep the order they were added in. The
  // float is written with six decimals, so 12.5 becomes 12.500000.
  EXPECT_STREQ(*Record.Close(), "{\"i32_Kills\":3,\"f_HealthLost\":12.500000,\"b_Ghost\":true}");
  // Closing again must not add a second brace, because sending a record closes it too.
  EXPECT_STREQ(*Record.Close(), "{\"i32_Kills\":3,\"f_HealthLost\":12.500000,\"b_Ghost\":true}") << "closed once";

  // Longer than the key buffer, so the name has to be cut.
  const std::string Long(1100, 'x');
  Record.Init("", 0);
  Record.AddInt(Long.c_str(), 1);
  const std::string Text = *Record.Close();
  // The capacity covers the four characters of "i32_" and the terminator, which leaves KeyCapacity
  // - 5 for the name.
  EXPECT_EQ(Text, "{\"i32_" + std::string(FNimbrelStatsRecord::KeyCapacity - 5, 'x') + "\":1}");
  // Init starts the record over: nothing of the long key is left in the text below.
  Record.Init("Empty", 2);
  EXPECT_STREQ(*Record.Close(), "{}");
  FNimbrelStatsRecord Copy;
  // The copy takes the name and the save index along with the text.
  Copy.Copy(Record);
  EXPECT_EQ(Copy.GetName(), "Empty");
  EXPECT_EQ(Copy.GetSaveIndex(), 2);
}

namespace {

// The engine's CRC table of 0x04C11DB7, most significant bit first, made here from the polynomial.
DWORD CheckHash(const std::string& _Text) {
  DWORD Table[256];
  // For i = 1 the entry starts as 0x01000000. Seven shifts bring it to 0x80000000, and the eighth
  // pushes the bit out and leaves the polynomial, so Table[1] is 0x04C11DB7.
  for (DWORD i = 0; i < 256; ++i) {
    DWORD Entry = i << 24;
    for (int Bit = 0; Bit < 8; ++Bit) Entry = (Entry & 0x80000000u) ? (Entry << 1) ^ 0x04C11DB7u : Entry << 1;
    Table[i] = Entry;
  }
  // Starts at 0 and is returned without a final inversion, unlike the common CRC-32.
  DWORD Hash = 0;
  for (char Char : _Text) {
    // Upper case makes the hash ignore case. The inner cast is needed because toupper is undefined
    // for negative char values.
    const unsigned char Byte = (unsigned char)toupper((unsigned char)Char);
    // The table was built by shifting left, while the running hash shifts right and is indexed by
    // its low byte. The two directions belong together here: changing one gives other values.
    Hash = (Hash >> 8) ^ Table[(Hash ^ Byte) & 0xFF];
  }
  return Hash;
}

}  // namespace

TEST(NimbrelGameConfigTest, AnUntouchedBuildSlotMakesTheIdWithItsCheckLetter) {
  // The compiler's date form pads a one-digit day with a blank; the id must show it as 07.
  const FString Made = FNimbrelGameConfig::MakeBuildId("{NBBuildId}", "Mar  7 2014", "12:55:50");
  const std::string Text = Made.GetStdString();
  // The first character is the check letter and is tested separately below.
  ASSERT_EQ(Text.substr(1), "@2014-03-07T12:55:50.000Z@localhost-v5");
  // The hash leaves out the letter itself and the "@" after it. The remainder is 0 to 51: 0 to 25
  // give A to Z and 26 to 51 give a to z, so 30 becomes e.
  const DWORD Check = CheckHash(Text.substr(2)) % 52;
  EXPECT_EQ(Text[0], (char)(Check < 26 ? 'A' + Check : 'a' + (Check - 26)));
  // A slot that was filled in is returned as it is, and the date and time are not used.
  EXPECT_STREQ(*FNimbrelGameConfig::MakeBuildId("release-42\0", "Mar 17 2014", "12:55:50"), "release-42");
  // Two calls must give the same text.
  EXPECT_STREQ(FNimbrelGameConfig::Get().GetBuildId(), FNimbrelGameConfig::Get().GetBuildId());
}

TEST(NimbrelGameConfigTest, LanguageCodesFollowTheExtension) {
  struct FCase {
    const TCHAR* Extension;
    const TCHAR* Code;
  };
  // Upper and lower case both work. XYT gives its first two letters in lower case, while XYZ and
  // the empty extension fall back to en.
  for (const FCase& Case : {FCase{TEXT("INT"), TEXT("en")}, FCase{TEXT("esn"), TEXT("es")}, FCase{TEXT("JPN"), TEXT("jp")},
                            FCase{TEXT("XYT"), TEXT("xy")}, FCase{TEXT("XYZ"), TEXT("en")}, FCase{TEXT(""), TEXT("en")}})
    EXPECT_STREQ(*FNimbrelGameConfig::LanguageCodeOf(Case.Extension), Case.Code) << Case.Extension;
}

TEST(NimbrelGameConfigTest, TheGameStateComesFromTheGamesProviderAndIsZeroWithoutHero) {
  // A config of its own, so the values set here do not stay in the shared instance.
  FNimbrelGameConfig Config;
  FNimbrelGameState Given;
  // The provider reads Given through a reference, so each later change is seen at the next
  // refresh. Given is declared first and therefore outlives the registration.
  FHookRegistration Provider = GNimbrelGameStateProviders.Add([&Given](FNimbrelGameState& _Out) {
    _Out = Given;
    return true;
  });
  Given.bGameRunning = TRUE;
  Given.Progress = 0.5f;
  Given.bHasHero = TRUE;
  Given.HeroX = 1.f, Given.HeroY = -2.f, Given.HeroZ = 3.5f;
  // The getters return what the last refresh stored, so nothing changes before this call.
  Config.RefreshGameState();
  double X, Y, Z;
  Config.GetZone(X, Y, Z);
  EXPECT_EQ(Config.GetProgress(), 0.5);
  EXPECT_EQ(X, 1.0);
  EXPECT_EQ(Y, -2.0);
  EXPECT_EQ(Z, 3.5);
  // Back to the defaults: no running game and no hero.
  Given = FNimbrelGameState();
  // A progress is given on purpose without a running game; it must be reported as 0 and not as
  // 0.75.
  Given.Progress = 0.75f;
  Config.RefreshGameState();
  Config.GetZone(X, Y, Z);
  EXPECT_EQ(Config.GetProgress(), 0.0) << "no game running";
  EXPECT_EQ(X + Y + Z, 0.0);
  EXPECT_EQ(Config.GetGameTime(), 0) << "no world";
  EXPECT_STREQ(Config.GetProductVersion(), " - v4118 cl5 - PC");
  EXPECT_STREQ(Config.GetServerBaseUrl(), "https://services.nimbrel.invalid/");
  EXPECT_TRUE(Config.IsRetail());
}

namespace {

// Collects the outcome of one callback. Score stays at -1 when no value arrived, so a missing
// reply differs from a score of 0.
struct FScoreRead {
  int Calls = 0;
  int32_t Score = -1;
  // Serves both as the client's ready callback and as a reply handler, since the two have the same
  // signature.
  static void On(void* _User, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
    FScoreRead* Self = static_cast<FScoreRead*>(_User);
    ++Self->Calls;
    ZOEntity* Entity = _Client ? _Client->GetCachedObjects()->GetEntity(_Result.mRequestId, nullptr) : nullptr;
    ZOPropertyValue* Value = Entity ? Entity->GetProperty("i32_score") : nullptr;
    if (Value) Value->GetInt32(&Self->Score);
    // The score has been read by now; the release removes the reply from the client's store.
    if (_Client) _Client->ReleaseResult(_Result.mRequestId);
  }
};

}  // namespace

TEST_F(NimbrelSubsystemTest, TheOnlineTickDeliversAnOperationsTypedReply) {
  FLoopbackGameService Service;
  // The loopback service answers with a typed entity; the prefix of i32_score marks it as a 32-bit
  // number.
  Service.SetOperationReply("GetScoreByChallenge", "{\"d\": {\"s_id\": \"42\", \"i32_score\": 1234}}");
  FScopedServicesConfig Config(TEXT("127.0.0.1"));
  IPlatformOnlineService* Online = nullptr;
  ASSERT_TRUE(UPlatformManager::OnlineFactory.BroadcastUntilHandled(Online) && Online);
  ASSERT_TRUE(Online->Initialize());
  ZNimbrel* Library = ZNimbrel::GetInstance();
  ASSERT_TRUE(Library);
  // The loopback service is plain HTTP on a port of its own, which the host setting cannot name.
  FNimbrelGameConfig::Get().SetServerBaseUrl(FString(Service.BaseUrl().c_str()));
  FScoreRead Ready;
  ZWebServiceClient* Client = Library->CreateGameWebServiceClient({&Ready, &FScoreRead::On}, nullptr, 0);
  ASSERT_TRUE(Client);
  FScoreRead Read;
  int32_t Id = 0;
  // Counting the worker's passes bounds the wait by work done and not by time, so a slow machine
  // does not fail the test by itself.
  const uint64_t Start = ZWorker::Find()->GetPassCount();
  // Frames of the game thread until the reply has come, bounded by the worker's passes.
  while (Read.Calls == 0 && ZWorker::Find()->GetPassCount() < Start + 600) {
    Online->Tick(0.016f);
    // The operation may be sent only once the client is ready. Id is 0 until then and keeps later
    // frames from sending it again.
    if (!Id && Client->GetState() == ZWebServiceClient::State_Ready && Ready.Calls) {
      ZWebServiceOperation Operation("GetScoreByChallenge");
      Operation.AddParameter("i32_lbid", 3);
      Id = Client->ExecuteServiceOperation(&Operation, {&Read, &FScoreRead::On});
      ASSERT_NE(Id, 0);
    }
    // Gives the worker and the loopback service time between frames.
    usleep(2000);
  }
  // Checked before the reply, so a failure shows which stage was not reached.
  ASSERT_EQ(Ready.Calls, 1);
  ASSERT_EQ(Client->GetState(), ZWebServiceClient::State_Ready);
  ASSERT_EQ(Read.Calls, 1);
  EXPECT_EQ(Read.Score, 1234);
  // The client was made by the test and not by the subsystem, so Shutdown would not release it.
  Library->ReleaseWebServiceClient(Client);
  Online->Shutdown();
  EXPECT_EQ(ZNimbrel::GetInstance(), nullptr);
  delete Online;
}

// ---- the online features of the platform manager ----



namespace {


constexpr uint64_t SteamId = NimbrelTestSteamId;

// Adds a simulated Steam client, a test platform and a listener on the subsystem's channel. The
// platform collects each message it hears in Heard as one line: the message number, then its
// values.
class NimbrelActivationTest : public NimbrelSubsystemTest {
protected:
  void SetUp() override {
    // The base comes first, because it puts up the hook and the test folder the rest relies on.
    NimbrelSubsystemTest::SetUp();
    RegisterNimbrelTestPlatform();
    // The simulated client keeps its state between tests, so it is reset and then set up before
    // SteamAPI_Init looks at it.
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    FSteamClient::Get().SetSteamID(SteamId);
    FSteamClient::Get().SetPersonaName("Eddie");
    ASSERT_TRUE(SteamAPI_Init());
    mPlatform = ConstructObject<UNimbrelTestPlatform>();
    // Roots the platform so that no collection during the test takes it; TearDown removes the root
    // again.
    mPlatform->AddToRoot();
    UBroadcastSubscriber* Ears = ConstructObject<UBroadcastSubscriber>(mPlatform);
    Ears->Subscribe(NimbrelChannel);
    mSubsystem = new FNimbrelSubsystem;
    // Without this the subsystem would ask the global platform manager.
    mSubsystem->SetPlatform(mPlatform);
    mPlatform->mOnline = mSubsystem;
    // The library has to run before the accounts are registered in AttachPublisher.
    ASSERT_TRUE(mSubsystem->Initialize());
    ASSERT_TRUE(mSubsystem->AttachPublisher(ConstructObject<UBroadcastPublisher>(mPlatform)));
  }
  void TearDown() override {
    // Shutdown needs the platform and the accounts still in place. The platform's pointer is
    // cleared before the delete, so it does not point at a deleted subsystem.
    mSubsystem->Shutdown();
    mPlatform->mOnline = nullptr;
    delete mSubsystem;
    // Unrooted before the base's TearDown, whose collection can then take the platform and the
    // objects made inside it.
    mPlatform->RemoveFromRoot();
    SteamAPI_Shutdown();
    FSteamClient::Get().Reset();
    NimbrelSubsystemTest::TearDown();
  }
  // Frames until the condition holds, bounded by the worker's passes.
  template <class TCondition> bool TickUntil(TCondition _Condition) {
    const uint64_t Start = ZWorker::Find()->GetPassCount();
    // A condition that already holds runs no frame at all. The limit is 600 passes of the worker.
    while (!_Condition() && ZWorker::Find()->GetPassCount() < Start + 600) {
      mSubsystem->Tick(0.016f);
      usleep(2000);
    }
    // Asked once more after the loop, so a condition must not have side effects.
    return _Condition();
  }
  // Compares whole lines, so a message with other values is not counted.
  size_t Count(const std::string& _Line) const { return std::count(mPlatform->Heard.begin(), mPlatform->Heard.end(), _Line); }

  UNimbrelTestPlatform* mPlatform = nullptr;
  FNimbrelSubsystem* mSubsystem = nullptr;
};

}  // namespace

TEST_F(NimbrelActivationTest, WithoutTheOnlineFeaturesNothingStarts) {
  // Fails the first condition in Tick, so nothing after it is tried.
  mPlatform->bFeatures = FALSE;
  const uint64_t Start = ZWorker::Find()->GetPassCount();
  // Only lets 20 worker passes go by with frames running; the result does not matter.
  TickUntil([&] { return ZWorker::Find()->GetPassCount() >= Start + 20; });
  EXPECT_FALSE(mSubsystem->mActive);
  EXPECT_EQ(mSubsystem->mClient, nullptr);
  EXPECT_TRUE(mPlatform->Heard.empty());
  // An inactive subsystem answers 0 whatever the mask says.
  EXPECT_EQ(mSubsystem->CheckServiceState(0), 0);
}

TEST_F(NimbrelActivationTest, TheTicketActivatesALostTicketSignsOutAndANewOneActivatesAgain) {
  // Online, but without the web service: the activation must work without a client.
  mPlatform->bService = FALSE;
  // The first frame signs the Steam account in and asks for its ticket, which comes later.
  mSubsystem->Tick(0.016f);
  EXPECT_TRUE(IsPrimaryAccountSignedIn());
  EXPECT_FALSE(IsPrimaryAccountAuthenticated());
  EXPECT_FALSE(mSubsystem->mActive) << "no ticket yet";
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mActive != 0; }));
  // The message number and the player's id, which is the Steam id in decimal.
  const std::string PlayerId = "3040001 " + std::to_string(SteamId);
  // Comparing the whole list also shows that nothing else was published, not even a link state,
  // which the activating frame does not reach.
  EXPECT_EQ(mPlatform->Heard, std::vector<std::string>{PlayerId}) << "published in the tick it became active";
  EXPECT_EQ(mSubsystem->mClient, nullptr) << "online without the service: no client";
  // The client is asked for, but the unknown service state is returned before the mask is looked
  // at.
  EXPECT_EQ(mSubsystem->CheckServiceState(NimbrelCheck_Client), 0) << "the service state is not known";
  EXPECT_STREQ(*mSubsystem->GetDefaultPlayerName(), "Eddie");

  // Stands in for a ticket that was lost. The next frame notices it, resets and publishes the
  // sign-out.
  PlayerAccountManager::GetInstance()->GetPrimaryAccount()->InvalidateAuth();
  mSubsystem->Tick(0.016f);
  EXPECT_FALSE(mSubsystem->mActive);
  // The sign-out carries no value, so the line is the number alone.
  EXPECT_EQ(mPlatform->Heard.back(), "3040002");
  // The id is published once for each activation, so a second line proves a second activation.
  ASSERT_TRUE(TickUntil([&] { return Count(PlayerId) == 2; })) << "a new ticket, a new activation";
}

TEST_F(NimbrelActivationTest, AReadyServiceGivesItsConfigurationsAndTheDaysMessage) {
  FLoopbackGameService Service;
  std::string Metadata = TestServiceMetadata("false");
  const std::string Imports = R"J({"Name": "GetConfigurations", "ReturnType": "Collection(NS.Player)"},
      {"Name": "GetTodaysInfocast", "ReturnType": "Collection(NS.Player)"}, {"Name": "AddMetrics")J";
  const std::string Last = R"J({"Name": "AddMetrics")J";
  // Puts two more operations in front of AddMetrics. The inserted text ends with the very words it
  // replaces, so the rest of the metadata still fits. The words have to be present, otherwise find
  // gives no valid position.
  Metadata.replace(Metadata.find(Last), Last.size(), Imports);
  Service.SetMetadata(Metadata);
  // Covers a repeated name and an empty text: of the three entries only the second "tip" may be
  // left.
  Service.SetOperationReply("GetConfigurations", R"J({"d": {"results": [{"s_name": "tip", "s_configuration": "one"},
      {"s_name": "tip", "s_configuration": "two \"quoted\""}, {"s_name": "empty", "s_configuration": ""}]}})J");
  // The first message does not say whether it is public and carries an image; the second is marked
  // as not public. The data is JSON inside a JSON string, so it has to be unescaped once before it
  // can be parsed.
  Service.SetOperationReply("GetTodaysInfocast", R"J({"d": {"results": [
      {"s_message": "Hello", "s_data": "{\"product\": \"gloam\", \"format\": \"zdxt5\", \"width\": 4}", "bin_image": "AAEC"},
      {"s_message": "Hidden", "s_data": "{\"public\": false}"}]}})J");
  FNimbrelGameConfig::Get().SetServerBaseUrl(FString(Service.BaseUrl().c_str()));
  // The daily messages come last in the chain of client, configurations and messages, so waiting
  // for them covers the other stages.
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mDailyMessageState != 0; }))
      << mSubsystem->mServiceState << " " << mSubsystem->mConfigurationState << " " << mSubsystem->mActive;
  EXPECT_EQ(mSubsystem->mServiceState, 1);
  EXPECT_EQ(mSubsystem->mReadyClient, mSubsystem->mClient);
  // The member link is left out of the mask, because no login is served here.
  EXPECT_EQ(mSubsystem->CheckServiceState(NimbrelCheck_Client | NimbrelCheck_DailyMessage | NimbrelCheck_Leaderboards |
                                          NimbrelCheck_Configurations), 1);
  EXPECT_EQ(Count("3040004 tip two \"quoted\""), 1u) << "the later value, its escapes undone";
  EXPECT_EQ(Count("3040004 tip one"), 0u);
  EXPECT_EQ(Count("3040003 1"), 1u);
  EXPECT_EQ(Count("3040005 Hello"), 1u);
  EXPECT_EQ(Count("3040005 Hidden"), 0u) << "not public";
  ASSERT_EQ(mSubsystem->mDailyMessages.Num(), 1);
  const FNimbrelDailyMessage& Message = mSubsystem->mDailyMessages(0);
  EXPECT_STREQ(*Message.Product, "gloam");
  // The format was sent in lower case.
  EXPECT_EQ(Message.bDXT5, 1);
  EXPECT_EQ(Message.Width, 4);
  // Four base64 characters without padding are three bytes.
  EXPECT_EQ(Message.Image.Num(), 3);
  TArray<FString> Shown;
  mSubsystem->GetDailyMessages(Shown);
  ASSERT_EQ(Shown.Num(), 1) << "what the main menu shows";
  EXPECT_STREQ(*Shown(0), "Hello");
  const std::vector<std::string> Sent = Service.RequestsFor("GetConfigurations");
  ASSERT_EQ(Sent.size(), 1u);
  // The parameters go out sorted by name, not in the order they were added. Texts are quoted and
  // numbers are not.
  EXPECT_EQ(Sent[0].substr(0, Sent[0].find("\r\n")),
            "GET /game/GetConfigurations?i32_build=4118&s_branch='PC'&s_platform='steam' HTTP/1.1");

  // A reset ends the activity but keeps the client that answered.
  ZWebServiceClient* Ready = mSubsystem->mReadyClient;
  mSubsystem->ResetState();
  EXPECT_EQ(mSubsystem->mClient, nullptr);
  EXPECT_EQ(mSubsystem->mReadyClient, Ready);
  EXPECT_EQ(mSubsystem->mServiceState, 0);
}

namespace {

// The game service with the imports the activation asks for, its configurations empty.

}  // namespace

TEST_F(NimbrelActivationTest, TheMemberLinkFollowsTheSteamAccountsMemberLoginAndIsPublishedOncePerFrame) {
  FLoopbackGameService Service;
  ServeActivation(Service);
  // An unconfirmed login, which the link reports as state 4.
  Service.SetOperationReply("HLM_Login", R"J({"d": {"s_email": "a@b.c", "b_confirmed": "false"}})J");
  // Nothing has ticked yet, so no default player has been set.
  EXPECT_EQ(mSubsystem->GetAccountConnectionState(), 1) << "no primary account yet";
  // The Steam account logs in to the member service by itself once the service's client is ready.
  ASSERT_TRUE(TickUntil([&] { return Count("3040006 4 1") == 1 && mSubsystem->mServiceState == 1; }));
  const std::string Login = "GET /game/HLM_Login?s_type='UID'&s_value='" + std::to_string(SteamId) + "' HTTP/1.1";
  ASSERT_EQ(Service.RequestsFor("HLM_Login").size(), 1u);
  EXPECT_EQ(Service.RequestsFor("HLM_Login")[0].substr(0, Login.size()), Login);
  // 4 is neither 1 nor 7, so the link does not hold back the ready service.
  EXPECT_EQ(mSubsystem->CheckServiceState(NimbrelCheck_MemberLink), 1);
  FString Email;
  ASSERT_TRUE(mSubsystem->GetAccountEmail(Email));
  EXPECT_STREQ(*Email, "a@b.c");

  // A login the player asks for: in flight, then the service's answer.
  Service.SetOperationReply("HLM_Login", R"J({"d": {"b_confirmed": "true"}})J");
  mSubsystem->RefreshAccount();
  // Set by the call itself, before any frame has run.
  EXPECT_EQ(mSubsystem->GetAccountConnectionState(), 2);
  EXPECT_EQ(mSubsystem->CheckServiceState(NimbrelCheck_MemberLink), 1);
  // New state first, then the one published before it.
  ASSERT_TRUE(TickUntil([&] { return Count("3040006 0 2") == 1; }));
  // Frames ran while the request was in flight, so state 2 was published as well.
  EXPECT_EQ(Count("3040006 2 4"), 1u);

  // In flight and answered within one frame: one message, from the last published state.
  mSubsystem->SubmitEmail("e@f.g");
  ZRequestResult Result;
  HLMAccountResult Answer;
  Answer.mStatus = 1;
  // Calls the handler directly, so the answer arrives before the next frame and state 2 is never
  // seen by Tick.
  mSubsystem->OnMemberRequestDone(Result, Answer);
  // The size before the frame is the index of the first message the frame adds.
  const size_t Heard = mPlatform->Heard.size();
  mSubsystem->Tick(0.016f);
  ASSERT_GT(mPlatform->Heard.size(), Heard);
  EXPECT_EQ(mPlatform->Heard[Heard], "3040006 4 0");
  EXPECT_EQ(Count("3040006 2 0"), 0u);

  // A request's status maps apart from the account's.
  const std::pair<int32_t, INT> Mapped[] = {{0, 0}, {1, 4}, {410, 6}, {418, 3}, {420, 7}, {421, 5}, {400, 7}};
  for (const auto& [Status, State] : Mapped) {
    Answer.mStatus = Status;
    // None of these statuses leads to 1, so GetAccountConnectionState returns the mapped state and
    // does not ask the member account.
    mSubsystem->OnMemberRequestDone(Result, Answer);
    EXPECT_EQ(mSubsystem->GetAccountConnectionState(), State) << Status;
  }
  // The last case, 400, has left the state at 7.
  EXPECT_EQ(mSubsystem->CheckServiceState(NimbrelCheck_MemberLink), -1) << "7 is a failure";
  // A reset forgets the answer and the default player: no member data.
  mSubsystem->ResetState();
  EXPECT_EQ(mSubsystem->mLinkState, 1);
  // With the default player gone there is no member account, which gives 1 as well.
  EXPECT_EQ(mSubsystem->GetAccountConnectionState(), 1);
}

namespace {

// What the leaderboard callbacks heard, a line each.
struct FBoardAnswers {
  std::vector<std::string> Lines;
  static void Score(void* _Self, INT _bOk, INT _Board, INT _Score, const ANSICHAR* _Data) {
    static_cast<FBoardAnswers*>(_Self)->Lines.push_back(std::to_string(_bOk) + " " + std::to_string(_Board) + " " +
                                                        std::to_string(_Score) + " '" + _Data + "'");
  }
  // The mark that ends a list has no id, name or data; null is written as "-" to tell it from an
  // empty text.
  static void Row(void* _Self, INT _bOk, INT _Board, const ANSICHAR* _Id, const TCHAR* _Name, INT _Score, INT _Rank,
                  const ANSICHAR* _Data) {
    static_cast<FBoardAnswers*>(_Self)->Lines.push_back(
        std::to_string(_bOk) + " " + std::to_string(_Board) + " " + (_Id ? _Id : "-") + " " + (_Name ? _Name : "-") + " " +
        std::to_string(_Score) + " " + std::to_string(_Rank) + " " + (_Data ? _Data : "-"));
  }
  // Writes the number of buckets before the colon and then each count, so an empty list ends with
  // the colon.
  static void Buckets(void* _Self, INT _bOk, INT _Board, INT _Lowest, INT _Highest, INT _Count, const INT* _Counts) {
    std::string Line = std::to_string(_bOk) + " " + std::to_string(_Board) + " " + std::to_string(_Lowest) + " " +
                       std::to_string(_Highest) + " " + std::to_string(_Count) + ":";
    for (INT i = 0; i < _Count; ++i) Line += " " + std::to_string(_Counts[i]);
    static_cast<FBoardAnswers*>(_Self)->Lines.push_back(Line);
  }
};

std::string RequestLine(const std::string& _Request) { return _Request.substr(0, _Request.find("\r\n")); }
// The body starts after the blank line, four characters past its beginning. Zero bytes are kept,
// so a terminator can be compared.
std::string RequestBody(const std::string& _Request) { return _Request.substr(_Request.find("\r\n\r\n") + 4); }

}  // namespace

TEST_F(NimbrelActivationTest, LeaderboardsAnswerRowByRowWithinTheRankWindowAndFailAtOnceWithoutTheService) {
  FBoardAnswers Answers;
  // The three requests are answered within the call: no frame runs before the comparison.
  mSubsystem->RequestPlayerScore(7, &FBoardAnswers::Score, &Answers);
  mSubsystem->RequestTopRankings(7, 1, 100, &FBoardAnswers::Row, &Answers);
  mSubsystem->RequestScoreBuckets(7, &FBoardAnswers::Buckets, &Answers);
  // A score and a bucket answer keep the board's number, while a failed ranking is only the end
  // mark, with board 0.
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"0 7 0 ''", "0 0 - - 0 0 -", "0 7 0 0 0:"})) << "no ready client";

  FLoopbackGameService Service;
  ServeActivation(Service);
  // The ranks 0 and 101 lie just outside the window of 1 to 100, and 1 and 100 just inside. One
  // row has no data and one has an escaped quote.
  Service.SetOperationReply("GetTopRankings", R"J({"d": {"results": [
      {"i32_lbid": 7, "i32_score": 900, "i32_rank": 0, "s_playerid": "10", "s_data": "zero"},
      {"i32_lbid": 7, "i32_score": 800, "i32_rank": 1, "s_playerid": "11", "s_data": "a\"b"},
      {"i32_lbid": 7, "i32_score": 700, "i32_rank": 2, "s_playerid": "11"},
      {"i32_lbid": 7, "i32_score": 600, "i32_rank": 100, "s_playerid": "12", "s_data": "last"},
      {"i32_lbid": 7, "i32_score": 500, "i32_rank": 101, "s_playerid": "13", "s_data": "out"}]}})J");
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mReadyClient != nullptr; }));
  Answers.Lines.clear();
  mSubsystem->RequestTopRankings(7, 1, 100, &FBoardAnswers::Row, &Answers);
  // Stops at the first answer, so the comparison also requires the rows and the end mark to arrive
  // in the same frame.
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  // The same player's rows take the names in row order, one per answer.
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"1 7 11 11#1 800 1 a\"b", "1 7 11 11#2 700 2 ", "1 7 12 12#3 600 100 last",
                                                     "1 0 - - 0 0 -"}));
  const std::vector<std::string> Sent = Service.RequestsFor("GetTopRankings");
  ASSERT_EQ(Sent.size(), 1u);
  // The first rank is 1 for the caller but goes out as start 0, with a range of 100.
  EXPECT_EQ(RequestLine(Sent[0]), "GET /game/GetTopRankings?i32_lbid=7&i32_range=100&i32_start=0 HTTP/1.1");

  // No content: the end mark alone, a success.
  Service.SetOperationReply("GetTopRankings", "", 204);
  Answers.Lines.clear();
  mSubsystem->RequestTopRankings(7, 1, 100, &FBoardAnswers::Row, &Answers);
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  EXPECT_EQ(Answers.Lines, std::vector<std::string>{"1 0 - - 0 0 -"});
  // An operation the service fails: the end mark with ok 0.
  Service.SetOperationReply("GetTopRankings", "", 500);
  Answers.Lines.clear();
  mSubsystem->RequestTopRankings(7, 1, 100, &FBoardAnswers::Row, &Answers);
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  EXPECT_EQ(Answers.Lines, std::vector<std::string>{"0 0 - - 0 0 -"});
}

TEST_F(NimbrelActivationTest, FriendsRankingsSendTheFriendsAndThePlayerOnceAndASubmissionAnswersTheScoreReadBack) {
  FLoopbackGameService Service;
  ServeActivation(Service);
  Service.SetOperationReply("GetFriendsScoresByChallenge", R"J({"d": {"results": []}})J");
  // Differs from the score submitted below, so the answer shows which of the two is passed on.
  Service.SetOperationReply("GetScoreByChallenge", R"J({"d": {"s_id": "1", "i32_score": 1234, "s_data": "kept"}})J");
  Service.SetOperationReply("UpdateScoreByChallenge", R"J({"d": {}})J");
  // The player is not among these friends, so his id has to be added to the request.
  FSteamClient::Get().SetFriends({{1, k_EFriendFlagImmediate}, {2, k_EFriendFlagImmediate}});
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mReadyClient != nullptr; }));
  FBoardAnswers Answers;
  mSubsystem->RequestFriendRankings(3, 1, 2000, &FBoardAnswers::Row, &Answers);
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  EXPECT_EQ(Answers.Lines, std::vector<std::string>{"1 0 - - 0 0 -"});
  // The player is among the friends already: sent once.
  FSteamClient::Get().SetFriends({{1, k_EFriendFlagImmediate}, {SteamId, k_EFriendFlagImmediate}});
  Answers.Lines.clear();
  mSubsystem->RequestFriendRankings(3, 1, 2000, &FBoardAnswers::Row, &Answers);
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  const std::vector<std::string> Sent = Service.RequestsFor("GetFriendsScoresByChallenge");
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(RequestLine(Sent[0]), "POST /game/GetFriendsScoresByChallenge?i32_lbid=3 HTTP/1.1");
  const std::string Own = std::to_string(SteamId);
  // Each id is followed by a comma, the player comes last, and the terminator is part of the body.
  // It is added as a counted string, because a literal would end at the zero byte.
  EXPECT_EQ(RequestBody(Sent[0]), "1,2," + Own + "," + std::string(1, '\0'));
  // Here the player stays at his place in the friend list and is not added a second time.
  EXPECT_EQ(RequestBody(Sent[1]), "1," + Own + "," + std::string(1, '\0'));

  Answers.Lines.clear();
  // Sends the score and then reads it back, so one call leads to two requests and a single answer.
  mSubsystem->SubmitScore(3, 10, "mine \"quoted\"", &FBoardAnswers::Score, &Answers);
  ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
  EXPECT_EQ(Answers.Lines, std::vector<std::string>{"1 3 1234 'kept'"}) << "the service's score, not the one sent";
  const std::vector<std::string> Update = Service.RequestsFor("UpdateScoreByChallenge");
  ASSERT_EQ(Update.size(), 1u);
  EXPECT_EQ(RequestLine(Update[0]), "POST /game/UpdateScoreByChallenge?i32_lbid=3&i32_score=10&s_playerid='" + Own + "' HTTP/1.1");
  // Unlike a profile value, the data of a score is not escaped.
  EXPECT_EQ(RequestBody(Update[0]), std::string("mine \"quoted\"") + std::string(1, '\0')) << "sent as it is";
  ASSERT_EQ(Service.RequestsFor("GetScoreByChallenge").size(), 1u);
  EXPECT_EQ(RequestLine(Service.RequestsFor("GetScoreByChallenge")[0]),
            "GET /game/GetScoreByChallenge?i32_lbid=3&s_playerid='" + Own + "' HTTP/1.1");
}

TEST_F(NimbrelActivationTest, BucketListsThatAreEmptyOrNotJsonGiveNoCounts) {
  FLoopbackGameService Service;
  ServeActivation(Service);
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mReadyClient != nullptr; }));
  // The last case is valid JSON but not an array. Each case must still succeed with the board and
  // its limits; only the counts are missing.
  const std::pair<const char*, const char*> Cases[] = {
      {"[3, 4, 5]", "1 9 10 90 3: 3 4 5"}, {"[]", "1 9 10 90 0:"}, {"not json", "1 9 10 90 0:"}, {"{\\\"a\\\": 1}", "1 9 10 90 0:"}};
  for (const auto& [List, Expected] : Cases) {
    Service.SetOperationReply("GetLeaderboardBuckets", std::string(R"J({"d": {"s_id": "1", "i32_lbid": 9, "i32_minscore": 10,
        "i32_maxscore": 90, "i32_bucketsize": 5, "s_bucketlist": ")J") + List + "\"}}");
    // New for each case, so waiting for a first line cannot be satisfied by an earlier answer.
    FBoardAnswers Answers;
    mSubsystem->RequestScoreBuckets(9, &FBoardAnswers::Buckets, &Answers);
    ASSERT_TRUE(TickUntil([&] { return !Answers.Lines.empty(); }));
    EXPECT_EQ(Answers.Lines, std::vector<std::string>{Expected}) << List;
  }
}

TEST_F(NimbrelActivationTest, StatisticsProfileAndWipeGoOutWithTheirBodiesOnlyWithAClient) {
  FLoopbackGameService Service;
  ServeActivation(Service);
  Service.SetOperationReply("UpdatePlayerStats", "{\"d\": {}}");
  FNimbrelStatsRecord Record;
  Record.Init("Mission01", 0);
  // No frame has run, so there is no client. The three calls are dropped and not kept for later,
  // as the empty request lists below show.
  mSubsystem->UpdatePlayerStats(Record);
  mSubsystem->UpdatePlayerProfile("save0_Inventory", "{}");
  mSubsystem->WipeSave(1);
  ASSERT_TRUE(TickUntil([&] { return mSubsystem->mReadyClient != nullptr; }));
  EXPECT_TRUE(Service.RequestsFor("UpdatePlayerStats").empty()) << "no client then";
  EXPECT_TRUE(Service.RequestsFor("UpdatePlayerProfile").empty());
  EXPECT_TRUE(Service.RequestsFor("WipeSave").empty());

  // The same record again: the call without a client returned before it closed or changed it.
  mSubsystem->UpdatePlayerStats(Record);
  mSubsystem->UpdatePlayerProfile("save0_Inventory", "{\"Key\":1}\nx");
  mSubsystem->WipeSave(1);
  // Taken before any of the three replies can have been delivered, as a mark for the store's size.
  const uint64_t Kept = mSubsystem->mReadyClient->GetCachedObjects()->Count();
  ASSERT_TRUE(TickUntil([&] { return Service.RequestsFor("WipeSave").size() == 1 && Service.RequestsFor("UpdatePlayerProfile").size() == 1; }));
  const std::string Own = std::to_string(SteamId);
  const std::vector<std::string> Stats = Service.RequestsFor("UpdatePlayerStats");
  ASSERT_EQ(Stats.size(), 1u);
  EXPECT_EQ(RequestLine(Stats[0]), "POST /game/UpdatePlayerStats?_id='" + Own + "'&i32_save=0&s_name='Mission01' HTTP/1.1");
  // A record without fields still sends a complete object, followed by the terminator.
  EXPECT_EQ(RequestBody(Stats[0]), std::string("{}") + std::string(1, '\0'));
  const std::string Profile = Service.RequestsFor("UpdatePlayerProfile")[0];
  EXPECT_EQ(RequestLine(Profile), "POST /game/UpdatePlayerProfile?_id='" + Own + "'&s_field='save0_Inventory' HTTP/1.1");
  // The quotes and the line break arrive escaped, the line break as a backslash and an n.
  EXPECT_EQ(RequestBody(Profile), std::string("{\\\"Key\\\":1}\\nx") + std::string(1, '\0'));
  // Without a body the operation goes out as GET; the two with a body are POST.
  EXPECT_EQ(RequestLine(Service.RequestsFor("WipeSave")[0]), "GET /game/WipeSave?_id='" + Own + "'&i32_save=1 HTTP/1.1");
  // The replies are released unread.
  EXPECT_TRUE(TickUntil([&] { return mSubsystem->mReadyClient->GetCachedObjects()->Count() <= Kept; }));

  // A change of language asks for the day's messages again in the new one.
  const FString Language = appGetLanguageExt();
  appSetLanguageExt(TEXT("FRA"));
  mSubsystem->RequestDailyMessages();
  // Restored before the wait: the language is read when the request is built, so the change back
  // does not alter it, and a failing check leaves no changed language behind.
  appSetLanguageExt(*Language);
  // The first request came from the activation, the second from the call above.
  ASSERT_TRUE(TickUntil([&] { return Service.RequestsFor("GetTodaysInfocast").size() == 2; }));
  const std::string Again = RequestLine(Service.RequestsFor("GetTodaysInfocast")[1]);
  EXPECT_NE(Again.find("s_locale='FRA'"), std::string::npos) << Again;
}
