#include "Nimbrel.h"

#include <utility>

namespace {

std::unique_ptr<Nimbrel>& Instance() {
  static std::unique_ptr<Nimbrel> GInstance;
  return GInstance;
}

}  // namespace

Nimbrel* Nimbrel::GetInstance() { return Instance().get(); }

Nimbrel* Nimbrel::Start(const NimbrelConfig& _Config) {
  Stop();
  ZURL Probe;
  if (_Config.mServicesHost.empty() || !Probe.Parse(("https://" + _Config.mServicesHost + "/").c_str()) ||
      Probe.mPath != "/") {
    return nullptr;
  }
  Instance().reset(new Nimbrel(_Config));
  return Instance().get();
}

void Nimbrel::Stop() { Instance().reset(); }

std::unique_ptr<ZMetricAppender> Nimbrel::CreateMetricAppender(const ZURL& _Url) const {
  if (_Url.mHost.empty() || (_Url.mScheme != "https" && _Url.mScheme != "http")) return nullptr;
  return std::make_unique<ZMetricAppender>(_Url);
}

void Nimbrel::Post(const ZURL& _Url, const char* _Operation, std::vector<NimbrelMetric> _Metrics) {
  mPosts.push_back({_Url.ToString(), _Operation ? _Operation : "", std::move(_Metrics)});
}
