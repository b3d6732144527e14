// The library's client of one web service: it pings the service, downloads its metadata, then
// runs the service's operations by name, each as a cached object whose outcome reaches the caller
// on the game thread; and the manager that keeps one client per service URL.
#pragma once

#include "ZCachedObject.h"
#include "ZCallback.h"
#include "ZHashMap.h"
#include "ZHttpRequestManager.h"
#include "ZHttpUtils.h"
#include "ZMemoryBuffer.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZStringBuilder.h"
#include "ZURL.h"

#include <cstdint>

class ServiceUsageTracker;
class ZMetricAppender;
class ZOMetadata;
class ZWebServiceClient;

typedef void (*ZWebServiceFunction)(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client);
typedef void (*ZResultFunction)(void* _UserData, const ZRequestResult& _Result);

struct ZWebServiceCompletion {
  void* mUserData = nullptr;
  ZWebServiceFunction mFunction = nullptr;
};

// The caller's completion with its result and client.
class ZWebServiceCallback : public ZCallback {
public:
  ZWebServiceCallback(const ZWebServiceCompletion& _Completion, ZWebServiceClient* _Client)
      : mCompletion(_Completion), mClient(_Client) {}
  void Execute() override {
    if (mCompletion.mFunction) mCompletion.mFunction(mCompletion.mUserData, mResult, mClient);
  }
  bool IsEmpty() const override { return !mCompletion.mFunction && !mCompletion.mUserData; }

  ZWebServiceCompletion mCompletion;
  ZRequestResult mResult;
  ZWebServiceClient* mClient;
};

// The client's own completions.
class ZResultCallback : public ZCallback {
public:
  ZResultCallback(void* _UserData, ZResultFunction _Function) : mUserData(_UserData), mFunction(_Function) {}
  void Execute() override {
    if (mFunction) mFunction(mUserData, mResult);
  }
  bool IsEmpty() const override { return !mFunction && !mUserData; }

  void* mUserData;
  ZResultFunction mFunction;
  ZRequestResult mResult;
};

// Keeps every byte but the URL's reserved ones, which become "%XX"; "%", "#" and bytes above 127
// stay as they are.
ZString UrlEscape(const char* _Text);

// One operation call: its name, its query parameters by typed key, and its JSON body.
class ZWebServiceOperation : public ZObject {
public:
  explicit ZWebServiceOperation(const char* _Name);
  ~ZWebServiceOperation() override;
  ZWebServiceOperation(const ZWebServiceOperation&) = delete;
  ZWebServiceOperation& operator=(const ZWebServiceOperation&) = delete;

  void AddParameter(const char* _Name, const char* _Value);
  void AddParameter(const char* _Name, int32_t _Value);
  void AddParameter(const char* _Name, int64_t _Value);
  // With the flag, a copy of exactly the bytes; without, the caller's bytes as they are (kept
  // alive by the caller, never freed here).
  void SetBody(const void* _Bytes, uint64_t _Length, bool _bCopy);
  const char* GetName() const { return mName.CStr(); }
  ZString GetQuery() const { return mQuery.ToString(); }
  // The body, which a POST takes over.
  ZMemoryBuffer* GetBody() const { return mBody; }

private:
  const char* Separator() { return mCount++ ? "&" : "?"; }

  int32_t mCount = 0;
  ZString mName;
  ZStringBuilder mQuery{1024};
  ZMemoryBuffer* mBody = nullptr;
};

class ZWebServiceClient : public ZObject {
public:
  enum EState : int32_t { State_Initializing = 0, State_Ready = 1, State_Failed = 2, State_Shutdown = 3 };

  explicit ZWebServiceClient(const ZUrl& _ServiceUrl);
  ~ZWebServiceClient() override;
  ZWebServiceClient(const ZWebServiceClient&) = delete;
  ZWebServiceClient& operator=(const ZWebServiceClient&) = delete;

  // Pings the service and downloads its metadata; the completion runs once with the outcome.
  // True only when the metadata is loaded already.
  bool Initialize(const ZWebServiceCompletion& _Completion, const char* const* _Headers, int32_t _Count,
                  bool _bMetrics);
  int32_t ParseCustomHeaders(const char* const* _Headers, int32_t _Count);
  bool AddCustomHeader(const char* _Name, const char* _Value);
  const ZCustomHeaders& GetCustomHeaders() const { return mCustomHeaders; }
  // The request id, 0 when nothing was sent (the completion then ran at once when the
  // operation is unknown or the metadata missing).
  int32_t ExecuteServiceOperation(ZWebServiceOperation* _Operation, const ZWebServiceCompletion& _Completion);
  void ReleaseResult(int32_t _Id);
  void DeliverResult(const ZRequestResult& _Result);

