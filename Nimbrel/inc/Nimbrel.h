// The online library: one instance while it runs, none otherwise. Its start-up links the game's
// configuration through the platform layer (the services' address check, TLS, Winsock, Steam),
// starts the log ("log.txt" in the current folder, never for a retail game), the platform socket
// layer, the library's process-wide managers and the worker thread; its stop ends the worker,
// which destroys the managers and shuts the platform down. The services have no web-service client
// yet: what they post is kept, in order, on the instance.
#pragma once

#include "ZGameConfig.h"
#include "ZGameInterface.h"
#include "ZMetricAppender.h"
#include "ZURL.h"

#include <memory>
#include <string>
#include <vector>

struct NimbrelConfig {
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
  // Starts the library (a running one is stopped first); null without a game configuration, when
  // its services' address is no http or https URL, or when the socket layer does not start.
  static Nimbrel* Start(ZGameConfig* _GameConfig, const NimbrelConfig& _Config = NimbrelConfig());
  // Stops the worker and waits for its end.
  static void Stop();
  // The library's work on the game thread: the player accounts, then the queued completions.
  static void Update();

  ZGameConfig* GetGameInterface() const { return mGameConfig; }
  ZGameInterface* GetPlatform() { return &mPlatform; }
  // The host of the game configuration's services' address.
  std::string GetServicesHost() const;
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
  Nimbrel() = default;

  ZGameConfig* mGameConfig = nullptr;
  ZGameInterface mPlatform;
  std::vector<PostRecord> mPosts;
};
