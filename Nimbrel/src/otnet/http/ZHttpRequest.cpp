#include "ZHttpRequest.h"

#include "PlayerAccountManager.h"
#include "UsageTracker.h"
#include "ZClientInfo.h"
#include "ZClock.h"
#include "ZErrorRegistry.h"
#include "ZGameInterface.h"
#include "ZHttpConnectionManager.h"
#include "ZHttpRequestManager.h"
#include "ZHttpUtils.h"
#include "ZLog.h"
#include "ZObjectAccessor.h"
#include "ZSocket.h"
#include "ZStringBuilder.h"
#include "ZThread.h"
#include "psock.h"

#include <cstring>

namespace {

constexpr uint64_t BodyPiece = 32768;
constexpr uint64_t PacedPiece = 256;

// An owner pinned while a callback or a release runs.
class FOwnerPin {
public:
  explicit FOwnerPin(uint64_t _Handle) : mHandle(_Handle) { ZObjectAccessor::GetInstance()->AccessObject(mHandle); }
  ~FOwnerPin() { ZObjectAccessor::GetInstance()->ReleaseObject(mHandle); }
  FOwnerPin(const FOwnerPin&) = delete;
  FOwnerPin& operator=(const FOwnerPin&) = delete;

private:
  uint64_t mHandle;
};

ZString Decimal(int64_t _Value) { return ZString::Format("%Ld", _Value); }

}  // namespace

const char* HttpStateName(int32_t _State) {
  switch (_State) {
    case HTTPSTATE_Ready: return "Ready";
    case HTTPSTATE_Connection: return "Connection";
    case HTTPSTATE_Send: return "Send";
    case HTTPSTATE_Receive: return "Receive";
    case HTTPSTATE_Wait: return "Wait";
    case HTTPSTATE_Finished: return "Finished";
    case HTTPSTATE_Aborted: return "Aborted";
    case HTTPSTATE_Lymbo: return "Lymbo";
    case HTTPSTATE_Shutdown: return "Shutdown";
    default: return "None";
  }
}

// ---- the body writer ----

void ZHttpRequestWriter::Attach(ZHttpConnection* _Connection) {
  mConnection = _Connection;
  mWritten = 0;
  mNextMoment = 0;
  mLastChunkSent = 0;
}

void ZHttpRequestWriter::Set(uint64_t _Limit, bool _bChunked, uint64_t _Rate) {
  mLimit = _Limit;
  mChunked = _bChunked ? 1 : 0;
  mRate = _Rate;
  mWritten = 0;
  mNextMoment = 0;
  mLastChunkSent = 0;
}

bool ZHttpRequestWriter::SendRaw(const void* _Data, uint64_t _Length) {
  ZSocket* Socket = mConnection ? mConnection->GetSocket() : nullptr;
  return Socket && Socket->SendBuffer(_Data, _Length);
}

bool ZHttpRequestWriter::WriteFramed(const uint8_t* _Data, uint64_t _Length) {
  if (!mChunked) return SendRaw(_Data, _Length);
  while (_Length > 0) {
    const uint64_t Piece = _Length < BodyPiece ? _Length : BodyPiece;
    const ZString Size = ZString::Format("%Lx\r\n", Piece);
    if (!SendRaw(Size.CStr(), Size.Length()) || !SendRaw(_Data, Piece) || !SendRaw("\r\n", 2)) return false;
    _Data += Piece;
    _Length -= Piece;
  }
  return true;
}

bool ZHttpRequestWriter::Write(const void* _Data, uint64_t _Length) {
  if (IsComplete() || (mLimit != Unlimited && _Length > mLimit - mWritten)) return false;
  const uint8_t* Data = static_cast<const uint8_t*>(_Data);
  if (mRate == 0) {
    if (!WriteFramed(Data, _Length)) return false;
    mWritten += _Length;
  } else {
    while (_Length > 0) {
      for (uint64_t Now = ZClock::NowMs(); Now < mNextMoment; Now = ZClock::NowMs())
        ZThread::Sleep((int32_t)(mNextMoment - Now + 1));
      uint64_t Piece = _Length < PacedPiece ? _Length : PacedPiece;
      if (Piece > mRate) Piece = mRate;
      mNextMoment = ZClock::NowMs() + Piece * 1000 / mRate;
      if (!WriteFramed(Data, Piece)) return false;
      mWritten += Piece;
      Data += Piece;
      _Length -= Piece;
    }
  }
  if (mChunked && mLimit != Unlimited && mWritten >= mLimit) return Finish();
  return true;
}

