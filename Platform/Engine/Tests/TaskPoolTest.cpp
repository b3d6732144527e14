// The task pool: work on its threads, its single-threaded mode, retracting and abandoning work.
#include "UnTaskPool.h"

#include "UnThreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Counts its own calls. Counter is shared between items and therefore atomic, while Ran and
// Abandoned are plain integers that may be read only once the pool has finished with the item.
class FCountingWork : public FQueuedWork {
public:
  std::atomic<int>* Counter;
  int Ran = 0;
  int Abandoned = 0;
  explicit FCountingWork(std::atomic<int>* InCounter) : Counter(InCounter) {}
  void DoThreadedWork() override {
    ++Ran;
    ++*Counter;
  }
  void Abandon() override { ++Abandoned; }
};

// Restores the core's threading mode.
class TaskPoolTest : public testing::Test {
protected:
  // Read when the fixture is built, before the test body changes the global mode.
  UBOOL bWasSingleThreaded = GThreadingSingleThreaded;
  void TearDown() override { GThreadingSingleThreaded = bWasSingleThreaded; }
};

TEST_F(TaskPoolTest, ThreadsRunEveryQueuedItemOnce) {
  GThreadingSingleThreaded = FALSE;
  FQueuedThreadPool Pool;
  ASSERT_TRUE(Pool.Create(3, TEXT("TestPool")));
  EXPECT_FALSE(Pool.Create(2)) << "running already";
  EXPECT_EQ(Pool.GetNumThreads(), 3);
  EXPECT_FALSE(Pool.IsSingleThreaded());

  std::atomic<int> Counter{0};
  // The pool is given raw pointers. Holding each item through a unique_ptr keeps its address fixed
  // while the vector grows.
  std::vector<std::unique_ptr<FCountingWork>> Work;
  for (int i = 0; i < 200; ++i) {
    Work.push_back(std::make_unique<FCountingWork>(&Counter));
    Pool.AddQueuedWork(Work.back().get());
  }
  // Must come before the checks: until the pool is idle, its threads may still be writing the
  // plain Ran counters.
  Pool.WaitForIdle();
  EXPECT_EQ(Counter.load(), 200);
  // The total alone could hide one item run twice and another skipped, so each item is checked
  // too.
  for (const auto& Item : Work) EXPECT_EQ(Item->Ran, 1);
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 0);
  EXPECT_EQ(Pool.GetNumRunningJobs(), 0);
  Pool.Destroy();
  EXPECT_FALSE(Pool.IsRunning());
}

