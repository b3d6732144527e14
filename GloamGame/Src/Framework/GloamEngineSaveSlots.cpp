// The engine object's save-slot catalogue: the file names, the background reads, the selection of
// the save to resume from, the judgement of a slot, the save test and the free-space check.
#include "GloamEngine.h"

#include "GloamCustomHardestModeManager.h"

#include "GloamCheckpoint.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamUIEchoComponent.h"
#include "GloamUIComponentManager.h"
#include "GloamUISound.h"
#include "PlatformManager.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnCString.h"
#include "UnOutputDevice.h"
#include "UnTaskPool.h"
#include "UnWorld.h"

#include <memory>
#include <utility>

// A static hook, so all engine objects share it. IsSaveSystemAvailable asks it through
// BroadcastUntilHandled, and a TRUE answer holds saving off.
TMulticastHook<bool()> UGloamEngine::OnIsPortBusy;

// One save-file read on the engine's task pool; it ends the running-read count when it has run.
class FAsyncInitSaveSlotInfos : public FAsyncWork {
public:
  FAsyncInitSaveSlotInfos(FThreadSafeCounter& _Counter, FSaveInfoReadRequest& _Read, IGloamSaveService* _Service,
                          const FString& _FileName)
      : FAsyncWork([this] {
          DoWork();
          // Counted down only after the request is filled: ServiceSaveInfoReads leaves the queue
          // alone while the count is above zero.
          Counter.Decrement();
        }),
        Counter(_Counter),
        Read(_Read),
        Service(_Service),
        FileName(_FileName) {}
  static const TCHAR* GetTaskName() { return TEXT("FAsyncInitSaveSlotInfos"); }

  // On a worker: the file into the request's chunk list and figures, and the read's code.
  void DoWork() {
    Read.Result = Service ? Service->ReadSaveFile(FileName, Read.Chunks, &Read.FileInfo) : SaveRead_NotLoaded;
  }

private:
  // The counter and the request are held by reference, so both must outlive the task. The file
  // name is a copy, since the caller passes a temporary.
  FThreadSafeCounter& Counter;
  FSaveInfoReadRequest& Read;
  IGloamSaveService* Service;
  FString FileName;
};

struct FGloamPendingSaveInfoRead {
  FSaveInfoReadRequest Read;
  // Declared last so that it is waited for before the read it fills goes away.
  std::unique_ptr<FAsyncInitSaveSlotInfos> Task;

  // No task means queued but not started. IsRunning is false both before the start and after the
  // end, so on its own it does not tell that a read has finished.
  UBOOL IsStarted() const { return Task != nullptr; }
  UBOOL IsRunning() const { return Task && !Task->IsDone(); }
};

namespace {

UBOOL IsCatalogueKind(INT _Kind) { return _Kind >= 0 && _Kind < SAVEKIND_Count; }

// The slot of a save file's cloud name ("Gloam3C.sav", "Gloam3BBQ.sav"); INDEX_NONE for a name that
// is not a save's. The number reads as the C library reads one: blanks, a sign, digits.
INT ParseCloudSaveSlot(const FString& _Name) {
  static const TCHAR* const Prefix = TEXT("Gloam");
  const INT PrefixLength = 5;
  if (_Name.Len() < PrefixLength || appStrnicmp(*_Name, Prefix, PrefixLength) != 0) return INDEX_NONE;
  FString Rest = _Name.Mid(PrefixLength);
  // Neither "BBQ" nor ".sav" holds an R, C or I, so searching the whole rest, whatever the case,
  // does not mistake a BBQ save. "Gloam3C.sav" leaves "3C.sav", and cutting 5 of its 6 characters
  // gives "3". "Gloam3BBQ.sav" is cut at "BBQ" and gives "3" as well.
  const UBOOL bHasKindLetter = Rest.InStr(TEXT("R"), FALSE, TRUE) != INDEX_NONE ||
                               Rest.InStr(TEXT("C"), FALSE, TRUE) != INDEX_NONE ||
                               Rest.InStr(TEXT("I"), FALSE, TRUE) != INDEX_NONE;
  if (!bHasKindLetter) {
    const INT Bbq = Rest.InStr(TEXT("BBQ"), FALSE, TRUE);
    if (Bbq == INDEX_NONE) return INDEX_NONE;
    Rest = Rest.Left(Bbq);
  } else {
    // The one-letter suffix and ".sav".
    Rest = Rest.Left(Max(Rest.Len() - 5, 0));
  }
  const TCHAR* Text = *Rest;
  while (*Text == ' ' || *Text == '\t') ++Text;
  const UBOOL bNegative = *Text == '-';
  if (*Text == '-' || *Text == '+') ++Text;
  INT Value = 0;
  // The clamp keeps a long run of digits from overflowing, and the value it stops at is already
  // outside the range RefreshSaveSlots accepts. With no digits at all the result is slot 0.
  for (; *Text >= '0' && *Text <= '9'; ++Text) {
    // Past the catalogue the exact value no longer matters.
    Value = Min(Value * 10 + (*Text - '0'), SAVESLOT_Count);
  }
  // "Gloam-2C.sav" gives -2, which the caller turns away just like INDEX_NONE.
  return bNegative ? -Value : Value;
}

}  // namespace

