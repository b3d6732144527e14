#include "GloamEngine.h"

#include "GloamBenchmarkMap.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamInputManager.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnMoviePlayer.h"
#include "UnTaskPool.h"
#include "UnVector.h"

#include <cstring>
#include <memory>

constinit TMulticastHook<bool(FString& _OutMap)> GGloamStartMapOverride;

// One save-file read on the engine's task pool; it ends the running-read count when it has run.
class FAsyncInitSaveSlotInfos : public FAsyncWork {
public:
  FAsyncInitSaveSlotInfos(FThreadSafeCounter& Counter, FSaveSlotRead& Read, IGloamSaveService* Service)
      : FAsyncWork([&Counter, &Read, Service] {
          Read.Result = Service ? Service->ReadSaveFile(Read) : SaveRead_NotFound;
          Counter.Decrement();
        }) {}
  static const TCHAR* GetTaskName() { return TEXT("FAsyncInitSaveSlotInfos"); }
};

struct FGloamPendingSaveSlotRead {
  FSaveSlotRead Read;
  IGloamSaveService* Service = nullptr;
  // Declared last so that it is waited for before the read it fills goes away.
  std::unique_ptr<FAsyncInitSaveSlotInfos> Task;
};

namespace {
// The slot SetCommandSaveSlot stored for the next command.
INT GCommandSaveSlot = -1;
}  // namespace

IMPLEMENT_CLASS(UGloamEngine) {
  PROPERTY(mCurrentSaveSlot);
  PROPERTY(mCurrentSaveKind);
  PROPERTY(mCheckpointRequest);
  PROPERTY(mCheckpointRequestKind);
  PROPERTY(mCheckpointRequestMap);
  // Reflected so that the collector keeps the callback's object while the check waits.
  PROPERTY(mFreeSpaceCheckDelegate, CPF_Transient);
}

UGloamEngine::UGloamEngine()
    : mCommandLink([this](const TCHAR* _Cmd, FOutputDevice& _Ar) { return ExecCommand(_Cmd, _Ar); }) {}

UGloamEngine::~UGloamEngine() { FlushSaveSlotReads(); }

UBOOL UGloamEngine::Init() {
  InitGame();
  return Super::Init();
}

void UGloamEngine::InitExecChain() {
  Super::InitExecChain();
  ExecChain.InsertBefore(FName(EXECLINK_Game), FName(EXECLINK_GloamEngine), &mCommandLink);
}

void UGloamEngine::PreExit() {
  Super::PreExit();
  FlushSaveSlotReads();
}

void UGloamEngine::BeginDestroy() {
  FlushSaveSlotReads();
  Super::BeginDestroy();
}

void UGloamEngine::InitGame() {
  RegisterGloamBenchmarkMap();
  SetupSaveSlots();
  // The lowest kind named wins.
  static const TCHAR* const LoadSwitches[SAVEKIND_Count] = {TEXT("loadcheckpoint"), TEXT("loadbbq"),
                                                            TEXT("loadregular"), TEXT("loadinstant")};
  mStartupSaveKind = SaveKind_None;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    if (ParseParam(appCmdLine(), LoadSwitches[Kind])) {
      mStartupSaveKind = (BYTE)Kind;
      break;
    }
  }
}

void UGloamEngine::Tick(FLOAT _DeltaSeconds) {
  ApplySaveSlotReads();
  if (IsFreeSpaceCheckPending()) UpdateFreeSpaceCheck();
  CarryOutCheckpointRequest();
  Super::Tick(_DeltaSeconds);
}

void UGloamEngine::LoadMapFinish(UWorld* _World, const FURL& _URL) {
  Super::LoadMapFinish(_World, _URL);
  // The main menu is up: a benchmark run that returned to it shows its results.
  if (_URL.Map == GetGloamMainMenuMapName()) ShowBenchmarkResultsPopup();
}

