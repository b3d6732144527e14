// The worker pool's cost per empty job and per job list (submit, then wait), at 1, 2, 4 and 8
// workers, beside the same work on oneTBB's task groups. Both get that many worker threads beside
// the submitting one (which TBB also lets run tasks while it waits).
#include "WorkerPool.h"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace {

// Below the ring's size, so the submitter never waits for room.
constexpr int kJobsPerList = 200;

void EmptyJob(FJobDesc*) {}

void SetPerJobCounter(benchmark::State& State, int JobsPerIteration) {
  State.SetItemsProcessed(State.iterations() * JobsPerIteration);
  State.counters["per_job"] = benchmark::Counter((double)JobsPerIteration,
                                                 benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PoolJobs(benchmark::State& State, int JobsPerIteration) {
  WorkerPoolStart((int32)State.range(0));
  FJobListHandle List;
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

void BM_PoolEmptyJob(benchmark::State& State) { BM_PoolJobs(State, kJobsPerList); }
void BM_TbbEmptyJob(benchmark::State& State) { BM_TbbJobs(State, kJobsPerList); }
void BM_PoolJobList(benchmark::State& State) { BM_PoolJobs(State, 1); }
void BM_TbbJobList(benchmark::State& State) { BM_TbbJobs(State, 1); }

}  // namespace

BENCHMARK(BM_PoolEmptyJob)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(BM_TbbEmptyJob)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(BM_PoolJobList)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();
BENCHMARK(BM_TbbJobList)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

BENCHMARK_MAIN();
