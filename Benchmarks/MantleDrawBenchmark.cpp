// 10,000 indexed draws per frame through the Mantle RHI's context entries over the headless driver
// (each draw commits its state, binds its pipeline and descriptor slots when they changed, and
// records one grCmdDrawIndexed), beside the same loop through the Direct3D 11 back end on a headless device:
// at most 2x with unchanged state, at most 3x when the blend state changes every draw (two blend
// states alternating, so every change is a state-object cache hit). Wall time per frame of draws.
#include "D3D11.h"
#include "D3D11Drv.h"
#include "D3D11Resources.h"
#include "DxbcAssembler.h"
#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDraws.h"
#include "MantleDrv.h"
#include "MantleResources.h"
#include "MantleRhi.h"
#include "RHI.h"
#include "ShaderTranslation/DxbcProgram.h"
#include "TestPortServices.h"
#include "WinDxgi.h"
#include "WinError.h"

#include "D3D11BenchmarkPort.h"
#include "MantleBenchmarkDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int NumDraws = 10000;

TArray<BYTE> ToArray(const std::vector<uint8_t>& _Bytes) {
  TArray<BYTE> Code;
  for (uint8_t Byte : _Bytes) Code.AddItem(Byte);
  return Code;
}

// A vertex shader passing its POSITION through, and a pixel shader that returns.
TArray<BYTE> VertexCode() {
  FDxbcSignatureElement Position;
  Position.SemanticName = "POSITION";
  Position.SemanticIndex = 0;
  Position.Register = 0;
  const std::vector<FDxbcInstruction> Program = {
      MakeDxbcInstruction(DxbcOp::DclInput, {DxbcRegister(DxbcOperandType::Input, {0})}),
      MakeDxbcInstruction(DxbcOp::DclOutputSiv, {DxbcRegister(DxbcOperandType::Output, {0})}, 0, {1}),
      MakeDxbcInstruction(DxbcOp::Mov, {DxbcRegister(DxbcOperandType::Output, {0}),
                                        DxbcRegister(DxbcOperandType::Input, {0}).Swizzle("xyzw")}),
      MakeDxbcInstruction(DxbcOp::Ret)};
  return ToArray(BuildDxbcContainer({{"ISGN", BuildDxbcSignature({Position})},
                                     {"SHEX", DxbcTokenBytes(AssembleDxbcProgram(DxbcVertex, 5, 0, Program))}}));
}
TArray<BYTE> PixelCode() {
  return ToArray(BuildDxbcContainer(
      {{"SHEX", DxbcTokenBytes(AssembleDxbcProgram(DxbcPixel, 5, 0, {MakeDxbcInstruction(DxbcOp::Ret)}))}}));
}

FVertexDeclarationElementList Declaration() {
  FVertexDeclarationElementList List;
  List.AddItem(FVertexElement(0, 0, VET_Float3, VEU_Position, 0));
  return List;
}

FBlendStateInitializerRHI Blend(bool _bAdditive) {
  FBlendStateInitializerRHI Init;
  if (_bAdditive) {
    Init.ColorBlendOperation = BO_Add;
    Init.ColorSourceBlendFactor = BF_One;
    Init.ColorDestBlendFactor = BF_One;
  }
  return Init;
}

// What both back ends draw with: one quad's shaders, buffers and two blend states.
struct FDrawResources {
  void Make(FDynamicRHI& _RHI) {
    const FVertexShaderRHIRef Vertex = _RHI.CreateVertexShader(VertexCode());
    const FPixelShaderRHIRef Pixel = _RHI.CreatePixelShader(PixelCode());
    const DWORD Strides[MaxVertexElementCount] = {12};
    Shaders = _RHI.CreateBoundShaderState(_RHI.CreateVertexDeclaration(Declaration()), Strides, Vertex, Pixel,
                                          nullptr, nullptr);
    const WORD IndexData[6] = {0, 1, 2, 2, 1, 3};
    Indices = _RHI.CreateIndexBuffer(2, sizeof(IndexData), IndexData, 0);
    const float VertexData[12] = {};
    Vertices = _RHI.CreateVertexBuffer(sizeof(VertexData), VertexData, 0);
    Blends[0] = _RHI.CreateBlendState(Blend(false));
    Blends[1] = _RHI.CreateBlendState(Blend(true));
  }
  FBoundShaderStateRHIRef Shaders;
  FIndexBufferRHIRef Indices;
  FVertexBufferRHIRef Vertices;
  FBlendStateRHIRef Blends[2];
};

// ---- Direct3D 11 ----

struct FD3D11Setup {
  FD3D11Setup() {
    static FBenchmarkPort Port;
    RHI.reset(CreateD3D11Rhi());
    Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    Context = RHI->GetThreadRenderContext(0);
    if (!Context) Context = RHI->GetDefaultContext();
    RHI->BeginDrawingViewport(Viewport);
    Resources.Make(*RHI);
  }
  void EndFrame() {
    RHI->EndDrawingViewport(Viewport, TRUE, FALSE);
    RHI->BeginDrawingViewport(Viewport);
  }
  std::unique_ptr<FDynamicRHI> RHI;
  FViewportRHIRef Viewport;
  FRHICommandContext* Context = nullptr;
  FDrawResources Resources;
};

