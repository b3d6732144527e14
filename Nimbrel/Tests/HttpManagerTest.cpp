// The request manager's passes, the result categories and the socket and connection pools.
#include "HttpTestSupport.h"
#include "TlsCertChain.h"
#include "ZHttpUtils.h"
#include "ZSocket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Drives the request manager pass by pass on the fixture's clock and a loopback server, and checks
// counters, states, error numbers and the server's own record. A test usually makes a request,
// executes it with callbacks that fill an FOutcome, steps it with Update or RunToLymbo and then
// releases the handle. One Update moves a request only part of the way, so the number of passes
// between two checks matters. The pool tests skip requests and work on the socket and connection
// managers directly.
class HttpManagerTest : public FHttpTest {};

// A complete answer with no body, so the connection can be kept once its head has been read.
const char* const Ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";

}  // namespace

TEST_F(HttpManagerTest, RequestsAreNumberedFromOneAndAReleaseBeforeExecuteDeletesOnTheNextPass) {
  ZHttpRequestHandle First = Manager()->CreateHttpRequest(ZUrl("http://example.test/"), this, true, 30);
  ZHttpRequestHandle Second = Manager()->CreateHttpRequest(ZUrl("http://example.test/"), this, true, 30);
  EXPECT_EQ(First.mRequest->GetId(), 1);
  EXPECT_EQ(Second.mRequest->GetId(), 2);
  EXPECT_TRUE(Manager()->ReleaseRequest(First));
  // The release clears the handle it is given, which is why releasing the same handle again below
  // finds no request and still answers true.
  EXPECT_EQ(First.mUseCount, 0);
  // A request that was never executed goes straight to the deletion list and needs no pass to get
  // there.
  EXPECT_EQ(Manager()->GetDeletionCount(), 1u);
  EXPECT_TRUE(Manager()->ReleaseRequest(First)) << "a handle of no request";
  // Executed and released before a pass: moved, then deleted a pass later, no callback.
  FOutcome Outcome;
  Second.mRequest->Execute(Callbacks(Outcome));
  // The copy still names the request after Second has been released and cleared, so the next
  // release reaches a request that is already given up.
  ZHttpRequestHandle Copy = Second;
  EXPECT_TRUE(Manager()->ReleaseRequest(Second));
  EXPECT_FALSE(Manager()->ReleaseRequest(Copy)) << "a second release";
  EXPECT_EQ(Copy.mUseCount, 1) << "a refused release leaves the handle";
  Manager()->Update();
  // The count is 1 as before, but for another request: this pass deleted the first and moved the
  // second over from the pending list.
  EXPECT_EQ(Manager()->GetDeletionCount(), 1u);
  EXPECT_EQ(Manager()->GetPendingCount(), 0u);
  Manager()->Update();
  EXPECT_EQ(Manager()->GetDeletionCount(), 0u);
  EXPECT_EQ(Outcome.Started + Outcome.Finished, 0);
}

