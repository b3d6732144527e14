/*
 * Tests thread ids, atomics, thread-local slots, locks, events and semaphores, then runnable
 * threads, both as real threads and in the single-threaded mode where the caller drives them. Two
 * runnables record the calls they receive, so tests can compare whole sequences such as Init, Run,
 * Stop, Exit. What must happen is polled with a generous deadline; what must not happen is checked
 * after a short pause. Tests that change the game thread id or the threading mode put the old
 * value back, since both are globals shared with other tests.
 */
#include "UnThreading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using FSteadyClock = std::chrono::steady_clock;

// The thread sanitizer enlarges every thread's stack for its own bookkeeping.
#if defined(__SANITIZE_THREAD__)
constexpr bool bSanitizerResizesStacks = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The test for the feature sits in an #if of its own because a preprocessor without __has_feature
// cannot parse the call, even behind a defined() check in the same condition.
constexpr bool bSanitizerResizesStacks = true;
#else
constexpr bool bSanitizerResizesStacks = false;
#endif
#else
constexpr bool bSanitizerResizesStacks = false;
#endif

// Asks the kernel directly, as an independent value to check appGetCurrentThreadId against.
DWORD KernelThreadId() { return (DWORD)syscall(SYS_gettid); }

// Polls in real time; the code under test is given seconds, not milliseconds, to get there.
bool WaitUntil(const std::function<bool()>& Condition, double Seconds = 10.0) {
  // The steady clock does not jump when the system time is set, so the deadline holds.
  const auto Deadline = FSteadyClock::now() + std::chrono::duration<double>(Seconds);
  // The condition is tested before the deadline, so one that is already true succeeds even when
  // this thread was held up for long. False means that time ran out.
  while (!Condition()) {
    if (FSteadyClock::now() > Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Gives a wrong wake-up time to show before a test checks that nothing happened. Correct code
// passes however slow the machine is.
void SettleBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

double SecondsSince(FSteadyClock::time_point Start) {
  return std::chrono::duration<double>(FSteadyClock::now() - Start).count();
}

// On Linux a nice value belongs to a single thread, and PRIO_PROCESS accepts a thread's kernel id,
// so this reads one thread and not the whole process.
INT NiceOf(DWORD ThreadId) { return getpriority(PRIO_PROCESS, (id_t)ThreadId); }

// Records its calls; Run parks until Stop, so the test can look at the running thread.
class FParkedRunnable : public FRunnable {
 public:
  explicit FParkedRunnable(std::atomic<bool>* InDestroyed = nullptr) : Destroyed(InDestroyed) {}
  ~FParkedRunnable() override {
    // The flag lives outside the object, so a test can still read it after the runnable has been
    // deleted.
    if (Destroyed) *Destroyed = true;
  }

  UBOOL Init() override {
    Record("Init");
    return bInitResult;
  }
  DWORD Run() override {
    Record("Run");
    RunThreadId = appGetCurrentThreadId();
    // Runs before Running is triggered, so a test that waits for Running sees all that the hook
    // wrote.
    if (InsideRun) InsideRun();
    Running.Trigger();
    // Release is a manual-reset event, so a Stop that comes before this wait is not lost: the
    // event stays signalled and Run returns at once.
    if (!bReturnAtOnce) Release.Wait();
    return Result;
  }
  void Stop() override {
    // Stop comes from the thread that asks, while the other calls come from the new one, which is
    // why recording takes a mutex.
    Record("Stop");
    Release.Trigger();
  }
  void Exit() override { Record("Exit"); }

  // Returns a copy made under the lock, as the thread may still be adding calls.
  std::vector<std::string> GetCalls() {
    std::lock_guard<std::mutex> Guard(Mutex);
    return Calls;
  }

  // This and the next two settings, like InsideRun, are plain members read by the new thread, so
  // they have to be set before the thread is created.
  UBOOL bInitResult = TRUE;
  bool bReturnAtOnce = false;
  // Differs from the exit code 1 of a failed Init, so a test can tell where the code came from.
  DWORD Result = 7;
  std::atomic<DWORD> RunThreadId{0};
  std::function<void()> InsideRun;
  FEvent Running{TRUE};
  FEvent Release{TRUE};

 private:
  void Record(const char* Call) {
    std::lock_guard<std::mutex> Guard(Mutex);
    Calls.push_back(Call);
  }
  std::mutex Mutex;
  std::vector<std::string> Calls;
  std::atomic<bool>* Destroyed;
};

// A loop of passes for single-threaded mode: Run repeats the pass until it has made enough or is stopped.
class FPassRunnable : public FRunnable {
 public:
  explicit FPassRunnable(INT InPassesWanted, bool* InDestroyed = nullptr)
      : PassesWanted(InPassesWanted), Destroyed(InDestroyed) {}
  ~FPassRunnable() override {
    if (Destroyed) *Destroyed = true;
  }
  UBOOL Init() override {
    Calls.push_back("Init");
    return TRUE;
  }
  UBOOL Tick() override {
    Calls.push_back("Tick");
    TickThreadId = appGetCurrentThreadId();
    ++Passes;
    // Asks for another pass while work remains. With three passes wanted the results are TRUE,
    // TRUE, FALSE.
    return !bStop && Passes < PassesWanted;
  }
  // Carries on from the passes that Tick has made. Once those are enough, or after Stop, it adds
  // none and just returns the count, which becomes the exit code.
  DWORD Run() override {
    Calls.push_back("Run");
    while (!bStop && Passes < PassesWanted) ++Passes;
    return (DWORD)Passes;
  }
  void Stop() override {
    Calls.push_back("Stop");
    bStop = true;
  }
  void Exit() override { Calls.push_back("Exit"); }

  INT Passes = 0;
  INT PassesWanted;
  bool bStop = false;
  DWORD TickThreadId = 0;
  // Needs no lock, unlike the list in FParkedRunnable, because in single-threaded mode all calls
  // come from the test's own thread.
  std::vector<std::string> Calls;

 private:
  bool* Destroyed;
};

// Switches the mode on for a scope and restores the old value in the destructor, so a failing
// ASSERT that leaves the test early does not affect later tests. It has to exist before the thread
// is created.
class FSingleThreadedMode {
 public:
  FSingleThreadedMode() : bPrevious(GThreadingSingleThreaded) { GThreadingSingleThreaded = TRUE; }
  ~FSingleThreadedMode() { GThreadingSingleThreaded = bPrevious; }

 private:
  UBOOL bPrevious;
};

// Lists of expected calls need parentheres around them inside a test macro, because the
// preprocessor would split them at their commas.
typedef std::vector<std::string> FCalls;

}  // namespace

TEST(ThreadIds, KernelIdPerThreadAndTheGameThread) {
  const DWORD Main = appGetCurrentThreadId();
  EXPECT_EQ(Main, KernelThreadId());
  EXPECT_EQ(Main, appGetCurrentThreadId());

  // Kept so that the end of the test can put back whatever game thread was set before.
  const DWORD SavedGameThread = GGameThreadId;
  appSetGameThread();
  EXPECT_EQ(GGameThreadId, Main);
  EXPECT_TRUE(IsInGameThread());
  DWORD Other = 0, OtherKernel = 0;
  // Starts as TRUE so that the check for FALSE proves the other thread really wrote it.
  UBOOL bOtherInGameThread = TRUE;
  std::thread([&] {
    Other = appGetCurrentThreadId();
    OtherKernel = KernelThreadId();
    bOtherInGameThread = IsInGameThread();
  }).join();
  EXPECT_EQ(Other, OtherKernel);
  EXPECT_NE(Other, Main);
  EXPECT_FALSE(bOtherInGameThread);

  // With the id at 0 no thread is the game thread, not even the one that was a moment ago.
  GGameThreadId = 0;
  EXPECT_FALSE(IsInGameThread());
  GGameThreadId = SavedGameThread;
}

TEST(Atomics, ReturnValuesAndStores) {
  volatile INT Value = 5;
  // Increment and decrement return the new value; add, exchange and compare-exchange return the
  // old one. Mixing these up gives results that are off by the amount added.
  EXPECT_EQ(appInterlockedIncrement(&Value), 6);
  EXPECT_EQ(appInterlockedDecrement(&Value), 5);
  EXPECT_EQ(appInterlockedAdd(&Value, 10), 5);
  EXPECT_EQ(Value, 15);
  EXPECT_EQ(appInterlockedExchange(&Value, 3), 15);
  EXPECT_EQ(Value, 3);
  // The new value comes before the value to compare with: 9 is stored only if the target holds 4.
  EXPECT_EQ(appInterlockedCompareExchange(&Value, 9, 4), 3);  // no match: unchanged
  EXPECT_EQ(Value, 3);
  EXPECT_EQ(appInterlockedCompareExchange(&Value, 9, 3), 3);
  EXPECT_EQ(Value, 9);

  int A = 0, B = 0;
  void* volatile Pointer = &A;
  EXPECT_EQ(appInterlockedCompareExchangePointer(&Pointer, &B, &B), &A);
  EXPECT_EQ(Pointer, &A);
  EXPECT_EQ(appInterlockedCompareExchangePointer(&Pointer, &B, &A), &A);
  EXPECT_EQ(Pointer, &B);

  // The counter follows the same split. From 2, Increment gives 3 and Decrement 2; Add(5) then
  // returns the old 2 and leaves 7, Subtract(1) returns 7 and leaves 6, and Set returns that 6.
  FThreadSafeCounter Counter(2);
  EXPECT_EQ(Counter.Increment(), 3);
  EXPECT_EQ(Counter.Decrement(), 2);
  EXPECT_EQ(Counter.Add(5), 2);
  EXPECT_EQ(Counter.Subtract(1), 7);
  EXPECT_EQ(Counter.Set(40), 6);
  EXPECT_EQ(Counter.Reset(), 40);
  EXPECT_EQ(Counter.GetValue(), 0);

  FThreadSafeBool bFlag;
  EXPECT_FALSE(bFlag);
  EXPECT_FALSE(bFlag.AtomicSet(TRUE));
  EXPECT_TRUE(bFlag.AtomicSet(TRUE));
  bFlag = FALSE;
  EXPECT_FALSE(bFlag);
}

TEST(Atomics, CountersUnderContention) {
  constexpr INT NumThreads = 8;
  constexpr INT PerThread = 20000;
  FThreadSafeCounter Mixed;
  FThreadSafeCounter Tickets;
  volatile INT Raw = 0;
  // Each thread fills its own inner vector, and the outer one has its full size beforehand, so no
  // lock is needed here.
  std::vector<std::vector<INT>> Drawn(NumThreads);
  std::vector<std::thread> Threads;
  for (INT Index = 0; Index < NumThreads; ++Index) {
    // Index is captured by value because the loop changes it while the threads are running.
    Threads.emplace_back([&, Index] {
      Drawn[Index].reserve(PerThread);
      for (INT Step = 0; Step < PerThread; ++Step) {
        Mixed.Increment();
        Mixed.Add(2);
        Mixed.Decrement();
        appInterlockedAdd(&Raw, 3);
        Drawn[Index].push_back(Tickets.Increment());
      }
    });
  }
  for (std::thread& Thread : Threads) Thread.join();
  // Each step adds 1 and 2 and takes 1 away, a net gain of 2, so the total is 8 * 20000 * 2 =
  // 320000. A lost update would leave it different.
  EXPECT_EQ(Mixed.GetValue(), NumThreads * PerThread * 2);
  EXPECT_EQ(Raw, NumThreads * PerThread * 3);

  // Every new value is handed to exactly one caller.
  std::vector<INT> All;
  for (const std::vector<INT>& Values : Drawn) All.insert(All.end(), Values.begin(), Values.end());
  std::sort(All.begin(), All.end());
  ASSERT_EQ(All.size(), (size_t)NumThreads * PerThread);
  // Sorted, the tickets have to run from 1 to 160000. A number handed out twice or skipped would
  // shift the sequence.
  for (size_t Index = 0; Index < All.size(); ++Index) ASSERT_EQ(All[Index], (INT)Index + 1);
}

TEST(Tls, ValuesArePerThread) {
  const DWORD Slot = appAllocTlsSlot();
  ASSERT_NE(Slot, TLS_INVALID_SLOT);
  int Mine = 0, Theirs = 0;
  EXPECT_EQ(appGetTlsValue(Slot), nullptr);
  appSetTlsValue(Slot, &Mine);
  // Starts as non-null, so finding null later shows that the new thread read an empty slot of its
  // own.
  void* SeenByOther = &Mine;
  void* OtherAfterSet = nullptr;
  std::thread([&] {
    SeenByOther = appGetTlsValue(Slot);
    appSetTlsValue(Slot, &Theirs);
    OtherAfterSet = appGetTlsValue(Slot);
  }).join();
  EXPECT_EQ(SeenByOther, nullptr);
  EXPECT_EQ(OtherAfterSet, &Theirs);
  EXPECT_EQ(appGetTlsValue(Slot), &Mine);
  appFreeTlsSlot(Slot);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  FCriticalSection Section(4000);
  // The attempt has to come from another thread, since the owner's own TryLock succeeds. The same
  // thread then unlocks, as a lock belongs to the thread that took it.
  const auto TryFromOtherThread = [&Section] {
    UBOOL bTaken = FALSE;
    std::thread([&] {
      bTaken = Section.TryLock();
      if (bTaken) Section.Unlock();
    }).join();
    return bTaken;
  };

  Section.Lock();
  Section.Lock();
  // The third hold by this thread. The section becomes free only after three unlocks, so after two
  // of them another thread is still refused.
  EXPECT_TRUE(Section.TryLock());
  EXPECT_FALSE(TryFromOtherThread());
  Section.Unlock();
  Section.Unlock();
  EXPECT_FALSE(TryFromOtherThread());  // still held once
  Section.Unlock();
  EXPECT_TRUE(TryFromOtherThread());
}

TEST(CriticalSection, SerialisesWritersWhateverTheSpinCount) {
  for (const DWORD SpinCount : {0u, 256u, 4000u}) {
    FCriticalSection Section(SpinCount);
    INT Plain = 0;
    std::vector<std::thread> Threads;
    for (INT Index = 0; Index < 4; ++Index) {
      Threads.emplace_back([&] {
        for (INT Step = 0; Step < 50000; ++Step) {
          FScopeLock Guard(&Section);
          // A plain read and write with no atomic: if two threads were inside at once, updates
          // would be lost and the sum would miss 4 * 50000.
          Plain = Plain + 1;
        }
      });
    }
    for (std::thread& Thread : Threads) Thread.join();
    EXPECT_EQ(Plain, 200000) << SpinCount;
  }
}

TEST(RWLock, ReadersShareAndWritersExclude) {
  FRWLock Lock;
  Lock.ReadLock();
  // Both start as the opposite of what is expected, so a result that was not written fails the
  // test.
  UBOOL bSecondReader = FALSE, bWriterWhileRead = TRUE;
  std::thread([&] {
    bSecondReader = Lock.TryReadLock();
    if (bSecondReader) Lock.ReadUnlock();
    bWriterWhileRead = Lock.TryWriteLock();
    if (bWriterWhileRead) Lock.WriteUnlock();
  }).join();
  EXPECT_TRUE(bSecondReader);
  EXPECT_FALSE(bWriterWhileRead);

  // A writer waits for the reader, then keeps everyone else out.
  std::atomic<bool> bWriting{false};
  FEvent WriterMayLeave(TRUE);
  std::thread Writer([&] {
    FScopeWriteLock Guard(&Lock);
    bWriting = true;
    WriterMayLeave.Wait();
    bWriting = false;
  });
  // The writer should be blocked now, since this thread still holds its read lock.
  SettleBriefly();
  EXPECT_FALSE(bWriting);
  Lock.ReadUnlock();
  ASSERT_TRUE(WaitUntil([&] { return bWriting.load(); }));
  // The writer stays inside until its event is triggered, so these two attempts meet a lock that
  // is certainly held.
  EXPECT_FALSE(Lock.TryReadLock());
  EXPECT_FALSE(Lock.TryWriteLock());
  WriterMayLeave.Trigger();
  Writer.join();
  {
    FScopeReadLock Guard(&Lock);
    EXPECT_TRUE(Lock.TryReadLock());
    Lock.ReadUnlock();
  }
  // Succeeds only if both the scope's read lock and the extra one were given back.
  EXPECT_TRUE(Lock.TryWriteLock());
  Lock.WriteUnlock();
}

TEST(Event, AutoResetReleasesExactlyOneWaiterPerTrigger) {
  FEvent Event(FALSE, "AutoReset");
  EXPECT_FALSE(Event.IsManualReset());
  EXPECT_STREQ(Event.GetName(), "AutoReset");
  std::atomic<INT> Released{0};
  std::vector<std::thread> Waiters;
  for (INT Index = 0; Index < 2; ++Index) {
    Waiters.emplace_back([&] {
      if (Event.Wait()) ++Released;
    });
  }
  // Triggering earlier could meet fewer than two waiters, and the signal would be kept for a late
  // one instead of choosing between two.
  ASSERT_TRUE(WaitUntil([&] { return Event.GetNumWaiters() == 2; }));
  Event.Trigger();
  ASSERT_TRUE(WaitUntil([&] { return Released == 1; }));
  SettleBriefly();
  EXPECT_EQ(Released, 1);
  EXPECT_EQ(Event.GetNumWaiters(), 1);
  Event.Trigger();
  for (std::thread& Waiter : Waiters) Waiter.join();
  EXPECT_EQ(Released, 2);
  EXPECT_FALSE(Event.Wait(0));  // each trigger was used up

  // With nobody waiting, the signal is kept for the next waiter only.
  Event.Trigger();
  // A zero timeout polls, and on an auto-reset event a successful poll also uses up the signal, so
  // the next one fails.
  EXPECT_TRUE(Event.Wait(0));
  EXPECT_FALSE(Event.Wait(0));
  Event.Trigger();
  // Reset discards a signal that nobody has taken yet.
  Event.Reset();
  EXPECT_FALSE(Event.Wait(0));
}

TEST(Event, ManualResetReleasesEveryoneUntilReset) {
  FEvent Event(TRUE);
  std::atomic<INT> Released{0};
  std::vector<std::thread> Waiters;
  for (INT Index = 0; Index < 3; ++Index) {
    Waiters.emplace_back([&] {
      if (Event.Wait()) ++Released;
    });
  }
  ASSERT_TRUE(WaitUntil([&] { return Event.GetNumWaiters() == 3; }));
  Event.Trigger();
  for (std::thread& Waiter : Waiters) Waiter.join();
  EXPECT_EQ(Released, 3);
  // The event is still signalled after letting three threads go, and waiting does not clear it;
  // only Reset does.
  EXPECT_TRUE(Event.Wait(0));
  EXPECT_TRUE(Event.Wait(10));
  Event.Reset();
  EXPECT_FALSE(Event.Wait(0));
}

TEST(Event, WaitGivesUpInTime) {
  for (const UBOOL bManualReset : {FALSE, TRUE}) {
    FEvent Event(bManualReset);
    // A real wait on the system's clock: at least its time, however long a loaded machine keeps
    // the thread from running again.
    const auto Start = FSteadyClock::now();
    EXPECT_FALSE(Event.Wait(60));
    // The bound sits a millisecond below the timeout to allow for rounding.
    EXPECT_GE(SecondsSince(Start), 0.059);
    // A waiter that gave up has to leave the count, or tests that poll GetNumWaiters would see
    // threads that are not there.
    EXPECT_EQ(Event.GetNumWaiters(), 0);
  }
}

TEST(Event, PulseReleasesOnlyThoseWaitingNow) {
  struct FCase {
    UBOOL bManualReset;
    INT ReleasedByPulse;
  } const Cases[] = {{TRUE, 2}, {FALSE, 1}};
  for (const FCase& Case : Cases) {
    FEvent Event(Case.bManualReset);
    Event.Pulse();  // nobody waits: nothing is kept
    EXPECT_FALSE(Event.Wait(0));

    std::atomic<INT> Released{0};
    std::vector<std::thread> Waiters;
    for (INT Index = 0; Index < 2; ++Index) {
      Waiters.emplace_back([&] {
        if (Event.Wait()) ++Released;
      });
    }
    // A pulse keeps nothing for later, so a thread that had not begun to wait would miss it.
    ASSERT_TRUE(WaitUntil([&] { return Event.GetNumWaiters() == 2; }));
    Event.Pulse();
    ASSERT_TRUE(WaitUntil([&] { return Released == Case.ReleasedByPulse; }));
    SettleBriefly();
    EXPECT_EQ(Released, Case.ReleasedByPulse) << Case.bManualReset;
    EXPECT_FALSE(Event.Wait(0)) << Case.bManualReset;  // left reset
    // Frees the waiter that the auto-reset pulse left behind, without which the join would hang.
    // In the manual-reset case both are already through.
    Event.Trigger();
    for (std::thread& Waiter : Waiters) Waiter.join();
  }
}

TEST(Semaphore, CountsUpToItsMaximum) {
  FSemaphore Semaphore(0, 2);
  EXPECT_FALSE(Semaphore.TryWait());
  EXPECT_TRUE(Semaphore.Release());
  // Refused as a whole: the count stays at 1 and is not filled up to the maximum of 2.
  EXPECT_FALSE(Semaphore.Release(2));  // would be 3
  EXPECT_EQ(Semaphore.GetCount(), 1);
  EXPECT_TRUE(Semaphore.Release());
  EXPECT_FALSE(Semaphore.Release());
  // Zero and negative releases are refused, so a release cannot lower the count.
  EXPECT_FALSE(Semaphore.Release(0));
  EXPECT_FALSE(Semaphore.Release(-1));
  EXPECT_EQ(Semaphore.GetCount(), 2);
  EXPECT_TRUE(Semaphore.TryWait());
  EXPECT_TRUE(Semaphore.Wait(0));
  EXPECT_FALSE(Semaphore.TryWait());

  // The largest maximum: the check must not overflow.
  FSemaphore Large(0x7FFFFFFE, 0x7FFFFFFF);
  // Adding 2 to 0x7FFFFFFE does not fit in a signed 32-bit number, so the check has to compare
  // with the room left, which is 1.
  EXPECT_FALSE(Large.Release(2));
  EXPECT_TRUE(Large.Release(1));
  EXPECT_FALSE(Large.Release(1));
  EXPECT_FALSE(Large.Release(0x7FFFFFFF));
  EXPECT_EQ(Large.GetCount(), 0x7FFFFFFF);
}

TEST(Semaphore, WaitBlocksUntilReleasedOrTimedOut) {
  FSemaphore Semaphore(0, 0x7FFFFFFF);
  const auto Start = FSteadyClock::now();
  EXPECT_FALSE(Semaphore.Wait(40));
  EXPECT_GE(SecondsSince(Start), 0.039);

  std::atomic<INT> Taken{0};
  std::vector<std::thread> Waiters;
  for (INT Index = 0; Index < 3; ++Index) {
    Waiters.emplace_back([&] {
      if (Semaphore.Wait()) ++Taken;
    });
  }
  SettleBriefly();
  EXPECT_EQ(Taken, 0);
  // Two of the three waiters go through on a single call; the third needs the later release.
  EXPECT_TRUE(Semaphore.Release(2));
  ASSERT_TRUE(WaitUntil([&] { return Taken == 2; }));
  SettleBriefly();
  EXPECT_EQ(Taken, 2);
  EXPECT_TRUE(Semaphore.Release());
  for (std::thread& Waiter : Waiters) Waiter.join();
  EXPECT_EQ(Taken, 3);
  EXPECT_EQ(Semaphore.GetCount(), 0);
}

TEST(SemaphoreDeathTest, RejectsImpossibleCounts) {
  // The initial count may not exceed the maximum, and the maximum has to be at least 1. Breaking
  // either rule ends the process, so each check runs in a child process.
  EXPECT_DEATH(FSemaphore(3, 2), "initial count 3 and maximum count 2");
  EXPECT_DEATH(FSemaphore(0, 0), "maximum count 0");
}

TEST(SynchronizeFactory, CreatesWhatIsAskedFor) {
  FCriticalSection* Section = GSynchronizeFactory->CreateCriticalSection(4000);
  ASSERT_NE(Section, nullptr);
  EXPECT_EQ(Section->GetSpinCount(), 4000u);
  FEvent* Manual = GSynchronizeFactory->CreateSynchEvent(TRUE, "Done");
  FEvent* Auto = GSynchronizeFactory->CreateSynchEvent();
  ASSERT_NE(Manual, nullptr);
  ASSERT_NE(Auto, nullptr);
  EXPECT_TRUE(Manual->IsManualReset());
  EXPECT_STREQ(Manual->GetName(), "Done");
  EXPECT_FALSE(Auto->IsManualReset());
  EXPECT_STREQ(Auto->GetName(), "");
  EXPECT_FALSE(Manual->Wait(0));  // created not signalled
  // Objects from the factory go back through its Destroy, and the caller has to do that for each
  // one.
  GSynchronizeFactory->Destroy(Section);
  GSynchronizeFactory->Destroy(Manual);
  GSynchronizeFactory->Destroy(Auto);
}

TEST(RunnableThread, RunsInitRunExitOnItsOwnThreadAndIsListedMeanwhile) {
  FParkedRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, "ListedThread");
  ASSERT_NE(Thread, nullptr);
  EXPECT_NE(Thread->GetThreadID(), 0u);
  EXPECT_NE(Thread->GetThreadID(), appGetCurrentThreadId());
  EXPECT_STREQ(Thread->GetThreadName(), "ListedThread");
  // The thread is already listed when Create returns, so no wait is needed before looking it up.
  EXPECT_EQ(FThreadRegistry::CountThreads("ListedThread"), 1);
  // Ten seconds, in milliseconds. After this, RunThreadId has been written and the thread is
  // parked inside Run.
  ASSERT_TRUE(Runnable.Running.Wait(10000));
  EXPECT_EQ(Runnable.RunThreadId, Thread->GetThreadID());
  const std::vector<FThreadInfo> Threads = FThreadRegistry::GetThreads();
  const auto Entry = std::find_if(Threads.begin(), Threads.end(),
                                  [](const FThreadInfo& Info) { return Info.Name == "ListedThread"; });
  ASSERT_NE(Entry, Threads.end());
  EXPECT_EQ(Entry->ThreadId, Thread->GetThreadID());
  EXPECT_FALSE(Entry->bSingleThreaded);
  EXPECT_FALSE(Thread->IsFinished());

  // Kill with TRUE calls Stop and then waits for the thread to end, so the exit code and the full
  // list of calls can be read straight away.
  EXPECT_TRUE(Thread->Kill(TRUE));
  EXPECT_TRUE(Thread->IsFinished());
  EXPECT_EQ(Thread->GetExitCode(), 7u);
  EXPECT_EQ(Runnable.GetCalls(), (FCalls{"Init", "Run", "Stop", "Exit"}));
  EXPECT_EQ(FThreadRegistry::CountThreads("ListedThread"), 0);
  delete Thread;
  EXPECT_EQ(Runnable.GetCalls(), (FCalls{"Init", "Run", "Stop", "Exit"}));  // no second Stop
}

TEST(RunnableThread, FailedInitSkipsRunAndExit) {
  FParkedRunnable Runnable;
  Runnable.bInitResult = FALSE;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, "FailsInit");
  ASSERT_NE(Thread, nullptr);
  // No Stop is needed to end this thread: a failed Init ends it with exit code 1, without calling
  // Run or Exit.
  Thread->WaitForCompletion();
  EXPECT_EQ(Thread->GetExitCode(), 1u);
  EXPECT_EQ(Runnable.GetCalls(), (FCalls{"Init"}));
  delete Thread;
}

