// 10,000 quads drawn from memory, each after a 64-byte pixel-constant write, through the Direct3D 11
// back end on a headless device (the quads reach its dynamic buffer, the constants its buffers)
// beside the same loop on the null RHI (the anchor): at most 3x the anchor, and at most 2x when the
// constants do not change between quads. Wall time per frame of quads.
#include "D3D11.h"
#include "D3D11BenchmarkPort.h"
#include "D3D11Drv.h"
#include "NullRHI.h"
#include "PortServices.h"
#include "RHI.h"
#include "TestPortServices.h"
#include "WinDxgi.h"
#include "WinError.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int NumQuads = 10000;

struct FVertex {
  FLOAT X, Y, Z, W;
};

// One back end with a viewport being drawn; its context is the rendering thread's.
struct FBackEnd {
  explicit FBackEnd(bool _bD3D11) {
    if (_bD3D11) {
      static FBenchmarkPort Port;
      RHI.reset(CreateD3D11Rhi());
    } else {
      RHI = std::make_unique<FNullDynamicRHI>();
    }
    Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    Context = RHI->GetThreadRenderContext(0);
    if (!Context) Context = RHI->GetDefaultContext();
    RHI->BeginDrawingViewport(Viewport);
  }
  void EndFrame() {
    RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
    RHI->BeginDrawingViewport(Viewport);
  }
  std::unique_ptr<FDynamicRHI> RHI;
  FViewportRHIRef Viewport;
  FRHICommandContext* Context = nullptr;
};

FBackEnd& BackEnd(bool _bD3D11) {
  static FBackEnd Null(false);
  static FBackEnd D3D11(true);
  return _bD3D11 ? D3D11 : Null;
}

// Arguments: 0 the null RHI, 1 Direct3D 11; 1 when every quad writes other constants.
void BM_MemoryQuads(benchmark::State& _State) {
  FBackEnd& Device = BackEnd(_State.range(0) != 0);
  const bool bChanging = _State.range(1) != 0;
  const FVertex Quad[4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  FLOAT Constants[16] = {};
  for (auto _ : _State) {
    for (int Index = 0; Index < NumQuads; ++Index) {
      if (bChanging) Constants[Index & 15] = (FLOAT)Index;
      Device.Context->SetPixelShaderParameter(0, 0, sizeof(Constants), Constants);
      Device.Context->DrawPrimitiveUP(PT_TriangleStrip, 2, Quad, sizeof(FVertex));
    }
    _State.PauseTiming();
    Device.EndFrame();
    _State.ResumeTiming();
  }
  _State.SetItemsProcessed(_State.iterations() * NumQuads);
}

}  // namespace

BENCHMARK(BM_MemoryQuads)
    ->ArgNames({"d3d11", "changing"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