TEST_F(HttpManagerTest, ARefusedStartFinishesWithAbortAndTheOwnerHearsIt) {
  FOutcome Outcome;
  // The start callback will answer false, so the request ends before it connects and nothing needs
  // to listen at the address.
  Outcome.bStartAnswer = false;
  ZHttpRequestHandle Handle = Get("http://127.0.0.1:1/", Outcome);
  Manager()->Update();
  // Finishing takes two passes. The first records error 11 and the finished state, the second
  // calls the owner and moves the request to HTTPSTATE_Lymbo.
  EXPECT_TRUE(Handle.mRequest->HasState(HTTPSTATE_Finished));
  EXPECT_EQ(Handle.mRequest->GetError(), 11);
  Manager()->Update();
  EXPECT_EQ(Outcome.Finished, 1);
  EXPECT_EQ(Outcome.Error, 11);
  EXPECT_EQ(Handle.mRequest->GetState(), HTTPSTATE_Lymbo);
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpManagerTest, AServerThatClosesTwiceRestartsTheRequestOnceThenFinishesWith9) {
  FLoopbackHttpServer Server;
  const char* const Closing = "HTTP/1.1 503 Busy\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  // One reply for the first try and one for the restart. The second close finds the single restart
  // used up and ends the request with error 9.
  Server.AddReply(Closing, true);
  Server.AddReply(Closing, true);
  FOutcome Outcome;
  ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl(Url(Server).c_str()), this, true, 30);
  Handle.mRequest->SetRestartOnClose(true);
  Handle.mRequest->Execute(Callbacks(Outcome));
  ASSERT_TRUE(RunToLymbo(Handle.mRequest));
  // A start callback must bear being called again for the same request, since a restart goes
  // through it a second time.
  EXPECT_EQ(Outcome.Started, 2) << "the restart runs the start again";
  EXPECT_EQ(Outcome.Error, 9);
  EXPECT_EQ(Server.Requests().size(), 2u);
  EXPECT_EQ(Server.Accepted(), 2) << "on a new connection";
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpManagerTest, RedirectsAreFollowedTenTimesAtMost) {
  FLoopbackHttpServer Server;
  // To itself: not followed, the owner sees the status.
  Server.AddReply("HTTP/1.1 301 Moved\r\nLocation: /game/x\r\nContent-Length: 0\r\n\r\n");
  FOutcome Self;
  // The reply's Location is the path this request asks for by default, which makes it a redirect
  // to itself.
  ZHttpRequestHandle Handle = Get(Url(Server), Self);
  ASSERT_TRUE(RunToLymbo(Handle.mRequest));
  EXPECT_EQ(Self.Error, 0);
  EXPECT_EQ(Handle.mRequest->GetResponse()->GetStatus(), 301);
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  // Elsewhere, always: the eleventh answer is what the owner gets.
  for (int i = 0; i < 12; ++i)
    Server.AddReply("HTTP/1.1 302 Found\r\nLocation: /next/" + std::to_string(i) + "\r\nContent-Length: 0\r\n\r\n");
  // Twelve answers are queued and eleven are used, so it is the limit that ends the chain and not
  // a server that has run out of replies.
  FOutcome Loop;
  Handle = Get(Url(Server), Loop);
  ASSERT_TRUE(RunToLymbo(Handle.mRequest));
  EXPECT_EQ(Handle.mRequest->GetResponse()->GetStatus(), 302);
  // One request from the first part, then the original and ten followed redirects.
  EXPECT_EQ(Server.Requests().size(), 1u + 11u);
  // The first ten answers lead to /next/0 up to /next/9. The eleventh names /next/10, which is not
  // requested.
  EXPECT_STREQ(Handle.mRequest->GetUrl().GetPath().CStr(), "/next/9");
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
}

TEST_F(HttpManagerTest, FinishingKeepsAnEarlierErrorAndDeferredNotificationsWaitForTheGameThread) {
  ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl("http://127.0.0.1:1/"), this, true, 30);
  Handle.mRequest->SetError(5);
  // Finishing with 0 must not hide the 5 set before. The state changes within the call, without a
  // pass.
  Manager()->FinishHttpRequest(Handle.mRequest, 0);
  EXPECT_EQ(Handle.mRequest->GetError(), 5);
  EXPECT_EQ(Handle.mRequest->GetState(), HTTPSTATE_Finished);
  EXPECT_TRUE(Manager()->ShutdownRequest(Handle));
  EXPECT_FALSE(Handle.mRequest->Release()) << "shut down already";

  FOutcome Outcome;
  ZHttpRequestHandle Deferred = Manager()->CreateHttpRequest(ZUrl("http://127.0.0.1:1/"), this, true, 30);
  ZHttpCallbackSet Set = Callbacks(Outcome);
  // With this set, the start notification goes through the worker's callback queue instead of
  // being called from Update.
  Set.mDeferred = 1;
  Deferred.mRequest->Execute(Set);
  Manager()->Update();
  EXPECT_EQ(Deferred.mRequest->GetState(), HTTPSTATE_Wait);
  Manager()->Update();
  EXPECT_EQ(Deferred.mRequest->GetState(), HTTPSTATE_Wait) << "left alone until the queue runs";
  EXPECT_EQ(Outcome.Started, 0);
  // Running the queue calls the start callback, and its answer lets the request go on from waiting
  // to connecting without another Update.
  ZWorker::GetInstance()->GetCallbackManager()->ProcessCallbacks();
  EXPECT_EQ(Outcome.Started, 1);
  EXPECT_EQ(Deferred.mRequest->GetState(), HTTPSTATE_Connection);
  EXPECT_TRUE(Manager()->ShutdownRequest(Deferred));
}

