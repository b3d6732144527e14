// The web-service client against the loopback game service: the ping, the metadata download,
// operations by name with their query, body and headers, typed replies on the game thread, and
// the library's start-up and shut-down around them.
#include "LoopbackGameService.h"
#include "NimbrelTestSupport.h"
#include "UsageTracker.h"
#include "ZClientInfo.h"
#include "ZMetricAppender.h"
#include "ZOEntity.h"
#include "ZOMetadata.h"
#include "ZWebServiceClient.h"
#include "ZWorker.h"

#include <gtest/gtest.h>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rand.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs the client end to end against a loopback server: the fixture starts the library with the
// server's address, a test creates a client, pumps frames until its completion has run, then
// compares what the server received with what the callback was given. FCompletion is the receiving
// end of such a call; its address travels as the user pointer, so it has to outlive the request.
// Replies from the server arrive while the game thread runs ZNimbrel::Update, whereas a refused
// operation is answered inside the call itself. The later tests stop and restart the library,
// which stays pre-initialised for the life of the process.
struct FCompletion {
  int Calls = 0;
  ZRequestResult Result;
  ZWebServiceClient* Client = nullptr;
  // Stays empty unless the reply held an i32_score that reads as an int32, so a value here also
  // proves that the reply was cached before the completion ran.
  std::string Score;
  static void On(void* _User, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
    FCompletion* Self = static_cast<FCompletion*>(_User);
    ++Self->Calls;
    Self->Result = _Result;
    Self->Client = _Client;
    // The reply is complete when its completion runs: read it here, on the game thread.
    if (ZOEntity* Entity = _Client ? _Client->GetCachedObjects()->GetEntity(_Result.mRequestId, nullptr) : nullptr) {
      int32_t Score = 0;
      if (ZOPropertyValue* Value = Entity->GetProperty("i32_score"); Value && Value->GetInt32(&Score))
        Self->Score = std::to_string(Score);
    }
  }
  ZWebServiceCompletion Get() { return {this, &FCompletion::On}; }
};

class WebServiceClientTest : public FOnlineSocketTest {
protected:
  // The server's address has to be in the configuration before StartNimbrel is given it.
  void SetUp() override {
    FOnlineSocketTest::SetUp();
    mConfig.mServerBaseUrl = mService.BaseUrl();
    mService.SetOperationReply("GetScoreByChallenge", R"J({"d": {"s_id": "42", "i32_score": 42}})J");
    mService.SetOperationReply("UpdateScoreByChallenge", "{\"d\": {\"ok\": \"true\"}}");
    testing::internal::CaptureStdout();
    ASSERT_EQ(StartNimbrel(&mConfig), 0);
    testing::internal::GetCapturedStdout();
  }
  // The library stops first, while the server and the configuration still exist; both are members
  // and go only after this. Tests that shut the library down themselves start it again before they
  // end, so there is one to stop here.
  void TearDown() override {
    StopNimbrel();
    FOnlineSocketTest::TearDown();
  }
  static ZNimbrel* Library() { return ZNimbrel::GetInstance(); }
  // The game thread's frames until the completion has run, bounded by the worker's passes.
  static bool RunUntil(const FCompletion& _Completion, int _Calls = 1) {
    // Counting worker passes instead of time lets a slow machine take as long as it needs, yet
    // ends the wait after 400 passes when no answer comes. The last Update runs what was queued
    // meanwhile.
    const uint64_t Start = ZWorker::Find()->GetPassCount();
    while (_Completion.Calls < _Calls && ZWorker::Find()->GetPassCount() < Start + 400) {
      ZNimbrel::Update();
      usleep(2000);
    }
    ZNimbrel::Update();
    return _Completion.Calls >= _Calls;
  }
  bool Logged(const std::string& _Text) const {
    for (const std::string& Line : mConfig.mLogged) {
      if (Line.find(_Text) != std::string::npos) return true;
    }
    return false;
  }
  // The caller holds one use of the client and has to release it. A failed start is recorded by
  // EXPECT and does not end the test.
  ZWebServiceClient* CreateReady(FCompletion& _Ready) {
    ZWebServiceClient* Client = Library()->CreateGameWebServiceClient(_Ready.Get(), nullptr, 0);
    EXPECT_TRUE(RunUntil(_Ready));
    EXPECT_EQ(Client->GetState(), ZWebServiceClient::State_Ready);
    return Client;
  }