// ---- Mantle ----

// The port's side of a started Mantle device: the game image's target the viewport wraps.
class FBenchmarkMantlePort final : public IMantlePort {
public:
  void GetResolution(INT& _OutWidth, INT& _OutHeight) override {
    _OutWidth = 1280;
    _OutHeight = 720;
  }
  MantleRenderTarget* GetBackBufferTarget(INT _bSrgb) override { return _bSrgb ? Target : nullptr; }
  MantleRenderTarget* Target = nullptr;
};

// A started Mantle device on the layer's machine and the Mantle RHI over it, as the port starts
// them: the draws go through the rendering thread's context object into the viewport's target.
struct FMantleSetup {
  FMantleSetup() {
    StartHeadlessMantleDevice(Device);
    MantleCommandContext* Root = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
    MantleCommandContext* Main = CreateMantleCommandContext(Root, nullptr, GR_QUEUE_UNIVERSAL);
    Root->Child = Main;
    SetMantleChainRoot(Root);
    SetMantleContext(MantleMainContextIndex, Main);
    Port.Target = new MantleRenderTarget(1280, 720, GR_FORMAT_R8G8B8A8_SRGB,
                                         GR_IMAGE_USAGE_COLOR_TARGET | GR_IMAGE_USAGE_SHADER_ACCESS_READ);
    SetMantlePort(&Port);

    RHI.reset(static_cast<MantleRhi*>(CreateMantleRhi()));
    Viewport = RHI->CreateViewport(nullptr, 1280, 720, FALSE);
    // The rendering thread's own context object (the thread render contexts record pass lists).
    Context = RHI->GetDefaultContext();
    Resources.Make(*RHI);
    RHI->BeginDrawingViewport(Viewport);
  }
  // The frame end without the present (the layer's window shows nothing), then the driver's record
  // of the frame is dropped.
  void EndFrame() {
    RHI->EndDrawingViewport(Viewport, FALSE, FALSE);
    ClearMantleCalls();
    RHI->BeginDrawingViewport(Viewport);
  }
  MantleDevice Device;
  FBenchmarkMantlePort Port;
  std::unique_ptr<MantleRhi> RHI;
  FViewportRHIRef Viewport;
  FRHICommandContext* Context = nullptr;
  FDrawResources Resources;
};

// Arguments: 0 Direct3D 11, 1 Mantle, 2 Mantle's draw function called on the same context without
// the entry (what the entry itself costs); 1 when the blend state changes every draw.
void BM_IndexedDraws(benchmark::State& _State) {
  const bool bMantle = _State.range(0) != 0;
  const bool bDirect = _State.range(0) == 2;
  const bool bChanging = _State.range(1) != 0;
  // Both back ends through their context entries, the same calls in the same order.
  static FD3D11Setup* D3D11 = nullptr;
  static FMantleSetup* Mantle = nullptr;
  FRHICommandContext* Context = nullptr;
  if (bMantle) {
    if (!Mantle) Mantle = new FMantleSetup();
    Context = Mantle->Context;
  } else {
    if (!D3D11) D3D11 = new FD3D11Setup();
    Context = D3D11->Context;
  }
  const FDrawResources& Resources = bMantle ? Mantle->Resources : D3D11->Resources;
  const FIndexBufferRHIRef& Indices = Resources.Indices;
  const FBlendStateRHIRef* Blends = Resources.Blends;
  Context->SetBoundShaderState(Resources.Shaders);
  Context->SetStreamSource(0, Resources.Vertices, 12, 0, 1);
  Context->SetBlendState(Blends[0]);
  for (auto _ : _State) {
    for (int Index = 0; Index < NumDraws; ++Index) {
      if (bChanging) Context->SetBlendState(Blends[Index & 1]);
      if (bDirect) {
        MantleDrawIndexedPrimitive(*static_cast<MantleContext*>(Context), Indices, PT_TriangleList, 0, 0, 4, 0, 2);
      } else {
        Context->DrawIndexedPrimitive(Indices, PT_TriangleList, 0, 0, 4, 0, 2);
      }
    }
    _State.PauseTiming();
    if (bMantle) {
      Mantle->EndFrame();
    } else {
      D3D11->EndFrame();
    }
    Context->SetBoundShaderState(Resources.Shaders);
    Context->SetStreamSource(0, Resources.Vertices, 12, 0, 1);
    Context->SetBlendState(Blends[0]);
    _State.ResumeTiming();
  }
  _State.SetItemsProcessed(_State.iterations() * NumDraws);
}

}  // namespace

BENCHMARK(BM_IndexedDraws)
    ->ArgNames({"mantle", "blend_changing"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
