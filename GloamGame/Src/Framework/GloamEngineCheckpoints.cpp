// The engine object's checkpoints: the requests script and gameplay code record, their ranking,
// the choice of the kind a load loads, and the save and load the next tick carries out; the
// platform's notices of finished saves, deletions and the profile.
#include "GloamEngine.h"
#include "PlatformManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamCheckpoint.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "CheckpointHelpers.h"
#include "GloamSaveCheckpointAction.h"
#include "SteamApi.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnLevelContent.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cstring>

namespace {

// How long a checkpoint save waits for the platform's save activity to end before it waits for
// the next frame instead.
constexpr INT SaveActivityWaitSteps = 50;
constexpr FLOAT SaveActivityWaitStep = 0.1f;

UBOOL IsInChallengeMode() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && GetPlayerWorldContext(Game) == PWC_ChallengeMode;
}

FString GetCurrentWorldMapName() {
  return GWorld && GWorld->PersistentLevel ? GWorld->PersistentLevel->GetOutermost()->GetName() : FString();
}

// A map a load can enter: a package of the content, a map the engine builds, or the one in play.
UBOOL CanLoadMap(const FString& _Map) {
  if (_Map.IsEmpty()) return FALSE;
  if (GPackageFileCache && GPackageFileCache->PackageFileExists(*_Map)) return TRUE;
  return FindLevelBuilder(*_Map) != nullptr || _Map == GetCurrentWorldMapName();
}

}  // namespace

FVector UGloamEngine::GetCheckpointRequestLocation() const {
  FVector Location;
  std::memcpy(&Location.X, &mGameStateFlags[GAMESTATE_RequestDataWord], sizeof(DWORD));
  std::memcpy(&Location.Y, &mGameStateFlags[GAMESTATE_RequestDataWord + 1], sizeof(DWORD));
  std::memcpy(&Location.Z, &mGameStateFlags[GAMESTATE_RequestDataWord + 2], sizeof(DWORD));
  return Location;
}

void UGloamEngine::SetCheckpointRequestLocation(const FVector& _Location) {
  std::memcpy(&mGameStateFlags[GAMESTATE_RequestDataWord], &_Location.X, sizeof(DWORD));
  std::memcpy(&mGameStateFlags[GAMESTATE_RequestDataWord + 1], &_Location.Y, sizeof(DWORD));
  std::memcpy(&mGameStateFlags[GAMESTATE_RequestDataWord + 2], &_Location.Z, sizeof(DWORD));
}

UBOOL UGloamEngine::IsCheckpointValid(BYTE Kind) { return Kind < SAVEKIND_Count && IsSaveKindPresent(Kind); }

// -- Requests -----------------------------------------------------------------------------------

UBOOL UGloamEngine::HasAnyGameFlag() const {
  for (INT Word = 0; Word < GAMESTATE_NumPerMapWords; ++Word) {
    if (mGameStateFlags[Word] != 0) return TRUE;
  }
  return FALSE;
}

void UGloamEngine::SaveCheckpoint(FVector Location, BYTE Kind, const FString& Text) {
  if (IsInChallengeMode()) return;
  // A pending load wins over every save; a pending save gives way only to a lower kind.
  if (mPendingCheckpointRequest == CheckpointRequest_Load) return;
  if (mPendingCheckpointRequest == CheckpointRequest_Save && mRequestedSaveKind <= Kind) return;
  mPendingCheckpointRequest = CheckpointRequest_Save;
  SetCheckpointRequestLocation(Location);
  mRequestedSaveKind = Kind;
  mCheckpointContextName = Text;
}

