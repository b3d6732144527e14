#include "ZHttpRequestManager.h"

#include "ZErrorRegistry.h"
#include "ZHttpConnectionManager.h"
#include "ZLog.h"
#include "ZObjectAccessor.h"
#include "ZResultCode.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex GHttpSystemCreation;
ZHttpSystem* GHttpSystem = nullptr;

struct FHttpErrorRow {
  const char* mName;
  int32_t mResult;
};

const FHttpErrorRow GHttpErrors[] = {
    {"Ok", ZRESULT_Ok},
    {"Request send failed", ZRESULT_SendFailed},
    {"Response receive failed", ZRESULT_ReceiveFailed},
    {"Data processing failed", ZRESULT_OperationFailed},
    {"Data send failed", ZRESULT_SendFailed},
    {"Data receive failed", ZRESULT_ReceiveFailed},
    {"Socket connection failed", ZRESULT_ConnectionFailed},
    {"Socket connection lost", ZRESULT_ConnectionLost},
    {"Connection creation failed", ZRESULT_ConnectionFailed},
    {"Server close connection", ZRESULT_Closed},
    {"Error in response status code", ZRESULT_WebServiceError},
    {"Aborted", ZRESULT_HttpRequestAborted},
    {"Closed", ZRESULT_Closed},
    {"Invalid", ZRESULT_InvalidOperation},
    {"Failed", ZRESULT_ReceiveFailed},
    {"Bad certificate", ZRESULT_ConnectionFailed},
    {"Timeout", ZRESULT_Timeout},
    {"Unsupported content encoding", ZRESULT_Unsupported},
    {"Unknown", ZRESULT_Unknown},
};

bool Contains(const std::vector<ZHttpRequest*>& _List, ZHttpRequest* _Request) {
  return std::find(_List.begin(), _List.end(), _Request) != _List.end();
}

void RemoveFrom(std::vector<ZHttpRequest*>& _List, ZHttpRequest* _Request) {
  auto It = std::find(_List.begin(), _List.end(), _Request);
  if (It != _List.end()) _List.erase(It);
}

}  // namespace

const char* HttpErrorName(int32_t _Code) {
  return _Code >= 0 && _Code <= HTTPERR_Unknown ? GHttpErrors[_Code].mName : "Unknown";
}

int32_t HttpErrorToResultCode(int32_t _Code) {
  return _Code >= 0 && _Code <= HTTPERR_Unknown ? GHttpErrors[_Code].mResult : ZRESULT_Unknown;
}

// ---- the notifications ----

ZHttpRequestCallback::ZHttpRequestCallback(ZHttpRequest* _Request, int32_t _Kind) : mRequest(_Request), mKind(_Kind) {
  static const int32_t Accept[] = {HTTPSTATE_Connection, HTTPSTATE_Receive, HTTPSTATE_Send, HTTPSTATE_Lymbo};
  static const int32_t Refuse[] = {HTTPERR_Aborted, HTTPERR_DataReceiveFailed, HTTPERR_DataSendFailed, HTTPERR_Ok};
  mAcceptState = Accept[_Kind];
  mRefusalError = Refuse[_Kind];
}

void ZHttpRequestCallback::Execute() {
  ZObjectAccessor* Accessor = ZObjectAccessor::GetInstance();
  const uint64_t Owner = mRequest->GetOwnerHandle();
  Accessor->AccessObject(Owner);
  if (!mRequest->HasState(HTTPSTATE_Shutdown)) {
    bool bAccepted = true;
    switch (mKind) {
      case Kind_Started: {
        const auto& Slot = mRequest->GetStartedCallback();
        if (Slot.mFunction) bAccepted = Slot.mFunction(Slot.mUserData, mRequest);
        break;
      }
      case Kind_DataAvailable: {
        const auto& Slot = mRequest->GetDataAvailableCallback();
        if (Slot.mFunction) bAccepted = Slot.mFunction(Slot.mUserData, mRequest, mRequest->GetResponse()->GetBody());
        break;
      }
      case Kind_DataNeeded: {
        const auto& Slot = mRequest->GetDataNeededCallback();
        if (Slot.mFunction) bAccepted = Slot.mFunction(Slot.mUserData, mRequest, mRequest->GetBodyRemaining());
        break;
      }
      default: {
        const auto& Slot = mRequest->GetFinishedCallback();
        if (Slot.mFunction) Slot.mFunction(Slot.mUserData, mRequest, mRequest->GetError());
        break;
      }
    }
    mResult = bAccepted ? 1 : 0;
    if (bAccepted) {
      mRequest->SetState(mAcceptState);
    } else {
      mRequest->SetState(HTTPSTATE_Finished);
      mRequest->SetError(mRefusalError);
    }
  }
  Accessor->ReleaseObject(Owner);
}

