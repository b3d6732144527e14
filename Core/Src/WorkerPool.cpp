#include "WorkerPool.h"

#include "CpuTopology.h"
#include "UnClock.h"
#include "UnMem.h"
#include "UnSync.h"
#include "UnThreading.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

enum EJobSlotKind : int32 {
  JOBSLOT_Empty = 0,
  JOBSLOT_Run = 1,
  JOBSLOT_Barrier = 4,
};

struct FJobSlot {
  int32 mKind;
  FJobDesc mDesc;
  FJobList* mOwner;
};

constexpr DWORD GLockSpinCount = 256;
constexpr FLOAT GRingSpaceSleep = 0.001f;

FORCEINLINE int32 NextIndex(int32 _Index) { return (_Index + 1) & (JOB_RING_SIZE - 1); }
static_assert((JOB_RING_SIZE & (JOB_RING_SIZE - 1)) == 0, "ring indices wrap with a mask");

FORCEINLINE int32 LoadRelaxed(const int32& _Value) { return __atomic_load_n(&_Value, __ATOMIC_RELAXED); }

// The fixed head, then only the used inputs and scalars.
FORCEINLINE void CopyJobDesc(FJobDesc& _Dest, const FJobDesc& _Src) {
  memcpy(static_cast<void*>(&_Dest), &_Src, offsetof(FJobDesc, mInputs));
  memcpy(static_cast<void*>(_Dest.mInputs), _Src.mInputs, (size_t)_Src.mNumInputs * sizeof(FJobBuffer));
  memcpy(_Dest.mScalars, _Src.mScalars, (size_t)_Src.mNumScalars * sizeof(uint64));
}

FORCEINLINE void CopyJobSlot(FJobSlot& _Dest, const FJobSlot& _Src) {
  _Dest.mKind = _Src.mKind;
  CopyJobDesc(_Dest.mDesc, _Src.mDesc);
  _Dest.mOwner = _Src.mOwner;
}

void InitJobRing(FJobSlot* _Ring) {
  for (int32 Index = 0; Index < JOB_RING_SIZE; ++Index) {
    _Ring[Index].mKind = JOBSLOT_Empty;
    _Ring[Index].mDesc = FJobDesc();
    _Ring[Index].mOwner = nullptr;
  }
}

}  // namespace

class FJobList {
 public:
  FJobList() : mLock(GLockSpinCount) { InitJobRing(mRing); }
  virtual ~FJobList() = default;
  FJobList(const FJobList&) = delete;
  FJobList& operator=(const FJobList&) = delete;

  static void* operator new(size_t _Size) { return appMalloc(_Size, 8); }
  static void operator delete(void* _Ptr) { appFree(_Ptr); }

  UBOOL IsIdle() const { return mPending == 0 && mOutstanding == 0; }

  FJobSlot mRing[JOB_RING_SIZE];
  int32 mReadIndex = 0;
  int32 mWriteIndex = 0;
  int32 mPending = 0;
  int32 mOutstanding = 0;
  FCriticalSection mLock;
  FEvent mDoneEvent;
  FJobList* mNext = nullptr;
  // Set while the list sits in the pool's flush queue, waiting for room in the shared ring. The
  // queue then holds one outstanding count of the list, so the list is not idle meanwhile.
  int32 mFlushQueued = 0;
  FJobList* mNextQueued = nullptr;
};

namespace {

struct FWorkerPool {
  int32 mWorkerCount = 0;
  FRunnableThread* mThreads[WORKER_POOL_MAX_WORKERS] = {};
  FSemaphore mSemaphore{0, 0x7FFFFFFF};
  FCriticalSection mRingLock{GLockSpinCount};
  FCriticalSection mRegistryLock{GLockSpinCount};
  volatile int32 mStop = 0;
  UBOOL bStarted = FALSE;
  FJobList* mRegistry = nullptr;

  // Guarded by mRingLock.
  FJobSlot mRing[JOB_RING_SIZE];
  int32 mReadIndex = 0;
  int32 mWriteIndex = 0;
  int32 mCount = 0;
  // Workers that have not decided to end. With none, whoever places a job runs it.
  int32 mLiveWorkers = 0;
  // Lists whose flush found the ring full, oldest first.
  FJobList* mQueuedHead = nullptr;
  FJobList* mQueuedTail = nullptr;