// -- File names ---------------------------------------------------------------------------------

FString UGloamEngine::GetSaveFileName(INT _SaveSlot, INT _Kind) {
  const TCHAR* Suffix = GetSaveKindSuffix(_Kind);
  // For slot 3 and suffix "C" the cloud name is the flat "Gloam3C.sav", while on disk it is
  // "SaveData/Gloam3/C.sav" under the save folder. ParseCloudSaveSlot takes the flat form apart
  // again, so the two must change together.
  if (IsSteamCloudSaving()) return FString::Printf(TEXT("Gloam%i%s.sav"), _SaveSlot, Suffix);
  FString Name = FString::Printf(TEXT("%sSaveData\\Gloam%i\\%s.sav"), *GetGloamSaveFolder(), _SaveSlot, Suffix);
  return Name.Replace(TEXT("\\"), TEXT("/"));
}

// -- The catalogue ------------------------------------------------------------------------------

void UGloamEngine::SetupSaveSlots() {
  // Builds one flat list of blank entries, slot by slot with the kinds side by side, which is the
  // order GetSaveSlotEntry counts on. Entry pointers taken before this call are no longer valid.
  mSaveSlots.Empty();
  mSaveSlots.Reserve(SAVESLOT_Count * SAVEKIND_Count);
  for (INT Slot = 0; Slot < SAVESLOT_Count; ++Slot) {
    for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) mSaveSlots.AddItem(FGloamSaveSlotEntry());
  }
}

FGloamSaveSlotEntry* UGloamEngine::GetSaveSlotEntry(INT _SaveSlot, INT _Kind) {
  if (_SaveSlot < 0 || _SaveSlot >= SAVESLOT_Count || !IsCatalogueKind(_Kind)) return nullptr;
  // With four kinds, for example, kind 1 of slot 2 is entry 2 * 4 + 1 = 9. The check against Num
  // gives null while SetupSaveSlots has not filled the list yet.
  const INT Index = _SaveSlot * SAVEKIND_Count + _Kind;
  return Index < mSaveSlots.Num() ? &mSaveSlots[Index] : nullptr;
}

const FGloamSaveSlotEntry* UGloamEngine::GetSaveSlotEntry(INT _SaveSlot, INT _Kind) const {
  return const_cast<UGloamEngine*>(this)->GetSaveSlotEntry(_SaveSlot, _Kind);
}

// A blank entry also loses its damage mark. ReadSaveSlotEntry resets only bRead and bPresent at
// its start, so an old bCorrupt would otherwise survive a read that finds no data.
void UGloamEngine::ClearSaveSlotEntries(INT _SaveSlot) {
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    if (FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, Kind)) *Entry = FGloamSaveSlotEntry();
  }
}

// Drops the old queue and queues all kinds of slot 0 and of each slot that a listed file name
// points to. If the listing fails, slot 0 is still read. Entries of other slots stay as they are.
// Nothing is read here; ServiceSaveInfoReads starts the reads one by one.
void UGloamEngine::RefreshSaveSlots() {
  // A read still running keeps its request until its worker is done with it.
  for (FGloamPendingSaveInfoRead* Pending : mSaveInfoReadQueue) {
    if (Pending->IsRunning()) mDroppedReads.AddItem(Pending);
    else delete Pending;
  }
  mSaveInfoReadQueue.Empty();

  TArray<INT> Slots;
  Slots.AddItem(0);
  TArray<FString> SaveFiles;
  if (IGloamSaveService* Service = GetGloamSaveService(); Service && Service->ListSaveFiles(SaveFiles)) {
    for (const FString& Name : SaveFiles) {
      const INT Slot = ParseCloudSaveSlot(Name);
      // A slot usually has several files, one for each kind, but must be queued only once.
      if (Slot >= 0 && Slot < SAVESLOT_Count) Slots.AddUniqueItem(Slot);
    }
  }
  for (const INT Slot : Slots) {
    ClearSaveSlotEntries(Slot);
    for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) QueueSaveSlotRead(Slot, Kind);
  }
}

