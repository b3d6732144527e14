// The platform manager: the one object through which the game reaches its platform's services:
// the player's profile, the save slots, the system dialogs (signed out, storage errors, corrupted
// data, quit), the online player and friends, achievements and player names. The game engine makes
// one at start-up from its configured PlatformManagerClass (UGameEngine::InitializePlatformManager)
// and ends the program when it cannot: the game does not run without its platform. The PC's is
// UPlatformManagerPC (GloamGame, package "PlatformManagerPC").
//
// The manager runs the platform state machine "PlatformMgrHSM" (PlatformStateMachine.h), which
// brings the platform up (start pressed, controller, user, storage, profile) and then sits ready;
// it queues and shows system dialogs through its UI interface, listens on the message bus for
// achievement requests and save results, and hands the save object's finished tasks to the engine
// object by direct calls on the game thread.
#pragma once

#include "PlatformProfileSettings.h"
#include "PlatformSave.h"
#include "UnGuid.h"
#include "UnObject.h"
#include "UnTick.h"

#include "Broadcast/BroadcastSubscriber.h"

class FGameStateMachine;
class IMetricSocket;
class FOutputDevice;
class UBroadcastPublisher;
class UPlatformManager;
struct PMPlatformContext;

// The platform's shared save buffer (2,097,152 bytes, 16-byte aligned): the save object's transfers
// and the load options' copies between slots go through it, each while holding the storage lock.
inline constexpr INT GPlatformSaveBufferSize = PLATFORMSAVE_BufferSize;
extern BYTE* const GPlatformSaveBuffer;
// 1: the next checkpoint load first runs the engine's post-load slot step (the current slot to the
// platform, the online statistics sent again) and sets it back to 0.
extern INT GPendingSlotPostLoad;

// The manager's channel, and what it hears: an achievement request (Name, -, Integer), the online
// player (String), the online configurations (Boolean), the saves changed.
inline constexpr INT BROADCAST_PlatformManager = 0x03010000;
inline constexpr INT BROADCAST_AchievementRequest = 0x020B0003;

// The kinds of system dialog the manager queues, and the dialog ids the UI knows them by.
enum ESystemDialogKind : BYTE {
  SYSDIALOG_ControllerDisconnect = 0,
  SYSDIALOG_SignedOut = 1,
  SYSDIALOG_SaveCorrupt = 2,
  SYSDIALOG_SaveError = 3,
  SYSDIALOG_ProfileCorrupt = 4,
  SYSDIALOG_LoadError = 5,
  SYSDIALOG_DeviceRemoved = 6,
  SYSDIALOG_StorageNeededForContent = 7,
  SYSDIALOG_NeedSpaceProfile = 8,
  SYSDIALOG_NumKinds = 9,
};
// The dialog id of a kind; -1 past the table.
INT GetSystemDialogId(INT _Kind);
// Dialogs shown directly, and the quit question the window's close handler shows.
inline constexpr INT DIALOGID_QuestionQuit = 9;
// The request id of the quit question the game window's close asks.
inline constexpr INT MESSAGEID_WindowCloseQuestion = 2467;
inline constexpr INT DIALOGID_MessageHDDInstall = 28;
inline constexpr INT DIALOGID_NeedSpaceProfile = 31;
// A wait message without buttons, shown while the game saves.
inline constexpr INT DIALOGID_SavingPleaseWait = 34;
inline constexpr INT DIALOGID_ProfileOrDeviceNeeded = 51;
inline constexpr INT DIALOGID_ProfileOrDeviceNeededXbox = 52;

struct FSystemDialogRequest {
  BYTE Kind = 0;
  UObject* Owner = nullptr;
  FName ConfirmFunction;
  FString Text;
};

