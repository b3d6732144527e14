// The member-service account and its Facebook account against the loopback game service: the
// operations' wire form, the reply's fields and statuses, the automatic login's schedule and the
// callers told when the account goes.
#include "HLMAccount.h"
#include "LoopbackGameService.h"
#include "NimbrelTestSupport.h"
#include "ZWorker.h"

#include "TlsCertChain.h"
#include "UnClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the answers of account operations. Its address is handed out as the callback's user
// pointer, so it must outlive the operations started with it.
struct FAnswers {
  struct FAnswer {
    int32_t Status;
    std::string Message, Details;
    int32_t Category, RequestId;
  };
  std::vector<FAnswer> Got;
  // Static so that it fits a plain function pointer; _User carries the object. The texts are
  // copied, with null turned into "", because a std::string must not be built from a null pointer.
  static void On(void* _User, const ZRequestResult& _Result, const HLMAccountResult& _Account) {
    static_cast<FAnswers*>(_User)->Got.push_back({_Account.mStatus, _Account.mMessage.CStr() ? _Account.mMessage.CStr() : "",
                                                  _Account.mDetails.CStr() ? _Account.mDetails.CStr() : "", _Result.mCategory,
                                                  _Result.mRequestId});
    // Releases the request's result once the answer is copied. The checks let the callback also
    // run when the library or its client is not there.
    if (ZNimbrel::GetInstance() && ZNimbrel::GetInstance()->GetGameWebServiceClient())
      ZNimbrel::GetInstance()->GetGameWebServiceClient()->ReleaseResult(_Result.mRequestId);
  }
  HLMAccountCompletion Get() { return {&FAnswers::On, this}; }
};

// Counts its calls in the int that _User points to, so a caller can wait for the count to rise.
void OnReady(void* _User, const ZRequestResult&, ZWebServiceClient*) { ++*static_cast<int*>(_User); }

// Starts the service, the library and a client that has read the service's metadata, so each test
// begins with a ready client and a new account. Tests set an operation's reply, call the account,
// run frames until the answer arrives and then compare the request lines the service received.
class HLMAccountTest : public FOnlineSocketTest {
protected:
  void SetUp() override {
    FOnlineSocketTest::SetUp();
    // MakeService is called from SetUp and not from a constructor, where a derived fixture's
    // override would not be reached yet.
    mService.reset(MakeService());
    // The metadata must be in place before the client is created, since the client becomes ready
    // by reading it.
    mService->SetMetadata(TestMemberServiceMetadata());
    mConfig.mServerBaseUrl = mService->BaseUrl();
    ASSERT_EQ(StartNimbrel(&mConfig), 0);
    // The callback writes to this local variable, so SetUp waits for it before going on.
    int Ready = 0;
    mClient = ZNimbrel::GetInstance()->CreateGameWebServiceClient({&Ready, &OnReady}, nullptr, 0);
    ASSERT_TRUE(RunUntil([&] { return Ready > 0; }));
    ASSERT_EQ(mClient->GetState(), ZWebServiceClient::State_Ready);
  }
  void TearDown() override {
    // The account goes first, while the client and mAnswers still exist, because its destructor
    // answers the callers still waiting. The service goes after the library, so that it is there
    // as long as something may talk to it.
    mAccount.reset();
    ZNimbrel::Update();
    if (mClient) ZNimbrel::GetInstance()->ReleaseWebServiceClient(mClient);
    StopNimbrel();
    mService.reset();
    FOnlineSocketTest::TearDown();
  }
  virtual FLoopbackGameService* MakeService() { return new FLoopbackGameService; }
  // Game-thread frames until the condition holds, bounded by the worker's passes.
  template <class TCondition> static bool RunUntil(TCondition _Condition, uint64_t _Passes = 400) {
    // The limit counts the worker's passes instead of seconds, so a slow machine gets as much work
    // done before the wait is given up.
    const uint64_t Start = ZWorker::Find()->GetPassCount();
    while (!_Condition() && ZWorker::Find()->GetPassCount() < Start + _Passes) {
      ZNimbrel::Update();
      usleep(2000);
    }
    // Asked once more because the last frame may have met the condition just as the limit was
    // reached. Callers that wait for something that should not happen ignore the result.
    return _Condition();
  }
  // The request line of each call of the operation.
  std::vector<std::string> Sent(const std::string& _Operation) {
    std::vector<std::string> Lines;
    // A recorded request is cut at its first line end, leaving the method, path and protocol.
    for (const std::string& Each : mService->RequestsFor(_Operation)) Lines.push_back(Each.substr(0, Each.find("\r\n")));
    return Lines;
  }
  // A line of the origin that carries the text.
  bool Logged(const std::string& _Origin, const std::string& _Text) const {
    for (const std::string& Line : mConfig.mLogged) {
      // Origin and text must be in the same line, each with its separators, so an origin that is
      // just part of a longer name does not match.
      if (Line.find(" " + _Origin + ": ") != std::string::npos && Line.find("| " + _Text) != std::string::npos) return true;
    }
    return false;
  }