bool ZHttpRequestWriter::Finish() {
  if (!mChunked || mLastChunkSent) return mChunked != 0;
  mLastChunkSent = 1;
  return SendRaw("0\r\n\r\n", 5);
}

bool ZHttpRequestWriter::IsComplete() const {
  if (mChunked && mLimit == Unlimited) return mLastChunkSent != 0;
  return mWritten >= mLimit;
}

uint64_t ZHttpRequestWriter::GetRemaining() const {
  if (mChunked && mLimit == Unlimited) return Unlimited;
  return mLimit > mWritten ? mLimit - mWritten : 0;
}

// ---- the request ----

ZHttpRequest::ZHttpRequest(const ZUrl& _Url, int32_t _Id, void* _Owner, bool _bKeepAliveAllowed, int32_t _Value)
    : mUrl(_Url),
      mOwnerHandle((uint64_t)(uintptr_t)(_Owner ? _Owner : this)),
      mKeepAliveAllowed(_bKeepAliveAllowed ? 1 : 0),
      mId(_Id),
      mValue(_Value) {
  ZObjectAccessor::GetInstance()->RegisterObject(mOwnerHandle);
}

ZHttpRequest::~ZHttpRequest() { ZObjectAccessor::GetInstance()->UnRegisterObject(mOwnerHandle); }

void ZHttpRequest::Execute(const ZHttpCallbackSet& _Callbacks) {
  mCallbacks = _Callbacks;
  ZHttpSystem::GetInstance()->GetRequestManager()->ExecuteRequest(this);
}

void ZHttpRequest::Abort() {
  ZLOG(ZLOG_Trace, "ZHttpRequest::Abort", "Aborting request 0x%08X", ZLogId(this));
  if (mConnection) mConnection->Close();
  SetError(HTTPERR_Aborted);
  SetState(HTTPSTATE_Aborted);
}

bool ZHttpRequest::IsIdle() const {
  const int32_t State = GetState();
  return State == HTTPSTATE_None || ((State & HTTPSTATE_Lymbo) && !(State & HTTPSTATE_Shutdown));
}

bool ZHttpRequest::IsPending() const {
  const int32_t State = GetState();
  return State != HTTPSTATE_None && !(State & (HTTPSTATE_Lymbo | HTTPSTATE_Shutdown));
}

bool ZHttpRequest::HasState(int32_t _Mask) const {
  ZScopedLock Lock(mLock);
  return (mState & _Mask) != 0;
}

int32_t ZHttpRequest::GetState() const {
  ZScopedLock Lock(mLock);
  return mState;
}

void ZHttpRequest::SetState(int32_t _State) {
  {
    ZScopedLock Lock(mLock);
    if (mState & HTTPSTATE_Shutdown) return;
    mState = _State;
  }
  if (_State >= HTTPSTATE_Finished && mTiming) {
    mEndTime = ZClock::NowMs();
    mTiming = 0;
    if (mTracking) {
      if (ServiceUsageTracker* Tracker = ServiceUsageRegistry::Find(mUrl.ToString())) {
        ZUrl Plain(mUrl);
        Plain.SetPathAndQuery(mUrl.GetPath().CStr());
        Tracker->RecordRequest(Plain.ToString(), GetBytesSent(), GetBytesReceived(), GetDuration());
      }
    }
  }
}

int32_t ZHttpRequest::GetError() const {
  if (mError) return mError;
  if (mResponse.GetResponseError()) return mResponse.GetResponseError();
  return mConnection ? mConnection->GetRequestError() : 0;
}

void ZHttpRequest::SetError(int32_t _Code) {
  mError = _Code;
  ZErrorRegistry::GetInstance()->SetLastErrorCode(HttpErrorToResultCode(_Code), true);
}