// What the manager shows dialogs through; the game's UI class implements it
// (UGloamPlatformManagerUI). When the player confirms, the UI calls the named function on the
// owner with the answer byte.
class UPlatformManagerUIInterface : public UObject {
  DECLARE_CLASS(UPlatformManagerUIInterface, UObject, 0, Engine)

public:
  enum : DWORD {
    // The front end's autosave notice is set up: it holds the screen until it loses the focus.
    UIFLAG_AutosaveNotice = 0x10,
  };
  DWORD mUIFlags = 0;
  void SetUIFlag(DWORD _Flag, UBOOL _bOn) { mUIFlags = _bOn ? (mUIFlags | _Flag) : (mUIFlags & ~_Flag); }

  // _MessageId names the request among those of one kind (the window's close question is 2467);
  // 0 when the caller has none.
  virtual UObject* ShowMessage(INT /*_DialogId*/, UObject* /*_Owner*/, FName /*_ConfirmFunction*/, UBOOL /*_bHasText*/,
                               const FString& /*_Text*/, INT /*_MessageId*/ = 0) {
    return nullptr;
  }
  virtual void CloseMessage() {}
  // Closes the message the handle names once it has been on screen for the minimum time (at once
  // when it has been that long); a message that no longer shows is left alone.
  virtual void DismissMessage(UObject* /*_Handle*/, FLOAT /*_MinimumDisplaySeconds*/) {}
  // The manager's tick: a dismissal that waits for its time ends here.
  virtual void Tick(FLOAT /*_DeltaSeconds*/) {}
};

// The services CheckServiceState is asked about.
inline constexpr INT ONLINESERVICE_DailyMessages = 2;

// The user-data service (the leaderboards and statistics need it).
inline constexpr INT ONLINESERVICE_UserData = 4;

// An online player-statistics record: integer keys go out as "i32_<key>", floats as "f_<key>",
// booleans as "b_<key>", in the order they were added.
class IOnlinePlayerStatistics {
public:
  virtual ~IOnlinePlayerStatistics() = default;
  virtual void AddInteger(const ANSICHAR* _Key, INT _Value) = 0;
  virtual void AddFloat(const ANSICHAR* _Key, FLOAT _Value) = 0;
  virtual void AddBoolean(const ANSICHAR* _Key, UBOOL _bValue) = 0;
};

// The leaderboard answers, on the game thread; their texts live for the call only. A score:
// (user data, ok, board id, score, data). A ranking, once per row and then the end mark (board 0,
// null ids and texts): (user data, ok, board id, player id, display name, score, rank, data). A
// board's distribution: (user data, ok, board id, lowest, highest, bucket count, counts).
typedef void (*FOnlineScoreCallback)(void* _UserData, INT _bOk, INT _LeaderboardId, INT _Score, const ANSICHAR* _Data);
typedef void (*FOnlineRankingCallback)(void* _UserData, INT _bOk, INT _LeaderboardId, const ANSICHAR* _PlayerId,
                                       const TCHAR* _DisplayName, INT _Score, INT _Rank, const ANSICHAR* _Data);
typedef void (*FOnlineBucketsCallback)(void* _UserData, INT _bOk, INT _LeaderboardId, INT _Lowest, INT _Highest,
                                       INT _Count, const INT* _Counts);

class FNimbrelStatsRecord;