// ---- the manager ----

ZHttpRequestManager::ZHttpRequestManager() {
  ZStringBuilder Agent(64);
  for (const char* Piece : {"NB/", "5.0.10", "/", "windows", "/", "official"}) Agent.Append(Piece);
  mUserAgent = ZString(Agent);
}

ZHttpRequestManager::~ZHttpRequestManager() {
  ZScopedLock Lock(mLock);
  for (ZHttpRequest* Each : mPending) {
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::~ZHttpRequestManager", "Aborting pending 0x%08x", ZLogId(Each));
    Each->CloseHttpRequest(false);
    RemoveFrom(mDeletion, Each);
    delete Each;
  }
  mPending.clear();
  for (ZHttpRequest* Each : mDeletion) {
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::~ZHttpRequestManager", "Aborting scheduled-for-deletion 0x%08x", ZLogId(Each));
    Each->CloseHttpRequest(false);
    delete Each;
  }
  mDeletion.clear();
}

ZHttpRequestHandle ZHttpRequestManager::CreateHttpRequest(const ZUrl& _Url, void* _Owner, bool _bKeepAlive,
                                                          int32_t _Value) {
  const int32_t Id = mNextId.fetch_add(1);
  ZHttpRequest* Request = new ZHttpRequest(_Url, Id, _Owner, _bKeepAlive, _Value);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::CreateHttpRequest", "Creating a new HttpRequest 0x%08x", ZLogId(Request));
  ZHttpRequestHandle Handle;
  Handle.mRequest = Request;
  Handle.mUseCount = 1;
  return Handle;
}

void ZHttpRequestManager::ExecuteRequest(ZHttpRequest* _Request) {
  _Request->SetState(HTTPSTATE_Ready);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ExecuteRequest", "Executing HttpRequest [0x%08x]", ZLogId(_Request));
  ZScopedLock Lock(mLock);
  if (!Contains(mPending, _Request)) mPending.push_back(_Request);
}

bool ZHttpRequestManager::ReleaseRequest(ZHttpRequestHandle& _Handle) {
  if (_Handle.mUseCount == 0) return true;
  if (!_Handle.mRequest->Release()) return false;
  ReleaseHttpRequest(_Handle.mRequest);
  __atomic_sub_fetch(&_Handle.mUseCount, 1, __ATOMIC_SEQ_CST);
  return true;
}

bool ZHttpRequestManager::ShutdownRequest(ZHttpRequestHandle& _Handle) {
  if (_Handle.mUseCount == 0) return true;
  if (!_Handle.mRequest->Shutdown()) return false;
  ReleaseHttpRequest(_Handle.mRequest);
  __atomic_sub_fetch(&_Handle.mUseCount, 1, __ATOMIC_SEQ_CST);
  return true;
}

bool ZHttpRequestManager::ReleaseHttpRequest(ZHttpRequest* _Request) {
  ZObjectAccessor* Accessor = ZObjectAccessor::GetInstance();
  Accessor->AccessObject(_Request->GetOwnerHandle());
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReleaseHttpRequest", "Releasing HttpRequest [0x%08x]", ZLogId(_Request));
  _Request->SetState(HTTPSTATE_Shutdown);
  Accessor->ReleaseObject(_Request->GetOwnerHandle());
  ZScopedLock Lock(mLock);
  if (!Contains(mPending, _Request) && !Contains(mDeletion, _Request)) ScheduleDeletion(_Request);
  return true;
}

void ZHttpRequestManager::ScheduleDeletion(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ScheduleDeletion", "HttpRequest [0x%08x] added to deletion list", ZLogId(_Request));
  mDeletion.push_back(_Request);
}

void ZHttpRequestManager::Update() {
  std::vector<ZHttpRequest*> Snapshot;
  {
    ZScopedLock Lock(mLock);
    for (ZHttpRequest* Each : mDeletion) {
      RemoveFrom(mPending, Each);
      ZLOG(ZLOG_Trace, "ZHttpRequestManager::Update", "HttpRequest [0x%08x] deleted", ZLogId(Each));
      Each->CloseHttpRequest(true);
      delete Each;
    }
    mDeletion.clear();
    if (mPending.empty()) return;
    Snapshot = mPending;
  }
  for (ZHttpRequest* Each : Snapshot) {
    switch (Each->GetState()) {
      case HTTPSTATE_Ready: InternalOnStarted(Each); break;
      case HTTPSTATE_Connection: ConnectHttpRequest(Each); break;
      case HTTPSTATE_Send: SendHttpRequestData(Each); break;
      case HTTPSTATE_Receive: ReceiveHttpResponse(Each); break;
      case HTTPSTATE_Finished:
      case HTTPSTATE_Aborted: InternalOnFinished(Each); break;
      case HTTPSTATE_Shutdown: {
        ZScopedLock Lock(mLock);
        RemoveFrom(mPending, Each);
        Each->CloseHttpRequest(true);
        if (!Contains(mDeletion, Each)) ScheduleDeletion(Each);
        break;
      }
      default: break;
    }
  }
}

