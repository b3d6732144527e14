// A cloud draw pass's ordering: 4,096 draw records sorted far first and near first, as the clouds
// draw them (SortCloudDrawRecords: unordered distances last, ties by cell), beside std::sort on a
// plain distance comparison (the anchor). Time per pass.
#include "GloamLocalizedCloudSorting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int NumRecords = 4096;

std::vector<FGloamCloudDrawRecord> MakeRecords() {
  std::mt19937 Random(7);
  std::uniform_real_distribution<float> Distance(0.f, 4.0e6f);
  std::vector<FGloamCloudDrawRecord> Records(NumRecords);
  for (int Index = 0; Index < NumRecords; ++Index) Records[Index] = {Index, Distance(Random)};
  return Records;
}

void BM_CloudDrawSort(benchmark::State& _State) {
  const std::vector<FGloamCloudDrawRecord> Source = MakeRecords();
  TArray<FGloamCloudDrawRecord> Records;
  const INT Pass = _State.range(0) ? CLOUDPASS_Near : CLOUDPASS_Far;
  for (auto _ : _State) {
    _State.PauseTiming();
    Records.Reset();
    for (const FGloamCloudDrawRecord& Record : Source) Records.AddItem(Record);
    _State.ResumeTiming();
    SortCloudDrawRecords(Records, Pass);
    benchmark::DoNotOptimize(Records.GetData());
  }
  _State.SetLabel(_State.range(0) ? "near first" : "far first");
}
BENCHMARK(BM_CloudDrawSort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CloudDrawStdSortAnchor(benchmark::State& _State) {
  const std::vector<FGloamCloudDrawRecord> Source = MakeRecords();
  std::vector<FGloamCloudDrawRecord> Records;
  for (auto _ : _State) {
    _State.PauseTiming();
    Records = Source;
    _State.ResumeTiming();
    std::sort(Records.begin(), Records.end(), [](const FGloamCloudDrawRecord& _A, const FGloamCloudDrawRecord& _B) {
      return _A.DistanceSquared > _B.DistanceSquared;
    });
    benchmark::DoNotOptimize(Records.data());
  }
}
BENCHMARK(BM_CloudDrawStdSortAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
