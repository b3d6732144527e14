// The worker pool's cost per empty job and per job list (submit, then wait), at 1, 2, 4 and 8
// workers, beside the same work on oneTBB's task groups. Both get that many worker threads beside
// the submitting one (which TBB also lets run tasks while it waits). Each runs on a machine left as
// it is ("busy:0") and on one where as many other threads as there are processors never stop
// ("busy:1"), where threads that spin while waiting take time from those with work.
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

void SetPerJobCounter(benchmark::State& State, int JobsPerIteration) {
  State.SetItemsProcessed(State.iterations() * JobsPerIteration);
  State.counters["per_job"] = benchmark::Counter((double)JobsPerIteration,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// On the game thread's animation list the wait runs the list's jobs itself, as the frame's wait
// does; on any other list it leaves them to the workers.
void BM_PoolJobs(benchmark::State& State, int JobsPerIteration, bool bAnimationList) {
  FBusyThreads Busy(State.range(1) != 0);
  appSetGameThread();
  WorkerPoolStart((int32)State.range(0));
  FJobListHandle OtherList;
  FJobListHandle& List = bAnimationList ? GAnimationJobList : OtherList;
  JobListCreate(&List, 1);
  FJobDesc Desc;
  Desc.mEntry = &EmptyJob;
  for (auto _ : State) {
    for (int Index = 0; Index < JobsPerIteration; ++Index) List.Submit(&Desc);
    List.Wait();
  }
  List.Release();
  WorkerPoolStop();
  SetPerJobCounter(State, JobsPerIteration);
}

void BM_TbbJobs(benchmark::State& State, int JobsPerIteration) {
  FBusyThreads Busy(State.range(1) != 0);
  tbb::task_arena Arena((int)State.range(0) + 1, 1);
  Arena.execute([&] {
    tbb::task_group Group;
    for (auto _ : State) {
      for (int Index = 0; Index < JobsPerIteration; ++Index) Group.run([] {});
      Group.wait();
    }
  });
  SetPerJobCounter(State, JobsPerIteration);
}

void BM_PoolEmptyJob(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, true); }
void BM_PoolEmptyJobOtherList(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList, false); }
void BM_TbbEmptyJob(benchmark::State& State) { BM_TbbJobs(State, kJobsPerList); }
void BM_PoolJobList(benchmark::State& State) { BM_PoolJobs(State, 1, true); }
void BM_PoolJobListOtherList(benchmark::State& State) { BM_PoolJobs(State, 1, false); }
void BM_TbbJobList(benchmark::State& State) { BM_TbbJobs(State, 1); }

}  // namespace

#define LOADS ArgNames({"workers", "busy"})->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->UseRealTime()
BENCHMARK(BM_PoolEmptyJob)->LOADS;
BENCHMARK(BM_PoolEmptyJobOtherList)->LOADS;
BENCHMARK(BM_TbbEmptyJob)->LOADS;
BENCHMARK(BM_PoolJobList)->LOADS;
BENCHMARK(BM_PoolJobListOtherList)->LOADS;
BENCHMARK(BM_TbbJobList)->LOADS;

BENCHMARK_MAIN();
