// The request's head and body on the wire, against the loopback HTTP server.
#include "HttpTestSupport.h"
#include "ZHttpRequest.h"
#include "ZSocket.h"

#include <gtest/gtest.h>

namespace {

// Checks what a request sends: the exact head, the rules for single headers, the pace of a limited
// upload and the limit of the body writer. Tests of single headers call BuildHeaders and then
// BuildHead without a connection, while the others send to the loopback server and compare the
// text it received. The fixture's mConfig supplies values such as the zone, which are read when
// the headers are built. The upload test puts its own clock in place of the fixture's to see what
// had been sent at each wait.
class HttpRequestTest : public FHttpTest {};

// A clock whose sleeps record what the request had sent when they began.
class FRecordingClock : public FFakeClock {
public:
  // Installs itself as the global clock and keeps the one it replaces, which the destructor puts
  // back. It must therefore go out of scope before the replaced clock does, as a local in a test
  // will.
  FRecordingClock() : mPrevious(GSetClock(this)) {}
  ~FRecordingClock() { GSetClock(mPrevious); }
  // The count is taken before the time moves on, so it shows what was sent up to the wait and not
  // after it.
  void Sleep(DOUBLE _Seconds) override {
    if (mRequest) mSentAtSleeps.push_back(mRequest->GetBytesSent());
    FFakeClock::Sleep(_Seconds);
  }
  // While this is null, sleeps pass without being recorded.
  ZHttpRequest* mRequest = nullptr;
  std::vector<uint64_t> mSentAtSleeps;

private:
  FClockSource* mPrevious;
};

}  // namespace

TEST_F(HttpRequestTest, AGetWithoutBodySendsTheFixedHeadByteForByte) {
  // Outside retail the computer's name is sent as NB-HName, which would add a line to the expected
  // head.
  mConfig.mRetail = true;
  FLoopbackHttpServer Server;
  Server.AddReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  FOutcome Outcome;
  ZHttpRequestHandle Handle = Get(Url(Server, "/game/x?a=1"), Outcome);
  ASSERT_TRUE(RunToLymbo(Handle.mRequest));
  EXPECT_EQ(Outcome.Error, 0);
  ASSERT_EQ(Server.Requests().size(), 1u);
  ZClientInfo* Client = ZClientInfo::GetInstance();
  // The port, country codes, adapter address and session id differ by machine or run and are asked
  // for here. The rest is fixed text. Without an account the user id and the ticket fields are 0.
  const std::string Expected =
      "GET /game/x?a=1 HTTP/1.1\r\n"
      "Accept:*/*\r\n"
      "Accept-Charset:UTF-8\r\n"
      "Accept-Encoding:identity;q=1.0, deflate;q=0\r\n"
      "Host:127.0.0.1:" + std::to_string(Server.GetPort()) + "\r\n"
      "Cache-Control:max-age=0\r\n"
      "DataServiceVersion:2.0\r\n"
      "MaxDataServiceVersion:2.0\r\n"
      "NB-Age:0\r\n"
      "NB-AuthProvider:0\r\n"
      "NB-AuthTicketData:0\r\n"
      "NB-AuthTicketSize:0\r\n"
      "NB-Build:Abuild\r\n"
      "NB-GTime:1500\r\n"
      "NB-Locale:en," + std::string(ZClientInfo::GetSystemCountryCode()) + "," + Client->GetCountryCode() + ",\r\n"
      "NB-MAC:" + ZClientInfo::GetAdapterAddress() + "\r\n"
      "NB-NBVersion:5.0.10.49859\r\n"
      "NB-PID:Gloam- - v4118 cl5 - PC\r\n"
      "NB-Platform:steam\r\n"
      "NB-Progress:0.25000000000000000\r\n"
      "NB-SID:" + Client->GetSessionId() + "\r\n"
      "NB-STime:0\r\n"
      "NB-System:windows\r\n"
      "NB-UID:0\r\n"
      "NB-XYZ:1.00000000000000000,2.00000000000000000,3.00000000000000000\r\n"
      "NB-Zone:Hub\r\n"
      "User-Agent: NB/5.0.10/windows/official\r\n"
      "\r\n";
  // The whole text is compared, so a header that is added, dropped, moved or spaced differently
  // fails here.
  EXPECT_EQ(Server.Requests()[0], Expected);
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpRequestTest, TheHostLineNamesThePortUnlessItIs80AndACustomUserAgentCarriesTheLibrarys) {
  struct FCase {
    const char* Url;
    const char* HostLine;
  };
  // Only port 80 is left out: https names its 443 although that is the scheme's default. In a host
  // written with an exclamation mark, the part before it goes into the line.
  for (const FCase& Case : {FCase{"http://example.test/a", "\r\nHost:example.test\r\n"},
                            FCase{"https://example.test/a", "\r\nHost:example.test:443\r\n"},
                            FCase{"http://example.test:8080/a", "\r\nHost:example.test:8080\r\n"},
                            FCase{"https://alias!example.test/a", "\r\nHost:alias:443\r\n"}}) {
    ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl(Case.Url), this, true, 30);
    // BuildHead writes out the headers that BuildHeaders has gathered, so the order of the two
    // calls matters.
    Handle.mRequest->BuildHeaders();
    const std::string Head = Handle.mRequest->BuildHead().CStr();
    EXPECT_NE(Head.find(Case.HostLine), std::string::npos) << Case.Url << "\n" << Head;
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  }
  // Either spelling replaces the library's own header, and the name is sent as the caller wrote
  // it.
  for (const char* Name : {"User-Agent", "user-agent"}) {
    ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl("http://example.test/"), this, true, 30);
    Handle.mRequest->GetCustomHeaders().Insert(ZString(Name), ZString("Game/1"));
    Handle.mRequest->BuildHeaders();
    const std::string Head = Handle.mRequest->BuildHead().CStr();
    EXPECT_NE(Head.find(std::string("\r\n") + Name + ":Game/1 NB/5.0.10/windows/official\r\n"), std::string::npos) << Head;
    // The library's own line has a blank after the colon and the custom one has none, so this
    // search finds only the former.
    EXPECT_EQ(Head.find("User-Agent: "), std::string::npos) << "no second user agent";
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  }
}