uint64_t ZHttpRequest::GetBytesReceived() const {
  return mConnection && mConnection->GetSocket() ? mConnection->GetSocket()->GetBytesReceived() : 0;
}

uint64_t ZHttpRequest::GetBytesSent() const {
  return mConnection && mConnection->GetSocket() ? mConnection->GetSocket()->GetBytesSent() : 0;
}

uint64_t ZHttpRequest::GetDuration() const { return mEndTime && mEndTime >= mStartTime ? mEndTime - mStartTime : 0; }

void ZHttpRequest::AppendBody(const void* _Data, uint64_t _Length) {
  if (!_Data || !_Length) return;
  ZMemoryBuffer* Node = new ZMemoryBuffer;
  Node->AllocateData(_Length, _Data, _Length);
  mBodyBuffer.AppendNode(Node);
}

bool ZHttpRequest::ObtainConnection() {
  ZHttpConnectionManager* Connections = ZHttpSystem::GetInstance()->GetConnectionManager();
  if (mConnection) return Connections->ConnectExisting(mConnection, mUrl, 0);
  mConnection = Connections->FindOrCreate(mUrl, 0);
  if (!mConnection) {
    SetError(HTTPERR_ConnectionCreationFailed);
    return false;
  }
  mResponse.Attach(mConnection, mUrl);
  mWriter.Attach(mConnection);
  if (mConnection->GetSocket()) mConnection->GetSocket()->SetFailureLimit(mSocketFailureLimit != 0);
  return true;
}

bool ZHttpRequest::IsConnected() const { return mConnection && mConnection->IsConnected(); }
bool ZHttpRequest::IsConnecting() const { return mConnection && mConnection->IsConnecting(); }
bool ZHttpRequest::HasConnectionError() const { return !mConnection || mConnection->HasError(); }

void ZHttpRequest::BuildHeaders() {
  mSendHeaders = mCustomHeaders;
  ZGameInterface* Platform = ZGameInterface::GetLinked();
  ZGameConfig* Config = Platform ? Platform->GetGameConfig() : nullptr;
  ServiceAccount* Account = PlayerAccountManager::GetInstance()->GetRequestAccount();
  ZClientInfo* Client = ZClientInfo::GetInstance();
  auto Put = [this](const char* _Name, const ZString& _Value) { mSendHeaders.Insert(ZString(_Name), _Value); };
  auto Text = [](const char* _Value) { return ZString(_Value ? _Value : ""); };

  Put("Cache-Control", ZString("max-age=0"));
  if (mContentType.HasContent()) Put("Content-Type", mContentType);
  if (mContentLength) Put("Content-Length", ZString(mContentLength));
  Put("NB-Build", ZHttpUtils::MakeHeaderValue(Config ? Config->GetBuildId() : ""));
  const char* PlatformName = ZGameInterface::GetPlatformName();
  Put("NB-Platform", Text(PlatformName && *PlatformName ? PlatformName : Account ? Account->GetServiceName() : "none"));
  Put("NB-Age", ZString("0"));
  Put("NB-System", ZString("windows"));
  Put("NB-PID", ZHttpUtils::MakeHeaderValue(Config ? Config->GetProductName() : "") + "-" +
                    ZHttpUtils::MakeHeaderValue(Config ? Config->GetProductVersion() : ""));
  double X = 0, Y = 0, Z = 0;
  const ZString Zone = Config ? Config->GetZone(X, Y, Z) : ZString("");
  Put("NB-Zone", ZHttpUtils::MakeHeaderValue(Zone.CStr()));
  char Xyz[256];
  snprintf(Xyz, sizeof(Xyz), "%.17lf,%.17lf,%.17lf", X, Y, Z);
  Put("NB-XYZ", ZString(Xyz));
  Put("NB-SID", Text(Client->GetSessionId()));
  Put("NB-STime", Decimal((int32_t)Client->GetSessionTime()));
  Put("NB-GTime", Decimal(Config ? Config->GetGameTime() : 0));
  char Progress[64];
  snprintf(Progress, sizeof(Progress), "%.17lf", Config ? Config->GetProgress() : 0.0);
  Put("NB-Progress", ZString(Progress));
  Put("NB-MAC", Text(ZClientInfo::GetAdapterAddress()));
  Put("NB-Locale", Text(Config ? Config->GetLanguageCode() : "") + "," + Text(ZClientInfo::GetSystemCountryCode()) + "," +
                       Text(Client->GetCountryCode()) + "," + ZHttpUtils::MakeHeaderValue(Client->GetCityName()));
  Put("NB-NBVersion", ZString("5.0.10.49859"));
  if (Config && !Config->IsRetail()) {
    Put("NB-HName", ZHttpUtils::MakeHeaderValue(ZClientInfo::GetComputerName()));
    if (Account) Put("NB-GamerTag", ZHttpUtils::MakeHeaderValue(Account->GetDisplayName().CStr()));
  }
  if (Config && Config->GetDatabaseTarget()) Put("NB-DBTarget", ZString(Config->GetDatabaseTarget()));
  AuthRecord::Values Ticket;
  if (Account && Account->GetAuthRecord()) Ticket = Account->GetAuthRecord()->Get();
  const bool bTicket = Account && Ticket.mTicketSize > 0;
  Put("NB-UID", Account ? ZHttpUtils::MakeHeaderValue(Account->GetId().CStr()) : ZString("0"));
  Put("NB-AuthProvider", bTicket ? Decimal(Ticket.mProvider) : ZString("0"));
  Put("NB-AuthTicketSize", bTicket ? Decimal((uint32_t)Ticket.mTicketSize) : ZString("0"));
  Put("NB-AuthTicketData", bTicket ? Ticket.mTicket : ZString("0"));
  Put("DataServiceVersion", ZString("2.0"));
  Put("MaxDataServiceVersion", ZString("2.0"));
  if (mCompressed) Put("Content-Encoding", ZString("deflate"));
  if (mCompressed || mChunked) Put("Transfer-Encoding", ZString("chunked"));
}