TEST_F(HttpManagerTest, ResultCategoriesFollowTheErrorAndTheStatus) {
  struct FCase {
    int32_t Error;
    bool bHead;
    int32_t Status;
    int32_t Category;
  };
  // With error 10 the status decides: 403 gives 1, 404 gives 2 and 500 gives 3. An error number
  // without a rule of its own, such as 99, gives 4, as does success.
  for (const FCase& Case : {FCase{6, false, 0, 3}, FCase{10, true, 404, 2}, FCase{10, true, 403, 1},
                            FCase{10, true, 500, 3}, FCase{1, false, 404, 3}, FCase{16, true, 200, 4},
                            FCase{11, false, 0, 5}, FCase{3, false, 0, 2}, FCase{0, true, 200, 4},
                            FCase{99, false, 0, 4}})
    EXPECT_EQ(ZHttpUtils::GetCategory(Case.Error, Case.bHead, Case.Status), Case.Category)
        << Case.Error << " " << Case.Status;
  EXPECT_FALSE(ZHttpUtils::HasNonPrintable(nullptr));
  EXPECT_STREQ(ZHttpUtils::MakeHeaderValue("plain text").CStr(), "plain text");
  // A tab counts as not printable, so the whole value is encoded and not just the one character:
  // the bytes 61 09 62 become YQli behind the prefix.
  EXPECT_STREQ(ZHttpUtils::MakeHeaderValue("a\tb").CStr(), "NB-UTF8_YQli");
  EXPECT_STREQ(ZHttpUtils::MakeHeaderValue("\xc3\xa9").CStr(), "NB-UTF8_w6k=");
  EXPECT_STREQ(ZHttpUtils::EncodeHeaderValue("").CStr(), "");
}

TEST_F(HttpManagerTest, OnlyA403WithNbError2DropsTheTicket) {
  FTestAccount* Account = AddDefaultAccount();
  FLoopbackHttpServer Server;
  struct FCase {
    const char* Reply;
    int Invalidations;
  };
  // The first reply spells the header in lower case and still counts, so names are matched without
  // regard to case. The other two each miss one of the two conditions, the header's value or the
  // status.
  for (const FCase& Case : {FCase{"HTTP/1.1 403 Denied\r\nnb-error: 2\r\nContent-Length: 0\r\n\r\n", 1},
                            FCase{"HTTP/1.1 403 Denied\r\nNB-Error: 3\r\nContent-Length: 0\r\n\r\n", 0},
                            FCase{"HTTP/1.1 401 Who\r\nNB-Error: 2\r\nContent-Length: 0\r\n\r\n", 0}}) {
    // One account serves all the cases, so its counter starts again for each.
    Account->mInvalidated = 0;
    Server.AddReply(Case.Reply);
    FOutcome Outcome;
    ZHttpRequestHandle Handle = Get(Url(Server), Outcome);
    ASSERT_TRUE(RunToLymbo(Handle.mRequest));
    ZRequestResult Result;
    ZHttpUtils::GetRequestResult(Result, Handle.mRequest, Outcome.Error);
    EXPECT_EQ(Result.mErrorCode, 10) << Case.Reply;
    EXPECT_EQ(Result.mCategory, Result.mStatusCode == 403 ? 1 : 2) << Case.Reply;
    EXPECT_EQ(Account->mInvalidated, Case.Invalidations) << Case.Reply;
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  }
  EXPECT_TRUE(Logged("Ticket has expired. Requesting a new ticket."));
}

TEST_F(HttpManagerTest, KeptSocketsServeTheSameHostUntilTheyExpire) {
  FLoopbackHttpServer Server;
  for (int i = 0; i < 3; ++i) Server.AddReply(Ok);
  for (int i = 0; i < 2; ++i) {
    FOutcome Outcome;
    ZHttpRequestHandle Handle = Get(Url(Server, i ? "/b" : "/a"), Outcome);
    ASSERT_TRUE(RunToLymbo(Handle.mRequest));
    EXPECT_EQ(Outcome.Error, 0);
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
    // A pass lets the manager deal with the release before the next request asks for a socket.
    Manager()->Update();
  }
  EXPECT_EQ(Server.Accepted(), 1) << "the second request reused the socket";
  ZSocketManager* Pool = ZSocketManager::GetInstance();
  EXPECT_EQ(Pool->GetFreeCount(), 1u);
  // The two steps stand on either side of 25 seconds: the socket is still there at 24.9 and gone
  // at 25.1. The time is the test clock's, so nothing really waits.
  mClock.Advance(24.9);
  Pool->Sweep();
  EXPECT_EQ(Pool->GetFreeCount(), 1u);
  mClock.Advance(0.2);
  Pool->Sweep();
  EXPECT_EQ(Pool->GetFreeCount(), 0u);
  EXPECT_TRUE(Logged("Socket has expired"));
  // Another name of the same address shares nothing.
  FOutcome Outcome;
  ZHttpRequestHandle Handle = Get(Url(Server, "/c", "http", "localhost"), Outcome);
  ASSERT_TRUE(RunToLymbo(Handle.mRequest));
  EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  // The server counts over its whole life: one connection for /a and /b together and one for /c.
  EXPECT_EQ(Server.Accepted(), 2);
}

