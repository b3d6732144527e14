// The online library's entry point. The engine side pre-initialises it with the allocator every
// library allocation goes through, initialises it with the game interface (the platform, the log
// unless the game is retail, the socket layer, the process-wide managers and the worker thread,
// in that order), updates it once per frame on the game thread, creates its web-service clients
// through it and shuts it down, newest first. One instance exists while it is initialised.
#pragma once

#include "ZGameConfig.h"
#include "ZGameInterface.h"
#include "ZObject.h"
#include "ZURL.h"
#include "ZWebServiceClient.h"

#include <cstdint>

class ZNimbrel : public ZObject {
public:
  static int32_t PreInitialize(const ZAllocator* _Allocator);
  static int32_t Initialize(const ZAllocator* _Allocator, ZGameConfig* _GameInterface);
  static int32_t Shutdown();
  // The per-frame work: the player accounts, then every queued completion.
  static int32_t Update();
  // Null while the library is not initialised.
  static ZNimbrel* GetInstance();
  // Whether PreInitialize has run (the process's first call only).
  static bool IsPreInitialized();

  ZGameConfig* GetGameInterface() const { return mGameInterface; }
  ZGameInterface* GetPlatform() { return &mPlatform; }
  ZWebServiceClientManager* GetClientManager() { return &mClients; }

  // A text starting with "http" is a URL; any other is a path under the server base URL.
  ZWebServiceClient* CreateWebServiceClient(const char* _Url, const ZWebServiceCompletion& _Completion,
                                            const char* const* _Headers, int32_t _Count, bool _bMetrics);
  // The game's own service (the game path), with metrics; null without a game interface.
  ZWebServiceClient* CreateGameWebServiceClient(const ZWebServiceCompletion& _Completion, const char* const* _Headers,
                                                int32_t _Count);
  ZWebServiceClient* GetGameWebServiceClient();
  ZWebServiceClient* FindWebServiceClient(const ZUrl& _Url) { return mClients.Find(_Url); }
  void AddRefWebServiceClient(ZWebServiceClient* _Client) { mClients.AddRef(_Client); }
  void ReleaseWebServiceClient(ZWebServiceClient* _Client) { mClients.Release(_Client, false); }
  // The service URL a text names (before the manager adds the final "/").
  ZString ComposeServiceUrl(const char* _Url) const;

  ~ZNimbrel() override = default;

private:
  ZNimbrel() = default;

  ZGameConfig* mGameInterface = nullptr;
  ZGameInterface mPlatform;
  ZWebServiceClientManager mClients;
};

// The client manager's lock, the library's outermost: a metric upload copies the headers of the
// client it finds under it, so every path that can upload (appenders, the worker's flushes and
// usage statistics) takes it before its own lock. Nothing while the library is down.
class ZScopedClientsLock {
public:
  ZScopedClientsLock() {
    if (ZNimbrel* Library = ZNimbrel::GetInstance()) {
      mLock = &Library->GetClientManager()->GetLock();
      mLock->Lock();
    }
  }
  ~ZScopedClientsLock() {
    if (mLock) mLock->Unlock();
  }
  ZScopedClientsLock(const ZScopedClientsLock&) = delete;
  ZScopedClientsLock& operator=(const ZScopedClientsLock&) = delete;

private:
  ZMutex* mLock = nullptr;
};