TEST_F(TaskPoolTest, InSingleThreadedModeWorkWaitsForTheCallerInQueueOrder) {
  GThreadingSingleThreaded = TRUE;
  FQueuedThreadPool Pool;
  ASSERT_TRUE(Pool.Create(4));
  EXPECT_TRUE(Pool.IsSingleThreaded());
  // Four threads were asked for, but in this mode none are made and the queue waits for
  // ProcessQueuedWork.
  EXPECT_EQ(Pool.GetNumThreads(), 0);

  std::vector<int> Order;
  std::vector<std::unique_ptr<FAsyncWork>> Work;
  for (int i = 0; i < 4; ++i) {
    Work.push_back(std::make_unique<FAsyncWork>([&Order, i]() { Order.push_back(i); }));
    ASSERT_TRUE(Work.back()->StartBackgroundTask(&Pool));
  }
  EXPECT_FALSE(Work[0]->StartBackgroundTask(&Pool)) << "queued already";
  EXPECT_TRUE(Order.empty());
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 4);

  // The argument limits how many items run, and the result is how many did.
  EXPECT_EQ(Pool.ProcessQueuedWork(1), 1);
  EXPECT_EQ(Order, (std::vector<int>{0}));
  EXPECT_TRUE(Work[0]->IsDone());
  // Forcing one runs it now, out of the queue.
  Work[2]->EnsureCompletion();
  EXPECT_EQ(Order, (std::vector<int>{0, 2}));
  EXPECT_TRUE(Pool.RetractQueuedWork(Work[3].get()));
  // The second call fails because the item has already left the queue, so a caller can tell
  // whether it really took the work back.
  EXPECT_FALSE(Pool.RetractQueuedWork(Work[3].get()));
  // Of the four items, 0 has run, 2 was forced and 3 was retracted, which leaves item 1 alone.
  EXPECT_EQ(Pool.ProcessQueuedWork(), 1);
  EXPECT_EQ(Order, (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(Work[3]->IsDone());
  // A done item may run again.
  EXPECT_TRUE(Work[0]->StartSynchronousTask());
  EXPECT_EQ(Order, (std::vector<int>{0, 2, 1, 0}));
}

TEST_F(TaskPoolTest, DestroyAbandonsWhatHasNotStartedAndAStoppedPoolRunsWorkAtOnce) {
  GThreadingSingleThreaded = TRUE;
  std::atomic<int> Counter{0};
  FCountingWork First(&Counter);
  FCountingWork Second(&Counter);
  {
    FQueuedThreadPool Pool;
    ASSERT_TRUE(Pool.Create(2));
    Pool.AddQueuedWork(&First);
    // A null item is ignored and does not count as a queued job.
    Pool.AddQueuedWork(nullptr);
    EXPECT_EQ(Pool.GetNumQueuedJobs(), 1);
    // Abandon is called in place of DoThreadedWork, so an item that was queued hears about it
    // exactly once and does not run.
    Pool.Destroy();
    EXPECT_EQ(First.Abandoned, 1);
    EXPECT_EQ(First.Ran, 0);
    // Nothing waits forever on a pool that is not running.
    Pool.AddQueuedWork(&Second);
    // The stopped pool runs the item inside AddQueuedWork, on the calling thread.
    EXPECT_EQ(Second.Ran, 1);
  }

  // An abandoned asynchronous item can still be forced.
  FQueuedThreadPool Pool;
  ASSERT_TRUE(Pool.Create(1));
  int Runs = 0;
  FAsyncWork Work([&Runs]() { ++Runs; });
  ASSERT_TRUE(Work.StartBackgroundTask(&Pool));
  Pool.Destroy();
  EXPECT_TRUE(Work.IsAbandoned());
  EXPECT_FALSE(Work.IsDone());
  // The pool is gone for this item, so the work is done here by the caller, and only once.
  Work.EnsureCompletion();
  EXPECT_TRUE(Work.IsDone());
  EXPECT_EQ(Runs, 1);
}

TEST_F(TaskPoolTest, AnAsyncItemOnThreadsIsWaitedForByEnsureCompletion) {
  GThreadingSingleThreaded = FALSE;
  FQueuedThreadPool Pool;
  ASSERT_TRUE(Pool.Create(2));
  std::vector<std::unique_ptr<FAsyncWork>> Work;
  std::atomic<int> Sum{0};
  for (int i = 1; i <= 50; ++i) {
    Work.push_back(std::make_unique<FAsyncWork>([&Sum, i]() { Sum += i; }));
    ASSERT_TRUE(Work.back()->StartBackgroundTask(&Pool));
  }
  for (auto& Item : Work) {
    Item->EnsureCompletion();
    EXPECT_TRUE(Item->IsDone());
  }
  // The sum of 1 to 50 is 1275. A lost or repeated item would change it.
  EXPECT_EQ(Sum.load(), 50 * 51 / 2);
  // One destroyed while queued or running is retracted or waited for, never left behind.
  for (int i = 0; i < 20; ++i) {
    auto Item = std::make_unique<FAsyncWork>([&Sum]() { ++Sum; });
    // The item is destroyed at the end of each pass, perhaps before a thread has taken it.
    // Retracted items add nothing, so the sum may end anywhere from 1275 to 1295.
    Item->StartBackgroundTask(&Pool);
  }
  Pool.WaitForIdle();
  EXPECT_GE(Sum.load(), 50 * 51 / 2);
  EXPECT_LE(Sum.load(), 50 * 51 / 2 + 20);
}

}  // namespace
