#include "WorkerPool.h"

#include "CpuTopology.h"
#include "UnClock.h"
#include "UnMem.h"
#include "UnSync.h"
#include "UnThreading.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <new>

#include <cerrno>
#include <ctime>

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A job record on a thread's stack. Only the used records of a description are ever copied into
// it, so it is not cleared first.
union FJobRecord {
  FJobRecord() {}
  FJobSlot mSlot;
};

constexpr DWORD GLockSpinCount = 256;
constexpr FLOAT GRingSpaceSleep = 0.001f;
// Polls before a worker or a waiter goes to sleep: jobs come in bursts, and a thread that is still
// awake when the next one arrives costs no system call to wake. But a thread that polls takes the
// processor from those with work when the machine is busy, and a yield there can hand it away for
// milliseconds: a poll lasts a few microseconds and never yields, and a worker polls only when its
// last wait was that short (work arriving that close is likely to again); otherwise it sleeps at
// once, so a pool between a game's frames costs nothing. A poller looks only every few tens of
// pauses, which keeps it off the lines the submitter writes.
constexpr int32 GPollSpins = 4;
// A worker's poll is shorter: it costs a processor the submitter's own waits do not use, and the
// jobs of a burst its submitter waits for are mostly taken by that wait.
constexpr int32 GWorkerPollSpins = 1;
constexpr int32 GPollPausesPerSpin = 32;
constexpr double GShortWaitSeconds = 3e-6;
// How long a waiter runs its list's jobs alone before it wakes workers for those still queued:
// about what waking one costs both sides on a busy machine.
constexpr double GHelpAloneSeconds = 20e-6;
// How often the sentry worker looks at the ring while jobs may have been placed without a wake-up,
// and how many quiet looks in a row end its watch (it then sleeps until woken like the others).
constexpr int64 GSentryLookNanoseconds = 1000000;
constexpr int32 GSentryQuietLooks = 100;
// Most jobs a worker claims from the shared ring at once. Claiming several consecutive entries in
// one compare-and-swap keeps workers from queueing on the read position for every job; each takes
// only its share of what is ready, so a burst still spreads over every worker.
constexpr int32 GClaimBatch = 16;

// Keeps what different threads write apart, so that each moves between processors on its own.
struct FCacheLinePad {
  char mBytes[64];
};

// A count changed only under a lock, and read without it as a hint.
class FLockedCount {
 public:
  FORCEINLINE int32 operator*() const { return mValue.load(std::memory_order_relaxed); }
  FORCEINLINE void operator++() { mValue.store(**this + 1, std::memory_order_relaxed); }
  FORCEINLINE void operator--() { mValue.store(**this - 1, std::memory_order_relaxed); }
  FORCEINLINE int32 LoadSeqCst() const { return mValue.load(std::memory_order_seq_cst); }

 private:
  std::atomic<int32> mValue{0};
};

FORCEINLINE int32 NextIndex(int32 _Index) { return (_Index + 1) & (JOB_RING_SIZE - 1); }
static_assert((JOB_RING_SIZE & (JOB_RING_SIZE - 1)) == 0, "ring indices wrap with a mask");

// The fixed head, then only the used inputs and scalars.
FORCEINLINE void CopyJobDesc(FJobDesc& _Dest, const FJobDesc& _Src) {
  memcpy(static_cast<void*>(&_Dest), &_Src, offsetof(FJobDesc, mInputs));
  memcpy(static_cast<void*>(_Dest.mInputs), _Src.mInputs, (size_t)_Src.mNumInputs * sizeof(FJobBuffer));
  memcpy(_Dest.mScalars, _Src.mScalars, (size_t)_Src.mNumScalars * sizeof(uint64));
}

void JobRingInit(FJobSlot* _Ring) {
  for (int32 Index = 0; Index < JOB_RING_SIZE; ++Index) {
    _Ring[Index].mKind = JOBSLOT_Empty;
    _Ring[Index].mDesc = FJobDesc();
    _Ring[Index].mOwner = nullptr;
  }
}

// The ring all lists feed and all workers take from: first in, first out across every producer,
// JOB_RING_SIZE entries. Each cell's sequence number says whose turn it is (the next producer's,
// or the consumer's), so producers and workers claim entries with one compare-and-swap instead of
// queueing on a lock that every job would pass twice.
class FSharedJobRing {
 public:
  FSharedJobRing() {
    for (int32 Index = 0; Index < JOB_RING_SIZE; ++Index) {
      mCells[Index].mSequence.store((uint64)Index, std::memory_order_relaxed);
      mCells[Index].mKind = JOBSLOT_Empty;
      mCells[Index].mOwner = nullptr;
    }
  }

  // FALSE when the ring is full.
  UBOOL TryPush(const FJobSlot& _Entry) {
    uint64 Position = mWritePosition.load(std::memory_order_relaxed);
    FCell* Cell;
    for (;;) {
      Cell = &mCells[Position & (JOB_RING_SIZE - 1)];
      const int64 Turn = (int64)(Cell->mSequence.load(std::memory_order_acquire) - Position);
      if (Turn == 0) {
        if (mWritePosition.compare_exchange_weak(Position, Position + 1, std::memory_order_relaxed)) break;
      } else if (Turn < 0) {
        return FALSE;
      } else {
        Position = mWritePosition.load(std::memory_order_relaxed);
      }
    }
    Cell->mKind = _Entry.mKind;
    Cell->mOwner = _Entry.mOwner;
    CopyJobDesc(Cell->mDesc, _Entry.mDesc);
    Cell->mSequence.store(Position + 1, std::memory_order_release);
    return TRUE;
  }

