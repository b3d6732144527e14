/*
 * Checks the rendering thread from outside: where and in what order commands run, what fences and
 * flushes wait for, and what starting, stopping, a host thread and a failing command lead to.
 * Commands go in through the macros or EnqueueRenderCommand and leave a trace in an FOrderLog or
 * an atomic, which the test reads after a flush, a fence wait or a stop. To keep commands pending,
 * a test first queues one that blocks on an FEvent, then triggers that event. The rendering thread
 * and its host are global state, so tests stop the thread and clear the host before they end.
 */
#include "RenderTestSupport.h"
#include "RenderingThread.h"
#include "UnErrors.h"
#include "UnSync.h"
#include "UnThreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Appends to a list that commands on the rendering thread and the test both use.
struct FOrderLog {
  std::mutex Mutex;
  std::vector<std::string> Entries;
  void Add(const std::string& Entry) {
    std::lock_guard<std::mutex> Lock(Mutex);
    Entries.push_back(Entry);
  }
  // Returns a copy made under the lock, so a test can compare it while commands may still be
  // appending.
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Entries;
  }
};

std::vector<std::string> NamesOf(const FScopedRenderCommandRecorder& Recorder) {
  std::vector<std::string> Result;
  for (const FString& Name : Recorder.GetNames()) Result.push_back(*Name);
  return Result;
}

// Sends one command through each enqueue form, in the order of EveryFormNames. The commands keep
// the Log pointer, so the log must outlive their execution, not just this call.
void EnqueueEveryForm(FOrderLog* Log, INT Value) {
  ENQUEUE_UNIQUE_RENDER_COMMAND(NoParameterCmd, { (void)0; });
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(OneParameterCmd, FOrderLog*, Log, Log, { Log->Add("one"); });
  ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(TwoParameterCmd, FOrderLog*, Log, Log, INT, Value, Value,
                                             { Log->Add("two " + std::to_string(Value)); });
  ENQUEUE_UNIQUE_RENDER_COMMAND_THREEPARAMETER(ThreeParameterCmd, FOrderLog*, Log, Log, INT, A, Value, INT, B,
                                               Value * 2, {
                                                 INT Sum = A, Unused = 0;  // a comma in the code is fine
                                                 Sum += B + Unused;
                                                 Log->Add("three " + std::to_string(Sum));
                                               });
  EnqueueRenderCommand(TEXT("LambdaCmd"), [Log] { Log->Add("lambda"); });
}

const std::vector<std::string> EveryFormNames = {"NoParameterCmd", "OneParameterCmd", "TwoParameterCmd",
                                                 "ThreeParameterCmd", "LambdaCmd"};
// Four entries for five names, because NoParameterCmd logs nothing. The numbers hold for a Value
// of 5: the three-parameter command gets A = 5 and B = 10, which sum to 15.
const std::vector<std::string> EveryFormEntries = {"one", "two 5", "three 15", "lambda"};

}  // namespace

TEST(RenderingThread, WithoutThreadCommandsRunAtOnceInOrderWithTheirNames) {
  // A thread left running by an earlier test would queue the commands, and the checks right after
  // the enqueue would then race with it.
  ASSERT_FALSE(GIsThreadedRendering);
  FScopedRenderCommandRecorder Recorder;
  FOrderLog Log;
  EnqueueEveryForm(&Log, 5);
  // Each has run by the time the enqueue returns.
  EXPECT_EQ(Log.Get(), EveryFormEntries);
  EXPECT_EQ(NamesOf(Recorder), EveryFormNames);
  // With no rendering thread, the calling thread itself counts as the rendering thread.
  EXPECT_TRUE(IsInRenderingThread());
  EXPECT_EQ(Recorder.Count(TEXT("LambdaCmd")), 1);
}

