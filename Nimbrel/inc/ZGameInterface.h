// The library's platform layer around the game's configuration object: it checks the services'
// address, starts the TLS client, Winsock and Steam, pumps Steam's callbacks on the worker (the
// worker's platform step), routes the library's log lines to the game and shuts the platform down
// as the worker's last act. One lives in the library's root object.
#pragma once

#include "ZGameConfig.h"
#include "ZObject.h"
#include "ZWorker.h"

#include <atomic>
#include <cstdint>

struct ZError;

class ZGameInterface : public ZObject, public ZWorkerTask {
public:
  ZGameInterface() = default;
  ~ZGameInterface() override;
  ZGameInterface(const ZGameInterface&) = delete;
  ZGameInterface& operator=(const ZGameInterface&) = delete;

  // Links the game's configuration, starts the platform and takes the library's error
  // notification; the platform start's result (0).
  int32_t Initialize(ZGameConfig* _GameConfig);
  int32_t PlatformInit(ZGameConfig* _GameConfig);
  // Steam's callback pump (the worker's platform step).
  virtual void Update();
  // To the linked game, else to the debugger output.
  void Log(int32_t _Level, const char* _Origin, const char* _Line);
  // Unlinks the game and shuts down what the start-up started (Steam, Winsock).
  void Shutdown();

  static const char* GetPlatformName() { return "steam"; }
  ZGameConfig* GetGameConfig() const { return mGameConfig.load(); }
  bool IsPlatformReady() const { return mPlatformReady != 0; }
  // The interface linked now; null outside Initialize .. Shutdown.
  static ZGameInterface* GetLinked();
  // The linked game's configuration, and whether it is a retail build (false without one).
  static ZGameConfig* GetLinkedConfig() {
    ZGameInterface* Linked = GetLinked();
    return Linked ? Linked->GetGameConfig() : nullptr;
  }
  static bool IsRetailGame() {
    ZGameConfig* Config = GetLinkedConfig();
    return Config && Config->IsRetail();
  }
  // The library's error notification: "NB Error %s: %s" at level Error.
  static void OnLibraryError(void* _UserData, uint64_t _ThreadId, const ZError& _Error);

  // What the start-up started, for the process.
  static bool IsWinsockStarted();
  static bool IsSteamStarted();

  void RunWorkerStep() override { Update(); }
  void EndWorker() override { Shutdown(); }

private:
  std::atomic<ZGameConfig*> mGameConfig{nullptr};
  uint8_t mPlatformReady = 0;
};
