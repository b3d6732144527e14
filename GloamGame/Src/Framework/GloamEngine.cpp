// The engine object: its members, start-up, tick and shut-down, its command link, the game-state
// words, its messages and its services (progress, statistics, activities). The save-slot catalogue
// is in GloamEngineSaveSlots.cpp, the checkpoint requests in GloamEngineCheckpoints.cpp.
#include "GloamEngine.h"

#include "ActionsTextTranslator.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAudioManager.h"
#include "GloamUISound.h"
#include "GloamBenchmarkMap.h"
#include "GloamCheckpoint.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamInputManager.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMathHelpers.h"
#include "GloamPlatformSaveService.h"
#include "GloamPlayerController.h"
#include "GloamPlayerHighScores.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamStatsTracker.h"
#include "PlatformManager.h"
#include "UnArchiveFile.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnMoviePlayer.h"
#include "UnPawn.h"
#include "UnPackage.h"
#include "UnRandom.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cstring>

// Lets other code name the start map; ChooseStartURL asks it before the base class.
constinit TMulticastHook<bool(FString& _OutMap)> GGloamStartMapOverride;

namespace {
// The slot SetCommandSaveSlot stored for the next command.
INT GCommandSaveSlot = -1;
}  // namespace

IMPLEMENT_CLASS(UGloamEngine) {
  PROPERTY(mEnginePublisher);
  PROPERTY_INT(mGameStateFlags);
  PROPERTY(mPendingCheckpointRequest);
  PROPERTY(mRequestedSaveKind);
  PROPERTY(mResumeSaveKind);
  PROPERTY(mCheckpointContextName);
  PROPERTY(mCurrentCheckpoint);
  PROPERTY(mCurrentSaveSlot);
  PROPERTY(mStorageDialogId);
  PROPERTY(mAudioManager);
  PROPERTY(mTransitionSoundHolder);
  PROPERTY(mStatsTracker);
  PROPERTY(mPlayerHighScores);
  PROPERTY(mPendingSaveWriteSlot);
  PROPERTY_INT(mSaveWriteFlags);
  PROPERTY(mProfileStrings);
  // Reflected so that the collector keeps the callback's object while the check waits.
  PROPERTY(mFreeSpaceCheckDelegate, CPF_Transient);
  PROPERTY(mSaveSlotCopyTarget);
  PROPERTY(mPleaseWaitBox, CPF_Transient);
  PROPERTY(mLeaveSoundHolder);
  NATIVE(SaveCheckpoint);
  NATIVE(LoadCheckpoint);
  NATIVE(IsCheckpointValid);
  NATIVE(NeedMemoryHack);
  NATIVE(OnStorageDeviceNeededForContentDialogCreated);
  NATIVE(OnStorageDeviceNeededForContentCancelled);
}

IMPLEMENT_CLASS(UGloamCookedUserData) { PROPERTY(mDefinitionInstancePool); }

// The command link calls back through the captured engine pointer, so it must not be used after
// this object is gone.
UGloamEngine::UGloamEngine()
    : mCommandLink([this](const TCHAR* _Cmd, FOutputDevice& _Ar) { return ExecCommand(_Cmd, _Ar); }) {}

// Repeats the clean-up of PreExit and BeginDestroy for an engine that went through neither.
// Stopping the service a second time does nothing.
UGloamEngine::~UGloamEngine() {
  FlushSaveSlotReads();
  StopPlatformSaveService();
}

void UGloamEngine::PostInitProperties() {
  Super::PostInitProperties();
  // Templates, such as the class default object, get no managers of their own.
  if (IsTemplate()) return;
  // What script declares with the engine object, present from its construction on.
  mAudioManager = ConstructObject<UGloamAudioManager>(this);
  mStatsTracker = ConstructObject<UGloamStatsTracker>(this);
  mPlayerHighScores = ConstructObject<UGloamPlayerHighScores>(this);
  mEnginePublisher = ConstructObject<UBroadcastPublisher>(this);
  if (mEnginePublisher) mEnginePublisher->SetChannel(BROADCAST_EngineObject);
}