TEST(RenderingThread, ThreadRunsCommandsInOrderOnItselfAndRecordsNames) {
  FScopedRenderCommandRecorder Recorder;
  FOrderLog Log;
  std::atomic<INT> OffThread{0};
  std::atomic<INT> InRenderingThread{0};
  const DWORD TestThread = appGetCurrentThreadId();
  {
    // The inner scope stops the thread before the checks below. Recorder, Log and the counters sit
    // outside it, so they outlive the commands that refer to them.
    FScopedRenderingThread Thread;
    ASSERT_TRUE(GIsThreadedRendering);
    EXPECT_NE(GRenderingThreadId, 0u);
    EXPECT_EQ(FThreadRegistry::CountThreads(TEXT("RenderThread")), 1);
    EXPECT_FALSE(IsInRenderingThread());

    EnqueueEveryForm(&Log, 5);
    for (INT i = 0; i < 500; ++i) {
      // The index is captured by value: the loop has usually moved on by the time the command
      // runs, and a reference would log the wrong number.
      EnqueueRenderCommand(TEXT("OrderCmd"), [&, i] {
        Log.Add(std::to_string(i));
        OffThread += appGetCurrentThreadId() != TestThread ? 1 : 0;
        InRenderingThread += IsInRenderingThread() && IsInActualRenderingThread() ? 1 : 0;
      });
    }
    FlushRenderingCommands();
  }
  EXPECT_FALSE(GIsThreadedRendering);
  EXPECT_EQ(GRenderingThreadId, 0u);

  std::vector<std::string> Expected = EveryFormEntries;
  for (INT i = 0; i < 500; ++i) Expected.push_back(std::to_string(i));
  EXPECT_EQ(Log.Get(), Expected);
  EXPECT_EQ(OffThread.load(), 500);
  EXPECT_EQ(InRenderingThread.load(), 500);
  const std::vector<std::string> Names = NamesOf(Recorder);
  // A lower bound, since commands other than the test's own may be recorded too. It also
  // guarantees the five elements that the next line takes from the front.
  ASSERT_GE(Names.size(), EveryFormNames.size() + 500);
  EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + 5), EveryFormNames);
  EXPECT_EQ(Recorder.Count(TEXT("OrderCmd")), 500);
}

TEST(RenderingThread, ParametersAreCopiedWhenEnqueued) {
  FScopedRenderingThread Thread;
  FEvent Gate(TRUE);
  std::atomic<INT> Seen{-1};
  // Holds the thread here, so that ReadCopyCmd can't run until Value has been changed below.
  EnqueueRenderCommand(TEXT("GateCmd"), [&] { Gate.Wait(10000); });
  INT Value = 1;
  // Copy must take the 1 that Value holds now; a command that read the variable when it ran would
  // store 2. Out is copied as well, but as a pointer, so it still reaches Seen.
  ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(ReadCopyCmd, INT, Copy, Value, std::atomic<INT>*, Out, &Seen,
                                             { Out->store(Copy); });
  Value = 2;
  Gate.Trigger();
  FlushRenderingCommands();
  EXPECT_EQ(Seen.load(), 1);
}

TEST(RenderingThread, FenceCountsUntilTheThreadPassesIt) {
  FScopedRenderingThread Thread;
  FEvent Gate(TRUE);
  EnqueueRenderCommand(TEXT("GateCmd"), [&] { Gate.Wait(10000); });
  FRenderCommandFence Fence;
  // One fence can be begun again while it is pending, and the begins add up. The gate keeps the
  // thread from passing either one, which makes the count of 2 exact.
  Fence.BeginFence();
  Fence.BeginFence();
  EXPECT_EQ(Fence.GetNumPendingFences(), 2u);
  Gate.Trigger();
  Fence.Wait();
  EXPECT_EQ(Fence.GetNumPendingFences(), 0u);
  // Waiting with nothing pending returns at once.
  Fence.Wait();
}