// The online layer the manager owns (the online subsystem, NimbrelSubsystem); made through
// UPlatformManager::OnlineFactory. Without one the manager has no online player.
class IPlatformOnlineService {
public:
  virtual ~IPlatformOnlineService() = default;
  // Starts the online library; FALSE on failure.
  virtual UBOOL Initialize() = 0;
  virtual void Tick(FLOAT _DeltaSeconds) = 0;
  // Takes the publisher (moved to the online channel) and starts; FALSE when it refuses.
  virtual UBOOL AttachPublisher(UBroadcastPublisher* _Publisher) = 0;
  // Ends the online activity; the next ticks may start it again.
  virtual void ResetState() = 0;
  // Ends it for good, before the manager destroys the layer.
  virtual void Shutdown() = 0;
  // 1 ready, 0 offline or disabled, -1 failed, else pending.
  virtual INT CheckServiceState(INT _Mask) = 0;
  // The services a screen requires (a mask): -1 unavailable, 0 pending, 1 available.
  virtual INT GetRequiredServicesStatus(DWORD _Mask) { return _Mask ? -1 : 1; }
  // Refreshes their state, or starts a reconnection or a retry of them.
  virtual void RefreshServices() {}
  virtual void ReconnectServices() {}
  virtual void RetryServices() {}
  // The daily messages in the current language, once the daily-message service
  // (ONLINESERVICE_DailyMessages) is ready; none without the service.
  virtual void GetDailyMessages(TArray<FString>& _OutMessages) { _OutMessages.Empty(); }
  // Write-only uploads: everything stored for a save slot removed, a statistics record, one
  // profile field with its JSON value. Nothing without a client of the service.
  virtual void WipeSave(INT _Slot) = 0;
  // The member account: its state (0 to 7; 1 without an account, 2 while a request runs), its
  // address, an address sent to be linked (UTF-8), and its state asked for again.
  virtual INT GetAccountConnectionState() { return 1; }
  virtual UBOOL GetAccountEmail(FString& /*_OutEmail*/) { return FALSE; }
  virtual void SubmitEmail(const ANSICHAR* /*_Email*/) {}
  virtual void RefreshAccount() {}
  virtual void UpdatePlayerStats(FNimbrelStatsRecord& /*_Record*/) {}
  virtual void UpdatePlayerProfile(const ANSICHAR* /*_Field*/, const ANSICHAR* /*_Value*/) {}
  // The day's messages asked for again, in the game's current language.
  virtual void RequestDailyMessages() {}
  virtual FString GetDefaultPlayerName() = 0;
  // The default player's online id; empty without one.
  virtual FString GetDefaultPlayerId() { return FString(); }
  virtual UBOOL IsDefaultPlayerLoggedIn() = 0;
  virtual UBOOL IsDefaultPlayerOnline() = 0;
  virtual void GetFriends(TArray<FString>& _OutFriends) = 0;
  // The name among the default player's known accounts.
  virtual UBOOL LookupPlayerName(const FString& _Id, FString& _OutName) = 0;
  // Makes the account of that Steam id the default player.
  virtual UBOOL SetDefaultPlayerBySteamId(QWORD _SteamId) = 0;
  // A socket of the online library, and its release.
  virtual IMetricSocket* CreateSocket() = 0;
  virtual void ReleaseSocket(IMetricSocket* _Socket) = 0;
  // The leaderboards. Without the service every call answers at once with failure and empty
  // values.
  virtual void RequestPlayerScore(INT _LeaderboardId, FOnlineScoreCallback _Callback, void* _UserData) {
    if (_Callback) _Callback(_UserData, 0, _LeaderboardId, 0, "");
  }
  // The callback gets the board's score as the service holds it after the submission.
  virtual void SubmitScore(INT _LeaderboardId, INT /*_Score*/, const ANSICHAR* /*_Data*/, FOnlineScoreCallback _Callback,
                           void* _UserData) {
    if (_Callback) _Callback(_UserData, 0, _LeaderboardId, 0, "");
  }
  // Ranks _FirstRank to _FirstRank + _Count - 1.
  virtual void RequestTopRankings(INT /*_LeaderboardId*/, INT /*_FirstRank*/, INT /*_Count*/,
                                  FOnlineRankingCallback _Callback, void* _UserData) {
    if (_Callback) _Callback(_UserData, 0, 0, nullptr, nullptr, 0, 0, nullptr);
  }
  // The same among the player's friends and the player.
  virtual void RequestFriendRankings(INT /*_LeaderboardId*/, INT /*_FirstRank*/, INT /*_Count*/,
                                     FOnlineRankingCallback _Callback, void* _UserData) {
    if (_Callback) _Callback(_UserData, 0, 0, nullptr, nullptr, 0, 0, nullptr);
  }
  virtual void RequestScoreBuckets(INT _LeaderboardId, FOnlineBucketsCallback _Callback, void* _UserData) {
    if (_Callback) _Callback(_UserData, 0, _LeaderboardId, 0, 0, 0, nullptr);
  }
};

