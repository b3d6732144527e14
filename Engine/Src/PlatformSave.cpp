/*
 * Runs platform saves, loads and deletes for UPlatformSave, the base class whose _Impl methods do
 * the real file work. Save stamps the chunks with checksums and hands them to Save_Impl;
 * QueueSaveTask and DeleteSlot wrap a request in a task for the thread pool. The tasks hold one
 * process-wide storage lock while they touch storage, then post a completion that TakeCompletions
 * hands out later. Loads and existence checks take the same lock on the calling thread. The owner
 * counts its tasks in flight and must wait for them before it goes away.
 */
#include "PlatformSave.h"

#include "Broadcast/BroadcastPublisher.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "UnTaskPool.h"

#include <atomic>
#include <cstdlib>

IMPLEMENT_CLASS(UPlatformSave) { PROPERTY(mPublisher, CPF_Transient); }

TMulticastHook<void(UBOOL _bBegins)> GOnPlatformBlockingOperation;

namespace {

// Used as a flag: 0 is free, 1 is held. A Release without an Acquire would leave -1, and since
// Acquire only swaps from 0, later callers would poll without end.
std::atomic<INT> GStorageLockCount{0};
// The tasks below raise it after they hold the lock, so a save still waiting in the queue isn't
// counted.
std::atomic<INT> GPendingSaveCount{0};
std::atomic<FLOAT> GStoragePollSeconds{0.1f};
INT GLastTransferSize = 0;

// Every load and save of the run goes through it.
alignas(16) BYTE GSharedSaveBuffer[PLATFORMSAVE_BufferSize];

BYTE* SharedBuffer() { return GSharedSaveBuffer; }

}  // namespace

BYTE* const GPlatformSaveBuffer = GSharedSaveBuffer;
INT GPendingSlotPostLoad = 0;

// Polls until it swaps the count from 0 to 1. There is no record of the holder, so a thread that
// already holds the lock and calls this again waits for itself.
void FPlatformStorageLock::Acquire() {
  for (;;) {
    // Reset on each turn, because a failed exchange writes the current count into it; with a 1
    // left over the next exchange would succeed on a held lock.
    INT Expected = 0;
    if (GStorageLockCount.compare_exchange_strong(Expected, 1)) return;
    appSleep(GStoragePollSeconds.load());
  }
}

void FPlatformStorageLock::Release() { GStorageLockCount.fetch_sub(1); }
INT FPlatformStorageLock::GetCount() { return GStorageLockCount.load(); }
void FPlatformStorageLock::SetPollSeconds(FLOAT _Seconds) { GStoragePollSeconds.store(_Seconds); }

// One save on the task pool: the work stores the list, the dispose (on the same worker) frees it,
// posts the completion and releases the lock.
class FAsyncSaveTask : public FQueuedWork {
public:
  FAsyncSaveTask(UPlatformSave* _Owner, const FPlatformSaveRequest& _Request, FChunkedData* _Chunks, INT* _Result)
      : Owner(_Owner), Request(_Request), Chunks(_Chunks), Result(_Result) {
    // Counted at construction, before the task is queued, so WaitForTasks also sees work no thread
    // has started.
    Owner->mTasksInFlight.Increment();
  }
  static const TCHAR* GetTaskName() { return TEXT("FAsyncSaveTask"); }