  FWorkerPool() { InitJobRing(mRing); }
};

// Never destroyed: threads that outlive a stop at exit may still touch it.
FWorkerPool& GPool = *new FWorkerPool;

enum ETakeResult {
  TAKE_Nothing,
  TAKE_Job,
  TAKE_Again,  // moved a queued flush; look again before sleeping
  TAKE_End,
};

void JobListFlush(FJobList* _List, UBOOL& _bRunInline);
void FinishCompletion(FJobList* _List, UBOOL& _bRunInline);

// With the list's and the ring's locks held.
void QueueFlush(FJobList* _List) {
  if (_List->mFlushQueued) return;
  _List->mFlushQueued = 1;
  ++_List->mOutstanding;
  _List->mNextQueued = nullptr;
  if (GPool.mQueuedTail) {
    GPool.mQueuedTail->mNextQueued = _List;
  } else {
    GPool.mQueuedHead = _List;
  }
  GPool.mQueuedTail = _List;
}

// A flush that was queued gets its room now.
void RunQueuedFlush(FJobList* _List, UBOOL& _bRunInline) {
  FScopeLock ListLock(&_List->mLock);
  _List->mFlushQueued = 0;
  JobListFlush(_List, _bRunInline);
  --_List->mOutstanding;
  FinishCompletion(_List, _bRunInline);
}

// Takes the next job into _Job. bWorker: the caller is a worker, which may end once the pool
// stops and nothing is left.
ETakeResult TakeWork(FJobSlot& _Job, UBOOL _bWorker, UBOOL& _bRunInline) {
  FJobList* Queued = nullptr;
  UBOOL bTook = FALSE;
  {
    FScopeLock RingLock(&GPool.mRingLock);
    if (GPool.mCount != 0) {
      FJobSlot& Slot = GPool.mRing[GPool.mReadIndex];
      CopyJobSlot(_Job, Slot);
      Slot.mKind = JOBSLOT_Empty;
      GPool.mReadIndex = NextIndex(GPool.mReadIndex);
      --GPool.mCount;
      bTook = TRUE;
    }
    if (GPool.mQueuedHead && GPool.mCount < JOB_RING_SIZE) {
      Queued = GPool.mQueuedHead;
      GPool.mQueuedHead = Queued->mNextQueued;
      if (!GPool.mQueuedHead) GPool.mQueuedTail = nullptr;
      Queued->mNextQueued = nullptr;
    }
    if (!bTook && !Queued && _bWorker && __atomic_load_n(&GPool.mStop, __ATOMIC_ACQUIRE)) {
      --GPool.mLiveWorkers;
      return TAKE_End;
    }
  }
  if (Queued) RunQueuedFlush(Queued, _bRunInline);
  return bTook ? TAKE_Job : Queued ? TAKE_Again : TAKE_Nothing;
}

// Counts a finished job even when its entry throws, so its list does not stay busy for ever.
struct FJobCompletion {
  FJobList* mList;
  UBOOL& mbRunInline;
  ~FJobCompletion() {
    FScopeLock ListLock(&mList->mLock);
    --mList->mOutstanding;
    FinishCompletion(mList, mbRunInline);
  }
};

void RunJob(FJobSlot& _Job, UBOOL& _bRunInline) {
  FJobCompletion Completion{_Job.mOwner, _bRunInline};
  _Job.mDesc.mEntry(&_Job.mDesc);
}

// Runs what is queued on this thread; for when no worker would.
void DrainInline() {
  FJobSlot Job;
  UBOOL bRunInline = FALSE;
  for (;;) {
    const ETakeResult Result = TakeWork(Job, FALSE, bRunInline);
    if (Result == TAKE_Job) {
      RunJob(Job, bRunInline);
    } else if (Result == TAKE_Nothing) {
      return;
    }
  }
}

// With the list's lock held, after its outstanding count went down.
void FinishCompletion(FJobList* _List, UBOOL& _bRunInline) {
  if (_List->mPending != 0) {
    if (_List->mOutstanding != 0) return;
    // Everything before the barrier has finished: drop it, and any barriers right behind it.
    while (_List->mPending != 0 && _List->mRing[_List->mReadIndex].mKind == JOBSLOT_Barrier) {
      _List->mRing[_List->mReadIndex].mKind = JOBSLOT_Empty;
      _List->mReadIndex = NextIndex(_List->mReadIndex);
      --_List->mPending;
    }
    if (_List->mPending != 0) JobListFlush(_List, _bRunInline);
  }
  if (_List->IsIdle()) _List->mDoneEvent.Trigger();
}

// With the list's lock held: moves the jobs up to the next barrier into the shared ring. A full
// ring must not make the caller wait, since the caller may be the worker that would empty it (and
// other workers need this list's lock to finish its jobs): the list joins the flush queue instead,
// and the next thread that takes a job from the ring moves the rest.
void JobListFlush(FJobList* _List, UBOOL& _bRunInline) {
  int32 Placed = 0;
  UBOOL bNoWorkers;
  {
    FScopeLock RingLock(&GPool.mRingLock);
    while (_List->mPending != 0 && _List->mRing[_List->mReadIndex].mKind == JOBSLOT_Run) {
      if (GPool.mCount == JOB_RING_SIZE) {
        QueueFlush(_List);
        break;
      }
      FJobSlot& Entry = _List->mRing[_List->mReadIndex];
      CopyJobSlot(GPool.mRing[GPool.mWriteIndex], Entry);
      Entry.mKind = JOBSLOT_Empty;
      GPool.mWriteIndex = NextIndex(GPool.mWriteIndex);
      ++GPool.mCount;
      ++_List->mOutstanding;
      _List->mReadIndex = NextIndex(_List->mReadIndex);
      --_List->mPending;
      ++Placed;
    }
    bNoWorkers = GPool.mLiveWorkers == 0;
  }
  if (bNoWorkers) {
    _bRunInline = TRUE;
  } else if (Placed) {
    GPool.mSemaphore.Release(Placed);
  }
}

void WaitForListRingSpace(FJobList* _List) {
  while (_List->mPending == JOB_RING_SIZE) {
    _List->mLock.Unlock();
    do {
      appSleep(GRingSpaceSleep);
    } while (LoadRelaxed(_List->mPending) == JOB_RING_SIZE);
    _List->mLock.Lock();
  }
}

// With both locks held; returns with both held and room in the shared ring.
void WaitForSharedRingSpace(FJobList* _List) {
  while (GPool.mCount == JOB_RING_SIZE) {
    const UBOOL bNoWorkers = GPool.mLiveWorkers == 0;
    GPool.mRingLock.Unlock();
    _List->mLock.Unlock();
    if (bNoWorkers) {
      // Nobody else would make room.
      FJobSlot Job;
      UBOOL bRunInline = FALSE;
      if (TakeWork(Job, FALSE, bRunInline) == TAKE_Job) RunJob(Job, bRunInline);
    } else {
      do {
        appSleep(GRingSpaceSleep);
      } while (LoadRelaxed(GPool.mCount) == JOB_RING_SIZE);
    }
    _List->mLock.Lock();
    GPool.mRingLock.Lock();
  }
}

void JobListSubmit(FJobList* _List, const FJobDesc* _Desc) {
  checkf(_List, "Job submitted to a job list handle that holds no list");
  checkf(_Desc && _Desc->mEntry, "Job submitted without an entry function");
  checkf(_Desc->mNumInputs >= 0 && _Desc->mNumInputs <= JOB_MAX_INPUTS && _Desc->mNumScalars >= 0 &&
             _Desc->mNumScalars <= JOB_MAX_SCALARS && _Desc->mNumOutputs >= 0 &&
             _Desc->mNumOutputs <= JOB_MAX_OUTPUTS,
         "Job with %d inputs, %d scalars and %d outputs is past the description's capacity", _Desc->mNumInputs,
         _Desc->mNumScalars, _Desc->mNumOutputs);
  checkf(_Desc->mScratchSize >= 0 && _Desc->mScratchSize <= JOB_MAX_SCRATCH_SIZE,
         "Job asks for %d bytes of scratch; a worker's stack holds at most %d", _Desc->mScratchSize,
         (int)JOB_MAX_SCRATCH_SIZE);

  UBOOL bRunInline = FALSE;
  _List->mLock.Lock();
  WaitForListRingSpace(_List);
  if (_List->mPending == 0) {
    // Counted before the ring's lock is let go to wait for room, so that a barrier placed
    // meanwhile holds back what follows it.
    ++_List->mOutstanding;
    GPool.mRingLock.Lock();
    WaitForSharedRingSpace(_List);
    FJobSlot& Slot = GPool.mRing[GPool.mWriteIndex];
    Slot.mKind = JOBSLOT_Run;
    CopyJobDesc(Slot.mDesc, *_Desc);
    Slot.mOwner = _List;
    GPool.mWriteIndex = NextIndex(GPool.mWriteIndex);
    ++GPool.mCount;
    bRunInline = GPool.mLiveWorkers == 0;
    GPool.mRingLock.Unlock();
    if (!bRunInline) GPool.mSemaphore.Release(1);
  } else {
    FJobSlot& Slot = _List->mRing[_List->mWriteIndex];
    Slot.mKind = JOBSLOT_Run;
    CopyJobDesc(Slot.mDesc, *_Desc);
    Slot.mOwner = _List;
    _List->mWriteIndex = NextIndex(_List->mWriteIndex);
    ++_List->mPending;
  }
  _List->mLock.Unlock();
  if (bRunInline) DrainInline();
}

void JobListBarrier(FJobList* _List) {
  if (!_List) return;
  FScopeLock ListLock(&_List->mLock);
  WaitForListRingSpace(_List);
  // Also after waiting for room: the list may have emptied meanwhile, and a barrier on an idle list
  // would never be removed.
  if (_List->IsIdle()) return;
  FJobSlot& Slot = _List->mRing[_List->mWriteIndex];
  Slot.mKind = JOBSLOT_Barrier;
  Slot.mOwner = _List;
  _List->mWriteIndex = NextIndex(_List->mWriteIndex);
  ++_List->mPending;
}

void JobListWait(FJobList* _List) {
  if (!_List) return;
  UBOOL bWoken = FALSE;
  for (;;) {
    // Whoever places a job without workers runs it; helping here only shortens the wait.
    if (LoadRelaxed(GPool.mLiveWorkers) == 0) DrainInline();
    UBOOL bIdle;
    {
      FScopeLock ListLock(&_List->mLock);
      bIdle = _List->IsIdle();
    }
    if (bIdle) {
      // The done event is auto-reset and wakes one waiter: pass the wake on to any other.
      if (bWoken) _List->mDoneEvent.Trigger();
      return;
    }
    if (!_List->mDoneEvent.Wait(INFINITE_WAIT)) return;
    bWoken = TRUE;
  }
}

// With the registry lock held.
void UnlinkFromRegistry(FJobList* _List) {
  for (FJobList** Link = &GPool.mRegistry; *Link; Link = &(*Link)->mNext) {
    if (*Link == _List) {
      *Link = _List->mNext;
      break;
    }
  }
  _List->mNext = nullptr;
}

void JobListUnregister(FJobList* _List) {
  JobListWait(_List);
  FScopeLock RegistryLock(&GPool.mRegistryLock);
  UnlinkFromRegistry(_List);
}

DWORD WorkerThreadMain() {
  if (!GPool.mSemaphore.Wait(INFINITE_WAIT)) {
    FScopeLock RingLock(&GPool.mRingLock);
    --GPool.mLiveWorkers;
    return 1;
  }
  FJobSlot Job;
  UBOOL bRunInline = FALSE;
  for (;;) {
    const ETakeResult Result = TakeWork(Job, TRUE, bRunInline);
    if (Result == TAKE_Job) {
      RunJob(Job, bRunInline);
    } else if (Result == TAKE_End) {
      return 1;
    } else if (Result == TAKE_Nothing && !GPool.mSemaphore.Wait(INFINITE_WAIT)) {
      FScopeLock RingLock(&GPool.mRingLock);
      --GPool.mLiveWorkers;
      return 1;
    }
  }
}

class FPoolWorker : public FRunnable {
 public:
  DWORD Run() override { return WorkerThreadMain(); }
};

}  // namespace