  FLoopbackGameService mService;
  FTestGameConfig mConfig;
};

}  // namespace

TEST(WebServiceOperationTest, TheQueryCarriesTypedParametersEscaped) {
  EXPECT_STREQ(UrlEscape("it's 50%").CStr(), "it%27s%2050%");
  EXPECT_STREQ(UrlEscape("a/b?c=d&e#\xC3\xA9").CStr(), "a%2Fb%3Fc%3Dd%26e#\xC3\xA9");
  ZWebServiceOperation Operation("Op");
  Operation.AddParameter("s_a", "x y");
  Operation.AddParameter("i32_b", 5);
  Operation.AddParameter("i64_c", (int64_t)-7);
  // Text is escaped and then put in single quotes, while numbers are written bare. The delimiting
  // quotes stay literal; one inside a value becomes %27 and so does not end it early.
  EXPECT_STREQ(Operation.GetQuery().CStr(), "Op?s_a='x%20y'&i32_b=5&i64_c=-7");
}

TEST(WebServiceHeaderTest, ReservedNamesAreRefusedAndOutsideBytesEncoded) {
  ZWebServiceClient Client(ZUrl("http://127.0.0.1:1/game/"));
  const char* const Headers[] = {"X-Test: 1", ":nothing", "none", "X-Name:\xC3\xA9"};
  Client.ParseCustomHeaders(Headers, 4);
  EXPECT_FALSE(Client.AddCustomHeader("Content-Type", "x"));
  EXPECT_FALSE(Client.AddCustomHeader("NB-UID", "x"));
  EXPECT_TRUE(Client.AddCustomHeader("content-type", "x")) << "names compare with case";
  // Three remain: X-Test, X-Name and content-type. An entry with no name before the colon, or with
  // no colon, is dropped. The split is right after the colon, so the space stays in the value.
  ASSERT_EQ(Client.GetCustomHeaders().Count(), 3u);
  EXPECT_STREQ(Client.GetCustomHeaders().Find(ZString("X-Test")).Value().CStr(), " 1");
  // The two bytes C3 A9 give w6k= in Base64, behind a marker prefix.
  EXPECT_STREQ(Client.GetCustomHeaders().Find(ZString("X-Name")).Value().CStr(), "NB-UTF8_w6k=");
}

