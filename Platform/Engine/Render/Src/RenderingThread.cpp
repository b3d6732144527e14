#include "RenderingThread.h"

#include "UnClock.h"
#include "UnErrors.h"
#include "UnNames.h"
#include "UnOutputDevice.h"
#include "UnThreading.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

UBOOL GUseThreadedRendering = TRUE;
UBOOL GIsThreadedRendering = FALSE;
DWORD GRenderingThreadId = 0;
FMemStack GRenderingThreadMemStack;
TThreadSafeMulticastHook<void(FLOAT DeltaSeconds)> GRenderingThreadTickHook;
TThreadSafeMulticastHook<void()> GRenderingThreadPassHook;
TMulticastHook<void()> GRenderingThreadHealthCheckHook;
std::atomic<QWORD> GRenderingFenceWaitMicroseconds{0};

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#endif

namespace {

// The commands' free lists: one per 16 bytes of size. A block on a list is poisoned for the address
// checker, so a command used after it ran is still caught.
constexpr std::size_t RenderCommandGrain = 16;
struct FFreeRenderCommand {
  FFreeRenderCommand* Next;
};
struct FRenderCommandPool {
  std::mutex Mutex;
  FFreeRenderCommand* Free[FRenderCommand::RenderCommandPooledBytes / RenderCommandGrain] = {};
};
// Lives as long as the process, like the queue: commands are still deleted while statics go.
FRenderCommandPool& GetCommandPool() {
  static FRenderCommandPool* Pool = new FRenderCommandPool;
  return *Pool;
}
bool IsPooledCommandSize(std::size_t Size) { return Size > 0 && Size <= FRenderCommand::RenderCommandPooledBytes; }
std::size_t CommandSizeClass(std::size_t Size) { return (Size + RenderCommandGrain - 1) / RenderCommandGrain - 1; }

// Touched only by the thread that runs rendering commands.
std::optional<FMemMark> GRenderingThreadFrameMark;
INT GRenderingThreadFrameDepth = 0;

}  // namespace

void BeginRenderingThreadFrame() {
  if (GRenderingThreadFrameDepth++ == 0) GRenderingThreadFrameMark.emplace(GRenderingThreadMemStack);
}

void EndRenderingThreadFrame() {
  if (GRenderingThreadFrameDepth == 0) return;
  if (--GRenderingThreadFrameDepth == 0) GRenderingThreadFrameMark.reset();
}