void UGloamEngine::LoadCheckpoint(UBOOL bSetLocation, FVector Location, BYTE Kind) {
  IGloamSaveService* Service = GetGloamSaveService();
  if (IsInChallengeMode() || !Service || !Service->HasActiveUser()) return;
  if (!Service->IsStorageUsable(0)) {
    Service->ReportLoadFailure();
    return;
  }
  if (GIsUnattended) {
    if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
      Player->ClientMessage(FString(TEXT("No checkpoint support in unattended mode!")));
    }
    return;
  }

  BYTE Chosen;
  if (IsSaveKindPresent(Kind)) Chosen = Kind;
  else if (mResumeSaveKind != SaveKind_None && IsSaveKindPresent(mResumeSaveKind)) Chosen = mResumeSaveKind;
  else {
    Service->ReportLoadFailure();
    return;
  }
  // A save whose map is gone resumes from its "BBQ" save.
  if (!CanLoadMap(GetSaveSlotInfo(Chosen)->MapName)) {
    if (!IsSaveKindPresent(SaveKind_BBQ)) {
      Service->ReportLoadFailure();
      return;
    }
    Chosen = SaveKind_BBQ;
  }
  mRequestedSaveKind = Chosen;

  const FCheckpointInfo* Info = GetSaveSlotInfo(Chosen);
  if (Chosen == SaveKind_Regular && Info->UsesCheckpointInfo() && IsGameFlowLaterMap(Info->MapName)) {
    FString TransitionMap;
    if (GConfig) GConfig->GetString(TEXT("URL"), TEXT("TransitionMap"), TransitionMap, GEngineIni);
    const UBOOL bFromMainMenu =
        !TransitionMap.IsEmpty() && Info->WorldName == TransitionMap && LastURL.HasOption(TEXT("FromMainMenu"));
    if (IsGameFlowLaterMap(GetCurrentWorldMapName()) || bFromMainMenu) mRequestedSaveKind = SaveKind_Checkpoint;
  }
  LastURL.RemoveOption(TEXT("FromMainMenu"));

  mPendingCheckpointRequest = CheckpointRequest_Load;
  if (bSetLocation) SetCheckpointRequestLocation(Location);
}

// -- Carrying them out --------------------------------------------------------------------------

void UGloamEngine::ServiceCheckpointRequest() {
  if (mPendingCheckpointRequest == CheckpointRequest_Save) {
    // A checkpoint or "BBQ" save waits for the platform's saving to end, for a while: past it, the
    // request waits for the next frame rather than holding the game.
    IGloamSaveService* Service = GetGloamSaveService();
    if (Service && mRequestedSaveKind < SaveKind_Regular) {
      for (INT Step = 0; Step < SaveActivityWaitSteps && Service->GetSaveActivityCount() > 0; ++Step) {
        appSleep(SaveActivityWaitStep);
      }
      if (Service->GetSaveActivityCount() > 0) {
        warnf(TEXT("The checkpoint save waits for the platform's saving to end"));
        return;
      }
    }
    if (CanSave(mRequestedSaveKind)) {
      DWORD RequestData[GAMESTATE_NumRequestWords];
      std::memcpy(RequestData, &mGameStateFlags[GAMESTATE_RequestDataWord], sizeof(RequestData));
      SaveCheckpointNow(RequestData);
    } else if (mRequestedSaveKind != SaveKind_Instant) {
      // The actions waiting for this save would wait for ever.
      ReleaseCheckpointActions();
    }
  } else if (mPendingCheckpointRequest == CheckpointRequest_Load) {
    mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_LoadingCheckpoint;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    if (Info && Info->NetMode == NM_Client) {
      // A client reloads its levels as the server's checkpoint has them: nothing of its own loads.
      UObject::CollectGarbage();
    } else {
      LoadCheckpointNow();
    }
    mGameStateFlags[GAMESTATE_ControlWord] &= ~GAMESTATE_LoadingCheckpoint;
  }
  mPendingCheckpointRequest = CheckpointRequest_None;
}