  FTestGameConfig mConfig;
  std::unique_ptr<FLoopbackGameService> mService;
  ZWebServiceClient* mClient = nullptr;
  // Created with the fixture, before SetUp starts the library, so an account can be constructed
  // while no library is running.
  std::unique_ptr<HLMAccount> mAccount{new HLMAccount};
  FAnswers mAnswers;
};

}  // namespace

TEST_F(HLMAccountTest, ALoginByUserIdSendsItsTypeAndReadsTheMemberIgnoringTheKeysCase) {
  mService->SetOperationReply("HLM_Login", R"J({"d": {"s_HLMID": "m7", "S_EMAIL": "a@b.c", "b_confirmed": "TRUE",
      "s_facebookID": "fb9", "s_longTermToken": "tok", "s_other": "x"}})J");
  const int32_t Id = mAccount->LoginUID("765", mAnswers.Get());
  // The operations return the request's id, or 0 when nothing was sent.
  ASSERT_NE(Id, 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  // Comparing the whole list also proves that just one request was made.
  EXPECT_EQ(Sent("HLM_Login"), std::vector<std::string>{"GET /game/HLM_Login?s_type='UID'&s_value='765' HTTP/1.1"});
  EXPECT_EQ(mAnswers.Got[0].Status, 0) << "\"TRUE\" is confirmed";
  EXPECT_EQ(mAnswers.Got[0].RequestId, Id);
  EXPECT_EQ(mAccount->GetStatus(), 0);
  EXPECT_TRUE(mAccount->IsLoggedIn());
  EXPECT_STREQ(mAccount->GetEmail().CStr(), "a@b.c");
  EXPECT_STREQ(mAccount->GetMemberId().CStr(), "m7");
  EXPECT_STREQ(mAccount->GetAuthRecord()->Get().mUserId.CStr(), "m7");
  EXPECT_STREQ(mAccount->GetLongTermToken().CStr(), "tok");
  ASSERT_TRUE(mAccount->GetFacebookAccount());
  EXPECT_TRUE(mAccount->GetFacebookAccount()->HasFacebookId());

  // Another value, then none: not confirmed. Fields the reply lacks keep their values.
  for (const char* Reply : {R"J({"d": {"b_confirmed": "yes"}})J", R"J({"d": {}})J"}) {
    mService->SetOperationReply("HLM_SubmitEmail", Reply);
    // Emptied so that the wait below ends with this operation's answer and not with the previous
    // one.
    mAnswers.Got.clear();
    ASSERT_NE(mAccount->SubmitEmailForUID("e@f.g", "765", mAnswers.Get()), 0);
    ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
    EXPECT_EQ(mAnswers.Got[0].Status, 1) << Reply;
    EXPECT_STREQ(mAccount->GetEmail().CStr(), "a@b.c");
  }
  // Type and value are each two parts joined by a slash. The slash is sent as %2F and the @ as
  // %40, so neither is taken for part of the URL.
  EXPECT_EQ(Sent("HLM_SubmitEmail")[0], "GET /game/HLM_SubmitEmail?s_type='Email%2FUID'&s_value='e%40f.g%2F765' HTTP/1.1");

  mAccount->Reset();
  // -1 stands for no login yet, apart from 0 for confirmed and 1 for not confirmed.
  EXPECT_EQ(mAccount->GetStatus(), -1);
  EXPECT_TRUE(mAccount->GetEmail().IsEmpty());
  EXPECT_FALSE(mAccount->GetFacebookAccount()->HasFacebookId()) << "until the next login reply";
  EXPECT_STREQ(mAccount->GetAuthRecord()->Get().mUserId.CStr(), "0");
}