TEST(RenderingThread, CommandEnqueuedOnTheRenderingThreadRunsInline) {
  FScopedRenderingThread Thread;
  FOrderLog Log;
  EnqueueRenderCommand(TEXT("OuterCmd"), [&] {
    Log.Add("outer begins");
    EnqueueRenderCommand(TEXT("InnerCmd"), [&] { Log.Add("inner"); });
    // A flush here would wait for itself; the inner command has run, so it returns at once.
    FlushRenderingCommands();
    Log.Add("outer ends");
  });
  FlushRenderingCommands();
  // If the inner command were queued instead of run in place, "inner" would come after "outer
  // ends".
  EXPECT_EQ(Log.Get(), (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

TEST(RenderingThread, StoppingRunsEveryPendingCommand) {
  FEvent Gate(TRUE);
  std::atomic<INT> NumRun{0};
  // Started by hand rather than through the scope, because the stop itself is what is tested and
  // has to come in the middle of the test.
  StartRenderingThread();
  EnqueueRenderCommand(TEXT("GateCmd"), [&] { Gate.Wait(10000); });
  for (INT i = 0; i < 100; ++i) EnqueueRenderCommand(TEXT("CountCmd"), [&] { ++NumRun; });
  // Nothing behind the gate has run, so all of it is pending when the stop begins.
  EXPECT_EQ(NumRun.load(), 0);
  // The gate needs a second thread to open it, since this one blocks in StopRenderingThread until
  // the queue is done. The short sleep lets the stop begin first; the final count is the same
  // either way.
  std::thread Opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Gate.Trigger();
  });
  StopRenderingThread();
  Opener.join();
  EXPECT_EQ(NumRun.load(), 100);
  EXPECT_FALSE(GIsThreadedRendering);
  EXPECT_EQ(FThreadRegistry::CountThreads(TEXT("RenderThread")), 0);

  // Afterwards commands run inline again.
  EnqueueRenderCommand(TEXT("CountCmd"), [&] { ++NumRun; });
  EXPECT_EQ(NumRun.load(), 101);
}

TEST(RenderingThread, DestroyingAPendingFenceWaitsForIt) {
  FScopedRenderingThread Thread;
  FEvent Gate(TRUE);
  EnqueueRenderCommand(TEXT("GateCmd"), [&] { Gate.Wait(10000); });
  // Must be running before the fence goes out of scope: the fence's destructor blocks this thread,
  // which then could not open the gate itself.
  std::thread Opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Gate.Trigger();
  });
  {
    FRenderCommandFence Fence;
    Fence.BeginFence();
  }
  // The fence command ran before the fence went: the sanitizers see no use after free.
  Opener.join();
  FlushRenderingCommands();
}