// ---- the job entry convention ----

FJob::~FJob() {
  if ((mDesc.mFlags & JOBF_TriggerNotifier) && mDesc.mNotifier && *mDesc.mNotifier) (*mDesc.mNotifier)->Trigger();
}

void RunJobBody(FJob& _Job) {
  const int32 Size = _Job.mDesc.mScratchSize;
  checkf(Size >= 0 && Size <= JOB_MAX_SCRATCH_SIZE, "Job asks for %d bytes of scratch; at most %d fit", Size,
         (int)JOB_MAX_SCRATCH_SIZE);
  if (Size != 0) {
    const size_t Rounded = ((size_t)Size + 15) & ~(size_t)15;
    _Job.mScratch = __builtin_alloca_with_align(Rounded, 128);
  }
  _Job.Execute();
  _Job.mScratch = nullptr;
}

// ---- job lists ----

FJobListHandle GAnimationJobList;
FJobListHandle GCoreJobList;

void FJobListHandle::Submit(FJobDesc* _Desc) { JobListSubmit(mList, _Desc); }

void FJobListHandle::Barrier() { JobListBarrier(mList); }

void FJobListHandle::Wait() { JobListWait(mList); }

void FJobListHandle::Release() {
  if (!mList) return;
  if (mRegistered) {
    JobListUnregister(mList);
    mRegistered = 0;
  } else {
    JobListWait(mList);
  }
  delete mList;
  mList = nullptr;
}