TEST_F(WebServiceClientTest, AClientPingsLoadsTheMetadataAndRunsAnOperationWithATypedReply) {
  mService.SetPingValue("1000");
  const uint64_t Before = ZClientInfo::GetInstance()->GetSessionTime();
  FCompletion Ready;
  ZWebServiceClient* Client = Library()->CreateGameWebServiceClient(Ready.Get(), nullptr, 0);
  ASSERT_TRUE(Client);
  EXPECT_STREQ(Client->GetServiceUrlText().CStr(), (mService.ServiceUrl().substr(0, 17) + std::to_string(mService.GetPort()) + "/game/").c_str());
  FCompletion Early;
  ZWebServiceOperation Operation("GetScoreByChallenge");
  // No frame has run since the create, so the client is still initialising and the operation is
  // refused with id 0. The completion runs before this call returns, so a caller has to cope with
  // a callback inside its own call.
  EXPECT_EQ(Client->ExecuteServiceOperation(&Operation, Early.Get()), 0);
  EXPECT_EQ(Early.Calls, 1) << "answered at once while initialising";
  EXPECT_EQ(Early.Result.mStatusCode, 404);
  EXPECT_EQ(Early.Result.mErrorCode, 13);
  EXPECT_TRUE(Logged("No metadata has been found on the servlet."));

  ASSERT_TRUE(RunUntil(Ready));
  const uint64_t After = ZClientInfo::GetInstance()->GetSessionTime();
  EXPECT_EQ(Ready.Result.mStatusCode, 200);
  EXPECT_EQ(Ready.Result.mCategory, 4);
  ASSERT_EQ(Client->GetState(), ZWebServiceClient::State_Ready);
  ASSERT_TRUE(Client->GetMetadata());
  // The first ping time is the session clock at the reply minus the server's 1000. That moment
  // lies between Before and After, so with 5000 and 5200 the value would have to fall in 4000 to
  // 4200.
  EXPECT_GE(Client->GetFirstPingTime(), (int64_t)Before - 1000);
  EXPECT_LE(Client->GetFirstPingTime(), (int64_t)After - 1000);
  EXPECT_EQ(mService.RequestsFor("nb_GetServiceInfo").size(), 1u);

  FCompletion Done;
  ZWebServiceOperation Score("GetScoreByChallenge");
  Score.AddParameter("s_playerid", "x y");
  Score.AddParameter("i32_lbid", 3);
  Score.SetBody("{}", 2, true);
  const int32_t Id = Client->ExecuteServiceOperation(&Score, Done.Get());
  ASSERT_NE(Id, 0);
  ASSERT_TRUE(RunUntil(Done));
  EXPECT_EQ(Done.Result.mRequestId, Id);
  EXPECT_EQ(Done.Result.mCategory, 4);
  EXPECT_EQ(Done.Score, "42");
  const std::vector<std::string> Sent = mService.RequestsFor("GetScoreByChallenge");
  ASSERT_EQ(Sent.size(), 1u);
  // The request's URL writes its query parameters in name order.
  EXPECT_EQ(Sent[0].substr(0, Sent[0].find("\r\n")), "GET /game/GetScoreByChallenge?i32_lbid=3&s_playerid='x%20y' HTTP/1.1");
  EXPECT_EQ(Sent[0].substr(Sent[0].find("\r\n\r\n") + 4), "") << "a GET sends no body";
  // The reply stays until it is released.
  EXPECT_TRUE(Client->GetCachedObjects()->GetEntity(Id, nullptr));
  Client->ReleaseResult(Id);
  EXPECT_EQ(Client->GetCachedObjects()->GetEntity(Id, nullptr), nullptr);

  // A POST import sends the operation's body.
  FCompletion Posted;
  ZWebServiceOperation Update("UpdateScoreByChallenge");
  // The length is passed by hand: 11 characters for the quoted name, 2 for the colon and space, 1
  // for the digit and 2 for the braces make 16.
  Update.SetBody("{\"i32_score\": 7}", 16, true);
  ASSERT_NE(Client->ExecuteServiceOperation(&Update, Posted.Get()), 0);
  ASSERT_TRUE(RunUntil(Posted));
  const std::vector<std::string> Updates = mService.RequestsFor("UpdateScoreByChallenge");
  ASSERT_EQ(Updates.size(), 1u);
  EXPECT_EQ(Updates[0].substr(0, 5), "POST ");
  EXPECT_EQ(Updates[0].substr(Updates[0].find("\r\n\r\n") + 4), "{\"i32_score\": 7}");

  FCompletion Unknown;
  ZWebServiceOperation Missing("Nowhere");
  EXPECT_EQ(Client->ExecuteServiceOperation(&Missing, Unknown.Get()), 0);
  EXPECT_EQ(Unknown.Result.mStatusCode, 404);
  EXPECT_TRUE(Logged("No service operation called 'Nowhere' has been found on the servlet. Skipping execution."));
  Library()->ReleaseWebServiceClient(Client);
}

