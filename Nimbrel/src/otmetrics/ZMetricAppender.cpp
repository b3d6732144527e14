#include "ZMetricAppender.h"

#include "Nimbrel.h"

#include <utility>

NimbrelMetric* ZMetricAppender::CreateMetric(const char* _Name) const {
  if (!_Name || !*_Name) return nullptr;
  return new NimbrelMetric(_Name);
}

void ZMetricAppender::AddMetric(const NimbrelMetric& _Metric) { mPending.push_back(_Metric); }

bool ZMetricAppender::Flush() {
  Nimbrel* Library = Nimbrel::GetInstance();
  if (mPending.empty() || !Library) return false;
  std::vector<NimbrelMetric> Batch = std::move(mPending);
  mPending.clear();
  Library->Post(mUrl, "AddMetrics", std::move(Batch));
  return true;
}
