// One HTTP/1.1 exchange: what the caller set (method, URL, media types, body, custom headers,
// callbacks), the head built byte for byte with the library's "NB-" identity headers, the body
// sent (paced, or chunked) through a pooled connection, and the response that reads the reply.
// The request manager creates requests, steps them on the worker and deletes them.
#pragma once

#include "ZHttpError.h"
#include "ZHttpResponse.h"
#include "ZMemoryBuffer.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZTree.h"
#include "ZURL.h"

#include <cstdint>

class ZBufferedReader;
class ZHttpConnection;
class ZHttpRequest;
class ZInputStream;

typedef bool (*ZHttpStartedFunction)(void* _UserData, ZHttpRequest* _Request);
typedef bool (*ZHttpDataAvailableFunction)(void* _UserData, ZHttpRequest* _Request, ZBufferedReader* _Body);
typedef bool (*ZHttpDataNeededFunction)(void* _UserData, ZHttpRequest* _Request, uint64_t _Remaining);
typedef bool (*ZHttpFinishedFunction)(void* _UserData, ZHttpRequest* _Request, int32_t _Error);

template <typename F>
struct ZHttpCallbackPair {
  void* mUserData = nullptr;
  F mFunction = nullptr;
  bool IsEmpty() const { return !mUserData && !mFunction; }
};

struct ZHttpCallbackSet {
  ZHttpCallbackPair<ZHttpStartedFunction> mStarted;
  ZHttpCallbackPair<ZHttpDataAvailableFunction> mDataAvailable;
  ZHttpCallbackPair<ZHttpDataNeededFunction> mDataNeeded;
  ZHttpCallbackPair<ZHttpFinishedFunction> mFinished;
  // Deliver through the game thread's callback queue instead of at once on the worker.
  uint8_t mDeferred = 0;
};

enum EHttpRequestState : int32_t {
  HTTPSTATE_None = 0,
  HTTPSTATE_Ready = 1,
  HTTPSTATE_Connection = 2,
  HTTPSTATE_Send = 4,
  HTTPSTATE_Receive = 8,
  HTTPSTATE_Wait = 16,
  HTTPSTATE_Finished = 32,
  HTTPSTATE_Aborted = 64,
  HTTPSTATE_Lymbo = 128,
  HTTPSTATE_Shutdown = 256,
};

const char* HttpStateName(int32_t _State);

// Ordered by exact name (byte order), an equal name replacing the value.
using ZHttpSendHeaders = ZTree<ZString, ZString>;

// Writes the head and the body: bounded, optionally paced (bytes per second, pieces of at most
// 256 bytes) and optionally chunked.
class ZHttpRequestWriter : public ZObject {
public:
  static constexpr uint64_t Unlimited = ~0ull;

  void Attach(ZHttpConnection* _Connection);
  void Set(uint64_t _Limit, bool _bChunked, uint64_t _Rate);
  bool Write(const void* _Data, uint64_t _Length);
  // The last chunk, once.
  bool Finish();
  bool IsComplete() const;
  uint64_t GetRemaining() const;
  bool IsChunkedPending() const { return mChunked && !mLastChunkSent; }

private:
  bool WriteFramed(const uint8_t* _Data, uint64_t _Length);
  bool SendRaw(const void* _Data, uint64_t _Length);

  ZHttpConnection* mConnection = nullptr;
  uint64_t mNextMoment = 0;
  uint64_t mWritten = 0;
  uint64_t mLimit = Unlimited;
  uint64_t mRate = 0;
  uint8_t mChunked = 0;
  uint8_t mLastChunkSent = 0;
};

class ZHttpRequest : public ZObject {
public:
  // Made by the request manager.
  ZHttpRequest(const ZUrl& _Url, int32_t _Id, void* _Owner, bool _bKeepAliveAllowed, int32_t _Value);
  ~ZHttpRequest() override;
  ZHttpRequest(const ZHttpRequest&) = delete;
  ZHttpRequest& operator=(const ZHttpRequest&) = delete;

  const ZHttpCallbackPair<ZHttpStartedFunction>& GetStartedCallback() const { return mCallbacks.mStarted; }
  const ZHttpCallbackPair<ZHttpDataAvailableFunction>& GetDataAvailableCallback() const { return mCallbacks.mDataAvailable; }
  const ZHttpCallbackPair<ZHttpDataNeededFunction>& GetDataNeededCallback() const { return mCallbacks.mDataNeeded; }
  const ZHttpCallbackPair<ZHttpFinishedFunction>& GetFinishedCallback() const { return mCallbacks.mFinished; }

  void Execute(const ZHttpCallbackSet& _Callbacks);
  void Abort();
  bool IsIdle() const;
  bool IsPending() const;
  bool IsDeferred() const { return mCallbacks.mDeferred != 0; }

