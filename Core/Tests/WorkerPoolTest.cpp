#include "WorkerPool.h"

#include "UnSync.h"
#include "UnThreading.h"
#include "WinProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

using namespace std::chrono_literals;

// What the test jobs report back; handed to them as input 0.
struct FProbe {
  std::atomic<int32> mRan{0};
  std::atomic<int32> mFinished{0};
  std::atomic<int32> mOutOfOrder{0};
  std::atomic<DWORD> mLastThread{0};
  std::atomic<int32> mOnThread{0};  // jobs that ran on the thread in scalar 0
  FEvent mGate{TRUE};  // gated jobs wait for it
};

FProbe* ProbeOf(const FJobDesc* _Desc) { return static_cast<FProbe*>(_Desc->mInputs[0].mData); }

void CountJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  Probe->mLastThread = appGetCurrentThreadId();
  ++Probe->mRan;
}

void ThreadJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  if (appGetCurrentThreadId() == (DWORD)_Desc->mScalars[0]) ++Probe->mOnThread;
  ++Probe->mRan;
}

void GatedJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  Probe->mGate.Wait();
  ++Probe->mRan;
  ++Probe->mFinished;
}

// Scalar 0: how many jobs were submitted before the last barrier ahead of this one; all of them
// must have finished when it starts.
void OrderedJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  if (Probe->mFinished.load() < (int32)_Desc->mScalars[0]) ++Probe->mOutOfOrder;
  ++Probe->mRan;
  ++Probe->mFinished;
}

FJobDesc MakeJob(FJobEntry _Entry, FProbe* _Probe, uint64 _Scalar = 0) {
  FJobDesc Desc;
  Desc.mEntry = _Entry;
  Desc.mNumInputs = 1;
  Desc.mInputs[0].mData = _Probe;
  Desc.mNumScalars = 1;
  Desc.mScalars[0] = _Scalar;
  return Desc;
}

void Submit(FJobListHandle& _List, FJobEntry _Entry, FProbe* _Probe, uint64 _Scalar = 0) {
  FJobDesc Desc = MakeJob(_Entry, _Probe, _Scalar);
  _List.Submit(&Desc);
}

// A hung pool cannot be torn down, so a step that does not finish in time ends the program with a
// message instead of leaving the run to a time-out. The time is a hang's, not a slow machine's:
// a sound step takes a small part of it however loaded the machine is.
constexpr double HangSeconds = 60.0;

void WithinSeconds(double _Seconds, const char* _What, const std::function<void()>& _Step) {
  auto bDone = std::make_shared<std::atomic<bool>>(false);
  std::thread Runner([&_Step, bDone] {
    _Step();
    *bDone = true;
  });
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_Seconds);
  while (!*bDone && std::chrono::steady_clock::now() < Deadline) std::this_thread::sleep_for(1ms);
  if (!*bDone) {
    fprintf(stderr, "%s did not finish within %g s: the pool hangs\n", _What, _Seconds);
    std::abort();
  }
  Runner.join();
}

// As WithinSeconds, but _Step runs on the calling thread (where it matters which thread waits).
void OnThisThreadWithinSeconds(double _Seconds, const char* _What, const std::function<void()>& _Step) {
  std::atomic<bool> bDone{false};
  std::thread Watchdog([&] {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(_Seconds);
    while (!bDone && std::chrono::steady_clock::now() < Deadline) std::this_thread::sleep_for(1ms);
    if (!bDone) {
      fprintf(stderr, "%s did not finish within %g s: the pool hangs\n", _What, _Seconds);
      std::abort();
    }
  });
  _Step();
  bDone = true;
  Watchdog.join();
}

// Runs _Step on its own thread so the test can see whether it is still blocked.
class FBlockedStep {
 public:
  explicit FBlockedStep(std::function<void()> _Step)
      : mThread([this, Step = std::move(_Step)] {
          Step();
          mbDone = true;
        }) {}
  ~FBlockedStep() { Join(); }
  bool IsDone() const { return mbDone; }
  void Join() {
    if (mThread.joinable()) WithinSeconds(HangSeconds, "A blocked step", [this] { mThread.join(); });
  }

 private:
  std::atomic<bool> mbDone{false};
  std::thread mThread;
};