  void DoThreadedWork() override {
    FPlatformStorageLock::Acquire();
    UPlatformSave::CountPendingSave(1);
    // The result word reads 1 while the write runs and drops to 0 if it fails.
    if (Result) *Result = 1;
    const UBOOL bStored = Owner->WriteSave(Request, *Chunks);
    if (!bStored && Result) *Result = 0;
    Dispose(bStored);
  }
  void Abandon() override {
    // The pool went away first: the save never ran, and says so.
    FPlatformStorageLock::Acquire();
    UPlatformSave::CountPendingSave(1);
    if (Result) *Result = 0;
    Dispose(FALSE);
  }

private:
  // Consumes the chunk list and the task itself, with the lock already held by the caller. The
  // completion is posted before the lock is released, so whoever gets the lock next can already
  // find it in the list.
  void Dispose(UBOOL _bStored) {
    Chunks->ReleaseChunks();
    delete Chunks;
    FPlatformStorageCompletion Completion;
    Completion.Kind = FPlatformStorageCompletion::Save;
    Completion.bSucceeded = _bStored;
    Completion.ContextName = Request.ContextName;
    Completion.Slot = Request.ContextSlot;
    // Copied to a local because the member is gone after delete this. The decrement comes last: at
    // zero WaitForTasks returns and the owner may be destroyed.
    UPlatformSave* Save = Owner;
    Save->PostCompletion(Completion);
    UPlatformSave::CountPendingSave(-1);
    FPlatformStorageLock::Release();
    delete this;
    Save->mTasksInFlight.Decrement();
  }

  UPlatformSave* Owner;
  FPlatformSaveRequest Request;
  FChunkedData* Chunks;
  INT* Result;
};

// Follows the pattern of the save task, but has no chunks or result word and isn't counted as a
// pending save.
class FAsyncDeleteTask : public FQueuedWork {
public:
  FAsyncDeleteTask(UPlatformSave* _Owner, const FPlatformDeleteRequest& _Request) : Owner(_Owner), Request(_Request) {
    Owner->mTasksInFlight.Increment();
  }
  static const TCHAR* GetTaskName() { return TEXT("FAsyncDeleteTask"); }

  void DoThreadedWork() override {
    FPlatformStorageLock::Acquire();
    DeleteCode = Owner->DeleteSlot_Impl(Request);
    Dispose();
  }
  void Abandon() override {
    FPlatformStorageLock::Acquire();
    // DeleteCode still holds PLATFORMDELETE_NotRun here, so the completion reports a failed
    // delete.
    Dispose();
  }

private:
  void Dispose() {
    FPlatformStorageCompletion Completion;
    Completion.Kind = FPlatformStorageCompletion::Delete;
    Completion.bSucceeded = DeleteCode == PLATFORMDELETE_Ok;
    Completion.Slot = Request.Slot;
    Completion.DeleteCode = DeleteCode;
    Completion.bRecreate = Request.bRecreate;
    UPlatformSave* Save = Owner;
    Save->PostCompletion(Completion);
    FPlatformStorageLock::Release();
    delete this;
    Save->mTasksInFlight.Decrement();
  }

  UPlatformSave* Owner;
  FPlatformDeleteRequest Request;
  INT DeleteCode = PLATFORMDELETE_NotRun;
};

namespace {
// Without a pool the work runs on the calling thread and has deleted itself before this returns,
// so callers must not touch the task afterwards. The calling thread must not hold the storage lock
// either.
void QueueOnPool(FQueuedWork* _Work) {
  if (GThreadPool) GThreadPool->AddQueuedWork(_Work);
  else _Work->DoThreadedWork();
}
}  // namespace

UBOOL UPlatformSave::Init() {
  if (!mPublisher) {
    mPublisher = ConstructObject<UBroadcastPublisher>(this);
    if (mPublisher) mPublisher->SetChannel(BROADCAST_PlatformSave);
  }
  AllocateBuffer();
  return TRUE;
}

void UPlatformSave::AllocateBuffer() { SharedBuffer(); }

void UPlatformSave::Exit() {
  // Tasks still use this object, so they finish before the publisher is dropped.
  WaitForTasks();
  mPublisher = nullptr;
}

INT UPlatformSave::DeleteSlot_Impl(const FPlatformDeleteRequest&) {
  ReportPureVirtual(TEXT("PlatformSave::DeleteSlot_Impl"), PVS_Error);
  return PLATFORMDELETE_NotRun;
}

UBOOL UPlatformSave::Save_Impl(const FPlatformSaveRequest&, FChunkedData*) {
  ReportPureVirtual(TEXT("PlatformSave::Save_Impl"), PVS_Error);
  return FALSE;
}

