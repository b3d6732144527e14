// The smart-object parameter names and blackboard keys over 10,000 {key, qualifier} pairs, every
// pair cached once before the timing, beside a std::unordered_map lookup of the same pairs. Each
// iteration looks every pair up once.
#include "GameObjectsStart.h"
#include "GloamSmartObjectActionSupport.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnAnimTree.h"
#include "UnCString.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

constexpr int GPairCount = 10000;

struct FBenchPair {
  FName Key;
  FName Qualifier;
};

// 100 keys by 100 qualifiers, in a shuffled order so that neighbours in the list are not
// neighbours in the table.
const std::vector<FBenchPair>& GetPairs() {
  static const std::vector<FBenchPair> Pairs = [] {
    StartGameObjectSystem();
    std::vector<FBenchPair> Built;
    Built.reserve(GPairCount);
    for (int Index = 0; Index < GPairCount; ++Index) {
      const int Scrambled = (Index * 7919) % GPairCount;
      Built.push_back({FName(*FString::Printf(TEXT("mBenchKey%d"), Scrambled % 100)),
                       FName(*FString::Printf(TEXT("BenchGroup%d"), Scrambled / 100))});
    }
    return Built;
  }();
  return Pairs;
}

// A mesh whose tree asks for per-group names, so that every qualifier counts.
USkeletalMeshComponent* GetPerGroupMesh() {
  static USkeletalMeshComponent* Mesh = [] {
    GetPairs();
    auto* Built = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
    Built->AnimTreeTemplate = ConstructObject<UAnimTree>(UObject::GetTransientPackage());
    Built->AnimTreeTemplate->bExtendNameFromOwner = TRUE;
    Built->AddToRoot();
    return Built;
  }();
  return Mesh;
}

// items_per_second: lookups per second (its inverse is the time of one lookup).
void ReportPerLookup(benchmark::State& _State) { _State.SetItemsProcessed(_State.iterations() * GPairCount); }

void BM_ParameterNames(benchmark::State& _State) {
  const std::vector<FBenchPair>& Pairs = GetPairs();
  USkeletalMeshComponent* Mesh = GetPerGroupMesh();
  for (const FBenchPair& Pair : Pairs) GetSmartObjectParameterName(Pair.Key, Pair.Qualifier, Mesh);
  for (auto _ : _State) {
    for (const FBenchPair& Pair : Pairs) benchmark::DoNotOptimize(GetSmartObjectParameterName(Pair.Key, Pair.Qualifier, Mesh));
  }
  ReportPerLookup(_State);
}
BENCHMARK(BM_ParameterNames)->Unit(benchmark::kMicrosecond);

void BM_BlackboardKeys(benchmark::State& _State) {
  const std::vector<FBenchPair>& Pairs = GetPairs();
  for (const FBenchPair& Pair : Pairs) UGloamSmartObjectSystemComponent::GetBlackboardKey(Pair.Key, Pair.Qualifier, TRUE);
  for (auto _ : _State) {
    for (const FBenchPair& Pair : Pairs) {
      benchmark::DoNotOptimize(UGloamSmartObjectSystemComponent::GetBlackboardKey(Pair.Key, Pair.Qualifier, TRUE));
    }
  }
  ReportPerLookup(_State);
}
BENCHMARK(BM_BlackboardKeys)->Unit(benchmark::kMicrosecond);

// The same pairs in a standard hash map, with the engine's name hash.
struct FBenchPairHash {
  size_t operator()(const std::pair<FName, FName>& _Pair) const { return GetTypeHash(_Pair.first) * 31u + GetTypeHash(_Pair.second); }
};

void BM_UnorderedMapAnchor(benchmark::State& _State) {
  const std::vector<FBenchPair>& Pairs = GetPairs();
  std::unordered_map<std::pair<FName, FName>, FName, FBenchPairHash> Map;
  for (const FBenchPair& Pair : Pairs) {
    Map.emplace(std::make_pair(Pair.Key, Pair.Qualifier),
                FName(*FString::Printf(TEXT("//%s/SmartObject_%s"), *Pair.Qualifier.ToString(), *Pair.Key.ToString())));
  }
  for (auto _ : _State) {
    for (const FBenchPair& Pair : Pairs) benchmark::DoNotOptimize(Map.find(std::make_pair(Pair.Key, Pair.Qualifier))->second);
  }
  ReportPerLookup(_State);
}
BENCHMARK(BM_UnorderedMapAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