UBOOL UGloamEngine::QueueSaveSlotRead(INT _SaveSlot, INT _Kind) {
  if (!GetSaveSlotEntry(_SaveSlot, _Kind)) return FALSE;
  // The queue owns the request. It is deleted when the read has been filed, when a refresh drops
  // it, or by FlushSaveSlotReads.
  FGloamPendingSaveInfoRead* Pending = new FGloamPendingSaveInfoRead;
  Pending->Read.Slot = _SaveSlot;
  Pending->Read.Kind = (BYTE)_Kind;
  mSaveInfoReadQueue.AddItem(Pending);
  return TRUE;
}

// Meant to be called again and again: one call starts the first read, a later one finds it done,
// files it and reports the slot. It returns at once while a worker is busy, so the calling thread
// does not wait for the disk.
void UGloamEngine::ServiceSaveInfoReads() {
  FreeFinishedDroppedReads();
  if (mSaveInfoReadQueue.Num() == 0 || mPendingReadCounter.GetValue() > 0) return;
  FGloamPendingSaveInfoRead* First = mSaveInfoReadQueue[0];
  if (!First->IsStarted()) {
    StartSaveInfoRead(*First);
    return;
  }
  // A pool that went away before the read started left it to us.
  if (First->Task->IsAbandoned()) First->Task->EnsureCompletion();
  if (!First->Task->IsDone()) return;
  // With three or more in the queue the second read starts now, so a worker loads that file while
  // this thread parses the first. With two, the second starts on the next call.
  if (mSaveInfoReadQueue.Num() > 2) StartSaveInfoRead(*mSaveInfoReadQueue[1]);
  // Taken out before OnSaveSlotRead runs, because that asks the queue whether the slot is settled
  // and this read would still count as open.
  mSaveInfoReadQueue.Remove(0);
  // Copied out because the request is deleted before the slot is reported.
  const INT SaveSlot = First->Read.Slot;
  FileSaveInfoRead(First->Read);
  delete First;
  OnSaveSlotRead(SaveSlot);
}

void UGloamEngine::StartSaveInfoRead(FGloamPendingSaveInfoRead& _Pending) {
  // Counted before the pool gets the task, so that the worker's decrement cannot come first.
  mPendingReadCounter.Increment();
  _Pending.Read.Chunks.ReleaseChunks();
  // The worker fills the request in place. That works because the queue holds pointers: removing
  // the first element moves the pointers, not the requests.
  _Pending.Task = std::make_unique<FAsyncInitSaveSlotInfos>(mPendingReadCounter, _Pending.Read, GetGloamSaveService(),
                                                            GetSaveFileName(_Pending.Read.Slot, _Pending.Read.Kind));
  _Pending.Task->StartBackgroundTask(GThreadPool);
}

void UGloamEngine::FileSaveInfoRead(FSaveInfoReadRequest& _Read) {
  FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_Read.Slot, _Read.Kind);
  if (!Entry) return;
  // Handing over the chunks makes this parse what the worker loaded instead of reading the file
  // again, and TRUE leaves mCurrentCheckpoint alone.
  ReadSaveSlotEntry(_Read.Slot, TRUE, _Read.Kind, &_Read.Chunks);
  Entry->FileInfo = _Read.FileInfo;
  // Set after the parse, because a readable header clears bCorrupt; the read's own verdict has to
  // come last.
  if (IsDamagingSaveReadResult(_Read.Result)) Entry->bCorrupt = 1;
  _Read.Chunks.ReleaseChunks();
}

// Frees dropped reads whose worker has finished. Their results are not filed, as a refresh has
// replaced them. The walk goes backwards so that a removal does not shift entries still to be
// visited.
void UGloamEngine::FreeFinishedDroppedReads() {
  for (INT Index = mDroppedReads.Num() - 1; Index >= 0; --Index) {
    if (mDroppedReads[Index]->IsRunning()) continue;
    delete mDroppedReads[Index];
    mDroppedReads.Remove(Index);
  }
}

