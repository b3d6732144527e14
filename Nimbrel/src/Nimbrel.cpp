#include "Nimbrel.h"

#include "ZClientInfo.h"
#include "ZLog.h"
#include "ZSocket.h"
#include "ZWorker.h"
#include "psock.h"

#include <utility>

namespace {

std::unique_ptr<Nimbrel>& Instance() {
  static std::unique_ptr<Nimbrel> GInstance;
  return GInstance;
}

// What the worker's end does, for a worker whose thread never ran.
void EndWithoutThread() {
  ZSingletonList::DestroyAll();
  psock_term();
}

}  // namespace

Nimbrel* Nimbrel::GetInstance() { return Instance().get(); }

Nimbrel* Nimbrel::Start(const NimbrelConfig& _Config) {
  Stop();
  ZUrl Probe(("https://" + _Config.mServicesHost + "/").c_str());
  if (_Config.mServicesHost.empty() || !Probe.IsValid() || !Probe.GetPath().Equals("/") ||
      Probe.GetQueryText().HasContent() || Probe.GetHostAlias().HasContent() || Probe.GetPort() != 443 ||
      _Config.mServicesHost.find_first_of("@/?#:!") != std::string::npos) {
    return nullptr;
  }
  if (!psock_init()) return nullptr;
  psock_init_tls();
  psock_set_error_callback(&ZSocket::ReportPlatformError);
  if (!_Config.mLogFile.empty()) ZLog::GetInstance()->StartLog(ZLOG_Debug, _Config.mLogFile.c_str());
  ZClientInfo::GetInstance();
  ZWorker* Worker = ZWorker::GetInstance();
  Worker->Start();
  Worker->SetWaitPeriod(ZWorker::DefaultWaitPeriod);
  Instance().reset(new Nimbrel(_Config));
  return Instance().get();
}

void Nimbrel::Stop() {
  if (ZWorker* Worker = ZWorker::Find()) {
    const bool bRan = Worker->IsStarted();
    Worker->Stop();
    Worker->Join();
    ZWorker::Destroy();
    if (!bRan) EndWithoutThread();
    ZClientInfo::DeleteInstance();
  }
  Instance().reset();
}

std::unique_ptr<ZMetricAppender> Nimbrel::CreateMetricAppender(const ZURL& _Url) const {
  if (_Url.GetHost().IsEmpty() || (!_Url.GetScheme().Equals("https") && !_Url.GetScheme().Equals("http"))) return nullptr;
  return std::make_unique<ZMetricAppender>(_Url);
}

void Nimbrel::Post(const ZURL& _Url, const char* _Operation, std::vector<NimbrelMetric> _Metrics) {
  mPosts.push_back({URLToString(_Url), _Operation ? _Operation : "", std::move(_Metrics)});
}
