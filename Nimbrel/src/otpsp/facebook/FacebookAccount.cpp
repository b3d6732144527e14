#include "HLMAccount.h"

#include "ZLog.h"
#include "ZWebServiceClient.h"

namespace {

// The reply is the caller's to release; one for an account that is gone is released here.
void OnPost(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  if (_UserData && HLMReplies::IsLive(_UserData)) static_cast<FacebookAccount*>(_UserData)->OnPostReply(_Result);
  else if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

}  // namespace

FacebookAccount::FacebookAccount() { HLMReplies::Track(this); }

FacebookAccount::~FacebookAccount() {
  HLMReplies::Untrack(this);
  ZScopedLock Lock(mLock);
  HLMReplies::AbortAll(mPending, nullptr);
}

bool FacebookAccount::HasFacebookId() { return mFacebookId.HasContent(); }

void FacebookAccount::SetFacebookId(const char* _Id) {
  ZScopedLock Lock(mLock);
  mFacebookId = ZString(_Id ? _Id : "");
}

void FacebookAccount::Reset() {
  ZScopedLock Lock(mLock);
  mStatus = 200;
  mMessage = ZString("");
  mDetails = ZString("");
  mFacebookId = ZString("");
}

int32_t FacebookAccount::Post(const char* _Origin, const char* _ClientWarning, const char* const* _Names,
                              const char* const* _Values, int32_t _Count, const char* _Operation,
                              const HLMAccountCompletion& _Completion) {
  for (int32_t i = 0; i < _Count; ++i) {
    if (_Values[i]) continue;
    ZLOG(ZLOG_Error, _Origin, "Invalid parameters values.");
    return 0;
  }
  if (!_Completion.IsValid()) {
    ZLOG(ZLOG_Error, _Origin, "Invalid parameters values.");
    return 0;
  }
  ZWebServiceClient* Client = HLMReplies::ReadyClient();
  if (!Client) {
    ZLOG(ZLOG_Warn, _Origin, "%s", _ClientWarning);
    return 0;
  }
  ZScopedLock Lock(mLock);
  if (mFacebookId.IsEmpty()) {
    ZLOG(ZLOG_Error, _Origin,
         "A valid Facebook ID is required to use Facebook features. It will be fetched while login through HLM if your "
         "Facebook account is linked.");
    return 0;
  }
  ZWebServiceOperation Operation(_Operation);
  Operation.AddParameter("s_facebookID", mFacebookId.CStr());
  for (int32_t i = 0; i < _Count; ++i) Operation.AddParameter(_Names[i], _Values[i]);
  const int32_t Id = Client->ExecuteServiceOperation(&Operation, {this, &OnPost});
  if (Id) {
    AccountCallback* Callback = new AccountCallback(_Completion);
    Callback->mAccountResult.mStatus = 200;
    mPending.Insert(Id, Callback);
  }
  return Id;
}

int32_t FacebookAccount::PostToWall(const char* _Message, const HLMAccountCompletion& _Completion) {
  const char* const Names[] = {"s_message"};
  const char* const Values[] = {_Message};
  return Post("FacebookAccount::PostToWall", "Login to HLM requires a valid default WebServiceClient.", Names, Values, 1,
              "FB_PostToWall", _Completion);
}

int32_t FacebookAccount::PostImageToWall(const char* _Message, const char* _ImageName, const char* _LinkName,
                                         const char* _LinkCaption, const char* _LinkDescription,
                                         const HLMAccountCompletion& _Completion) {
  const char* const Names[] = {"s_message", "s_imageName", "s_linkName", "s_linkCaption", "s_linkDescription"};
  const char* const Values[] = {_Message, _ImageName, _LinkName, _LinkCaption, _LinkDescription};
  return Post("FacebookAccount::PostImageToWall", "Login to HLM requires a valid defauklt WebServiceClient.", Names,
              Values, 5, "FB_PostImageToWall", _Completion);
}

void FacebookAccount::OnPostReply(const ZRequestResult& _Result) {
  ZScopedLock Lock(mLock);
  int32_t Status = 200;
  if (HLMReplies::ReadStatus(_Result, 200, Status, mMessage, mDetails)) Status = 0;
  mStatus = Status;
  HLMReplies::Answer(mPending, _Result, mStatus, mMessage, mDetails, nullptr);
}
