// Usage tracking: per web service and per operation, the requests made, the bytes moved and the
// time taken, the pacing limits of the service metadata checked (advisory: an exceeded limit is
// logged, no request is held back), and statistics reported through a metric appender.
#pragma once

#include "ZArray.h"
#include "ZHashMap.h"
#include "ZMutex.h"
#include "ZObject.h"
#include "ZStatWindow.h"
#include "ZString.h"
#include "ZWorker.h"

#include <cstdint>

class ZMetricAppender;

// The counters of one resource: a service base URL, or a service URL followed by an operation.
class UsageTracker : public ZObject {
public:
  explicit UsageTracker(const ZString& _Key);
  ~UsageTracker() override = default;

  void SetPacingLimit(uint64_t _RequestsPerHour) { mPacingLimit = _RequestsPerHour; }
  uint64_t GetPacingLimit() const { return mPacingLimit; }
  void Record(uint64_t _BytesSent, uint64_t _BytesReceived, uint64_t _DurationMs);
  // The pacing check; the rate it computed (0 when it made none).
  uint64_t Update(uint64_t _NowMs);
  float GetRequestsPerSecond(uint64_t _NowMs) const;
  float GetBytesSentPerSecond(uint64_t _NowMs) const;
  float GetBytesReceivedPerSecond(uint64_t _NowMs) const;
  float GetBytesSentPerRequest() const;
  float GetBytesReceivedPerRequest() const;
  // The "nb_sessionStats" record, when requests were recorded since the last one.
  void WriteStatistics(ZMetricAppender* _Appender, uint64_t _NowMs);

  const ZString& GetKey() const { return mKey; }
  const ZString& GetResourceName() const { return mResourceName; }
  int32_t GetRequestCount() const { return mDurations.SamplesAdded(); }
  bool IsStatisticsPending() const { return mStatisticsPending != 0; }

private:
  float Elapsed(uint64_t _NowMs) const { return (float)(_NowMs - mFirstRequest); }

  ZStatWindow mSent{1};
  ZStatWindow mReceived{1};
  ZStatWindow mDurations{1};
  ZString mKey;
  ZString mResourceName;
  uint64_t mFirstRequest = 0;
  uint64_t mPacingLimit = 0;
  uint8_t mStatisticsPending = 0;
};

// One web service whose metadata switches usage tracking on.
class ServiceUsageTracker : public ZObject {
public:
  ServiceUsageTracker(const ZString& _Key, ZMutex& _RegistryLock);
  // Deletes its trackers and hands its appender back to the appender manager.
  ~ServiceUsageTracker() override;
  ServiceUsageTracker(const ServiceUsageTracker&) = delete;
  ServiceUsageTracker& operator=(const ServiceUsageTracker&) = delete;

  void Configure(bool _bEnabled, bool _bStatisticsEnabled, int64_t _StatisticsIntervalMs);
  // Switching on makes the appender ("nb_metrics", untracked uploads) once; switching off keeps it.
  void SetMetricsEnabled(bool _bEnabled);
  UsageTracker* GetResourceTracker(const ZString& _Url);
  void RecordRequest(const ZString& _Url, uint64_t _BytesSent, uint64_t _BytesReceived, uint64_t _DurationMs);
  void SetPacing(const ZString& _Url, uint64_t _RequestsPerHour);
  void Tick(uint64_t _NowMs);

  bool IsEnabled() const { return mEnabled != 0; }
  UsageTracker& GetServiceTracker() { return mService; }
  ZMetricAppender* GetMetricAppender() const { return mAppender; }
  const ZString& GetKey() const { return mService.GetKey(); }
  // Null when the URL has none yet.
  UsageTracker* FindResourceTracker(const ZString& _Url) const;

private:
  ZMutex& mLock;
  uint64_t mLastCheck;
  uint64_t mLastStatistics;
  int64_t mCheckInterval = 1000;
  int64_t mStatisticsInterval = 300000;
  UsageTracker mService;
  ZMetricAppender* mAppender = nullptr;
  uint8_t mEnabled = 0;
  uint8_t mStatisticsEnabled = 0;
  ZHashMap<ZString, UsageTracker*> mResources{16};
};

// The process-wide list of service trackers, keyed by service base URL.
class ServiceUsageRegistry : public ZObject, public ZWorkerTask {
public:
  static ServiceUsageRegistry* GetInstance();
  // Null when there is none.
  static ServiceUsageRegistry* Current();
  // Deletes every tracker, then the registry.
  static void Shutdown();

  // The tracker of the first entry whose key is a prefix of the text; null without registry.
  static ServiceUsageTracker* Find(const ZString& _Url);
  ServiceUsageTracker* GetOrCreate(const ZString& _ServiceUrl);
  void Remove(ServiceUsageTracker* _Tracker);
  void Tick();
  uint64_t Count();
  void RunWorkerStep() override { Tick(); }

private:
  struct FEntry {
    ZString mKey;
    ServiceUsageTracker* mTracker;
  };
  ServiceUsageRegistry() = default;
  ServiceUsageTracker* FindEntry(const ZString& _Url);
  ~ServiceUsageRegistry() override;

  ZArray<FEntry> mEntries{16};
  ZMutex mLock;
};
