// The online library's metric service for one address. Metrics are copied into a pending batch
// and posted together with the service's "AddMetrics" operation, through the running library.
#pragma once

#include "NimbrelMetric.h"
#include "ZURL.h"

#include <vector>

class ZMetricAppender {
public:
  explicit ZMetricAppender(const ZURL& _Url) : mUrl(_Url) {}

  const ZURL& GetURL() const { return mUrl; }
  // A new metric for the event (the caller owns it), or null for an empty name.
  NimbrelMetric* CreateMetric(const char* _Name) const;
  // Copies the metric's name and values into the pending batch.
  void AddMetric(const NimbrelMetric& _Metric);
  // Posts the pending batch when there is one and the library runs (else it stays pending);
  // false when nothing was posted.
  bool Flush();

  const std::vector<NimbrelMetric>& GetPending() const { return mPending; }

private:
  ZURL mUrl;
  std::vector<NimbrelMetric> mPending;
};
