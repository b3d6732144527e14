// The player's account with the publisher's member service, and the Facebook account it links:
// logins by e-mail and password, long-term token or user id, e-mail submissions, and wall posts.
// Each operation returns its request id at once (0 when nothing was sent); its outcome reaches
// the caller later through the library's callback queue, and the caller releases the reply.
#pragma once

#include "PlayerAccountManager.h"
#include "ZCallback.h"
#include "ZHashMap.h"
#include "ZHttpUtils.h"
#include "ZMutex.h"
#include "ZString.h"

#include <cstdint>

class ZWebServiceClient;

// What the member service said of an operation: its status (-1 until known; 200 for posts with
// no result), and the first error's texts.
struct HLMAccountResult {
  int32_t mStatus = -1;
  ZString mMessage;
  ZString mDetails;
};

typedef void (*HLMAccountFunction)(void* _UserData, const ZRequestResult& _Result, const HLMAccountResult& _Account);

// The caller's function and data; valid when either is set.
struct HLMAccountCompletion {
  HLMAccountFunction mFunction = nullptr;
  void* mUserData = nullptr;
  bool IsValid() const { return mFunction || mUserData; }
};

class AccountCallback : public ZCallback {
public:
  explicit AccountCallback(const HLMAccountCompletion& _Completion) : mCompletion(_Completion) {}
  void Execute() override {
    if (mCompletion.mFunction) mCompletion.mFunction(mCompletion.mUserData, mResult, mAccountResult);
  }
  bool IsEmpty() const override { return !mCompletion.IsValid(); }

  HLMAccountCompletion mCompletion;
  ZRequestResult mResult;
  HLMAccountResult mAccountResult;
};

// Operations out, by request id; an entry without callback is an automatic login.
using AccountPendingMap = ZHashMap<int32_t, AccountCallback*, ZKeyHash<uint64_t>>;

// The posting interface the member account hands out.
class FacebookPoster : public ZObject {
public:
  ~FacebookPoster() override = default;
  virtual bool HasFacebookId() = 0;
  virtual int32_t PostToWall(const char* _Message, const HLMAccountCompletion& _Completion) = 0;
  virtual int32_t PostImageToWall(const char* _Message, const char* _ImageName, const char* _LinkName,
                                  const char* _LinkCaption, const char* _LinkDescription,
                                  const HLMAccountCompletion& _Completion) = 0;
};

class FacebookAccount : public AccountBase {
public:
  FacebookAccount();
  // Outstanding posts reach their callers as aborted.
  ~FacebookAccount() override;
  FacebookAccount(const FacebookAccount&) = delete;
  FacebookAccount& operator=(const FacebookAccount&) = delete;

  void Update() override {}
  bool IsSignedIn() override { return HasFacebookId(); }

  bool HasFacebookId();
  int32_t PostToWall(const char* _Message, const HLMAccountCompletion& _Completion);
  int32_t PostImageToWall(const char* _Message, const char* _ImageName, const char* _LinkName, const char* _LinkCaption,
                          const char* _LinkDescription, const HLMAccountCompletion& _Completion);
  void SetFacebookId(const char* _Id);
  void Reset();
  void OnPostReply(const ZRequestResult& _Result);
  FacebookPoster* GetPoster() { return &mPoster; }

  int32_t GetStatus() const { return mStatus; }
  const ZString& GetMessage() const { return mMessage; }
  const ZString& GetDetails() const { return mDetails; }

private:
  class Poster : public FacebookPoster {
  public:
    explicit Poster(FacebookAccount& _Owner) : mOwner(_Owner) {}
    bool HasFacebookId() override { return mOwner.HasFacebookId(); }
    int32_t PostToWall(const char* _Message, const HLMAccountCompletion& _Completion) override {
      return mOwner.PostToWall(_Message, _Completion);
    }
    int32_t PostImageToWall(const char* _Message, const char* _ImageName, const char* _LinkName, const char* _LinkCaption,
                            const char* _LinkDescription, const HLMAccountCompletion& _Completion) override {
      return mOwner.PostImageToWall(_Message, _ImageName, _LinkName, _LinkCaption, _LinkDescription, _Completion);
    }

  private:
    FacebookAccount& mOwner;
  };
  int32_t Post(const char* _Origin, const char* _ClientWarning, const char* const* _Names, const char* const* _Values,
               int32_t _Count, const char* _Operation, const HLMAccountCompletion& _Completion);

  ZMutex mLock;
  ZString mFacebookId;
  AccountPendingMap mPending{16};
  int32_t mStatus = 200;
  ZString mMessage;
  ZString mDetails;
  Poster mPoster{*this};
};

// What every member account answers.
class MemberAccount : public ZObject {
public:
  ~MemberAccount() override = default;
  virtual int32_t GetStatus() = 0;
  virtual ZString GetMemberId() = 0;
  virtual ZString GetEmail() = 0;
  virtual ZString GetFacebookId() = 0;
  virtual ZString GetLongTermToken() = 0;
  virtual FacebookPoster* GetFacebookAccount() = 0;
};

