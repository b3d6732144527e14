#include "ZMetricAppender.h"

#include "Nimbrel.h"
#include "PlayerAccountManager.h"
#include "ZClock.h"
#include "ZErrorRegistry.h"
#include "ZGameInterface.h"
#include "ZHttpError.h"
#include "ZHttpRequest.h"
#include "ZJson.h"
#include "ZLog.h"
#include "ZResultCode.h"
#include "ZStringBuilder.h"

namespace {

ZMetricAppenderManager* GManager = nullptr;


ZString PrimaryUserId() {
  ServiceAccount* Account = PlayerAccountManager::GetInstance()->GetPrimaryAccount();
  AuthRecord* Record = Account ? Account->GetAuthRecord() : nullptr;
  if (!Record) return ZString("0");
  const ZString Id = Record->Get().mUserId;
  return Id.IsEmpty() ? ZString("0") : Id;
}

ZString FormatDouble(double _Value) { return ZDoubleValue(_Value).ToString(); }

// The record as one JSON object: "s__Name", then its values.
bool WriteRecord(ZStringBuilder* _Out, const ZMetric& _Record) {
  ZJsonObject Object;
  Object.Set(ZString("s__Name"), new ZJsonValue(_Record.GetName(), true));
  for (ZMetric::ValueMap::Iterator It = _Record.Begin(); !It.IsEnd(); It.Next()) {
    Object.Set(It.Key(), new ZJsonValue(It.Value()->ToString(), It.Value()->IsQuoted()));
  }
  return WriteJsonObject(_Out, &Object);
}

}  // namespace

// ---- the uploader ----

ZString ZMetricUploader::MakeUploadUrl(const ZString& _ServiceUrl) {
  if (_ServiceUrl.EndsWith("AddMetrics")) return _ServiceUrl;
  return _ServiceUrl + (_ServiceUrl.EndsWith("/") ? "AddMetrics" : "/AddMetrics");
}

ZMetricUploader::ZMetricUploader(const ZUrl& _ServiceUrl, uintptr_t _Option)
    : mUploadUrl(MakeUploadUrl(_ServiceUrl.ToString()).CStr()), mServiceUrl(_ServiceUrl), mOption(_Option) {
  mLastSendMs = ZClock::NowMs();
  mCurrent = NewRequest();
}

ZMetricUploader::~ZMetricUploader() {
  ZHttpRequestManager* Manager = ZHttpSystem::GetInstance()->GetRequestManager();
  Manager->ShutdownRequest(mCurrent);
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mInFlight.Count(); ++i) Manager->ShutdownRequest(mInFlight[i]);
  mInFlight.Clear();
}

ZHttpRequestHandle ZMetricUploader::NewRequest() { return ZGetRequestManager()->CreateHttpRequest(mUploadUrl, this, true, 30); }

void ZMetricUploader::ClearBody() {
  if (mCurrent.mRequest) mCurrent.mRequest->GetBodyBuffer()->SkipAll();
  mBodySize = 0;
}

bool ZMetricUploader::AddToBody(uint64_t _Threshold, const ZMetric* _Record, bool& _bOutFull) {
  ZHttpRequest* Request = mCurrent.mRequest;
  if (!Request) return false;
  if (!_Record) {
    _bOutFull = true;
    Request->AppendBody("]", 1);
    mBodySize += 1;
    return true;
  }
  ZStringBuilder Object(1024);
  if (!WriteRecord(&Object, *_Record)) {
    ClearBody();
    return false;
  }
  // Full at 90 % of the threshold, so that a batch rarely passes it.
  _bOutFull = (float)mBodySize + (float)Object.Length() + 0.1f * (float)_Threshold >= (float)_Threshold;
  Request->AppendBody(mBodySize ? "," : "[", 1);
  Request->AppendBody(Object.Data(), Object.Length());
  mBodySize += 1 + Object.Length();
  if (_bOutFull) {
    Request->AppendBody("]", 1);
    mBodySize += 1;
  }
  return true;
}

bool ZMetricUploader::Write(uint64_t _Threshold, const ZMetric* _Record) {
  if (!_Record && mBodySize == 0) return false;
  mLastError = 0;
  bool bFull = false;
  const bool bWritten = AddToBody(_Threshold, _Record, bFull);
  if (!bWritten) {
    mLastError = ZRESULT_SerializationFailed;
    return false;
  }
  ++mCount;
  if (bFull) Send();
  return true;
}

