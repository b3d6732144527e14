// A cloud draw pass's ordering: 4,096 draw records sorted by the C library's qsort with the far-first
// and near-first comparators, as the clouds draw them, beside std::sort on a plain distance
// comparison (the anchor). Time per pass.
#include "GloamLocalizedCloudSorting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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

void BM_CloudDrawQsort(benchmark::State& _State) {
  const std::vector<FGloamCloudDrawRecord> Source = MakeRecords();
  std::vector<FGloamCloudDrawRecord> Records;
  const auto Compare = _State.range(0) ? CompareCloudDrawDistanceAscending : CompareCloudDrawDistanceDescending;
  for (auto _ : _State) {
    _State.PauseTiming();
    Records = Source;
    _State.ResumeTiming();
    std::qsort(Records.data(), Records.size(), sizeof(FGloamCloudDrawRecord), Compare);
    benchmark::DoNotOptimize(Records.data());
  }
  _State.SetLabel(_State.range(0) ? "near first" : "far first");
}
BENCHMARK(BM_CloudDrawQsort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
