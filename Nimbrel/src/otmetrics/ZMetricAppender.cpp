#include "ZMetricAppender.h"

#include "Nimbrel.h"

#include <utility>

NimbrelMetric* ZMetricAppender::CreateMetric(const char* _Name) const {
  if (!_Name || !*_Name) return nullptr;
  return new NimbrelMetric(_Name);
}

void ZMetricAppender::AddMetric(const NimbrelMetric& _Metric) { mPending.push_back(_Metric); }

bool ZMetricAppender::Flush() {
  if (mPending.empty() || !Nimbrel::GetInstance()) return false;
  Post Sent;
  Sent.mUrl = mUrl.ToString();
  Sent.mOperation = "AddMetrics";
  Sent.mMetrics = std::move(mPending);
  mPending.clear();
  mPosts.push_back(std::move(Sent));
  return true;
}
