// The online library's JSON reader building the tree of a 1 MB reply of 10,000 entity objects,
// beside the engine's tokenizer (FJsonTokens) on the same text; and a collection reply of 10,000
// entities with typed members read into typed entities, beside the tree alone of the same text. The reader's allocations are
// counted through the library's allocator: one per text value and per array (the nodes and member
// tables go to the document's arena), never per character.
#include "Json.h"
#include "ZJson.h"
#include "ZMemoryBuffer.h"
#include "ZOEntity.h"
#include "ZOMetadata.h"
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

// A collection reply of 10,000 players under typed keys, about 1 MB.
const std::string& TypedReply() {
  static const std::string Text = [] {
    std::string Out = "{\"d\": {\"results\": [";
    for (int i = 0; i < 10000; ++i) {
      if (i) Out += ",";
      const std::string Id = std::to_string(i);
      Out += "{\"__metadata\": {\"uri\": \"http://127.0.0.1:8/game/Players('" + Id + "')\", \"type\": \"NS.Player\"}, "
             "\"s_id\": \"" + Id + "\", \"i32_score\": " + std::to_string(i * 7) + ", \"i64_total\": \"" +
             std::to_string(i * 1000003LL) + "\", \"f_ratio\": 0.5, \"b_done\": true, \"s_name\": \"Player " + Id + "\"}";
    }
    return Out + "], \"__count\": \"10000\"}}";
  }();
  return Text;
}

const char* const Metadata = R"J({"d": {"Schemas": [{"Namespace": "NS",
  "EntityTypes": [{"Name": "Player", "Key": ["s_id"], "Properties": [
    {"Name": "s_id", "Type": "Edm.String", "Nullable": "false"}, {"Name": "i32_score", "Type": "Edm.Int32", "Nullable": "true"}]}],
  "EntityContainers": [{"EntitySets": [{"Name": "Players", "EntityType": "NS.Player"}],
    "FunctionImports": [{"Name": "GetTopRankings", "ReturnType": "Collection(NS.Player)"}]}]}]}})J";

void Fill(ZMemoryBufferChain& _Chain, const std::string& _Text) {
  ZMemoryBuffer* Node = new ZMemoryBuffer;
  Node->Init((uint8_t*)_Text.data(), _Text.size(), _Text.size(), false);
  _Chain.AppendNode(Node);
}

void BM_LibraryTypedReplyTree(benchmark::State& State) {
  const std::string& Text = TypedReply();
  for (auto _ : State) {
    ZJsonDocument* Document = new ZJsonDocument(Text.data(), Text.size());
    if (!Document->IsParsed()) State.SkipWithError("not parsed");
    benchmark::DoNotOptimize(Document->Count());
    State.PauseTiming();
    delete Document;
    State.ResumeTiming();
  }
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Text.size());
}
BENCHMARK(BM_LibraryTypedReplyTree)->Unit(benchmark::kMillisecond);

void BM_LibraryEntityCollection(benchmark::State& State) {
  const std::string& Text = TypedReply();
  const std::string Description = Metadata;
  ZMemoryBufferChain MetadataBody;
  Fill(MetadataBody, Description);
  const ZUrl Service("http://127.0.0.1:8/game/");
  ZOMetadata Model(&MetadataBody, ZUrl("http://127.0.0.1:8/game/nb_GetServiceInfo"), &Service);
  if (!Model.IsValid()) State.SkipWithError("metadata not read");
  const ZUrl Url("http://127.0.0.1:8/game/GetTopRankings");
  const ZString ServiceText = Service.ToString();
  for (auto _ : State) {
    ZMemoryBufferChain Body;
    Fill(Body, Text);
    ZOEntityCollection* Collection = new ZOEntityCollection(&Body, Url, ServiceText, &Model);
    if (!Collection->IsValid() || Collection->GetCount() != 10000) State.SkipWithError("not read");
    benchmark::DoNotOptimize(Collection->GetEntity(9999));
    State.PauseTiming();
    delete Collection;
    State.ResumeTiming();
  }
  State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Text.size());
}
BENCHMARK(BM_LibraryEntityCollection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