void UGloamEngine::SaveCheckpointNow(const DWORD* _RequestData) {
  mGameStateFlags[0] |= GAMESTATE_SavingCheckpoint;
  if (GWorld) {
    if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->mLastCheckpointSaveTime = appSeconds();
  }
  if (!mCurrentCheckpoint) {
    mCurrentCheckpoint = ConstructObject<UCheckpoint>(this);
    if (mCurrentCheckpoint) mCurrentCheckpoint->SetSaveSlot(mCurrentSaveSlot);
  }
  UCheckpoint* Checkpoint = mCurrentCheckpoint;
  const BYTE Kind = mRequestedSaveKind;
  const UBOOL bStored = Checkpoint && Checkpoint->Save(_RequestData, Kind, mCheckpointContextName);
  // The managers heard of the save before it was written; they hear of its end, stored or not.
  if (AGloamGameInfo* Game = Checkpoint ? AGloamGameInfo::GetCurrent() : nullptr) Game->PostSaveCheckpoint();
  if (bStored) {
    const FSaveTime& Time = Checkpoint->mInfo.SaveTime;
    debugf(TEXT("Saved the %s save of slot %d in %s, %04d-%02d-%02d %02d:%02d:%02d"), GetSaveKindSuffix(Kind),
           mCurrentSaveSlot, *Checkpoint->mInfo.MapName, Time.Year, Time.Month, Time.Day, Time.Hour, Time.Minute,
           Time.Second);
    PublishCheckpointMessage(BROADCAST_EngineCheckpointSaved, Kind, Checkpoint);
    mResumeSaveKind = Kind;
    if (FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, Kind)) {
      Entry->bRead = 1;
      Entry->bPresent = 1;
      Entry->bCorrupt = 0;
      Entry->Info = Checkpoint->mInfo;
    }
    if (Kind == SaveKind_Checkpoint) DropStaleSaves();
  } else {
    // The file was replaced whole or not at all: the slot's entry still tells what is on disk.
    warnf(TEXT("The %s save of slot %d failed"), GetSaveKindSuffix(Kind), mCurrentSaveSlot);
  }
  mCurrentCheckpoint = nullptr;
  if (ParseParam(appCmdLine(), TEXT("CHECKPOINTMEMLEAKCHECK"))) Exec(TEXT("MemLeakCheckPostGC"), *GLog);
  mGameStateFlags[0] &= ~GAMESTATE_SavingCheckpoint;
  mGameStateFlags[GAMESTATE_ControlWord] &= ~GAMESTATE_AlwaysAllowSave;
  if (bStored) OnSaveComplete(TRUE, mCurrentSaveSlot);
}