INT UPlatformSave::Load_Impl(const FString&, FChunkedData&, INT*) {
  ReportPureVirtual(TEXT("PlatformSave::Load_Impl"), PVS_Error);
  return PLATFORMLOAD_NotLoaded;
}

UBOOL UPlatformSave::SaveFileExists(const FString&) {
  ReportPureVirtual(TEXT("PlatformSave::SaveFileExists"), PVS_Error);
  return FALSE;
}

UBOOL UPlatformSave::WriteSave(const FPlatformSaveRequest&, FChunkedData&) { return FALSE; }

// Stores in each header the checksum that VerifyChunks compares after a load. It must run after
// the last change to the chunk data.
void UPlatformSave::SetChunkCrcs(FChunkedData& _Chunks) {
  for (INT Index = 0; Index < _Chunks.Num(); ++Index) {
    FChunk* Chunk = _Chunks.GetChunk(Index);
    check(Chunk && Chunk->Header && "Header");
    Chunk->Header->dataCrc = Chunk->ComputeDataCrc();
  }
}

// Announces a blocking operation before Save_Impl starts. On a FALSE return this method has not
// freed the list itself.
UBOOL UPlatformSave::Save(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks) {
  if (!_Chunks) return FALSE;
  SetChunkCrcs(*_Chunks);
  GOnPlatformBlockingOperation.Broadcast(TRUE);
  if (!Save_Impl(_Request, _Chunks)) {
    // No save will report its end: the wait it began ends here.
    GOnPlatformBlockingOperation.Broadcast(FALSE);
    return FALSE;
  }
  if (mPublisher && mPublisher->IsSubscribed()) mPublisher->PublishEmpty(BROADCAST_PlatformSaveStarted);
  return TRUE;
}

// Takes over the list: it must come from new, since the task deletes it. TRUE means handed over,
// not stored; the outcome arrives through the completion and the result word.
UBOOL UPlatformSave::QueueSaveTask(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks) {
  QueueOnPool(new FAsyncSaveTask(this, _Request, _Chunks, mSaveResultWord));
  return TRUE;
}

// Writes on the calling thread and leaves the list to the caller. The checksums are computed
// before the lock is taken, to hold it for the write alone.
UBOOL UPlatformSave::SaveNow(const FPlatformSaveRequest& _Request, FChunkedData& _Chunks) {
  SetChunkCrcs(_Chunks);
  FPlatformStorageScope Lock;
  return WriteSave(_Request, _Chunks);
}

INT UPlatformSave::Load(const FString& _FileName, FChunkedData& _Chunks, INT* _OutSize) {
  INT Code;
  {
    // The inner scope frees the lock before the checksums are verified, as that part needs memory
    // only.
    FPlatformStorageScope Lock;
    Code = Load_Impl(_FileName, _Chunks, _OutSize);
  }
  if (Code == PLATFORMLOAD_Ok) {
    // A read that succeeds but brings no chunks counts as no data rather than as a valid empty
    // save.
    if (_Chunks.Num() == 0) Code = PLATFORMLOAD_NoData;
    else if (!VerifyChunks(_Chunks)) Code = PLATFORMLOAD_Corrupt;
  }
  // On any failure the list comes back released, so a caller can't use half-read or corrupt
  // chunks.
  if (Code != PLATFORMLOAD_Ok) _Chunks.ReleaseChunks();
  return Code;
}

UBOOL UPlatformSave::VerifyChunks(const FChunkedData& _Chunks) {
  for (INT Index = 0; Index < _Chunks.Num(); ++Index) {
    const FChunk* Chunk = _Chunks.GetChunk(Index);
    // Chunks with no buffer or header have nothing to check and don't fail the list.
    if (!Chunk || Chunk->BufferSize == 0 || !Chunk->Header) continue;
    const ArchiveChunkHeader& Header = *Chunk->Header;
    // A loaded chunk allocates what it uses, within the size its header states.
    if (Header.version != ARCHIVE_CHUNK_VERSION || Header.chunkSize < Chunk->BufferSize ||
        Chunk->BufferSize < Header.usedSize || Header.dataCrc != Chunk->ComputeDataCrc()) {
      return FALSE;
    }
  }
  return TRUE;
}