// A callback of ResolvePlayerNames: once per resolved id, then once with null id and name.
typedef void (*FResolvePlayerNameCallback)(void* _UserData, const TCHAR* _Id, const TCHAR* _Name);

class UPlatformManager : public UObject, public FTickableObject, public BroadcastReceiver {
  DECLARE_CLASS(UPlatformManager, UObject, CLASS_Transient, Engine)

public:
  // Bits of mFlags.
  enum : DWORD {
    FLAG_HDDInstallMessageShown = 0x01,
    FLAG_ControllerDisconnectPending = 0x02,
    FLAG_Session = 0x10,
    FLAG_Initialized = 0x20,
    FLAG_OnlineReported = 0x40,
    // The menus asked for the platform's state to be looked at again (a challenge map opens).
    FLAG_RefreshRequested = 0x80,
    // A menu's level action is taking the player back to the main menu.
    FLAG_ReturnToMainMenu = 0x100,
  };
  static constexpr INT NumControllers = 8;

  // The signed-in user the game plays as; -1 while none.
  INT mActiveUserIndex = -1;
  // Controller 0..7: -1 unbound, 0 bound to the active user.
  NOT_REFLECTED INT mControllerUsers[NumControllers] = {-1, -1, -1, -1, -1, -1, -1, -1};
  NOT_REFLECTED TArray<FSystemDialogRequest> mSystemDialogs;
  DWORD mFlags = 0;
  FString mProfileSettingsClassName;
  UPlatformProfileSettings* mProfileSettings = nullptr;
  FString mSaveClassName;
  UPlatformSave* mSave = nullptr;
  // Written by each save task: 1 stored, 0 failed.
  INT mLastSaveResult = 1;
  FString mUIInterfaceClassName;
  UPlatformManagerUIInterface* mUIInterface = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;
  UBroadcastPublisher* mOnlinePublisher = nullptr;
  UBroadcastPublisher* mPublisher = nullptr;
  NOT_REFLECTED IPlatformOnlineService* mOnline = nullptr;
  NOT_REFLECTED FGameStateMachine* mMachine = nullptr;
  NOT_REFLECTED PMPlatformContext* mContext = nullptr;
  NOT_REFLECTED FGuid mSessionId;
  DWORD mRequestWords[2] = {};

  // Makes the online layer (the online subsystem registers its maker); the first that answers.
  static TMulticastHook<bool(IPlatformOnlineService*& _OutService)> OnlineFactory;
  // The quit question is up (set by the window's close handler, cleared by QuitGame).
  static UBOOL GIsQuitDialogShown;

  // The game engine's manager when it has one; else the process's stand-in, made (and kept from
  // collection) on first use, so that the profile's settings are there before the platform is.
  static UPlatformManager* Get();
  UPlatformManager();
  ~UPlatformManager() override;