// Blocks until running reads have ended, then deletes all requests without filing them. The wait
// is needed because a worker still writes into its request and the engine's counter.
void UGloamEngine::FlushSaveSlotReads() {
  for (TArray<FGloamPendingSaveInfoRead*>* Reads : {&mSaveInfoReadQueue, &mDroppedReads}) {
    for (FGloamPendingSaveInfoRead* Pending : *Reads) {
      if (Pending->IsRunning()) Pending->Task->EnsureCompletion();
      delete Pending;
    }
    Reads->Empty();
  }
}

// Works in two modes. A refresh only updates the catalogue entry; otherwise the new checkpoint
// also becomes mCurrentCheckpoint and keeps the open archive, or mCurrentCheckpoint ends up null
// if the save cannot be read. Chunks passed in are moved out of the caller's list; without them
// the file is read here, on the calling thread. The result tells whether header and info could be
// read.
UBOOL UGloamEngine::ReadSaveSlotEntry(INT _SaveSlot, UBOOL _bRefresh, INT _Kind, FChunkedData* _Chunks) {
  FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, _Kind);
  if (!Entry) {
    if (!_bRefresh) mCurrentCheckpoint = nullptr;
    return FALSE;
  }
  Entry->bRead = 0;
  Entry->bPresent = 0;
  // Each call constructs a checkpoint object, and a refresh keeps no reference to it, so repeated
  // reads would pile them up without a collection.
  if (GWorld) UObject::RequestCollectGarbage(FALSE);

  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(this);
  if (!_bRefresh) mCurrentCheckpoint = Checkpoint;
  if (Checkpoint) Checkpoint->SetSaveSlot(_SaveSlot);

  // The list this read works on; it goes with the reader the checkpoint keeps, else here.
  std::unique_ptr<FChunkedData> Chunks = std::make_unique<FChunkedData>();
  if (_Chunks) {
    *Chunks = std::move(*_Chunks);
  } else if (IGloamSaveService* Service = GetGloamSaveService()) {
    FSaveFileInfo FileInfo;
    const INT Result = Service->ReadSaveFile(GetSaveFileName(_SaveSlot, _Kind), *Chunks, &FileInfo);
    if (IsDamagingSaveReadResult(Result)) Entry->bCorrupt = 1;
    if (Result == SaveRead_Success) Entry->FileInfo = FileInfo;
  }

  UBOOL bValid = FALSE;
  // No data counts as no save: the entry ends as read but not present, and is not marked damaged
  // on that account.
  if (Checkpoint && Chunks->Num() > 0) {
    std::unique_ptr<ArchiveChunkedReader> Reader = std::make_unique<ArchiveChunkedReader>(Chunks.get());
    FCheckpointInfo Info;
    bValid = Checkpoint->ReadHeaderStart(*Reader) && Checkpoint->ReadInfo(*Reader, Info);
    if (bValid) {
      Checkpoint->mInfo = Info;
      Entry->Info = Info;
      // A readable header clears an earlier damage mark. Callers that loaded the file themselves
      // therefore apply their read result after this call.
      Entry->bCorrupt = 0;
    } else {
      Entry->bCorrupt = 1;
    }
    if (bValid && !_bRefresh) {
      // The reader was built on a pointer to this chunk list, so the checkpoint must take over
      // both or neither. Otherwise both are freed here, the reader first.
      Checkpoint->KeepArchive(Reader.release(), Chunks.release());
    } else {
      Reader->Close();
    }
  }
  if (!_bRefresh && !bValid) mCurrentCheckpoint = nullptr;
  Entry->bPresent = bValid ? 1 : 0;
  Entry->bRead = 1;
  return bValid;
}

// Reads all kinds of the slot at once on the calling thread, past the queue. TRUE only means that
// the slot exists; whether a save was found or is damaged stands in the entries.
UBOOL UGloamEngine::ReloadSaveSlot(INT _SaveSlot) {
  if (!GetSaveSlotEntry(_SaveSlot, 0)) return FALSE;
  IGloamSaveService* Service = GetGloamSaveService();
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, Kind);
    *Entry = FGloamSaveSlotEntry();
    FChunkedData Chunks;
    FSaveFileInfo FileInfo;
    const INT Result =
        Service ? Service->ReadSaveFile(GetSaveFileName(_SaveSlot, Kind), Chunks, &FileInfo) : SaveRead_NotLoaded;
    ReadSaveSlotEntry(_SaveSlot, TRUE, Kind, &Chunks);
    Entry->FileInfo = FileInfo;
    if (IsDamagingSaveReadResult(Result)) Entry->bCorrupt = 1;
  }
  OnSaveSlotRead(_SaveSlot);
  return TRUE;
}