  // The steps the manager drives.
  bool ObtainConnection();
  bool IsConnected() const;
  bool IsConnecting() const;
  bool HasConnectionError() const;
  bool Start();
  bool SendBody(ZInputStream* _Reader);
  bool WriteBody(const void* _Data, uint64_t _Length);
  bool SendBufferedBody();
  bool FinishBody();
  bool IsBodyComplete() const { return mWriter.IsComplete(); }
  uint64_t GetBodyRemaining() const { return mWriter.GetRemaining(); }
  bool HasResponse();
  uint64_t PumpResponse();
  bool IsResponseComplete();
  // The connection goes back to the manager (kept when asked and allowed); the request forgets it.
  void CloseHttpRequest(bool _bKeep);
  // The owner gives the request up; false when it was shut down already.
  bool Release();
  bool Shutdown();

  bool HasState(int32_t _Mask) const;
  int32_t GetState() const;
  void SetState(int32_t _State);
  int32_t GetError() const;
  void SetError(int32_t _Code);

  uint64_t GetBytesReceived() const;
  uint64_t GetBytesSent() const;
  uint64_t GetDuration() const;
  ZHttpSendHeaders& GetCustomHeaders() { return mCustomHeaders; }
  const ZHttpSendHeaders& GetSendHeaders() const { return mSendHeaders; }
  ZHttpResponse* GetResponse() { return &mResponse; }
  ZMemoryBufferChain* GetBodyBuffer() { return &mBodyBuffer; }
  // Appends bytes to the body buffer (before Execute).
  void AppendBody(const void* _Data, uint64_t _Length);
  const ZUrl& GetUrl() const { return mUrl; }
  void SetUrl(const ZUrl& _Url) { mUrl = _Url; }
  int32_t GetId() const { return mId; }
  uint64_t GetOwnerHandle() const { return mOwnerHandle; }
  void* GetUserObject() const { return mUserObject; }
  void SetUserObject(void* _Object) { mUserObject = _Object; }
  ZHttpConnection* GetConnection() const { return mConnection; }

  void SetMethod(const char* _Method) { mMethod = ZString(_Method); }
  void SetAccept(const char* _Accept) { mAccept = ZString(_Accept); }
  void SetContentType(const char* _Type) { mContentType = ZString(_Type); }
  void SetContentLength(uint64_t _Length) { mContentLength = _Length; }
  uint64_t GetContentLength() const { return mContentLength; }
  void SetUploadRate(uint64_t _BytesPerSecond) { mUploadRate = _BytesPerSecond; }
  void SetChunked(bool _bChunked) { mChunked = _bChunked; }
  void SetCompressed(bool _bCompressed) { mCompressed = _bCompressed; }
  void SetTrackingEnabled(bool _bTracking) { mTracking = _bTracking; }
  bool IsTrackingEnabled() const { return mTracking != 0; }
  void SetRestarted(bool _b) { mRestarted = _b; }
  bool WasRestarted() const { return mRestarted != 0; }
  void SetRestartOnClose(bool _b) { mRestartOnClose = _b; }
  bool GetRestartOnClose() const { return mRestartOnClose != 0; }
  void SetSocketFailureLimit(bool _b) { mSocketFailureLimit = _b; }
  bool GetSocketFailureLimit() const { return mSocketFailureLimit != 0; }
  // Redirects followed so far (bounded by the manager).
  int32_t GetRedirectCount() const { return mRedirects; }
  void CountRedirect() { ++mRedirects; }

  // The head that Start sends (tests read it as the wire does).
  ZString BuildHead();
  void BuildHeaders();

private:
  bool GiveUp(bool _bShutdown);

  ZHttpCallbackSet mCallbacks;
  ZUrl mUrl;
  uint64_t mOwnerHandle;
  mutable ZMutex mLock;
  void* mUserObject = nullptr;
  int32_t mState = HTTPSTATE_None;
  uint8_t mChunked = 0;
  uint8_t mTracking = 1;
  uint8_t mCompressed = 0;
  uint8_t mRestarted = 0;
  uint8_t mRestartOnClose = 0;
  uint8_t mSocketFailureLimit = 1;
  uint8_t mKeepAliveAllowed = 1;
  uint64_t mContentLength = 0;
  uint64_t mUploadRate = 0;
  int32_t mTiming = 0;
  uint64_t mStartTime = 0;
  uint64_t mEndTime = 0;
  ZMemoryBufferChain mBodyBuffer;
  ZString mMethod{"GET"};
  ZString mAccept;
  ZString mContentType;
  ZHttpSendHeaders mSendHeaders;
  ZHttpSendHeaders mCustomHeaders;
  int32_t mError = 0;
  int32_t mId;
  int32_t mValue;
  int32_t mRedirects = 0;
  ZHttpConnection* mConnection = nullptr;
  ZHttpResponse mResponse;
  ZHttpRequestWriter mWriter;
};