  // The oldest entry; with _OnlyOwner, only when it belongs to that list.
  UBOOL TryPop(FJobSlot& _Out, const FJobList* _OnlyOwner = nullptr) {
    uint64 Position = mReadPosition.load(std::memory_order_relaxed);
    FCell* Cell;
    for (;;) {
      Cell = &mCells[Position & (JOB_RING_SIZE - 1)];
      const int64 Turn = (int64)(Cell->mSequence.load(std::memory_order_acquire) - (Position + 1));
      if (Turn == 0) {
        // A stale owner only makes the claim below fail: the cell is rewritten only after the
        // read position has moved on.
        if (_OnlyOwner && __atomic_load_n(&Cell->mOwner, __ATOMIC_RELAXED) != _OnlyOwner) return FALSE;
        if (mReadPosition.compare_exchange_weak(Position, Position + 1, std::memory_order_relaxed)) break;
        // Another taker won this entry: step back a moment rather than fight over the next.
        appCpuRelax();
      } else if (Turn < 0) {
        return FALSE;
      } else {
        Position = mReadPosition.load(std::memory_order_relaxed);
      }
    }
    CopyOut(_Out, *Cell, Position);
    return TRUE;
  }

  // Claims up to _Max of the oldest entries in one go, but no more than a _Takers-th of those
  // ready (at least one), so that threads looking for work at the same time each get some.
  // Returns how many were copied into _Out, in ring order.
  int32 TryPopSeveral(FJobRecord* _Out, int32 _Max, int32 _Takers) {
    uint64 Position = mReadPosition.load(std::memory_order_relaxed);
    int32 Count;
    for (;;) {
      const int64 Turn =
          (int64)(mCells[Position & (JOB_RING_SIZE - 1)].mSequence.load(std::memory_order_acquire) - (Position + 1));
      if (Turn == 0) {
        // Entries published behind the first are claimed with it; a producer that has claimed a
        // cell and not yet filled it ends the run.
        Count = 1;
        while (Count < _Max && mCells[(Position + Count) & (JOB_RING_SIZE - 1)].mSequence.load(
                                   std::memory_order_acquire) == Position + Count + 1) {
          ++Count;
        }
        if (_Takers > 1) Count = Count / _Takers > 0 ? Count / _Takers : 1;
        // The read position has not moved, so every counted entry is still unclaimed.
        if (mReadPosition.compare_exchange_weak(Position, Position + Count, std::memory_order_relaxed)) break;
        appCpuRelax();
      } else if (Turn < 0) {
        return 0;
      } else {
        Position = mReadPosition.load(std::memory_order_relaxed);
      }
    }
    for (int32 Index = 0; Index < Count; ++Index) {
      CopyOut(_Out[Index].mSlot, mCells[(Position + Index) & (JOB_RING_SIZE - 1)], Position + Index);
    }
    return Count;
  }

  UBOOL HasReadyEntry() const {
    const uint64 Position = mReadPosition.load(std::memory_order_relaxed);
    return mCells[Position & (JOB_RING_SIZE - 1)].mSequence.load(std::memory_order_acquire) == Position + 1;
  }

  UBOOL IsFull() const {
    const uint64 Position = mWritePosition.load(std::memory_order_relaxed);
    return mCells[Position & (JOB_RING_SIZE - 1)].mSequence.load(std::memory_order_acquire) != Position;
  }

  // Entries claimed by producers and not yet by workers.
  int32 Count() const {
    const int64 Count = (int64)(mWritePosition.load(std::memory_order_acquire) -
                                mReadPosition.load(std::memory_order_acquire));
    return Count < 0 ? 0 : Count > JOB_RING_SIZE ? JOB_RING_SIZE : (int32)Count;
  }

 private:
  // Cells start on a cache line of their own, so that a producer filling one does not take the
  // line a worker is copying the previous one from. What an empty job touches (sequence, owner,
  // kind and the description's fixed head) fills exactly two lines.
  struct alignas(64) FCell {
    std::atomic<uint64> mSequence;
    FJobList* mOwner;
    int32 mKind;
    FJobDesc mDesc;
  };
  static_assert(offsetof(FCell, mDesc) + offsetof(FJobDesc, mInputs) == 128, "an empty job's cell spans two lines");

  // Copies the claimed cell at _Position out and hands it back to the producers.
  static FORCEINLINE void CopyOut(FJobSlot& _Out, FCell& _Cell, uint64 _Position) {
    _Out.mKind = _Cell.mKind;
    _Out.mOwner = _Cell.mOwner;
    CopyJobDesc(_Out.mDesc, _Cell.mDesc);
    _Cell.mSequence.store(_Position + JOB_RING_SIZE, std::memory_order_release);
  }

  FCell mCells[JOB_RING_SIZE];
  [[maybe_unused]] FCacheLinePad mPad0;
  std::atomic<uint64> mWritePosition{0};
  [[maybe_unused]] FCacheLinePad mPad1;
  std::atomic<uint64> mReadPosition{0};
  [[maybe_unused]] FCacheLinePad mPad2;
};