TEST(RunnableThread, RejectsAMissingRunnable) {
  EXPECT_EQ(FRunnableThread::Create(nullptr, "Nothing"), nullptr);
  EXPECT_EQ(FThreadRegistry::CountThreads("Nothing"), 0);
}

TEST(RunnableThread, DeletingARunningThreadStopsAndJoinsIt) {
  FParkedRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, "Deleted");
  ASSERT_NE(Thread, nullptr);
  // Without this wait, Stop could be recorded before Run and the expected order would not hold.
  ASSERT_TRUE(Runnable.Running.Wait(10000));
  delete Thread;
  EXPECT_EQ(Runnable.GetCalls(), (FCalls{"Init", "Run", "Stop", "Exit"}));
  EXPECT_EQ(FThreadRegistry::CountThreads("Deleted"), 0);
}

TEST(RunnableThread, NameAndStackSizeAreApplied) {
  // Linux thread names hold 15 bytes and a terminator. A new thread starts with its creator's
  // name, which is what an empty name is expected to leave in place.
  char CreatorName[16] = {};
  pthread_getname_np(pthread_self(), CreatorName, sizeof(CreatorName));
  pthread_attr_t DefaultAttributes;
  pthread_attr_init(&DefaultAttributes);
  size_t DefaultStack = 0;
  pthread_attr_getstacksize(&DefaultAttributes, &DefaultStack);
  pthread_attr_destroy(&DefaultAttributes);
  const size_t MinimumStack = (size_t)PTHREAD_STACK_MIN;

  struct FCase {
    const char* Name;
    // The request is raised to the system's minimum and rounded up to whole pages: 200000 becomes
    // 200704, which is 49 pages of 4096 bytes, while 131072 is already a multiple.
    DWORD StackSize;
    std::string SystemName;  // empty: the creator's
    size_t ExpectedStack;     // 0: the system's default
  } const Cases[] = {
      {"WorkerThread", 131072, "WorkerThread", 131072},
      {"AVeryLongThreadNameIndeed", 1, "AVeryLongThread", std::max<size_t>(MinimumStack, 4096)},
      // Eight two-byte characters: the 15-byte cut must not split the last one.
      {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 200000,
       "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 200704},
      {"", 0, "", 0},
  };
  for (const FCase& Case : Cases) {
    FParkedRunnable Runnable;
    Runnable.bReturnAtOnce = true;
    char SystemName[16] = {};
    size_t StackSize = 0;
    // Runs on the new thread and writes to locals of this loop through references. That holds
    // because the test waits for completion before it reads them or leaves the loop body.
    Runnable.InsideRun = [&] {
      pthread_getname_np(pthread_self(), SystemName, sizeof(SystemName));
      pthread_attr_t Attributes;
      pthread_getattr_np(pthread_self(), &Attributes);
      pthread_attr_getstacksize(&Attributes, &StackSize);
      pthread_attr_destroy(&Attributes);
    };
    FRunnableThread* Thread = FRunnableThread::Create(&Runnable, Case.Name, FALSE, FALSE, Case.StackSize);
    ASSERT_NE(Thread, nullptr) << Case.Name;
    Thread->WaitForCompletion();
    // The thread object keeps the full name, even where the system's copy had to be cut.
    EXPECT_STREQ(Thread->GetThreadName(), Case.Name);
    EXPECT_EQ(std::string(SystemName), Case.SystemName.empty() ? std::string(CreatorName) : Case.SystemName)
        << Case.Name;
    if (!bSanitizerResizesStacks) {
      EXPECT_EQ(StackSize, Case.ExpectedStack ? Case.ExpectedStack : DefaultStack) << Case.Name;
    }
    delete Thread;
  }
}

TEST(RunnableThread, PriorityIsAppliedWhereAllowed) {
  const INT BaseNice = NiceOf(KernelThreadId());
  FParkedRunnable Runnable;
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, "Lowered", FALSE, FALSE, 0, TPri_BelowNormal);
  ASSERT_NE(Thread, nullptr);
  ASSERT_TRUE(Runnable.Running.Wait(10000));
  // Below normal adds 5 to the creator's nice value and lowest adds 10, capped at 19, the highest
  // there is. A base of 12 gives 17 and then 19.
  EXPECT_EQ(NiceOf(Thread->GetThreadID()), std::min(19, BaseNice + 5));
  // Lowering further is always allowed.
  Thread->SetThreadPriority(TPri_Lowest);
  EXPECT_EQ(Thread->GetThreadPriority(), TPri_Lowest);
  EXPECT_EQ(NiceOf(Thread->GetThreadID()), std::min(19, BaseNice + 10));
  // Raising may be refused; it is no error and the thread runs on.
  Thread->SetThreadPriority(TPri_TimeCritical);
  // The object reports the priority that was asked for, whether or not the system granted it.
  EXPECT_EQ(Thread->GetThreadPriority(), TPri_TimeCritical);
  EXPECT_FALSE(Thread->IsFinished());
  delete Thread;
  EXPECT_EQ(Runnable.GetCalls(), (FCalls{"Init", "Run", "Stop", "Exit"}));
}