UBOOL UGloamEngine::Init() {
  // The save slots and command-line requests are set up and the save service is registered before
  // the base start-up, so code that runs inside it can already find them.
  InitGame();
  StartPlatformSaveService();
  if (!Super::Init()) return FALSE;
  InstallActionsTextTranslator();
  // Follows the base start-up, so that the world can tell whether play has already begun. Without
  // a world the audio manager is not initialized here.
  if (mAudioManager && GWorld) {
    const AWorldInfo* Info = GWorld->GetWorldInfo();
    mAudioManager->Initialize(Info && Info->bBegunPlay);
  }
  if (mStatsTracker) mStatsTracker->Initialize();
  // The platform signs the player in and reads the profile, which fills the catalogue.
  if (IGloamSaveService* Service = GetGloamSaveService()) Service->OnEngineReady(this);
  return TRUE;
}

void UGloamEngine::InitExecChain() {
  Super::InitExecChain();
  // The engine's link sees a command before the game's link, and the audio manager comes right
  // after the engine. The resolver reads mAudioManager when it is called, so the manager need not
  // exist when the chain is built.
  ExecChain.InsertBefore(FName(EXECLINK_Game), FName(EXECLINK_GloamEngine), &mCommandLink);
  ExecChain.InsertAfter(FName(EXECLINK_GloamEngine), FName(EXECLINK_AudioManager),
                        FExecChain::FResolver([this]() -> FExec* { return mAudioManager; }));
}

void UGloamEngine::PreExit() {
  Super::PreExit();
  GameModulePreExit();
  if (mAudioManager) mAudioManager->FlushMusic();
  // A read still running writes into the engine object's requests.
  FlushSaveSlotReads();
  StopPlatformSaveService();
}

void UGloamEngine::BeginDestroy() {
  FlushSaveSlotReads();
  StopPlatformSaveService();
  Super::BeginDestroy();
}

void UGloamEngine::StartPlatformSaveService() {
  // A service that is already registered is kept, and mOwnedSaveService stays unset, so
  // StopPlatformSaveService will not delete it.
  if (GetGloamSaveService()) return;
  mOwnedSaveService = new FGloamPlatformSaveService;
  SetGloamSaveService(mOwnedSaveService);
}

void UGloamEngine::StopPlatformSaveService() {
  if (!mOwnedSaveService) return;
  // The global pointer is cleared before the delete, and just when it still names this engine's
  // service; one registered later by other code stays in place.
  if (GetGloamSaveService() == mOwnedSaveService) SetGloamSaveService(nullptr);
  delete mOwnedSaveService;
  mOwnedSaveService = nullptr;
}

void UGloamEngine::InitGame() {
  InitGloamNoiseGenerators();
  RegisterGloamBenchmarkMap();
  SetupSaveSlots();
  // The lowest kind named wins.
  mStartupSaveKind = SaveKind_None;
  // Kinds are tried in ascending order and the first match ends the search: with the switches of
  // kinds 1 and 3 both present, kind 1 is used.
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    if (ParseParam(appCmdLine(), GetSaveKindLoadSwitch(Kind))) {
      mStartupSaveKind = (BYTE)Kind;
      break;
    }
  }
  mbStartupSaveRequested = ParseParam(appCmdLine(), TEXT("savecheckpoint"));
}

void UGloamEngine::Tick(FLOAT _DeltaSeconds) {
  // What the command line asks of the start map waits for the platform: the profile names the
  // save slot.
  const UPlatformManager* Manager = GetPlatformManager();
  // A game without a platform manager has nothing to wait for and counts as ready.
  if (!Manager || Manager->IsReady()) {
    if (!mPendingExecFile.IsEmpty()) {
      // Taken out and cleared before the run, so the file is executed once and a file queued
      // meanwhile is not wiped.
      const FString FileName = mPendingExecFile;
      mPendingExecFile.Empty();
      RunExecFileWhenReady(FileName);
    }
    if (mbStartupSaveRequested) {
      // Cleared before the request, so the checkpoint is asked for once even if no player is
      // found.
      mbStartupSaveRequested = FALSE;
      RequestStartupCheckpoint();
    }
  }
  // Save work is served before the base tick, so a waiting checkpoint request is handled ahead of
  // this frame's world update.
  ServiceSaveInfoReads();
  if (IsFreeSpaceCheckPending()) UpdateFreeSpaceCheck();
  ServiceCheckpointRequest();
  // While a movie covers a map change or a level streaming in, the loads finish now.
  if (AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr) {
    UBOOL bLoading = IsPreparingMapChange();
    for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
      if (Streaming && Streaming->bHasLoadRequestPending) bLoading = TRUE;
    }
    if (bLoading && GFullScreenMovie && GFullScreenMovie->IsMoviePlaying()) FlushAsyncLoading();
  }
  Super::Tick(_DeltaSeconds);
}

