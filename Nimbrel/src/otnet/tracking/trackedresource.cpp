/*
 * Keeps running figures for one URL and derives rates, pacing warnings and statistics records from
 * them. Record adds the samples, Update compares the hourly rate with the limit, and
 * WriteStatistics reports if something new came in. The number of duration samples serves as the
 * request count. There is no locking here; ServiceUsageTracker makes these calls under its lock.
 */
#include "UsageTracker.h"

#include "ZClock.h"
#include "ZLog.h"
#include "ZMetricAppender.h"

UsageTracker::UsageTracker(const ZString& _Key) : mKey(_Key) {
  const int64_t Slash = _Key.FindLast('/');
  // ".../Players" gives "Players". A key ending in a slash has nothing after it and becomes
  // "GLOBAL".
  const ZString After = Slash < 0 ? _Key : ((uint64_t)Slash + 1 < _Key.Length() ? _Key.Mid((uint64_t)Slash + 1) : ZString(""));
  mResourceName = After.IsEmpty() ? ZString("GLOBAL") : After;
}

void UsageTracker::Record(uint64_t _BytesSent, uint64_t _BytesReceived, uint64_t _DurationMs) {
  // Rates count from the first request, not from construction.
  if (mDurations.SamplesAdded() == 0) mFirstRequest = ZClock::NowMs();
  mSent.Add((float)_BytesSent);
  mReceived.Add((float)_BytesReceived);
  mDurations.Add((float)_DurationMs);
  // A recorded request is what the next statistics record reports.
  mStatisticsPending = 1;
}

uint64_t UsageTracker::Update(uint64_t _NowMs) {
  // A limit of 0 means no pacing, and a single request gives no rate.
  if (mPacingLimit == 0 || mDurations.SamplesAdded() < 2) return 0;
  // Within the first millisecond the rate has no meaning yet.
  if (_NowMs <= mFirstRequest) return 0;
  // 10 requests in 60000 ms make 10 * 1000 / 60000 * 3600 = 600 per hour.
  const float Rate = (float)mDurations.SamplesAdded() * 1000.0f / Elapsed(_NowMs) * 3600.0f;
  const uint64_t PerHour = (uint64_t)Rate;
  // This only logs, again at each check while the average stays above the limit; no request is
  // held back.
  if (PerHour > mPacingLimit) {
    ZLOG(ZLOG_Warn, "UsageTracker::Update", "Resource '%s' exceeded pacing - %d vs %d reqs/hr", mKey.CStr(), (int32_t)PerHour,
         (int32_t)mPacingLimit);
  }
  return PerHour;
}

float UsageTracker::GetRequestsPerSecond(uint64_t _NowMs) const {
  // Returns 0 until time has passed, which avoids a division by zero.
  return _NowMs > mFirstRequest ? (float)mDurations.SamplesAdded() * 1000.0f / Elapsed(_NowMs) : 0.0f;
}
float UsageTracker::GetBytesSentPerSecond(uint64_t _NowMs) const {
  return _NowMs > mFirstRequest ? mSent.Total() * 1000.0f / Elapsed(_NowMs) : 0.0f;
}
float UsageTracker::GetBytesReceivedPerSecond(uint64_t _NowMs) const {
  return _NowMs > mFirstRequest ? mReceived.Total() * 1000.0f / Elapsed(_NowMs) : 0.0f;
}
float UsageTracker::GetBytesSentPerRequest() const {
  return mSent.SamplesAdded() ? mSent.Total() / (float)mSent.SamplesAdded() : 0.0f;
}
float UsageTracker::GetBytesReceivedPerRequest() const {
  return mReceived.SamplesAdded() ? mReceived.Total() / (float)mReceived.SamplesAdded() : 0.0f;
}

void UsageTracker::WriteStatistics(ZMetricAppender* _Appender, uint64_t _NowMs) {
  // Without a request since the last record nothing is written. The totals aren't reset, so each
  // record covers everything since the first request.
  if (!_Appender || !mStatisticsPending) return;
  ZMetric* Record = _Appender->NewMetric("nb_sessionStats");
  Record->SetString("s_ResourceName", mResourceName);
  Record->SetInt32("i32_TotalBytesSent", (int32_t)mSent.Total());
  Record->SetInt32("i32_TotalBytesReceived", (int32_t)mReceived.Total());
  Record->SetInt32("i32_TotalRequests", mDurations.SamplesAdded());
  // The manager's overall count, not this resource's.
  Record->SetInt32("i32_TotalMetrics", ZMetricAppenderManager::GetInstance()->GetMetricCount());
  Record->SetInt32("i32_MaxBytesSent", (int32_t)mSent.Maximum());
  Record->SetInt32("i32_MinBytesSent", (int32_t)mSent.Minimum());
  Record->SetInt32("i32_MaxBytesReceived", (int32_t)mReceived.Maximum());
  Record->SetInt32("i32_MinBytesReceived", (int32_t)mReceived.Minimum());
  Record->SetDouble("f_RequestsPerSecond", GetRequestsPerSecond(_NowMs));
  Record->SetDouble("f_BytesPerSecondSent", GetBytesSentPerSecond(_NowMs));
  Record->SetDouble("f_BytesPerSecondReceived", GetBytesReceivedPerSecond(_NowMs));
  Record->SetDouble("f_BytesPerRequestSent", GetBytesSentPerRequest());
  Record->SetDouble("f_BytesPerRequestReceived", GetBytesReceivedPerRequest());
  _Appender->Append(Record);
  // Append doesn't take the record over, so it is freed here.
  delete Record;
  mStatisticsPending = 0;
}