bool StaysBlocked(const FBlockedStep& _Step) {
  std::this_thread::sleep_for(50ms);
  return !_Step.IsDone();
}

bool WaitUntil(const std::function<bool()>& _Condition) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(HangSeconds);
  while (!_Condition()) {
    if (std::chrono::steady_clock::now() > Deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class FWorkerPoolTest : public ::testing::Test {
 protected:
  void TearDown() override {
    WithinSeconds(HangSeconds, "WorkerPoolStop", [] { WorkerPoolStop(); });
    GThreadingSingleThreaded = FALSE;
    ClearProcessorOverrides();
  }
};

TEST_F(FWorkerPoolTest, WorkerCountFollowsTheProcessorCount) {
  const struct {
    uint32 mLogical;
    int32 mWorkers;
  } Cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 6}, {10, 8}, {16, 8}, {64, 8}};
  for (const auto& Case : Cases) EXPECT_EQ(WorkerCountForCpu(Case.mLogical), Case.mWorkers) << Case.mLogical;
}

TEST_F(FWorkerPoolTest, StartForCpuSizesThePoolFromTheCensus) {
  FCpuIdInfo Intel;
  Intel.Vendor = "GenuineIntel";
  SetCpuIdInfoOverride(Intel);
  SetAffinityOverride(0x000F, 0xFFFF);  // 4 of 16 processors
  WorkerPoolStartForCpu();
  EXPECT_EQ(WorkerPoolGetWorkerCount(), 2);
  WorkerPoolStop();
  EXPECT_EQ(WorkerPoolGetWorkerCount(), 0);

  SetAffinityOverride(~0ull, ~0ull);
  WorkerPoolStartForCpu();
  EXPECT_EQ(WorkerPoolGetWorkerCount(), 8);
}

TEST_F(FWorkerPoolTest, StartClampsTheWorkerCount) {
  const struct {
    int32 mAsked;
    int32 mStarted;
  } Cases[] = {{12, 8}, {3, 3}, {0, 1}, {-4, 1}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(WorkerPoolStart(Case.mAsked), 1);
    EXPECT_EQ(WorkerPoolGetWorkerCount(), Case.mStarted) << Case.mAsked;
    FProbe Probe;
    FJobListHandle List;
    JobListCreate(&List, 1);
    Submit(List, CountJob, &Probe);
    WithinSeconds(HangSeconds, "A wait on a pool asked for no workers", [&] { List.Wait(); });
    EXPECT_EQ(Probe.mRan, 1);
    List.Release();
    WorkerPoolStop();
  }
}

TEST_F(FWorkerPoolTest, BarriersHoldBackLaterJobsUntilEarlierOnesFinish) {
  WorkerPoolStart(4);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;
  int32 Submitted = 0;
  for (int32 Group = 0; Group < 20; ++Group) {
    const int32 Before = Submitted;
    for (int32 Index = 0; Index < 1 + Group % 7; ++Index, ++Submitted) Submit(List, OrderedJob, &Probe, Before);
    List.Barrier();
    if (Group % 3 == 0) List.Barrier();  // barriers back to back
  }
  WithinSeconds(HangSeconds, "The ordered list", [&] { List.Wait(); });
  EXPECT_EQ(Probe.mRan, Submitted);
  EXPECT_EQ(Probe.mOutOfOrder, 0);
  EXPECT_TRUE(JobListIsIdle(List));
  List.Release();
}

TEST_F(FWorkerPoolTest, QueueBehindABarrierMovesWhenTheLastEarlierJobEnds) {
  WorkerPoolStart(2);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;

  List.Barrier();
  EXPECT_EQ(JobListGetState(List).mPending, 0) << "a barrier on an idle list adds nothing";
  List.Wait();  // idle: returns at once

  Submit(List, GatedJob, &Probe);
  Submit(List, GatedJob, &Probe);  // no barrier yet: straight to the shared ring
  EXPECT_EQ(JobListGetState(List).mPending, 0);
  EXPECT_EQ(JobListGetState(List).mOutstanding, 2);

  List.Barrier();
  List.Barrier();
  for (int32 Index = 0; Index < 3; ++Index) Submit(List, OrderedJob, &Probe, 2);
  List.Barrier();  // nothing behind it
  EXPECT_EQ(JobListGetState(List).mPending, 6);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Probe.mRan, 0);

  Probe.mGate.Trigger();
  WithinSeconds(HangSeconds, "The list behind barriers", [&] { List.Wait(); });
  EXPECT_EQ(Probe.mRan, 5);
  EXPECT_EQ(Probe.mOutOfOrder, 0);
  const FJobListState State = JobListGetState(List);
  EXPECT_EQ(State.mPending, 0) << "the trailing barrier is removed too";
  EXPECT_EQ(State.mOutstanding, 0);
  List.Release();
}

