// What the HTTP tests share: the platform linked to a test game, a frozen clock, the library's
// managers made in the library's own order, and the request manager stepped by hand.
#pragma once

#include "LoopbackHttpServer.h"
#include "NimbrelTestSupport.h"
#include "PlayerAccountManager.h"
#include "ZClientInfo.h"
#include "ZErrorRegistry.h"
#include "ZGameInterface.h"
#include "ZHttpConnectionManager.h"
#include "ZHttpRequestManager.h"
#include "ZLog.h"
#include "ZObjectAccessor.h"
#include "ZSocketManager.h"
#include "ZWorker.h"

#include "UnClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// A service account of the tests: id "42", a ticket when given one, and its invalidations counted.
class FTestAccount : public ServiceAccount {
public:
  void Update() override {}
  bool IsSignedIn() override { return true; }
  ZString GetId() override { return ZString("42"); }
  const char* GetServiceName() override { return "test"; }
  bool IsAuthenticated() override { return mRecord.Get().mTicketSize > 0; }
  AuthRecord* GetAuthRecord() override { return &mRecord; }
  void InvalidateAuth() override {
    ++mInvalidated;
    mRecord.Reset(AuthRecord::Provider_Steam);
  }
  ZString GetDisplayName() override { return ZString("Garrett"); }

  ZMutex mLock;
  AuthRecord mRecord{mLock, AuthRecord::Provider_Steam};
  int mInvalidated = 0;
};

class FHttpTest : public FOnlineSocketTest {
protected:
  void SetUp() override {
    FOnlineSocketTest::SetUp();
    mConfig.mRetail = false;
    mPlatform.Initialize(&mConfig);
    // Every line, the pools' traces too, reaches the game's log.
    ZLog::GetInstance()->StartLog(ZLOG_Trace, (std::string(getenv("GLOAM_TEST_ROOT")) + "/http-log.txt").c_str());
    ZErrorRegistry::GetInstance();
    ZObjectAccessor::GetInstance();
    ZSocketManager::GetInstance();
    ZHttpSystem::GetInstance();
    ZClientInfo::GetInstance();
    PlayerAccountManager::GetInstance();
  }
  void TearDown() override {
    mPlatform.Shutdown();
    ZSingletonList::DestroyAll();
    ZWorker::Destroy();
    ZClientInfo::DeleteInstance();
    FOnlineSocketTest::TearDown();
  }

  static ZHttpRequestManager* Manager() { return ZHttpSystem::GetInstance()->GetRequestManager(); }
  static std::string Url(const FLoopbackHttpServer& _Server, const char* _Path = "/game/x",
                         const char* _Scheme = "http", const char* _Host = "127.0.0.1") {
    return std::string(_Scheme) + "://" + _Host + ":" + std::to_string(_Server.GetPort()) + _Path;
  }

  // What the owner saw.
  struct FOutcome {
    int Started = 0;
    int Finished = 0;
    int32_t Error = -1;
    bool bStartAnswer = true;
    std::string Body;
  };
  static bool OnStarted(void* _User, ZHttpRequest*) {
    FOutcome* Outcome = static_cast<FOutcome*>(_User);
    ++Outcome->Started;
    return Outcome->bStartAnswer;
  }
  static bool OnFinished(void* _User, ZHttpRequest* _Request, int32_t _Error) {
    FOutcome* Outcome = static_cast<FOutcome*>(_User);
    ++Outcome->Finished;
    Outcome->Error = _Error;
    ZBufferedReader* Body = _Request->GetResponse()->GetBody();
    char Bytes[4096];
    for (uint64_t Got; (Got = Body->Read(Bytes, sizeof(Bytes))) > 0;) Outcome->Body.append(Bytes, Got);
    return true;
  }
  ZHttpCallbackSet Callbacks(FOutcome& _Outcome) {
    ZHttpCallbackSet Set;
    Set.mStarted = {&_Outcome, &OnStarted};
    Set.mFinished = {&_Outcome, &OnFinished};
    return Set;
  }
  // A GET of the URL, executed.
  ZHttpRequestHandle Get(const std::string& _Url, FOutcome& _Outcome) {
    ZHttpRequestHandle Handle = Manager()->CreateHttpRequest(ZUrl(_Url.c_str()), this, true, 30);
    Handle.mRequest->Execute(Callbacks(_Outcome));
    return Handle;
  }
  // Passes of the manager until the request waits for its release (a bounded count: each pass
  // waits for the socket at most 100 ms a byte).
  static bool RunToLymbo(ZHttpRequest* _Request) {
    for (int Pass = 0; Pass < 400; ++Pass) {
      if (_Request->HasState(HTTPSTATE_Lymbo)) return true;
      Manager()->Update();
    }
    return _Request->HasState(HTTPSTATE_Lymbo);
  }
  // The default player's primary account, with a Steam ticket.
  static FTestAccount* AddDefaultAccount() {
    PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
    PlayerAccount* Player = Players->GetPlayers().Get();
    Player->AddServiceAccount<FTestAccount, 7>(true);
    Players->SetDefaultPlayer("42");
    FTestAccount* Account = static_cast<FTestAccount*>(Player->FindServiceAccount(7));
    Account->mRecord.SetTicket(AuthRecord::Provider_Steam, 4, ZString("dGVzdA=="));
    return Account;
  }
  bool Logged(const std::string& _Text) const {
    for (const std::string& Line : mConfig.mLogged) {
      if (Line.find(_Text) != std::string::npos) return true;
    }
    return false;
  }

  FScopedFakeClock mClock;
  FTestGameConfig mConfig;
  ZGameInterface mPlatform;
};