void UGloamEngine::LoadMapFinish(UWorld* _World, const FURL& _URL) {
  Super::LoadMapFinish(_World, _URL);
  // The main menu is up: a benchmark run that returned to it shows its results.
  if (_URL.Map == GetGloamMainMenuMapName()) ShowBenchmarkResultsPopup();
}

FString UGloamEngine::ChooseStartURL() {
  FString Map;
  // A handler that accepts the call but leaves the name empty does not count; the base class then
  // chooses the map.
  if (GGloamStartMapOverride.BroadcastUntilHandled(Map) && !Map.IsEmpty()) return Map;
  return Super::ChooseStartURL();
}

UBOOL UGloamEngine::CreateGameViewport() {
  if (!Super::CreateGameViewport()) return FALSE;
  // The input manager sees every key and axis event before the players (it never consumes one).
  UGloamInputManager* Input = ConstructObject<UGloamInputManager>(GameViewport);
  GameViewport->InsertInteraction(Input, 0);
  Input->Init();
  return TRUE;
}

// Runs the file at once if the platform is ready, otherwise leaves it for Tick to pass in again.
// One file can wait at a time; a later one replaces it.
void UGloamEngine::RunExecFileWhenReady(const FString& _FileName) {
  const UPlatformManager* Manager = GetPlatformManager();
  if (Manager && !Manager->IsReady()) {
    mPendingExecFile = _FileName;
    return;
  }
  if (!ExecPlayerCommand(*(FString(TEXT("exec ")) + _FileName))) {
    warnf(TEXT("EXEC=%s not run: there is no player to run it"), *_FileName);
  }
}

// Gives the command to the first local player that has a controller. TRUE means that it was handed
// over, not that anything understood it.
UBOOL UGloamEngine::ExecPlayerCommand(const TCHAR* _Command) {
  if (!GameViewport) return FALSE;
  for (ULocalPlayer* Player : GameViewport->GamePlayers) {
    if (!Player || !Player->Actor) continue;
    // "exec <file>" goes the player's way too: the engine's keywords run the file.
    Player->Actor->ConsoleCommand(FString(_Command));
    return TRUE;
  }
  return FALSE;
}

void UGloamEngine::RequestStartupCheckpoint() {
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    Player->RequestCheckpoint(nullptr, SaveKind_Checkpoint, FString());
    return;
  }
  // A game whose player controller is the engine's saves where its local player stands.
  if (GameViewport) for (ULocalPlayer* Player : GameViewport->GamePlayers) {
    if (APlayerController* Controller = Player ? Player->Actor : nullptr) {
      // A controller without a pawn, for instance while spectating, saves at its own location.
      const AActor* At = Controller->Pawn ? static_cast<AActor*>(Controller->Pawn) : Controller;
      SaveCheckpoint(At->Location, SaveKind_Checkpoint, FString());
      return;
    }
  }
  warnf(TEXT("savecheckpoint: there is no player to save"));
}

// First reloads the save slot stored for this command, then announces the command, then tries to
// run it. FALSE tells the caller that the command was not handled here.
UBOOL UGloamEngine::ExecCommand(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const INT SaveSlot = GCommandSaveSlot;
  if (SaveSlot != -1) {
    // Cleared first: the reads may run commands of their own.
    GCommandSaveSlot = -1;
    ReloadSaveSlot(SaveSlot);
  }
  // Published before the command runs, so subscribers also hear of commands that nothing here
  // handles.
  if (mEnginePublisher && mEnginePublisher->IsSubscribed()) {
    mEnginePublisher->PublishString(BROADCAST_EngineConsoleCommand, _Cmd);
  }
  if (ExecGloamCommand(_Cmd, _Ar)) return TRUE;
  // ParseCommand moves the pointer past a matched word, so it works on a copy and _Cmd keeps the
  // full text.
  const TCHAR* Str = _Cmd;
  if (ParseCommand(&Str, TEXT("CANCELMATINEE"))) {
    // The player cancels the cinematic that plays.
    if (UGloamSeqAct_BenchmarkFlyThrough::SkipPlaying() == 0) return FALSE;
    _Ar.Log(TEXT("Cinematic skipped"));
    return TRUE;
  }
  return FALSE;
}

