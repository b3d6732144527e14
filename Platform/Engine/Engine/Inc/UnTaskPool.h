// The engine's task pool: a few threads that run queued work items in the background (file reads
// such as the save-slot reads, one item per read), first in, first out.
//
// In the threads' single-threaded mode (GThreadingSingleThreaded when the pool is created, or a pool
// of no threads) no thread starts: work waits in the queue until the caller runs it with
// ProcessQueuedWork, or waits for it (EnsureCompletion, WaitForIdle), on the caller's thread.
// Work added to a pool that is not running runs at once on the adding thread, so nothing waits
// forever.
#pragma once

#include "CoreTypes.h"
#include "UnThreading.h"

#include <functional>
#include <memory>

// A unit of background work. The pool never deletes it: its owner keeps it alive until it was done,
// abandoned or retracted.
class FQueuedWork {
public:
  virtual ~FQueuedWork() = default;
  // The work, on a pool thread (or the caller's in single-threaded mode).
  virtual void DoThreadedWork() = 0;
  // The pool is going away before the work started: it will not run.
  virtual void Abandon() = 0;
};

class FQueuedThreadPool {
public:
  FQueuedThreadPool();
  ~FQueuedThreadPool();
  FQueuedThreadPool(const FQueuedThreadPool&) = delete;
  FQueuedThreadPool& operator=(const FQueuedThreadPool&) = delete;

  // Starts NumThreads threads ("<Name> <n>") or, in single-threaded mode or with 0, none. FALSE when
  // it runs already or a thread could not be started (then none runs).
  UBOOL Create(INT NumThreads, const TCHAR* Name = TEXT("PoolThread"), DWORD StackSize = 0,
               EThreadPriority Priority = TPri_BelowNormal);
  // Abandons the work not yet started, waits for what runs, stops the threads.
  void Destroy();
  UBOOL IsRunning() const;
  UBOOL IsSingleThreaded() const;

  // Queues the work (null adds nothing).
  void AddQueuedWork(FQueuedWork* Work);
  // Takes queued work back before it starts; FALSE when it is running, done or was never queued.
  UBOOL RetractQueuedWork(FQueuedWork* Work);
  // Runs up to MaxItems queued items (all when negative) on the calling thread, in queue order;
  // returns how many ran.
  INT ProcessQueuedWork(INT MaxItems = -1);
  // Returns once nothing is queued or running; runs queued items itself meanwhile.
  void WaitForIdle();

  // Whether the work is in the queue or being run.
  UBOOL IsQueuedOrRunning(const FQueuedWork* Work) const;
  INT GetNumQueuedJobs() const;
  INT GetNumRunningJobs() const;
  INT GetNumThreads() const;

  struct FImpl;

private:
  std::unique_ptr<FImpl> Impl;
};

// The engine's pool; made by start-up (GThreadPool->Create), never destroyed before exit.
extern FQueuedThreadPool* GThreadPool;

// Work that runs a function and can be asked whether it has run: the caller keeps it, polls
// IsDone, or forces it with EnsureCompletion.
class FAsyncWork : public FQueuedWork {
public:
  explicit FAsyncWork(std::function<void()> InFunction) : Function(std::move(InFunction)) {}
  // Waits for it (a queued one is retracted first: it does not wait).
  ~FAsyncWork() override;
  FAsyncWork(const FAsyncWork&) = delete;
  FAsyncWork& operator=(const FAsyncWork&) = delete;

  // Queues it on Pool (GThreadPool when null). FALSE when it is queued or running already.
  UBOOL StartBackgroundTask(FQueuedThreadPool* Pool = nullptr);
  // Runs it now on the calling thread. FALSE when it is queued or running already.
  UBOOL StartSynchronousTask();
  UBOOL IsDone() const { return State.GetValue() == State_Done; }
  UBOOL IsAbandoned() const { return bAbandoned; }
  UBOOL IsIdle() const { return State.GetValue() == State_Idle || IsDone(); }
  // Once it returns the work has run: a queued item runs here (also one taken back out of the
  // queue), a running one is waited for.
  void EnsureCompletion();

  void DoThreadedWork() override;
  void Abandon() override;

private:
  enum { State_Idle = 0, State_Queued = 1, State_Running = 2, State_Done = 3 };
  // Waits while a pool holds it; TRUE when it was found taken out of the queue (now idle).
  UBOOL WaitWhileBusy();
  std::function<void()> Function;
  FQueuedThreadPool* QueuedPool = nullptr;
  FThreadSafeCounter State;
  FThreadSafeBool bAbandoned;
};
