// The online library: one instance while it runs, none otherwise. Its start-up starts the platform
// socket layer, the log ("log.txt" in the current folder) and the worker thread; its stop ends the
// worker, which destroys the library's process-wide instances. The services have no HTTP transport
// yet: what they post is kept, in order, on the instance.
#pragma once

#include "ZMetricAppender.h"
#include "ZURL.h"

#include <memory>
#include <string>
#include <vector>

struct NimbrelConfig {
  // The host of the online services (the default endpoints live there).
  std::string mServicesHost;
  // The library's log file; empty: no file.
  std::string mLogFile = "log.txt";
};

class Nimbrel {
public:
  struct PostRecord {
    std::string mUrl;
    std::string mOperation;
    std::vector<NimbrelMetric> mMetrics;
  };

  // Null while the library is not running.
  static Nimbrel* GetInstance();
  // Starts the library (a running one is stopped first); null when the configuration has no
  // usable services host or the socket layer does not start.
  static Nimbrel* Start(const NimbrelConfig& _Config);
  // Stops the worker and waits for its end.
  static void Stop();

  const std::string& GetServicesHost() const { return mConfig.mServicesHost; }
  // The library's URL form of a text, and back.
  bool ParseURL(const char* _Text, ZURL& _Out) const {
    _Out.Parse(_Text);
    return _Out.IsValid();
  }
  std::string URLToString(const ZURL& _Url) const {
    const ZString Text = _Url.ToString();
    return Text.IsEmpty() ? std::string() : std::string(Text.CStr());
  }
  // A metric service for a web address (http or https), or null.
  std::unique_ptr<ZMetricAppender> CreateMetricAppender(const ZURL& _Url) const;

  // Sends an operation of a service with its metrics.
  void Post(const ZURL& _Url, const char* _Operation, std::vector<NimbrelMetric> _Metrics);
  const std::vector<PostRecord>& GetPosts() const { return mPosts; }

private:
  explicit Nimbrel(const NimbrelConfig& _Config) : mConfig(_Config) {}

  NimbrelConfig mConfig;
  std::vector<PostRecord> mPosts;
};