bool ZMetricUploader::Send() {
  if (mBodySize == 0 || !mCurrent.mRequest) return false;
  ZHttpRequestHandle Batch = mCurrent;
  mCurrent = NewRequest();
  ZHttpRequest* Request = Batch.mRequest;
  Request->SetUrl(mUploadUrl);
  Request->SetMethod("POST");
  Request->SetContentType("text/plain;charset=UTF-8");
  Request->SetAccept("*/*");
  Request->SetContentLength(mBodySize);
  Request->SetUserObject((void*)mOption);
  Request->SetTrackingEnabled(mTracking != 0);
  CopyClientHeaders(Request);
  ++mInFlightCount;
  {
    ZScopedLock Lock(mLock);
    mInFlight.Append(Batch);
  }
  ZHttpCallbackSet Callbacks;
  Callbacks.mFinished = {this, &ZMetricUploader::OnUploadFinished};
  Request->Execute(Callbacks);
  mCount = 0;
  mBodySize = 0;
  mLastSendMs = ZClock::NowMs();
  return true;
}

void ZMetricUploader::CopyClientHeaders(ZHttpRequest* _Request) const {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  if (!Library) return;
  ZWebServiceClientManager* Clients = Library->GetClientManager();
  ZScopedLock Lock(Clients->GetLock());
  ZWebServiceClient* Client = Clients->Find(mServiceUrl);
  if (!Client) return;
  const ZCustomHeaders& Headers = Client->GetCustomHeaders();
  for (ZCustomHeaders::Iterator It = Headers.Begin(); !It.IsEnd(); It.Next()) _Request->GetCustomHeaders().Insert(It.Key(), It.Value());
}

void ZMetricUploader::Reset() {
  ClearBody();
  mCount = 0;
  mLastSendMs = ZClock::NowMs();
}

bool ZMetricUploader::OnUploadFinished(void* _UserData, ZHttpRequest* _Request, int32_t _Code) {
  ZMetricUploader* Sender = static_cast<ZMetricUploader*>(_UserData);
  if (!Sender || !_Request) return false;
  Sender->mLastError = HttpErrorToResultCode(_Code);
  --Sender->mInFlightCount;
  {
    ZScopedLock Lock(Sender->mLock);
    for (ZArray<ZHttpRequestHandle>::Iterator It = Sender->mInFlight.Begin(); !It.IsEnd(); It.Next()) {
      if (It.Get().mRequest != _Request) continue;
      ZHttpRequestHandle Handle = It.Get();
      It.RemoveCurrent();
      ZGetRequestManager()->ReleaseRequest(Handle);
      break;
    }
  }
  // The batch is lost; the game hears of it through the library's error notification.
  if (Sender->mLastError) ZErrorRegistry::GetInstance()->SetLastErrorCode(Sender->mLastError, true);
  return _Code != 0;
}

// ---- the appender ----

ZMetricAppender::ZMetricAppender(ZMetricUploader* _Sender)
    : mFlushInterval(ZGameInterface::IsRetailGame() ? 300 : 60), mSender(_Sender) {}

ZMetricAppender::~ZMetricAppender() {
  for (uint64_t i = 0; i < mQueue.Count(); ++i) delete mQueue[i];
  delete mSticky;
  delete mSender;
}

ZMetric* ZMetricAppender::NewMetric(const char* _Name) {
  ZScopedLock Lock(mLock);
  ZMetric* Record = new ZMetric(_Name);
  Record->SetInt32("i32__SeqNum", mSequence++);
  return Record;
}

void ZMetricAppender::AddContextKeys(ZMetric* _Record) {
  if (!_Record->Contains("s__UID")) _Record->SetString("s__UID", PrimaryUserId());
  ZGameConfig* Config = ZGameInterface::GetLinkedConfig();
  double X = 0, Y = 0, Z = 0;
  const ZString Zone = Config ? Config->GetZone(X, Y, Z) : ZString("");
  _Record->SetInt32("i32__GTime", Config ? Config->GetGameTime() : 0);
  _Record->SetDouble("f__Progress", Config ? Config->GetProgress() : 0.0);
  if (!_Record->Contains("s__Zone")) _Record->SetString("s__Zone", Zone);
  if (!_Record->Contains("s__XYZ")) _Record->SetString("s__XYZ", FormatDouble(X) + "," + FormatDouble(Y) + "," + FormatDouble(Z));
  if (mDestinationTable.HasContent()) _Record->SetString("s__DestinationTable", mDestinationTable);
}

bool ZMetricAppender::Append(ZMetric* _Record) {
  if (!_Record) return false;
  ZScopedClientsLock Clients;
  ZScopedLock Lock(mLock);
  AddContextKeys(_Record);
  if (!ZGameInterface::IsRetailGame() && mEcho) AddMetric(_Record);
  if (!mEnabled) {
    mQueue.Append(new ZMetric(*_Record));
    return true;
  }
  return mSender->Write(mThreshold, _Record);
}