TEST(RunnableThread, AffinityIsAppliedAndBitsBeyondTheMachineIgnored) {
  const long NumConfigured = sysconf(_SC_NPROCESSORS_CONF);
  if (NumConfigured >= 64) GTEST_SKIP() << "no mask bit lies beyond this machine's processors";
  cpu_set_t Allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(Allowed), &Allowed), 0);
  // The first and last processors this process may use, which need not be 0 and the highest
  // number. On a machine with one usable processor they are the same.
  INT First = -1, Last = -1;
  for (INT Cpu = 0; Cpu < NumConfigured; ++Cpu) {
    if (CPU_ISSET(Cpu, &Allowed)) {
      if (First < 0) First = Cpu;
      Last = Cpu;
    }
  }
  ASSERT_GE(First, 0);
  const QWORD Beyond = 1ull << 63;
  const auto AffinityOf = [](DWORD ThreadId) {
    cpu_set_t Set;
    // Cleared first, so that a failed query leaves an empty set and the counts below do not match.
    CPU_ZERO(&Set);
    sched_getaffinity((pid_t)ThreadId, sizeof(Set), &Set);
    return Set;
  };

  FParkedRunnable Runnable;
  FRunnableThread* Thread =
      FRunnableThread::Create(&Runnable, "Pinned", FALSE, FALSE, 0, TPri_Normal, (1ull << First) | Beyond);
  ASSERT_NE(Thread, nullptr);
  // Of the two bits in the mask, the one beyond the machine is dropped and the other one pins the
  // thread.
  cpu_set_t Set = AffinityOf(Thread->GetThreadID());
  EXPECT_EQ(CPU_COUNT(&Set), 1);
  EXPECT_TRUE(CPU_ISSET(First, &Set));

  EXPECT_TRUE(Thread->SetProcessorAffinity(1ull << Last));
  Set = AffinityOf(Thread->GetThreadID());
  EXPECT_EQ(CPU_COUNT(&Set), 1);
  EXPECT_TRUE(CPU_ISSET(Last, &Set));

  // Nothing usable in the mask: refused, and the thread stays where it was.
  EXPECT_FALSE(Thread->SetProcessorAffinity(Beyond));
  Set = AffinityOf(Thread->GetThreadID());
  EXPECT_EQ(CPU_COUNT(&Set), 1);
  EXPECT_TRUE(CPU_ISSET(Last, &Set));

  // A zero mask lifts the pinning, so both the first and the last usable processor are in the set
  // again.
  EXPECT_TRUE(Thread->SetProcessorAffinity(0));
  Set = AffinityOf(Thread->GetThreadID());
  EXPECT_TRUE(CPU_ISSET(First, &Set));
  EXPECT_TRUE(CPU_ISSET(Last, &Set));
  delete Thread;
}

