#include "ZWebServiceClient.h"

#include "Nimbrel.h"
#include "UsageTracker.h"
#include "ZClientInfo.h"
#include "ZHttpError.h"
#include "ZHttpRequest.h"
#include "ZJson.h"
#include "ZLog.h"
#include "ZMetricAppender.h"
#include "ZOMetadata.h"
#include "ZWorker.h"

#include <cstring>

namespace {


void Queue(ZCallback* _Callback) {
  ZWorker* Worker = ZWorker::Find();
  ZCallbackManager* Callbacks = Worker ? Worker->GetCallbackManager() : nullptr;
  if (Callbacks) Callbacks->AddCallback(_Callback);
  else delete _Callback;
}

const char* const GReservedHeaders[] = {
    "Cache-Control",  "Content-Type",     "Content-Length",  "NB-Build",         "NB-Game",         "NB-Platform",
    "NB-DBTarget",    "NB-AuthProvider",  "NB-AuthTicketSize", "NB-AuthTicketData", "NB-UID",        "DataServiceVersion",
    "MaxDataServiceVersion", "Content-Encoding", "Transfer-Encoding", "NB-System", "NB-Zone",        "NB-XYZ",
    "NB-SID",         "NB-STime",         "NB-GTime",        "NB-Progress",      "NB-MAC",          "NB-HName",
    "NB-Locale",      "NB-NBVersion",     "NB-Age",          "NB-GamerTag",      "NB-PID",          "NB-HW",
    "NB-SessionInfo", "NB-Version",       "NB-Debug",        "NB-AccessToken",
};

enum EReplyKind : int32_t { Reply_Collection = 0, Reply_Entity = 1, Reply_Value = 2 };

}  // namespace

ZString UrlEscape(const char* _Text) {
  if (!_Text) return ZString("");
  ZStringBuilder Text(strlen(_Text) + 16);
  for (const unsigned char* Each = (const unsigned char*)_Text; *Each; ++Each) {
    if (strchr("\n\r !$&'()*+,/:;=?@[]", *Each)) {
      Text.AppendChar('%');
      Text.AppendHex(*Each, true, nullptr, 2, 2, '0');
    } else {
      Text.AppendChar((char)*Each);
    }
  }
  return Text.ToString();
}

// ---- operations ----

ZWebServiceOperation::ZWebServiceOperation(const char* _Name) : mName(_Name ? _Name : "") { mQuery.Append(mName); }

ZWebServiceOperation::~ZWebServiceOperation() { delete mBody; }

void ZWebServiceOperation::AddParameter(const char* _Name, const char* _Value) {
  mQuery.Append(Separator());
  mQuery.Append(_Name ? _Name : "");
  mQuery.Append("='");
  mQuery.Append(UrlEscape(_Value));
  mQuery.AppendChar('\'');
}

void ZWebServiceOperation::AddParameter(const char* _Name, int32_t _Value) {
  mQuery.Append(Separator());
  mQuery.Append(_Name ? _Name : "");
  mQuery.AppendChar('=');
  mQuery.AppendInt32(_Value);
}

void ZWebServiceOperation::AddParameter(const char* _Name, int64_t _Value) {
  mQuery.Append(Separator());
  mQuery.Append(_Name ? _Name : "");
  mQuery.AppendChar('=');
  mQuery.AppendInt64(_Value);
}

void ZWebServiceOperation::SetBody(const void* _Bytes, uint64_t _Length, bool _bCopy) {
  delete mBody;
  mBody = new ZMemoryBuffer;
  if (_bCopy) mBody->AllocateData(_Length, _Bytes, _Length);
  else mBody->Init(static_cast<uint8_t*>(const_cast<void*>(_Bytes)), _Length, _Length, false);
}

// ---- the client ----

ZWebServiceClient::ZWebServiceClient(const ZUrl& _ServiceUrl) : mStore(new ZCachedObjectStore), mServiceUrl(_ServiceUrl) {}

ZWebServiceClient::~ZWebServiceClient() {
  mState = State_Shutdown;
  if (mProbe.mRequest) ZGetRequestManager()->ShutdownRequest(mProbe);
  delete mStore;
  mStore = nullptr;
  mMetadata = nullptr;
  if (mTracker) {
    if (ServiceUsageRegistry* Registry = ServiceUsageRegistry::Current()) Registry->Remove(mTracker);
    mTracker = nullptr;
  }
  if (mAppender) {
    if (ZMetricAppenderManager* Manager = ZMetricAppenderManager::Find()) Manager->RemoveAppender(mAppender);
    mAppender = nullptr;
  }
  ClearPending();
  delete mProbeCompletion;
}