ZString ZHttpRequest::BuildHead() {
  ZStringBuilder Head(1024);
  Head.Append(mMethod);
  Head.AppendChar(' ');
  if (psock_get_proxy_kind() == 3) Head.Append(mUrl.ToString());
  else Head.Append(mUrl.GetPathAndQuery());
  Head.Append(" HTTP/1.1\r\n");
  Head.Append("Accept:");
  Head.Append(mAccept.HasContent() ? mAccept.CStr() : "*/*");
  Head.Append("\r\n");
  if (mConnection && !mConnection->IsKeepAlive()) Head.Append("Connection:close\r\n");
  Head.Append("Accept-Charset:UTF-8\r\n");
  Head.Append("Accept-Encoding:identity;q=1.0, deflate;q=0\r\n");
  Head.Append("Host:");
  Head.Append(mUrl.GetHostAlias().HasContent() ? mUrl.GetHostAlias() : mUrl.GetHost());
  if (mUrl.GetPort() != 80) Head.FormatArgs(":%d", mUrl.GetPort());
  Head.Append("\r\n");
  const ZString& UserAgent = ZHttpSystem::GetInstance()->GetRequestManager()->GetUserAgent();
  bool bUserAgent = false;
  for (ZHttpSendHeaders::Iterator It = mSendHeaders.Begin(); !It.IsEnd(); It.Next()) {
    Head.Append(It.Key());
    Head.AppendChar(':');
    Head.Append(It.Value());
    if (It.Key().ToLower().Equals("user-agent")) {
      Head.AppendChar(' ');
      Head.Append(UserAgent);
      bUserAgent = true;
    }
    Head.Append("\r\n");
  }
  if (!bUserAgent) {
    Head.Append("User-Agent: ");
    Head.Append(UserAgent);
    Head.Append("\r\n");
  }
  Head.Append("\r\n");
  return ZString(Head);
}