void UGloamEngine::SetCommandSaveSlot(INT _SaveSlot) { GCommandSaveSlot = _SaveSlot; }
INT UGloamEngine::GetCommandSaveSlot() { return GCommandSaveSlot; }

// -- Game-state words ---------------------------------------------------------------------------

namespace {
// The word and mask of a bit place; FALSE outside the words.
UBOOL LocateGameStateBit(INT _Word, DWORD _Bit, INT& OutWord, DWORD& OutMask) {
  // Checked before the cast, which would turn a negative word into a huge unsigned one.
  if (_Word < 0) return FALSE;
  // A bit number of 32 or more runs on into the following words: word 2 with bit 37 becomes word 3
  // with mask 1 << 5. The sum is made in 64 bits so that a large bit number cannot wrap round into
  // the valid range.
  const QWORD Word = (QWORD)_Word + _Bit / 32;
  if (Word >= (QWORD)GAMESTATE_NumWords) return FALSE;
  OutWord = (INT)Word;
  OutMask = 1u << (_Bit % 32);
  return TRUE;
}
}  // namespace

// A place outside the words reads as FALSE; setting or clearing one is ignored.
UBOOL UGloamEngine::TestGameStateFlag(INT _Word, DWORD _Bit) const {
  INT Word;
  DWORD Mask;
  return LocateGameStateBit(_Word, _Bit, Word, Mask) && (mGameStateFlags[Word] & Mask) != 0;
}

void UGloamEngine::SetGameStateFlag(INT _Word, DWORD _Bit) {
  INT Word;
  DWORD Mask;
  if (LocateGameStateBit(_Word, _Bit, Word, Mask)) mGameStateFlags[Word] |= Mask;
}

void UGloamEngine::ClearGameStateFlag(INT _Word, DWORD _Bit) {
  INT Word;
  DWORD Mask;
  if (LocateGameStateBit(_Word, _Bit, Word, Mask)) mGameStateFlags[Word] &= ~Mask;
}

void UGloamEngine::SetHeroStateBit(UBOOL _bOn) {
  if (_bOn) mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_HeroState;
  else mGameStateFlags[GAMESTATE_ControlWord] &= ~GAMESTATE_HeroState;
}

void UGloamEngine::ClearPerMapGameStateFlags() {
  // The per-map words stand at the front of the array. The words after them keep their values
  // across maps.
  std::memset(mGameStateFlags, 0, sizeof(DWORD) * GAMESTATE_NumPerMapWords);
}

// -- Messages -----------------------------------------------------------------------------------

void UGloamEngine::PublishEngineMessage(INT _Channel) {
  if (mEnginePublisher && mEnginePublisher->IsSubscribed()) mEnginePublisher->PublishEmpty(_Channel);
}

void UGloamEngine::PublishCheckpointMessage(INT _Channel, BYTE _Kind, UCheckpoint* _Checkpoint) {
  if (!mEnginePublisher || !mEnginePublisher->IsSubscribed()) return;
  // Subscribers read the values by position: kind, context name, checkpoint. The array lives on
  // the stack, so the message is valid during the Publish call and not beyond it.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeInteger(_Kind),
                                    FBroadcastValue::MakeString(*mCheckpointContextName),
                                    FBroadcastValue::MakeObject(_Checkpoint)};
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  Message.ValueCount = ARRAY_COUNT(Values);
  Message.Values = Values;
  mEnginePublisher->Publish(Message);
}

// -- Services -----------------------------------------------------------------------------------

namespace {
// The game flow of the running game, else of the default game info.
const UGloamGameFlow* GetGameFlow() {
  // A running game that has no flow of its own also falls through to the default game info.
  if (const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent(); Game && Game->mGameFlow) return Game->mGameFlow;
  const AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  return Defaults ? Defaults->mGameFlow : nullptr;
}
}  // namespace

UBOOL UGloamEngine::IsGameFlowLaterMap(const FString& _Map) const {
  const UGloamGameFlow* Flow = GetGameFlow();
  return Flow && Flow->IsLaterMap(_Map);
}