// Where idle workers wait. A worker whose last wait was short polls for work a moment; the others
// sleep. A thread that places work wakes nobody while someone polls, and otherwise wakes a sleeper
// only when more jobs are ready than workers are free (awake and not inside jobs: each looks at
// the ring again before it sleeps), so a few jobs close together wake one worker, which takes them
// in turn, and a longer queue wakes one more each time a worker takes its share and leaves more
// behind. It wakes one by claiming a counted sleeper and posting it a token, so each wake-up costs
// one system call and none is lost: a sleeper re-checks for work after counting itself, and if it
// then finds some it takes its count back, or, when a waker has already claimed it, takes the
// token that is on its way; a placer reads the counts only after its work is visible, so one of
// the two sees the other.
class FWorkerWake {
 public:
  // Call after the work is visible; _Ready counts the jobs ready to take, _Workers the live ones.
  template <class ReadyT>
  FORCEINLINE void Notify(const ReadyT& _Ready, int32 _Workers) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // A poller will take it (or see it when it goes to sleep), and so will a worker already woken
    // and not yet back at the ring, which wakes the next itself if more is waiting then: a burst
    // of jobs that its submitter's wait takes in turn costs one wake-up, not one per job.
    if (mSpinners.load(std::memory_order_relaxed) > 0 || mWaking.load(std::memory_order_relaxed) > 0) return;
    const int32 Sleepers = mSleepers.load(std::memory_order_relaxed);
    if (Sleepers == 0) return;
    // The workers that will look at the ring before they sleep: awake and not inside jobs.
    const int32 Free = _Workers - Sleepers - mRunning.load(std::memory_order_relaxed);
    if (_Ready() > Free) WakeOne();
  }

  // A worker that took jobs wakes another when more are waiting than free workers. Only for
  // spreading the work: progress never hangs on it, so nobody sleeping costs no fence.
  template <class ReadyT>
  FORCEINLINE void PassOn(const ReadyT& _Ready, int32 _Workers) {
    if (mSleepers.load(std::memory_order_relaxed) > 0) Notify(_Ready, _Workers);
  }

  // Around the jobs a worker runs: it is not free to take more meanwhile.
  void BeginJobs() { mRunning.fetch_add(1, std::memory_order_seq_cst); }
  void EndJobs() { mRunning.fetch_sub(1, std::memory_order_relaxed); }

  void WakeAll() {
    const int32 Claimed = mSleepers.exchange(0, std::memory_order_seq_cst);
    if (Claimed > 0) Post(Claimed);
  }

  // A woken worker is back at the ring: a placer may wake another again. The count goes down
  // before the worker looks at the ring, so a placer that still saw it raised left work this
  // worker then sees.
  void Arrived() { mWaking.fetch_sub(1, std::memory_order_seq_cst); }

  void BeginSpin() { mSpinners.fetch_add(1, std::memory_order_seq_cst); }
  void EndSpin() { mSpinners.fetch_sub(1, std::memory_order_seq_cst); }

  // Sleeps until woken, unless _HasWork finds something first. With a time-out (nanoseconds, 0:
  // none), FALSE when it ran out before a wake-up came.
  template <class HasWorkT>
  UBOOL Sleep(const HasWorkT& _HasWork, int64 _TimeoutNanoseconds = 0) {
    mSleepers.fetch_add(1, std::memory_order_seq_cst);
    // Pairs with the fence in Notify: either the placer sees this sleeper or this sees the work.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (_HasWork() && Uncount()) return TRUE;
    if (!TakeToken(_TimeoutNanoseconds)) {
      // Out of the count again, unless a waker claimed this sleeper meanwhile: its token is then
      // on its way and is taken, so that it wakes nobody else for nothing.
      if (Uncount()) return FALSE;
      TakeToken(0);
    }
    Arrived();
    return TRUE;
  }

  // The sentry: a worker that, while on watch, sleeps only a while at a time, so that jobs placed
  // without a wake-up still start within that while when nobody waits for them. Armed while it
  // sleeps on watch.
  UBOOL IsSentryArmed() const { return mSentryArmed.load(std::memory_order_relaxed) != 0; }
  // Pairs with the fence a placer makes before it reads the flag (LeavesWakeToSentry).
  void SetSentryArmed(UBOOL _bArmed) {
    mSentryArmed.store(_bArmed ? 1 : 0, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
  }
  // A placer that would have left its wake-up to the sentry: the sentry watches from its next sleep.
  void WantSentry() {
    if (mSentryWanted.load(std::memory_order_relaxed) == 0) mSentryWanted.store(1, std::memory_order_relaxed);
  }
  UBOOL TakeSentryWanted() {
    return mSentryWanted.load(std::memory_order_relaxed) != 0 && mSentryWanted.exchange(0, std::memory_order_relaxed) != 0;
  }
  void CountDeferral() { mDeferrals.fetch_add(1, std::memory_order_relaxed); }
  uint32 Deferrals() const { return mDeferrals.load(std::memory_order_relaxed); }

 private:
  void WakeOne() {
    int32 Sleepers = mSleepers.load(std::memory_order_relaxed);
    while (Sleepers > 0) {
      if (mSleepers.compare_exchange_weak(Sleepers, Sleepers - 1, std::memory_order_seq_cst)) {
        Post(1);
        return;
      }
    }
  }

  // The tokens are a futex word, so a sleeper blocks at once: the standard library's atomic wait
  // would first give the processor away a dozen times on every sleep, and a locked semaphore would
  // add its lock's hand-over to every wake-up.
  void Post(int32 _Count) {
    // Each token is taken by one sleeper, which counts itself out of mWaking when it has it.
    mWaking.fetch_add(_Count, std::memory_order_seq_cst);
    mTokens.fetch_add(_Count, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<int32*>(&mTokens), FUTEX_WAKE_PRIVATE, _Count, nullptr, nullptr, 0);
  }

  // This sleeper takes itself out of the count; FALSE when a waker has already claimed it.
  UBOOL Uncount() {
    int32 Sleepers = mSleepers.load(std::memory_order_relaxed);
    while (Sleepers > 0) {
      if (mSleepers.compare_exchange_weak(Sleepers, Sleepers - 1, std::memory_order_seq_cst)) return TRUE;
    }
    return FALSE;
  }

  // FALSE when _TimeoutNanoseconds (0: none) passed without a token.
  UBOOL TakeToken(int64 _TimeoutNanoseconds) {
    timespec Timeout{(time_t)(_TimeoutNanoseconds / 1000000000), (long)(_TimeoutNanoseconds % 1000000000)};
    for (;;) {
      int32 Tokens = mTokens.load(std::memory_order_acquire);
      while (Tokens > 0) {
        if (mTokens.compare_exchange_weak(Tokens, Tokens - 1, std::memory_order_acquire)) return TRUE;
      }
      // Returns at once when the word is no longer 0.
      const long Result = syscall(SYS_futex, reinterpret_cast<int32*>(&mTokens), FUTEX_WAIT_PRIVATE, 0,
                                  _TimeoutNanoseconds > 0 ? &Timeout : nullptr, nullptr, 0);
      if (Result != 0 && errno == ETIMEDOUT) return FALSE;
    }
  }

  std::atomic<int32> mSpinners{0};
  [[maybe_unused]] FCacheLinePad mPad0;
  std::atomic<int32> mSleepers{0};
  [[maybe_unused]] FCacheLinePad mPad1;
  std::atomic<int32> mRunning{0};
  [[maybe_unused]] FCacheLinePad mPad2;
  // Tokens posted and not yet taken by a sleeper that is back at work.
  std::atomic<int32> mWaking{0};
  [[maybe_unused]] FCacheLinePad mPad3;
  std::atomic<int32> mSentryArmed{0};
  std::atomic<int32> mSentryWanted{0};
  std::atomic<uint32> mDeferrals{0};
  [[maybe_unused]] FCacheLinePad mPad4;
  std::atomic<int32> mTokens{0};
  static_assert(sizeof(std::atomic<int32>) == sizeof(int32), "the futex word is the atomic's");
};

}  // namespace