bool ZHttpRequest::Start() {
  mResponse.DrainBody();
  mResponse.Attach(mConnection, mUrl);
  mWriter.Attach(mConnection);
  mBodyBuffer.Rewind();
  mSendHeaders = ZHttpSendHeaders();
  mError = 0;
  BuildHeaders();
  const ZString Head = BuildHead();
  mWriter.Set(Head.Length(), false, 0);
  mTiming = 1;
  mStartTime = ZClock::NowMs();
  mEndTime = 0;
  if (!mWriter.Write(Head.CStr(), Head.Length())) {
    // The request line only, without its query: a login's password and the ticket's headers stay out.
    ZLOG(ZLOG_Error, "ZHttpRequest::Start", "Failed to transmit HTTP request:\n%s %s\n<END>\n", mMethod.CStr(),
         mUrl.ToStringWithoutQuery().CStr());
    SetError(HTTPERR_RequestSendFailed);
    return false;
  }
  mWriter.Set(mContentLength == 0 && mChunked ? ZHttpRequestWriter::Unlimited : mContentLength, mChunked != 0,
              mUploadRate);
  SetState(mContentLength ? HTTPSTATE_Send : HTTPSTATE_Receive);
  return true;
}

bool ZHttpRequest::SendBody(ZInputStream* _Reader) {
  if (!_Reader) return false;
  uint8_t* Piece = static_cast<uint8_t*>(ZObject::Allocate(BodyPiece, "ZHttpRequest::SendBody"));
  bool bGood = true;
  for (uint64_t Got; bGood && (Got = _Reader->Read(Piece, BodyPiece)) > 0;) bGood = mWriter.Write(Piece, Got);
  ZObject::Free(Piece);
  if (!bGood) SetError(HTTPERR_DataSendFailed);
  return bGood;
}

bool ZHttpRequest::WriteBody(const void* _Data, uint64_t _Length) {
  if (!_Data || !_Length) return false;
  return mWriter.Write(_Data, _Length);
}

bool ZHttpRequest::SendBufferedBody() { return SendBody(&mBodyBuffer); }

bool ZHttpRequest::FinishBody() {
  if (!mChunked) return false;
  if (mWriter.Finish()) return true;
  SetError(HTTPERR_DataSendFailed);
  return false;
}

bool ZHttpRequest::HasResponse() { return mResponse.IsReady(); }

uint64_t ZHttpRequest::PumpResponse() {
  if (!mResponse.HeadersReceived()) return 0;
  mResponse.PumpBody();
  ZHttpReader* Reader = mResponse.GetReader();
  if (Reader->Available() < 0) return ~0ull;
  return mResponse.GetBody()->Buffered() + (uint64_t)Reader->Available();
}

bool ZHttpRequest::IsResponseComplete() {
  if (HasConnectionError()) return true;
  // The body the source delivered waits in the body reader for the owner.
  return mResponse.HeadersReceived() && mResponse.IsReaderAtEnd();
}

void ZHttpRequest::CloseHttpRequest(bool _bKeep) {
  ZLOG(ZLOG_Trace, "ZHttpRequest::CloseHttpRequest", "Closing connection [0x%08x] for HttpRequest [0x%08x]", ZLogId(mConnection),
       ZLogId(this));
  if (!mConnection) return;
  if (mConnection->GetSocket()) mConnection->GetSocket()->SetFailureLimit(true);
  ZHttpSystem::GetInstance()->GetConnectionManager()->GiveBack(mConnection, _bKeep && mKeepAliveAllowed);
  mConnection = nullptr;
  mResponse.Detach();
  mWriter.Attach(nullptr);
}

bool ZHttpRequest::GiveUp(bool _bShutdown) {
  if (HasState(HTTPSTATE_Shutdown)) return false;
  FOwnerPin Pin(mOwnerHandle);
  if (HasState(HTTPSTATE_Shutdown)) return false;
  if (mWriter.IsChunkedPending() && mConnection) mWriter.Finish();
  mResponse.DrainBody();
  if (_bShutdown) {
    if (mConnection) mConnection->Close();
    SetError(HTTPERR_Aborted);
  }
  return true;
}

bool ZHttpRequest::Release() {
  ZLOG(ZLOG_Trace, "ZHttpRequest::Release", "Releasing request 0x%08x", ZLogId(this));
  return GiveUp(false);
}

bool ZHttpRequest::Shutdown() {
  ZLOG(ZLOG_Trace, "ZHttpRequest::Shutdown", "Shutting down request 0x%08x", ZLogId(this));
  return GiveUp(true);
}
