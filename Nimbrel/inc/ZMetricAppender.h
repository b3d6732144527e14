// The online library's metric service for one address. Metrics are copied into a pending batch
// and posted together with the service's "AddMetrics" operation. This client posts in memory: each
// post is kept, in order, for whoever wants to see what was sent.
#pragma once

#include "NimbrelMetric.h"
#include "ZURL.h"

#include <string>
#include <vector>

class ZMetricAppender {
public:
  struct Post {
    std::string mUrl;
    std::string mOperation;
    std::vector<NimbrelMetric> mMetrics;
  };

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
  const std::vector<Post>& GetPosts() const { return mPosts; }

private:
  ZURL mUrl;
  std::vector<NimbrelMetric> mPending;
  std::vector<Post> mPosts;
};