class FJobList {
 public:
  FJobList() : mLock(GLockSpinCount) { JobRingInit(mRing); }
  virtual ~FJobList() = default;
  FJobList(const FJobList&) = delete;
  FJobList& operator=(const FJobList&) = delete;

  static void* operator new(size_t _Size) { return appMalloc(_Size, 8); }
  static void operator delete(void* _Ptr) { appFree(_Ptr); }

  // Nothing queued and nothing outstanding.
  UBOOL IsEmpty() const { return *mPending == 0 && mOutstanding.load(std::memory_order_acquire) == 0; }
  // Empty, and no completion is still looking at the list, so it may be released. Exact under the
  // lock; a hint without it.
  UBOOL IsIdle() const { return IsEmpty() && mInside.load(std::memory_order_acquire) == 0; }

  FJobSlot mRing[JOB_RING_SIZE];
  [[maybe_unused]] FCacheLinePad mPad0;
  // What the submitter touches on every job.
  FCriticalSection mLock;
  int32 mReadIndex = 0;
  int32 mWriteIndex = 0;
  // Set while the list sits in the pool's flush queue, waiting for room in the shared ring. The
  // queue then holds one outstanding count of the list, so the list is not empty meanwhile.
  int32 mFlushQueued = 0;
  FJobList* mNextQueued = nullptr;
  FJobList* mNext = nullptr;
  [[maybe_unused]] FCacheLinePad mPad1;
  // Changed under the lock, seldom; completions read them without it.
  FLockedCount mPending;
  // Threads blocked (or about to block) on the done event.
  std::atomic<int32> mWaiters{0};
  [[maybe_unused]] FCacheLinePad mPad2;
  // Raised under the lock, lowered by completions without it.
  std::atomic<int32> mOutstanding{0};
  // Completions that may have emptied the list and have not yet let go of it.
  std::atomic<int32> mInside{0};
  // Set once a wait that runs the list's jobs has waited for it.
  std::atomic<int32> mWaitedByHelper{0};
  [[maybe_unused]] FCacheLinePad mPad3;
  FEvent mDoneEvent;
};

namespace {

struct FWorkerPool {
  int32 mWorkerCount = 0;
  FRunnableThread* mThreads[WORKER_POOL_MAX_WORKERS] = {};
  FCriticalSection mRegistryLock{GLockSpinCount};
  UBOOL bStarted = FALSE;
  FJobList* mRegistry = nullptr;
  std::atomic<int32> mStop{0};
  // Workers that have not ended. With none, whoever places a job runs it.
  std::atomic<int32> mLiveWorkers{0};
  [[maybe_unused]] FCacheLinePad mPad0;

  // Lists whose flush found the shared ring full, oldest first.
  FCriticalSection mFlushQueueLock{GLockSpinCount};
  FJobList* mQueuedHead = nullptr;
  FJobList* mQueuedTail = nullptr;
  std::atomic<int32> mFlushesQueued{0};
  [[maybe_unused]] FCacheLinePad mPad1;

  FSharedJobRing mRing;
  FWorkerWake mWake;
};

// Never destroyed: threads that outlive a stop at exit may still touch it.
FWorkerPool& GPool = *new FWorkerPool;

// A worker's stack holds one job's scratch, not two: workers never run a job inside another.
thread_local bool GIsPoolWorker = false;
// The list whose wait this thread is in while it runs that list's jobs itself.
thread_local const FJobList* GHelpedList = nullptr;

enum ETakeResult {
  TAKE_Nothing,
  TAKE_Job,
  TAKE_Again,  // moved a queued flush; look again before sleeping
};

void JobListFlush(FJobList* _List);
void FinishCompletion(FJobList* _List);

UBOOL HasWork() {
  return GPool.mRing.HasReadyEntry() || GPool.mFlushesQueued.load(std::memory_order_acquire) != 0;
}


// Jobs placed in the shared ring and not yet taken, and the workers running.
int32 ReadyJobs() { return GPool.mRing.Count(); }
int32 LiveWorkers() { return GPool.mLiveWorkers.load(std::memory_order_relaxed); }

// After placing _Placed jobs in the shared ring: wake a worker for them, or report that none would
// run them. A worker, whose completions release what waited behind a barrier, takes one of those
// itself and wakes no worker for that one; a wait that runs its list's jobs takes them all, and
// wakes workers itself once it has had them alone for a while.
//
// A thread that runs a list's jobs while it waits, placing jobs on a list that such waits wait
// for, wakes nobody either while the sentry watches: it is likely to take them itself in its wait
// (which wakes workers when it has had them alone for a while, or before it blocks), and the
// sentry starts whatever is left waiting. So a game thread that places jobs and soon waits for
// them does not pay a worker's wake-up for each batch.
UBOOL RunsJobsWhileWaiting();
FORCEINLINE UBOOL LeavesWakeToSentry(const FJobList* _List) {
  if (GIsPoolWorker || _List->mWaitedByHelper.load(std::memory_order_relaxed) == 0 || !RunsJobsWhileWaiting()) return FALSE;
  // After the placement: either the sentry sees the job, or this sees the sentry disarmed.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (GPool.mWake.IsSentryArmed()) {
    GPool.mWake.CountDeferral();
    return TRUE;
  }
  GPool.mWake.WantSentry();
  return FALSE;
}

