// The task pool: a queue under one lock and threads that take from it.
#include "UnTaskPool.h"

#include "UnClock.h"
#include "UnErrors.h"
#include "UnString.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

FQueuedThreadPool GEngineThreadPool;

}  // namespace

FQueuedThreadPool* GThreadPool = &GEngineThreadPool;

struct FQueuedThreadPool::FImpl {
  // Guards the queue, the running count and the running list, which have to change together.
  mutable std::mutex Mutex;
  std::condition_variable WorkAvailable;
  std::condition_variable WorkFinished;
  std::deque<FQueuedWork*> Queue;
  // The items taken from the queue and not finished; compared, never used.
  std::vector<FQueuedWork*> RunningWork;
  INT Running = 0;
  bool bRunning = false;
  bool bSingleThreaded = false;
  bool bStopping = false;
  std::vector<FRunnableThread*> Threads;

  // Takes the next item, or null once stopping with nothing left.
  FQueuedWork* WaitForWork() {
    std::unique_lock<std::mutex> Lock(Mutex);
    // The condition is tested under the lock, so an item added before the wait begins is not
    // missed and a wakeup without work goes back to waiting.
    WorkAvailable.wait(Lock, [this] { return bStopping || !Queue.empty(); });
    if (Queue.empty()) return nullptr;
    FQueuedWork* Work = Queue.front();
    Queue.pop_front();
    // Counted and listed under the same lock as the removal, so no other thread can see the item
    // as neither queued nor running.
    ++Running;
    RunningWork.push_back(Work);
    return Work;
  }

  void Run(FQueuedWork* Work) {
    // Runs without the lock, so the work may itself queue more work and other threads can go on
    // taking items.
    Work->DoThreadedWork();
    // The owner may free the work from here on: only its address is used.
    std::lock_guard<std::mutex> Lock(Mutex);
    --Running;
    for (auto It = RunningWork.begin(); It != RunningWork.end(); ++It) {
      if (*It == Work) {
        RunningWork.erase(It);
        // Erases one entry only: an item started again as soon as it was done can be listed twice,
        // once for each run.
        break;
      }
    }
    WorkFinished.notify_all();
  }
};

namespace {

// A thread's loop: it runs items until WaitForWork returns null, which ends the thread.
class FPoolWorker : public FRunnable {
public:
  explicit FPoolWorker(FQueuedThreadPool::FImpl* InPool) : Pool(InPool) {}
  DWORD Run() override {
    while (FQueuedWork* Work = Pool->WaitForWork()) Pool->Run(Work);
    return 0;
  }

private:
  FQueuedThreadPool::FImpl* Pool;
};

}  // namespace

FQueuedThreadPool::FQueuedThreadPool() : Impl(std::make_unique<FImpl>()) {}

FQueuedThreadPool::~FQueuedThreadPool() { Destroy(); }

UBOOL FQueuedThreadPool::Create(INT NumThreads, const TCHAR* Name, DWORD StackSize, EThreadPriority Priority) {
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    if (Impl->bRunning) return FALSE;
    Impl->bRunning = true;
    Impl->bStopping = false;
    // A pool without threads still counts as running: its items stay queued until someone calls
    // ProcessQueuedWork or WaitForIdle.
    Impl->bSingleThreaded = GThreadingSingleThreaded || NumThreads <= 0;
  }
  if (Impl->bSingleThreaded) return TRUE;
  for (INT i = 0; i < NumThreads; ++i) {
    const FString ThreadName = FString::Printf("%s %d", Name ? Name : "PoolThread", i);
    FRunnableThread* Thread =
        FRunnableThread::Create(new FPoolWorker(Impl.get()), *ThreadName, FALSE, TRUE, StackSize, Priority);
    if (!Thread) {
      // Stops and deletes the threads already started and clears bRunning, so Create can be called
      // again.
      Destroy();
      return FALSE;
    }
    Impl->Threads.push_back(Thread);
  }
  return TRUE;
}

void FQueuedThreadPool::Destroy() {
  std::deque<FQueuedWork*> Abandoned;
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    if (!Impl->bRunning) return;
    // Taken out in one step, so the workers find an empty queue and leave after their current
    // item, while Abandon is called below without holding the lock.
    Abandoned.swap(Impl->Queue);
    Impl->bStopping = true;
    Impl->WorkAvailable.notify_all();
  }
  for (FQueuedWork* Work : Abandoned) Work->Abandon();
  for (FRunnableThread* Thread : Impl->Threads) {
    Thread->WaitForCompletion();
    delete Thread;
  }
  Impl->Threads.clear();
  // Cleared only after the last thread has ended, so Create refuses to start new threads beside
  // old ones.
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  Impl->bRunning = false;
  Impl->bSingleThreaded = false;
}

UBOOL FQueuedThreadPool::IsRunning() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bRunning;
}

UBOOL FQueuedThreadPool::IsSingleThreaded() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->bSingleThreaded;
}

void FQueuedThreadPool::AddQueuedWork(FQueuedWork* Work) {
  if (!Work) return;
  {
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    if (Impl->bRunning && !Impl->bStopping) {
      Impl->Queue.push_back(Work);
      Impl->WorkAvailable.notify_one();
      return;
    }
  }
  // The pool is not running or is stopping, so the work runs here on the caller's thread, outside
  // the lock, before this returns.
  Work->DoThreadedWork();
}

