// Replies as the response reads them: status lines, headers, bodies, redirects and error bodies.
#include "HttpTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds prepared replies to a request and checks what the response makes of them. Exchange queues
// a reply, runs one request until it rests in HTTPSTATE_Lymbo and returns it, so its response can
// be read until the handle is released. The server and the handle are members: connections and
// requests are counted over a whole test, and a test that calls Exchange more than once releases
// the handle in between. TearDown releases the last one.
class HttpResponseTest : public FHttpTest {
protected:
  // One request answered with the reply; the request waits for its release.
  ZHttpRequest* Exchange(const std::string& _Reply, FOutcome& _Outcome, const char* _Path = "/game/x") {
    mServer.AddReply(_Reply);
    mHandle = Get(Url(mServer, _Path), _Outcome);
    EXPECT_TRUE(RunToLymbo(mHandle.mRequest)) << _Reply;
    return mHandle.mRequest;
  }
  void TearDown() override {
    // This must come before the base class takes down the fixture. A test may have released the
    // handle already, since releasing one without a request does no harm.
    Manager()->ReleaseRequest(mHandle);
    FHttpTest::TearDown();
  }
  FLoopbackHttpServer mServer;
  ZHttpRequestHandle mHandle;
};

}  // namespace

TEST_F(HttpResponseTest, BodiesEndAtTheirLengthOrTheirLastChunk) {
  struct FCase {
    const char* Reply;
    const char* Body;
  };
  // In the third reply the chunk extension and the trailer are passed over, and the chunks of 3
  // and 2 bytes join to the five of hello.
  for (const FCase& Case :
       {FCase{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        FCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello"},
        FCase{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\nX-Trailer: 1\r\n\r\n", "hello"},
        // An interim answer is skipped for the real one.
        FCase{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        // Not inflated: the body comes as it was received.
        FCase{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b\x08", "\x1f\x8b\x08"}}) {
    FOutcome Outcome;
    ZHttpRequest* Request = Exchange(Case.Reply, Outcome);
    ZHttpResponse* Response = Request->GetResponse();
    EXPECT_EQ(Response->GetStatus(), 200) << Case.Reply;
    EXPECT_TRUE(Response->IsVersionAtLeast(1, 1));
    // Version 1.1 meets a demand for 1.1 but not one for 1.2.
    EXPECT_FALSE(Response->IsVersionAtLeast(1, 2));
    EXPECT_EQ(Outcome.Error, 0) << Case.Reply;
    EXPECT_EQ(Outcome.Body, Case.Body) << Case.Reply;
    // A chunked reply announces no length, yet the reader reports the sum of its chunks, 5 for
    // hello. The chunk framing is not counted.
    EXPECT_EQ(Response->GetReader()->GetContentLength(), strlen(Case.Body)) << Case.Reply;
    // Frees the handle for the next case, which assigns a new one to it.
    EXPECT_TRUE(Manager()->ReleaseRequest(mHandle));
  }
}

TEST_F(HttpResponseTest, AnErrorBodyGivesOneEntryPerCompleteTripleAndError10) {
  // Two codes and two messages but a single detail: 12, Bad and why form a complete entry, while
  // 13 and Worse lack the third part and are dropped.
  const std::string Body =
      "{\"s_ErrorsCodes\":\"12;13\",\"s_ErrorsMessages\":\"Bad;Worse\",\"s_ErrorsDetails\":\"why\"}";
  FOutcome Outcome;
  ZHttpRequest* Request = Exchange("HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: " +
                                       std::to_string(Body.size()) + "\r\n\r\n" + Body,
                                   Outcome);
  EXPECT_EQ(Request->GetResponse()->GetStatus(), 404);
  EXPECT_EQ(Outcome.Error, 10);
  const ZArray<ZWebServiceError>& Errors = Request->GetResponse()->GetErrors();
  ASSERT_EQ(Errors.Count(), 1u);
  EXPECT_EQ(Errors[0].mCode, 12);
  EXPECT_STREQ(Errors[0].mMessage.CStr(), "Bad");
  EXPECT_STREQ(Errors[0].mDetails.CStr(), "why");
}

TEST_F(HttpResponseTest, TheServersCloseIsNotKeptAndTheNextRequestConnectsAgain) {
  FOutcome First;
  Exchange("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", First);
  EXPECT_EQ(First.Error, 0);
  // Read before the release, while the request still has its connection.
  EXPECT_FALSE(mHandle.mRequest->GetConnection()->IsKeepAlive());
  EXPECT_TRUE(Manager()->ReleaseRequest(mHandle));
  // The pass lets the manager deal with the release before the second request looks for a
  // connection.
  Manager()->Update();
  FOutcome Second;
  Exchange("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", Second);
  EXPECT_EQ(Second.Error, 0);
  EXPECT_EQ(mServer.Accepted(), 2);
}

TEST_F(HttpResponseTest, HeadersAreLowerCasedTrimmedAndCutAt255Characters) {
  // The name, the colon and the blank take 8 characters, so with this value the line has 308. Cut
  // at 255, it keeps 247 of the 300 letters.
  const std::string Long(300, 'a');
  FOutcome Outcome;
  ZHttpRequest* Request = Exchange("HTTP/1.1 200 OK\r\nX-Long: " + Long +
                                       "\r\nContent-Type:  application/json; charset=\"utf-8\"\r\n"
                                       "Cache-Control: no-cache, max-age=\"60\"\r\nX-Empty: \r\nContent-Length: 0\r\n\r\n",
                                   Outcome);
  ZHttpResponse* Response = Request->GetResponse();
  // Lookups ignore case as well: both X-LONG and x-long find the header stored in lower case.
  ASSERT_TRUE(Response->GetHeader("X-LONG"));
  // The line's first 255 characters, less the name, the colon and the blank.
  EXPECT_EQ(std::string(Response->GetHeader("x-long")->CStr()), std::string(255 - 8, 'a'));
  EXPECT_TRUE(Response->IsText());
  // The quotes around the charset are not part of the value.
  EXPECT_STREQ(Response->GetBody()->GetCharset().CStr(), "utf-8");
  // A directive without a value is kept with an empty one, so a null answer means that it was not
  // sent. An empty header, checked below, is dropped instead.
  ASSERT_TRUE(Response->GetCacheControl("no-cache"));
  EXPECT_STREQ(Response->GetCacheControl("no-cache")->CStr(), "");
  ASSERT_TRUE(Response->GetCacheControl("max-age"));
  EXPECT_STREQ(Response->GetCacheControl("max-age")->CStr(), "60");
  EXPECT_EQ(Response->GetHeader("x-empty"), nullptr) << "an empty value is not kept";
  EXPECT_TRUE(Response->GetHeader("content-length"));
}

TEST_F(HttpResponseTest, AnImageIsNotTextAndGetsNoDecoder) {
  FOutcome Outcome;
  ZHttpRequest* Request =
      Exchange("HTTP/1.1 200 OK\r\nContent-Type: image/png; charset=utf-8\r\nContent-Length: 0\r\n\r\n", Outcome);
  EXPECT_FALSE(Request->GetResponse()->IsText());
  // The reply does name a charset, but it is ignored for a type that is not text.
  EXPECT_TRUE(Request->GetResponse()->GetBody()->GetCharset().IsEmpty());
}

TEST_F(HttpResponseTest, ARedirectToTheRequestUrlItselfIsNotFollowed) {
  FOutcome Outcome;
  ZHttpRequest* Request =
      Exchange("HTTP/1.1 302 Found\r\nLocation: " + Url(mServer) + "\r\nContent-Length: 0\r\n\r\n", Outcome);
  EXPECT_EQ(Request->GetResponse()->GetStatus(), 302);
  // An empty host in the redirect URL means that there is nothing to follow, although the reply
  // had a Location. The request then ends with the 302 as its answer.
  EXPECT_TRUE(Request->GetResponse()->GetRedirectUrl().GetHost().IsEmpty());
  EXPECT_EQ(mServer.Requests().size(), 1u);
}

TEST_F(HttpResponseTest, AChunkSizeBeyondTheSignedFieldFailsTheBody) {
  FOutcome Outcome;
  // The size is hexadecimal: 80000000 is 2147483648, one more than a signed field of 32 bits can
  // hold.
  ZHttpRequest* Request =
      Exchange("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\nabc\r\n0\r\n\r\n", Outcome);
  EXPECT_FALSE(Request->GetResponse()->GetReader()->IsGood());
  // The bytes after the refused size are not handed on as a body.
  EXPECT_EQ(Outcome.Body, "");
  EXPECT_EQ(Outcome.Error, 14) << "the connection ends with a failure";
}

TEST_F(HttpResponseTest, TheServersTokenBecomesTheAccountsTicket) {
  // The account has to be there before the exchange, both to identify the request and to receive
  // the new ticket.
  FTestAccount* Account = AddDefaultAccount();
  FOutcome Outcome;
  Exchange("HTTP/1.1 200 OK\r\nNB-AuthResponse: tok123\r\nContent-Length: 0\r\n\r\n", Outcome);
  EXPECT_EQ(Outcome.Error, 0);
  const AuthRecord::Values Ticket = Account->mRecord.Get();
  EXPECT_EQ(Ticket.mProvider, AuthRecord::Provider_ServerToken);
  // The size is counted from the token itself, six characters for tok123.
  EXPECT_EQ(Ticket.mTicketSize, 6);
  EXPECT_STREQ(Ticket.mTicket.CStr(), "tok123");
  // The request carried the account's identity and the ticket it held then.
  const std::string Sent = mServer.Requests()[0];
  for (const char* Line : {"\r\nNB-UID:42\r\n", "\r\nNB-AuthProvider:1\r\n", "\r\nNB-AuthTicketSize:4\r\n",
                           "\r\nNB-AuthTicketData:dGVzdA==\r\n", "\r\nNB-GamerTag:Garrett\r\n"})
    EXPECT_NE(Sent.find(Line), std::string::npos) << Line;
}