void ZHttpRequestManager::Dispatch(ZHttpRequestCallback* _Callback, ZHttpRequest* _Request) {
  ZWorker* Worker = ZWorker::Find();
  ZCallbackManager* Queue = Worker ? Worker->GetCallbackManager() : nullptr;
  if (_Request->IsDeferred() && Queue) {
    _Request->SetState(HTTPSTATE_Wait);
    Queue->AddCallback(_Callback);
    return;
  }
  ZCallbackManager::ExecuteCallback(_Callback);
}

void ZHttpRequestManager::InternalOnStarted(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnStarted", "Calling OnStartedCB for HttpRequest [0x%08x]", ZLogId(_Request));
  Dispatch(new ZHttpRequestCallback(_Request, ZHttpRequestCallback::Kind_Started), _Request);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnStarted",
       "Finish calling OnStartedCB for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
}

void ZHttpRequestManager::ConnectHttpRequest(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ConnectHttpRequest",
       "Connection and sending of the request with server for HttpRequest [0x%08x], async state %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
  if (!_Request->ObtainConnection()) {
    FinishHttpRequest(_Request, _Request->GetError());
  } else if (_Request->IsConnecting()) {
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::ConnectHttpRequest",
         "Waiting for connection for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
         HttpStateName(_Request->GetState()));
  } else if (_Request->IsConnected() && !_Request->Start()) {
    FinishHttpRequest(_Request, _Request->GetError());
  }
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ConnectHttpRequest",
       "Finish connection with server and sending of the request for HttpRequest [0x%08x]. HttpRequest asynch state is %s",
       ZLogId(_Request), HttpStateName(_Request->GetState()));
}

void ZHttpRequestManager::SendHttpRequestData(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::SendHttpRequestData", "Sending data to for HttpRequest [0x%08x]", ZLogId(_Request));
  if (_Request->GetError()) FinishHttpRequest(_Request, _Request->GetError());
  else if (_Request->IsBodyComplete()) _Request->SetState(HTTPSTATE_Receive);
  else InternalOnDataNeeded(_Request);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::SendHttpRequestData",
       "Finish sending data to server for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
}

void ZHttpRequestManager::InternalOnDataNeeded(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnDataNeeded", "Calling OnDataNeededCB for HttpRequest [0x%08x]",
       ZLogId(_Request));
  if (_Request->GetBodyBuffer()->Available() > 0) {
    if (!_Request->SendBufferedBody()) FinishHttpRequest(_Request, HTTPERR_DataSendFailed);
  } else {
    Dispatch(new ZHttpRequestCallback(_Request, ZHttpRequestCallback::Kind_DataNeeded), _Request);
    if (_Request->HasConnectionError()) FinishHttpRequest(_Request, HTTPERR_DataSendFailed);
  }
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnDataNeeded",
       "Finish calling OnDataNeededCB for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
}

bool ZHttpRequestManager::InternalOnDataAvailable(ZHttpRequest* _Request) {
  if (_Request->PumpResponse() == 0 || _Request->GetDataAvailableCallback().IsEmpty()) return false;
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnDataAvailable", "Calling OnDataAvailableCB for HttpRequest [0x%08x]",
       ZLogId(_Request));
  Dispatch(new ZHttpRequestCallback(_Request, ZHttpRequestCallback::Kind_DataAvailable), _Request);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnDataAvailable",
       "Finish calling OnDataAvailableCB for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
  return true;
}