TEST_F(HttpManagerTest, ThePoolKeepsSevenFreeSocketsAndSixteenIdleConnections) {
  FLoopbackHttpServer Server;
  ZSocketManager* Pool = ZSocketManager::GetInstance();
  ZHttpConnectionManager* Connections = ZHttpSystem::GetInstance()->GetConnectionManager();
  const ZUrl Target(Url(Server, "/").c_str());
  // Eight taken before any is given back: eight new ones.
  std::vector<ZSocket*> Sockets;
  for (int i = 0; i < 8; ++i) {
    bool bReused = true;
    ZSocket* Socket = Pool->TryGetSocket(Target, bReused);
    EXPECT_FALSE(bReused);
    // Connect does not wait for the connection to stand, so it is called again until the socket
    // reports it, at most 100 times.
    for (int Try = 0; Try < 100 && !Socket->IsConnected(); ++Try) Connections->Connect(Socket, Target, 0);
    ASSERT_TRUE(Socket->IsConnected());
    Sockets.push_back(Socket);
  }
  // Seven releases fill the free places. The eighth socket is dropped and leaves the message in
  // the log.
  for (ZSocket* Socket : Sockets) Pool->ReleaseSocket(Socket, 25000);
  EXPECT_EQ(Pool->GetFreeCount(), 7u);
  EXPECT_TRUE(Logged("Maximum of free socket has been reached"));
  // Keep-alive 0 removes at once and leaves the free count.
  bool bReused = true;
  ZSocket* Extra = Pool->TryGetSocket(ZUrl("http://example.test/"), bReused);
  Pool->ReleaseSocket(Extra, 0);
  EXPECT_EQ(Pool->GetFreeCount(), 7u);
  // The entry count covers sockets in use as well, so 7 shows that the extra one left no entry
  // behind.
  EXPECT_EQ(Pool->GetEntryCount(), 7u);

  std::vector<ZHttpConnection*> Idle;
  for (int i = 0; i < 17; ++i) {
    Idle.push_back(new ZHttpConnection);
    // The manager holds the connection from here on. The test deletes none, and since the
    // seventeenth pushes out the first, the pointers in Idle are not to be used afterwards.
    Connections->GiveBack(Idle.back(), true);
  }
  EXPECT_EQ(Connections->GetIdleCount(), 16u) << "the oldest went";
}

TEST_F(HttpManagerTest, TlsChecksTheCertificatesNameAndRedirectsNeverLeadToPlainHttp) {
  FTestCertificate Root, Leaf;
  MakeCertificate(Root, {"Gloam Test Root", {}, true}, nullptr);
  // The leaf is signed by the root and names only localhost. Both servers below present it, so the
  // name in the URL is what differs between them.
  MakeCertificate(Leaf, {"localhost", {"localhost"}}, &Root);
  const std::string Path = std::string(getenv("GLOAM_TEST_ROOT")) + "/http-roots.pem";
  WritePem(Path, {&Root});
  // The root is trusted for both blocks, so the failure in the second comes from the name and not
  // from an unknown issuer.
  FScopedTrustStore Trust(Path);
  {
    FLoopbackHttpServer Server(&Leaf);
    Server.AddReply("HTTP/1.1 302 Found\r\nLocation: http://localhost:1/plain\r\nContent-Length: 0\r\n\r\n");
    FOutcome Outcome;
    ZHttpRequestHandle Handle = Get(Url(Server, "/game/x", "https", "localhost"), Outcome);
    ASSERT_TRUE(RunToLymbo(Handle.mRequest));
    EXPECT_EQ(Handle.mRequest->GetResponse()->GetStatus(), 302);
    EXPECT_TRUE(Handle.mRequest->GetUrl().IsSecure()) << "not followed to http";
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  }
  {
    // No reply is queued, because the connection fails on the certificate's name before a request
    // is sent.
    FLoopbackHttpServer Server(&Leaf);
    FOutcome Outcome;
    ZHttpRequestHandle Handle = Get(Url(Server, "/game/x", "https", "127.0.0.1"), Outcome);
    ASSERT_TRUE(RunToLymbo(Handle.mRequest));
    EXPECT_NE(Outcome.Error, 0);
    EXPECT_TRUE(Logged("Host name does not match certificate, connection failed"));
    EXPECT_TRUE(Server.Requests().empty()) << "nothing went to a peer of another name";
    EXPECT_TRUE(Manager()->ReleaseRequest(Handle));
  }
  std::remove(Path.c_str());
}