TEST(RunnableThread, AutoDeletesRunnableAndItself) {
  std::atomic<bool> bRunnableDestroyed{false};
  FParkedRunnable* Runnable = new FParkedRunnable(&bRunnableDestroyed);
  // The two flags are the thread's own deletion and the runnable's. Here only the runnable is
  // deleted, so the thread object can still be used and has to be deleted by the test.
  FRunnableThread* Thread = FRunnableThread::Create(Runnable, "KeepsRunnable", FALSE, TRUE);
  ASSERT_NE(Thread, nullptr);
  EXPECT_TRUE(Thread->Kill(TRUE));
  EXPECT_TRUE(bRunnableDestroyed);
  EXPECT_TRUE(Thread->Kill(TRUE));  // the runnable is gone: no Stop is called on it
  delete Thread;

  std::atomic<bool> bSelfRunnableDestroyed{false};
  FParkedRunnable* SelfRunnable = new FParkedRunnable(&bSelfRunnableDestroyed);
  SelfRunnable->bReturnAtOnce = true;
  // With both flags set the thread may have deleted itself before Create returns to the test, so
  // the result is only compared with null and not kept.
  ASSERT_NE(FRunnableThread::Create(SelfRunnable, "DeletesItself", TRUE, TRUE), nullptr);
  // The object goes with its thread (the sanitizers report a leak or a double delete).
  EXPECT_TRUE(WaitUntil([&] { return bSelfRunnableDestroyed && FThreadRegistry::CountThreads("DeletesItself") == 0; }));
}