TEST_F(FWorkerPoolTest, FullSharedRingMakesTheSubmitterWait) {
  WorkerPoolStart(1);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;
  Submit(List, GatedJob, &Probe);
  ASSERT_TRUE(WaitUntil([] { return WorkerPoolGetQueuedJobs() == 0; })) << "the worker should hold the gated job";
  for (int32 Index = 0; Index < JOB_RING_SIZE; ++Index) Submit(List, GatedJob, &Probe);
  EXPECT_EQ(WorkerPoolGetQueuedJobs(), JOB_RING_SIZE);

  FBlockedStep Overflow([&] { Submit(List, GatedJob, &Probe); });
  EXPECT_TRUE(StaysBlocked(Overflow));
  Probe.mGate.Trigger();
  Overflow.Join();
  WithinSeconds(HangSeconds, "The full ring", [&] { List.Wait(); });
  EXPECT_EQ(Probe.mRan, JOB_RING_SIZE + 2);
  List.Release();
}

TEST_F(FWorkerPoolTest, FullOwnRingMakesTheSubmitterWait) {
  WorkerPoolStart(1);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;
  Submit(List, GatedJob, &Probe);
  List.Barrier();
  for (int32 Index = 0; Index < JOB_RING_SIZE - 1; ++Index) Submit(List, OrderedJob, &Probe, 1);
  EXPECT_EQ(JobListGetState(List).mPending, JOB_RING_SIZE);

  FBlockedStep Overflow([&] { Submit(List, OrderedJob, &Probe, 1); });
  EXPECT_TRUE(StaysBlocked(Overflow));
  Probe.mGate.Trigger();
  Overflow.Join();
  WithinSeconds(HangSeconds, "The full own ring", [&] { List.Wait(); });
  EXPECT_EQ(Probe.mRan, JOB_RING_SIZE + 1);
  EXPECT_EQ(Probe.mOutOfOrder, 0);
  List.Release();
}

// The only worker finishes the job that releases a barrier while other lists fill the shared ring:
// moving the waiting jobs must not block it, or nobody would ever empty the ring.
TEST_F(FWorkerPoolTest, ReleasingABarrierIntoAFullRingDoesNotHang) {
  WorkerPoolStart(1);
  FJobListHandle Behind, Filler;
  JobListCreate(&Behind, 1);
  JobListCreate(&Filler, 1);
  FProbe Probe, Fill;
  Submit(Behind, GatedJob, &Probe);
  ASSERT_TRUE(WaitUntil([] { return WorkerPoolGetQueuedJobs() == 0; }));
  Behind.Barrier();
  for (int32 Index = 0; Index < 100; ++Index) Submit(Behind, OrderedJob, &Probe, 1);
  Behind.Barrier();
  for (int32 Index = 0; Index < 10; ++Index) Submit(Behind, OrderedJob, &Probe, 101);
  for (int32 Index = 0; Index < JOB_RING_SIZE; ++Index) Submit(Filler, CountJob, &Fill);
  EXPECT_EQ(WorkerPoolGetQueuedJobs(), JOB_RING_SIZE);

  Probe.mGate.Trigger();
  WithinSeconds(HangSeconds, "A barrier released into a full ring", [&] {
    Behind.Wait();
    Filler.Wait();
  });
  EXPECT_EQ(Probe.mRan, 111);
  EXPECT_EQ(Probe.mOutOfOrder, 0);
  EXPECT_EQ(Fill.mRan, JOB_RING_SIZE);
  EXPECT_TRUE(JobListIsIdle(Behind));
  Behind.Release();
  Filler.Release();
}

