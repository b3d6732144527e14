// JSON: tokenising and reading documents of many small objects, beside the bare tokenizer on the
// same text, over a range of sizes to show that parsing stays linear; and writing.
#include "Json.h"

#include <benchmark/benchmark.h>

#define JSMN_STATIC
#include <jsmn.h>

#include <string>
#include <vector>

namespace {

// A reply-like document: an array of small records, about Bytes long.
std::string MakeDocument(size_t Bytes) {
  std::string Text = "[";
  // The size is tested before a record is added, so the text passes Bytes by up to one whole
  // record; zero gives "[]".
  for (INT i = 0; Text.size() < Bytes; ++i) {
    if (i) Text += ',';
    Text += "{\"id\":" + std::to_string(i) + ",\"name\":\"player_" + std::to_string(i) +
            "\",\"score\":" + std::to_string(i % 1000) + ".5,\"alive\":" + (i % 3 ? "true" : "false") +
            ",\"tags\":[\"a\",\"b\\n\"],\"pos\":{\"x\":1,\"y\":-2}}";
  }
  Text += "]";
  return Text;
}

// Nested 128 deep, again and again: the most the tokenizer is allowed to spend per byte.
std::string MakeDeepDocument(size_t Bytes) {
  // One block is 257 characters, and the joining space makes 258 per repeat. For 2 << 20 bytes
  // that takes 8,129 blocks, each a separate root value in the same text.
  const std::string One = std::string(128, '[') + "1" + std::string(128, ']');
  std::string Text;
  while (Text.size() < Bytes) Text += (Text.empty() ? "" : " ") + One;
  return Text;
}

// Builds the text for a size once, so benchmarks given the same size work on identical input. The
// returned reference holds only until a call with a new size, since growing the vector may move
// the strings; each caller asks once and finishes with it.
const std::string& Document(size_t Bytes) {
  static std::vector<std::pair<size_t, std::string>> Cache;
  for (const auto& Entry : Cache) {
    if (Entry.first == Bytes) return Entry.second;
  }
  Cache.emplace_back(Bytes, MakeDocument(Bytes));
  return Cache.back().second;
}

void BM_Parse(benchmark::State& State) {
  const std::string& Text = Document((size_t)State.range(0));
  FJsonTokens Tokens;
  for (auto _ : State) benchmark::DoNotOptimize(Tokens.Parse(Text.c_str()));
  State.SetBytesProcessed(State.iterations() * (int64_t)Text.size());
  State.counters["tokens"] = (double)Tokens.NumUsed();
}

// The bare tokenizer with all the slots it needs up front.
void BM_RawJsmn(benchmark::State& State) {
  const std::string& Text = Document((size_t)State.range(0));
  jsmn_parser Parser;
  jsmn_init(&Parser);
  // With a null token array jsmn only counts the tokens, which sizes Slots exactly for the timed
  // passes.
  const int Count = jsmn_parse(&Parser, Text.c_str(), Text.size(), nullptr, 0);
  std::vector<jsmntok_t> Slots((size_t)Count);
  for (auto _ : State) {
    // The parser keeps its position in the text, so without this reset the next pass would begin
    // where the last one ended.
    jsmn_init(&Parser);
    benchmark::DoNotOptimize(jsmn_parse(&Parser, Text.c_str(), Text.size(), Slots.data(), (unsigned)Slots.size()));
  }
  State.SetBytesProcessed(State.iterations() * (int64_t)Text.size());
}

// Folds the fields it reads into one sum, so no look-up can be dropped as unused. Record 0 adds 0
// + 8 ("player_0") + 0 (0.5 truncated) + 0 (false) - 2 = 6.
INT ReadRecords(const FJsonTokens& Tokens) {
  INT Sum = 0;
  for (FJsonArrayIterator It(FJsonValue(Tokens, TRUE)); !It.IsDone(); It.Next()) {
    const FJsonValue& Record = It.GetValue();
    Sum += Record.GetMember("id").GetInt();
    Sum += Record.GetMember("name").GetString().Len();
    Sum += (INT)Record.GetMember("score").GetFloat();
    Sum += Record.GetMember("alive").GetBool();
    Sum += Record.GetMember("pos").GetMember("y").GetInt();
  }
  return Sum;
}

void BM_ParseAndRead(benchmark::State& State) {
  const std::string& Text = Document((size_t)State.range(0));
  FJsonTokens Tokens;
  for (auto _ : State) {
    Tokens.Parse(Text.c_str());
    benchmark::DoNotOptimize(ReadRecords(Tokens));
  }
  State.SetBytesProcessed(State.iterations() * (int64_t)Text.size());
}

void BM_Read(benchmark::State& State) {
  const std::string& Text = Document((size_t)State.range(0));
  FJsonTokens Tokens;
  // Parsed once outside the loop, so only the look-ups are timed.
  Tokens.Parse(Text.c_str());
  for (auto _ : State) benchmark::DoNotOptimize(ReadRecords(Tokens));
  State.SetBytesProcessed(State.iterations() * (int64_t)Text.size());
}

void BM_ParseDeep(benchmark::State& State) {
  const std::string Text = MakeDeepDocument((size_t)State.range(0));
  FJsonTokens Tokens;
  for (auto _ : State) benchmark::DoNotOptimize(Tokens.Parse(Text.c_str()));
  State.SetBytesProcessed(State.iterations() * (int64_t)Text.size());
}

void BM_Write(benchmark::State& State) {
  const INT Records = (INT)State.range(0);
  int64_t Bytes = 0;
  for (auto _ : State) {
    FJsonWriter Writer(1 << 16);
    Writer.BeginArray();
    for (INT i = 0; i < Records; ++i) {
      Writer.AddObject().WriteIntField("id", i).WriteStringField("name", "player\n").WriteFloatField("score", 0.5f);
      // The first EndObject closes "pos", the second the record that AddObject opened.
      Writer.WriteBoolField("alive", TRUE).BeginObjectField("pos").WriteIntField("x", 1).EndObject().EndObject();
    }
    Writer.EndArray();
    // The output's length is known only after writing, so the bytes are added up each pass.
    Bytes += Writer.GetText().Len();
    benchmark::DoNotOptimize(*Writer.GetText());
  }
  State.SetBytesProcessed(Bytes);
}

}  // namespace

// Each size is four times the last, so linear parsing shows as a steady byte rate.
BENCHMARK(BM_Parse)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawJsmn)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
// About 20,000 records, whose ids sum to roughly 200 million; at 16 << 20 the sum would overflow a
// 32-bit INT.
BENCHMARK(BM_ParseAndRead)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDeep)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
// The argument here counts records, not bytes.
BENCHMARK(BM_Write)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