TEST(SingleThreaded, TicksDriveTheRunnableOnTheCallersThread) {
  FSingleThreadedMode Mode;
  FPassRunnable Runnable(3);
  // The priority and affinity are stored and reported back, although there is no separate thread
  // to apply them to.
  FRunnableThread* Thread = FRunnableThread::Create(&Runnable, "Ticked", FALSE, FALSE, 131072, TPri_AboveNormal, 2);
  ASSERT_NE(Thread, nullptr);
  EXPECT_TRUE(Thread->IsSingleThreaded());
  EXPECT_EQ(Thread->GetThreadID(), 0u);
  EXPECT_EQ(Thread->GetThreadPriority(), TPri_AboveNormal);
  EXPECT_EQ(Thread->GetProcessorAffinity(), 2u);
  // Creating the thread calls nothing on the runnable; Init waits for the first Tick.
  EXPECT_TRUE(Runnable.Calls.empty());
  const std::vector<FThreadInfo> Threads = FThreadRegistry::GetThreads();
  const auto Entry =
      std::find_if(Threads.begin(), Threads.end(), [](const FThreadInfo& Info) { return Info.Name == "Ticked"; });
  ASSERT_NE(Entry, Threads.end());
  EXPECT_TRUE(Entry->bSingleThreaded);

  EXPECT_TRUE(Thread->Tick());
  EXPECT_EQ(Runnable.TickThreadId, appGetCurrentThreadId());
  EXPECT_TRUE(Thread->Tick());
  // The third pass is the last one, so this call also goes on to Run and Exit. Run finds no passes
  // left and returns 3, the exit code. The fourth call finds the thread finished and does nothing.
  EXPECT_FALSE(Thread->Tick());
  EXPECT_FALSE(Thread->Tick());
  EXPECT_EQ(Runnable.Calls, (FCalls{"Init", "Tick", "Tick", "Tick", "Run", "Exit"}));
  EXPECT_TRUE(Thread->IsFinished());
  EXPECT_EQ(Thread->GetExitCode(), 3u);
  EXPECT_EQ(Thread->RunToCompletion(), 3u);  // nothing more happens
  EXPECT_EQ(FThreadRegistry::CountThreads("Ticked"), 0);
  delete Thread;
  EXPECT_EQ(Runnable.Calls.size(), 6u);
}