TEST_F(FWorkerPoolTest, ManyProducersWithTheirOwnAndASharedList) {
  WorkerPoolStart(3);
  constexpr int32 Producers = 4;
  constexpr int32 JobsEach = 1500;
  FJobListHandle Shared;
  JobListCreate(&Shared, 1);
  FProbe SharedProbe;
  FProbe Probes[Producers];
  std::vector<std::thread> Threads;
  for (int32 Producer = 0; Producer < Producers; ++Producer) {
    Threads.emplace_back([&, Producer] {
      FJobListHandle Own;
      JobListCreate(&Own, Producer % 2);
      FProbe& Probe = Probes[Producer];
      int32 Before = 0;
      for (int32 Index = 0; Index < JobsEach; ++Index) {
        if (Index % 50 == 0) {
          Own.Barrier();
          Before = Index;
        }
        Submit(Own, OrderedJob, &Probe, Before);
        Submit(Shared, CountJob, &SharedProbe);
      }
      Own.Wait();
      Own.Release();
    });
  }
  // Barriers on the shared list race the producers' submits to it.
  std::atomic<bool> bProducing{true};
  std::thread Barriers([&] {
    while (bProducing) {
      Shared.Barrier();
      std::this_thread::yield();
    }
  });
  WithinSeconds(HangSeconds, "Several producers", [&] {
    for (std::thread& Thread : Threads) Thread.join();
    bProducing = false;
    Barriers.join();
    Shared.Wait();
  });
  for (const FProbe& Probe : Probes) {
    EXPECT_EQ(Probe.mRan, JobsEach);
    EXPECT_EQ(Probe.mOutOfOrder, 0);
  }
  EXPECT_EQ(SharedProbe.mRan, Producers * JobsEach);
  Shared.Release();
}

TEST_F(FWorkerPoolTest, EveryWaiterOfAListWakes) {
  WorkerPoolStart(2);
  FJobListHandle List;
  JobListCreate(&List, 0);
  FProbe Probe;
  Submit(List, GatedJob, &Probe);
  FBlockedStep First([&] { List.Wait(); });
  FBlockedStep Second([&] { List.Wait(); });
  EXPECT_TRUE(StaysBlocked(First));
  EXPECT_FALSE(Second.IsDone());
  Probe.mGate.Trigger();
  First.Join();
  Second.Join();
  List.Release();
}

// Scalar 0: the job's place in the submission order; it must be the next to run.
void SequencedJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  if (Probe->mRan.load() != (int32)_Desc->mScalars[0]) ++Probe->mOutOfOrder;
  ++Probe->mRan;
}

// Counts itself in and blocks until the gate opens, so that the test knows it holds a worker.
void HoldingJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  ++Probe->mRan;
  Probe->mGate.Wait();
  ++Probe->mFinished;
}

// Scalar 0: how many threads must be inside at once before any may leave. A thread that ran two
// of them alone would never see them all: after a while it gives up and counts a failure.
void RendezvousJob(FJobDesc* _Desc) {
  FProbe* Probe = ProbeOf(_Desc);
  ++Probe->mRan;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(HangSeconds / 2);
  while (Probe->mRan.load() < (int32)_Desc->mScalars[0]) {
    if (std::chrono::steady_clock::now() > Deadline) {
      ++Probe->mOutOfOrder;
      break;
    }
    std::this_thread::sleep_for(100us);
  }
  ++Probe->mFinished;
}

// A worker takes several queued jobs at once; they must still run oldest first, across lists,
// each exactly once.
TEST_F(FWorkerPoolTest, JobsTakenTogetherRunInRingOrder) {
  WorkerPoolStart(1);
  FJobListHandle Lists[3];
  for (FJobListHandle& List : Lists) JobListCreate(&List, 1);
  FProbe Gate, Order;
  Submit(Lists[0], GatedJob, &Gate);
  ASSERT_TRUE(WaitUntil([] { return WorkerPoolGetQueuedJobs() == 0; })) << "the worker should hold the gated job";
  constexpr int32 Jobs = 150;
  for (int32 Index = 0; Index < Jobs; ++Index) Submit(Lists[Index % 3], SequencedJob, &Order, Index);
  EXPECT_EQ(WorkerPoolGetQueuedJobs(), Jobs);
  // Not a wait on the lists: a waiter would run jobs beside the worker.
  Gate.mGate.Trigger();
  EXPECT_TRUE(WaitUntil([&] { return Order.mRan.load() >= Jobs; }));
  WithinSeconds(HangSeconds, "The ordered lists", [&] {
    for (FJobListHandle& List : Lists) List.Wait();
  });
  EXPECT_EQ(Order.mRan, Jobs);
  EXPECT_EQ(Order.mOutOfOrder, 0);
  for (FJobListHandle& List : Lists) List.Release();
}

