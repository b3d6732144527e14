// Drives every HTTP exchange of the library: requests are created here, executed by their owners
// and stepped once per worker pass through "Ready", "Connection", "Send", "Receive" to "Finished",
// with their notifications run at once on the worker or queued for the game thread ("Wait");
// released requests are deleted one pass later. ZHttpSystem holds it with the connection manager.
#pragma once

#include "ZCallback.h"
#include "ZHttpRequest.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZURL.h"
#include "ZWorker.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZHttpConnectionManager;

struct ZHttpRequestHandle {
  ZHttpRequest* mRequest = nullptr;
  // 0: no request.
  int32_t mUseCount = 0;
};

// One notification of a request.
class ZHttpRequestCallback : public ZCallback {
public:
  enum EKind : int32_t { Kind_Started = 0, Kind_DataAvailable = 1, Kind_DataNeeded = 2, Kind_Finished = 3 };

  ZHttpRequestCallback(ZHttpRequest* _Request, int32_t _Kind);
  int32_t GetKind() const override { return mKind; }
  void Execute() override;
  // Never empty: an empty slot still moves the request on.
  bool IsEmpty() const override { return false; }
  bool GetResult() const { return mResult != 0; }

private:
  ZHttpRequest* mRequest;
  int32_t mKind;
  int32_t mAcceptState;
  int32_t mRefusalError;
  uint8_t mResult = 0;
};

class ZHttpRequestManager : public ZObject {
public:
  // Redirects one request follows at most.
  static constexpr int32_t MaxRedirects = 10;

  ZHttpRequestManager();
  // Pending and scheduled requests are closed and deleted; no callback runs.
  ~ZHttpRequestManager() override;
  ZHttpRequestManager(const ZHttpRequestManager&) = delete;
  ZHttpRequestManager& operator=(const ZHttpRequestManager&) = delete;

  ZHttpRequestHandle CreateHttpRequest(const ZUrl& _Url, void* _Owner, bool _bKeepAlive, int32_t _Value);
  void ExecuteRequest(ZHttpRequest* _Request);
  bool ReleaseRequest(ZHttpRequestHandle& _Handle);
  bool ShutdownRequest(ZHttpRequestHandle& _Handle);
  bool ReleaseHttpRequest(ZHttpRequest* _Request);
  // One pass over the requests in flight (the worker's HTTP step).
  void Update();
  void FinishHttpRequest(ZHttpRequest* _Request, int32_t _Code);

  const ZString& GetUserAgent() const { return mUserAgent; }
  uint64_t GetPendingCount() const;
  uint64_t GetDeletionCount() const;

private:
  void Dispatch(ZHttpRequestCallback* _Callback, ZHttpRequest* _Request);
  void InternalOnStarted(ZHttpRequest* _Request);
  void ConnectHttpRequest(ZHttpRequest* _Request);
  void SendHttpRequestData(ZHttpRequest* _Request);
  void InternalOnDataNeeded(ZHttpRequest* _Request);
  bool InternalOnDataAvailable(ZHttpRequest* _Request);
  void ReceiveHttpResponse(ZHttpRequest* _Request);
  void InternalOnFinished(ZHttpRequest* _Request);
  // Under the lock.
  void ScheduleDeletion(ZHttpRequest* _Request);

  std::vector<ZHttpRequest*> mDeletion;
  std::vector<ZHttpRequest*> mPending;
  mutable ZMutex mLock;
  ZString mUserAgent;
  std::atomic<int32_t> mNextId{1};
};

// The HTTP layer's process-wide holder: the connection manager first, the request manager second
// (destroyed the other way round). Its worker step is the request manager's pass.
class ZHttpSystem : public ZObject, public ZWorkerTask {
public:
  static ZHttpSystem* GetInstance();
  ~ZHttpSystem() override;

  ZHttpConnectionManager* GetConnectionManager() const { return mConnections; }
  ZHttpRequestManager* GetRequestManager() const { return mRequests; }
  void RunWorkerStep() override { mRequests->Update(); }

private:
  ZHttpSystem();

  ZHttpConnectionManager* mConnections;
  ZHttpRequestManager* mRequests;
};

// The request manager of the process's HTTP layer.
inline ZHttpRequestManager* ZGetRequestManager() { return ZHttpSystem::GetInstance()->GetRequestManager(); }