FString UGloamEngine::ChooseStartURL() {
  FString Map;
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

UBOOL UGloamEngine::ExecPlayerCommand(const TCHAR* _Command) {
  if (!GameViewport) return FALSE;
  for (ULocalPlayer* Player : GameViewport->GamePlayers) {
    if (Player && Player->Actor) {
      Player->Actor->ConsoleCommand(FString(_Command));
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL UGloamEngine::ExecCommand(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  const INT SaveSlot = GCommandSaveSlot;
  if (SaveSlot != -1) {
    // Cleared first: the reads may run commands of their own.
    GCommandSaveSlot = -1;
    ReloadSaveSlotInfo(SaveSlot);
  }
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

// -- Save slots ---------------------------------------------------------------------------------

void UGloamEngine::SetupSaveSlots() {
  mSaveSlots.Empty();
  mSaveSlots.Init(FSaveSlotEntry(), SAVESLOT_Count * SAVEKIND_Count);
}

FSaveSlotEntry* UGloamEngine::GetSaveSlotEntry(INT _SaveSlot, INT _Kind) {
  if (_SaveSlot < 0 || _SaveSlot >= SAVESLOT_Count || _Kind < 0 || _Kind >= SAVEKIND_Count) return nullptr;
  const INT Index = _SaveSlot * SAVEKIND_Count + _Kind;
  return Index < mSaveSlots.Num() ? &mSaveSlots[Index] : nullptr;
}

UBOOL UGloamEngine::QueueSaveSlotRead(INT _SaveSlot, INT _Kind) {
  if (!GetSaveSlotEntry(_SaveSlot, _Kind)) return FALSE;
  FGloamPendingSaveSlotRead* Pending = new FGloamPendingSaveSlotRead;
  Pending->Read.SaveSlot = _SaveSlot;
  Pending->Read.Kind = (BYTE)_Kind;
  mSaveSlotReads.AddItem(Pending);
  return TRUE;
}

UBOOL UGloamEngine::ReloadSaveSlotInfo(INT _SaveSlot) {
  if (!GetSaveSlotEntry(_SaveSlot, 0)) return FALSE;
  IGloamSaveService* Service = GetGloamSaveService();
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    FSaveSlotRead Read;
    Read.SaveSlot = _SaveSlot;
    Read.Kind = (BYTE)Kind;
    Read.Result = Service ? Service->ReadSaveFile(Read) : SaveRead_NotFound;
    ApplySaveSlotRead(Read);
  }
  OnSaveSlotRead(_SaveSlot);
  return TRUE;
}

UBOOL UGloamEngine::IsSaveSlotSettled(INT _SaveSlot) const {
  if (_SaveSlot == -1) return mSaveSlotReads.Num() == 0;
  for (const FGloamPendingSaveSlotRead* Pending : mSaveSlotReads) {
    if (Pending->Read.SaveSlot == _SaveSlot) return FALSE;
  }
  return TRUE;
}

void UGloamEngine::ApplySaveSlotReads() {
  if (mSaveSlotReads.Num() > 0) {
    FGloamPendingSaveSlotRead* First = mSaveSlotReads[0];
    // A pool that went away before the read started left it to us.
    if (First->Task && First->Task->IsAbandoned()) First->Task->EnsureCompletion();
    if (First->Task && First->Task->IsDone()) {
      mSaveSlotReads.Remove(0);
      const INT SaveSlot = First->Read.SaveSlot;
      ApplySaveSlotRead(First->Read);
      delete First;
      OnSaveSlotRead(SaveSlot);
    }
  }
  if (mRunningSaveSlotReads.GetValue() > 0) return;
  for (FGloamPendingSaveSlotRead* Pending : mSaveSlotReads) {
    if (!Pending->Task) {
      StartSaveSlotRead(*Pending);
      break;
    }
  }
}

void UGloamEngine::StartSaveSlotRead(FGloamPendingSaveSlotRead& _Pending) {
  mRunningSaveSlotReads.Increment();
  _Pending.Service = GetGloamSaveService();
  _Pending.Task = std::make_unique<FAsyncInitSaveSlotInfos>(mRunningSaveSlotReads, _Pending.Read, _Pending.Service);
  _Pending.Task->StartBackgroundTask(GThreadPool);
}

void UGloamEngine::ApplySaveSlotRead(FSaveSlotRead& _Read) {
  FSaveSlotEntry* Entry = GetSaveSlotEntry(_Read.SaveSlot, _Read.Kind);
  if (!Entry) return;
  IGloamSaveService* Service = GetGloamSaveService();
  UBOOL bRestored = FALSE;
  if (_Read.Result == SaveRead_Success) bRestored = Service && Service->RestoreSaveSlotInfo(_Read, *Entry);
  Entry->bChecked = 1;
  Entry->bPresent = bRestored ? 1 : 0;
  // A file that reads but whose save cannot be restored is as unusable as a corrupt one.
  Entry->bDamaged = IsDamagingSaveReadResult(_Read.Result) || (_Read.Result == SaveRead_Success && !bRestored);
  Entry->StorageSize = _Read.StorageSize;
  Entry->StorageExtra = _Read.StorageExtra;
  _Read.Chunks.ReleaseChunks();
}

void UGloamEngine::FlushSaveSlotReads() {
  for (FGloamPendingSaveSlotRead* Pending : mSaveSlotReads) {
    if (Pending->Task && !Pending->Task->IsDone()) Pending->Task->EnsureCompletion();
    delete Pending;
  }
  mSaveSlotReads.Empty();
}

UBOOL UGloamEngine::CanSave(BYTE /*_Kind*/) {
  // The rules of each kind come with the save system.
  return TRUE;
}

// -- Checkpoint requests ------------------------------------------------------------------------

void UGloamEngine::SaveCheckpoint(const FVector& _Location, BYTE _Kind, const FString& _Text) {
  if (mCheckpointRequest == CheckpointRequest_Load) return;
  if (mCheckpointRequest == CheckpointRequest_Save && mCheckpointRequestKind <= _Kind) return;
  mCheckpointRequest = CheckpointRequest_Save;
  SetCheckpointRequestLocation(_Location);
  mCheckpointRequestKind = _Kind;
  mCheckpointRequestMap = _Text;
}

void UGloamEngine::LoadCheckpoint(UBOOL _bSetLocation, const FVector& _Location, BYTE _Kind) {
  mCheckpointRequestKind = _Kind;
  mCheckpointRequest = CheckpointRequest_Load;
  if (_bSetLocation) SetCheckpointRequestLocation(_Location);
}

FVector UGloamEngine::GetCheckpointRequestLocation() const {
  FVector Location;
  std::memcpy(&Location.X, &mGameStateWords[GAMESTATE_RequestLocationWord], sizeof(DWORD));
  std::memcpy(&Location.Y, &mGameStateWords[GAMESTATE_RequestLocationWord + 1], sizeof(DWORD));
  std::memcpy(&Location.Z, &mGameStateWords[GAMESTATE_RequestLocationWord + 2], sizeof(DWORD));
  return Location;
}

void UGloamEngine::SetCheckpointRequestLocation(const FVector& _Location) {
  std::memcpy(&mGameStateWords[GAMESTATE_RequestLocationWord], &_Location.X, sizeof(DWORD));
  std::memcpy(&mGameStateWords[GAMESTATE_RequestLocationWord + 1], &_Location.Y, sizeof(DWORD));
  std::memcpy(&mGameStateWords[GAMESTATE_RequestLocationWord + 2], &_Location.Z, sizeof(DWORD));
}

void UGloamEngine::CarryOutCheckpointRequest() {
  IGloamSaveService* Service = GetGloamSaveService();
  const BYTE Kind = mCheckpointRequestKind;
  if (mCheckpointRequest == CheckpointRequest_Save) {
    if (CanSave(Kind)) {
      if (Service) Service->SaveCheckpoint(GetCheckpointRequestLocation(), Kind, mCheckpointRequestMap);
    } else if (Kind != SaveKind_Instant) {
      // The actions waiting for this save would wait for ever.
      USeqAct_Checkpoint::ReleaseWaitingActions();
    }
  } else if (mCheckpointRequest == CheckpointRequest_Load) {
    mGameStateWords[GAMESTATE_ControlWord] |= GAMESTATE_LoadingCheckpoint;
    if (Service) Service->LoadCheckpoint(Kind, GetCheckpointRequestLocation());
    mGameStateWords[GAMESTATE_ControlWord] &= ~GAMESTATE_LoadingCheckpoint;
  }
  mCheckpointRequest = CheckpointRequest_None;
}

// -- Free-space check ---------------------------------------------------------------------------

void UGloamEngine::RequestFreeSpaceCheck(INT _SaveSlot, const FScriptDelegate& _Delegate) {
  mFreeSpaceCheckSlot = _SaveSlot;
  mFreeSpaceCheckDelegate = _Delegate;
  mbFreeSpaceCheckPending = TRUE;
}

void UGloamEngine::UpdateFreeSpaceCheck() {
  if (!mbFreeSpaceCheckPending || !IsSaveSlotSettled(mFreeSpaceCheckSlot)) return;
  IGloamSaveService* Service = GetGloamSaveService();
  QWORD InUse = 0;
  QWORD Needed = 0;
  const UBOOL bCanQuery = Service && Service->GetStorageInUse(InUse);
  if (bCanQuery && InUse < SAVE_StorageBudget) {
    Needed = InUse;
    for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
      if (const FSaveSlotEntry* Entry = GetSaveSlotEntry(mFreeSpaceCheckSlot, Kind)) Needed += Entry->StorageSize;
    }
    if (const FSaveSlotEntry* Checkpoint = GetSaveSlotEntry(mFreeSpaceCheckSlot, SaveKind_Checkpoint)) {
      Needed += Checkpoint->StorageExtra;
    }
  }
  if (bCanQuery && InUse < SAVE_StorageBudget && Needed < SAVE_StorageBudget) {
    mbNotEnoughSpace = FALSE;
    mFreeSpace = SAVE_StorageBudget - Needed;
  } else {
    mbNotEnoughSpace = TRUE;
  }
  // Ended before the call: the callback may ask for the next check.
  const FScriptDelegate Delegate = mFreeSpaceCheckDelegate;
  mFreeSpaceCheckDelegate.Unbind();
  mFreeSpaceCheckSlot = -1;
  mbFreeSpaceCheckPending = FALSE;
  if (Delegate.IsBound()) {
    if (UFunction* Function = Delegate.Object->FindFunction(FName(TEXT("OnFreeSpaceCheckDone")))) {
      Delegate.Object->ProcessEvent(Function, nullptr);
    }
  }
}

// -- Game-state words ---------------------------------------------------------------------------

namespace {
// The word and mask of a bit place; FALSE outside the words.
UBOOL LocateGameStateBit(INT _Word, INT _Bit, INT& OutWord, DWORD& OutMask) {
  if (_Word < 0 || _Bit < 0) return FALSE;
  OutWord = _Word + _Bit / 32;
  OutMask = 1u << (_Bit % 32);
  return OutWord < GAMESTATE_NumWords;
}
}  // namespace

UBOOL UGloamEngine::TestGameStateFlag(INT _Word, INT _Bit) const {
  INT Word;
  DWORD Mask;
  return LocateGameStateBit(_Word, _Bit, Word, Mask) && (mGameStateWords[Word] & Mask) != 0;
}

void UGloamEngine::SetGameStateFlag(INT _Word, INT _Bit) {
  INT Word;
  DWORD Mask;
  if (LocateGameStateBit(_Word, _Bit, Word, Mask)) mGameStateWords[Word] |= Mask;
}

void UGloamEngine::ClearGameStateFlag(INT _Word, INT _Bit) {
  INT Word;
  DWORD Mask;
  if (LocateGameStateBit(_Word, _Bit, Word, Mask)) mGameStateWords[Word] &= ~Mask;
}

void SetGloamEngineFlag(INT _Word, INT _Bit) {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->SetGameStateFlag(_Word, _Bit);
}

void ClearGloamEngineFlag(INT _Word, INT _Bit) {
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->ClearGameStateFlag(_Word, _Bit);
}

bool IsGloamEngineRunningNormally() {
  if (!GFullScreenMovie || GFullScreenMovie->IsMoviePlaying() || GFullScreenMovie->IsPlayingStartupSequence()) {
    return false;
  }
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  return Engine && Engine->IsSaveSystemAvailable();
}