// Jobs that pile up while every worker is busy are shared out when the workers come free, not
// claimed by the first of them.
TEST_F(FWorkerPoolTest, QueuedJobsSpreadOverTheWorkersThatComeFree) {
  for (const int32 Workers : {2, 4}) {
    WorkerPoolStart(Workers);
    FJobListHandle Hold, Meet;
    JobListCreate(&Hold, 1);
    JobListCreate(&Meet, 1);
    FProbe Held, Met;
    for (int32 Index = 0; Index < Workers; ++Index) Submit(Hold, HoldingJob, &Held);
    EXPECT_TRUE(WaitUntil([&] { return Held.mRan.load() == Workers; })) << Workers << ": one job per worker";
    for (int32 Index = 0; Index < Workers; ++Index) Submit(Meet, RendezvousJob, &Met, Workers);
    Held.mGate.Trigger();
    WithinSeconds(HangSeconds, "The spread jobs", [&] {
      Hold.Wait();
      Meet.Wait();
    });
    EXPECT_EQ(Met.mFinished, Workers);
    EXPECT_EQ(Met.mOutOfOrder, 0) << Workers << ": some thread ran two of the jobs alone";
    Hold.Release();
    Meet.Release();
    WorkerPoolStop();
  }
}

// ---- descriptions, notifiers and the entry convention ----

struct FEntryReport {
  std::atomic<int32> mCalls{0};
  uint64 mScalars[3] = {};
  void* mInput1 = nullptr;
  void* mScratch = nullptr;
  bool bScratchOnStack = false;
  size_t mStackSize = 0;
};

class FReportingJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override {
    FEntryReport* Report = static_cast<FEntryReport*>(mDesc.mOutputs[0].mData);
    for (int32 Index = 0; Index < 3; ++Index) Report->mScalars[Index] = mDesc.mScalars[Index];
    Report->mInput1 = mDesc.mInputs[1].mData;
    Report->mScratch = mScratch;
    if (mScratch) memset(mScratch, 0xA5, ((size_t)mDesc.mScratchSize + 15) & ~(size_t)15);
    pthread_attr_t Attributes;
    if (pthread_getattr_np(pthread_self(), &Attributes) == 0) {
      void* Base = nullptr;
      size_t Size = 0;
      pthread_attr_getstack(&Attributes, &Base, &Size);
      pthread_attr_destroy(&Attributes);
      Report->mStackSize = Size;
      const char* Low = static_cast<const char*>(Base);
      const char* Scratch = static_cast<const char*>(mScratch);
      Report->bScratchOnStack = Scratch >= Low && Scratch < Low + Size;
    }
    ++Report->mCalls;
  }
};

class FThrowingJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { throw std::runtime_error("job failed"); }
};

FJobDesc MakeReportingJob(FEntryReport* _Report, int32 _ScratchSize) {
  FJobDesc Desc;
  Desc.mEntry = &RunJobEntry<FReportingJob>;
  Desc.mNumOutputs = 1;
  Desc.mOutputs[0] = {_Report, (int32)sizeof(*_Report)};
  Desc.mScratchSize = _ScratchSize;
  return Desc;
}

TEST_F(FWorkerPoolTest, WorkersRunTheirOwnCopyOfTheUsedRecords) {
  WorkerPoolStart(1);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FEntryReport Report;
  FProbe Gate;
  Submit(List, GatedJob, &Gate);
  int32 Marker = 0;
  FJobDesc Desc = MakeReportingJob(&Report, 0);
  Desc.mNumInputs = 2;
  Desc.mInputs[1] = {&Marker, 4};
  Desc.mNumScalars = 2;
  Desc.mScalars[0] = 0x1122334455667788ull;
  Desc.mScalars[1] = 7;
  List.Submit(&Desc);
  // The description may be reused as soon as Submit returns.
  Desc.mScalars[0] = 0;
  Desc.mInputs[1].mData = nullptr;
  Gate.mGate.Trigger();
  List.Wait();
  EXPECT_EQ(Report.mCalls, 1);
  EXPECT_EQ(Report.mScalars[0], 0x1122334455667788ull);
  EXPECT_EQ(Report.mScalars[1], 7u);
  EXPECT_EQ(Report.mInput1, &Marker);
  List.Release();
}