void ZHttpRequestManager::ReceiveHttpResponse(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse", "Receive data from the server for HttpRequest [0x%x]",
       ZLogId(_Request));
  ZHttpResponse* Response = _Request->GetResponse();
  if (_Request->HasResponse()) {
    if (_Request->HasConnectionError()) {
      FinishHttpRequest(_Request, HTTPERR_DataReceiveFailed);
      ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse",
           "Finish receiving data from the server for HttpRequest [0x%08x]. last error %d. HttpRequest asynch state is %s",
           ZLogId(_Request), _Request->GetError(), HttpStateName(_Request->GetState()));
    } else if (InternalOnDataAvailable(_Request)) {
    } else if (_Request->IsResponseComplete()) {
      int32_t Code = 0;
      if (_Request->HasConnectionError()) Code = _Request->GetError();
      else InternalOnDataAvailable(_Request);
      FinishHttpRequest(_Request, Code);
      ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse",
           "Finish receiving data from the server for HttpRequest [0x%08x]. Number of bytes receive inside memory buffer: %u. HttpRequest asynch state is %s",
           ZLogId(_Request), (uint32_t)Response->GetBody()->Buffered(), HttpStateName(_Request->GetState()));
    } else if (Response->HeadersReceived()) {
      ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse",
           "Data is still remains to be read (%d bytes on a total of %d) for [0x%08x] this method will be recalled.",
           (int32_t)Response->GetBody()->Buffered(), (int32_t)Response->GetBody()->Size(), ZLogId(_Request));
    }
    return;
  }
  const int32_t Status = Response->GetStatus();
  const ZUrl Location = Response->GetRedirectUrl();
  const ZString Target = Location.ToString();
  // Redirects end after ten, and never lead from https to http: the request carries the
  // player's ticket.
  const bool bDowngrade = _Request->GetUrl().IsSecure() && !Location.IsSecure();
  if ((Status == 301 || Status == 302) && Target.HasContent() && !bDowngrade &&
      _Request->GetRedirectCount() < MaxRedirects) {
    const ZString From = _Request->GetUrl().ToString();
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse",
         "Request was redirected from %s to %s for HttpRequest [0x%08x]. Restarting request on redirected url.", From.CStr(),
         Target.CStr(), ZLogId(_Request));
    _Request->CountRedirect();
    _Request->CloseHttpRequest(true);
    _Request->SetUrl(Location);
    _Request->SetState(HTTPSTATE_Ready);
  } else if (_Request->GetRestartOnClose() && _Request->GetError() == HTTPERR_ServerCloseConnection &&
             !_Request->WasRestarted()) {
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse", "Connection was closed. Restarting HttpRequest [0x%08x].",
         ZLogId(_Request));
    _Request->CloseHttpRequest(false);
    _Request->SetState(HTTPSTATE_Ready);
    _Request->SetRestarted(true);
  } else {
    FinishHttpRequest(_Request, _Request->GetError());
    ZLOG(ZLOG_Trace, "ZHttpRequestManager::ReceiveHttpResponse", "Fail to handle response for HttpRequest [0x%08x]. Last error #%d",
         ZLogId(_Request), Response->GetResponseError());
  }
}

void ZHttpRequestManager::InternalOnFinished(ZHttpRequest* _Request) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnFinished", "Calling OnFinishedCB for HttpRequest [0x%08x]", ZLogId(_Request));
  if (_Request->HasState(HTTPSTATE_Aborted) && _Request->GetError() == 0) _Request->SetError(HTTPERR_Aborted);
  Dispatch(new ZHttpRequestCallback(_Request, ZHttpRequestCallback::Kind_Finished), _Request);
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::InternalOnFinished",
       "Finish calling OnFinishedCB for HttpRequest [0x%08x]. HttpRequest asynch state is %s", ZLogId(_Request),
       HttpStateName(_Request->GetState()));
}

void ZHttpRequestManager::FinishHttpRequest(ZHttpRequest* _Request, int32_t _Code) {
  ZLOG(ZLOG_Trace, "ZHttpRequestManager::FinishHttpRequest",
       "Finishing request (will call InternalOnFinishedCB) for HttpRequest [0x%08x]. Error is %s", ZLogId(_Request),
       HttpErrorName(_Code));
  if (_Request->GetError()) ZErrorRegistry::GetInstance()->SetLastErrorCode(HttpErrorToResultCode(_Code), true);
  else _Request->SetError(_Code);
  _Request->SetState(HTTPSTATE_Finished);
}

uint64_t ZHttpRequestManager::GetPendingCount() const {
  ZScopedLock Lock(mLock);
  return mPending.size();
}

uint64_t ZHttpRequestManager::GetDeletionCount() const {
  ZScopedLock Lock(mLock);
  return mDeletion.size();
}

// ---- the holder ----

ZHttpSystem* ZHttpSystem::GetInstance() {
  std::lock_guard<std::mutex> Lock(GHttpSystemCreation);
  if (!GHttpSystem) {
    GHttpSystem = new ZHttpSystem;
    ZSingletonList::Register(GHttpSystem, &GHttpSystem);
    ZWorker::GetInstance()->SetTask(ZWorker::Step_HttpRequests, GHttpSystem);
  }
  return GHttpSystem;
}

ZHttpSystem::ZHttpSystem() : mConnections(new ZHttpConnectionManager), mRequests(new ZHttpRequestManager) {}

ZHttpSystem::~ZHttpSystem() {
  if (ZWorker* Worker = ZWorker::Find()) Worker->SetTask(ZWorker::Step_HttpRequests, nullptr);
  delete mRequests;
  delete mConnections;
}