class HLMAccount : public MemberAccount {
public:
  enum EStatus : int32_t {
    Status_Never = -1,
    Status_Confirmed = 0,
    Status_Unconfirmed = 1,
    Status_LoggedOut = 2,
    Status_Failed = 400,
  };
  // An unconfirmed account logs in again after this many whole seconds.
  static constexpr uint64_t RetrySeconds = 300;

  HLMAccount();
  // Outstanding operations reach their callers as aborted; automatic logins' replies are released.
  ~HLMAccount() override;
  HLMAccount(const HLMAccount&) = delete;
  HLMAccount& operator=(const HLMAccount&) = delete;

  int32_t GetStatus() override { return mStatus; }
  ZString GetMemberId() override { return mMemberId; }
  ZString GetEmail() override { return mEmail; }
  ZString GetFacebookId() override { return mFacebookId; }
  ZString GetLongTermToken() override { return mLongTermToken; }
  FacebookPoster* GetFacebookAccount() override { return mFacebook ? mFacebook->GetPoster() : nullptr; }
  virtual int32_t LoginUID(const char* _UserId, const HLMAccountCompletion& _Completion);
  virtual int32_t SubmitEmailForUID(const char* _Email, const char* _UserId, const HLMAccountCompletion& _Completion);
  virtual bool IsLoggedIn() { return mStatus == Status_Confirmed; }
  // The automatic login by user id, while the Steam user is signed in.
  virtual void Update(const char* _UserId);
  virtual ZString GetId() { return GetMemberId(); }
  virtual const char* GetServiceName() { return "hlm"; }
  virtual bool IsSignedIn() { return IsLoggedIn(); }
  virtual AuthRecord* GetAuthRecord() { return &mRecord; }
  virtual void Logout();
  virtual int32_t LoginEmail(const char* _Email, const char* _Password, const HLMAccountCompletion& _Completion);
  virtual int32_t LoginToken(const char* _Token, const HLMAccountCompletion& _Completion);
  virtual int32_t LoginUIDSilent(const char* _UserId);
  virtual int32_t SubmitEmail(const char* _Email, const HLMAccountCompletion& _Completion);

  void Reset();
  void OnLoginReply(const ZRequestResult& _Result, ZWebServiceClient* _Client);
  void OnSubmitEmailReply(const ZRequestResult& _Result, ZWebServiceClient* _Client);

  const ZString& GetErrorMessage() const { return mErrorMessage; }
  const ZString& GetErrorDetails() const { return mErrorDetails; }
  bool IsLoginInFlight() const { return mLoginInFlight; }
  FacebookAccount* GetFacebook() { return mFacebook; }

private:
  int32_t Send(const char* _Origin, const char* _Operation, const char* _Type, const ZString& _Value, bool _bLogin,
               const HLMAccountCompletion* _Completion);
  // Under the lock: the status and texts of a reply, its pending entry answered.
  void HandleReply(const ZRequestResult& _Result, ZWebServiceClient* _Client, bool _bLogin);
  void ReadAccountReply(const ZRequestResult& _Result, ZWebServiceClient* _Client);

  bool mLoginInFlight = false;
  uint64_t mLastLoginMs;
  ZMutex mLock;
  AccountPendingMap mPending{16};
  volatile int32_t mStatus = Status_Never;
  ZString mErrorMessage;
  ZString mErrorDetails;
  ZString mMemberId;
  ZString mEmail;
  ZString mFacebookId;
  ZString mLongTermToken;
  AuthRecord mRecord;
  FacebookAccount* mFacebook;
};

// Shared by both accounts: the reply's status and first error, the pending entry's callback
// queued or the reply released, and the entries of a dying account answered as aborted.
namespace HLMReplies {
// Status and texts of a finished request: _SuccessStatus when it succeeded, the first error's
// code and texts of a 599 answer, else _FailureStatus; true when it succeeded.
bool ReadStatus(const ZRequestResult& _Result, int32_t _FailureStatus, int32_t& _InOutStatus, ZString& _OutMessage,
                ZString& _OutDetails);
// The entry of the request answered and removed; false when there was none. An entry without
// callback is released through the client when asked.
bool Answer(AccountPendingMap& _Pending, const ZRequestResult& _Result, int32_t _Status, const ZString& _Message,
            const ZString& _Details, ZWebServiceClient* _ReleaseClient);
void AbortAll(AccountPendingMap& _Pending, ZWebServiceClient* _ReleaseClient);
// The accounts alive: a reply queued for one that is gone is only released.
void Track(const void* _Account);
void Untrack(const void* _Account);
bool IsLive(const void* _Account);
// The library's game client when it is ready, else null.
ZWebServiceClient* ReadyClient();
void Queue(ZCallback* _Callback);
}  // namespace HLMReplies