TEST_F(FWorkerPoolTest, EntryProvidesRoundedScratchOnTheWorkersStack) {
  WorkerPoolStart(1);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FEvent Done;
  FEvent* DonePtr = &Done;
  for (const int32 Size : {0, 1, 100, 65792, (int32)JOB_MAX_SCRATCH_SIZE}) {
    FEntryReport Report;
    FJobDesc Desc = MakeReportingJob(&Report, Size);
    Desc.mNotifier = &DonePtr;
    Desc.mFlags = JOBF_TriggerNotifier;
    List.Submit(&Desc);
    // Not List.Wait: a waiter may run the job itself, on its own stack.
    ASSERT_TRUE(Done.Wait(10000));
    List.Wait();
    ASSERT_EQ(Report.mCalls, 1) << Size;
    if (Size == 0) {
      EXPECT_EQ(Report.mScratch, nullptr);
      continue;
    }
    EXPECT_EQ((UPTRINT)Report.mScratch % 16, 0u) << Size;
    EXPECT_TRUE(Report.bScratchOnStack) << Size;
    EXPECT_EQ(Report.mStackSize, (size_t)WORKER_STACK_SIZE);
  }
  List.Release();
}

TEST_F(FWorkerPoolTest, NotifierIsTriggeredOnlyWhenAsked) {
  WorkerPoolStart(2);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FEvent Event;
  FEvent* EventPtr = &Event;
  for (const int32 Flags : {0, 0x1, (int32)JOBF_TriggerNotifier}) {
    FEntryReport Report;
    FJobDesc Desc = MakeReportingJob(&Report, 0);
    Desc.mNotifier = &EventPtr;
    Desc.mFlags = Flags;
    List.Submit(&Desc);
    if (Flags & JOBF_TriggerNotifier) {
      EXPECT_TRUE(Event.Wait(10000));
    } else {
      List.Wait();
      EXPECT_FALSE(Event.Wait(0)) << Flags;
    }
    EXPECT_EQ(Report.mCalls, 1);
  }
  List.Release();
}

TEST_F(FWorkerPoolTest, ThrowingBodyStillTriggersTheNotifier) {
  FEvent Event;
  FEvent* EventPtr = &Event;
  FJobDesc Desc;
  Desc.mEntry = &RunJobEntry<FThrowingJob>;
  Desc.mNotifier = &EventPtr;
  Desc.mFlags = JOBF_TriggerNotifier;
  EXPECT_THROW(Desc.mEntry(&Desc), std::runtime_error);
  EXPECT_TRUE(Event.Wait(0));

  // Run on the submitting thread (no pool), the failed job still counts as ended.
  FJobListHandle List;
  JobListCreate(&List, 0);
  EXPECT_THROW(List.Submit(&Desc), std::runtime_error);
  EXPECT_TRUE(JobListIsIdle(List));
  List.Release();
}

// ---- stopping, and running without workers ----

TEST_F(FWorkerPoolTest, StopWaitsForBusyListsAndLosesNoQueuedJob) {
  WorkerPoolStart(1);
  FJobListHandle Registered, Unregistered;
  JobListCreate(&Registered, 1);
  JobListCreate(&Unregistered, 0);
  FProbe Gated, Queued;
  Submit(Registered, GatedJob, &Gated);
  for (int32 Index = 0; Index < 50; ++Index) Submit(Registered, CountJob, &Queued);
  Registered.Barrier();
  for (int32 Index = 0; Index < 50; ++Index) Submit(Registered, CountJob, &Queued);
  for (int32 Index = 0; Index < 100; ++Index) Submit(Unregistered, CountJob, &Queued);

  FBlockedStep Stop([] { WorkerPoolStop(); });
  EXPECT_TRUE(StaysBlocked(Stop)) << "stop must wait for the registered list";
  Gated.mGate.Trigger();
  Stop.Join();
  EXPECT_EQ(WorkerPoolGetWorkerCount(), 0);
  EXPECT_EQ(Gated.mRan, 1);
  EXPECT_EQ(Queued.mRan, 200);
  EXPECT_TRUE(JobListIsIdle(Registered));
  EXPECT_TRUE(JobListIsIdle(Unregistered));

  // With the pool stopped, jobs run on the thread that submits them.
  FProbe After;
  Submit(Registered, CountJob, &After);
  EXPECT_EQ(After.mRan, 1);
  EXPECT_EQ(After.mLastThread, appGetCurrentThreadId());
  Registered.Wait();
  Registered.Release();
  Unregistered.Release();
}