TEST(SingleThreaded, KillAndDeleteFinishAsAThreadWould) {
  FSingleThreadedMode Mode;
  FPassRunnable Killed(1000);
  FRunnableThread* Thread = FRunnableThread::Create(&Killed, "Killed");
  ASSERT_NE(Thread, nullptr);
  EXPECT_TRUE(Thread->Tick());
  // With no thread to wait for, Kill itself finishes the job on the caller's thread: Stop, then
  // Run, then Exit. One pass had been made, hence the exit code 1.
  EXPECT_TRUE(Thread->Kill(TRUE));
  EXPECT_EQ(Killed.Calls, (FCalls{"Init", "Tick", "Stop", "Run", "Exit"}));
  EXPECT_EQ(Thread->GetExitCode(), 1u);
  delete Thread;

  // Kill without waiting only asks; the test drives the rest.
  FPassRunnable Asked(1000);
  Thread = FRunnableThread::Create(&Asked, "Asked");
  // Stop arrives before Init, since no Tick has been made. The next Tick then does everything
  // left: Init, a pass that returns FALSE because of the stop, Run and Exit.
  EXPECT_TRUE(Thread->Kill(FALSE));
  EXPECT_FALSE(Thread->IsFinished());
  EXPECT_FALSE(Thread->Tick());
  EXPECT_EQ(Asked.Calls, (FCalls{"Stop", "Init", "Tick", "Run", "Exit"}));
  delete Thread;

  FPassRunnable Dropped(1000);
  Thread = FRunnableThread::Create(&Dropped, "Dropped");
  EXPECT_TRUE(Thread->Tick());
  // Deleting an unfinished thread gives the same calls as Kill with waiting.
  delete Thread;
  EXPECT_EQ(Dropped.Calls, (FCalls{"Init", "Tick", "Stop", "Run", "Exit"}));
  EXPECT_EQ(FThreadRegistry::CountThreads("Dropped"), 0);
}

TEST(SingleThreaded, RunToCompletionAndAutoDelete) {
  FSingleThreadedMode Mode;
  bool bDestroyed = false;
  FRunnableThread* Thread = FRunnableThread::Create(new FPassRunnable(5, &bDestroyed), "OneShot", TRUE, TRUE);
  ASSERT_NE(Thread, nullptr);
  EXPECT_EQ(FThreadRegistry::CountThreads("OneShot"), 1);
  // Makes all five passes in one call, then deletes the runnable and the thread object. Thread
  // must not be used after this line.
  EXPECT_EQ(Thread->RunToCompletion(), 5u);
  // Both went with the finishing call (the sanitizers report a leak otherwise).
  EXPECT_TRUE(bDestroyed);
  EXPECT_EQ(FThreadRegistry::CountThreads("OneShot"), 0);
}