// Goes straight to SelectNewestSave rather than through OnSaveSlotRead, so the save timer and the
// start-up load are left alone.
void UGloamEngine::RereadCurrentSlot() {
  if (!GetSaveSlotEntry(mCurrentSaveSlot, 0)) return;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) ReadSaveSlotEntry(mCurrentSaveSlot, TRUE, Kind);
  SelectNewestSave(TRUE);
}

// A slot is settled when no read of it is queued, and -1 asks about the whole catalogue. Dropped
// reads do not count.
UBOOL UGloamEngine::IsSaveSlotSettled(INT _SaveSlot) const {
  if (_SaveSlot == -1) return mSaveInfoReadQueue.Num() == 0;
  for (const FGloamPendingSaveInfoRead* Pending : mSaveInfoReadQueue) {
    if (Pending->Read.Slot == _SaveSlot) return FALSE;
  }
  return TRUE;
}

void UGloamEngine::OnSaveSlotRead(INT _SaveSlot) {
  // While reads are queued, only the one that completes the current slot gets past this. With slot
  // 0 current and slots 0 and 2 queued, the last read of slot 0 selects a save, and the last read
  // of slot 2 gets through because the queue is then empty.
  if (mSaveInfoReadQueue.Num() > 0 && !(_SaveSlot == mCurrentSaveSlot && IsSaveSlotSettled(_SaveSlot))) return;
  if (_SaveSlot == mCurrentSaveSlot) SelectNewestSave(TRUE);
  if (mSaveTimerHandle) {
    if (IGloamSaveService* Service = GetGloamSaveService()) Service->EndActivity(mSaveTimerHandle);
    mSaveTimerHandle = nullptr;
  }
  if (mSaveInfoReadQueue.Num() > 0) return;
  // The catalogue is complete: what it holds goes to the log, and a load asked for at start-up
  // can be carried out now.
  for (INT Slot = 0; Slot < SAVESLOT_Count; ++Slot) {
    for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
      const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(Slot, Kind);
      if (Entry->bPresent) {
        const FSaveTime& Time = Entry->Info.SaveTime;
        debugf(TEXT("Save slot %d: %s save of %s, %04d-%02d-%02d %02d:%02d:%02d"), Slot, GetSaveKindSuffix(Kind),
               *Entry->Info.MapName, Time.Year, Time.Month, Time.Day, Time.Hour, Time.Minute, Time.Second);
      } else if (Entry->bRead && Entry->bCorrupt) {
        debugf(TEXT("Save slot %d: %s save is damaged"), Slot, GetSaveKindSuffix(Kind));
      }
    }
  }
  if (mStartupSaveKind != SaveKind_None && !mbStartupLoadDone && _SaveSlot == mCurrentSaveSlot) {
    // Set before the call, so that a slot read reported during the load cannot start it a second
    // time.
    mbStartupLoadDone = TRUE;
    LoadCheckpoint(FALSE, FVector(), mStartupSaveKind);
  }
}

// -- Queries ------------------------------------------------------------------------------------

UBOOL UGloamEngine::IsSaveKindPresent(INT _Kind) const {
  const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, _Kind);
  return Entry && Entry->bPresent;
}

const FCheckpointInfo* UGloamEngine::GetSaveSlotInfo(INT _Kind) const {
  const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, _Kind);
  // Points into the catalogue itself, so a later read of the same entry changes what the caller
  // sees.
  return Entry && Entry->bPresent ? &Entry->Info : nullptr;
}

UBOOL UGloamEngine::IsOneLifeGameOver(INT _SaveSlot, INT _Kind) const {
  const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, _Kind);
  // Does not ask for bPresent, so a save that ValidateCurrentSaveSlot has hidden still answers
  // from the info last read.
  return Entry && Entry->Info.bIronManGameOver;
}

UBOOL UGloamEngine::IsCurrentSaveDamaged() const {
  // Judges only the kind last chosen by SelectNewestSave, which keeps its old value when no save
  // is present.
  const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, mResumeSaveKind);
  return Entry && Entry->bCorrupt;
}

void UGloamEngine::ShowPleaseWait(UObject* _CallbackObject, FName _Callback) {
  UPlatformManager* Platform = UPlatformManager::Get();
  UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr;
  mPleaseWaitBox = UI ? UI->ShowMessage(33, _CallbackObject, _Callback, FALSE, FString()) : nullptr;
}