FJobListHandle* JobListCreate(FJobListHandle* _Handle, int32 _Register) {
  checkf(_Handle, "JobListCreate needs a handle to fill");
  FJobList* List = new FJobList;
  _Handle->mList = List;
  _Handle->mRegistered = 0;
  if (_Register) {
    FScopeLock RegistryLock(&GPool.mRegistryLock);
    List->mNext = GPool.mRegistry;
    GPool.mRegistry = List;
    _Handle->mRegistered = 1;
  }
  return _Handle;
}

FJobListState JobListGetState(const FJobListHandle& _Handle) {
  FJobListState State;
  if (!_Handle.mList) return State;
  FScopeLock ListLock(&_Handle.mList->mLock);
  State.mPending = _Handle.mList->mPending;
  State.mOutstanding = _Handle.mList->mOutstanding;
  return State;
}

UBOOL JobListIsIdle(const FJobListHandle& _Handle) {
  const FJobListState State = JobListGetState(_Handle);
  return State.mPending == 0 && State.mOutstanding == 0;
}

// ---- the pool ----

int32 WorkerCountForCpu(uint32 _LogicalProcessors) {
  const int64 Count = (int64)_LogicalProcessors - 2;
  if (Count < 1) return 1;
  return Count > WORKER_POOL_MAX_WORKERS ? WORKER_POOL_MAX_WORKERS : (int32)Count;
}

