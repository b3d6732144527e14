// One scene pass of 4,000 static draws (each setting its depth state, as the static draw lists draw
// them, grouped by drawing policy) on the Direct3D 11 back end: issued straight to the immediate
// context (the anchor); recorded by a software recorder and replayed onto the immediate context in
// list order (at most 1.5x the anchor); and the recording half alone, the pass shared by 1 or 2
// recording threads (with 2, at most 0.7x of one thread's). Wall time per pass.
#include "D3D11Drv.h"
#include "NullRHI.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "RHICommandRecorder.h"
#include "SceneRenderingStates.h"
#include "UnSceneRendering.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int NumDraws = 4000;
constexpr int PassList = 9;  // the base pass's static list

std::vector<FSceneDrawElement> MakeElements() {
  std::vector<FSceneDrawElement> Elements(NumDraws);
  for (int Index = 0; Index < NumDraws; ++Index) {
    Elements[Index].PrimitiveIndex = Index;
    Elements[Index].NumPrimitives = 12 + Index % 64;
    // A third was drawn in the prepass and is tested Equal in the base pass; the static draw list
    // holds them together, as it groups its elements by drawing policy.
    Elements[Index].DrawFlags = Index < NumDraws / 3 ? (DWORD)SMEF_DepthPrepass : 0u;
  }
  return Elements;
}

// The back end, installed once for the program, with a viewport whose presents end the frames.
struct FBackEnd {
  FBackEnd() {
    // Two recording threads share a pass: the back end makes the contexts of the count it is
    // created with (pre-initialisation, which sets it from the hardware threads, does not run here).
    RenderContextCount = 2;
    CreateD3D11RenderBackEnd();
    Viewport = RHICreateViewport(nullptr, 1280, 720, FALSE);
    // The states exist before the first pass, as in a running game.
    for (int Index = 0; Index < CDS_Num; ++Index) GetCommonDepthStencilState(Index);
  }
  // Draw records are kept per frame: each pass is a frame, ended outside the timing.
  void EndFrame() {
    RHIBeginDrawingViewport(Viewport);
    RHIEndDrawingViewport(Viewport, TRUE, FALSE);
  }
  FThreadRenderContext* Immediate() const { return GDynamicRHI->GetThreadRenderContext(0); }
  FRecordingThreadRenderContext* Recorder(int _Thread) const {
    return static_cast<FRecordingThreadRenderContext*>(GDynamicRHI->GetThreadRenderContext(MaxSceneRecordingThreads + _Thread));
  }
  FViewportRHIRef Viewport;
};

FBackEnd& BackEnd() {
  static FBackEnd Instance;
  return Instance;
}

void DrawRange(const std::vector<FSceneDrawElement>& _Elements, int _Begin, int _End) {
  for (int Index = _Begin; Index < _End; ++Index) DrawStaticMeshElement(_Elements[Index]);
}

void BM_ScenePassImmediate(benchmark::State& _State) {
  FBackEnd& Device = BackEnd();
  const std::vector<FSceneDrawElement> Elements = MakeElements();
  FPerThreadRenderState& Thread = GetPerThreadRenderState();
  Thread.RenderPassIndex = 2;
  Thread.CurrentContext = Device.Immediate();
  for (auto _ : _State) {
    DrawRange(Elements, 0, NumDraws);
    _State.PauseTiming();
    Device.EndFrame();
    _State.ResumeTiming();
  }
  Thread.CurrentContext = nullptr;
  Thread.RenderPassIndex = 0;
  _State.SetItemsProcessed(_State.iterations() * NumDraws);
}
BENCHMARK(BM_ScenePassImmediate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScenePassRecordedAndReplayed(benchmark::State& _State) {
  FBackEnd& Device = BackEnd();
  const std::vector<FSceneDrawElement> Elements = MakeElements();
  FPerThreadRenderState& Thread = GetPerThreadRenderState();
  Thread.RenderPassIndex = 2;
  for (auto _ : _State) {
    GDynamicRHI->ResetPassListBookkeeping(1);
    FRecordingThreadRenderContext* Recorder = Device.Recorder(0);
    Thread.CurrentContext = Recorder;
    Recorder->BeginCommandList(PassList);
    DrawRange(Elements, 0, NumDraws);
    Recorder->EndCommandList();
    // The rendering thread replays the list, its shares in thread order, onto the device.
    Thread.CurrentContext = Device.Immediate();
    Device.Immediate()->SubmitCommandList(PassList);
    _State.PauseTiming();
    Device.EndFrame();
    _State.ResumeTiming();
  }
  Thread.CurrentContext = nullptr;
  Thread.RenderPassIndex = 0;
  _State.SetItemsProcessed(_State.iterations() * NumDraws);
}
BENCHMARK(BM_ScenePassRecordedAndReplayed)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One recording thread's share of the pass, into its own recorder.
void RecordShare(FRecordingThreadRenderContext& _Recorder, const std::vector<FSceneDrawElement>& _Elements, int _Begin,
                 int _End) {
  _Recorder.RecordInto(PassList);
  DrawRange(_Elements, _Begin, _End);
  _Recorder.RecordInto(-1);
  // Forgetting the commands costs next to nothing: the storage stays.
  _Recorder.ResetRecorders();
}

// The recording half alone: the pass split between 1 or 2 recording threads (the benchmark's
// thread and a worker started once), each with its recorder; the time is a whole pass's, from
// the start of the first share to the end of the last.
void BM_ScenePassRecordingHalf(benchmark::State& _State) {
  FBackEnd& Device = BackEnd();
  const std::vector<FSceneDrawElement> Elements = MakeElements();
  const int Threads = (int)_State.range(0);
  const int Share = (NumDraws + Threads - 1) / Threads;

  // The worker records the second share each time the pass number moves on, then reports it done.
  std::atomic<int> Pass{0}, Done{0};
  std::atomic<bool> bQuit{false};
  std::thread Worker;
  if (Threads == 2) {
    Worker = std::thread([&] {
      FPerThreadRenderState& Thread = GetPerThreadRenderState();
      Thread.RenderPassIndex = 2;
      Thread.CurrentContext = Device.Recorder(1);
      for (int Seen = 0;;) {
        while (Pass.load(std::memory_order_acquire) == Seen && !bQuit.load(std::memory_order_relaxed)) {
          std::this_thread::yield();
        }
        if (bQuit.load(std::memory_order_relaxed)) break;
        Seen = Pass.load(std::memory_order_relaxed);
        RecordShare(*Device.Recorder(1), Elements, Share, NumDraws);
        Done.store(Seen, std::memory_order_release);
      }
      Thread.CurrentContext = nullptr;
      Thread.RenderPassIndex = 0;
    });
  }
  FPerThreadRenderState& Thread = GetPerThreadRenderState();
  Thread.RenderPassIndex = 2;
  Thread.CurrentContext = Device.Recorder(0);
  int Passes = 0;
  for (auto _ : _State) {
    ++Passes;
    if (Threads == 2) Pass.store(Passes, std::memory_order_release);
    RecordShare(*Device.Recorder(0), Elements, 0, Share < NumDraws ? Share : NumDraws);
    if (Threads == 2) {
      while (Done.load(std::memory_order_acquire) != Passes) std::this_thread::yield();
    }
  }
  bQuit.store(true);
  if (Worker.joinable()) Worker.join();
  Thread.CurrentContext = nullptr;
  Thread.RenderPassIndex = 0;
  _State.SetItemsProcessed(_State.iterations() * NumDraws);
}
BENCHMARK(BM_ScenePassRecordingHalf)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
