#include "HLMAccount.h"

#include "Nimbrel.h"
#include "ZClock.h"
#include "ZLog.h"
#include "ZOEntity.h"
#include "ZWebServiceClient.h"
#include "ZWorker.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

const char* const InvalidParameters = "Invalid parameters values.";
const char* const LoginNeedsClient = "Login to HLM requires a valid default WebServiceClient.";
const char* const SubmitNeedsClient = "Resending an email from HLM requires a valid default WebServiceClient.";

template <void (HLMAccount::*Handler)(const ZRequestResult&, ZWebServiceClient*)>
void OnReply(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  if (_UserData && HLMReplies::IsLive(_UserData)) (static_cast<HLMAccount*>(_UserData)->*Handler)(_Result, _Client);
  else if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

std::mutex GLiveLock;
std::vector<const void*> GLive;

}  // namespace

void HLMReplies::Track(const void* _Account) {
  std::lock_guard<std::mutex> Lock(GLiveLock);
  GLive.push_back(_Account);
}

void HLMReplies::Untrack(const void* _Account) {
  std::lock_guard<std::mutex> Lock(GLiveLock);
  GLive.erase(std::remove(GLive.begin(), GLive.end(), _Account), GLive.end());
}

bool HLMReplies::IsLive(const void* _Account) {
  std::lock_guard<std::mutex> Lock(GLiveLock);
  return std::find(GLive.begin(), GLive.end(), _Account) != GLive.end();
}

// ---- shared reply handling ----

ZWebServiceClient* HLMReplies::ReadyClient() {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  ZWebServiceClient* Client = Library ? Library->GetGameWebServiceClient() : nullptr;
  return Client && Client->GetState() == ZWebServiceClient::State_Ready ? Client : nullptr;
}

void HLMReplies::Queue(ZCallback* _Callback) {
  ZWorker* Worker = ZWorker::Find();
  ZCallbackManager* Callbacks = Worker ? Worker->GetCallbackManager() : nullptr;
  if (Callbacks) Callbacks->AddCallback(_Callback);
  else delete _Callback;
}

bool HLMReplies::ReadStatus(const ZRequestResult& _Result, int32_t _FailureStatus, int32_t& _InOutStatus,
                            ZString& _OutMessage, ZString& _OutDetails) {
  _InOutStatus = _FailureStatus;
  _OutMessage = ZString("");
  _OutDetails = ZString("");
  if (_Result.mErrorCode == 0) return true;
  if (_Result.mStatusCode == 599 && _Result.mErrors.Count() > 0) {
    const ZWebServiceError& First = _Result.mErrors[0];
    _InOutStatus = First.mCode;
    _OutMessage = First.mMessage;
    _OutDetails = First.mDetails;
  }
  return false;
}

bool HLMReplies::Answer(AccountPendingMap& _Pending, const ZRequestResult& _Result, int32_t _Status,
                        const ZString& _Message, const ZString& _Details, ZWebServiceClient* _ReleaseClient) {
  AccountPendingMap::Iterator It = _Pending.Find(_Result.mRequestId);
  if (It.IsEnd()) return false;
  if (AccountCallback* Callback = It.Value()) {
    Callback->mResult = _Result;
    Callback->mAccountResult.mStatus = _Status;
    Callback->mAccountResult.mMessage = _Message;
    Callback->mAccountResult.mDetails = _Details;
    Queue(Callback);
  } else if (_ReleaseClient) {
    _ReleaseClient->ReleaseResult(_Result.mRequestId);
  }
  _Pending.Erase(It);
  return true;
}

void HLMReplies::AbortAll(AccountPendingMap& _Pending, ZWebServiceClient* _ReleaseClient) {
  for (AccountPendingMap::Iterator It = _Pending.Begin(); !It.IsEnd(); It.Next()) {
    if (AccountCallback* Callback = It.Value()) {
      Callback->mResult.mCategory = HTTPRESULT_Aborted;
      Callback->mResult.mRequestId = It.Key();
      Queue(Callback);
    } else if (_ReleaseClient) {
      _ReleaseClient->ReleaseResult(It.Key());
    }
  }
  _Pending.Clear();
}

// ---- the member account ----

