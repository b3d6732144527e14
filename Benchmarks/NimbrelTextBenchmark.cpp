// The online library's formatter beside the C runtime's on a log line of ten arguments, and its
// hash map of 16 trees beside std::map on 10,000 64-bit keys.
#include "ZHashMap.h"
#include "ZStringBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

const char* const LineFormat =
    "Request %d of %s to %s:%d took %u ms, status %d, %lu bytes, retry %d of %d, id 0x%x";
// Keep this text the same as LineFormat, or the two benchmarks no longer format the same line.
const char* const LineFormatC =
    "Request %d of %s to %s:%d took %u ms, status %d, %lu bytes, retry %d of %d, id 0x%x";

void BM_LibraryFormat(benchmark::State& State) {
  // Built once outside the timed loop, so its construction is not measured; each pass only clears
  // and refills it.
  ZStringBuilder Builder(256);
  int Request = 0;
  for (auto _ : State) {
    Builder.Clear();
    Builder.FormatArgs(LineFormat, ++Request, "GetTopRankings", "services.example.test", 443, 120u, 200, 4096ul, 1, 3,
                       0xBEEFu);
    benchmark::DoNotOptimize(Builder.Data());
  }
}
BENCHMARK(BM_LibraryFormat);

void BM_Snprintf(benchmark::State& State) {
  // The finished line is under 130 characters, so snprintf never truncates it here.
  char Line[256];
  int Request = 0;
  for (auto _ : State) {
    snprintf(Line, sizeof(Line), LineFormatC, ++Request, "GetTopRankings", "services.example.test", 443, 120u, 200,
             4096ul, 1, 3, 0xBEEFu);
    benchmark::DoNotOptimize(Line);
  }
}
BENCHMARK(BM_Snprintf);

// A fixed seed gives both lookup benchmarks the same keys in the same order.
std::vector<uint64_t> Keys() {
  std::vector<uint64_t> Out;
  // The seed must not be zero: shifts and XORs of zero stay zero, and every key would be equal.
  // From any other seed this xorshift repeats only after 2^64 - 1 steps, so the 10,000 keys are
  // distinct.
  uint64_t Key = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 10000; ++i) {
    Key ^= Key << 13;
    Key ^= Key >> 7;
    Key ^= Key << 17;
    Out.push_back(Key);
  }
  return Out;
}

void BM_HashMapLookup(benchmark::State& State) {
  const std::vector<uint64_t> All = Keys();
  // With 16 trees, 10,000 keys average 625 to a tree.
  ZHashMap<uint64_t, int> Map(16);
  for (size_t i = 0; i < All.size(); ++i) Map.Insert(All[i], (int)i);
  size_t At = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Map.FindValue(All[At]));
    // Wraps by comparison, 9999 going back to 0, which keeps a division out of the timed loop.
    At = At + 1 == All.size() ? 0 : At + 1;
  }
}
BENCHMARK(BM_HashMapLookup);

void BM_StdMapLookup(benchmark::State& State) {
  const std::vector<uint64_t> All = Keys();
  std::map<uint64_t, int> Map;
  // Filled before timing starts, and every key later looked up is present, so only successful
  // finds are measured.
  for (size_t i = 0; i < All.size(); ++i) Map[All[i]] = (int)i;
  size_t At = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Map.find(All[At]));
    At = At + 1 == All.size() ? 0 : At + 1;
  }
}
BENCHMARK(BM_StdMapLookup);

}  // namespace

BENCHMARK_MAIN();