TEST_F(HLMAccountTest, AServiceErrorGivesTheFirstErrorsCodeAndTextsAndATransportFailure400) {
  // The three lists are separated by semicolons and their entries belong together by position, so
  // the first error is 418, "Teapot", "Short".
  mService->SetOperationReply("HLM_Login",
                              R"J({"s_ErrorsCodes": "418;5", "s_ErrorsMessages": "Teapot;Other", "s_ErrorsDetails": "Short;More"})J", 599);
  ASSERT_NE(mAccount->LoginToken("tok", mAnswers.Get()), 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  // The status is the service's own code from the body, not the HTTP status 599.
  EXPECT_EQ(mAnswers.Got[0].Status, 418);
  EXPECT_EQ(mAnswers.Got[0].Message, "Teapot");
  EXPECT_EQ(mAnswers.Got[0].Details, "Short");
  EXPECT_EQ(mAccount->GetStatus(), 418);
  EXPECT_EQ(Sent("HLM_Login")[0], "GET /game/HLM_Login?s_type='LongTermToken'&s_value='tok' HTTP/1.1");

  // Without a body there are no error codes to read, so the status becomes 400, whatever the HTTP
  // status. The texts of the earlier error must be cleared, or "Teapot" would show up here.
  mService->SetOperationReply("HLM_Login", "", 500);
  mAnswers.Got.clear();
  ASSERT_NE(mAccount->LoginUID("765", mAnswers.Get()), 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  EXPECT_EQ(mAnswers.Got[0].Status, 400);
  EXPECT_EQ(mAnswers.Got[0].Message, "");
  EXPECT_TRUE(mAccount->GetErrorMessage().IsEmpty());
}

TEST_F(HLMAccountTest, MissingArgumentsAndPasswordsOverPlainHttpSendNothing) {
  EXPECT_EQ(mAccount->LoginEmail("a@b.c", nullptr, mAnswers.Get()), 0);
  EXPECT_TRUE(Logged("HLMAccount::LoginEmail", "Invalid parameters values."));
  EXPECT_EQ(mAccount->LoginUID("765", HLMAccountCompletion{}), 0) << "no callback";
  EXPECT_EQ(mAccount->SubmitEmailForUID("e@f.g", nullptr, mAnswers.Get()), 0);
  EXPECT_TRUE(Logged("HLMAccount::SubmitEmail", "Invalid parameters values."));
  // Both arguments are present this time, so it is the plain http address of this service that
  // stops the call. The fixture with TLS below makes the same call and it is sent.
  EXPECT_EQ(mAccount->LoginEmail("a@b.c", "pw", mAnswers.Get()), 0) << "a password never goes over plain http";
  FacebookPoster* Poster = mAccount->GetFacebookAccount();
  // No login reply has arrived yet, so the account has no Facebook id to post with.
  EXPECT_EQ(Poster->PostToWall("hi", mAnswers.Get()), 0);
  EXPECT_TRUE(Logged("FacebookAccount::PostToWall", "A valid Facebook ID is required to use Facebook features."));
  // The missing link name is reported although the Facebook id is missing as well: the arguments
  // are checked first.
  EXPECT_EQ(Poster->PostImageToWall("hi", "img", nullptr, "", "d", mAnswers.Get()), 0);
  EXPECT_TRUE(Logged("FacebookAccount::PostImageToWall", "Invalid parameters values."));
  // Five passes of the worker give a request queued by mistake the time to reach the service
  // before the lists are checked.
  RunUntil([] { return false; }, 5);
  EXPECT_TRUE(mService->RequestsFor("HLM_Login").empty());
  EXPECT_TRUE(mService->RequestsFor("HLM_SubmitEmail").empty());
  EXPECT_TRUE(mAnswers.Got.empty());
}

TEST_F(HLMAccountTest, PostsCarryTheFacebookIdAndAnEmptyCaptionIsAccepted) {
  // Posting depends on this login: the id in its reply is the one the post sends.
  mService->SetOperationReply("HLM_Login", R"J({"d": {"s_facebookID": "fb9"}})J");
  mService->SetOperationReply("FB_PostImageToWall", R"J({"d": {}})J");
  ASSERT_NE(mAccount->LoginUID("765", mAnswers.Get()), 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  mAnswers.Got.clear();
  const int32_t Id = mAccount->GetFacebookAccount()->PostImageToWall("hi there", "img", "link", "", "desc", mAnswers.Get());
  ASSERT_NE(Id, 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  EXPECT_EQ(mAnswers.Got[0].Status, 0);
  EXPECT_EQ(mAnswers.Got[0].Message, "");
  EXPECT_EQ(mAnswers.Got[0].RequestId, Id);
  // The arguments go out sorted by name, not in the order of the call, and the empty caption is
  // sent as '' instead of being left out.
  EXPECT_EQ(Sent("FB_PostImageToWall")[0],
            "GET /game/FB_PostImageToWall?s_facebookID='fb9'&s_imageName='img'&s_linkCaption=''&s_linkDescription='desc'"
            "&s_linkName='link'&s_message='hi%20there' HTTP/1.1");
}

TEST_F(HLMAccountTest, TheAutomaticLoginRetriesAnUnconfirmedAccountAfter300SecondsOnly) {
  // The fake clock is set up first and the account is then made anew, so no time it holds comes
  // from the real clock.
  FScopedFakeClock Clock;
  mAccount.reset(new HLMAccount);
  struct FCase {
    // AfterRetry is the number of logins sent in the case once 300 seconds have passed: 2 with a
    // retry, 1 without.
    int Status;
    const char* Body;
    size_t AfterRetry;
  };
  // Status 1 asks again after 300 s; a failed request (400) never does by itself.
  for (const FCase& Case : {FCase{200, R"J({"d": {"b_confirmed": "false"}})J", 2u}, FCase{500, "", 1u}}) {
    mAccount.reset(new HLMAccount);
    mService->SetOperationReply("HLM_Login", Case.Body, Case.Status);
    // The service keeps the requests of the earlier case, so the counts are taken relative to this
    // one.
    const size_t Before = Sent("HLM_Login").size();
    mAccount->Update("765");
    EXPECT_TRUE(mAccount->IsLoginInFlight());
    // The first login is still in flight, so this second call must not send another.
    mAccount->Update("765");
    ASSERT_TRUE(RunUntil([&] { return !mAccount->IsLoginInFlight(); }));
    EXPECT_EQ(mAccount->GetStatus(), Case.Status == 200 ? 1 : 400);
    Clock.Advance(299.0);
    mAccount->Update("765");
    // Waits for a second login that should not come, so it is expected to run to its limit; the
    // count is checked on the next line.
    RunUntil([&] { return Sent("HLM_Login").size() > Before + 1; }, 30);
    EXPECT_EQ(Sent("HLM_Login").size(), Before + 1) << "one login while in flight and before 300 s";
    // Completes the 300 seconds: 299 + 1.
    Clock.Advance(1.0);
    mAccount->Update("765");
    RunUntil([&] { return Sent("HLM_Login").size() >= Before + Case.AfterRetry && !mAccount->IsLoginInFlight(); }, 30);
    EXPECT_EQ(Sent("HLM_Login").size(), Before + Case.AfterRetry) << Case.Status;
  }
  mAccount->Reset();
  mService->SetOperationReply("HLM_Login", "{\"d\": {}}");
  const size_t Before = Sent("HLM_Login").size();
  // The clock has not moved since the reset. The account had ended on a failed request, which is
  // not retried by itself, so it is the reset that lets this login go out.
  mAccount->Update("765");
  EXPECT_TRUE(mAccount->IsLoginInFlight()) << "after a reset, at once";
  RunUntil([&] { return !mAccount->IsLoginInFlight(); });
  EXPECT_EQ(Sent("HLM_Login").size(), Before + 1);
}

TEST_F(HLMAccountTest, DestroyingTheAccountTellsEveryCallerItsOperationWasAborted) {
  mService->SetOperationReply("HLM_Login", "{\"d\": {}}");
  mService->SetOperationReply("HLM_SubmitEmail", "{\"d\": {}}");
  // The client's metadata stays cached.
  const uint64_t Kept = mClient->GetCachedObjects()->Count();
  const int32_t First = mAccount->LoginUID("765", mAnswers.Get());
  const int32_t Second = mAccount->SubmitEmail("e@f.g", mAnswers.Get());
  ASSERT_NE(First, 0);
  ASSERT_NE(Second, 0);
  // No frame has run since the two calls, so both are still waiting for their replies.
  mAccount.reset();
  // The replies that come after are only released.
  RunUntil([&] { return mService->Requests().size() >= 2 && mClient->GetCachedObjects()->Count() == Kept && mAnswers.Got.size() == 2; });
  ASSERT_EQ(mAnswers.Got.size(), 2u);
  std::vector<int32_t> Ids;
  for (const FAnswers::FAnswer& Each : mAnswers.Got) {
    EXPECT_EQ(Each.Category, HTTPRESULT_Aborted);
    Ids.push_back(Each.RequestId);
  }
  // The order in which the callers are told is not part of the test, so the ids are sorted before
  // they are compared.
  std::sort(Ids.begin(), Ids.end());
  EXPECT_EQ(Ids, (std::vector<int32_t>{std::min(First, Second), std::max(First, Second)}));
  EXPECT_EQ(mClient->GetCachedObjects()->Count(), Kept) << "nothing left behind";
}

namespace {

// The same service over TLS, with a certificate of a CA the test trusts.
class HLMAccountSecureTest : public HLMAccountTest {
protected:
  // The certificates and the trusted roots must exist before the base SetUp, which calls
  // MakeService with the leaf and connects to the service. The root has no issuer and signs the
  // leaf for localhost.
  void SetUp() override {
    MakeCertificate(mRoot, {"Gloam Test Root", {}, true}, nullptr);
    MakeCertificate(mLeaf, {"localhost", {"localhost"}}, &mRoot);
    mPath = std::string(getenv("GLOAM_TEST_ROOT")) + "/hlm-roots.pem";
    // Just the root is written, so the service's certificate is accepted through its issuer and
    // not by being listed itself.
    WritePem(mPath, {&mRoot});
    mTrust.reset(new FScopedTrustStore(mPath));
    HLMAccountTest::SetUp();
  }
  // Undoes SetUp backwards: the connections end before the trusted roots are withdrawn and their
  // file is removed.
  void TearDown() override {
    HLMAccountTest::TearDown();
    mTrust.reset();
    std::remove(mPath.c_str());
  }
  // The service is given a pointer to mLeaf, so the certificate must outlive it; the base TearDown
  // destroys the service while the fixture's members still exist.
  FLoopbackGameService* MakeService() override { return new FLoopbackGameService(&mLeaf); }

  FTestCertificate mRoot, mLeaf;
  std::string mPath;
  std::unique_ptr<FScopedTrustStore> mTrust;
};

}  // namespace

TEST_F(HLMAccountSecureTest, ALoginByEmailSendsTheAddressAndPasswordJoinedAndNeverLogsThem) {
  mService->SetOperationReply("HLM_Login", R"J({"d": {"b_confirmed": "true"}})J");
  ASSERT_NE(mAccount->LoginEmail("a@b.c", "pw", mAnswers.Get()), 0);
  ASSERT_TRUE(RunUntil([&] { return !mAnswers.Got.empty(); }));
  EXPECT_EQ(Sent("HLM_Login"), std::vector<std::string>{"GET /game/HLM_Login?s_type='Email%2FPassword'&s_value='a%40b.c%2Fpw' HTTP/1.1"});
  EXPECT_EQ(mAnswers.Got[0].Status, 0);
  // The password ends the s_value argument, so in a logged request it would be followed by the
  // closing quote. Searching for both avoids hits on a "pw" inside other words.
  for (const std::string& Line : mConfig.mLogged) EXPECT_EQ(Line.find("pw'"), std::string::npos) << Line;
}