HLMAccount::HLMAccount() : mLastLoginMs(ZClock::NowMs()), mRecord(mLock, AuthRecord::Provider_None), mFacebook(new FacebookAccount) {
  HLMReplies::Track(this);
}

HLMAccount::~HLMAccount() {
  HLMReplies::Untrack(this);
  {
    ZScopedLock Lock(mLock);
    HLMReplies::AbortAll(mPending, ZNimbrel::GetInstance() ? ZNimbrel::GetInstance()->GetGameWebServiceClient() : nullptr);
  }
  delete mFacebook;
}

int32_t HLMAccount::Send(const char* _Origin, const char* _Operation, const char* _Type, const ZString& _Value, bool _bLogin,
                         const HLMAccountCompletion* _Completion) {
  ZWebServiceClient* Client = HLMReplies::ReadyClient();
  if (!Client) {
    if (_Completion) ZLOG(ZLOG_Warn, _Origin, "%s", _bLogin ? LoginNeedsClient : SubmitNeedsClient);
    return 0;
  }
  // A password travels in the query: never in the clear.
  if (ZString(_Type).Equals("Email/Password") && !Client->GetServiceUrl().GetScheme().EqualsIgnoreCase("https")) {
    ZLOG(ZLOG_Error, _Origin, "A login by password requires a secure WebServiceClient.");
    return 0;
  }
  ZWebServiceOperation Operation(_Operation);
  Operation.AddParameter("s_type", _Type);
  Operation.AddParameter("s_value", _Value.CStr());
  const ZWebServiceCompletion Done = _bLogin ? ZWebServiceCompletion{this, &OnReply<&HLMAccount::OnLoginReply>}
                                             : ZWebServiceCompletion{this, &OnReply<&HLMAccount::OnSubmitEmailReply>};
  const int32_t Id = Client->ExecuteServiceOperation(&Operation, Done);
  if (Id) {
    ZScopedLock Lock(mLock);
    mPending.Insert(Id, _Completion ? new AccountCallback(*_Completion) : nullptr);
  }
  return Id;
}

int32_t HLMAccount::LoginEmail(const char* _Email, const char* _Password, const HLMAccountCompletion& _Completion) {
  const char* const Origin = "HLMAccount::LoginEmail";
  if (!_Email || !_Password || !_Completion.IsValid()) {
    ZLOG(ZLOG_Error, Origin, "%s", InvalidParameters);
    return 0;
  }
  return Send(Origin, "HLM_Login", "Email/Password", ZString::Format("%s/%s", _Email, _Password), true, &_Completion);
}

int32_t HLMAccount::LoginToken(const char* _Token, const HLMAccountCompletion& _Completion) {
  const char* const Origin = "HLMAccount::LoginToken";
  if (!_Token || !_Completion.IsValid()) {
    ZLOG(ZLOG_Error, Origin, "%s", InvalidParameters);
    return 0;
  }
  return Send(Origin, "HLM_Login", "LongTermToken", ZString(_Token), true, &_Completion);
}

int32_t HLMAccount::LoginUID(const char* _UserId, const HLMAccountCompletion& _Completion) {
  const char* const Origin = "HLMAccount::LoginUID";
  if (!_UserId || !_Completion.IsValid()) {
    ZLOG(ZLOG_Error, Origin, "%s", InvalidParameters);
    return 0;
  }
  return Send(Origin, "HLM_Login", "UID", ZString(_UserId), true, &_Completion);
}

int32_t HLMAccount::LoginUIDSilent(const char* _UserId) {
  if (!_UserId) return 0;
  return Send("HLMAccount::LoginUIDSilent", "HLM_Login", "UID", ZString(_UserId), true, nullptr);
}

int32_t HLMAccount::SubmitEmail(const char* _Email, const HLMAccountCompletion& _Completion) {
  const char* const Origin = "HLMAccount::SubmitEmail";
  if (!_Email || !_Completion.IsValid()) {
    ZLOG(ZLOG_Error, Origin, "%s", InvalidParameters);
    return 0;
  }
  return Send(Origin, "HLM_SubmitEmail", "Email", ZString(_Email), false, &_Completion);
}