void ZWebServiceClient::ClearPending() {
  ZScopedLock Lock(mLock);
  for (auto It = mPending.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mPending.Clear();
}

uint64_t ZWebServiceClient::GetPendingCount() {
  ZScopedLock Lock(mLock);
  return mPending.Count();
}

int32_t ZWebServiceClient::ParseCustomHeaders(const char* const* _Headers, int32_t _Count) {
  for (int32_t i = 0; _Headers && i < _Count; ++i) {
    const char* Text = _Headers[i];
    const char* Colon = Text ? strchr(Text, ':') : nullptr;
    if (!Colon || Colon == Text) {
      ZLOG(ZLOG_Error, "ZWebServiceClient::Initialize", "Invalid header %s ", Text ? Text : "");
      continue;
    }
    AddCustomHeader(ZString(Text, (uint64_t)(Colon - Text)).CStr(), Colon + 1);
  }
  return 0;
}

bool ZWebServiceClient::AddCustomHeader(const char* _Name, const char* _Value) {
  if (!_Name) return false;
  for (const char* Reserved : GReservedHeaders) {
    if (strcmp(_Name, Reserved) == 0) {
      ZLOG(ZLOG_Error, "ZWebServiceClient::AddCustomHeader", "Header %s is reserved for internal usage", _Name);
      return false;
    }
  }
  mCustomHeaders.Insert(ZString(_Name), ZHttpUtils::MakeHeaderValue(_Value));
  return true;
}

void ZWebServiceClient::RegisterCallback(int32_t _Id, const ZWebServiceCompletion& _Completion) {
  ZScopedLock Lock(mLock);
  if (ZWebServiceCallback** Former = mPending.FindValue(_Id)) delete *Former;
  mPending.Insert(_Id, new ZWebServiceCallback(_Completion, this));
}

bool ZWebServiceClient::Initialize(const ZWebServiceCompletion& _Completion, const char* const* _Headers, int32_t _Count,
                                   bool _bMetrics) {
  if (_Headers) ParseCustomHeaders(_Headers, _Count);
  if (mMetadata) return true;
  ZLOG(ZLOG_Trace, "ZWebServiceClient::Initialize", "Downloading service metadata");
  if (_bMetrics && !mAppender) {
    mAppender = ZMetricAppenderManager::GetInstance()->CreateAppender(GetServiceUrlText(), 0);
    // Queued until the metadata arrives.
    mAppender->SetEnabled(false);
  }
  mProbeRequestId = SendProbe(this, &ZWebServiceClient::InternalInitCallback);
  RegisterCallback(mProbeRequestId, _Completion);
  return mMetadata != nullptr;
}

int32_t ZWebServiceClient::SendProbe(void* _UserData, ZResultFunction _Function) {
  if (mProbe.mRequest) ZGetRequestManager()->ReleaseRequest(mProbe);
  const ZString Url = GetServiceUrlText() + "nb_Ping";
  mProbe = ZGetRequestManager()->CreateHttpRequest(ZUrl(Url.CStr()), this, true, 30);
  ZHttpRequest* Request = mProbe.mRequest;
  if (!Request) return 0;
  Request->SetAccept("application/json");
  Request->SetMethod("GET");
  Request->SetRestartOnClose(true);
  for (ZCustomHeaders::Iterator It = mCustomHeaders.Begin(); !It.IsEnd(); It.Next()) Request->GetCustomHeaders().Insert(It.Key(), It.Value());
  if (_UserData || _Function) {
    delete mProbeCompletion;
    mProbeCompletion = new ZResultCallback(_UserData, _Function);
  }
  ZHttpCallbackSet Callbacks;
  Callbacks.mFinished = {this, &ZWebServiceClient::InternalProbeCallback};
  Request->Execute(Callbacks);
  return Request->GetId();
}

bool ZWebServiceClient::InternalProbeCallback(void* _UserData, ZHttpRequest* _Request, int32_t _Error) {
  ZWebServiceClient* Self = static_cast<ZWebServiceClient*>(_UserData);
  if (!Self || Self->mState == State_Shutdown) return false;
  ZRequestResult& Result = Self->mProbeResult;
  Result.mStatusCode = _Request->GetResponse()->GetStatus();
  Result.mErrorCode = _Request->GetError();
  Result.mCategory = _Error == 0 ? HTTPRESULT_Completed : HTTPRESULT_Failed;
  Result.mUrl = ZUrl((Self->GetServiceUrlText() + "nb_Ping").CStr());
  Result.mErrors = _Request->GetResponse()->GetErrors();
  Result.mRequestId = _Request->GetId();
  if (_Error == 0 && _Request->GetId() == Self->mProbeRequestId && (Self->mFirstPing == 0 || Self->mSecondPing == 0)) {
    ZJsonDocument Reply(_Request->GetResponse()->GetBody());
    if (!Reply.IsParsed()) {
      _Request->SetError(HTTPERR_DataProcessingFailed);
      ZHttpUtils::GetRequestResult(Result, _Request, _Request->GetError());
      ZLOG(ZLOG_Warn, "ZWebServiceClient::InternalProbeCallback", "Unsupported data format received: JSON expected.");
    } else {
      const ZJsonValue* D = Reply.Find("d");
      const ZJsonValue* Ping = D && D->GetKind() == ZJsonValue::Kind_Object ? D->GetObject()->Find("nb_Ping") : nullptr;
      if (Ping && Ping->GetKind() == ZJsonValue::Kind_Text) {
        const int64_t Value = Ping->GetRawText().ToInt64();
        const int64_t Now = (int64_t)ZClientInfo::GetInstance()->GetSessionTime();
        if (Self->mFirstPing == 0) {
          Self->mFirstPing = Now - Value;
        } else if (Self->mSecondPing == 0) {
          Self->mSecondPing = Now - Value;
          if (Self->mAppender) {
            ZMetric* Times = Self->mAppender->NewMetric("nb_PingTimes");
            Times->SetInt64("i64_Time1", Self->mFirstPing);
            Times->SetInt64("i64_Time2", Self->mSecondPing);
            Self->mAppender->Append(Times);
            delete Times;
          }
        }
      }
    }
  }
  if (Self->mProbeCompletion) {
    Self->mProbeCompletion->mResult = Result;
    Queue(Self->mProbeCompletion);
    Self->mProbeCompletion = nullptr;
  }
  ZGetRequestManager()->ReleaseRequest(Self->mProbe);
  return _Error == 0;
}

void ZWebServiceClient::InternalInitCallback(void* _UserData, const ZRequestResult& _Result) {
  ZWebServiceClient* Self = static_cast<ZWebServiceClient*>(_UserData);
  if (_Result.mErrorCode == 0) {
    ZResultCallback* Download = new ZResultCallback(Self, &ZWebServiceClient::InternalMetadataCallback);
    const ZUrl Url((Self->GetServiceUrlText() + "nb_GetServiceInfo").CStr());
    Self->mMetadataRequestId =
        Self->mStore->StartMetadata(Url, Download, &Self->mCustomHeaders, "application/json", "GET", nullptr);
    if (Self->mMetadataRequestId) {
      ZScopedLock Lock(Self->mLock);
      auto It = Self->mPending.Find(_Result.mRequestId);
      if (!It.IsEnd()) {
        ZWebServiceCallback* Pending = It.Value();
        Self->mPending.Erase(It);
        if (ZWebServiceCallback** Former = Self->mPending.FindValue(Self->mMetadataRequestId)) delete *Former;
        Self->mPending.Insert(Self->mMetadataRequestId, Pending);
      }
      return;
    }
  }
  Self->mState = State_Failed;
  Self->DeliverResult(_Result);
  Self->ClearPending();
}

void ZWebServiceClient::InternalMetadataCallback(void* _UserData, const ZRequestResult& _Result) {
  ZWebServiceClient* Self = static_cast<ZWebServiceClient*>(_UserData);
  if (Self->mState == State_Shutdown) return;
  if (_Result.mErrorCode != 0) {
    ZLOG(ZLOG_Error, "ZWebServiceClient::InternalMetadataCallback", "Error while fetching metadata from the servlet.");
    Self->mState = State_Failed;
  } else if (ZOMetadata* Metadata = Self->mStore->GetMetadata(_Result.mRequestId, nullptr)) {
    Self->mMetadata = Metadata;
    Self->mState = State_Ready;
    if (Self->mAppender) Self->mAppender->SetEnabled(true);
    if (ZOClientConfiguration* Configuration = Metadata->GetClientConfiguration()) {
      if (Self->mAppender) Self->mAppender->SetThreshold((uint64_t)Configuration->mMetricsThreshold);
      if (Configuration->mUsageTrackingEnabled && !Self->mTracker) {
        const ZString Base = Self->mServiceUrl.ToStringWithoutQuery();
        Self->mTracker = ServiceUsageRegistry::GetInstance()->GetOrCreate(Base);
        Self->mTracker->Configure(true, Configuration->mUsageTrackingMetricsEnabled != 0,
                                  Configuration->mUsageTrackingMetricsInterval);
        const ZArray<ZOFunctionImport*>& Imports = Metadata->GetFunctionImports();
        for (uint64_t i = 0; i < Imports.Count(); ++i) {
          if (Imports[i]->mPacing) Self->mTracker->SetPacing(Base + Imports[i]->mName, (uint64_t)Imports[i]->mPacing);
        }
      }
    }
    Self->mProbeRequestId = Self->SendProbe(nullptr, nullptr);
  } else {
    Self->mState = State_Failed;
  }
  Self->DeliverResult(_Result);
}

void ZWebServiceClient::DeliverResult(const ZRequestResult& _Result) {
  ZScopedLock Lock(mLock);
  auto It = mPending.Find(_Result.mRequestId);
  if (It.IsEnd()) return;
  ZWebServiceCallback* Callback = It.Value();
  mPending.Erase(It);
  Callback->mResult = _Result;
  Queue(Callback);
}

void ZWebServiceClient::InternalOperationCallback(void* _UserData, const ZRequestResult& _Result) {
  ZWebServiceClient* Self = static_cast<ZWebServiceClient*>(_UserData);
  if (Self->mState != State_Shutdown) Self->DeliverResult(_Result);
}

int32_t ZWebServiceClient::ExecuteServiceOperation(ZWebServiceOperation* _Operation, const ZWebServiceCompletion& _Completion) {
  ZOFunctionImport* Import = nullptr;
  if (!mMetadata) {
    ZLOG(ZLOG_Error, "ZWebServiceClient::ExecuteServiceOperation", "No metadata has been found on the servlet.");
  } else if (!_Operation || !(Import = mMetadata->FindFunctionImport(ZString(_Operation->GetName())))) {
    ZLOG(ZLOG_Error, "ZWebServiceClient::ExecuteServiceOperation",
         "No service operation called '%s' has been found on the servlet. Skipping execution.",
         _Operation ? _Operation->GetName() : "");
  } else {
    const ZString Query = _Operation->GetQuery();
    const bool bPost = Import->mHttpMethod.Equals("POST");
    const int32_t Kind = Import->mReturnKind == RETURN_EntityCollection ? Reply_Collection
                         : Import->mReturnKind == RETURN_Entity         ? Reply_Entity
                                                                        : Reply_Value;
    return ExecuteRequest(Kind, Query.CStr(), _Completion, Import->mHttpMethod.CStr(), bPost ? _Operation->GetBody() : nullptr);
  }
  ZRequestResult Failure;
  Failure.mStatusCode = 404;
  Failure.mErrorCode = HTTPERR_Invalid;
  if (_Completion.mFunction) _Completion.mFunction(_Completion.mUserData, Failure, this);
  return 0;
}

ZUrl ZWebServiceClient::MakeServiceUrl(const char* _Relative) const {
  const ZString Service = GetServiceUrlText();
  const ZString Relative(_Relative ? _Relative : "");
  return Relative.StartsWith(Service) ? ZUrl(Relative.CStr()) : ZUrl((Service + Relative).CStr());
}

int32_t ZWebServiceClient::ExecuteRequest(int32_t _Kind, const char* _Relative, const ZWebServiceCompletion& _Completion,
                                          const char* _Method, ZMemoryBuffer* _Body) {
  const ZUrl Url = MakeServiceUrl(_Relative);
  ZResultCallback* Done = new ZResultCallback(this, &ZWebServiceClient::InternalOperationCallback);
  int32_t Id;
  switch (_Kind) {
    case Reply_Collection: Id = mStore->StartCollection(Url, Done, &mCustomHeaders, "application/json", _Method, _Body); break;
    case Reply_Entity: Id = mStore->StartEntity(Url, Done, &mCustomHeaders, "application/json", _Method, _Body); break;
    default: Id = mStore->StartValue(Url, Done, &mCustomHeaders, "application/json", _Method, _Body); break;
  }
  if (!Id) return 0;
  RegisterCallback(Id, _Completion);
  return Id;
}

void ZWebServiceClient::ReleaseResult(int32_t _Id) {
  // The metadata download's reply is the client's own metadata: a caller that releases the id its
  // initialisation reported must not take the metadata from under the client.
  if (_Id == mMetadataRequestId && mMetadata) return;
  if (mStore) mStore->Release(_Id);
}