TEST_F(HttpRequestTest, ValuesOutsidePrintableAsciiGoAsBase64AndAnEmptyZoneStaysEmpty) {
  mConfig.mZone = "Caf\xc3\xa9";
  ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl("http://example.test/"), this, true, 30);
  Handle.mRequest->BuildHeaders();
  const ZHttpSendHeaders& Headers = Handle.mRequest->GetSendHeaders();
  // The two bytes of the accented letter make the whole value go as base64: 43 61 66 c3 a9 becomes
  // Q2Fmw6k= behind the prefix.
  EXPECT_STREQ(Headers.Find(ZString("NB-Zone")).Value().CStr(), "NB-UTF8_Q2Fmw6k=");
  mConfig.mZone = "";
  // Building again reads the zone anew and replaces the earlier value under the same name.
  Handle.mRequest->BuildHeaders();
  EXPECT_STREQ(Handle.mRequest->GetSendHeaders().Find(ZString("NB-Zone")).Value().CStr(), "");
  // Not retail: the computer's name goes too.
  EXPECT_FALSE(Handle.mRequest->GetSendHeaders().Find(ZString("NB-HName")).IsEnd());
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpRequestTest, AnUploadRateOf100BytesASecondSendsABodyOf1000InPiecesOf100) {
  FRecordingClock Clock;
  FLoopbackHttpServer Server;
  Server.AddReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  FOutcome Outcome;
  ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl(Url(Server).c_str()), this, true, 30);
  ZHttpRequest* Request = Handle.mRequest;
  Request->SetMethod("POST");
  const std::string Body(1000, 'b');
  Request->AppendBody(Body.data(), Body.size());
  // The announced length is set apart from the body and has to match the bytes appended.
  Request->SetContentLength(Body.size());
  Request->SetUploadRate(100);
  Clock.mRequest = Request;
  const DOUBLE Before = Clock.Seconds();
  Request->Execute(Callbacks(Outcome));
  ASSERT_TRUE(RunToLymbo(Request));
  EXPECT_EQ(Outcome.Error, 0);
  ASSERT_EQ(Server.Requests().size(), 1u);
  const std::string Sent = Server.Requests()[0];
  EXPECT_EQ(Sent.substr(Sent.size() - 1000), Body);
  EXPECT_NE(Sent.find("\r\nContent-Length:1000\r\n"), std::string::npos);
  // The head goes at once; every piece after the first waits for its time slot.
  ASSERT_EQ(Clock.mSentAtSleeps.size(), 9u);
  const uint64_t Head = Sent.size() - 1000;
  // The first sleep sees the head and 100 bytes, the last the head and 900.
  for (size_t i = 0; i < Clock.mSentAtSleeps.size(); ++i) EXPECT_EQ(Clock.mSentAtSleeps[i], Head + 100 * (i + 1));
  EXPECT_GE(Clock.Seconds() - Before, 9.0);
  EXPECT_LT(Clock.Seconds() - Before, 10.5);
  // Detached before the release, so that a later sleep does not ask a request that has been given
  // up.
  Clock.mRequest = nullptr;
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpRequestTest, TheBodyWriterRefusesMoreThanItsLimit) {
  FLoopbackHttpServer Server;
  ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl(Url(Server).c_str()), this, true, 30);
  ZHttpRequest* Request = Handle.mRequest;
  Request->SetContentLength(4);
  ASSERT_TRUE(Request->ObtainConnection());
  // ObtainConnection answers true while the connection is still being made, so it is repeated
  // until the request is connected. This test steps the request itself and never calls Update.
  for (int Pass = 0; Pass < 100 && !Request->IsConnected(); ++Pass) Request->ObtainConnection();
  ASSERT_TRUE(Request->Start());
  EXPECT_TRUE(Request->HasState(HTTPSTATE_Send));
  EXPECT_FALSE(Request->WriteBody("12345", 5));
  // A piece that is too long is refused whole: none of the five bytes counts against the limit of
  // 4.
  EXPECT_EQ(Request->GetBodyRemaining(), 4u);
  EXPECT_TRUE(Request->WriteBody("1234", 4));
  EXPECT_TRUE(Request->IsBodyComplete());
  // Once the body is complete, even a single byte is too many.
  EXPECT_FALSE(Request->WriteBody("5", 1));
  // The request has sent its body but was never run to its end, so it is shut down rather than
  // released.
  EXPECT_TRUE(Manager()->ShutdownRequest(Handle));
}