void UGloamEngine::PlayLeaveSound() {
  if (mLeaveSoundHolder) PlayUISound2D(mLeaveSoundHolder);
}

// -- Selection and judgement --------------------------------------------------------------------

const FCheckpointInfo* UGloamEngine::GetNewestSaveHeader(INT _SaveSlot) const {
  // Counts the BBQ save too, unlike SelectNewestSave, and changes nothing. Null means that no kind
  // is present in the slot.
  const FCheckpointInfo* Newest = nullptr;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, Kind);
    if (Entry && Entry->bPresent && (!Newest || IsNewerThan(Entry->Info.SaveTime, Newest->SaveTime))) {
      Newest = &Entry->Info;
    }
  }
  return Newest;
}

void UGloamEngine::SelectNewestSave(UBOOL _bValidate) {
  // The "BBQ" save is never resumed from.
  static const INT ResumableKinds[] = {SaveKind_Checkpoint, SaveKind_Regular, SaveKind_Instant};
  const FGloamSaveSlotEntry* Best = nullptr;
  for (const INT Kind : ResumableKinds) {
    const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, Kind);
    if (Entry && Entry->bPresent && (!Best || IsNewerThan(Entry->Info.SaveTime, Best->Info.SaveTime))) {
      Best = Entry;
      mResumeSaveKind = (BYTE)Kind;
    }
  }
  if (_bValidate) ValidateCurrentSaveSlot();
  // Set even if no save was found, in which case mResumeSaveKind keeps its earlier value.
  mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_SaveSelected;
}

void UGloamEngine::ValidateCurrentSaveSlot() {
  const FGloamSaveSlotEntry* Current = GetSaveSlotEntry(mCurrentSaveSlot, mResumeSaveKind);
  if (Current && Current->bPresent) {
    const FGloamSaveSlotEntry* Checkpoint = GetSaveSlotEntry(mCurrentSaveSlot, SaveKind_Checkpoint);
    const FGloamSaveSlotEntry* Bbq = GetSaveSlotEntry(mCurrentSaveSlot, SaveKind_BBQ);
    // A slot is usable only with a checkpoint save, and on a later map of the game flow only with
    // a BBQ save too. A slot holding just a regular save thus loses all its bPresent marks; the
    // files stay, and a new read brings the marks back. The entries need no null check, since
    // Current shows that the slot exists.
    if (!Checkpoint->bPresent || (IsGameFlowLaterMap(Current->Info.MapName) && !Bbq->bPresent)) {
      for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) GetSaveSlotEntry(mCurrentSaveSlot, Kind)->bPresent = 0;
    }
  }
  // The recursion ends after one more round: DropStaleSaves hides all stale saves in one go, so
  // the second time it finds none.
  if (DropStaleSaves()) SelectNewestSave(TRUE);
}

UBOOL UGloamEngine::DropStaleSaves() {
  const FGloamSaveSlotEntry* Checkpoint = GetSaveSlotEntry(mCurrentSaveSlot, SaveKind_Checkpoint);
  if (!Checkpoint || !Checkpoint->bPresent) return FALSE;
  UBOOL bDropped = FALSE;
  for (const INT Kind : {(INT)SaveKind_Regular, (INT)SaveKind_Instant}) {
    FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mCurrentSaveSlot, Kind);
    // A regular or instant save older than the checkpoint is hidden. With a checkpoint of 12:30,
    // an instant save of 12:10 goes and a regular save of 12:45 stays.
    if (Entry->bPresent && IsNewerThan(Checkpoint->Info.SaveTime, Entry->Info.SaveTime)) {
      Entry->bPresent = 0;
      bDropped = TRUE;
    }
  }
  return bDropped;
}

