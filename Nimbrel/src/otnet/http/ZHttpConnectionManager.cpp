#include "ZHttpConnectionManager.h"

#include "ZLog.h"
#include "ZResultCode.h"
#include "ZSocket.h"
#include "ZSocketManager.h"
#include "psock.h"

#include <algorithm>

// ---- a connection ----

void ZHttpConnection::Attach(ZSocket* _Socket, const ZUrl& _Url, bool _bKeepAlive) {
  mClosed = 0;
  mKeepAlive = _bKeepAlive ? 1 : 0;
  mUrl = _Url;
  mSocket = _Socket;
}

bool ZHttpConnection::IsConnected() const { return mSocket && mSocket->IsConnected(); }
bool ZHttpConnection::IsConnecting() const { return mSocket && mSocket->IsConnecting() && !mSocket->IsConnected(); }

void ZHttpConnection::Close() {
  if (mClosed) return;
  if (mSocket && mSocket->IsConnected()) mSocket->Shutdown(PSOCK_ErrNone);
  mClosed = 1;
}

bool ZHttpConnection::HasError() const { return !mSocket || mSocket->HasFatalError(); }

int32_t ZHttpConnection::GetRequestError() const {
  if (!mSocket) return 12;
  switch (mSocket->GetErrorCode()) {
    case ZRESULT_Ok: return 0;
    case ZRESULT_InvalidOperation:
    case ZRESULT_InvalidInput: return 13;
    case ZRESULT_Timeout: return 16;
    case ZRESULT_ConnectionFailed: return 6;
    case ZRESULT_ConnectionLost: return 7;
    case ZRESULT_Failed: return 14;
    case ZRESULT_HttpRequestAborted: return 11;
    case ZRESULT_Closed: return 12;
    default: return 18;
  }
}

// ---- the manager ----

ZHttpConnectionManager::~ZHttpConnectionManager() {
  ZScopedLock Lock(mLock);
  for (ZHttpConnection* Each : mIdle) delete Each;
  mIdle.clear();
}

bool ZHttpConnectionManager::Connect(ZSocket* _Socket, const ZUrl& _Url, int32_t _TimeoutMs) {
  if (_Socket->IsHealthy()) {
    // Blocking sockets would get 10 s time-outs here; the library's sockets never block.
  } else if (psock_get_proxy_kind() == 3) {
    _Socket->Connect(psock_get_proxy_host(), psock_get_proxy_port(), false, _TimeoutMs == 0, 0, 10000);
  } else {
    const bool bTls = _Url.GetScheme().Equals("https");
    const bool bConnected = _Socket->Connect(_Url.GetHost().CStr(), _Url.GetPort(), bTls, _TimeoutMs == 0, 0, 10000);
    // The socket itself refuses a peer whose certificate names another host.
    if ((bConnected && !psock_match_host(_Socket->GetPlatformSocket(), _Url.GetHost().CStr())) ||
        _Socket->WasNameRefused()) {
      ZLOG(ZLOG_Error, "ZHttpConnectionManager::Connect", "Host name does not match certificate, connection failed");
      _Socket->Shutdown(PSOCK_ErrCertInvalid);
      return false;
    }
  }
  if (_Socket->GetState() != ZSocket::Closed && !_Socket->HasFatalError()) return true;
  const ZString Text = _Url.ToString();
  ZLOG(ZLOG_Error, "ZHttpConnectionManager::Connect", "Connect to %s failed", Text.CStr());
  return false;
}

bool ZHttpConnectionManager::ConnectExisting(ZHttpConnection* _Connection, const ZUrl& _Url, int32_t _TimeoutMs) {
  if (_Connection->IsConnecting()) return Connect(_Connection->GetSocket(), _Url, _TimeoutMs);
  if (_Connection->IsConnected()) return true;
  if (ZSocket* Old = _Connection->GetSocket()) {
    _Connection->Detach();
    ZSocketManager::GetInstance()->ReleaseSocket(Old, 0);
  }
  bool bReused = false;
  ZSocket* Socket = ZSocketManager::GetInstance()->TryGetSocket(_Url, bReused);
  bool bResult = true;
  if (!bReused) {
    bResult = Connect(Socket, _Url, _TimeoutMs);
    if (!bResult) {
      ZSocketManager::GetInstance()->ReleaseSocket(Socket, 0);
      return false;
    }
  }
  _Connection->Attach(Socket, _Url, true);
  return bResult;
}

ZHttpConnection* ZHttpConnectionManager::FindOrCreate(const ZUrl& _Url, int32_t _TimeoutMs) {
  ZHttpConnection* Found = nullptr;
  {
    ZScopedLock Lock(mLock);
    for (auto It = mIdle.begin(); It != mIdle.end(); ++It) {
      if ((*It)->GetUrl().Equals(_Url)) {
        Found = *It;
        mIdle.erase(It);
        break;
      }
    }
  }
  if (!Found) Found = new ZHttpConnection;
  if (ConnectExisting(Found, _Url, _TimeoutMs)) return Found;
  GiveBack(Found, false);
  return nullptr;
}

void ZHttpConnectionManager::GiveBack(ZHttpConnection* _Connection, bool _bKeep) {
  if (!_Connection) return;
  ZScopedLock Lock(mLock);
  if (ZSocket* Socket = _Connection->GetSocket()) {
    ZSocketManager* Pool = ZSocketManager::GetInstance();
    const uint64_t Default = Pool->GetDefaultKeepAlive();
    Pool->ReleaseSocket(Socket, _bKeep && _Connection->IsKeepAlive() && Default ? Default : 0);
    _Connection->Detach();
  }
  if (std::find(mIdle.begin(), mIdle.end(), _Connection) != mIdle.end()) return;
  if (mIdle.size() >= mMaxIdle) {
    delete mIdle.front();
    mIdle.erase(mIdle.begin());
  }
  mIdle.push_back(_Connection);
}

uint64_t ZHttpConnectionManager::GetIdleCount() const {
  ZScopedLock Lock(mLock);
  return mIdle.size();
}