FORCEINLINE UBOOL NotifyPlaced(const FJobList* _List, int32 _Placed) {
  const int32 Own = GIsPoolWorker ? 1 : 0;
  if (_Placed > Own && GHelpedList != _List && !LeavesWakeToSentry(_List)) {
    GPool.mWake.Notify([Own] { return ReadyJobs() - Own; }, LiveWorkers());
  }
  return GPool.mLiveWorkers.load(std::memory_order_relaxed) == 0;
}

// With the list's lock held.
void QueueFlush(FJobList* _List) {
  if (_List->mFlushQueued) return;
  _List->mFlushQueued = 1;
  _List->mOutstanding.fetch_add(1, std::memory_order_relaxed);
  _List->mNextQueued = nullptr;
  FScopeLock QueueLock(&GPool.mFlushQueueLock);
  if (GPool.mQueuedTail) {
    GPool.mQueuedTail->mNextQueued = _List;
  } else {
    GPool.mQueuedHead = _List;
  }
  GPool.mQueuedTail = _List;
  GPool.mFlushesQueued.fetch_add(1, std::memory_order_seq_cst);
}

FJobList* PopQueuedFlush() {
  if (GPool.mFlushesQueued.load(std::memory_order_acquire) == 0) return nullptr;
  FScopeLock QueueLock(&GPool.mFlushQueueLock);
  FJobList* List = GPool.mQueuedHead;
  if (!List) return nullptr;
  GPool.mQueuedHead = List->mNextQueued;
  if (!GPool.mQueuedHead) GPool.mQueuedTail = nullptr;
  List->mNextQueued = nullptr;
  GPool.mFlushesQueued.fetch_sub(1, std::memory_order_relaxed);
  return List;
}

// A flush that was queued gets another go at the ring.
void RunQueuedFlush(FJobList* _List) {
  FScopeLock ListLock(&_List->mLock);
  _List->mFlushQueued = 0;
  JobListFlush(_List);
  _List->mOutstanding.fetch_sub(1, std::memory_order_acq_rel);
  FinishCompletion(_List);
}

// The next job into _Job. Whoever takes a job also moves a queued flush along, since taking made
// room for it.
ETakeResult TakeWork(FJobSlot& _Job) {
  const UBOOL bTook = GPool.mRing.TryPop(_Job);
  FJobList* Queued = PopQueuedFlush();
  if (Queued) RunQueuedFlush(Queued);
  return bTook ? TAKE_Job : Queued ? TAKE_Again : TAKE_Nothing;
}

// Counts _Count finished jobs of _List out.
void CountCompletions(FJobList* _List, int32 _Count) {
  // While others are outstanding nothing else happens and the list cannot empty.
  int32 Outstanding = _List->mOutstanding.load(std::memory_order_relaxed);
  while (Outstanding > _Count) {
    if (_List->mOutstanding.compare_exchange_weak(Outstanding, Outstanding - _Count, std::memory_order_release,
                                                  std::memory_order_relaxed)) {
      return;
    }
  }
  // Perhaps the last: hold the list (no wait ends while mInside is raised) until it is known
  // whether a barrier is to be released or a waiter woken, which needs the lock. Otherwise the
  // submitter's lock stays out of the workers' way.
  _List->mInside.fetch_add(1, std::memory_order_seq_cst);
  const int32 Left = _List->mOutstanding.fetch_sub(_Count, std::memory_order_seq_cst) - _Count;
  if (Left == 0 && (_List->mPending.LoadSeqCst() != 0 || _List->mWaiters.load(std::memory_order_seq_cst) != 0)) {
    FScopeLock ListLock(&_List->mLock);
    FinishCompletion(_List);
  }
  _List->mInside.fetch_sub(1, std::memory_order_release);
}

// Counts a finished job even when its entry throws, so that its list does not stay busy for ever.
struct FJobCompletion {
  FJobList* mList;
  ~FJobCompletion() {
    if (mList) CountCompletions(mList, 1);
  }
};

FORCEINLINE void RunJob(FJobSlot& _Job) {
  FJobCompletion Completion{_Job.mOwner};
  _Job.mDesc.mEntry(&_Job.mDesc);
}

// A worker counts its finished jobs of one list out together: counting each one alone would make
// the workers and the submitter trade the list's count between processors on every job. The
// counts go out before the worker runs a job of another list or runs out of jobs, so a barrier is
// released as soon as the worker has nothing else of that list to run, and no wait outlasts the
// work.
struct FDeferredCompletions {
  FJobList* mList = nullptr;
  int32 mCount = 0;

  void Flush() {
    if (mCount) CountCompletions(mList, mCount);
    mList = nullptr;
    mCount = 0;
  }

  void Run(FJobSlot& _Job) {
    if (_Job.mOwner != mList) Flush();
    FJobCompletion OnThrow{_Job.mOwner};
    _Job.mDesc.mEntry(&_Job.mDesc);
    OnThrow.mList = nullptr;
    mList = _Job.mOwner;
    ++mCount;
  }
};

// Runs what is queued on this thread; for when no worker would.
void DrainInline() {
  FJobRecord Job;
  for (;;) {
    const ETakeResult Result = TakeWork(Job.mSlot);
    if (Result == TAKE_Job) {
      RunJob(Job.mSlot);
    } else if (Result == TAKE_Nothing) {
      return;
    }
  }
}