FString UGloamEngine::PickGameFlowText(FName _Key) const {
  const UGloamGameFlow* Flow = GetGameFlow();
  return Flow ? Flow->GetRandomLoadingScreen(_Key) : FString();
}

// Clears what SerializeGameProgress stores: the statistics record, the high scores and the profile
// strings. A new kind of progress has to be added to both.
void UGloamEngine::ResetGameProgress() {
  if (UGloamStatsTracker* Tracker = GetStatsTracker()) Tracker->ResetProfileRecord();
  if (UGloamPlayerHighScores* Scores = GetPlayerHighScores()) Scores->ClearScores();
  mProfileStrings.Empty();
}

UBOOL UGloamEngine::SerializeGameProgress(FArchive& _Ar) {
  UGloamStatsTracker* Tracker = GetStatsTracker();
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  // The order here is the layout of the stored data, and the same code serves both directions, so
  // a change affects existing saves. The high scores are not touched if the statistics fail. The
  // getters supply fallback objects, hence no null checks.
  if (!Tracker->SerializeProfileRecord(_Ar) || !Scores->SerializeScores(_Ar)) return FALSE;
  _Ar << mProfileStrings;
  return !_Ar.IsError();
}

void UGloamEngine::BeginPlatformActivity(UObject* _Object, INT _Value) {
  IGloamSaveService* Service = GetGloamSaveService();
  if (!Service) return;
  // One activity at a time: a second request replaces the first.
  if (mSaveTimerHandle) Service->EndActivity(mSaveTimerHandle);
  mSaveTimerHandle = Service->BeginActivity(PLATFORMACTIVITY_ReadingSaves, _Object, _Value);
}

void UGloamEngine::RefreshStatsTrackerReceiver() {
  static const TCHAR* const ReceiverName = TEXT("GloamStatsTrackerOnlineReceiverConfig");
  // Looks the receiver up by name in all packages and does nothing if it is not loaded.
  if (UGloamStatsTrackerOnlineReceiver* Receiver = Cast<UGloamStatsTrackerOnlineReceiver>(
          UObject::StaticFindObject(UGloamStatsTrackerOnlineReceiver::StaticClass(), ANY_PACKAGE, ReceiverName))) {
    Receiver->SendAllStats();
  }
}

UBOOL UGloamEngine::NeedMemoryHack() { return FALSE; }

void UGloamEngine::OnStorageDeviceNeededForContentDialogCreated(INT DialogId) { mStorageDialogId = DialogId; }

void UGloamEngine::OnStorageDeviceNeededForContentCancelled(BYTE /*Reason*/) {}

// -- Free functions -----------------------------------------------------------------------------

namespace {
// Keeps one shared object for each type T, for use when the engine object cannot supply one.
// Callers get the same object each time until it is marked for destruction, and then a new one is
// built.
template <class T> T* GetFallbackObject(UBOOL _bInitialize) {
  static T* Fallback = nullptr;
  if (!Fallback || Fallback->IsPendingKill()) {
    Fallback = ConstructObject<T>(static_cast<UObject*>(UObject::GetTransientPackage()));
    // The static pointer is unknown to the garbage collector, so the object is rooted to keep it
    // alive.
    Fallback->AddToRoot();
    // Types without an Initialize that takes no arguments still compile, because the call is
    // dropped for them.
    if constexpr (requires { Fallback->Initialize(); }) {
      if (_bInitialize) Fallback->Initialize();
    }
  }
  return Fallback;
}
}  // namespace

// The cast gives null when there is no engine or it is of another class; the fallback tracker is
// used then, and also when the engine has no tracker yet.
UGloamStatsTracker* GetStatsTracker() {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine); Engine && Engine->mStatsTracker) return Engine->mStatsTracker;
  return GetFallbackObject<UGloamStatsTracker>(TRUE);
}

UGloamPlayerHighScores* GetPlayerHighScores() {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine); Engine && Engine->mPlayerHighScores) {
    return Engine->mPlayerHighScores;
  }
  // Passes FALSE, so the fallback scores object is returned as constructed, unlike the tracker.
  return GetFallbackObject<UGloamPlayerHighScores>(FALSE);
}