  // -- Virtual operations -----------------------------------------------------------------------
  // The platform's services: the bus, the state machine, the online layer, the profile and save
  // objects, the UI interface. FALSE at the first step that fails (the program then ends).
  virtual UBOOL Init();
  virtual void Exit();
  virtual UBOOL IsInstalledToHardDisk() { return FALSE; }
  virtual FString GetPlayerNameAnsi();
  virtual UBOOL IsLoggedIn();
  virtual UBOOL IsOnline();
  virtual UBOOL CanUseOnline() { return IsOnline(); }
  virtual UBOOL CanUseOnlineContent() { return CanUseOnline(); }
  virtual INT GetStatus();
  virtual UBOOL GetPlayerName(FString& _OutName);
  virtual void BeginUserSelection(INT /*_Controller*/) {}
  virtual INT ClearPendingRequest();
  virtual void SelectStorageDevice(INT /*_Controller*/) {}
  virtual UBOOL IsUserSelectionBusy() { return FALSE; }
  virtual void OnControllerBound(INT /*_Controller*/) {}
  virtual UBOOL IsStorageReady() { return TRUE; }
  // Appends the online layer's friends' ids.
  virtual void GetOnlineFriends(TArray<FString>& _InOutFriends);
  virtual void ResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData);
  virtual UBOOL SetDefaultNimbrelPlayer();
  // What the online layer asks before it goes online: its features flag (the platform is up), the
  // player signed in with it, signed in and authenticated, the network and the services reachable
  // (on PC both are the player being online), and the player's online id.
  virtual UBOOL IsOnlineFeaturesEnabled() { return (mFlags & FLAG_Initialized) != 0; }
  virtual UBOOL IsOnlinePlayerSignedIn();
  virtual UBOOL IsOnlinePlayerOnline();
  virtual UBOOL IsOnlineAvailable() { return IsOnlinePlayerOnline(); }
  virtual UBOOL IsOnlineServiceAvailable() { return IsOnlinePlayerOnline(); }
  virtual FString GetOnlinePlayerId() { return mOnline ? mOnline->GetDefaultPlayerId() : FString(); }
  // A socket of the online library (null without one); closed and released by DestroyOnlineSocket.
  virtual IMetricSocket* CreateOnlineSocket();
  virtual void DestroyOnlineSocket(IMetricSocket* _Socket);
  virtual UBOOL CanShowSystemDialogs();
  virtual void QueueSaveErrorMessage();
  // ONLOADINGCORRUPTEDPROFILE and ONPROFILELOADED typed at the console: the dialog and the message.
  virtual UBOOL Exec(const TCHAR* _Cmd, FOutputDevice& _Ar);
  virtual void NewSessionId();
  void ClearSessionFlag() { mFlags &= ~FLAG_Session; }
  UBOOL IsInGame() const { return (mFlags & FLAG_Session) != 0; }
  void RequestRefresh() { mFlags |= FLAG_RefreshRequested; }
  // The journal or the game menu opened or closed in game.
  virtual void OnInGameMenuOpened() {}
  virtual void OnInGameMenuClosed() {}
  virtual void DoAwardAchievement(FName _Achievement, INT _Value);
  virtual void DoResolvePlayerNames(const TArray<FString>& _Ids, FResolvePlayerNameCallback _Callback, void* _UserData);

  // -- Operations -------------------------------------------------------------------------------
  UBOOL HasActiveUser() const { return mActiveUserIndex != -1; }
  INT GetControllerUser(INT _Controller) const;
  INT GetActiveController() const;
  void BindController(INT _Controller);
  // A map named on the command line: controller 0 plays, and the machine goes straight to ready.
  void StartDirect();
  UBOOL IsDirectStart() const;
  // Waits (ticking every 0.1 s, rendering suspended) for the user selection, unless the run is
  // unattended, a selection is busy already or a user is active.
  void SelectUserBlocking(INT _Controller);
  void PressStart();
  void AllowProfileLoad();
  void DisallowProfileLoad();
  UBOOL IsReady() const;
  UBOOL CanStart() const;
  void WipeOnlineSave(INT _Slot);
  // Deletes the request's files on a worker (the save object's queued delete); with its notify
  // (recreate) flag the start is published on BROADCAST_PlatformSaveStarted. FALSE without a save
  // object.
  UBOOL DeleteSaveFilesAsync(const FPlatformDeleteRequest& _Request);
  // The player changed the game's language: the online layer's texts in it.
  void OnGameLanguageChanged();
  UBOOL ShouldShowHDDInstallMessage();
  void ShowHDDInstallMessage();
  void SetHDDInstallMessageShown(UBOOL _bShown);
  void MarkOnlineReported() { mFlags |= FLAG_OnlineReported; }
  void QueueSystemMessage(const FSystemDialogRequest& _Request);
  void QueueSaveCorruptMessage();
  void QueueLoadErrorMessage();
  void QueueProfileCorruptMessage();
  void ProcessSystemMessages();
  void QuitGame(BYTE _Answer);

  UPlatformManagerUIInterface* GetUIInterface() const { return mUIInterface; }
  // What the online monitor asks of the platform: a network connection, the player signed in
  // online, online play permitted, the connection's state, and the sign-in (the listener's callback
  // hears whether it succeeded). Headless: set by tests.
  virtual UBOOL HasNetworkConnection() { return mbNetworkConnected; }
  virtual UBOOL IsSignedInOnline() { return IsOnline(); }
  virtual UBOOL IsOnlinePlayPermitted() { return mbOnlinePlayPermitted; }
  virtual INT GetConnectionState() { return mConnectionState; }
  virtual void StartOnlineSignIn(UObject* _Listener, FName _Callback) {
    mSignInListener = _Listener;
    mSignInCallback = _Callback;
  }
  // An online check of a screen ended.
  virtual void OnOnlineCheckEnded() { ++mOnlineChecksEnded; }
  NOT_REFLECTED UBOOL mbNetworkConnected = TRUE;
  NOT_REFLECTED UBOOL mbOnlinePlayPermitted = TRUE;
  NOT_REFLECTED INT mConnectionState = 0;
  NOT_REFLECTED UObject* mSignInListener = nullptr;
  NOT_REFLECTED FName mSignInCallback;
  NOT_REFLECTED INT mOnlineChecksEnded = 0;
  IPlatformOnlineService* GetOnlinePlayer() const { return mOnline; }
  UPlatformProfileSettings* GetProfileSettings() const { return mProfileSettings; }
  UPlatformSave* GetSave() const { return mSave; }
  FGameStateMachine* GetStateMachine() const { return mMachine; }
  PMPlatformContext* GetContext() const { return mContext; }
  // The profile's values: the profile object's block, or the stand-in's own before there is one.
  FPlatformProfileSettingsData& GetProfileSettingsData();

  // What the profile tells the manager (game thread): a stored profile was damaged (the dialog),
  // and a load ended (0x3030002 on the profile's publisher: ISERROR, then ISDEFAULT).
  void OnLoadingCorruptedProfile() { QueueProfileCorruptMessage(); }
  void OnProfileLoadedResult(UBOOL _bIsDefault, UBOOL _bIsError);
  // The save object's finished tasks, handed on: a profile save to the state machine, every save
  // and delete to the engine object.
  void ProcessStorageCompletions();

  // Dialog confirmations (the UI calls them by name with the answer byte).
  SCRIPT_NATIVE(void, OnControllerDisconnectDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnSignedOutDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnDeviceRemovedDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnSaveErrorDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnProfileOrDeviceNeededDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnFreeSpaceDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnQuitGameDialogConfirmationEvent, (BYTE Answer))
  SCRIPT_NATIVE(void, OnHDDInstallDialogConfirmationEvent, (BYTE Answer))

  // FTickableObject: the online layer, the state machine, the finished storage tasks, the dialogs.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  // BroadcastReceiver.
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void BeginDestroy() override;

protected:
  // Loads the class a name gives (package.class, or a class name already registered); null when
  // it names none that derives from _Base.
  static UClass* FindClassByName(const FString& _Name, UClass* _Base);
  void DestroyOnline();
  void StopMachine();

  // The stand-in's block, before a profile object exists.
  NOT_REFLECTED FPlatformProfileSettingsData mStandInProfile;
};

// The platform manager of GEngine when it is a game engine; null otherwise, or before start-up
// made it.
UPlatformManager* GetPlatformManager();
// The storage operations in flight (the storage lock's counter); above 0 the platform is busy.
INT GetPlatformStateFlag();
