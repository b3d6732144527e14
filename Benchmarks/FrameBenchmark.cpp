// One uncapped headless frame of the built-in map, as the main loop runs it (EngineLoopTick: the
// log flush, the frame time, the rendering fence, the job wait, the port's work, the engine's and
// the back end's ticks, the bookkeeping), beside its anchor, the frame's own work: the engine
// object's tick alone.
#include "LaunchEngineLoop.h"
#include "LaunchFrameTime.h"

#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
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

void BM_EngineLoopTick(benchmark::State& State) {
  FEngineLoop& Loop = StartedLoop();
  for (auto _ : State) EngineLoopTick(Loop);
}
BENCHMARK(BM_EngineLoopTick);

void BM_EngineTickAlone(benchmark::State& State) {
  StartedLoop();
  for (auto _ : State) {
    GFrameTime.Update();
    GEngine->Tick((FLOAT)GFrameTime.DeltaTime);
  }
}
BENCHMARK(BM_EngineTickAlone);

}  // namespace

BENCHMARK_MAIN();