int32 WorkerPoolStartForCpu() {
  uint32 Logical = 1;
  uint32 Cores = 1;
  uint32 Packages = 1;
  GetLogicalCoreCount(Logical, Cores, Packages);
  return WorkerPoolStart(WorkerCountForCpu(Logical));
}

int32 WorkerPoolStart(int32 _Count) {
  checkf(!GPool.bStarted, "WorkerPoolStart: the pool is already running");
  // No workers would leave every wait hanging.
  if (_Count < 1) _Count = 1;
  if (_Count > WORKER_POOL_MAX_WORKERS) _Count = WORKER_POOL_MAX_WORKERS;

  {
    FScopeLock RegistryLock(&GPool.mRegistryLock);
    GPool.mRegistry = nullptr;
  }
  __atomic_store_n(&GPool.mStop, 0, __ATOMIC_RELEASE);
  // Wake-ups left from a previous run would only find an empty ring.
  while (GPool.mSemaphore.TryWait()) {
  }
  GPool.bStarted = TRUE;
  GPool.mWorkerCount = 0;
  if (GThreadingSingleThreaded) return 1;

  for (int32 Index = 0; Index < _Count; ++Index) {
    {
      FScopeLock RingLock(&GPool.mRingLock);
      ++GPool.mLiveWorkers;
    }
    FRunnableThread* Thread =
        FRunnableThread::Create(new FPoolWorker, nullptr, FALSE, TRUE, WORKER_STACK_SIZE, TPri_Normal, 0);
    if (!Thread) {
      FScopeLock RingLock(&GPool.mRingLock);
      --GPool.mLiveWorkers;
      break;
    }
    GPool.mThreads[GPool.mWorkerCount++] = Thread;
  }
  return 1;
}

void WorkerPoolStop() {
  if (!GPool.bStarted) return;
  __atomic_store_n(&GPool.mStop, 1, __ATOMIC_RELEASE);

  // The registry lock stays held while each list drains, so that a list cannot be released (and
  // deleted) under the wait.
  {
    FScopeLock RegistryLock(&GPool.mRegistryLock);
    while (FJobList* List = GPool.mRegistry) {
      JobListWait(List);
      GPool.mRegistry = List->mNext;
      List->mNext = nullptr;
    }
  }

  if (GPool.mWorkerCount > 0) GPool.mSemaphore.Release(GPool.mWorkerCount);
  for (int32 Index = 0; Index < GPool.mWorkerCount; ++Index) {
    GPool.mThreads[Index]->WaitForCompletion();
    delete GPool.mThreads[Index];
    GPool.mThreads[Index] = nullptr;
  }
  GPool.mWorkerCount = 0;
  GPool.bStarted = FALSE;
}

void WorkerPoolExit(void*) { WorkerPoolStop(); }

int32 WorkerPoolGetWorkerCount() {
  FScopeLock RingLock(&GPool.mRingLock);
  return GPool.mLiveWorkers;
}

int32 WorkerPoolGetQueuedJobs() {
  FScopeLock RingLock(&GPool.mRingLock);
  return GPool.mCount;
}