TEST_F(WebServiceClientTest, ASecondCreateOfAReadyClientAnswersAtOnceAndSendsNothing) {
  FCompletion Ready;
  ZWebServiceClient* Client = CreateReady(Ready);
  const size_t Sent = mService.Requests().size();
  FCompletion Again;
  // "game/" and "/game/" name one service, with or without the final "/".
  ZWebServiceClient* Same = Library()->CreateWebServiceClient("game", Again.Get(), nullptr, 0, false);
  EXPECT_EQ(Same, Client);
  ZNimbrel::Update();
  EXPECT_EQ(Again.Calls, 1);
  EXPECT_EQ(Again.Result.mStatusCode, 200);
  EXPECT_EQ(Again.Result.mCategory, 4);
  // The second caller is given the id of the original metadata download, as no new request exists
  // to name.
  EXPECT_EQ(Again.Result.mRequestId, Client->GetMetadataRequestId());
  EXPECT_EQ(mService.Requests().size(), Sent);
  // Releasing the id that the initialisation reported keeps the client's metadata.
  Client->ReleaseResult(Again.Result.mRequestId);
  EXPECT_TRUE(Client->GetCachedObjects()->GetMetadata(Client->GetMetadataRequestId(), nullptr));
  // Two creates count as two uses of one client, so both returned pointers must be released
  // although they are equal. At zero uses the client is kept, and Count stays 1.
  EXPECT_EQ(Library()->GetClientManager()->GetUseCount(Client), 2);
  Library()->ReleaseWebServiceClient(Same);
  Library()->ReleaseWebServiceClient(Client);
  EXPECT_EQ(Library()->GetClientManager()->Count(), 1u) << "a ready client stays for the next Create";
}

TEST_F(WebServiceClientTest, MetricUploadsCarryTheClientsCustomHeaders) {
  FCompletion Ready;
  const char* const Headers[] = {"X-Test: 1"};
  ZWebServiceClient* Client = Library()->CreateGameWebServiceClient(Ready.Get(), Headers, 1);
  ASSERT_TRUE(RunUntil(Ready));
  ZMetricAppender* Appender = Client->GetMetricAppender();
  ASSERT_TRUE(Appender);
  ZMetric* Record = Appender->NewMetric("Jump");
  Appender->Append(Record);
  // Append does not take the record over. It is deleted here, before the flush, so the upload
  // cannot rely on the caller's object.
  delete Record;
  Appender->Flush();
  // This wait calls no ZNimbrel::Update: the upload goes out without game-thread frames. The bound
  // of 400 passes turns a missing upload into a failed check instead of a hang.
  const uint64_t Start = ZWorker::Find()->GetPassCount();
  while (mService.RequestsFor("AddMetrics").empty() && ZWorker::Find()->GetPassCount() < Start + 400) usleep(2000);
  const std::vector<std::string> Uploads = mService.RequestsFor("AddMetrics");
  ASSERT_EQ(Uploads.size(), 1u);
  EXPECT_NE(Uploads[0].find("\r\nX-Test: 1\r\n"), std::string::npos) << Uploads[0];
  EXPECT_NE(Uploads[0].find("\"s__Name\": \"Jump\""), std::string::npos);
  Library()->ReleaseWebServiceClient(Client);
}

TEST_F(WebServiceClientTest, UsageTrackingAndPacingComeFromTheClientConfiguration) {
  // The metadata must be replaced before the client is created, because the tracking settings
  // arrive with it during initialisation.
  mService.SetMetadata(TestServiceMetadata("true"));
  FCompletion Ready;
  ZWebServiceClient* Client = CreateReady(Ready);
  ServiceUsageTracker* Tracker = ServiceUsageRegistry::Find(Client->GetServiceUrlText() + "GetTopRankings?x=1");
  ASSERT_TRUE(Tracker);
  UsageTracker* Paced = Tracker->FindResourceTracker(Client->GetServiceUrlText() + "GetTopRankings");
  ASSERT_TRUE(Paced) << "before any request";
  EXPECT_EQ(Paced->GetPacingLimit(), 120u);
  EXPECT_STREQ(Paced->GetResourceName().CStr(), "GetTopRankings");
  Library()->ReleaseWebServiceClient(Client);
}

