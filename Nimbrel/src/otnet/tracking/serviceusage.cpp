/*
 * Counts requests and bytes per service and per resource URL, checks them against pacing limits
 * and sends out statistics. The registry maps a URL to its service's tracker by prefix;
 * RecordRequest feeds the counters, and the registry's Tick drives checks and statistics. All
 * trackers share the registry's mutex and lock it again in nested calls, so it must be recursive.
 * Where appenders are involved, the registry takes the clients lock before its own.
 */
#include "UsageTracker.h"

#include "Nimbrel.h"
#include "ZClock.h"
#include "ZMetricAppender.h"

namespace {

// Null before the first GetInstance and after Shutdown. The registry's mutex doesn't cover this
// pointer, so neither call may overlap with other use.
ServiceUsageRegistry* GRegistry = nullptr;

}  // namespace

// ---- one service ----

ServiceUsageTracker::ServiceUsageTracker(const ZString& _Key, ZMutex& _RegistryLock)
    : mLock(_RegistryLock), mLastCheck(ZClock::NowMs()), mLastStatistics(mLastCheck), mService(_Key) {}

ServiceUsageTracker::~ServiceUsageTracker() {
  for (ZHashMap<ZString, UsageTracker*>::Iterator It = mResources.Begin(); !It.IsEnd(); It.Next()) delete It.Value();
  mResources.Clear();
  if (mAppender) {
    // The manager may be gone by now, hence Find and the null check.
    if (ZMetricAppenderManager* Manager = ZMetricAppenderManager::Find()) Manager->RemoveAppender(mAppender);
  }
}

void ServiceUsageTracker::Configure(bool _bEnabled, bool _bStatisticsEnabled, int64_t _StatisticsIntervalMs) {
  ZScopedLock Lock(mLock);
  mEnabled = _bEnabled ? 1 : 0;
  SetMetricsEnabled(_bStatisticsEnabled);
  mStatisticsInterval = _StatisticsIntervalMs;
}

void ServiceUsageTracker::SetMetricsEnabled(bool _bEnabled) {
  ZScopedLock Lock(mLock);
  mStatisticsEnabled = _bEnabled ? 1 : 0;
  // Switching off keeps the appender for later reuse; Tick checks mStatisticsEnabled as well.
  if (!_bEnabled || mAppender) return;
  mAppender = ZMetricAppenderManager::GetInstance()->CreateAppender(mService.GetKey(), 0);
  // Its own uploads are not counted as the service's usage.
  mAppender->GetSender()->SetTracking(false);
  mAppender->SetDestinationTable("nb_metrics");
}

UsageTracker* ServiceUsageTracker::FindResourceTracker(const ZString& _Url) const {
  ZScopedLock Lock(mLock);
  UsageTracker** Found = mResources.FindValue(_Url);
  return Found ? *Found : nullptr;
}

UsageTracker* ServiceUsageTracker::GetResourceTracker(const ZString& _Url) {
  ZScopedLock Lock(mLock);
  if (UsageTracker** Found = mResources.FindValue(_Url)) return *Found;
  UsageTracker* Tracker = new UsageTracker(_Url);
  mResources.Insert(_Url, Tracker);
  return Tracker;
}

void ServiceUsageTracker::RecordRequest(const ZString& _Url, uint64_t _BytesSent, uint64_t _BytesReceived,
                                        uint64_t _DurationMs) {
  ZScopedLock Lock(mLock);
  // While disabled, no resource tracker is created either.
  if (!mEnabled) return;
  mService.Record(_BytesSent, _BytesReceived, _DurationMs);
  // Each request counts twice, in the service's total and for its URL.
  GetResourceTracker(_Url)->Record(_BytesSent, _BytesReceived, _DurationMs);
}

void ServiceUsageTracker::SetPacing(const ZString& _Url, uint64_t _RequestsPerHour) {
  ZScopedLock Lock(mLock);
  // Creates the tracker if needed, so a limit can precede the first request.
  GetResourceTracker(_Url)->SetPacingLimit(_RequestsPerHour);
}

