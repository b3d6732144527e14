// The online subsystem over the online library: the platform manager's online layer, and the
// engine's metric appenders' sockets and metric service (MetricOnlineServices.h).
#pragma once

#include "CoreTypes.h"
#include "MetricOnlineServices.h"
#include "PlatformManager.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnString.h"

// Where the services host is configured: [NimbrelSubsystem] ServicesHost of the engine ini.
#define NIMBREL_CONFIG_SECTION TEXT("NimbrelSubsystem")
#define NIMBREL_SERVICES_HOST_KEY TEXT("ServicesHost")
// The host used when none is configured.
#define NIMBREL_DEFAULT_SERVICES_HOST TEXT("services.nimbrel.invalid")

// The engine's way to the library's sockets and metric services (MetricOnlineServices.h); it lives
// from FNimbrelSubsystem::StaticInit to StaticExit, with or without a platform manager.
class FNimbrelOnlineHook : public IMetricOnlineHook {
public:
  IMetricSocket* CreateSocket() override;
  void ReleaseSocket(IMetricSocket* _Socket) override;
  UBOOL IsLibraryRunning() override;
  FString GetServicesHost() override;
  FString ParseURL(const FString& _Url) override;
  std::shared_ptr<IOnlineMetricService> CreateMetricService(const FString& _Url) override;

  // Sockets handed out and not yet released.
  INT NumSocketsOut() const { return mSocketsOut; }

private:
  INT mSocketsOut = 0;
};

class ZWebServiceClient;
struct HLMAccountResult;
struct ZRequestResult;

// What FNimbrelSubsystem::CheckServiceState tests, by bit.
enum ENimbrelCheck : INT {
  NimbrelCheck_Client = 1,
  NimbrelCheck_DailyMessage = 2,
  NimbrelCheck_Leaderboards = 4,
  NimbrelCheck_Stats = 8,
  NimbrelCheck_Profile = 16,
  NimbrelCheck_MemberLink = 32,
  NimbrelCheck_Configurations = 64,
};

// A daily message of the service, as NimbrelMsg_DailyMessage hands it out.
struct FNimbrelDailyMessage {
  FString Message;
  FString Product;
  FString Format;
  INT bDXT5 = 0;
  INT Width = 0;
  INT Height = 0;
  TArray<BYTE> Image;
  INT bPublic = 1;
};

// The online services of the game: the platform manager's online layer. It starts the library,
// decides each frame whether the online features are active, makes the game service's client
// once the Steam account is signed in with a ticket, and tells the game about each change on the
// message bus (NimbrelChannel). Game thread only: the library's replies run inside its tick.
class FNimbrelSubsystem : public IPlatformOnlineService {
public:
  // Registers the engine's online hook and the platform manager's maker of the subsystem;
  // StaticExit takes both back. Both may be called again.
  static void StaticInit();
  static void StaticExit();
  // Null outside StaticInit .. StaticExit.
  static FNimbrelOnlineHook* GetHook();
  // The platform manager's subsystem, or null.
  static FNimbrelSubsystem* Get();

  // Starts the online library with the configured services host; false when it does not start.
  static UBOOL StartLibrary();
  static void StopLibrary();
  static FString GetConfiguredServicesHost();

  FNimbrelSubsystem();
  ~FNimbrelSubsystem() override;
  // The platform manager it answers to: UPlatformManager::Get() unless one is given.
  void SetPlatform(UPlatformManager* _Platform) { mPlatform = _Platform; }
  UPlatformManager* GetPlatform() const;

  UBOOL Initialize() override;
  UBOOL AttachPublisher(UBroadcastPublisher* _Publisher) override;
  void Tick(FLOAT _DeltaSeconds) override;
  void ResetState() override;
  void Shutdown() override;
  // 1 ready, 0 not yet, -1 failed (or the service state when it is not 1).
  INT CheckServiceState(INT _Mask) override;
  // The member link's state, 0 to 7.
  INT GetAccountConnectionState() override;
  // A member login by the player id; with no member data, or a failed service, a reset instead.
  void RefreshAccount() override;
  // Links the e-mail address (UTF-8) to the player id.
  void SubmitEmail(const ANSICHAR* _Email) override;
  UBOOL GetAccountEmail(FString& _OutEmail) override;
  void OnMemberRequestDone(const ZRequestResult& _Result, const HLMAccountResult& _Account);
  void OnClientReady(const ZRequestResult* _Result, ZWebServiceClient* _Client);
  // The remote configurations of this platform, branch and build; the day's messages in the
  // game's language. Their replies run in the tick.
  void WebOp_GetConfigurations();
  void WebOp_GetTodaysInfocast();
  void OnConfigurationsReply(const ZRequestResult& _Result, ZWebServiceClient* _Client);
  void OnDailyMessageReply(const ZRequestResult& _Result, ZWebServiceClient* _Client);