void UGloamEngine::LoadCheckpointNow() {
  if (GWorld) GWorld->CheckpointRestoreState = 0;
  mCurrentCheckpoint = nullptr;
  PublishEngineMessage(BROADCAST_EngineCheckpointLoadBegins);
  GLoadTimeMeasurement.Start();

  ReadSaveSlotEntry(mCurrentSaveSlot, FALSE, mRequestedSaveKind);
  IGloamSaveService* Service = GetGloamSaveService();
  // A load the load options asked for after moving the saves of a slot: the platform keeps the
  // slot now in use, and the online statistics start over from its saves.
  if (GPendingSlotPostLoad == 1) {
    GPendingSlotPostLoad = 0;
    if (Service) Service->SetProfileSaveSlot((BYTE)mCurrentSaveSlot);
    RefreshStatsTrackerReceiver();
  }
  if (UCheckpoint* Checkpoint = mCurrentCheckpoint) {
    // The whole save is read and checked before the persistency or anything else lets go of the
    // state in play.
    UBOOL bApplied = FALSE;
    if (Checkpoint->Check()) {
      if (Service) {
        Service->ResetPersistency(1);
        Service->SetPersistencyActive(FALSE);
      }
      bApplied = Checkpoint->Apply();
      if (Service) Service->SetPersistencyActive(TRUE);
    }
    if (bApplied) {
      const FSaveTime& Time = Checkpoint->mInfo.SaveTime;
      debugf(TEXT("Loaded the %s save of slot %d in %s, saved %04d-%02d-%02d %02d:%02d:%02d"),
             GetSaveKindSuffix(mRequestedSaveKind), mCurrentSaveSlot, *Checkpoint->mInfo.MapName, Time.Year, Time.Month,
             Time.Day, Time.Hour, Time.Minute, Time.Second);
      PublishCheckpointMessage(BROADCAST_EngineCheckpointLoaded, mRequestedSaveKind, Checkpoint);
      RefreshStatsTrackerReceiver();
    } else if (Checkpoint->IsRefused()) {
      // A sound save of another world: it cannot be loaded here, but it is not damaged.
      if (Service) Service->AddMessage(PLATFORMMSG_LoadFailed);
    } else {
      // Its header was sound but its records are not: the save is damaged.
      if (FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, mRequestedSaveKind)) Entry->bCorrupt = 1;
      if (Service) Service->AddMessage(PLATFORMMSG_SaveCorrupt);
    }
  } else if (Service) {
    const FGloamSaveSlotEntry* Resume = GetSaveSlotEntry(mCurrentSaveSlot, mResumeSaveKind);
    const FGloamSaveSlotEntry* Requested = GetSaveSlotEntry(mCurrentSaveSlot, mRequestedSaveKind);
    const UBOOL bCorrupt = (Resume && Resume->bCorrupt) || (Requested && Requested->bCorrupt);
    Service->AddMessage(bCorrupt ? PLATFORMMSG_SaveCorrupt : PLATFORMMSG_LoadFailed);
  }
  ClearPerMapGameStateFlags();
  PublishEngineMessage(BROADCAST_EngineCheckpointLoadEnded);
}

// -- The platform's notices ---------------------------------------------------------------------

void UGloamEngine::OnSaveComplete(UBOOL _bSucceeded, INT _ContextSlot) {
  if (_ContextSlot != -1) {
    if (!_bSucceeded) {
      if (FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, mResumeSaveKind)) Entry->bPresent = 0;
    }
    SelectNewestSave(FALSE);
  }
  PublishEngineMessage(BROADCAST_EngineSavesChanged);
  // A save the player asked to go to another slot as well is copied there once it is written.
  const INT Target = mSaveSlotCopyTarget;
  if (Target < 0) return;
  if (Target != mCurrentSaveSlot && SteamAPI_IsSteamRunning()) CopySaveSlotFiles(Target);
  mSaveSlotCopyTarget = -1;
}

void UGloamEngine::OnDeleteComplete(INT _DeleteCode, INT _SaveSlot, UBOOL _bRecreate) {
  ClearSaveSlotEntries(_SaveSlot);
  if (mEnginePublisher && mEnginePublisher->IsSubscribed()) {
    mEnginePublisher->PublishInteger(BROADCAST_EngineSaveDeleted, _DeleteCode);
  }
  if (_bRecreate) PublishEngineMessage(BROADCAST_EngineSavesChanged);
}

void UGloamEngine::OnProfileLoaded() {
  IGloamSaveService* Service = GetGloamSaveService();
  if (!Service || !Service->HasActiveUser() || GIsUnattended) return;
  mResumeSaveKind = SaveKind_None;
  // A profile from outside the game may name any byte; a slot outside the catalogue is none of
  // its slots, and the first slot is used.
  const INT Slot = Service->GetProfileSaveSlot();
  mCurrentSaveSlot = Slot < SAVESLOT_Count ? Slot : 0;
  RefreshSaveSlots();
}

void UGloamEngine::DropCheckpointBeforeGC() {
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine || !Engine->mCurrentCheckpoint) return;
  const AGloamGameInfo* Game = GWorld ? Cast<AGloamGameInfo>(GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->Game : nullptr)
                                      : nullptr;
  if (Game && Game->mbRetainCheckpointOverGC) return;
  Engine->mCurrentCheckpoint = nullptr;
}