// Applies the same rules as ValidateCurrentSaveSlot to any slot, without changing entries.
// SaveCorrupted means that some save is damaged but the slot still works; SlotCorrupted means that
// what the slot needs is gone.
INT UGloamEngine::GetSaveSlotState(INT _SaveSlot) const {
  if (!GetSaveSlotEntry(_SaveSlot, 0)) return SaveSlotStatus_Fine;
  UBOOL bDamaged = FALSE;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(_SaveSlot, Kind);
    if (Entry->bRead && Entry->bCorrupt) bDamaged = TRUE;
  }
  const INT Damaged = bDamaged ? SaveSlotStatus_SaveCorrupted : SaveSlotStatus_Fine;
  const FCheckpointInfo* Newest = GetNewestSaveHeader(_SaveSlot);
  // With nothing present, a damaged file means that the slot is lost, while no damage means that
  // it is simply empty.
  if (!Newest) return bDamaged ? SaveSlotStatus_SlotCorrupted : SaveSlotStatus_Fine;
  const UBOOL bHasCheckpoint = GetSaveSlotEntry(_SaveSlot, SaveKind_Checkpoint)->bPresent;
  const UBOOL bHasBbq = GetSaveSlotEntry(_SaveSlot, SaveKind_BBQ)->bPresent;
  if (Newest->Kind != SaveKind_Regular && Newest->Kind != SaveKind_Instant) {
    if (Newest->Kind == SaveKind_BBQ && !bHasCheckpoint) return SaveSlotStatus_SlotCorrupted;
    return Damaged;
  }
  if (!bHasCheckpoint) return SaveSlotStatus_SlotCorrupted;
  if (IsGameFlowLaterMap(Newest->MapName) && !bHasBbq) return SaveSlotStatus_SlotCorrupted;
  return Damaged;
}

const TCHAR* UGloamEngine::GetSaveSlotStatusText(INT _Status) {
  switch (_Status) {
    case SaveSlotStatus_SaveCorrupted: return TEXT("TRC_SaveCorrupted");
    case SaveSlotStatus_SlotCorrupted: return TEXT("TRC_SlotCorrupted");
    default: return TEXT("");
  }
}

INT UGloamEngine::GetHighestUsedSlot() const {
  INT Highest = 0;
  for (INT Slot = 0; Slot < SAVESLOT_Count; ++Slot) {
    const INT Status = GetSaveSlotState(Slot);
    // A damaged slot counts as used. The result is an index, and 0 can also mean that no slot is
    // in use.
    if (Status != SaveSlotStatus_Fine) {
      Highest = Slot;
      continue;
    }
    const FCheckpointInfo* Newest = GetNewestSaveHeader(Slot);
    if (!Newest) continue;
    if (Newest->Kind == SaveKind_Regular && Newest->UsesCheckpointInfo() && !IsSaveKindPresent(SaveKind_Checkpoint)) {
      continue;
    }
    Highest = Slot;
  }
  return Highest;
}

void UGloamEngine::SetCurrentSaveSlot(INT _SaveSlot) {
  if (_SaveSlot < 0 || _SaveSlot >= SAVESLOT_Count) {
    warnf(TEXT("%d is not a save slot (0 to %d)"), _SaveSlot, SAVESLOT_Count - 1);
    return;
  }
  mCurrentSaveSlot = _SaveSlot;
  if (IGloamSaveService* Service = GetGloamSaveService()) {
    Service->SetProfileSaveSlot((BYTE)_SaveSlot);
    Service->SaveProfile();
  }
  // Selects from the entries already in the catalogue; no file is read for the new slot here.
  SelectNewestSave(TRUE);
}

// -- Whether saving may happen ------------------------------------------------------------------

UBOOL UGloamEngine::IsSaveSystemAvailable() const {
  IGloamSaveService* Service = GetGloamSaveService();
  if (!Service || OnIsPortBusy.BroadcastUntilHandled() || Service->GetPlatformStateFlag() > 0) return FALSE;
  if (!Service->HasActiveUser()) return FALSE;
  return Service->IsStorageUsable(0);
}

