/*
 * Runs the game's online services on top of the Nimbrel library and reports their state to the
 * rest of the engine through a broadcast publisher. StaticInit registers a hook and a factory, the
 * factory makes the subsystem, and Initialize starts the library. From then on Tick drives
 * everything: it activates once the primary account is authenticated, creates the service client,
 * and the client's replies come back through callbacks that fill the state fields.
 * CheckServiceState reads those fields. ResetState returns to the inactive state, and Shutdown has
 * to do that before it stops the library.
 */
#include "NimbrelSubsystem.h"

#include "Broadcast/BroadcastConfiguredSubscribers.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GameVersion.h"
#include "HLMAccount.h"
#include "Json.h"
#include "Nimbrel.h"
#include "NimbrelGameConfig.h"
#include "NimbrelReplies.h"
#include "NimbrelStatsRecord.h"
#include "PlatformManager.h"
#include "PlayerAccountManager.h"
#include "SteamAccount.h"
#include "UnClock.h"
#include "UnConfig.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "ZMetric.h"
#include "ZMetricAppender.h"
#include "ZOEntity.h"
#include "ZSocket.h"
#include "psock.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The metric sockets are the library's sockets, used without blocking as the library uses them:
// the connect and each send are bounded by the caller's time-outs.
class FNimbrelSocket : public IMetricSocket {
public:
  // The probe waits 0 ms, so the call does not hold up the frame. When there is something to read,
  // the read is what lets the socket notice that the peer has ended, so the connected state is
  // asked for after it.
  UBOOL IsConnected() override {
    if (!mSocket.IsHealthy()) return FALSE;
    // The peer sends nothing: something to read is its end (a byte it sent is dropped).
    if (psock_wait_readable(mSocket.GetPlatformSocket(), 0) == PSOCK_ErrNone) mSocket.ReadByte();
    return mSocket.IsConnected();
  }
  // Closes a connection left from an earlier call first, so one object can connect again and
  // again. The send time-out is only stored here; SendBuffer uses it.
  UBOOL Connect(const ANSICHAR* _Host, INT _Port, UBOOL _bSecure, UBOOL, INT _ConnectTimeoutMs,
                INT _SendTimeoutMs) override {
    mSocket.Close();
    mSendTimeoutMs = _SendTimeoutMs;
    // Each try waits up to 100 ms for the connection; without a time-out the library's own 30 s hold.
    const INT Tries = (_ConnectTimeoutMs > 0 ? _ConnectTimeoutMs : 30000) / 100 + 1;
    // A time-out of 250 ms gives 250 / 100 + 1 = 3 tries; 0 or less gives 30000 / 100 + 1 = 301.
    for (INT Try = 0; Try < Tries; ++Try) {
      if (mSocket.Connect(_Host, _Port, _bSecure != 0, true, 0, 0)) return TRUE;
      // Another try is worth it only while the connection is still being made; an error or a
      // refusal ends the loop at once.
      if (mSocket.HasFatalError() || !mSocket.IsConnecting()) return FALSE;
    }
    // The tries are used up with the connection still pending: it is dropped, so that it cannot
    // complete after the caller was told FALSE.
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

// Gives a library metric the engine's metric interface. It takes ownership of the pointer it is
// made with and forwards each setter to the library setter of the same type.
class FNimbrelOnlineMetric : public IOnlineMetric {
public:
  explicit FNimbrelOnlineMetric(ZMetric* _Metric) : mMetric(_Metric) {}
  const ANSICHAR* GetName() const override { return mMetric->GetName().CStr(); }
  void SetString(const ANSICHAR* _Key, const ANSICHAR* _Value) override { mMetric->SetString(_Key, _Value); }
  void SetInt(const ANSICHAR* _Key, INT _Value) override { mMetric->SetInt32(_Key, _Value); }
  void SetInt64(const ANSICHAR* _Key, SQWORD _Value) override { mMetric->SetInt64(_Key, _Value); }
  void SetDouble(const ANSICHAR* _Key, DOUBLE _Value) override { mMetric->SetDouble(_Key, _Value); }
  // Read access for FNimbrelMetricService::AddMetric, which copies the library metric out of the
  // wrapper.
  const ZMetric& GetMetric() const { return *mMetric; }

private:
  std::unique_ptr<ZMetric> mMetric;
};

// The metrics appender of the service's web-service client, looked up at each call: clients go
// with the library and come back with it.
class FNimbrelMetricService : public IOnlineMetricService {
public:
  explicit FNimbrelMetricService(const ZUrl& _Url) : mUrl(_Url) {}
  // Returns null without a running library, without a client for the address, or for a null or
  // empty name. The service keeps no reference to the metric it returns.
  IOnlineMetric* CreateMetric(const ANSICHAR* _Name) override {
    ZMetricAppender* Appender = GetAppender();
    return Appender && _Name && *_Name ? new FNimbrelOnlineMetric(Appender->NewMetric(_Name)) : nullptr;
  }
  void AddMetric(const IOnlineMetric& _Metric) override {
    // Only this subsystem's metrics carry a library metric; the appender completes a copy.
    const auto* Ours = dynamic_cast<const FNimbrelOnlineMetric*>(&_Metric);
    ZMetricAppender* Appender = GetAppender();
    if (!Ours || !Appender) return;
    // The metric comes in as const and stays the caller's, while Append takes a pointer it may
    // write through; hence the copy.
    ZMetric Record(Ours->GetMetric());
    Appender->Append(&Record);
  }
  void Flush() override {
    if (ZMetricAppender* Appender = GetAppender()) Appender->Flush();
  }

private:
  // Null when the library is down, when it has no client for this address, or when the client has
  // no appender. The pointer is fetched for each use and not stored, because a client can be
  // released between two calls.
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
// A size of 0 becomes 1, because realloc with 0 may free the block and return null, which the
// caller would read as a failure. OnlineAllocate does the same, since malloc(0) may return null.
void* OnlineReallocate(void* _Block, uint64_t _Size, const char*) { return realloc(_Block, _Size ? _Size : 1); }
void OnlineFree(void* _Block) { free(_Block); }
const ZAllocator GOnlineAllocator = {&OnlineAllocate, &OnlineReallocate, &OnlineFree};

// Exists from StaticInit to StaticExit. The other functions take a null here as the sign that the
// module is down.
std::unique_ptr<FNimbrelOnlineHook> GHook;
// The platform manager's subsystem (it owns it).
FNimbrelSubsystem* GSubsystem = nullptr;
// The hook provides the engine's online hook while it is up.
FHookRegistration GProviding;
// And the platform manager's online layer.
FHookRegistration GProvidingPlatform;

// Asks for the library before it touches the account manager, so callers can use it at any time
// and get null while the library is down.
ServiceAccount* PrimaryAccount() {
  return ZNimbrel::GetInstance() ? PlayerAccountManager::GetInstance()->GetPrimaryAccount() : nullptr;
}

// The service name decides whether the cast is valid: an account of another service gives null.
SteamAccount* PrimarySteamAccount() {
  ServiceAccount* Account = PrimaryAccount();
  return Account && strcmp(Account->GetServiceName(), "steam") == 0 ? static_cast<SteamAccount*>(Account) : nullptr;
}

void ReadyCallback(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  // The subsystem may be gone: only the platform manager's own is told.
  FNimbrelSubsystem* Subsystem = static_cast<FNimbrelSubsystem*>(_UserData);
  // The address is compared before it is followed, so a pointer to a deleted subsystem is not
  // dereferenced.
  if (Subsystem && Subsystem == FNimbrelSubsystem::Get()) Subsystem->OnClientReady(&_Result, _Client);
}

// A reply handler's context is the subsystem that sent it; the platform manager may have
// discarded it since, and then the reply is left to the client's store.
template <void (FNimbrelSubsystem::*Handler)(const ZRequestResult&, ZWebServiceClient*)>
void ReplyCallback(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  FNimbrelSubsystem* Subsystem = static_cast<FNimbrelSubsystem*>(_UserData);
  // The handlers release the result themselves, so nothing is released here.
  if (Subsystem && Subsystem == FNimbrelSubsystem::Get()) (Subsystem->*Handler)(_Result, _Client);
}

FString EntityText(ZOEntity* _Entity, const char* _Name) { return ReplyText(_Entity, _Name); }

// Truth by kind: a number other than 0, a non-empty string, or a container with members is true.
// So the quoted text "false" counts as true while the bare literal false does not. Literals are
// told apart by their first letter.
UBOOL JsonTruth(const FJsonValue& _Value) {
  switch (_Value.GetType()) {
    case JSONTYPE_Number: return _Value.GetFloat() != 0.f;
    case JSONTYPE_String: return _Value.GetRawAnsi().Len() > 0;
    case JSONTYPE_Object: case JSONTYPE_Array: return _Value.GetCount() > 0;
    default: return _Value.GetRawAnsi().Len() > 0 && (*_Value.GetRawAnsi())[0] == 't';
  }
}

}  // namespace

// The text as the service sent it, with its JSON escapes still in. A missing property, a null one
// and one of another type all give an empty string, so a number is not turned into text here.
FString ReplyRawText(ZOEntity* _Entity, const char* _Name) {
  ZOPropertyValue* Value = _Entity ? _Entity->GetProperty(_Name) : nullptr;
  if (!Value || Value->IsNull() || Value->GetType() != EDM_String || !Value->GetValueText().CStr()) return FString();
  return FString(Value->GetValueText().CStr());
}

FString ReplyText(ZOEntity* _Entity, const char* _Name) { return JsonUnescape(*ReplyRawText(_Entity, _Name)); }

// Gives 0 when the property is missing or has no 32-bit value, so a caller cannot tell that from a
// real 0.
INT ReplyInt(ZOEntity* _Entity, const char* _Name) {
  ZOPropertyValue* Value = _Entity ? _Entity->GetProperty(_Name) : nullptr;
  int32_t Result = 0;
  return Value && Value->GetInt32(&Result) ? Result : 0;
}

// ---- free functions of the default player ----

FString GetPrimaryPlayerId() {
  ServiceAccount* Account = PrimaryAccount();
  return Account ? FString(Account->GetId().CStr()) : FString();
}

UBOOL IsPrimaryAccountSignedIn() {
  ServiceAccount* Account = PrimaryAccount();
  return Account && Account->IsSignedIn();
}

// Stronger than being signed in: the account must also have been authenticated. Tick activates and
// stays active only while this holds.
UBOOL IsPrimaryAccountAuthenticated() {
  ServiceAccount* Account = PrimaryAccount();
  return Account && Account->IsSignedIn() && Account->IsAuthenticated();
}

// Returns 1 and writes the name when there is a primary account; otherwise returns 0 and leaves
// _OutName as it was.
INT GetPrimaryDisplayName(FString& _OutName) {
  ServiceAccount* Account = PrimaryAccount();
  if (!Account) return 0;
  _OutName = FString(Account->GetDisplayName().CStr());
  return 1;
}

// Appends to the array without emptying it, so a caller that wants only the friends has to pass an
// empty one. Nothing is added without a primary account or the Steam interface.
void GetSteamFriendIds(TArray<FString>& _InOutIds) {
  ISteamFriends* Friends = SteamFriends();
  if (!PrimaryAccount() || !Friends) return;
  const int32_t Count = Friends->GetFriendCount(k_EFriendFlagImmediate);
  for (int32_t i = 0; i < Count; ++i) {
    const unsigned long long Id = Friends->GetFriendByIndex(i, k_EFriendFlagImmediate).ConvertToUint64();
    _InOutIds.AddItem(FString::Printf(TEXT("%llu"), Id));
  }
}

// Looks up a name only for an id that is in the account's own friend list. The first character
// must be a digit, because strtoull would also accept leading blanks and signs and gives 0 for
// text that is no number.
UBOOL GetSteamFriendName(const FString& _PlayerId, FString& _OutName) {
  SteamAccount* Account = PrimarySteamAccount();
  ISteamFriends* Friends = SteamFriends();
  if (!Account || !Friends || !Account->GetFriendList()->Count() || !isdigit((unsigned char)(*_PlayerId)[0])) return FALSE;
  const uint64_t Id = strtoull(*_PlayerId, nullptr, 10);
  const ZArray<uint64_t>& Ids = Account->GetFriendList()->GetFriendIds();
  for (uint64_t i = 0; i < Ids.Count(); ++i) {
    if (Ids[i] != Id) continue;
    _OutName = FString(Friends->GetFriendPersonaName(CSteamID(Id)));
    return TRUE;
  }
  return FALSE;
}

bool RegisterSteamServiceAccounts(bool _bMakePrimary) {
  PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
  // Held until the function returns, so the whole walk over the players and each account added to
  // them happen under it.
  ZScopedLock Lock(Players->GetLock());
  bool bResult = false;
  for (auto It = Players->GetPlayers(); !It.IsEnd(); It.Next())
    bResult = It.Get()->AddServiceAccount<SteamAccount, PlayerAccountManager::SteamServiceId>(_bMakePrimary);
  // With no players this is still false; otherwise it is the answer for the last player of the
  // walk.
  return bResult;
}

// ---- the subsystem ----

void FNimbrelSubsystem::StaticInit() {
  // Each of the three steps is guarded, so a second call neither replaces the hook nor registers a
  // provider twice.
  if (!GHook) GHook = std::make_unique<FNimbrelOnlineHook>();
  if (!GProviding.IsActive()) {
    GProviding = GMetricOnlineHookProviders.Add([](IMetricOnlineHook*& _OutHook) {
      _OutHook = GHook.get();
      return _OutHook != nullptr;
    });
  }
  if (!GProvidingPlatform.IsActive()) {
    GProvidingPlatform = UPlatformManager::OnlineFactory.Add([](IPlatformOnlineService*& _OutService) {
      // Each successful request makes a new subsystem, and whoever asked receives the pointer and
      // has to delete it.
      _OutService = GHook ? new FNimbrelSubsystem : nullptr;
      return _OutService != nullptr;
    });
  }
}

// The registrations go before the hook, because their providers hand out its address. A second
// call finds no hook and does nothing.
void FNimbrelSubsystem::StaticExit() {
  if (!GHook) return;
  StopLibrary();
  GProviding.Reset();
  GProvidingPlatform.Reset();
  GHook.reset();
}

FNimbrelOnlineHook* FNimbrelSubsystem::GetHook() { return GHook.get(); }

FNimbrelSubsystem* FNimbrelSubsystem::Get() { return GSubsystem; }

// The subsystem made last is the one Get returns.
FNimbrelSubsystem::FNimbrelSubsystem() { GSubsystem = this; }

FNimbrelSubsystem::~FNimbrelSubsystem() {
  // An older instance deleted after a newer one was made must not take the newer one away.
  if (GSubsystem == this) GSubsystem = nullptr;
}

UBOOL FNimbrelSubsystem::Initialize() {
  debugf(TEXT("Initializing Nimbrel"));
  if (!StartLibrary()) return FALSE;
  debugf(TEXT("Nimbrel initialized"));
  return TRUE;
}

// The result tells whether the Steam accounts were registered and says nothing about the
// publisher. A null publisher is allowed; CanPublish then answers FALSE.
UBOOL FNimbrelSubsystem::AttachPublisher(UBroadcastPublisher* _Publisher) {
  mPublisher = _Publisher;
  if (mPublisher) mPublisher->SetChannel(NimbrelChannel);
  return RegisterSteamServiceAccounts(true);
}

// A platform set on the subsystem goes before the global one. The result may be null, which is why
// callers test it.
UPlatformManager* FNimbrelSubsystem::GetPlatform() const { return mPlatform ? mPlatform : UPlatformManager::Get(); }

UBOOL FNimbrelSubsystem::CanPublish() const { return mPublisher && mPublisher->IsSubscribed(); }

// One frame of the online layer. Active, it watches for a lost authentication and publishes
// changes of the member link; inactive, it tries the activation conditions again. It does one or
// the other, so the frame that activates does not yet publish a link state.
void FNimbrelSubsystem::Tick(FLOAT) {
  if (!ZNimbrel::GetInstance()) return;
  FNimbrelGameConfig& Config = FNimbrelGameConfig::Get();
  Config.RefreshGameTime();
  const DOUBLE Now = appSeconds();
  // The game state is read at most about once a second; a negative time means it has not been read
  // yet. The game time above is refreshed in every frame.
  if (mLastRefresh < 0.0 || Now - mLastRefresh > 1.0) {
    mLastRefresh = Now;
    Config.RefreshGameState();
  }
  ZNimbrel::Update();
  UPlatformManager* Platform = GetPlatform();
  if (mActive) {
    if (!IsPrimaryAccountAuthenticated()) {
      // This clears mActive as well, so the next frame starts over with the activation conditions.
      ResetState();
      if (CanPublish()) mPublisher->PublishEmpty(NimbrelMsg_SignedOut);
      return;
    }
    const INT State = GetAccountConnectionState();
    // Compared with the last published state, once a frame. If the state goes from 0 to 2 and on
    // to 4 within one frame, one message goes out with 4 and 0, the new state first.
    if (State != mPublishedLinkState && CanPublish()) {
      const FBroadcastValue Values[2] = {FBroadcastValue::MakeInteger(State), FBroadcastValue::MakeInteger(mPublishedLinkState)};
      mPublisher->Publish(FBroadcastMessage{NimbrelMsg_LinkState, 2, Values});
    }
    // Taken over even when nobody is subscribed, so a later subscriber does not receive an old
    // change.
    mPublishedLinkState = State;
    return;
  }
  // The conditions are tried in order and the first that fails skips the rest. A null platform
  // fails here, so the later steps may use the pointer without testing it.
  UBOOL bActive = Platform && Platform->IsOnlineFeaturesEnabled();
  // A default player is chosen only when there is none, so one set earlier stays.
  if (bActive && !PrimaryAccount()) bActive = Platform->SetDefaultNimbrelPlayer();
  bActive = bActive && IsPrimaryAccountAuthenticated();
  bActive = bActive && Platform->IsOnlineAvailable();
  mActive = bActive;
  if (!mActive) return;
  // Being active does not need the service: without it mClient stays null, mServiceState stays 0,
  // and the player id is still published.
  if (Platform->IsOnlineServiceAvailable()) mClient = ZNimbrel::GetInstance()->CreateGameWebServiceClient({this, &ReadyCallback}, nullptr, 0);
  if (CanPublish()) mPublisher->PublishString(NimbrelMsg_PlayerId, *Platform->GetOnlinePlayerId());
}

// Only the current client counts; an answer from one that was released or replaced is ignored.
// Success does not yet make the service ready: the state becomes 1 when the configurations reply
// arrives.
void FNimbrelSubsystem::OnClientReady(const ZRequestResult* _Result, ZWebServiceClient* _Client) {
  if (!_Result || !_Client || _Client != mClient) return;
  if (!_Result->mErrorCode && _Result->mCategory == HTTPRESULT_Completed) {
    WebOp_GetConfigurations();
    return;
  }
  mServiceState = -1;
  if (CanPublish()) mPublisher->PublishBoolean(NimbrelMsg_ServiceReady, FALSE);
}

// Answers 1 for ready, 0 for not yet and -1 for failed, over the parts named in the mask. When the
// service itself is not ready its state is returned before the mask is looked at, so a mask of 0
// asks about the service alone.
INT FNimbrelSubsystem::CheckServiceState(INT _Mask) {
  UPlatformManager* Platform = GetPlatform();
  if (!Platform || !Platform->IsOnlinePlayerSignedIn() || !mActive) return 0;
  if (mServiceState != 1) return mServiceState;
  INT Result = 1;
  // Walks the bits from 1 up to NimbrelCheck_Configurations, which therefore has to stay the
  // highest flag. A part that is not ready lowers the result to 0 and the walk goes on, since a
  // later part may still have failed.
  for (INT Bit = 1; Bit <= NimbrelCheck_Configurations; Bit <<= 1) {
    if (!(_Mask & Bit)) continue;
    switch (Bit) {
      case NimbrelCheck_Client:
        if (!mClient || !mClient->GetMetricAppender()) return -1;
        break;
      case NimbrelCheck_DailyMessage:
        if (mDailyMessageState != 1) Result = mDailyMessageState;
        break;
      case NimbrelCheck_Leaderboards:
        if (!mReadyClient) Result = 0;
        break;
      case NimbrelCheck_MemberLink: {
        const INT Link = GetAccountConnectionState();
        // Only 1 holds the answer back and only 7 fails it. The other states pass, also 2, a
        // request still in flight.
        if (Link == 1) Result = 0;
        else if (Link == 7) return -1;
        break;
      }
      case NimbrelCheck_Configurations:
        if (mConfigurationState != 1) Result = mConfigurationState;
        break;
      default: break;
    }
    if (Result == -1) return -1;
  }
  return Result;
}

namespace {

// The member account is reached through the Steam account, so there is none while the primary
// account belongs to another service.
HLMAccount* PrimaryMemberAccount() {
  SteamAccount* Account = PrimarySteamAccount();
  return Account ? Account->GetHLMAccount() : nullptr;
}

void MemberRequestCallback(void* _UserData, const ZRequestResult& _Result, const HLMAccountResult& _Account) {
  FNimbrelSubsystem* Subsystem = static_cast<FNimbrelSubsystem*>(_UserData);
  if (Subsystem && Subsystem == FNimbrelSubsystem::Get()) Subsystem->OnMemberRequestDone(_Result, _Account);
}

}  // namespace

// A state left by a request of this subsystem wins. Only while mLinkState is 1 does the member
// account's own status decide, for example when the Steam account logged in by itself.
INT FNimbrelSubsystem::GetAccountConnectionState() {
  HLMAccount* Member = PrimaryMemberAccount();
  if (!Member) return 1;
  if (mLinkState != 1) return mLinkState;
  switch (Member->GetStatus()) {
    case 0: return 0;
    case 1: return 4;
    // 420 gives 3 here, while as the answer to a request it falls under the default of
    // OnMemberRequestDone and gives 7.
    case 418: case 420: return 3;
    case -1: return 1;
    default: return 7;
  }
}

// Logs in to the member service again. With no link to refresh, a failed service or no member
// account, it resets the whole subsystem instead, which also drops the client.
void FNimbrelSubsystem::RefreshAccount() {
  mLinkState = GetAccountConnectionState();
  HLMAccount* Member = PrimaryMemberAccount();
  if (mLinkState == 1 || mServiceState == -1 || !Member) {
    ResetState();
    return;
  }
  // Set before the call, so that an answer arriving during it would not be overwritten with the
  // in-flight state.
  mLinkState = 2;
  Member->LoginUID(GetPrimaryPlayerId().GetStdString().c_str(), {&MemberRequestCallback, this});
}

// Unlike RefreshAccount it does not reset anything: without a member account the state becomes 1
// and nothing is sent.
void FNimbrelSubsystem::SubmitEmail(const ANSICHAR* _Email) {
  mLinkState = GetAccountConnectionState();
  HLMAccount* Member = PrimaryMemberAccount();
  if (!Member) return;
  mLinkState = 2;
  Member->SubmitEmailForUID(_Email, GetPrimaryPlayerId().GetStdString().c_str(), {&MemberRequestCallback, this});
}

// Returns FALSE and leaves _OutEmail alone when there is no member account or it has no address.
UBOOL FNimbrelSubsystem::GetAccountEmail(FString& _OutEmail) {
  HLMAccount* Member = PrimaryMemberAccount();
  if (!Member) return FALSE;
  const ZString Email = Member->GetEmail();
  if (!Email.CStr()) return FALSE;
  _OutEmail = FString(Email.CStr());
  return TRUE;
}

// Turns the status of an answered request into the link state, which GetAccountConnectionState
// then returns until the next request or reset. A status not listed gives 7.
void FNimbrelSubsystem::OnMemberRequestDone(const ZRequestResult& _Result, const HLMAccountResult& _Account) {
  switch (_Account.mStatus) {
    case 0: mLinkState = 0; break;
    case 1: mLinkState = 4; break;
    case 410: mLinkState = 6; break;
    case 418: mLinkState = 3; break;
    case 421: mLinkState = 5; break;
    default: mLinkState = 7; break;
  }
  if (mClient) mClient->ReleaseResult(_Result.mRequestId);
}

void FNimbrelSubsystem::ResetState() {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  if (mClient) {
    ZWebServiceClient* Client = mClient;
    // Cleared before the release, so a callback that ran during it would no longer match the
    // current client.
    mClient = nullptr;
    if (Library) Library->ReleaseWebServiceClient(Client);
  }
  if (Library) {
    PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
    for (auto It = Players->GetPlayers(); !It.IsEnd(); It.Next()) {
      ServiceAccount* Account = It.Get()->GetPrimaryAccount();
      // Dropping the authentication keeps Tick from activating again until the account has been
      // authenticated anew.
      if (Account && Account->IsAuthenticated()) Account->InvalidateAuth();
    }
    Players->SetDefaultPlayer("");
  }
  // Back to unknown, with 1 for the link so that the member account's status decides again. The
  // configurations and messages already received are kept.
  mConfigurationState = 0;
  mDailyMessageState = 0;
  mLinkState = 1;
  mActive = FALSE;
  mServiceState = 0;
}

void FNimbrelSubsystem::Shutdown() {
  // Needs the library still running, because the client is released through it.
  ResetState();
  StopLibrary();
  mPublisher = nullptr;
}

// ---- configurations and daily messages ----

void FNimbrelSubsystem::WebOp_GetConfigurations() {
  if (!mClient) return;
  ZWebServiceOperation Operation("GetConfigurations");
  Operation.AddParameter("s_platform", "steam");
  Operation.AddParameter("s_branch", "PC");
  // A build without a version number is sent as -1, so the service does not receive 0.
  Operation.AddParameter("i32_build", (int32_t)(GameVersionNumber ? GameVersionNumber : -1));
  mClient->ExecuteServiceOperation(&Operation, {this, &ReplyCallback<&FNimbrelSubsystem::OnConfigurationsReply>});
}

void FNimbrelSubsystem::WebOp_GetTodaysInfocast() {
  if (!mClient) return;
  ZWebServiceOperation Operation("GetTodaysInfocast");
  Operation.AddParameter("s_locale", appGetLanguageExt());
  mClient->ExecuteServiceOperation(&Operation, {this, &ReplyCallback<&FNimbrelSubsystem::OnDailyMessageReply>});
}

// Takes over the configurations, marks the service ready and asks for the daily messages. A reply
// from another client changes nothing here but is still released to that client.
void FNimbrelSubsystem::OnConfigurationsReply(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  if (_Client && _Client == mClient) {
    if (_Result.mErrorCode || _Result.mCategory != HTTPRESULT_Completed) {
      mConfigurationState = -1;
      mServiceState = -1;
    } else {
      if (ZOEntityCollection* Reply = _Client->GetCachedObjects()->GetCollection(_Result.mRequestId, nullptr)) {
        for (uint64_t i = 0; i < Reply->GetCount(); ++i) {
          const FString Name = EntityText(Reply->GetEntity(i), "s_name");
          const FString Text = EntityText(Reply->GetEntity(i), "s_configuration");
          // Entries without a name or a text are skipped. For a repeated name the later entry
          // replaces the earlier one.
          if (Name.Len() && Text.Len()) mConfigurations.Set(Name, Text);
        }
        ApplyBroadcastConfigurations(mConfigurations);
        if (CanPublish()) {
          // Publishes the whole map, so entries kept from an earlier reply go out again with the
          // new ones.
          for (TMap<FString, FString>::TIterator It(mConfigurations); It; ++It) {
            const FBroadcastValue Values[2] = {FBroadcastValue::MakeString(*It.Key()), FBroadcastValue::MakeString(*It.Value())};
            mPublisher->Publish(FBroadcastMessage{NimbrelMsg_Configuration, 2, Values});
          }
        }
        mConfigurationState = 1;
      } else {
        // Completed, but without a collection: only the configurations fail, and the service still
        // counts as ready below.
        mConfigurationState = -1;
      }
      mServiceState = 1;
      WebOp_GetTodaysInfocast();
      mReadyClient = _Client;
    }
    if (CanPublish()) mPublisher->PublishBoolean(NimbrelMsg_ServiceReady, TRUE);
  }
  // Comes last because the entities read above lie in the client's store under this request id.
  if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

// Builds the list of public messages from the reply. An image that cannot be read or data that is
// no JSON does not drop its message; only the fields concerned keep their defaults.
void FNimbrelSubsystem::OnDailyMessageReply(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  ZOEntityCollection* Reply = nullptr;
  if (_Client && _Client == mClient) {
    if (!_Result.mErrorCode && _Result.mCategory == HTTPRESULT_Completed)
      Reply = _Client->GetCachedObjects()->GetCollection(_Result.mRequestId, nullptr);
    if (!Reply) mDailyMessageState = -1;
  }
  if (Reply) {
    TArray<FNimbrelDailyMessage> Messages;
    for (uint64_t i = 0; i < Reply->GetCount(); ++i) {
      ZOEntity* Entity = Reply->GetEntity(i);
      FNimbrelDailyMessage Record;
      Record.Message = EntityText(Entity, "s_message");
      const FString Data = EntityText(Entity, "s_data");
      if (ZOPropertyValue* Image = Entity->GetProperty("bin_image"); Image && Image->GetBinarySize() > 0) {
        Record.Image.AddZeroed(Image->GetBinarySize());
        // Emptied on failure, so below a non-empty image means one that was really read.
        if (!Image->GetBinary(Record.Image.GetData(), Record.Image.Num())) Record.Image.Empty();
      }
      FJsonTokens Tokens;
      if (Tokens.Parse(*Data)) {
        const FJsonValue Object(Tokens, TRUE);
        if (Object.HasMember("product")) Record.Product = Object.GetMember("product").GetString();
        // Without the member the record keeps its default, and a message that does not mention it
        // is shown.
        if (Object.HasMember("public")) Record.bPublic = JsonTruth(Object.GetMember("public")) ? 1 : 0;
        if (Record.Image.Num() > 0) {
          if (Object.HasMember("format")) Record.Format = Object.GetMember("format").GetString();
          // Compared in upper case, so "zdxt5" sets the flag too.
          Record.bDXT5 = Record.Format.ToUpper() == TEXT("ZDXT5") ? 1 : 0;
          if (Object.HasMember("width")) Record.Width = Object.GetMember("width").GetInt();
          if (Object.HasMember("height")) Record.Height = Object.GetMember("height").GetInt();
        }
      }
      if (Record.bPublic) Messages.AddItem(Record);
    }
    // When no message is public the previous list stays and nothing is published.
    if (Messages.Num()) {
      mDailyMessages = Messages;
      if (CanPublish()) {
        // The pointers lead into mDailyMessages, which is why the list is stored first. They hold
        // until a later reply replaces it.
        for (INT i = 0; i < mDailyMessages.Num(); ++i) mPublisher->PublishPointer(NimbrelMsg_DailyMessage, &mDailyMessages(i));
      }
    }
    mDailyMessageState = 1;
  }
  if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

// Empties the array first, unlike GetFriends, which appends to what it is given.
void FNimbrelSubsystem::GetDailyMessages(TArray<FString>& _OutMessages) {
  _OutMessages.Empty();
  for (INT i = 0; i < mDailyMessages.Num(); ++i) _OutMessages.AddItem(mDailyMessages(i).Message);
}

FString FNimbrelSubsystem::GetDefaultPlayerName() {
  FString Name;
  GetPrimaryDisplayName(Name);
  return Name;
}

FString FNimbrelSubsystem::GetDefaultPlayerId() { return GetPrimaryPlayerId(); }

UBOOL FNimbrelSubsystem::IsDefaultPlayerLoggedIn() { return IsPrimaryAccountSignedIn(); }

UBOOL FNimbrelSubsystem::IsDefaultPlayerOnline() { return IsPrimaryAccountAuthenticated(); }

void FNimbrelSubsystem::GetFriends(TArray<FString>& _OutFriends) { GetSteamFriendIds(_OutFriends); }

UBOOL FNimbrelSubsystem::LookupPlayerName(const FString& _Id, FString& _OutName) { return GetSteamFriendName(_Id, _OutName); }

// The first player whose primary account is the Steam account of that id becomes the default.
UBOOL FNimbrelSubsystem::SetDefaultPlayerBySteamId(QWORD _SteamId) {
  if (!ZNimbrel::GetInstance()) return FALSE;
  PlayerAccountManager* Players = PlayerAccountManager::GetInstance();
  for (auto It = Players->GetPlayers(); !It.IsEnd(); It.Next()) {
    ServiceAccount* Account = It.Get()->GetPrimaryAccount();
    // Other services are skipped before the cast below, which is valid for a Steam account only.
    if (!Account || strcmp(Account->GetServiceName(), "steam") != 0) continue;
    if (*static_cast<SteamAccount*>(Account)->GetSteamIdValue() == _SteamId) return Players->SetDefaultPlayer(Account->GetId().CStr());
  }
  return FALSE;
}

// Null while the hook is down. The hook counts its sockets, so one made here goes back through
// ReleaseSocket and is not deleted directly.
IMetricSocket* FNimbrelSubsystem::CreateSocket() { return GHook ? GHook->CreateSocket() : nullptr; }

void FNimbrelSubsystem::ReleaseSocket(IMetricSocket* _Socket) {
  if (GHook) GHook->ReleaseSocket(_Socket);
}

// ---- statistics, profile and save wipe ----

namespace {

// For requests whose answer nobody reads: without the release the reply would stay in the client's
// store.
void ReleaseReplyOnly(void*, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

// The text with its terminator as the body.
void SetTextBody(ZWebServiceOperation& _Operation, const ANSICHAR* _Text, INT _Len) {
  // "{}" with length 2 goes out as 3 bytes; a null text goes out as the terminator alone.
  _Operation.SetBody(_Text ? _Text : "", (uint64_t)(_Text ? _Len : 0) + 1, true);
}

}  // namespace

// Without a client the record is neither sent nor closed. Otherwise it is closed here and goes out
// as the JSON body.
void FNimbrelSubsystem::WebOp_UpdatePlayerStats(FNimbrelStatsRecord& _Record) {
  if (!mClient) return;
  UPlatformManager* Platform = GetPlatform();
  ZWebServiceOperation Operation("UpdatePlayerStats");
  // The id is a temporary that lives until the end of this statement, so AddParameter must have
  // taken the text by then.
  Operation.AddParameter("_id", Platform ? *Platform->GetOnlinePlayerId() : "");
  Operation.AddParameter("s_name", _Record.GetName().c_str());
  Operation.AddParameter("i32_save", (int32_t)_Record.GetSaveIndex());
  const FJsonText& Text = _Record.Close();
  SetTextBody(Operation, *Text, Text.Len());
  mClient->ExecuteServiceOperation(&Operation, {nullptr, &ReleaseReplyOnly});
}

void FNimbrelSubsystem::WebOp_UpdatePlayerProfile(const ANSICHAR* _Field, const ANSICHAR* _Value) {
  if (!mClient) return;
  UPlatformManager* Platform = GetPlatform();
  ZWebServiceOperation Operation("UpdatePlayerProfile");
  Operation.AddParameter("_id", Platform ? *Platform->GetOnlinePlayerId() : "");
  Operation.AddParameter("s_field", _Field ? _Field : "");
  // Escaped so that quotes and line breaks survive as text: a line break is sent as a backslash
  // and an n. A null value is sent as an empty text.
  const FString Escaped = JsonEscape(_Value ? _Value : "");
  SetTextBody(Operation, *Escaped, Escaped.Len());
  mClient->ExecuteServiceOperation(&Operation, {nullptr, &ReleaseReplyOnly});
}

void FNimbrelSubsystem::WebOp_WipeSave(INT _SaveIndex) {
  if (!mClient) return;
  UPlatformManager* Platform = GetPlatform();
  ZWebServiceOperation Operation("WipeSave");
  Operation.AddParameter("_id", Platform ? *Platform->GetOnlinePlayerId() : "");
  Operation.AddParameter("i32_save", (int32_t)_SaveIndex);
  mClient->ExecuteServiceOperation(&Operation, {nullptr, &ReleaseReplyOnly});
}

// Falls back to the default host when there is no engine config, or the key is missing or empty.
FString FNimbrelSubsystem::GetConfiguredServicesHost() {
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
  // A host such as "name/path?" is refused for its slash and question mark. The parsed address is
  // checked as well: it must have the bare path, no alias and the https port 443.
  if (HostText.find_first_of("@/?#:! ") != std::string::npos || !Probe.IsValid() || !Probe.GetPath().Equals("/") ||
      Probe.GetHostAlias().HasContent() || Probe.GetPort() != 443) {
    // A start stops the running library first, also when it fails.
    StopLibrary();
    warnf(TEXT("The online library does not start: the services host \"%s\" is not a host name"), *Host);
    return FALSE;
  }
  // The base address below is changed only after the old library has stopped, so a running one
  // does not see it change.
  StopLibrary();
  FNimbrelGameConfig& Config = FNimbrelGameConfig::Get();
  Config.SetServerBaseUrl(FString(TEXT("https://")) + Host + TEXT("/"));
  // Once per process; a second call is refused and changes nothing.
  if (!ZNimbrel::IsPreInitialized()) ZNimbrel::PreInitialize(&GOnlineAllocator);
  // 0 is success. The config is passed by address and has to outlive the library, which the shared
  // instance does.
  const INT Result = ZNimbrel::Initialize(&GOnlineAllocator, &Config);
  if (Result != 0) {
    warnf(TEXT("The online library does not start (result %d)"), Result);
    return FALSE;
  }
  return TRUE;
}

// Does nothing when the library is not running, so each path may call it without asking first.
void FNimbrelSubsystem::StopLibrary() {
  if (ZNimbrel::GetInstance()) ZNimbrel::Shutdown();
}

IMetricSocket* FNimbrelOnlineHook::CreateSocket() {
  ++mSocketsOut;
  return new FNimbrelSocket();
}

// Null is ignored before the count is touched, so NumSocketsOut stays equal to the sockets handed
// out and not yet returned.
void FNimbrelOnlineHook::ReleaseSocket(IMetricSocket* _Socket) {
  if (!_Socket) return;
  --mSocketsOut;
  delete _Socket;
}

UBOOL FNimbrelOnlineHook::IsLibraryRunning() { return ZNimbrel::GetInstance() != nullptr; }

// Reports the host the running library works with, which can differ from the setting once the base
// address was changed after the start.
FString FNimbrelOnlineHook::GetServicesHost() {
  ZNimbrel* Library = ZNimbrel::GetInstance();
  const ZUrl Url(Library && Library->GetGameInterface() ? Library->GetGameInterface()->GetServerBaseUrl() : "");
  return Url.GetHost().IsEmpty() ? FString() : FString(Url.GetHost().CStr());
}

// Gives the address in the library's own spelling, or an empty string when it is invalid or the
// library is down.
FString FNimbrelOnlineHook::ParseURL(const FString& _Url) {
  const ZUrl Url(*_Url);
  if (!ZNimbrel::GetInstance() || !Url.IsValid()) return FString();
  return FString(Url.ToString().CStr());
}

// Only http and https addresses get a service. Whether the library has a client for the address is
// not asked here, because the service looks that up at each call.
std::shared_ptr<IOnlineMetricService> FNimbrelOnlineHook::CreateMetricService(const FString& _Url) {
  const ZUrl Url(*_Url);
  if (!ZNimbrel::GetInstance() || !Url.IsValid() || (!Url.GetScheme().Equals("https") && !Url.GetScheme().Equals("http")))
    return nullptr;
  return std::make_shared<FNimbrelMetricService>(Url);
}
