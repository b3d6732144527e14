// The online subsystem over the online library: it starts and stops the library and gives the
// engine's metric appenders their sockets and metric service (MetricOnlineServices.h).
#pragma once

#include "CoreTypes.h"
#include "MetricOnlineServices.h"
#include "PlatformManager.h"
#include "UnArray.h"
#include "UnString.h"

// Where the services host is configured: [NimbrelSubsystem] ServicesHost of the engine ini.
#define NIMBREL_CONFIG_SECTION TEXT("NimbrelSubsystem")
#define NIMBREL_SERVICES_HOST_KEY TEXT("ServicesHost")
// The host used when none is configured.
#define NIMBREL_DEFAULT_SERVICES_HOST TEXT("services.nimbrel.invalid")

class FNimbrelSubsystem : public IMetricOnlineHook {
public:
  // Start-up: makes the subsystem and registers it as the engine's online hook. StaticExit stops
  // the library and takes the hook back. Both may be called again.
  static void StaticInit();
  static void StaticExit();
  // Null outside StaticInit .. StaticExit.
  static FNimbrelSubsystem* Get();

  // Starts the online library with the configured services host; false when it does not start.
  UBOOL StartLibrary();
  void StopLibrary();
  FString GetConfiguredServicesHost() const;

  IMetricSocket* CreateSocket() override;
  void ReleaseSocket(IMetricSocket* _Socket) override;
  UBOOL IsLibraryRunning() override;
  FString GetServicesHost() override;
  FString ParseURL(const FString& _Url) override;
  std::shared_ptr<IOnlineMetricService> CreateMetricService(const FString& _Url) override;

  // Sockets handed out and not yet released.
  INT NumSocketsOut() const { return mSocketsOut; }

  // The leaderboard calls the platform layer passed on, one line each ("GetScoreByChallenge 4");
  // the library has no leaderboard service yet, so each is answered at once as failed.
  TArray<FString> mLeaderboardCalls;

private:
  INT mSocketsOut = 0;
};

// A player-statistics record as the services take it: keys with their type prefix, in order.
class FNimbrelPlayerStatistics : public IOnlinePlayerStatistics {
public:
  struct FEntry {
    FString Key;
    FString Value;
  };
  TArray<FEntry> mEntries;

  void AddInteger(const ANSICHAR* _Key, INT _Value) override;
  void AddFloat(const ANSICHAR* _Key, FLOAT _Value) override;
  void AddBoolean(const ANSICHAR* _Key, UBOOL _bValue) override;
};
