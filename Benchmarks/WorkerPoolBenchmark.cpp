// The worker pool's cost per job and per job list (submit, then wait), at 1, 2, 4 and 8 workers,
// beside the same work on oneTBB's task groups: empty jobs, jobs of some 2.8 us of arithmetic (the
// size of an animation job), and a list of one job. Both get that many worker threads beside the
// submitting one. TBB's waiter runs tasks while it waits, and so does the pool's on the game
// thread; the "OtherThread" runs wait on a thread that is not the game thread, which only waits.
// Each runs on a machine left as it is ("busy:0") and on one where as many other threads as there
// are processors never stop ("busy:1"), where threads that spin or yield while waiting take time
// from those with work, and a woken thread may wait long for a processor.
#include "WorkerPool.h"

#include "UnThreading.h"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Threads that keep every processor busy while they live.
class FBusyThreads {
 public:
  explicit FBusyThreads(bool _bOn) {
    const unsigned Count = _bOn ? std::thread::hardware_concurrency() : 0;
    for (unsigned Index = 0; Index < Count; ++Index) {
      mThreads.emplace_back([this] {
        unsigned Work = 0;
        while (!mbStop.load(std::memory_order_relaxed)) benchmark::DoNotOptimize(++Work);
      });
    }
  }
  ~FBusyThreads() {
    mbStop = true;
    for (std::thread& Thread : mThreads) Thread.join();
  }

 private:
  std::atomic<bool> mbStop{false};
  std::vector<std::thread> mThreads;
};

// Below the ring's size, so the submitter never waits for room.
constexpr int kJobsPerList = 200;

void EmptyJob(FJobDesc*) {}

// A dependent chain of multiply-adds: some 2.8 us on one core of this machine.
constexpr int kWorkSteps = 2000;
FORCEINLINE void Work() {
  uint64 Value = 1;
  benchmark::DoNotOptimize(Value);
  for (int Step = 0; Step < kWorkSteps; ++Step) Value = Value * 6364136223846793005ull + 1442695040888963407ull;
  benchmark::DoNotOptimize(Value);
}
void WorkJob(FJobDesc*) { Work(); }

// Makes the benchmark's thread the game thread, or another thread the game thread.
void SetGameThread(bool bThisThread) {
  if (bThisThread) {
    appSetGameThread();
  } else {
    std::thread([] { appSetGameThread(); }).join();
  }
}

void SetPerJobCounter(benchmark::State& State, int JobsPerIteration) {
  State.SetItemsProcessed(State.iterations() * JobsPerIteration);
  State.counters["per_job"] = benchmark::Counter((double)JobsPerIteration,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PoolJobs(benchmark::State& State, int JobsPerIteration, FJobEntry Entry, bool bGameThread) {
  FBusyThreads Busy(State.range(1) != 0);
  SetGameThread(bGameThread);
  WorkerPoolStart((int32)State.range(0));
  FJobListHandle List;
  JobListCreate(&List, 1);
  FJobDesc Desc;
  Desc.mEntry = Entry;
  for (auto _ : State) {
    for (int Index = 0; Index < JobsPerIteration; ++Index) List.Submit(&Desc);
    List.Wait();
  }
  List.Release();
  WorkerPoolStop();
  SetGameThread(true);
  SetPerJobCounter(State, JobsPerIteration);
}

template <class TaskT> void BM_TbbJobs(benchmark::State& State, int JobsPerIteration, const TaskT& Task) {
  FBusyThreads Busy(State.range(1) != 0);
  tbb::task_arena Arena((int)State.range(0) + 1, 1);
  Arena.execute([&] {
    tbb::task_group Group;
    for (auto _ : State) {
      for (int Index = 0; Index < JobsPerIteration; ++Index) Group.run(Task);
      Group.wait();
    }
  });
  SetPerJobCounter(State, JobsPerIteration);
}

void BM_PoolEmptyJob(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, &EmptyJob, true); }
void BM_PoolEmptyJobOtherThread(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, &EmptyJob, false); }
void BM_TbbEmptyJob(benchmark::State& State) { BM_TbbJobs(State, kJobsPerList, [] {}); }
void BM_PoolWorkJob(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, &WorkJob, true); }
void BM_PoolWorkJobOtherThread(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, &WorkJob, false); }
void BM_TbbWorkJob(benchmark::State& State) { BM_TbbJobs(State, kJobsPerList, [] { Work(); }); }
void BM_PoolJobList(benchmark::State& State) { BM_PoolJobs(State, 1, &EmptyJob, true); }
void BM_PoolJobListOtherThread(benchmark::State& State) { BM_PoolJobs(State, 1, &EmptyJob, false); }
void BM_TbbJobList(benchmark::State& State) { BM_TbbJobs(State, 1, [] {}); }

// The work job alone, on this thread: what 2.8 us means here.
void BM_WorkAlone(benchmark::State& State) {
  for (auto _ : State) Work();
}

}  // namespace

#define LOADS ArgNames({"workers", "busy"})->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->UseRealTime()
BENCHMARK(BM_PoolEmptyJob)->LOADS;
BENCHMARK(BM_PoolEmptyJobOtherThread)->LOADS;
BENCHMARK(BM_TbbEmptyJob)->LOADS;
BENCHMARK(BM_PoolWorkJob)->LOADS;
BENCHMARK(BM_PoolWorkJobOtherThread)->LOADS;
BENCHMARK(BM_TbbWorkJob)->LOADS;
BENCHMARK(BM_PoolJobList)->LOADS;
BENCHMARK(BM_PoolJobListOtherThread)->LOADS;
BENCHMARK(BM_TbbJobList)->LOADS;
BENCHMARK(BM_WorkAlone);

BENCHMARK_MAIN();