UBOOL UGloamEngine::AnySaveBlockingFlag() const {
  // This bit overrules the per-map words, in which a single set bit is otherwise enough to block.
  if (mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_AlwaysAllowSave) return FALSE;
  for (INT Word = 0; Word < GAMESTATE_NumPerMapWords; ++Word) {
    if (mGameStateFlags[Word]) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamEngine::CanSave(BYTE _Kind) {
  if (!IsSaveSystemAvailable()) return FALSE;
  // From here on the bit skips all rules of mode, map, game and player; only an unavailable save
  // system still refuses.
  if (mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_AlwaysAllowSave) return TRUE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->CustomHardestModeManager && !Game->CustomHardestModeManager->IsSaveTypeAllowed(_Kind)) return FALSE;
  // An instant save is stopped by a flag in any per-map word, a regular save only by its own word.
  // The other kinds pass both tests.
  if (_Kind == SaveKind_Instant && AnySaveBlockingFlag()) return FALSE;
  if (_Kind == SaveKind_Regular && mGameStateFlags[GAMESTATE_RegularSaveBlockWord]) return FALSE;
  if (Game && !Game->AllowsSaveKind(_Kind)) return FALSE;
  if (_Kind == SaveKind_Instant) {
    if (Game && (Game->IsPlayerOnTutorial() || Game->IsPlayerInBossFight())) return FALSE;
    // No instant save while an echo plays over the game.
    UGloamUIComponentManager* UI = GetUIComponentManager();
    const UGloamUIEchoComponent* Echo = UI ? Cast<UGloamUIEchoComponent>(UI->GetComponent(GLOAMUI_Echo)) : nullptr;
    if (Echo && Echo->IsEchoActive()) return FALSE;
  }
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return !Player || Player->CanSaveKind(_Kind);
}

// -- Free-space check ---------------------------------------------------------------------------

void UGloamEngine::RequestFreeSpaceCheck(INT _SaveSlot, const FScriptDelegate& _Delegate) {
  // Only notes the request; UpdateFreeSpaceCheck answers it later. A second request before that
  // replaces the first, whose delegate is then not called.
  mPendingSaveWriteSlot = _SaveSlot;
  mFreeSpaceCheckDelegate = _Delegate;
  mbFreeSpaceCheckPending = TRUE;
}

void UGloamEngine::UpdateFreeSpaceCheck() {
  // The sum below uses the file sizes in the entries, so the slot's reads must have been filed
  // first.
  if (!mbFreeSpaceCheckPending || !IsSaveSlotSettled(mPendingSaveWriteSlot)) return;
  IGloamSaveService* Service = GetGloamSaveService();
  QWORD InUse = 0;
  const UBOOL bCanQuery = Service && Service->GetStorageInUse(InUse);
  // The slot's saves are added to the storage in use although they may already be part of it,
  // which leaves room for a second copy. With 60 in use, saves of 10, 5 and 5 and a checkpoint
  // extra of 2, the need is 82.
  QWORD Needed = InUse;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    if (const FGloamSaveSlotEntry* Entry = GetSaveSlotEntry(mPendingSaveWriteSlot, Kind)) {
      Needed += Entry->FileInfo.StorageSize;
    }
  }
  if (const FGloamSaveSlotEntry* Checkpoint = GetSaveSlotEntry(mPendingSaveWriteSlot, SaveKind_Checkpoint)) {
    Needed += Checkpoint->FileInfo.StorageExtra;
  }
  if (bCanQuery && InUse < SAVE_StorageBudget && Needed < SAVE_StorageBudget) {
    mSaveWriteFlags &= ~1u;
    mSaveWriteBudget = SAVE_StorageBudget - Needed;
    mSaveWriteRequired = 0;
  } else {
    mSaveWriteFlags |= 1u;
    // The need must lie below the budget, hence the + 1: 82 against a budget of 80 asks for 3,
    // which brings it down to 79. If the query failed although the sum fits, 1 is reported so that
    // the figure is not zero.
    mSaveWriteRequired = Needed >= SAVE_StorageBudget ? Needed - SAVE_StorageBudget + 1 : 1;
  }
  // Ended before the call: the callback may ask for the next check.
  const FScriptDelegate Delegate = mFreeSpaceCheckDelegate;
  mFreeSpaceCheckDelegate.Unbind();
  mPendingSaveWriteSlot = -1;
  mbFreeSpaceCheckPending = FALSE;
  if (Delegate.IsBound()) {
    // Looked up by this fixed name, whatever function the delegate names, and called without
    // parameters. An object without it gets no answer.
    if (UFunction* Function = Delegate.Object->FindFunction(FName(TEXT("OnFreeSpaceCheckDone")))) {
      Delegate.Object->ProcessEvent(Function, nullptr);
    }
  }
}

FString UGloamEngine::FormatByteSize(QWORD _Bytes) {
  static const TCHAR* const Units[] = {TEXT("B"), TEXT("kB"), TEXT("MB"), TEXT("GB"), TEXT("TB")};
  INT Rank = 0;
  DOUBLE Value = (DOUBLE)_Bytes;
  while (Value >= 1024.0 && Rank < 4) {
    Value /= 1024.0;
    ++Rank;
  }
  // The rank is also the number of decimals: 1536 bytes give "1.5 kB", 5242880 give "5.00 MB".
  // Past TB the number just grows.
  return FString::Printf(TEXT("%.*f %s"), Rank, Value, Units[Rank]);
}
