// One uncapped headless frame of the built-in map, as the main loop runs it (EngineLoopTick: the
// log flush, the frame time, the rendering fence, the job wait, the port's work, the engine's and
// the back end's ticks, the bookkeeping), beside its anchor, the frame's own work: the engine
// object's tick alone. Each runs with the map alone ("extra:0") and with 50,000 more objects
// loaded that are not in the world ("extra:50000": components never attached, as a loaded
// package's would be), which a frame should not pay for.
#include "LaunchEngineLoop.h"
#include "LaunchFrameTime.h"

#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "WinSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The program's start-up once, without a rendering thread, and with no frame-rate limit.
FEngineLoop& StartedLoop() {
  static FEngineLoop* Loop = [] {
    setenv("GLOAM_REGISTRY_FILE", ":memory:", 1);
    SetCommandLineOverride("Gloam -NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES");
    FEngineLoop* Started = new FEngineLoop();
    if (Started->PreInit(TEXT("-NOLAUNCHER -ONETHREAD -NOSTARTUPMOVIES")) != 0 || Started->Init() != 0) abort();
    GEngine->bSmoothFrameRate = FALSE;
    return Started;
  }();
  return *Loop;
}

// At least Count objects beside the map's, kept from collection: one in ten a skeletal mesh
// component, the others collision cylinders, none attached.
void LoadExtraObjects(INT Count) {
  static UPackage* Package = nullptr;
  static INT Loaded = 0;
  if (Loaded >= Count) return;
  if (!Package) {
    Package = UPackage::CreatePackage(TEXT("FrameBenchmarkExtras"));
    Package->AddToRoot();
  }
  for (; Loaded < Count; ++Loaded) {
    UObject* Object = Loaded % 10 == 0 ? (UObject*)ConstructObject<USkeletalMeshComponent>(Package)
                                       : (UObject*)ConstructObject<UCylinderComponent>(Package);
    Object->AddToRoot();
  }
}

void BM_EngineLoopTick(benchmark::State& State) {
  FEngineLoop& Loop = StartedLoop();
  LoadExtraObjects((INT)State.range(0));
  for (auto _ : State) EngineLoopTick(Loop);
}

void BM_EngineTickAlone(benchmark::State& State) {
  StartedLoop();
  LoadExtraObjects((INT)State.range(0));
  for (auto _ : State) {
    GFrameTime.Update();
    GEngine->Tick((FLOAT)GFrameTime.DeltaTime);
  }
}

// The extra objects stay once loaded: every run without them goes first.
BENCHMARK(BM_EngineLoopTick)->ArgName("extra")->Arg(0);
BENCHMARK(BM_EngineTickAlone)->ArgName("extra")->Arg(0);
BENCHMARK(BM_EngineLoopTick)->ArgName("extra")->Arg(50000);
BENCHMARK(BM_EngineTickAlone)->ArgName("extra")->Arg(50000);

}  // namespace

BENCHMARK_MAIN();