// Runs _Step on a new thread with a stack of _StackSize bytes, and joins it.
void OnThreadWithStack(size_t _StackSize, const std::function<void()>& _Step) {
  pthread_attr_t Attributes;
  ASSERT_EQ(pthread_attr_init(&Attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&Attributes, _StackSize), 0);
  pthread_t Thread;
  const int Created = pthread_create(
      &Thread, &Attributes,
      [](void* _Arg) -> void* {
        (*static_cast<const std::function<void()>*>(_Arg))();
        return nullptr;
      },
      const_cast<std::function<void()>*>(&_Step));
  pthread_attr_destroy(&Attributes);
  ASSERT_EQ(Created, 0);
  pthread_join(Thread, nullptr);
}

TEST_F(FWorkerPoolTest, WaitsRunJobsThemselvesOnlyWithStackToSpare) {
  // The one worker is held by a gated job while the waiter finds the list's other jobs next in
  // the ring: a waiting game thread takes them, whichever the list, and so does another thread
  // whose stack has room for a worker's; one with a smaller stack leaves them to the worker.
  appSetGameThread();
  const struct {
    bool bAnimationList;
    bool bGameThread;
    size_t mStackSize;  // of the other thread
    bool bWaiterRuns;
  } Cases[] = {{true, true, 0, true},
               {false, true, 0, true},
               {true, false, 8u << 20, true},
               {false, false, 1u << 20, true},
               {true, false, WORKER_STACK_SIZE + 32768, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "animation list " << Case.bAnimationList << ", game thread " << Case.bGameThread
                                    << ", stack " << Case.mStackSize);
    WorkerPoolStart(1);
    FJobListHandle OtherList;
    FJobListHandle& List = Case.bAnimationList ? GAnimationJobList : OtherList;
    JobListCreate(&List, 1);
    FProbe Gated, Probe;
    Submit(List, GatedJob, &Gated);
    ASSERT_TRUE(WaitUntil([] { return WorkerPoolGetQueuedJobs() == 0; })) << "the worker takes the gated job";
    const std::function<void()> Wait = [&] {
      const DWORD Waiter = appGetCurrentThreadId();
      for (int32 Index = 0; Index < 20; ++Index) Submit(List, ThreadJob, &Probe, Waiter);
      std::thread Opener([&] {
        std::this_thread::sleep_for(50ms);
        Gated.mGate.Trigger();
      });
      OnThisThreadWithinSeconds(HangSeconds, "The wait", [&] { List.Wait(); });
      Opener.join();
    };
    if (Case.bGameThread) {
      Wait();
    } else {
      OnThreadWithStack(Case.mStackSize, Wait);
    }
    EXPECT_EQ(Probe.mRan, 20);
    if (Case.bWaiterRuns) {
      EXPECT_EQ(Probe.mOnThread, 20) << "the worker was held the whole time";
    } else {
      EXPECT_EQ(Probe.mOnThread, 0);
    }
    List.Release();
    WorkerPoolStop();
  }
}

// Rounds of a few jobs, some behind a barrier, submitted and waited for; between some rounds the
// workers are left long enough to fall asleep, so that each wake-up path is taken many times. A
// lost wake-up hangs a round.
TEST_F(FWorkerPoolTest, ListsSubmittedToSleepingWorkersAlwaysComplete) {
  appSetGameThread();
  WorkerPoolStart(4);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;
  int32 Expected = 0;
  const auto Rounds = [&](int32 _Count) {
    for (int32 Round = 0; Round < _Count; ++Round) {
      if (Round % 2) std::this_thread::sleep_for(60us);
      const int32 Jobs = 1 + Round % 3;
      for (int32 Index = 0; Index < Jobs; ++Index) Submit(List, CountJob, &Probe);
      if (Round % 4 == 0) {
        List.Barrier();
        Submit(List, CountJob, &Probe);
        Submit(List, CountJob, &Probe);
        Expected += 2;
      }
      Expected += Jobs;
      List.Wait();
      if (Probe.mRan != Expected) {
        ADD_FAILURE() << "round " << Round << " ended with " << Probe.mRan << " of " << Expected << " jobs run";
        return;
      }
    }
  };
  // Waits elsewhere leave every job to the workers; the game thread's run some itself.
  WithinSeconds(120, "Rounds waited for on another thread", [&] { Rounds(5000); });
  OnThisThreadWithinSeconds(120, "Rounds waited for on the game thread", [&] { Rounds(5000); });
  List.Release();
}

