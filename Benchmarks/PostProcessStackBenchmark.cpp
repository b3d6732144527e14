// The post-process stack's frame: Update with 64 live entries of three layers each, spread over
// the eighteen kinds (every other entry blending in, so half the layers are faded), beside a loop
// that only copies each of those layers' records into a settings block once. Update must stay
// within 3x the copy loop, and once the lists have settled it allocates nothing (the "allocs"
// counter, per iteration, stays 0).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamPostProcessEffectManager.h"
#include "UnObjPackage.h"

#include <benchmark/benchmark.h>

namespace {

constexpr INT EntryCount = 64;
constexpr INT LayersPerEntry = 3;

// Every kind: its group in the settings block and its list in the manager.
#define GLOAM_FOR_EACH_KIND(X)                                                                              \
  X(Blind) X(ColorCorrection) X(Cloak) X(CloakChase) X(CloakDamage) X(DOF) X(DOFSimple) X(Lens) X(Eye)    \
  X(EyeFadeDistance) X(MotionBlur) X(MotionBlurFake) X(Radialblur) X(Wind) X(Fog) X(ProxyLight) X(Pan) X(Bloom)

// The field a kind counts its layers by.
template <class TRecord> FLOAT* WeightOf(TRecord& _Record) { return &_Record.Weight; }
FLOAT* WeightOf(FGloamPostProcessCloakDamageParams& _Record) { return &_Record.Values[0]; }

// The block with the groups of kinds _First .. _First + 2 (wrapping) switched on.
FPostProcessSettings ThreeKindsOn(INT _First) {
  FPostProcessSettings Block;
  INT Kind = 0;
  auto On = [&](DWORD& _Flags, FLOAT& _Weight) {
    const INT Offset = (Kind++ - _First + CAMEFFECT_Count) % CAMEFFECT_Count;
    // Off otherwise: a fresh block has its eye fade distance on.
    _Flags = Offset < LayersPerEntry ? 1 : 0;
    _Weight = 0.5f;
  };
#define GLOAM_SWITCH_ON(Name) On(Block.Name.Flags, *WeightOf(Block.Name));
  GLOAM_FOR_EACH_KIND(GLOAM_SWITCH_ON)
#undef GLOAM_SWITCH_ON
  return Block;
}

struct FStack {
  FGloamPostProcessEffectManager Manager;
  UObject* ViewContext = nullptr;

  FStack() {
    StartGameObjectSystem();
    ViewContext = ConstructObject<UGloamPostProcessEffectDesc>(UObject::GetTransientPackage());
    ViewContext->AddToRoot();
    for (INT Index = 0; Index < EntryCount; ++Index) {
      // Blending in for far longer than the benchmark runs, half-way in: a steady fade.
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = (Index & 1) ? 1.0e7f : 0.f;
      Params.Priority = Index % 7;
      INT Handle = -1;
      Manager.AddEffect(Handle, nullptr, Params);
      Manager.FindEffect(Handle)->mTime = (Index & 1) ? 5.0e6f : 0.f;
      BuildCameraEffectStack(Manager, Handle, ThreeKindsOn(Index * LayersPerEntry % CAMEFFECT_Count), TRUE);
    }
  }
  ~FStack() { ViewContext->RemoveFromRoot(); }
};

void BM_StackUpdate(benchmark::State& _State) {
  FStack Stack;
  FPostProcessSettings Block;
  Stack.Manager.Update(0.f, Stack.ViewContext, Block);  // the lists settle
  const long long Before = GAllocations.load();
  for (auto _ : _State) {
    Block = FPostProcessSettings();
    Stack.Manager.Update(0.f, Stack.ViewContext, Block);
    benchmark::DoNotOptimize(&Block);
  }
  _State.counters["allocs"] =
      benchmark::Counter(static_cast<double>(GAllocations.load() - Before), benchmark::Counter::kAvgIterations);
  _State.counters["layers"] = static_cast<double>(EntryCount * LayersPerEntry);
}

// Each of the same layers' records copied into its group once, nothing else.
void BM_CopyLayersIntoBlock(benchmark::State& _State) {
  FStack Stack;
  FPostProcessSettings Block;
  for (auto _ : _State) {
    Block = FPostProcessSettings();
#define GLOAM_COPY_LIST(Name) \
  for (const auto& Layer : Stack.Manager.m##Name##Layers) Block.Name = Layer.mParams;
    GLOAM_FOR_EACH_KIND(GLOAM_COPY_LIST)
#undef GLOAM_COPY_LIST
    benchmark::DoNotOptimize(&Block);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_StackUpdate);
BENCHMARK(BM_CopyLayersIntoBlock);

BENCHMARK_MAIN();