SQWORD UPlatformSave::GetUsedSize(const FChunkedData& _Chunks) {
  SQWORD Used = 0;
  for (const FChunk* Chunk : _Chunks.mChunks) Used += Chunk && Chunk->Header ? Chunk->Header->usedSize : 0;
  return Used;
}

UBOOL UPlatformSave::FileExists(const FString& _FileName) {
  FPlatformStorageScope Lock;
  return SaveFileExists(_FileName);
}

// Checks and moves under one lock, so no other storage user gets in between. It calls
// SaveFileExists directly, because FileExists would take the lock a second time and hang.
UBOOL UPlatformSave::SetAside(const FString& _FileName) {
  if (_FileName.IsEmpty()) return FALSE;
  FPlatformStorageScope Lock;
  return SaveFileExists(_FileName) && SetAside_Impl(_FileName, GetAsideName(_FileName));
}

void UPlatformSave::DeleteSlot(const FPlatformDeleteRequest& _Request) {
  OnDeleteSlot(_Request);
  // With bRecreate the delete is treated as the start of a save, so it also raises the blocking
  // hook and the save-started message.
  if (_Request.bRecreate) GOnPlatformBlockingOperation.Broadcast(TRUE);
  QueueOnPool(new FAsyncDeleteTask(this, _Request));
  if (_Request.bRecreate && mPublisher && mPublisher->IsSubscribed()) {
    mPublisher->PublishEmpty(BROADCAST_PlatformSaveStarted);
  }
}

// Watches the lock alone. Work that is queued but hasn't taken the lock doesn't hold this up;
// WaitForTasks covers that.
void UPlatformSave::WaitForStorageIdle() {
  while (FPlatformStorageLock::GetCount() > 0) appSleep(GStoragePollSeconds.load());
}

INT UPlatformSave::GetPendingSaveCount() { return GPendingSaveCount.load(); }
void UPlatformSave::CountPendingSave(INT _Delta) { GPendingSaveCount.fetch_add(_Delta); }

// A size equal to PLATFORMSAVE_BufferSize still fits; zero and negative sizes count as no data.
INT UPlatformSave::CheckSaveSize(SQWORD _Size) {
  if (_Size <= 0) return PLATFORMLOAD_NoData;
  return _Size <= PLATFORMSAVE_BufferSize ? PLATFORMLOAD_Ok : PLATFORMLOAD_TooLarge;
}

BYTE* UPlatformSave::GetTransferBuffer() { return SharedBuffer(); }
INT UPlatformSave::GetLastTransferSize() { return GLastTransferSize; }
void UPlatformSave::SetLastTransferSize(INT _Size) { GLastTransferSize = _Size; }

void UPlatformSave::PostCompletion(const FPlatformStorageCompletion& _Completion) {
  FScopeLock Lock(&mCompletionLock);
  mCompletions.AddItem(_Completion);
}

// Appends to _Out without clearing it. Copying and emptying under one lock means a completion
// posted meanwhile is neither lost nor delivered twice.
void UPlatformSave::TakeCompletions(TArray<FPlatformStorageCompletion>& _Out) {
  FScopeLock Lock(&mCompletionLock);
  for (const FPlatformStorageCompletion& Completion : mCompletions) _Out.AddItem(Completion);
  mCompletions.Empty();
}

// Runs queued work on this thread where it can and sleeps only when there was none to run. The
// caller must not hold the storage lock, which the tasks need in order to finish.
void UPlatformSave::WaitForTasks() {
  while (mTasksInFlight.GetValue() > 0) {
    // In the single-threaded mode nobody else runs the queue.
    if (GThreadPool && GThreadPool->ProcessQueuedWork(1) > 0) continue;
    appSleep(0.001f);
  }
}

void UPlatformSave::BeginDestroy() {
  // A task still holds this object.
  WaitForTasks();
  Super::BeginDestroy();
}
