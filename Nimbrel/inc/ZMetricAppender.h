// The metrics appender of one service: it completes metric records with the game's context keys,
// batches them as a JSON array up to its threshold and uploads each batch with a POST to the
// service's "AddMetrics" operation. A process-wide manager keeps every appender and flushes the
// ones that are due from the worker thread.
#pragma once

#include "ZArray.h"
#include "ZHttpRequestManager.h"
#include "ZMetric.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZString.h"
#include "ZURL.h"
#include "ZWorker.h"

#include <cstdint>

class ZHttpRequest;

class ZMetricSender : public ZObject {
public:
  ~ZMetricSender() override = default;
  virtual bool Send() = 0;
  // Adds the record to the batch (null: closes it); a full batch is sent.
  virtual bool Write(uint64_t _Threshold, const ZMetric* _Record) = 0;
  virtual void Reset() = 0;

  uint64_t GetBatchCount() const { return mCount; }
  uint64_t GetBodySize() const { return mBodySize; }
  int32_t GetLastError() const { return mLastError; }
  uint64_t GetLastSendMs() const { return mLastSendMs; }
  void SetTracking(bool _bTracking) { mTracking = _bTracking ? 1 : 0; }

protected:
  uint64_t mCount = 0;
  uint64_t mBodySize = 0;
  int32_t mLastError = 0;
  uint64_t mLastSendMs = 0;
  uint8_t mTracking = 1;
};

class ZMetricUploader : public ZMetricSender {
public:
  ZMetricUploader(const ZUrl& _ServiceUrl, uintptr_t _Option);
  // Every upload in flight and the batch being filled are shut down.
  ~ZMetricUploader() override;
  ZMetricUploader(const ZMetricUploader&) = delete;
  ZMetricUploader& operator=(const ZMetricUploader&) = delete;

  bool Send() override;
  bool Write(uint64_t _Threshold, const ZMetric* _Record) override;
  void Reset() override;
  static bool OnUploadFinished(void* _UserData, ZHttpRequest* _Request, int32_t _Code);

  const ZUrl& GetUploadUrl() const { return mUploadUrl; }
  int64_t GetUploadsInFlight() const { return mInFlightCount; }
  // The service URL followed by "AddMetrics" (one "/" between them).
  static ZString MakeUploadUrl(const ZString& _ServiceUrl);

private:
  bool AddToBody(uint64_t _Threshold, const ZMetric* _Record, bool& _bOutFull);
  void ClearBody();
  ZHttpRequestHandle NewRequest();
  // The custom headers of the web-service client serving the service URL, if there is one.
  void CopyClientHeaders(ZHttpRequest* _Request) const;

  ZUrl mUploadUrl;
  ZUrl mServiceUrl;
  uintptr_t mOption;
  int64_t mInFlightCount = 0;
  ZHttpRequestHandle mCurrent;
  ZArray<ZHttpRequestHandle> mInFlight{16};
  ZMutex mLock;
};

class ZMetricAppender : public ZObject {
public:
  ZMetricAppender(ZMetricUploader* _Sender);
  ~ZMetricAppender() override;
  ZMetricAppender(const ZMetricAppender&) = delete;
  ZMetricAppender& operator=(const ZMetricAppender&) = delete;

  // A new record with its sequence number; the caller owns it and hands it to Append.
  virtual ZMetric* NewMetric(const char* _Name);
  // Completes the record with the context keys and batches a copy (queued while disabled).
  virtual bool Append(ZMetric* _Record);
  virtual void Flush();
  virtual uint64_t GetThreshold() const { return mThreshold; }
  virtual void SetThreshold(uint64_t _Bytes) { mThreshold = _Bytes; }
  virtual uint64_t GetFlushInterval() const { return mFlushInterval; }
  // At least 300 seconds for a retail game, else at least 60.
  virtual void SetFlushInterval(uint64_t _Seconds);
  virtual bool GetEcho() const { return mEcho != 0; }
  virtual void SetEcho(bool _bEcho) { mEcho = _bEcho ? 1 : 0; }
  virtual uint64_t GetBatchCount() const { return mSender->GetBatchCount(); }

  // Switching on sends the queued records in order.
  void SetEnabled(bool _bEnabled);
  bool IsEnabled() const { return mEnabled != 0; }
  void SetDestinationTable(const char* _Table) { mDestinationTable = ZString(_Table ? _Table : ""); }
  // The echo of a record in the log, with the sticky context keys.
  void AddMetric(const ZMetric* _Record);
  uint64_t GetMillisecondsSinceSend() const;
  int32_t GetSequenceCounter() const { return mSequence; }
  ZMetricUploader* GetSender() const { return mSender; }
  uint64_t GetQueuedCount() const { return mQueue.Count(); }
  // What waits for the appender to be enabled, in order.
  const ZMetric* GetQueued(uint64_t _Index) const { return _Index < mQueue.Count() ? mQueue[_Index] : nullptr; }

private:
  void AddContextKeys(ZMetric* _Record);

  ZMutex mLock;
  ZString mDestinationTable{""};
  uint64_t mThreshold = 65536;
  uint64_t mFlushInterval;
  ZMetricUploader* mSender;
  uint8_t mEnabled = 1;
  uint8_t mEcho = 1;
  ZMetric* mSticky = nullptr;
  int32_t mSequence = 0;
  ZArray<ZMetric*> mQueue{16};
};

class ZMetricAppenderManager : public ZObject, public ZWorkerTask {
public:
  static ZMetricAppenderManager* GetInstance();
  static ZMetricAppenderManager* Find();
  static void DeleteInstance();
  ~ZMetricAppenderManager() override;

  ZMetricAppender* CreateAppender(const ZString& _ServiceUrl, uintptr_t _Option);
  // Flushes, removes and destroys it.
  void RemoveAppender(ZMetricAppender* _Appender);
  // Flushes every appender whose last send lies more than its interval ago.
  void FlushDue();
  // Every appender's sequence counter summed.
  int32_t GetMetricCount();
  uint64_t Count();
  void RunWorkerStep() override { FlushDue(); }

private:
  ZMetricAppenderManager() = default;

  ZArray<ZMetricAppender*> mAppenders{16};
  ZMutex mLock;
};
