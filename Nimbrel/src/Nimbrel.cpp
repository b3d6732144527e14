#include "Nimbrel.h"

#include "PlayerAccountManager.h"
#include "UsageTracker.h"
#include "ZClientInfo.h"
#include "ZErrorRegistry.h"
#include "ZHttpSystem.h"
#include "ZLog.h"
#include "ZMetricAppender.h"
#include "ZObjectAccessor.h"
#include "ZResultCode.h"
#include "ZSocket.h"
#include "ZSocketManager.h"
#include "ZThread.h"
#include "ZWorker.h"
#include "psock.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t GPreInitState = ZRESULT_NotInitialized;
ZNimbrel* GInstance = nullptr;

// The base URL and a path with one "/" between them, whether or not either brings its own.
ZString JoinBase(const ZString& _Base, const char* _Path) {
  const bool bBaseSlash = _Base.EndsWith("/");
  const bool bPathSlash = _Path[0] == '/';
  if (bBaseSlash && bPathSlash) return _Base + (_Path + 1);
  if (!bBaseSlash && !bPathSlash) return _Base + "/" + _Path;
  return _Base + _Path;
}

void Print(const char* _Text) {
  fputs(_Text, stdout);
  fflush(stdout);
}

}  // namespace

bool ZNimbrel::IsPreInitialized() { return GPreInitState != ZRESULT_NotInitialized; }

int32_t ZNimbrel::PreInitialize(const ZAllocator* _Allocator) {
  if (GPreInitState != ZRESULT_NotInitialized) {
    Print("ZNimbrel::PreInitialize - ERROR: PreInitialize() has already been called.\n");
    return ZRESULT_AlreadyInitialized;
  }
  if (!_Allocator) return ZRESULT_NullPtr;
  ZSetAllocator(_Allocator);
  // The platform's pre-initialisation has nothing to do here.
  const int32_t Result = ZRESULT_Ok;
  ZSetAllocator(nullptr);
  GPreInitState = Result;
  return Result;
}

int32_t ZNimbrel::Initialize(const ZAllocator* _Allocator, ZGameConfig* _GameInterface) {
  if (GPreInitState == ZRESULT_NotInitialized) {
    Print("ZNimbrel::Initialize - ERROR: PreInitialize() has not been called.\n");
    return ZRESULT_NotInitialized;
  }
  if (GInstance) {
    Print("ZNimbrel::Initialize - ERROR: Initialize() has already been called.\n");
    return ZRESULT_AlreadyInitialized;
  }
  if (!_Allocator || !_GameInterface) return ZRESULT_NullPtr;
  ZSetAllocator(_Allocator);
  GInstance = new ZNimbrel;
  int32_t Result = GInstance->mPlatform.Initialize(_GameInterface);
  if (Result == ZRESULT_Ok) {
    GInstance->mGameInterface = _GameInterface;
    if (!_GameInterface->IsRetail()) ZLog::GetInstance()->StartLog(ZLOG_Debug, "log.txt");
    if (psock_init()) {
      psock_set_error_callback(&ZSocket::ReportPlatformError);
      // Every process-wide manager exists before the worker runs, so the worker never makes one;
      // the log and the error registry outlive the managers that write to them.
      ZLog::GetInstance();
      ZErrorRegistry::GetInstance();
      ZObjectAccessor::GetInstance();
      ZSocketManager::GetInstance();
      ZHttpSystem::GetInstance();
      ZMetricAppenderManager* Metrics = ZMetricAppenderManager::GetInstance();
      ServiceUsageRegistry* Usage = ServiceUsageRegistry::GetInstance();
      ZClientInfo::GetInstance();
      PlayerAccountManager::GetInstance();
      ZWorker* Worker = ZWorker::GetInstance();
      Worker->SetTask(ZWorker::Step_MetricsTimers, Metrics);
      Worker->SetTask(ZWorker::Step_PlatformCallbacks, &GInstance->mPlatform);
      Worker->SetTask(ZWorker::Step_UsageTracking, Usage);
      Worker->Start();
      Worker->SetWaitPeriod(ZWorker::DefaultWaitPeriod);
      Worker->SetPriority(_GameInterface->GetWorkerPriority());
      return ZRESULT_Ok;
    }
    Print("ZNimbrel::Initialize - ERROR: psock was not initialized properly.\n");
    GInstance->mGameInterface = nullptr;
    Result = ZRESULT_NotInitialized;
  }
  Print("ZNimbrel::Initialize - ERROR: GameInterface was not initialized properly.\n");
  delete GInstance;
  GInstance = nullptr;
  ZSetAllocator(nullptr);
  return Result;
}

int32_t ZNimbrel::Shutdown() {
  if (!GInstance) {
    Print("ZNimbrel::Shutdown - ERROR: Initialization failed.");
    return ZRESULT_NotInitialized;
  }
  PlayerAccountManager::GetInstance()->ClearPlayers();
  GInstance->mClients.DestroyAll();
  ZWorker* Worker = ZWorker::Find();
  if (Worker) {
    // The usage registry and the metrics manager go before the worker's last passes could reach them.
    Worker->SetTask(ZWorker::Step_UsageTracking, nullptr);
    Worker->SetTask(ZWorker::Step_MetricsTimers, nullptr);
  }
  ServiceUsageRegistry::Shutdown();
  if (Worker) {
    const bool bRan = Worker->IsStarted();
    Worker->Stop();
    Worker->Join();
    // A worker whose thread never ran still ends as one: the instances, the sockets, the platform.
    if (!bRan) Worker->End();
    ZWorker::Destroy();
  }
  ZMetricAppenderManager::DeleteInstance();
  ZClientInfo::DeleteInstance();
  GInstance->mGameInterface = nullptr;
  delete GInstance;
  GInstance = nullptr;
  ZSetAllocator(nullptr);
  return ZRESULT_Ok;
}

int32_t ZNimbrel::Update() {
  if (!GInstance) return ZRESULT_Ok;
  PlayerAccountManager::GetInstance()->Update();
  if (ZWorker* Worker = ZWorker::Find()) Worker->DispatchCallbacks();
  return ZRESULT_Ok;
}

ZNimbrel* ZNimbrel::GetInstance() { return GInstance; }

ZString ZNimbrel::ComposeServiceUrl(const char* _Url) const {
  const char* Text = _Url ? _Url : "";
  if (strncmp(Text, "http", 4) == 0) return ZString(Text);
  return JoinBase(ZString(mGameInterface ? mGameInterface->GetServerBaseUrl() : ""), Text);
}

ZWebServiceClient* ZNimbrel::CreateWebServiceClient(const char* _Url, const ZWebServiceCompletion& _Completion,
                                                    const char* const* _Headers, int32_t _Count, bool _bMetrics) {
  return mClients.Create(ComposeServiceUrl(_Url).CStr(), _Completion, _Headers, _Count, _bMetrics);
}

ZWebServiceClient* ZNimbrel::CreateGameWebServiceClient(const ZWebServiceCompletion& _Completion, const char* const* _Headers,
                                                        int32_t _Count) {
  if (!mGameInterface) return nullptr;
  return CreateWebServiceClient(mGameInterface->GetGamePath(), _Completion, _Headers, _Count, true);
}

ZWebServiceClient* ZNimbrel::GetGameWebServiceClient() {
  if (!mGameInterface) return nullptr;
  const char* Path = mGameInterface->GetGamePath();
  return mClients.Find(ZUrl(JoinBase(ZString(mGameInterface->GetServerBaseUrl()), Path ? Path : "").CStr()));
}