namespace {

// How long a fence's waiter looks for its pass before it sleeps: the pass usually follows within
// it, and a sleep and the wake-up after it cost far more than the frame's own work.
constexpr std::chrono::microseconds SpinBeforeSleep{100};

// Spins (without giving the processor away: a yield on a busy machine can last milliseconds)
// until _Done holds or the spin's time is up; returns whether it holds.
template <class FDone> bool SpinUntil(FDone&& _Done) {
  const auto End = std::chrono::steady_clock::now() + SpinBeforeSleep;
  for (;;) {
    if (_Done()) return true;
    if (std::chrono::steady_clock::now() >= End) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

// The queue and the fence signal live as long as the process: threads may still use them while
// statics are destroyed at exit.
struct FRenderQueue {
  std::mutex Mutex;
  std::condition_variable Condition;
  std::vector<FRenderCommand*> Commands;
  // Set while commands queue for a rendering thread rather than running inline.
  bool bActive = false;
  bool bStopRequested = false;
  // Single-threaded mode runs the queue on whichever thread waits; one at a time keeps the order.
  std::mutex DrainMutex;
};
FRenderQueue& GetQueue() {
  static FRenderQueue* Queue = new FRenderQueue;
  return *Queue;
}

struct FFenceSignal {
  std::mutex Mutex;
  std::condition_variable Condition;
};
FFenceSignal& GetFenceSignal() {
  static FFenceSignal* Signal = new FFenceSignal;
  return *Signal;
}

struct FRecorderList {
  std::mutex Mutex;
  std::vector<FScopedRenderCommandRecorder*> Recorders;
  std::atomic<INT> Num{0};
};
FRecorderList& GetRecorders() {
  static FRecorderList* List = new FRecorderList;
  return *List;
}

// Above zero while this thread runs commands as the rendering thread.
thread_local INT GRenderingThreadDepth = 0;
thread_local bool GIsRenderingWorker = false;

struct FRenderingThreadScope {
  FRenderingThreadScope() { ++GRenderingThreadDepth; }
  ~FRenderingThreadScope() { --GRenderingThreadDepth; }
};

void ExecuteCommand(FRenderCommand* RawCommand) {
  std::unique_ptr<FRenderCommand> Command(RawCommand);
  FRecorderList& List = GetRecorders();
  if (List.Num.load() > 0) {
    std::lock_guard<std::mutex> Lock(List.Mutex);
    for (FScopedRenderCommandRecorder* Recorder : List.Recorders) Recorder->Record(Command->DescribeCommand());
  }
  Command->Execute();
}

// Runs what is queued, on the calling thread, until the queue is empty.
void DrainQueueHere() {
  FRenderQueue& Queue = GetQueue();
  std::lock_guard<std::mutex> DrainLock(Queue.DrainMutex);
  FRenderingThreadScope Scope;
  for (;;) {
    std::vector<FRenderCommand*> Batch;
    {
      std::lock_guard<std::mutex> Lock(Queue.Mutex);
      if (Queue.Commands.empty()) return;
      Batch.swap(Queue.Commands);
    }
    for (FRenderCommand* Command : Batch) ExecuteCommand(Command);
  }
}

void RunCommandBatches(FRenderQueue& Queue, std::vector<FRenderCommand*>& Batch, std::size_t& Next);

// What the rendering thread caught, kept for the thread that waits for it.
struct FRenderingThreadFailure {
  std::mutex Mutex;
  FString Text;
  std::atomic<bool> bFailed{false};
  // The waiter has reported it: from then on waiters run the queue themselves.
  std::atomic<bool> bReported{false};
};
FRenderingThreadFailure& GetFailure() {
  static FRenderingThreadFailure* Failure = new FRenderingThreadFailure;
  return *Failure;
}

void KeepRenderingThreadFailure(const FString& _Text) {
  FRenderingThreadFailure& Failure = GetFailure();
  std::lock_guard<std::mutex> Lock(Failure.Mutex);
  Failure.Text = _Text;
}

// A failed thread runs nothing more; it waits for its stop.
void IdleUntilStopped() {
  FRenderQueue& Queue = GetQueue();
  std::unique_lock<std::mutex> Lock(Queue.Mutex);
  Queue.Condition.wait(Lock, [&] { return Queue.bStopRequested; });
}

// The loop of the rendering thread, the engine's own or a host's: runs the commands as they come
// until a stop is asked and nothing is left. A command that fails (a fatal error or an exception)
// ends the thread's work: its text is kept for the game thread, which reports it while it waits
// (FlushRenderingCommandsWait), and the commands after it wait, still queued in order.
void RunCommandLoop() {
  FRenderingThreadScope Scope;
  FScopedErrorCapture Capture;
  FRenderQueue& Queue = GetQueue();
  // Swapped with the queue and emptied after each batch, so the two keep their room between frames.
  std::vector<FRenderCommand*> Batch;
  std::size_t Next = 0;
  auto Requeue = [&] {
    std::lock_guard<std::mutex> Lock(Queue.Mutex);
    Queue.Commands.insert(Queue.Commands.begin(), Batch.begin() + (std::ptrdiff_t)Next, Batch.end());
    Batch.clear();
  };
  try {
    RunCommandBatches(Queue, Batch, Next);
    return;
  } catch (const FFatalErrorException& Error) {
    KeepRenderingThreadFailure(Error.GetReport());
  } catch (const std::exception& Error) {
    KeepRenderingThreadFailure(FString(Error.what()));
  } catch (...) {
    KeepRenderingThreadFailure(FString(TEXT("Unknown exception")));
  }
  // The waiters see the failure only once the commands are back, so one that runs them finds all.
  Requeue();
  GetFailure().bFailed.store(true);
  IdleUntilStopped();
}

void RunCommandBatches(FRenderQueue& Queue, std::vector<FRenderCommand*>& Batch, std::size_t& Next) {
  for (;;) {
    {
      // Blocks until a fence comes or its look every 16 ms: an idle rendering thread costs no
      // processor time, and the commands queued meanwhile run as one batch.
      std::unique_lock<std::mutex> Lock(Queue.Mutex);
      Queue.Condition.wait_for(Lock, std::chrono::milliseconds(16),
                               [&] { return !Queue.Commands.empty() || Queue.bStopRequested; });
      if (Queue.Commands.empty()) {
        // Stopping only once nothing is left: commands enqueued before the stop all run.
        if (Queue.bStopRequested) break;
        Lock.unlock();
        GRenderingThreadPassHook.Broadcast();
        TickRenderingTickables();
        continue;
      }
      Batch.swap(Queue.Commands);
    }
    // Next is past a command before it runs: a failing command is gone with its failure.
    for (Next = 0; Next < Batch.size();) ExecuteCommand(Batch[Next++]);
    Batch.clear();
    Next = 0;
    GRenderingThreadPassHook.Broadcast();
    TickRenderingTickables();
  }
}

class FRenderingThreadRunnable : public FRunnable {
public:
  explicit FRenderingThreadRunnable(UBOOL bInBlocking) : bBlocking(bInBlocking) {}

  DWORD Run() override {
    if (!bBlocking) {
      DrainQueueHere();
      return 0;
    }
    RunCommandLoop();
    return 0;
  }

  UBOOL Tick() override {
    DrainQueueHere();
    TickRenderingTickables();
    std::lock_guard<std::mutex> Lock(GetQueue().Mutex);
    return !GetQueue().bStopRequested;
  }

private:
  const UBOOL bBlocking;
};

FRunnableThread* GRenderingThread = nullptr;
FRenderingThreadRunnable* GRenderingRunnable = nullptr;
FRenderingThreadHost* GRenderingHost = nullptr;
// The host runs the loop now (threaded rendering was started through it).
bool GRenderingHosted = false;

// No thread runs the loop: whoever waits for commands runs them.
// So does a rendering thread that failed once its failure was reported (only a test goes on then).
bool DrainsInline() {
  return (GRenderingThread && GRenderingThread->IsSingleThreaded()) ||
         (GRenderingHosted && GRenderingHost && GRenderingHost->IsSingleThreaded()) ||
         (GIsThreadedRendering && GetFailure().bReported.load());
}

class FRenderFenceCommandBase : public FRenderCommand {
public:
  const TCHAR* DescribeCommand() const override { return TEXT("FenceCommand"); }
};

}  // namespace

// Outside the anonymous namespace: FRenderCommandFence names it as a friend.
class FRenderFenceCommand final : public FRenderFenceCommandBase {
public:
  explicit FRenderFenceCommand(FRenderCommandFence* InFence) : Fence(InFence) {}
  void Execute() override { Fence->Pass(); }

private:
  FRenderCommandFence* Fence;
};

void* FRenderCommand::operator new(std::size_t Size) {
  if (!IsPooledCommandSize(Size)) return ::operator new(Size);
  const std::size_t Class = CommandSizeClass(Size);
  const std::size_t Bytes = (Class + 1) * RenderCommandGrain;
  FRenderCommandPool& Pool = GetCommandPool();
  {
    std::lock_guard<std::mutex> Lock(Pool.Mutex);
    if (FFreeRenderCommand* Block = Pool.Free[Class]) {
      ASAN_UNPOISON_MEMORY_REGION(Block, Bytes);
      Pool.Free[Class] = Block->Next;
      return Block;
    }
  }
  return ::operator new(Bytes);
}

void FRenderCommand::operator delete(void* Memory, std::size_t Size) noexcept {
  if (!Memory) return;
  if (!IsPooledCommandSize(Size)) {
    ::operator delete(Memory);
    return;
  }
  const std::size_t Class = CommandSizeClass(Size);
  auto* Block = static_cast<FFreeRenderCommand*>(Memory);
  FRenderCommandPool& Pool = GetCommandPool();
  std::lock_guard<std::mutex> Lock(Pool.Mutex);
  Block->Next = Pool.Free[Class];
  Pool.Free[Class] = Block;
  ASAN_POISON_MEMORY_REGION(Block, (Class + 1) * RenderCommandGrain);
}

UBOOL IsInActualRenderingThread() { return GRenderingThreadDepth > 0; }

UBOOL IsInRenderingThread() { return !GIsThreadedRendering || GRenderingThreadDepth > 0 || GIsRenderingWorker; }

void SetRenderingWorkerThread(UBOOL bIsWorker) { GIsRenderingWorker = bIsWorker != FALSE; }

namespace {

// Queues the command for the rendering thread, waking it when asked. A wake-up costs both threads
// a system call and a switch, which a frame's commands would pay many times over; a fence, which
// someone will wait for, wakes the thread for everything queued before it.
void EnqueueCommand(FRenderCommand* Command, bool bWake) {
  if (!Command) return;
  if (GRenderingThreadDepth == 0) {
    FRenderQueue& Queue = GetQueue();
    std::unique_lock<std::mutex> Lock(Queue.Mutex);
    if (Queue.bActive) {
      Queue.Commands.push_back(Command);
      Lock.unlock();
      if (bWake) Queue.Condition.notify_one();
      return;
    }
  }
  // No rendering thread, or this is it: the command runs now.
  ExecuteCommand(Command);
}

}  // namespace

void EnqueueRenderCommand(FRenderCommand* Command) { EnqueueCommand(Command, false); }

void SetRenderingThreadHost(FRenderingThreadHost* Host) {
  checkf(!GIsThreadedRendering, "The rendering thread's host changes only while no rendering thread runs");
  GRenderingHost = Host;
}

FRenderingThreadHost* GetRenderingThreadHost() { return GRenderingHost; }

void RunRenderingThreadLoop() { RunCommandLoop(); }

void StartRenderingThread() {
  if (GIsThreadedRendering) return;
  {
    FRenderingThreadFailure& Failure = GetFailure();
    std::lock_guard<std::mutex> Lock(Failure.Mutex);
    Failure.Text = FString();
    Failure.bFailed.store(false);
    Failure.bReported.store(false);
  }
  FRenderQueue& Queue = GetQueue();
  {
    std::lock_guard<std::mutex> Lock(Queue.Mutex);
    Queue.bActive = true;
    Queue.bStopRequested = false;
  }
  GIsThreadedRendering = TRUE;
  if (GRenderingHost) {
    GRenderingHosted = true;
    GRenderingThreadId = GRenderingHost->BeginRenderingLoop();
    return;
  }
  GRenderingRunnable = new FRenderingThreadRunnable(!GThreadingSingleThreaded);
  GRenderingThread =
      FRunnableThread::Create(GRenderingRunnable, TEXT("RenderThread"), FALSE, FALSE, 0, TPri_AboveNormal);
  if (!GRenderingThread) {
    debugf(NAME_Warning, "Could not start the rendering thread; rendering runs on the game thread");
    std::vector<FRenderCommand*> Leftovers;
    {
      std::lock_guard<std::mutex> Lock(Queue.Mutex);
      Queue.bActive = false;
      Leftovers.swap(Queue.Commands);
    }
    GIsThreadedRendering = FALSE;
    delete GRenderingRunnable;
    GRenderingRunnable = nullptr;
    for (FRenderCommand* Command : Leftovers) ExecuteCommand(Command);
    return;
  }
  GRenderingThreadId = GRenderingThread->GetThreadID();
}

void StopRenderingThread() {
  if (!GIsThreadedRendering || (!GRenderingThread && !GRenderingHosted)) return;
  checkf(GRenderingThreadDepth == 0, "The rendering thread cannot stop itself");
  FRenderQueue& Queue = GetQueue();
  {
    std::lock_guard<std::mutex> Lock(Queue.Mutex);
    Queue.bStopRequested = true;
  }
  Queue.Condition.notify_all();
  if (GRenderingHosted) {
    if (!GRenderingHost->IsSingleThreaded()) GRenderingHost->WaitForRenderingLoopEnd();
    GRenderingHosted = false;
  } else {
    if (GRenderingThread->IsSingleThreaded()) {
      GRenderingThread->Kill(TRUE);
    } else {
      GRenderingThread->WaitForCompletion();
    }
    delete GRenderingThread;
    GRenderingThread = nullptr;
  }

  // A failure nobody waited for is not lost.
  FRenderingThreadFailure& Failure = GetFailure();
  if (Failure.bFailed.load() && !Failure.bReported.exchange(true)) {
    const FString Text = GetRenderingThreadError();
    appErrorf("Rendering thread exception:\r\n%s", *Text);
  }
  // Commands that slipped in while the thread was ending run here, still in order.
  std::vector<FRenderCommand*> Leftovers;
  {
    std::lock_guard<std::mutex> Lock(Queue.Mutex);
    Queue.bActive = false;
    Queue.bStopRequested = false;
    Leftovers.swap(Queue.Commands);
  }
  GIsThreadedRendering = FALSE;
  GRenderingThreadId = 0;
  delete GRenderingRunnable;
  GRenderingRunnable = nullptr;
  for (FRenderCommand* Command : Leftovers) ExecuteCommand(Command);
}

UBOOL TickRenderingThread() {
  if (GRenderingHosted) {
    if (!GRenderingHost->IsSingleThreaded()) return TRUE;
    DrainQueueHere();
    TickRenderingTickables();
    return TRUE;
  }
  if (!GRenderingThread) return FALSE;
  if (GRenderingThread->IsSingleThreaded()) return GRenderingThread->Tick();
  return !GRenderingThread->IsFinished();
}

FRenderCommandFence::~FRenderCommandFence() { Wait(); }

void FRenderCommandFence::BeginFence() {
  NumPendingFences.fetch_add(1);
  EnqueueCommand(new FRenderFenceCommand(this), true);
}

UINT FRenderCommandFence::GetNumPendingFences() const { return (UINT)NumPendingFences.load(); }

void FRenderCommandFence::Pass() {
  FFenceSignal& Signal = GetFenceSignal();
  {
    std::lock_guard<std::mutex> Lock(Signal.Mutex);
    NumPendingFences.fetch_sub(1);
  }
  // Nothing of the fence is touched after the lock: the waiter may destroy it at once.
  Signal.Condition.notify_all();
}

void FRenderCommandFence::Wait() const { FlushRenderingCommandsWait(NumPendingFences, 0); }

void FlushRenderingCommandsWait(const std::atomic<INT>& _Fence, INT _Target) {
  if (_Fence.load() <= _Target) return;
  checkf(GRenderingThreadDepth == 0, "A render command fence was waited for on the rendering thread");
  if (GIsThreadedRendering && !DrainsInline() && SpinUntil([&] { return _Fence.load() <= _Target; })) return;
  const DOUBLE Start = appSeconds();
  struct FWaitStatistic {
    DOUBLE Start;
    ~FWaitStatistic() {
      const DOUBLE Seconds = appSeconds() - Start;
      if (Seconds > 0.0) GRenderingFenceWaitMicroseconds.fetch_add((QWORD)(Seconds * 1e6));
    }
  } Statistic{Start};
  FFenceSignal& Signal = GetFenceSignal();
  FRenderingThreadFailure& Failure = GetFailure();
  for (;;) {
    // A failed thread never passes the fence: its failure ends the game here. Reported once; a
    // test that catches the report finds later waits running the queue themselves.
    if (GIsThreadedRendering && Failure.bFailed.load() && !Failure.bReported.exchange(true)) {
      const FString Text = GetRenderingThreadError();
      appErrorf("Rendering thread exception:\r\n%s", *Text);
    }
    if (DrainsInline()) DrainQueueHere();
    {
      std::unique_lock<std::mutex> Lock(Signal.Mutex);
      if (_Fence.load() <= _Target) return;
      // The timeout lets a single-threaded queue that gained commands meanwhile be drained again,
      // and the game thread look after its window while it waits.
      Signal.Condition.wait_for(Lock, std::chrono::milliseconds(1), [&] { return _Fence.load() <= _Target; });
      if (_Fence.load() <= _Target) return;
    }
    if (IsInGameThread()) GRenderingThreadHealthCheckHook.Broadcast();
  }
}

UBOOL IsRenderingThreadHealthy() { return !GetFailure().bFailed.load(); }

FString GetRenderingThreadError() {
  FRenderingThreadFailure& Failure = GetFailure();
  std::lock_guard<std::mutex> Lock(Failure.Mutex);
  return Failure.Text;
}

void FlushRenderingCommands() {
  FRenderCommandFence Fence;
  Fence.BeginFence();
  Fence.Wait();
}

void TickRenderingTickables() {
  static DOUBLE LastTime = 0.0;
  const DOUBLE Now = appSeconds();
  const FLOAT DeltaSeconds = LastTime > 0.0 && Now > LastTime ? (FLOAT)(Now - LastTime) : 0.f;
  LastTime = Now;
  GRenderingThreadTickHook.Broadcast(DeltaSeconds);
}

FScopedRenderCommandRecorder::FScopedRenderCommandRecorder() {
  FRecorderList& List = GetRecorders();
  std::lock_guard<std::mutex> Lock(List.Mutex);
  List.Recorders.push_back(this);
  List.Num.fetch_add(1);
}

FScopedRenderCommandRecorder::~FScopedRenderCommandRecorder() {
  FRecorderList& List = GetRecorders();
  std::lock_guard<std::mutex> Lock(List.Mutex);
  std::erase(List.Recorders, this);
  List.Num.fetch_sub(1);
}

void FScopedRenderCommandRecorder::Record(const TCHAR* Name) {
  std::lock_guard<std::mutex> Lock(Mutex);
  Names.emplace_back(Name);
}

std::vector<FString> FScopedRenderCommandRecorder::GetNames() const {
  std::lock_guard<std::mutex> Lock(Mutex);
  return Names;
}

INT FScopedRenderCommandRecorder::Count(const TCHAR* Name) const {
  std::lock_guard<std::mutex> Lock(Mutex);
  INT Result = 0;
  for (const FString& Entry : Names) Result += Entry.Equals(FString(Name), TRUE) ? 1 : 0;
  return Result;
}

void FScopedRenderCommandRecorder::Clear() {
  std::lock_guard<std::mutex> Lock(Mutex);
  Names.clear();
}