  // The leaderboards, through the client that answered the configurations; without it every
  // request fails at once.
  void RequestPlayerScore(INT _LeaderboardId, FOnlineScoreCallback _Callback, void* _UserData) override;
  void SubmitScore(INT _LeaderboardId, INT _Score, const ANSICHAR* _Data, FOnlineScoreCallback _Callback,
                   void* _UserData) override;
  void RequestTopRankings(INT _LeaderboardId, INT _FirstRank, INT _Count, FOnlineRankingCallback _Callback,
                          void* _UserData) override;
  void RequestFriendRankings(INT _LeaderboardId, INT _FirstRank, INT _Count, FOnlineRankingCallback _Callback,
                             void* _UserData) override;
  void RequestScoreBuckets(INT _LeaderboardId, FOnlineBucketsCallback _Callback, void* _UserData) override;
  // Their senders, over the ready-client field; a ranking's request is its reply's context.
  void WebOp_GetScoreByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, FOnlineScoreCallback _Callback,
                                 void* _UserData);
  void WebOp_UpdateScoreByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, INT _Score,
                                    const ANSICHAR* _Data, FOnlineScoreCallback _Callback, void* _UserData);
  void WebOp_GetTopRankings(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, INT _FirstRank, INT _Count,
                            void* _Request);
  void WebOp_GetFriendsScoresByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, void* _Request);
  void WebOp_GetLeaderboardBuckets(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, FOnlineBucketsCallback _Callback,
                                   void* _UserData);

  // The texts of the kept daily messages, in order.
  void GetDailyMessages(TArray<FString>& _OutMessages) override;
  void WipeSave(INT _Slot) override { WebOp_WipeSave(_Slot); }
  void UpdatePlayerStats(FNimbrelStatsRecord& _Record) override { WebOp_UpdatePlayerStats(_Record); }
  void UpdatePlayerProfile(const ANSICHAR* _Field, const ANSICHAR* _Value) override { WebOp_UpdatePlayerProfile(_Field, _Value); }
  void RequestDailyMessages() override { WebOp_GetTodaysInfocast(); }
  // Through the activity's client, their replies released unread.
  void WebOp_UpdatePlayerStats(FNimbrelStatsRecord& _Record);
  void WebOp_UpdatePlayerProfile(const ANSICHAR* _Field, const ANSICHAR* _Value);
  void WebOp_WipeSave(INT _SaveIndex);
  FString GetDefaultPlayerName() override;
  FString GetDefaultPlayerId() override;
  UBOOL IsDefaultPlayerLoggedIn() override;
  UBOOL IsDefaultPlayerOnline() override;
  void GetFriends(TArray<FString>& _OutFriends) override;
  UBOOL LookupPlayerName(const FString& _Id, FString& _OutName) override;
  UBOOL SetDefaultPlayerBySteamId(QWORD _SteamId) override;
  IMetricSocket* CreateSocket() override;
  void ReleaseSocket(IMetricSocket* _Socket) override;

  ZWebServiceClient* mClient = nullptr;
  ZWebServiceClient* mReadyClient = nullptr;
  TMap<FString, FString> mConfigurations;
  INT mConfigurationState = 0;
  TArray<FNimbrelDailyMessage> mDailyMessages;
  INT mDailyMessageState = 0;
  UBOOL mActive = FALSE;
  INT mServiceState = 0;
  INT mPublishedLinkState = 1;
  INT mLinkState = 1;
  UBroadcastPublisher* mPublisher = nullptr;

private:
  UBOOL CanPublish() const;
  UPlatformManager* mPlatform = nullptr;
  // Engine seconds of the last refresh of the game's progress and position.
  DOUBLE mLastRefresh = -1.0;
};

// Each with the default player's primary account (the Steam account).
FString GetPrimaryPlayerId();
UBOOL IsPrimaryAccountSignedIn();
UBOOL IsPrimaryAccountAuthenticated();
INT GetPrimaryDisplayName(FString& _OutName);
// Appends the decimal Steam id of each immediate Steam friend.
void GetSteamFriendIds(TArray<FString>& _InOutIds);
// The persona name of a friend of the account's friend list, by decimal Steam id.
UBOOL GetSteamFriendName(const FString& _PlayerId, FString& _OutName);
// Adds the Steam account to every player, primary when asked; the last call's result, false
// without player.
bool RegisterSteamServiceAccounts(bool _bMakePrimary);