void CountAndSignalJob(FJobDesc* _Desc) {
  ++ProbeOf(_Desc)->mRan;
  (*_Desc->mNotifier)->Trigger();
}

// Jobs whose submitter waits only for their notifier, so that a worker alone can run them: each
// round is placed at once after the last (a worker woken for it may not be back at the ring yet,
// and no second one is woken then), or once the workers have fallen asleep. On a list the game
// thread's waits have waited for, its jobs wake nobody while the sentry watches, and the sentry
// must start them. A lost wake-up hangs a round.
TEST_F(FWorkerPoolTest, JobsOnlyAWorkerRunsStartWhileAnotherIsOnItsWay) {
  appSetGameThread();
  struct FCase {
    int32 mWorkers;
    bool bListWaitedBefore;
    int32 mRounds;
  };
  for (const FCase& Case : {FCase{1, false, 5000}, FCase{4, false, 5000}, FCase{1, true, 1000}, FCase{4, true, 1000}}) {
    WorkerPoolStart(Case.mWorkers);
    FJobListHandle List;
    JobListCreate(&List, 1);
    if (Case.bListWaitedBefore) List.Wait();
    FProbe Probe;
    FEvent Done(FALSE);
    FEvent* DonePtr = &Done;
    OnThisThreadWithinSeconds(120, "Rounds waited for through their notifier", [&] {
      for (int32 Round = 0; Round < Case.mRounds; ++Round) {
        if (Round % 3 == 2) std::this_thread::sleep_for(60us);
        FJobDesc Desc = MakeJob(CountAndSignalJob, &Probe);
        Desc.mNotifier = &DonePtr;
        List.Submit(&Desc);
        Done.Wait();
      }
    });
    EXPECT_EQ(Probe.mRan, Case.mRounds) << Case.mWorkers << " workers, list waited before: " << Case.bListWaitedBefore;
    List.Release();
    WorkerPoolStop();
  }
}

TEST_F(FWorkerPoolTest, ReleasedListsLeaveTheRegistry) {
  WorkerPoolStart(2);
  FJobListHandle First, Second, Third;
  JobListCreate(&First, 1);
  JobListCreate(&Second, 1);
  JobListCreate(&Third, 1);
  FProbe Probe;
  Submit(Second, CountJob, &Probe);
  Second.Release();  // the middle of the registry
  EXPECT_EQ(Second.mList, nullptr);
  EXPECT_EQ(Second.mRegistered, 0);
  EXPECT_EQ(Probe.mRan, 1);
  Third.Release();  // its head
  Second.Release();  // nothing left to release
  Second.Wait();
  Second.Barrier();
  WorkerPoolStop();  // must not touch the released lists
  First.Release();
}

TEST_F(FWorkerPoolTest, SingleThreadedModeRunsJobsOnTheSubmitter) {
  GThreadingSingleThreaded = TRUE;
  WorkerPoolStart(4);
  EXPECT_EQ(WorkerPoolGetWorkerCount(), 0);
  FJobListHandle List;
  JobListCreate(&List, 1);
  FProbe Probe;
  for (int32 Index = 0; Index < 3 * JOB_RING_SIZE; ++Index) {
    if (Index % 10 == 0) List.Barrier();
    Submit(List, CountJob, &Probe);
    EXPECT_EQ(Probe.mRan, Index + 1) << "each job runs before its Submit returns";
  }
  EXPECT_EQ(Probe.mLastThread, appGetCurrentThreadId());
  EXPECT_TRUE(JobListIsIdle(List));
  List.Wait();
  List.Release();
}

}  // namespace