void ServiceUsageTracker::Tick(uint64_t _NowMs) {
  ZScopedLock Lock(mLock);
  // The signed difference keeps a clock that stepped back harmless: 998 against 1000 gives -2, not
  // a huge number.
  const bool bCheck = (int64_t)(_NowMs - mLastCheck) >= mCheckInterval;
  const bool bStatistics = mAppender && (int64_t)(_NowMs - mLastStatistics) >= mStatisticsInterval && mStatisticsEnabled;
  if (bCheck) {
    // Set to now, so a long gap leads to one check and not to a series of them.
    mLastCheck = _NowMs;
    mService.Update(_NowMs);
  }
  if (bStatistics) {
    mLastStatistics = _NowMs;
    mService.WriteStatistics(mAppender, _NowMs);
  }
  for (ZHashMap<ZString, UsageTracker*>::Iterator It = mResources.Begin(); !It.IsEnd(); It.Next()) {
    if (bCheck) It.Value()->Update(_NowMs);
    if (bStatistics) It.Value()->WriteStatistics(mAppender, _NowMs);
  }
}

// ---- the registry ----

ServiceUsageRegistry* ServiceUsageRegistry::GetInstance() {
  if (!GRegistry) GRegistry = new ServiceUsageRegistry;
  return GRegistry;
}

ServiceUsageRegistry* ServiceUsageRegistry::Current() { return GRegistry; }

void ServiceUsageRegistry::Shutdown() {
  delete GRegistry;
  GRegistry = nullptr;
}

ServiceUsageRegistry::~ServiceUsageRegistry() {
  // Its trackers' appenders flush as they go.
  ZScopedClientsLock Clients;
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mEntries.Count(); ++i) delete mEntries[i].mTracker;
  mEntries.Clear();
}

ServiceUsageTracker* ServiceUsageRegistry::Find(const ZString& _Url) { return GRegistry ? GRegistry->FindEntry(_Url) : nullptr; }

// The first entry whose key begins the URL wins, so an earlier "svc/a" also catches "svc/a/b".
ServiceUsageTracker* ServiceUsageRegistry::FindEntry(const ZString& _Url) {
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mEntries.Count(); ++i) {
    if (_Url.StartsWith(mEntries[i].mKey)) return mEntries[i].mTracker;
  }
  return nullptr;
}

ServiceUsageTracker* ServiceUsageRegistry::GetOrCreate(const ZString& _ServiceUrl) {
  ZScopedLock Lock(mLock);
  if (ServiceUsageTracker* Found = FindEntry(_ServiceUrl)) return Found;
  // The tracker keeps a reference to mLock and must not outlive the registry.
  ServiceUsageTracker* Tracker = new ServiceUsageTracker(_ServiceUrl, mLock);
  mEntries.Append(FEntry{_ServiceUrl, Tracker});
  return Tracker;
}

void ServiceUsageRegistry::Remove(ServiceUsageTracker* _Tracker) {
  ZScopedLock Lock(mLock);
  for (ZArray<FEntry>::Iterator It = mEntries.Begin(); !It.IsEnd(); It.Next()) {
    if (It.Get().mTracker != _Tracker) continue;
    // Returns right after the removal, as the iterator isn't needed further. An unknown tracker is
    // not deleted.
    It.RemoveCurrent();
    delete _Tracker;
    return;
  }
}

void ServiceUsageRegistry::Tick() {
  const uint64_t Now = ZClock::NowMs();
  // Statistics go out through appenders.
  ZScopedClientsLock Clients;
  // Same lock order as in the destructor; reversing one of them could deadlock.
  ZScopedLock Lock(mLock);
  for (uint64_t i = 0; i < mEntries.Count(); ++i) {
    if (mEntries[i].mTracker->IsEnabled()) mEntries[i].mTracker->Tick(Now);
  }
}

uint64_t ServiceUsageRegistry::Count() {
  ZScopedLock Lock(mLock);
  return mEntries.Count();
}
