#include "Nimbrel.h"

#include "PlayerAccountManager.h"
#include "ZClientInfo.h"
#include "ZErrorRegistry.h"
#include "ZHttpSystem.h"
#include "ZLog.h"
#include "ZObjectAccessor.h"
#include "ZSocket.h"
#include "ZSocketManager.h"
#include "ZThread.h"
#include "ZWorker.h"
#include "psock.h"

#include <cstdio>
#include <utility>

namespace {

std::unique_ptr<Nimbrel>& Instance() {
  static std::unique_ptr<Nimbrel> GInstance;
  return GInstance;
}

bool IsServicesAddress(const char* _Text) {
  if (!_Text) return false;
  const ZUrl Url(_Text);
  return Url.IsValid() && (Url.GetScheme().Equals("https") || Url.GetScheme().Equals("http"));
}

}  // namespace

Nimbrel* Nimbrel::GetInstance() { return Instance().get(); }

Nimbrel* Nimbrel::Start(ZGameConfig* _GameConfig, const NimbrelConfig& _Config) {
  Stop();
  if (!_GameConfig || !IsServicesAddress(_GameConfig->GetServerBaseUrl())) return nullptr;
  Instance().reset(new Nimbrel);
  Nimbrel* Library = Instance().get();
  Library->mPlatform.Initialize(_GameConfig);
  Library->mGameConfig = _GameConfig;
  if (!_GameConfig->IsRetail() && !_Config.mLogFile.empty()) {
    ZLog::GetInstance()->StartLog(ZLOG_Debug, _Config.mLogFile.c_str());
  }
  if (!psock_init()) {
    printf("ZNimbrel::Initialize - ERROR: psock was not initialized properly.\n");
    printf("ZNimbrel::Initialize - ERROR: GameInterface was not initialized properly.\n");
    fflush(stdout);
    Library->mPlatform.Shutdown();
    Instance().reset();
    return nullptr;
  }
  psock_set_error_callback(&ZSocket::ReportPlatformError);
  // Every process-wide manager exists before the worker runs, so the worker never makes one, and
  // the log and the error registry outlive the managers that write to them.
  ZLog::GetInstance();
  ZErrorRegistry::GetInstance();
  ZObjectAccessor::GetInstance();
  ZSocketManager::GetInstance();
  ZHttpSystem::GetInstance();
  ZClientInfo::GetInstance();
  PlayerAccountManager::GetInstance();
  ZWorker* Worker = ZWorker::GetInstance();
  Worker->SetTask(ZWorker::Step_PlatformCallbacks, &Library->mPlatform);
  Worker->Start();
  Worker->SetWaitPeriod(ZWorker::DefaultWaitPeriod);
  Worker->SetPriority(_GameConfig->GetWorkerPriority());
  return Library;
}

void Nimbrel::Stop() {
  if (Instance()) PlayerAccountManager::GetInstance()->ClearPlayers();
  if (ZWorker* Worker = ZWorker::Find()) {
    const bool bRan = Worker->IsStarted();
    Worker->Stop();
    Worker->Join();
    // A worker whose thread never ran still ends as one: the instances, the sockets, the platform.
    if (!bRan) Worker->End();
    ZWorker::Destroy();
    ZClientInfo::DeleteInstance();
  }
  Instance().reset();
}

void Nimbrel::Update() {
  if (!GetInstance()) return;
  PlayerAccountManager::GetInstance()->Update();
  if (ZWorker* Worker = ZWorker::Find()) Worker->DispatchCallbacks();
}

std::string Nimbrel::GetServicesHost() const {
  const ZUrl Url(mGameConfig ? mGameConfig->GetServerBaseUrl() : "");
  return Url.GetHost().IsEmpty() ? std::string() : std::string(Url.GetHost().CStr());
}

std::unique_ptr<ZMetricAppender> Nimbrel::CreateMetricAppender(const ZURL& _Url) const {
  if (_Url.GetHost().IsEmpty() || (!_Url.GetScheme().Equals("https") && !_Url.GetScheme().Equals("http"))) return nullptr;
  return std::make_unique<ZMetricAppender>(_Url);
}

void Nimbrel::Post(const ZURL& _Url, const char* _Operation, std::vector<NimbrelMetric> _Metrics) {
  mPosts.push_back({URLToString(_Url), _Operation ? _Operation : "", std::move(_Metrics)});
}