int32_t HLMAccount::SubmitEmailForUID(const char* _Email, const char* _UserId, const HLMAccountCompletion& _Completion) {
  const char* const Origin = "HLMAccount::SubmitEmail";
  if (!_Email || !_UserId || !_Completion.IsValid()) {
    ZLOG(ZLOG_Error, Origin, "%s", InvalidParameters);
    return 0;
  }
  return Send(Origin, "HLM_SubmitEmail", "Email/UID", ZString::Format("%s/%s", _Email, _UserId), false, &_Completion);
}

void HLMAccount::Update(const char* _UserId) {
  const uint64_t Now = ZClock::NowMs();
  bool bLogin = mStatus == Status_Never && !mLoginInFlight;
  if (!bLogin && mStatus == Status_Unconfirmed)
    bLogin = Now >= mLastLoginMs && (Now - mLastLoginMs) / 1000 >= RetrySeconds;
  if (!bLogin) return;
  mLastLoginMs = Now;
  mLoginInFlight = LoginUIDSilent(_UserId) != 0;
}

void HLMAccount::HandleReply(const ZRequestResult& _Result, ZWebServiceClient* _Client, bool _bLogin) {
  int32_t Status = Status_Failed;
  ZString Message, Details;
  mStatus = Status_Failed;
  mErrorMessage = ZString("");
  mErrorDetails = ZString("");
  if (HLMReplies::ReadStatus(_Result, Status_Failed, Status, Message, Details)) {
    ReadAccountReply(_Result, _Client);
  } else {
    mStatus = Status;
    mErrorMessage = Message;
    mErrorDetails = Details;
  }
  HLMReplies::Answer(mPending, _Result, mStatus, mErrorMessage, mErrorDetails, _bLogin ? _Client : nullptr);
}

void HLMAccount::OnLoginReply(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  ZScopedLock Lock(mLock);
  HandleReply(_Result, _Client, true);
  mLoginInFlight = false;
}

void HLMAccount::OnSubmitEmailReply(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  ZScopedLock Lock(mLock);
  HandleReply(_Result, _Client, false);
}

void HLMAccount::ReadAccountReply(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  bool bConfirmed = false;
  ZCachedObjectStore* Store = _Client ? _Client->GetCachedObjects() : nullptr;
  // An entity reply, or the first entity of a collection.
  ZOEntity* Entity = Store ? Store->GetEntity(_Result.mRequestId, nullptr) : nullptr;
  if (!Entity && Store) {
    ZOEntityCollection* Collection = Store->GetCollection(_Result.mRequestId, nullptr);
    Entity = Collection ? Collection->GetEntity(0) : nullptr;
  }
  if (Entity) {
    const ZArray<ZOPropertyValue*>& Members = Entity->GetProperties();
    for (uint64_t i = 0; i < Members.Count(); ++i) {
      const ZOPropertyValue* Member = Members[i];
      if (!Member || Member->IsNull()) continue;
      const ZString& Name = Member->GetName();
      const ZString& Value = Member->GetValueText();
      if (Name.EqualsIgnoreCase("s_HLMID")) {
        mMemberId = Value;
        mRecord.SetUserId(Value);
      } else if (Name.EqualsIgnoreCase("s_email")) {
        mEmail = Value;
      } else if (Name.EqualsIgnoreCase("b_confirmed")) {
        bConfirmed = Value.EqualsIgnoreCase("true");
      } else if (Name.EqualsIgnoreCase("s_facebookID")) {
        mFacebookId = Value;
        mFacebook->SetFacebookId(Value.CStr());
      } else if (Name.EqualsIgnoreCase("s_longTermToken")) {
        mLongTermToken = Value;
      }
    }
  }
  mStatus = bConfirmed ? Status_Confirmed : Status_Unconfirmed;
  if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

void HLMAccount::Reset() {
  ZScopedLock Lock(mLock);
  mMemberId = ZString("");
  mEmail = ZString("");
  mFacebookId = ZString("");
  mLongTermToken = ZString("");
  mStatus = Status_Never;
  mErrorMessage = ZString("");
  mErrorDetails = ZString("");
  mRecord.Reset(AuthRecord::Provider_None);
  mFacebook->Reset();
}

void HLMAccount::Logout() {
  ZScopedLock Lock(mLock);
  mStatus = Status_LoggedOut;
  mErrorMessage = ZString("");
  mErrorDetails = ZString("");
}
