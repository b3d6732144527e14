// The online library's JSON reader building the tree of a 1 MB reply of 10,000 entity objects,
// beside the engine's tokenizer (FJsonTokens) on the same text. The reader's allocations are
// counted through the library's allocator: one per text value and per array (the nodes and member
// tables go to the document's arena), never per character.
#include "Json.h"
#include "ZJson.h"
#include "ZObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

// The benchmark runs on one thread: a plain count keeps the counting cheap.
uint64_t GAllocations = 0;

void* CountedAllocate(uint64_t _Size, const char*) {
  ++GAllocations;
  return malloc(_Size ? _Size : 1);
}
void* CountedReallocate(void* _Block, uint64_t _Size, const char*) {
  ++GAllocations;
  return realloc(_Block, _Size ? _Size : 1);
}
void CountedFree(void* _Block) { free(_Block); }
const ZAllocator GCounted = {&CountedAllocate, &CountedReallocate, &CountedFree};

// {"d": {"results": [ ...10,000 entities... ], "__count": "10000"}}, about 1 MB.
const std::string& Reply() {
  static const std::string Text = [] {
    std::string Out = "{\"d\": {\"results\": [";
    for (int i = 0; i < 10000; ++i) {
      if (i) Out += ",";
      const std::string Id = std::to_string(i);
      Out += "{\"__metadata\": {\"uri\": \"E(" + Id + ")\"}, \"Id\": \"" + Id + "\", \"Name\": \"\\\"" + Id +
             "\\\"\", \"Score\": " + std::to_string(i * 7) + ", \"Tags\": [\"a\", \"b\"]}";
    }
    return Out + "], \"__count\": \"10000\"}}";
  }();
  return Text;
}

void BM_LibraryJsonTree(benchmark::State& State) {
  const std::string& Text = Reply();
  ZSetAllocator(&GCounted);
  uint64_t Allocations = 0;
  for (auto _ : State) {
    const uint64_t Before = GAllocations;
    ZJsonDocument* Document = new ZJsonDocument(Text.data(), Text.size());
    Allocations = GAllocations - Before;
    if (!Document->IsParsed()) State.SkipWithError("not parsed");
    benchmark::DoNotOptimize(Document->Count());
    // The tree's building is measured, not its release.
    State.PauseTiming();
    delete Document;
    State.ResumeTiming();
  }
  ZSetAllocator(nullptr);
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Text.size());
  State.counters["allocations_per_byte"] = (double)Allocations / (double)Text.size();
  State.counters["reply_bytes"] = (double)Text.size();
}
BENCHMARK(BM_LibraryJsonTree)->Unit(benchmark::kMillisecond);

void BM_EngineJsonTokens(benchmark::State& State) {
  const std::string& Text = Reply();
  FJsonTokens Tokens;
  for (auto _ : State) {
    if (!Tokens.Parse(Text.c_str())) State.SkipWithError("not parsed");
    benchmark::DoNotOptimize(Tokens.NumUsed());
  }
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Text.size());
}
BENCHMARK(BM_EngineJsonTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