// TRUE means the entry was removed before any thread took it; FALSE means it was already taken or
// was never queued.
UBOOL FQueuedThreadPool::RetractQueuedWork(FQueuedWork* Work) {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  for (auto It = Impl->Queue.begin(); It != Impl->Queue.end(); ++It) {
    if (*It == Work) {
      Impl->Queue.erase(It);
      return TRUE;
    }
  }
  return FALSE;
}

// Runs queued items on the calling thread and returns how many. A negative limit goes on until the
// queue is empty, items added meanwhile included; with three queued and a limit of 2 it returns 2
// and leaves one.
INT FQueuedThreadPool::ProcessQueuedWork(INT MaxItems) {
  INT Ran = 0;
  while (MaxItems < 0 || Ran < MaxItems) {
    FQueuedWork* Work = nullptr;
    {
      std::lock_guard<std::mutex> Lock(Impl->Mutex);
      if (Impl->Queue.empty()) break;
      Work = Impl->Queue.front();
      Impl->Queue.pop_front();
      ++Impl->Running;
      Impl->RunningWork.push_back(Work);
    }
    Impl->Run(Work);
    ++Ran;
  }
  return Ran;
}

// The caller first helps to empty the queue, which a pool without threads depends on, then waits
// for items other threads have taken. A work item must not call this, since it counts as running
// itself and the count would not reach 0.
void FQueuedThreadPool::WaitForIdle() {
  ProcessQueuedWork();
  std::unique_lock<std::mutex> Lock(Impl->Mutex);
  Impl->WorkFinished.wait(Lock, [this] { return Impl->Queue.empty() && Impl->Running == 0; });
}

UBOOL FQueuedThreadPool::IsQueuedOrRunning(const FQueuedWork* Work) const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  for (const FQueuedWork* Queued : Impl->Queue) {
    if (Queued == Work) return TRUE;
  }
  for (const FQueuedWork* Taken : Impl->RunningWork) {
    if (Taken == Work) return TRUE;
  }
  return FALSE;
}

INT FQueuedThreadPool::GetNumQueuedJobs() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return (INT)Impl->Queue.size();
}

INT FQueuedThreadPool::GetNumRunningJobs() const {
  std::lock_guard<std::mutex> Lock(Impl->Mutex);
  return Impl->Running;
}

INT FQueuedThreadPool::GetNumThreads() const { return (INT)Impl->Threads.size(); }

// ----------------------------------------------------------------------------------------------
// FAsyncWork.

FAsyncWork::~FAsyncWork() {
  // An item taken back here never runs. One that a thread already has must be waited for, because
  // that thread still uses this object.
  if (State.GetValue() == State_Queued && QueuedPool && QueuedPool->RetractQueuedWork(this)) return;
  WaitWhileBusy();
}

// Returns TRUE when the item was taken out of the queue without being run, leaving it idle for the
// caller to run or drop; FALSE when it is idle or done.
UBOOL FAsyncWork::WaitWhileBusy() {
  for (;;) {
    // The state is read again after the pool is asked: an item seen as queued may be run and leave
    // the pool's lists in between, and then it reads as done.
    const INT Now = State.GetValue();
    if (Now != State_Queued && Now != State_Running) return FALSE;
    // Queued but in no pool's hands: someone took it back out of the queue. (A pool lists an item
    // as running before the item says so, and the item says it is done before it leaves the list.)
    if (Now == State_Queued && (!QueuedPool || !QueuedPool->IsQueuedOrRunning(this)) &&
        State.GetValue() == State_Queued) {
      State.Set(State_Idle);
      return TRUE;
    }
    appSleep(0.f);
  }
}

UBOOL FAsyncWork::StartBackgroundTask(FQueuedThreadPool* Pool) {
  // Only an idle or done item can start. The exchanges are atomic, so of two threads starting it
  // at once just one queues it.
  if (appInterlockedCompareExchange(reinterpret_cast<volatile INT*>(&State), State_Queued, State_Idle) != State_Idle &&
      appInterlockedCompareExchange(reinterpret_cast<volatile INT*>(&State), State_Queued, State_Done) != State_Done) {
    return FALSE;
  }
  bAbandoned = FALSE;
  QueuedPool = Pool ? Pool : GThreadPool;
  // The pool pointer and the flag are set first, because the work may begin, or even finish,
  // inside this call.
  QueuedPool->AddQueuedWork(this);
  return TRUE;
}

UBOOL FAsyncWork::StartSynchronousTask() {
  const INT Before = State.GetValue();
  if (Before == State_Queued || Before == State_Running) return FALSE;
  State.Set(State_Queued);
  bAbandoned = FALSE;
  QueuedPool = nullptr;
  DoThreadedWork();
  return TRUE;
}

void FAsyncWork::EnsureCompletion() {
  if (State.GetValue() == State_Queued && QueuedPool && QueuedPool->RetractQueuedWork(this)) {
    DoThreadedWork();
    return;
  }
  // An abandoned item is idle without having run, so it runs here. One that was never started is
  // idle too, but lacks the flag and is left alone.
  if (bAbandoned && State.GetValue() == State_Idle) {
    DoThreadedWork();
    return;
  }
  if (WaitWhileBusy()) DoThreadedWork();
}

void FAsyncWork::DoThreadedWork() {
  State.Set(State_Running);
  if (Function) Function();
  State.Set(State_Done);
}

void FAsyncWork::Abandon() {
  bAbandoned = TRUE;
  State.Set(State_Idle);
}