void ZMetricAppender::Flush() {
  if (!mEnabled) return;
  ZScopedClientsLock Clients;
  ZScopedLock Lock(mLock);
  if (mSender->Write(mThreshold, nullptr)) mSender->Send();
  else mSender->Reset();
  if (!ZGameInterface::IsRetailGame() && mEcho) {
    delete mSticky;
    mSticky = nullptr;
  }
}

void ZMetricAppender::SetFlushInterval(uint64_t _Seconds) {
  const uint64_t Least = ZGameInterface::IsRetailGame() ? 300 : 60;
  mFlushInterval = _Seconds < Least ? Least : _Seconds;
}

void ZMetricAppender::SetEnabled(bool _bEnabled) {
  ZScopedClientsLock Clients;
  ZScopedLock Lock(mLock);
  mEnabled = _bEnabled ? 1 : 0;
  if (!mEnabled) return;
  for (uint64_t i = 0; i < mQueue.Count(); ++i) {
    mSender->Write(mThreshold, mQueue[i]);
    delete mQueue[i];
  }
  mQueue.Clear();
}

void ZMetricAppender::AddMetric(const ZMetric* _Record) {
  if (!_Record) return;
  if (!mSticky) mSticky = new ZMetric("sticky");
  for (ZMetric::ValueMap::Iterator It = _Record->Begin(); !It.IsEnd(); It.Next()) {
    if (It.Key().Find(ZString("__")) >= 0) mSticky->SetValue(It.Key(), *It.Value());
  }
  ZMetric Copy(*_Record);
  for (ZMetric::ValueMap::Iterator It = mSticky->Begin(); !It.IsEnd(); It.Next()) Copy.SetValue(It.Key(), *It.Value());
  ZLog::GetInstance()->Print(ZLOG_Debug, "ZMetricAppender::AddMetric", "metricappender", 185, "\ns__Name: %s\n%s\n",
                             Copy.GetName().CStr(), Copy.ToText().CStr());
}

uint64_t ZMetricAppender::GetMillisecondsSinceSend() const { return ZClock::NowMs() - mSender->GetLastSendMs(); }

// ---- the manager ----

ZMetricAppenderManager* ZMetricAppenderManager::GetInstance() {
  if (!GManager) GManager = new ZMetricAppenderManager;
  return GManager;
}

ZMetricAppenderManager* ZMetricAppenderManager::Find() { return GManager; }

void ZMetricAppenderManager::DeleteInstance() {
  delete GManager;
  GManager = nullptr;
}

ZMetricAppenderManager::~ZMetricAppenderManager() {
  for (uint64_t i = 0; i < mAppenders.Count(); ++i) delete mAppenders[i];
}

ZMetricAppender* ZMetricAppenderManager::CreateAppender(const ZString& _ServiceUrl, uintptr_t _Option) {
  ZMetricAppender* Appender = new ZMetricAppender(new ZMetricUploader(ZUrl(_ServiceUrl.CStr()), _Option));
  ZScopedLock Lock(mLock);
  mAppenders.Append(Appender);
  return Appender;
}

void ZMetricAppenderManager::RemoveAppender(ZMetricAppender* _Appender) {
  if (!_Appender) return;
  _Appender->Flush();
  ZScopedLock Lock(mLock);
  for (ZArray<ZMetricAppender*>::Iterator It = mAppenders.Begin(); !It.IsEnd(); It.Next()) {
    if (It.Get() != _Appender) continue;
    It.RemoveCurrent();
    delete _Appender;
    return;
  }
}

void ZMetricAppenderManager::FlushDue() {
  ZScopedClientsLock Clients;
  ZScopedLock Lock(mLock);
  const uint64_t Now = ZClock::NowMs() / 1000;
  for (uint64_t i = 0; i < mAppenders.Count(); ++i) {
    ZMetricAppender* Appender = mAppenders[i];
    if (Now - Appender->GetSender()->GetLastSendMs() / 1000 > Appender->GetFlushInterval()) Appender->Flush();
  }
}

int32_t ZMetricAppenderManager::GetMetricCount() {
  ZScopedLock Lock(mLock);
  int32_t Total = 0;
  for (uint64_t i = 0; i < mAppenders.Count(); ++i) Total += mAppenders[i]->GetSequenceCounter();
  return Total;
}

uint64_t ZMetricAppenderManager::Count() {
  ZScopedLock Lock(mLock);
  return mAppenders.Count();
}