TEST(RenderingThread, SingleThreadedModeQueuesUntilTickedOrWaitedFor) {
  // In this mode rendering counts as threaded although no thread exists, so the thread id stays 0
  // and the test's own thread is not taken for the rendering thread.
  FScopedRenderingThread Thread(TRUE);
  ASSERT_TRUE(GIsThreadedRendering);
  EXPECT_EQ(GRenderingThreadId, 0u);
  EXPECT_FALSE(IsInRenderingThread());

  // Static, so the hook's lambda can count without a capture. It keeps its value if the test is
  // repeated in one process, hence the reset below.
  static INT NumTicks;
  NumTicks = 0;
  FHookRegistration Ticking = GRenderingThreadTickHook.Add([](FLOAT) { ++NumTicks; });

  FOrderLog Log;
  std::atomic<INT> InRenderingThread{0};
  EnqueueRenderCommand(TEXT("FirstCmd"), [&] {
    Log.Add("first");
    InRenderingThread += IsInRenderingThread() ? 1 : 0;
  });
  FRenderCommandFence Fence;
  Fence.BeginFence();
  EXPECT_TRUE(Log.Get().empty());
  EXPECT_EQ(Fence.GetNumPendingFences(), 1u);

  // One tick runs the whole queue, here the command and the fence behind it, on the calling
  // thread, which counts as the rendering thread meanwhile. The tick hook is called once.
  EXPECT_TRUE(TickRenderingThread());
  EXPECT_EQ(Log.Get(), (std::vector<std::string>{"first"}));
  EXPECT_EQ(Fence.GetNumPendingFences(), 0u);
  EXPECT_EQ(InRenderingThread.load(), 1);
  EXPECT_EQ(NumTicks, 1);

  // A flush runs the queue on the waiting thread.
  EnqueueRenderCommand(TEXT("SecondCmd"), [&] { Log.Add("second"); });
  FlushRenderingCommands();
  EXPECT_EQ(Log.Get(), (std::vector<std::string>{"first", "second"}));

  EnqueueRenderCommand(TEXT("ThirdCmd"), [&] { Log.Add("third"); });
  Ticking.Reset();
  // The stop runs the third command, which was neither ticked nor flushed. The scope's destructor
  // stops once more afterwards, so stopping has to cope with nothing being started.
  StopRenderingThread();
  EXPECT_EQ(Log.Get(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FALSE(TickRenderingThread());
}

TEST(RenderingThread, WorkerThreadsCountAsRendering) {
  FScopedRenderingThread Thread;
  // Both flags start at the opposite of the expected result, so the test can't pass on its initial
  // values. The join before the checks makes plain variables enough.
  UBOOL bPlain = TRUE;
  UBOOL bWorker = FALSE;
  std::thread([&] {
    bPlain = IsInRenderingThread();
    SetRenderingWorkerThread(TRUE);
    bWorker = IsInRenderingThread() && !IsInActualRenderingThread();
  }).join();
  EXPECT_FALSE(bPlain);
  EXPECT_TRUE(bWorker);
}

namespace {

// A platform's own rendering thread: it waits to be let into the engine's loop, counts the loop's
// passes, and ends once the loop returns.
class FHostThread : public FRenderingThreadHost {
public:
  // Returns once the new thread has stored its id and signalled Ready, so BeginRenderingLoop has a
  // valid id to give. The thread then parks on Start until it is let into the loop.
  FHostThread() {
    Thread = std::thread([this] {
      ThreadId = appGetCurrentThreadId();
      Ready.Trigger();
      Start.Wait();
      RunRenderingThreadLoop();
      bLeftLoop = true;
    });
    Ready.Wait();
  }
  // Start is triggered first because a thread still parked on it would never finish, and the join
  // would not return.
  ~FHostThread() override {
    Start.Trigger();
    Thread.join();
  }
  DWORD BeginRenderingLoop() override {
    Start.Trigger();
    return ThreadId.load();
  }
  // A joined std::thread is no longer joinable, and joining it again throws. The empty thread put
  // in its place gives the destructor something to join.
  void WaitForRenderingLoopEnd() override {
    Thread.join();
    Thread = std::thread([] {});
  }
  UBOOL IsSingleThreaded() const override { return FALSE; }

  std::atomic<DWORD> ThreadId{0};
  std::atomic<bool> bLeftLoop{false};
  FEvent Ready{TRUE};
  FEvent Start{TRUE};
  // Assigned in the constructor's body, when the atomics and events that the thread's lambda uses
  // have been constructed.
  std::thread Thread;
};

}  // namespace

TEST(RenderingThread, AHostsThreadRunsTheLoopAndEachPassIsBroadcast) {
  FHostThread Host;
  SetRenderingThreadHost(&Host);
  std::atomic<int> Passes{0};
  std::atomic<DWORD> PassThread{0};
  // Runs on the host's thread. The registration is declared after the atomics it refers to, so it
  // is destroyed before them.
  FHookRegistration Pass = GRenderingThreadPassHook.Add([&] {
    // Stored before the count goes up, so a test that has seen a pass also sees a valid id.
    PassThread = appGetCurrentThreadId();
    ++Passes;
  });
  StartRenderingThread();
  EXPECT_EQ(GRenderingThreadId, Host.ThreadId.load());
  std::atomic<DWORD> RanOn{0};
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(WhereCmd, std::atomic<DWORD>*, RanOn, &RanOn,
                                             { *RanOn = appGetCurrentThreadId(); });
  FlushRenderingCommands();
  EXPECT_EQ(RanOn.load(), Host.ThreadId.load());
  // A pass follows every run of commands, and idle waits wake about every 16 ms.
  while (Passes.load() < 2) std::this_thread::yield();
  EXPECT_EQ(PassThread.load(), Host.ThreadId.load());
  StopRenderingThread();
  // Needs no waiting: the stop goes through WaitForRenderingLoopEnd, whose join returns after the
  // thread has set the flag.
  EXPECT_TRUE(Host.bLeftLoop.load());
  EXPECT_FALSE(GIsThreadedRendering);
  SetRenderingThreadHost(nullptr);
}

TEST(RenderingThread, TheGameThreadLooksAfterItsWindowWhileAFenceWaits) {
  FHostThread Host;
  SetRenderingThreadHost(&Host);
  StartRenderingThread();
  FEvent Release(TRUE);
  std::atomic<int> Checks{0};
  // The third check opens the gate that BlockCmd waits on, so the flush can finish only if the
  // health check keeps being called during the wait.
  FHookRegistration Check = GRenderingThreadHealthCheckHook.Add([&] {
    if (++Checks == 3) Release.Trigger();
  });
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(BlockCmd, FEvent*, Release, &Release, { Release->Wait(); });
  const DWORD Previous = GGameThreadId;
  // The calling thread poses as the game thread for the length of the flush; the old id is put
  // back straight after, as the variable is global.
  GGameThreadId = appGetCurrentThreadId();
  FlushRenderingCommands();
  GGameThreadId = Previous;
  // Not exactly 3, because more checks may come between the trigger and the moment the flush
  // notices that the fence has passed.
  EXPECT_GE(Checks.load(), 3);
  StopRenderingThread();
  SetRenderingThreadHost(nullptr);
}

namespace {

// Bytes sets the size of the object and so which storage its allocation takes; two instances with
// the same Bytes are equally large.
template <std::size_t Bytes> class TSizedCommand final : public FRenderCommand {
public:
  void Execute() override { Payload[0] = 1; }
  const TCHAR* DescribeCommand() const override { return TEXT("SizedCmd"); }
  char Payload[Bytes] = {};
};

}  // namespace

// A frame's commands come and go by the hundred: a command deleted leaves its storage to the next
// of its size, while a larger one than the pooled sizes still gets its own.
TEST(RenderingThread, ACommandsStorageIsTakenAgainByTheNextCommandOfItsSize) {
  FRenderCommand* First = new TSizedCommand<40>();
  // Kept as a bare address to compare with later; the command itself is gone after the delete.
  void* const Storage = First;
  delete First;
  FRenderCommand* Second = new TSizedCommand<40>();
  EXPECT_EQ(static_cast<void*>(Second), Storage);
  FRenderCommand* Other = new TSizedCommand<200>();
  EXPECT_NE(static_cast<void*>(Other), Storage) << "another size, another list";
  delete Second;
  delete Other;

  // The payload alone is twice the pooled limit, so this command can't come from a pooled size.
  // Execute writes into it to show that the storage is usable.
  FRenderCommand* Large = new TSizedCommand<FRenderCommand::RenderCommandPooledBytes * 2>();
  Large->Execute();
  delete Large;
  // What runs through the queue (at once, without a rendering thread) gives its storage back too.
  ASSERT_FALSE(GIsThreadedRendering);
  // Deleting Second gave Storage back, so this command takes it. Third can get the same address
  // only if the queue deleted the command after running it.
  EnqueueRenderCommand(new TSizedCommand<40>());
  FRenderCommand* Third = new TSizedCommand<40>();
  EXPECT_EQ(static_cast<void*>(Third), Storage);
  delete Third;
}

// A command that fails ends the rendering thread's work: the game thread, waiting for a fence,
// reports what the thread caught, and the commands queued after it are not lost.
TEST(RenderingThread, AFailedCommandIsReportedByTheFenceWaitWithWhatTheThreadCaught) {
  struct FCase {
    const char* Name;
    void (*Fail)();
    const char* Text;
  };
  // Both ways a command can fail: the engine's fatal error, whose text is formatted with the 7,
  // and a plain C++ exception. The lambdas capture nothing, so they convert to the function
  // pointer.
  const FCase Cases[] = {
      {"fatal error", [] { appErrorf("Shader %d is missing", 7); }, "Shader 7 is missing"},
      {"exception", [] { throw std::runtime_error("bad draw"); }, "bad draw"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FOrderLog Log;
    std::string Report;
    {
      FScopedRenderingThread Thread;
      EnqueueRenderCommand(TEXT("BeforeCmd"), [&Log] { Log.Add("before"); });
      EnqueueRenderCommand(TEXT("FailingCmd"), [Fail = Case.Fail] { Fail(); });
      EnqueueRenderCommand(TEXT("AfterCmd"), [&Log] { Log.Add("after"); });
      // The failure happens on the rendering thread, but the fatal report is raised in the flush
      // on this one, where it can be captured as text.
      Report = appCaptureFatalReport([] { FlushRenderingCommands(); });
      EXPECT_FALSE(IsRenderingThreadHealthy());
      EXPECT_NE(GetRenderingThreadError().GetStdString().find(Case.Text), std::string::npos);
      // Reported once; a later wait runs what the thread left.
      EXPECT_EQ(appCaptureFatalReport([] { FlushRenderingCommands(); }), "");
    }
    EXPECT_NE(Report.find(std::string("Rendering thread exception:\r\n")), std::string::npos) << Report;
    EXPECT_NE(Report.find(Case.Text), std::string::npos) << Report;
    // "after" was queued behind the failing command, so its presence shows that the rest of the
    // queue still ran, in order.
    EXPECT_EQ(Log.Get(), (std::vector<std::string>{"before", "after"}));
  }
  // A new rendering thread starts healthy.
  FScopedRenderingThread Thread;
  EXPECT_TRUE(IsRenderingThreadHealthy());
}