  int32_t GetState() const { return mState; }
  void SetState(int32_t _State) { mState = _State; }
  ZOMetadata* GetMetadata() const { return mMetadata; }
  const ZUrl& GetServiceUrl() const { return mServiceUrl; }
  // The text every operation's URL starts with; it ends with "/".
  ZString GetServiceUrlText() const { return mServiceUrl.ToString(); }
  ZMetricAppender* GetMetricAppender() const { return mAppender; }
  ZCachedObjectStore* GetCachedObjects() const { return mStore; }
  int32_t GetMetadataRequestId() const { return mMetadataRequestId; }
  int64_t GetFirstPingTime() const { return mFirstPing; }
  int64_t GetSecondPingTime() const { return mSecondPing; }
  ZUrl MakeServiceUrl(const char* _Relative) const;
  // Registers the completion under the request id (the manager's second Create of a ready client).
  void RegisterCallback(int32_t _Id, const ZWebServiceCompletion& _Completion);
  uint64_t GetPendingCount();

  static bool InternalProbeCallback(void* _UserData, ZHttpRequest* _Request, int32_t _Error);
  static void InternalInitCallback(void* _UserData, const ZRequestResult& _Result);
  static void InternalMetadataCallback(void* _UserData, const ZRequestResult& _Result);
  static void InternalOperationCallback(void* _UserData, const ZRequestResult& _Result);

private:
  int32_t SendProbe(void* _UserData, ZResultFunction _Function);
  int32_t ExecuteRequest(int32_t _Kind, const char* _Relative, const ZWebServiceCompletion& _Completion,
                         const char* _Method, ZMemoryBuffer* _Body);
  void ClearPending();

  ZHashMap<int32_t, ZWebServiceCallback*, ZKeyHash<uint64_t>> mPending{16};
  volatile int32_t mState = State_Initializing;
  ZCachedObjectStore* mStore;
  ZMetricAppender* mAppender = nullptr;
  ServiceUsageTracker* mTracker = nullptr;
  ZOMetadata* volatile mMetadata = nullptr;
  int32_t mMetadataRequestId = 0;
  ZHttpRequestHandle mProbe;
  int64_t mFirstPing = 0;
  int64_t mSecondPing = 0;
  ZRequestResult mProbeResult;
  int32_t mProbeRequestId = 0;
  ZUrl mServiceUrl;
  ZMutex mLock;
  ZResultCallback* mProbeCompletion = nullptr;
  ZCustomHeaders mCustomHeaders;
};

class ZWebServiceClientManager : public ZObject {
public:
  ZWebServiceClientManager() = default;
  // Destroys every client; one still in use is reported.
  ~ZWebServiceClientManager() override;
  ZWebServiceClientManager(const ZWebServiceClientManager&) = delete;
  ZWebServiceClientManager& operator=(const ZWebServiceClientManager&) = delete;

  // One client per service URL (its final "/" added when missing), its use count raised by 1.
  ZWebServiceClient* Create(const char* _Url, const ZWebServiceCompletion& _Completion, const char* const* _Headers,
                            int32_t _Count, bool _bMetrics);
  // The client of the first entry whose URL text the URL's text starts with, while it is in use.
  ZWebServiceClient* Find(const ZUrl& _Url);
  void AddRef(ZWebServiceClient* _Client);
  void Release(ZWebServiceClient* _Client, bool _bForce);
  // Destroys every client now, as the destructor does.
  void DestroyAll();
  uint64_t Count();
  int32_t GetUseCount(ZWebServiceClient* _Client);
  // Held while a client found here is used: clients are destroyed under it.
  ZMutex& GetLock() { return mLock; }

private:
  struct FEntry {
    volatile int32_t mUseCount;
    ZString mUrl;
    ZWebServiceClient* mClient;
  };
  // Under the lock; null when none.
  FEntry* Lookup(const ZString& _Text);

  ZMutex mLock;
  ZArray<FEntry> mEntries{16};
};