// With the list's lock held, after its outstanding count went down.
void FinishCompletion(FJobList* _List) {
  if (*_List->mPending != 0) {
    if (_List->mOutstanding.load(std::memory_order_acquire) != 0) return;
    // Everything before the barrier has finished: drop it, and any barriers right behind it.
    while (*_List->mPending != 0 && _List->mRing[_List->mReadIndex].mKind == JOBSLOT_Barrier) {
      _List->mRing[_List->mReadIndex].mKind = JOBSLOT_Empty;
      _List->mReadIndex = NextIndex(_List->mReadIndex);
      --_List->mPending;
    }
    if (*_List->mPending != 0) JobListFlush(_List);
  }
  if (_List->mWaiters.load(std::memory_order_relaxed) != 0 && _List->IsEmpty()) _List->mDoneEvent.Trigger();
}

// With the list's lock held: moves the jobs up to the next barrier into the shared ring. A full
// ring must not make the caller wait, since the caller may be the worker that would empty it (and
// other workers need this list's lock to finish its jobs): the list joins the flush queue instead,
// and the next thread that takes a job from the ring moves the rest. Without workers the jobs are
// left to the thread that runs jobs inline, which goes on until nothing is left.
void JobListFlush(FJobList* _List) {
  int32 Placed = 0;
  while (*_List->mPending != 0 && _List->mRing[_List->mReadIndex].mKind == JOBSLOT_Run) {
    FJobSlot& Entry = _List->mRing[_List->mReadIndex];
    // Counted before it is visible: a worker may finish it at once.
    _List->mOutstanding.fetch_add(1, std::memory_order_relaxed);
    if (!GPool.mRing.TryPush(Entry)) {
      QueueFlush(_List);
      _List->mOutstanding.fetch_sub(1, std::memory_order_relaxed);  // the queue holds its own count
      break;
    }
    Entry.mKind = JOBSLOT_Empty;
    _List->mReadIndex = NextIndex(_List->mReadIndex);
    --_List->mPending;
    ++Placed;
  }
  if (Placed || _List->mFlushQueued) NotifyPlaced(_List, _List->mFlushQueued ? Placed + 1 : Placed);
}

// With the list's lock held; returns with it held and room in the list's own ring.
void WaitForListRingSpace(FJobList* _List) {
  while (*_List->mPending == JOB_RING_SIZE) {
    _List->mLock.Unlock();
    do {
      appSleep(GRingSpaceSleep);
    } while (*_List->mPending == JOB_RING_SIZE);
    _List->mLock.Lock();
  }
}

// The shared ring was full: returns once it may have room, with no lock held.
void WaitForSharedRingSpace() {
  if (GPool.mLiveWorkers.load(std::memory_order_acquire) == 0) {
    // Nobody else would make room.
    FJobRecord Job;
    if (TakeWork(Job.mSlot) == TAKE_Job) RunJob(Job.mSlot);
    return;
  }
  do {
    appSleep(GRingSpaceSleep);
  } while (GPool.mRing.IsFull());
}

