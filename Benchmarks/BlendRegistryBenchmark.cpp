// The blend registry with 1,000 (and 10 and 10,000) running blends: a start that adds a record
// (and purges first) followed by a cut that frees it, and an advance of a running blend, beside a
// bare std::unordered_map insert and erase, and find (alone and with the same cubic evaluation),
// of the same records. The purge's cost must not follow the running blends: the start stays within
// a few times the bare map's at every count.
#include "Camera/BlendedValues.h"
#include "Interactions/ActiveBlendRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Blends halfway through a time that outlasts the benchmark (early in a long blend the curve's
// powers of t are denormal numbers, which no game blend meets).
std::vector<FBlendedFloat> MakeRunning(int _Count) {
  std::vector<FBlendedFloat> Running(static_cast<size_t>(_Count));
  for (FBlendedFloat& Each : Running) {
    BlendedFloatStart(Each, 1.f, 2.0e4f, 0.f, FALSE);
    BlendedFloatUpdate(Each, 1.0e4f);
  }
  return Running;
}

void BM_BlendStartAndCut(benchmark::State& _State) {
  std::vector<FBlendedFloat> Running = MakeRunning(static_cast<int>(_State.range(0)));
  FBlendedFloat Holder;
  FLOAT Target = 0.f;
  for (auto _ : _State) {
    BlendedFloatStart(Holder, Target += 1.f, 1.f, 0.f, FALSE);
    BlendedFloatSet(Holder, Target, 0.f);
    benchmark::DoNotOptimize(Holder.Value);
  }
  _State.counters["live"] = static_cast<double>(GetNumActiveBlends());
}

void BM_BlendAdvance(benchmark::State& _State) {
  std::vector<FBlendedFloat> Running = MakeRunning(static_cast<int>(_State.range(0)));
  size_t Next = 0;
  for (auto _ : _State) {
    FBlendedFloat& Each = Running[Next];
    Next = Next + 1 == Running.size() ? 0 : Next + 1;
    BlendedFloatUpdate(Each, 1.0e-6f);
    benchmark::DoNotOptimize(Each.Value);
  }
}

// The same records in a bare map.
struct FBareMap {
  std::unordered_map<INT, std::unique_ptr<FActiveBlend>> Entries;
  INT NextId = 0;
  explicit FBareMap(int _Count) {
    for (int Index = 0; Index < _Count; ++Index) Entries.emplace(NextId++, std::make_unique<TActiveBlend<FLOAT>>());
  }
};

void BM_BareMapInsertAndErase(benchmark::State& _State) {
  FBareMap Map(static_cast<int>(_State.range(0)));
  for (auto _ : _State) {
    auto* Record = new TActiveBlend<FLOAT>();
    Record->Duration = 1.f;
    const INT Id = Map.NextId++;
    Map.Entries.emplace(Id, std::unique_ptr<FActiveBlend>(Record));
    Map.Entries.erase(Id);
    benchmark::DoNotOptimize(Map.Entries.size());
  }
}

void BM_BareMapFind(benchmark::State& _State) {
  const int Count = static_cast<int>(_State.range(0));
  FBareMap Map(Count);
  INT Next = 0;
  for (auto _ : _State) {
    const auto Found = Map.Entries.find(Next);
    Next = Next + 1 == Count ? 0 : Next + 1;
    benchmark::DoNotOptimize(Found->second->Elapsed += 1.0e-6f);
  }
}

// The bare find with the same cubic evaluation an advance makes: what the registry adds on top.
void BM_BareMapFindAndHermite(benchmark::State& _State) {
  const int Count = static_cast<int>(_State.range(0));
  FBareMap Map(Count);
  for (auto& Each : Map.Entries) {
    auto* Record = static_cast<TActiveBlend<FLOAT>*>(Each.second.get());
    Record->Duration = 2.0e4f;
    Record->Elapsed = 1.0e4f;
    Record->TargetValue = 1.f;
  }
  INT Next = 0;
  FLOAT Value = 0.f, Rate = 0.f;
  for (auto _ : _State) {
    const auto Found = Map.Entries.find(Next);
    Next = Next + 1 == Count ? 0 : Next + 1;
    const auto* Record = static_cast<const TActiveBlend<FLOAT>*>(Found->second.get());
    const FLOAT D = Record->Duration, T = Record->Elapsed / D;
    Value = BlendHermiteValue<FLOAT>(Record->StartValue, Record->StartRate * D, Record->TargetValue, Record->TargetRate * D, T);
    Rate = BlendHermiteRate<FLOAT>(Record->StartValue, Record->StartRate * D, Record->TargetValue, Record->TargetRate * D, T) / D;
    benchmark::DoNotOptimize(Value);
    benchmark::DoNotOptimize(Rate);
  }
}

}  // namespace

BENCHMARK(BM_BlendStartAndCut)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareMapInsertAndErase)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BlendAdvance)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareMapFind)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_BareMapFindAndHermite)->Arg(10)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
