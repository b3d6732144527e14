#include "NimbrelSubsystem.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Nimbrel.h"
#include "NimbrelGameConfig.h"
#include "PlatformManager.h"
#include "PlayerAccountManager.h"
#include "SteamAccount.h"
#include "UnConfig.h"
#include "UnOutputDevice.h"
#include "ZMetric.h"
#include "ZMetricAppender.h"
#include "ZSocket.h"
#include "psock.h"

#include <cstdlib>
#include <memory>

namespace {

// The metric sockets are the library's sockets, used without blocking as the library uses them:
// the connect and each send are bounded by the caller's time-outs.
class FNimbrelSocket : public IMetricSocket {
public:
  UBOOL IsConnected() override {
    if (!mSocket.IsHealthy()) return FALSE;
    // The peer sends nothing: something to read is its end (a byte it sent is dropped).
    if (psock_wait_readable(mSocket.GetPlatformSocket(), 0) == PSOCK_ErrNone) mSocket.ReadByte();
    return mSocket.IsConnected();
  }
  UBOOL Connect(const ANSICHAR* _Host, INT _Port, UBOOL _bSecure, UBOOL, INT _ConnectTimeoutMs,
                INT _SendTimeoutMs) override {
    mSocket.Close();
    mSendTimeoutMs = _SendTimeoutMs;
    // Each try waits up to 100 ms for the connection; without a time-out the library's own 30 s hold.
    const INT Tries = (_ConnectTimeoutMs > 0 ? _ConnectTimeoutMs : 30000) / 100 + 1;
    for (INT Try = 0; Try < Tries; ++Try) {
      if (mSocket.Connect(_Host, _Port, _bSecure != 0, true, 0, 0)) return TRUE;
      if (mSocket.HasFatalError() || !mSocket.IsConnecting()) return FALSE;
    }
    mSocket.Close();
    return FALSE;
  }
  UBOOL SendBuffer(const ANSICHAR* _Text) override {
    // Each try waits up to 100 ms: the send time-out gives the number of tries in a row.
    mSocket.SetFailureLimit(mSendTimeoutMs > 0);
    return mSocket.SendText(_Text);
  }
  void Close() override { mSocket.Close(); }

private:
  ZSocket mSocket;
  INT mSendTimeoutMs = 0;
};

class FNimbrelOnlineMetric : public IOnlineMetric {
public:
  explicit FNimbrelOnlineMetric(ZMetric* _Metric) : mMetric(_Metric) {}
  const ANSICHAR* GetName() const override { return mMetric->GetName().CStr(); }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override { mMetric->SetString(_Key, _Value); }
  void SetInt(const ANSICHAR* _Key, INT _Value) override { mMetric->SetInt32(_Key, _Value); }
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override { mMetric->SetInt64(_Key, _Value); }
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override { mMetric->SetDouble(_Key, _Value); }
  const ZMetric& GetMetric() const { return *mMetric; }

private:
  std::unique_ptr<ZMetric> mMetric;
};

// The metrics appender of the service's web-service client, looked up at each call: clients go
// with the library and come back with it.
class FNimbrelMetricService : public IOnlineMetricService {
public:
  explicit FNimbrelMetricService(const ZUrl& _Url) : mUrl(_Url) {}
  IOnlineMetric* CreateMetric(const ANSICHAR* _Name) override {
    ZMetricAppender* Appender = GetAppender();
    return Appender && _Name && *_Name ? new FNimbrelOnlineMetric(Appender->NewMetric(_Name)) : nullptr;
  }
  void AddMetric(const IOnlineMetric& _Metric) override {
    // Only this subsystem's metrics carry a library metric; the appender completes a copy.
    const auto* Ours = dynamic_cast<const FNimbrelOnlineMetric*>(&_Metric);
    ZMetricAppender* Appender = GetAppender();
    if (!Ours || !Appender) return;
    ZMetric Record(Ours->GetMetric());
    Appender->Append(&Record);
  }
  void Flush() override {
    if (ZMetricAppender* Appender = GetAppender()) Appender->Flush();
  }

private:
  ZMetricAppender* GetAppender() const {
    ZNimbrel* Library = ZNimbrel::GetInstance();
    ZWebServiceClient* Client = Library ? Library->FindWebServiceClient(mUrl) : nullptr;
    return Client ? Client->GetMetricAppender() : nullptr;
  }
  ZUrl mUrl;
};

// The library's blocks: the C runtime's heap, which every block the library made before its
// start-up and frees after its shut-down also came from.
void* OnlineAllocate(uint64_t _Size, const char*) { return malloc(_Size ? _Size : 1); }
void* OnlineReallocate(void* _Block, uint64_t _Size, const char*) { return realloc(_Block, _Size ? _Size : 1); }
void OnlineFree(void* _Block) { free(_Block); }
const ZAllocator GOnlineAllocator = {&OnlineAllocate, &OnlineReallocate, &OnlineFree};

std::unique_ptr<FNimbrelSubsystem> GSubsystem;
// It provides the engine's online hook while it is up.
FHookRegistration GProviding;
// And the platform manager's online layer.
FHookRegistration GProvidingPlatform;

// The platform manager's view of the online subsystem: the library's default player is the
// signed-in Steam account; the services are not usable yet (no web-service client).
class FNimbrelPlatformOnline : public IPlatformOnlineService {
public:
  UBOOL Init() override {
    debugf(TEXT("Initializing Nimbrel"));
    FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get();
    if (!Subsystem || (!Subsystem->IsLibraryRunning() && !Subsystem->StartLibrary())) return FALSE;
    debugf(TEXT("Nimbrel initialized"));
    return TRUE;
  }
  // The library's game-thread work: the game state once a second, the game time every frame, the
  // player accounts and the queued completions.
  void Tick(FLOAT _DeltaSeconds) override {
    if (!ZNimbrel::GetInstance()) return;
    FNimbrelGameConfig& Config = FNimbrelGameConfig::Get();
    Config.RefreshGameTime();
    mSinceRefresh += _DeltaSeconds;
    if (mSinceRefresh >= 1.f || !mbRefreshed) {
      mSinceRefresh = 0.f;
      mbRefreshed = TRUE;
      Config.RefreshGameState();
    }
    ZNimbrel::Update();
    // The platform's rule for the default player: the account of the logged-on Steam user.
    PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
    ISteamUser* User = SteamUser();
    if (User && Players->GetDefaultPlayerId().IsEmpty()) SetDefaultPlayerBySteamId(User->GetSteamID().ConvertToUint64());
  }
  UBOOL SetPublisherAndStart(UBroadcastPublisher* _Publisher) override {
    if (!_Publisher) return FALSE;
    _Publisher->SetChannel(BROADCAST_OnlineServices);
    mPublisher = _Publisher;
    return TRUE;
  }
  void LogOutAll() override {}
  // The platform's shut-down ends the library: its worker stops and is joined before the exit.
  void Shutdown() override {
    mPublisher = nullptr;
    if (FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get()) Subsystem->StopLibrary();
  }
  INT CheckServiceState(INT) override { return 0; }
  // Nobody is logged in, so no required service can be reached; asking for none is answered.
  INT GetRequiredServicesStatus(DWORD _Mask) override { return _Mask ? -1 : 1; }
  void RefreshServices() override {}
  void ReconnectServices() override {}
  void RetryServices() override {}
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override {
    ServiceAccount* Account = ZNimbrel::GetInstance() ? PlayerAccountManager::GetInstance()->GetPrimaryAccount() : nullptr;
    return Account ? FString(Account->GetDisplayName().CStr()) : FString();
  }
  UBOOL IsDefaultPlayerLoggedIn() override {
    ServiceAccount* Account = ZNimbrel::GetInstance() ? PlayerAccountManager::GetInstance()->GetPrimaryAccount() : nullptr;
    return Account && Account->IsSignedIn();
  }
  UBOOL IsDefaultPlayerOnline() override { return FALSE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  // The first player whose Steam account has the id becomes the default player.
  UBOOL SetDefaultPlayerBySteamId(QWORD _SteamId) override {
    if (!ZNimbrel::GetInstance() || !_SteamId) return FALSE;
    PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
    for (auto It = Players->GetPlayers(); !It.IsEnd(); It.Next()) {
      SteamAccount* Account = static_cast<SteamAccount*>(It.Get()->FindServiceAccount(PlayerAccountManager::SteamServiceId));
      if (Account && *Account->GetSteamIdValue() == _SteamId) return Players->SetDefaultPlayer(Account->GetId().CStr());
    }
    return FALSE;
  }
  IMetricSocket* CreateSocket() override {
    FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get();
    return Subsystem ? Subsystem->CreateSocket() : nullptr;
  }
  void ReleaseSocket(IMetricSocket* _Socket) override {
    if (FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get()) Subsystem->ReleaseSocket(_Socket);
  }
  void GetScoreByChallenge(INT _Id, FOnlineScoreCallback _Callback, void* _Context) override {
    Record(FString::Printf(TEXT("GetScoreByChallenge %d"), _Id));
    IPlatformOnlineService::GetScoreByChallenge(_Id, _Callback, _Context);
  }
  void UpdateScoreByChallenge(INT _Id, INT _Score, const ANSICHAR* _Text, FOnlineScoreCallback _Callback,
                              void* _Context) override {
    Record(FString::Printf(TEXT("UpdateScoreByChallenge %d %d"), _Id, _Score));
    IPlatformOnlineService::UpdateScoreByChallenge(_Id, _Score, _Text, _Callback, _Context);
  }
  void GetFriendsScoresByChallenge(INT _Id, INT _First, INT _Range, FOnlineRankingCallback _Callback,
                                   void* _Context) override {
    Record(FString::Printf(TEXT("GetFriendsScoresByChallenge %d %d %d"), _Id, _First, _Range));
    IPlatformOnlineService::GetFriendsScoresByChallenge(_Id, _First, _Range, _Callback, _Context);
  }
  void GetTopRankings(INT _Id, INT _First, INT _Range, FOnlineRankingCallback _Callback, void* _Context) override {
    Record(FString::Printf(TEXT("GetTopRankings %d %d %d"), _Id, _First, _Range));
    IPlatformOnlineService::GetTopRankings(_Id, _First, _Range, _Callback, _Context);
  }
  void GetLeaderboardBuckets(INT _Id, FOnlineBucketsCallback _Callback, void* _Context) override {
    Record(FString::Printf(TEXT("GetLeaderboardBuckets %d"), _Id));
    IPlatformOnlineService::GetLeaderboardBuckets(_Id, _Callback, _Context);
  }

private:
  static void Record(const FString& _Line) {
    if (FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get()) Subsystem->mLeaderboardCalls.AddItem(_Line);
  }
  UBroadcastPublisher* mPublisher = nullptr;
  FLOAT mSinceRefresh = 0.f;
  UBOOL mbRefreshed = FALSE;
};

}  // namespace

void FNimbrelSubsystem::StaticInit() {
  if (!GSubsystem) GSubsystem = std::make_unique<FNimbrelSubsystem>();
  if (!GProviding.IsActive()) {
    GProviding = GMetricOnlineHookProviders.Add([](IMetricOnlineHook*& _OutHook) {
      _OutHook = GSubsystem.get();
      return _OutHook != nullptr;
    });
  }
  if (!GProvidingPlatform.IsActive()) {
    GProvidingPlatform = UPlatformManager::OnlineFactory.Add([](IPlatformOnlineService*& _OutService) {
      _OutService = GSubsystem ? new FNimbrelPlatformOnline : nullptr;
      return _OutService != nullptr;
    });
  }
}

void FNimbrelSubsystem::StaticExit() {
  if (!GSubsystem) return;
  GSubsystem->StopLibrary();
  GProviding.Reset();
  GProvidingPlatform.Reset();
  GSubsystem.reset();
}

FNimbrelSubsystem* FNimbrelSubsystem::Get() { return GSubsystem.get(); }

void FNimbrelPlayerStatistics::AddInteger(const ANSICHAR* _Key, INT _Value) {
  mEntries.AddItem(FEntry{FString(TEXT("i32_")) + _Key, FString::Printf(TEXT("%d"), _Value)});
}

void FNimbrelPlayerStatistics::AddFloat(const ANSICHAR* _Key, FLOAT _Value) {
  mEntries.AddItem(FEntry{FString(TEXT("f_")) + _Key, FString::Printf(TEXT("%g"), _Value)});
}

void FNimbrelPlayerStatistics::AddBoolean(const ANSICHAR* _Key, UBOOL _bValue) {
  mEntries.AddItem(FEntry{FString(TEXT("b_")) + _Key, FString(_bValue ? TEXT("true") : TEXT("false"))});
}

FString FNimbrelSubsystem::GetConfiguredServicesHost() const {
  FString Host;
  if (GConfig) GConfig->GetString(NIMBREL_CONFIG_SECTION, NIMBREL_SERVICES_HOST_KEY, Host, GEngineIni);
  Host.Trim();
  Host.TrimTrailing();
  return Host.IsEmpty() ? FString(NIMBREL_DEFAULT_SERVICES_HOST) : Host;
}

UBOOL FNimbrelSubsystem::StartLibrary() {
  const FString Host = GetConfiguredServicesHost();
  // The setting names a host: nothing that would make the address another one.
  const std::string HostText = Host.GetStdString();
  const ZUrl Probe(("https://" + HostText + "/").c_str());
  if (HostText.find_first_of("@/?#:! ") != std::string::npos || !Probe.IsValid() || !Probe.GetPath().Equals("/") ||
      Probe.GetHostAlias().HasContent() || Probe.GetPort() != 443) {
    // A start stops the running library first, also when it fails.
    StopLibrary();
    warnf(TEXT("The online library does not start: the services host \"%s\" is not a host name"), *Host);
    return FALSE;
  }
  StopLibrary();
  FNimbrelGameConfig& Config = FNimbrelGameConfig::Get();
  Config.SetServerBaseUrl(FString(TEXT("https://")) + Host + TEXT("/"));
  // Once per process; a second call is refused and changes nothing.
  if (!ZNimbrel::IsPreInitialized()) ZNimbrel::PreInitialize(&GOnlineAllocator);
  const INT Result = ZNimbrel::Initialize(&GOnlineAllocator, &Config);
  if (Result != 0) {
    warnf(TEXT("The online library does not start (result %d)"), Result);
    return FALSE;
  }
  // Every player's Steam account, primary.
  PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
  ZScopedLock Lock(Players->GetLock());
  for (auto It = Players->GetPlayers(); !It.IsEnd(); It.Next())
    It.Get()->AddServiceAccount<SteamAccount, PlayerAccountManager::SteamServiceId>(true);
  return TRUE;
}

void FNimbrelSubsystem::StopLibrary() {
  if (ZNimbrel::GetInstance()) ZNimbrel::Shutdown();
}

IMetricSocket* FNimbrelSubsystem::CreateSocket() {
  ++mSocketsOut;
  return new FNimbrelSocket();
}

void FNimbrelSubsystem::ReleaseSocket(IMetricSocket* _Socket) {
  if (!_Socket) return;
  --mSocketsOut;
  delete _Socket;
}

UBOOL FNimbrelSubsystem::IsLibraryRunning() { return ZNimbrel::GetInstance() != nullptr; }

FString FNimbrelSubsystem::GetServicesHost() {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  const ZUrl Url(Library && Library->GetGameInterface() ? Library->GetGameInterface()->GetServerBaseUrl() : "");
  return Url.GetHost().IsEmpty() ? FString() : FString(Url.GetHost().CStr());
}

FString FNimbrelSubsystem::ParseURL(const FString& _Url) {
  const ZUrl Url(*_Url);
  if (!ZNimbrel::GetInstance() || !Url.IsValid()) return FString();
  return FString(Url.ToString().CStr());
}

std::shared_ptr<IOnlineMetricService> FNimbrelSubsystem::CreateMetricService(const FString& _Url) {
  const ZUrl Url(*_Url);
  if (!ZNimbrel::GetInstance() || !Url.IsValid() || (!Url.GetScheme().Equals("https") && !Url.GetScheme().Equals("http")))
    return nullptr;
  return std::make_shared<FNimbrelMetricService>(Url);
}