TEST_F(WebServiceClientTest, AShutDownWithAHeldClientWarnsAndTheLibraryStartsAgain) {
  FCompletion Ready;
  ZWebServiceClient* Client = CreateReady(Ready);
  (void)Client;
  // Shutting down succeeds although a use is outstanding. The client pointer must not be used
  // after this.
  EXPECT_EQ(ZNimbrel::Shutdown(), 0);
  EXPECT_TRUE(Logged("WebServiceClient " + mService.ServiceUrl().substr(0, 17) + std::to_string(mService.GetPort()) +
                     "/game/ is still is use (not released)"));
  EXPECT_EQ(ZNimbrel::GetInstance(), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZNimbrel::Shutdown(), 24);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZNimbrel::Shutdown - ERROR: Initialization failed.");
  testing::internal::CaptureStdout();
  EXPECT_EQ(StartNimbrel(&mConfig), 0);
  EXPECT_EQ(StartNimbrel(&mConfig), 28);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("ZNimbrel::Initialize - ERROR: Initialize() has already been called.\n"),
            std::string::npos);
  static const ZAllocator Heap = ZGetAllocator();
  StopNimbrel();
  // A null configuration is refused with its own code, 2. Pre-initialisation has survived the
  // shut-down, which is why PreInitialize answers 28 below while a full start still succeeds.
  EXPECT_EQ(ZNimbrel::Initialize(&Heap, nullptr), 2);
  EXPECT_EQ(ZNimbrel::GetInstance(), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZNimbrel::PreInitialize(&Heap), 28);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZNimbrel::PreInitialize - ERROR: PreInitialize() has already been called.\n");
  EXPECT_EQ(StartNimbrel(&mConfig), 0);
}

// The only way to give the library's own start an unseeded random source is the old method table.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(WebServiceClientTest, AFailingSocketLayerStartLeavesNoInstance) {
  StopNimbrel();
  // The socket layer refuses to start without a random source: one that reports itself unseeded.
  static RAND_METHOD Unseeded = {};
  // The other entries of the table are null, so nothing but the status may be asked of it.
  // Returning 0 makes RAND_status report a missing seed.
  Unseeded.status = [] { return 0; };
  const RAND_METHOD* Former = RAND_get_rand_method();
  ASSERT_EQ(RAND_set_rand_method(&Unseeded), 1);
  testing::internal::CaptureStdout();
  const int32_t Result = StartNimbrel(&mConfig);
  const std::string Out = testing::internal::GetCapturedStdout();
  // The former table goes back before the checks, because the retry at the end needs a seeded
  // source and OpenSSL keeps the setting for the whole process.
  RAND_set_rand_method(Former);
  EXPECT_EQ(Result, 24);
  EXPECT_EQ(ZNimbrel::GetInstance(), nullptr);
  EXPECT_EQ(Out, "ZNimbrel::Initialize - ERROR: psock was not initialized properly.\n"
                 "ZNimbrel::Initialize - ERROR: GameInterface was not initialized properly.\n");
  EXPECT_EQ(StartNimbrel(&mConfig), 0) << "a failed start can be retried";
}
#pragma GCC diagnostic pop

TEST(NimbrelStartupTest, InitializeBeforePreInitializeIsRefused) {
  // A process of its own: the pre-initialisation happens once per process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the binary again for the child, so pre-initialisation done by other
  // tests is absent there. EXPECT_EXIT matches standard error, so the captured standard output is
  // copied to it, and exit code 0 stands for both the refusal with 24 and the missing instance.
  EXPECT_EXIT(
      {
        FTestGameConfig Config;
        static const ZAllocator Heap = ZGetAllocator();
        testing::internal::CaptureStdout();
        const int32_t Result = ZNimbrel::Initialize(&Heap, &Config);
        const std::string Out = testing::internal::GetCapturedStdout();
        fprintf(stderr, "%s", Out.c_str());
        exit(Result == 24 && ZNimbrel::GetInstance() == nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "ZNimbrel::Initialize - ERROR: PreInitialize\\(\\) has not been called.");
}