// With the list's lock held, the list's lock let go while waiting; returns once _Entry is in.
void PushWaitingForRoom(FJobList* _List, const FJobSlot& _Entry) {
  while (!GPool.mRing.TryPush(_Entry)) {
    _List->mLock.Unlock();
    WaitForSharedRingSpace();
    _List->mLock.Lock();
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

  FJobRecord Entry;
  Entry.mSlot.mKind = JOBSLOT_Run;
  CopyJobDesc(Entry.mSlot.mDesc, *_Desc);
  Entry.mSlot.mOwner = _List;

  // Nothing behind a barrier: straight to the shared ring without the list's lock. The job counts
  // in first, then looks again for a barrier, which looks for outstanding jobs after it is placed:
  // so either the barrier holds back what follows it until this job is done, or this job sees the
  // barrier and queues behind it.
  if (*_List->mPending == 0) {
    _List->mOutstanding.fetch_add(1, std::memory_order_seq_cst);
    if (_List->mPending.LoadSeqCst() == 0) {
      while (!GPool.mRing.TryPush(Entry.mSlot)) WaitForSharedRingSpace();
      if (NotifyPlaced(_List, 1)) DrainInline();
      return;
    }
    // Counted out again as if it had run, which releases the barrier if this was all it waited for.
    CountCompletions(_List, 1);
  }

  UBOOL bRunInline = FALSE;
  _List->mLock.Lock();
  WaitForListRingSpace(_List);
  if (*_List->mPending == 0) {
    // Counted before the lock is let go to wait for room, so that a barrier placed meanwhile
    // holds back what follows it.
    _List->mOutstanding.fetch_add(1, std::memory_order_relaxed);
    PushWaitingForRoom(_List, Entry.mSlot);
    _List->mLock.Unlock();
    bRunInline = NotifyPlaced(_List, 1);
  } else {
    FJobSlot& Slot = _List->mRing[_List->mWriteIndex];
    Slot.mKind = JOBSLOT_Run;
    CopyJobDesc(Slot.mDesc, *_Desc);
    Slot.mOwner = _List;
    _List->mWriteIndex = NextIndex(_List->mWriteIndex);
    ++_List->mPending;
    _List->mLock.Unlock();
  }
  if (bRunInline) DrainInline();
}

void JobListBarrier(FJobList* _List) {
  if (!_List) return;
  FScopeLock ListLock(&_List->mLock);
  WaitForListRingSpace(_List);
  // Also after waiting for room: the list may have emptied meanwhile, and a barrier on an empty
  // list would never be removed.
  if (_List->IsEmpty()) return;
  FJobSlot& Slot = _List->mRing[_List->mWriteIndex];
  Slot.mKind = JOBSLOT_Barrier;
  Slot.mOwner = _List;
  _List->mWriteIndex = NextIndex(_List->mWriteIndex);
  ++_List->mPending;
  // The completion that emptied the list may have looked for a barrier just before this one came:
  // then nobody else removes it.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (_List->mOutstanding.load(std::memory_order_seq_cst) == 0) FinishCompletion(_List);
}

// Real time for the pool's idle and helping bookkeeping, whatever clock the engine's time comes
// from.
FORCEINLINE double IdleClockSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Polls _Done a short while; true once it holds. _Work may do something useful instead of a pause
// (true when it did), which starts the poll afresh.
template <class DoneT, class WorkT>
UBOOL PollBriefly(int32 _Spins, const DoneT& _Done, const WorkT& _Work) {
  for (int32 Spin = 0; Spin < _Spins; ++Spin) {
    if (_Done()) return TRUE;
    if (_Work()) {
      Spin = -1;
      continue;
    }
    for (int32 Pause = 0; Pause < GPollPausesPerSpin; ++Pause) appCpuRelax();
  }
  return _Done();
}

template <class DoneT> UBOOL PollBriefly(int32 _Spins, const DoneT& _Done) {
  return PollBriefly(_Spins, _Done, [] { return FALSE; });
}

// The lowest address of this thread's stack, 0 when it cannot be told.
uintptr_t StackLowAddress() {
  pthread_attr_t Attributes;
  if (pthread_getattr_np(pthread_self(), &Attributes) != 0) return 0;
  void* Low = nullptr;
  size_t Size = 0;
  const int Result = pthread_attr_getstack(&Attributes, &Low, &Size);
  pthread_attr_destroy(&Attributes);
  return Result == 0 ? (uintptr_t)Low : 0;
}

// Whether the stack below the caller holds twice a worker's whole stack, so that any job runs here
// with room to spare.
UBOOL HasWorkerStackRoom() {
  static thread_local const uintptr_t Low = StackLowAddress();
  const uintptr_t Here = (uintptr_t)__builtin_frame_address(0);
  return Low != 0 && Here > Low && Here - Low >= (uintptr_t)WORKER_STACK_SIZE * 2;
}

// Waits (the game thread's per-frame one for the animation jobs among them) run the list's jobs
// themselves while they are next in the shared ring: the waiter has nothing else to do meanwhile,
// and the wait then does not hang on a worker being woken or scheduled, which on a busy machine can
// take far longer than the jobs. The game thread's stack has room for any job's scratch; another
// thread helps only while its stack has room for a worker's. Workers never run a job inside another.
UBOOL RunsJobsWhileWaiting() { return !GIsPoolWorker && (IsInGameThread() || HasWorkerStackRoom()); }

// Marks the thread as running the list's jobs for the length of a wait.
struct FHelpingScope {
  explicit FHelpingScope(const FJobList* _List, UBOOL _bHelps) : mSaved(GHelpedList) {
    if (_bHelps) GHelpedList = _List;
  }
  ~FHelpingScope() { GHelpedList = mSaved; }
  const FJobList* mSaved;
};

void JobListWait(FJobList* _List) {
  if (!_List) return;
  const UBOOL bRunsJobs = RunsJobsWhileWaiting();
  const FHelpingScope Helping(_List, bRunsJobs);
  if (bRunsJobs && _List->mWaitedByHelper.load(std::memory_order_relaxed) == 0) {
    _List->mWaitedByHelper.store(1, std::memory_order_relaxed);
  }
  FJobRecord Job;
  UBOOL bCounted = FALSE;
  // When this wait ran its first job; 0 before.
  double HelpingSince = 0.0;
  for (;;) {
    // Whoever places a job without workers runs it; helping here only shortens the wait.
    if (GPool.mLiveWorkers.load(std::memory_order_relaxed) == 0) DrainInline();
    PollBriefly(
        GPollSpins, [_List] { return _List->IsIdle(); },
        [&] {
          if (!bRunsJobs || !GPool.mRing.TryPop(Job.mSlot, _List)) return FALSE;
          RunJob(Job.mSlot);
          // More than a wake-up's worth of jobs: share what is left with the workers.
          const double Now = IdleClockSeconds();
          if (HelpingSince == 0.0) {
            HelpingSince = Now;
          } else if (Now - HelpingSince > GHelpAloneSeconds) {
            GPool.mWake.Notify([] { return ReadyJobs() - 1; }, LiveWorkers());
          }
          return TRUE;
        });
    {
      // Idle is only final under the lock: the completion that emptied the list may still hold it.
      FScopeLock ListLock(&_List->mLock);
      if (_List->IsEmpty()) {
        // A completion is letting go of the list: a moment, not worth a sleep.
        if (_List->mInside.load(std::memory_order_acquire) != 0) continue;
        // The done event is auto-reset and wakes one waiter: pass the wake on to the others.
        if (bCounted && _List->mWaiters.fetch_sub(1, std::memory_order_relaxed) != 1) _List->mDoneEvent.Trigger();
        return;
      }
      if (!bCounted) {
        _List->mWaiters.fetch_add(1, std::memory_order_seq_cst);
        bCounted = TRUE;
        // Either the completion that empties the list sees this waiter, or this sees it empty.
        if (*_List->mPending == 0 && _List->mOutstanding.load(std::memory_order_seq_cst) == 0) continue;
      }
    }
    // Jobs this wait released behind a barrier were left to it, and it may not reach them behind
    // other lists' jobs: wake a worker for them before sleeping.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (HasWork()) GPool.mWake.Notify(ReadyJobs, LiveWorkers());
    if (!_List->mDoneEvent.Wait(INFINITE_WAIT)) {
      _List->mWaiters.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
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

// _Claimed: GClaimBatch records, kept off the worker's stack, which is the jobs' scratch.
DWORD WorkerThreadMain(FJobRecord* _Claimed, UBOOL _bSentry) {
  GIsPoolWorker = true;
  // The sentry's watch: the placers' deferral count at its last look, and its quiet looks since.
  UBOOL bWatching = FALSE;
  uint32 SeenDeferrals = GPool.mWake.Deferrals();
  int32 QuietLooks = 0;
  FDeferredCompletions Finished;
  // When this worker last ran out of work (0 while it has work), and whether the wait that ended
  // last (with work, or with a wake-up for work) was short.
  double IdleSince = 0.0;
  UBOOL bLastWaitShort = FALSE;
  for (;;) {
    const int32 Workers = GPool.mLiveWorkers.load(std::memory_order_relaxed);
    const int32 Claimed = GPool.mRing.TryPopSeveral(_Claimed, GClaimBatch, Workers);
    // Taking made room: move a flush that was waiting for it along.
    FJobList* Queued = PopQueuedFlush();
    if (Queued) RunQueuedFlush(Queued);
    if (Claimed) {
      if (IdleSince != 0.0) {
        bLastWaitShort = IdleClockSeconds() - IdleSince < GShortWaitSeconds;
        IdleSince = 0.0;
      }
      GPool.mWake.BeginJobs();
      GPool.mWake.PassOn(ReadyJobs, Workers);
      for (int32 Index = 0; Index < Claimed; ++Index) Finished.Run(_Claimed[Index].mSlot);
      GPool.mWake.EndJobs();
      continue;
    }
    Finished.Flush();
    if (Queued) continue;
    if (GPool.mStop.load(std::memory_order_acquire)) {
      // Stopping: end once nothing is left on any list. A job placed while this worker counts
      // itself out is either seen here or run by its placer, which then sees no worker.
      GPool.mLiveWorkers.fetch_sub(1, std::memory_order_seq_cst);
      std::atomic_thread_fence(std::memory_order_seq_cst);
      if (!HasWork()) return 1;
      GPool.mLiveWorkers.fetch_add(1, std::memory_order_seq_cst);
      continue;
    }
    const auto HasWorkOrStop = [] { return HasWork() || GPool.mStop.load(std::memory_order_seq_cst); };
    if (IdleSince == 0.0) IdleSince = IdleClockSeconds();
    // Work that came soon after the last wait will likely come as soon again: a short poll then
    // saves both the sleep and the placer's wake-up. Otherwise the worker sleeps at once.
    if (bLastWaitShort) {
      GPool.mWake.BeginSpin();
      const UBOOL bWork = PollBriefly(GWorkerPollSpins, HasWorkOrStop);
      GPool.mWake.EndSpin();
      if (bWork) continue;
    }
    if (_bSentry && GPool.mWake.TakeSentryWanted()) {
      bWatching = TRUE;
      QuietLooks = 0;
    }
    // Placers leave jobs to the sentry only while it sleeps on watch: it is then bound to look
    // at the ring within the while, and holds no job that could be waiting for theirs. It is
    // disarmed again before it looks, so a placer that still saw it armed left work it then sees.
    if (bWatching) GPool.mWake.SetSentryArmed(TRUE);
    const UBOOL bWoken = GPool.mWake.Sleep(HasWorkOrStop, bWatching ? GSentryLookNanoseconds : 0);
    if (bWatching) GPool.mWake.SetSentryArmed(FALSE);
    if (!bWoken) {
      const uint32 Deferrals = GPool.mWake.Deferrals();
      QuietLooks = Deferrals == SeenDeferrals ? QuietLooks + 1 : 0;
      SeenDeferrals = Deferrals;
      if (QuietLooks >= GSentryQuietLooks) bWatching = FALSE;
      continue;
    }
    // Woken for work (another may take it): the wait is measured afresh from here.
    const double Woken = IdleClockSeconds();
    bLastWaitShort = Woken - IdleSince < GShortWaitSeconds;
    IdleSince = Woken;
  }
}

class FPoolWorker : public FRunnable {
 public:
  explicit FPoolWorker(UBOOL _bSentry) : mbSentry(_bSentry) {}
  DWORD Run() override { return WorkerThreadMain(mClaimed, mbSentry); }

 private:
  FJobRecord mClaimed[GClaimBatch];
  UBOOL mbSentry;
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
  State.mPending = *_Handle.mList->mPending;
  State.mOutstanding = _Handle.mList->mOutstanding.load();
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
  GPool.mStop.store(0, std::memory_order_seq_cst);
  GPool.mWake.SetSentryArmed(FALSE);
  GPool.bStarted = TRUE;
  GPool.mWorkerCount = 0;
  if (GThreadingSingleThreaded) return 1;

  for (int32 Index = 0; Index < _Count; ++Index) {
    GPool.mLiveWorkers.fetch_add(1, std::memory_order_seq_cst);
    FRunnableThread* Thread =
        FRunnableThread::Create(new FPoolWorker(Index == 0), nullptr, FALSE, TRUE, WORKER_STACK_SIZE, TPri_Normal, 0);
    if (!Thread) {
      GPool.mLiveWorkers.fetch_sub(1, std::memory_order_seq_cst);
      break;
    }
    GPool.mThreads[GPool.mWorkerCount++] = Thread;
  }
  return 1;
}

void WorkerPoolStop() {
  if (!GPool.bStarted) return;
  GPool.mStop.store(1, std::memory_order_seq_cst);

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

  // Workers end once nothing is left to take, on any list.
  GPool.mWake.WakeAll();
  for (int32 Index = 0; Index < GPool.mWorkerCount; ++Index) {
    GPool.mThreads[Index]->WaitForCompletion();
    delete GPool.mThreads[Index];
    GPool.mThreads[Index] = nullptr;
  }
  GPool.mWorkerCount = 0;
  GPool.bStarted = FALSE;
}

void WorkerPoolExit(void*) { WorkerPoolStop(); }

int32 WorkerPoolGetWorkerCount() { return GPool.mLiveWorkers.load(); }

int32 WorkerPoolGetQueuedJobs() { return GPool.mRing.Count(); }
