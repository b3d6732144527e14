// The Mantle RHI's own entries over what its viewport start-up makes: the clear quad's shaders and
// states, the compute depth of field, and the frame timing of the frame end.
#include "MantleRhi.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MantleDepthOfField.h"
#include "MantleDraws.h"
#include "MantleResources.h"
#include "MantleShaderTestSupport.h"
#include "MantleStateCommit.h"
#include "PipelineCacheManager.h"
#include "RHIFrameTiming.h"
#include "ScopedEngineConfig.h"
#include "UnClock.h"

namespace {

using namespace MantleTest;

// A port with one presentable image, windowed.
class FEntriesPort final : public IMantlePort {
public:
  GR_IMAGE GetCurrentPresentImage() override { return Image; }
  void GetResolution(INT& _OutWidth, INT& _OutHeight) override {
    _OutWidth = 64;
    _OutHeight = 64;
  }
  MantleRenderTarget* GetBackBufferTarget(INT _bSrgb) override { return _bSrgb ? &Srgb : &Linear; }

  GR_IMAGE Image = 0;
  MantleRenderTarget Srgb, Linear;
};

// A test has to call Start first: until then Rhi and Viewport are empty, and the helpers that make
// surfaces and shaders go through Rhi.
class MantleRhiEntriesTest : public FShaderDeviceTest {
protected:
  void SetUp() override {
    FShaderDeviceTest::SetUp();
    // State objects and the pipeline manager's device of an earlier test are not this one's.
    ResetMantleStateObjects();
    GetPipelineCacheManager().Device = Device.Device;
    GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO Info;
    Info.format = GR_FORMAT_R8G8B8A8_UNORM;
    Info.extent.width = 64;
    Info.extent.height = 64;
    GR_GPU_MEMORY Memory = 0;
    grWsiWinCreatePresentableImage(Device.Device, &Info, &Port.Image, &Memory);
    // Installed before a test calls Start, so that the viewport's start-up can find the port, its
    // 64x64 size and its present image.
    SetMantlePort(&Port);
  }
  void TearDown() override {
    // The order matters: the viewport goes before the RHI that made it, the render state's context
    // pointer is cleared because its context belongs to that RHI, and the port is taken out before
    // the base fixture's tear-down.
    Viewport.SafeRelease();
    Rhi.reset();
    GetPerThreadRenderState().CurrentContext = nullptr;
    SetMantlePort(nullptr);
    FShaderDeviceTest::TearDown();
  }
  // The RHI and its first viewport; the depth-of-field shaders from the source tree when given.
  MantleContext& Start(const std::string& _EngineDir = "") {
    Rhi.reset(static_cast<MantleRhi*>(CreateMantleRhi()));
    // The directory must be set before CreateViewport, because the viewport's start-up is where
    // the depth-of-field pipelines are built.
    if (!_EngineDir.empty()) Rhi->DepthOfFieldEngineDir = std::wstring(_EngineDir.begin(), _EngineDir.end());
    Viewport = Rhi->CreateViewport(nullptr, 0, 0, FALSE);
    return *Rhi->ThreadContextObjects[0];
  }
  FSurfaceRHIRef ColorSurface(UINT _Width, UINT _Height, DWORD _Flags = TargetSurfCreate_Dedicated,
                              FTextureRHIParamRef _Resolve = nullptr) {
    return Rhi->CreateTargetableSurface(_Width, _Height, PF_A8R8G8B8, _Resolve, _Flags, TEXT(""));
  }
  // A 256 x 64 layer the blur writes (with its resolve texture) and the scene texture it reads.
  struct FBlurSurfaces {
    FTexture2DRHIRef Resolve;
    FSurfaceRHIRef Layer;
    FTexture2DRHIRef Input;
  };
  FBlurSurfaces BlurSurfaces() {
    FBlurSurfaces Blur;
    Blur.Resolve = Rhi->CreateTexture2D(256, 64, PF_A8R8G8B8, 1, 0);
    // The blur writes the layer from a compute shader, which needs the UnorderedAccess flag;
    // Dedicated gives the layer an image apart from its resolve texture.
    Blur.Layer = ColorSurface(256, 64, TargetSurfCreate_Dedicated | TargetSurfCreate_UnorderedAccess, Blur.Resolve);
    Blur.Input = Rhi->CreateTexture2D(256, 64, PF_A8R8G8B8, 1, 0);
    return Blur;
  }
  // The counter is static and isn't reset between tests, so each shader made with it gets
  // different code and a cache can't answer with one from before.
  static uint32_t Salt() {
    static uint32_t Next = 0xE100;
    return ++Next;
  }
  FBoundShaderStateRHIRef OwnShaders() {
    FVertexElement Element(0, 0, VET_Float2, VEU_Position, 0);
    FVertexDeclarationElementList Elements;
    Elements.AddItem(Element);
    return Rhi->CreateBoundShaderState(Rhi->CreateVertexDeclaration(Elements), nullptr,
                                       Rhi->CreateVertexShader(VertexShaderCode({{"POSITION", 0}}, Salt())),
                                       Rhi->CreatePixelShader(PixelShaderCode(Salt())), nullptr, nullptr);
  }

  FScopedEngineConfig Config;
  FEntriesPort Port;
  std::unique_ptr<MantleRhi> Rhi;
  FViewportRHIRef Viewport;
};

TEST_F(MantleRhiEntriesTest, AClearThatCannotGoDirectDrawsTheQuadWithAPipelineAndPutsEveryStateBack) {
  MantleContext& Context = Start();
  const MantleClearResources& Clear = GetMantleClearResources();
  ASSERT_TRUE(Clear.ClearShaders) << "the viewport's start-up makes the clear's shaders";

  const FBoundShaderStateRHIRef Own = OwnShaders();
  // Blend, depth, stencil, write mask and the second target are given recognisable values here, so
  // that a state which the clear changes and doesn't put back shows in the comparisons below.
  FBlendStateInitializerRHI Additive;
  Additive.ColorDestBlendFactor = BF_One;
  const FBlendStateRHIRef Blend = Rhi->CreateBlendState(Additive);
  FDepthStateInitializerRHI DepthTest;
  DepthTest.bEnableDepthWrite = FALSE;
  DepthTest.DepthTest = CF_Less;
  FStencilStateInitializerRHI StencilTest;
  StencilTest.bEnableFrontFaceStencil = TRUE;
  StencilTest.FrontFaceStencilTest = CF_Equal;
  StencilTest.StencilRef = 7;
  const FSurfaceRHIRef Target = ColorSurface(64, 64);
  const FSurfaceRHIRef Second = ColorSurface(64, 64);
  const FSurfaceRHIRef DepthSurface =
      Rhi->CreateTargetableSurface(64, 64, PF_DepthStencil, nullptr, TargetSurfCreate_Dedicated, TEXT(""));
  Context.SetBoundShaderState(Own);
  Context.SetBlendState(Blend);
  Context.SetDepthState(Rhi->CreateDepthState(DepthTest));
  Context.SetStencilState(Rhi->CreateStencilState(StencilTest));
  Context.SetColorWriteMask(0x7);
  Context.SetRenderTarget(Target, DepthSurface);
  Context.SetRenderTargetSlot(Second, 1);
  // Copies, not references: the clear may change the context's descriptions while it draws, and
  // the comparison needs the values from before.
  const D3D11_DEPTH_STENCIL_DESC Depth = Context.DepthDesc;
  const D3D11_DEPTH_STENCIL_DESC Stencil = Context.StencilDesc;

  struct FRow {
    const char* Case;
    UINT Width;
    UBOOL bScissor;
    bool bQuad;
  };
  // A Mantle image clear takes whole subresources and knows neither viewport nor scissor, so it
  // fits just when the viewport covers the target and the scissor is off. The second row's
  // rectangle covers the full 64x64 and still forces the quad: the flag decides, not the
  // rectangle.
  const FRow Rows[] = {{"a viewport narrower than the target", 32, FALSE, true},
                       {"the scissor on", 64, TRUE, true},
                       {"the whole target", 64, FALSE, false}};
  for (const FRow& Row : Rows) {
    Context.SetViewport(0, 0, 0.f, Row.Width, 64, 1.f);
    Context.SetScissorRect(Row.bScissor, 0, 0, 64, 64);
    ClearMantleCalls();
    Context.Clear(TRUE, FLinearColor(0.f, 0.5f, 1.f, 1.f), TRUE, 0.25f, FALSE, 0);
    const std::vector<FMantleDrawState> Draws = GetMantleDraws();
    if (Row.bQuad) {
      ASSERT_EQ(Draws.size(), 1u) << Row.Case;
      EXPECT_EQ(Draws[0].Count, 4u) << Row.Case;
      EXPECT_NE(Draws[0].Pipeline, 0u) << Row.Case << ": the quad draws with a real pipeline";
      EXPECT_EQ(Count("grCmdClearColorImage"), 0u) << Row.Case;
    } else {
      EXPECT_TRUE(Draws.empty()) << Row.Case;
      EXPECT_EQ(Count("grCmdClearColorImage"), 1u) << Row.Case;
    }
    // Whatever the path, the thread's own state is back.
    EXPECT_EQ(Context.BoundShaderState.GetReference(), Own.GetReference()) << Row.Case;
    EXPECT_EQ(Context.BlendState.GetReference(), Blend.GetReference()) << Row.Case;
    EXPECT_EQ(Context.ColorWriteMask, 0x7) << Row.Case;
    EXPECT_EQ(Context.DepthDesc.DepthWriteMask, Depth.DepthWriteMask) << Row.Case;
    EXPECT_EQ(Context.DepthDesc.DepthFunc, Depth.DepthFunc) << Row.Case;
    EXPECT_EQ(Context.StencilDesc.FrontFace.StencilFunc, Stencil.FrontFace.StencilFunc) << Row.Case;
    EXPECT_EQ(Context.StencilRef, 7u) << Row.Case;
    EXPECT_EQ(Context.ColorTargets[0].GetReference(), Target.GetReference()) << Row.Case;
    // Slot 1 is compared too, since putting back target 0 and the depth target alone would lose
    // it.
    EXPECT_EQ(Context.ColorTargets[1].GetReference(), Second.GetReference()) << Row.Case;
    EXPECT_EQ(Context.DepthTarget.GetReference(), DepthSurface.GetReference()) << Row.Case;
  }
}

TEST_F(MantleRhiEntriesTest, TheBlurEntriesPickTheirRecordsAndBindTarget0Again) {
  // The shaders are built from files in the source tree, so without the variable the test is
  // skipped rather than failed.
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!Source || !*Source) GTEST_SKIP() << "GLOAM_SOURCE_DIR names the shader files' tree";
  MantleContext& Context = Start(std::string(Source) + "/Engine/");
  ASSERT_TRUE(Rhi->DepthOfField);
  const MantleDepthOfField& Effect = *Rhi->DepthOfField;
  ASSERT_TRUE(Effect.IsComplete()) << "the viewport's start-up builds the eight pipelines";

  // A frame's state: shaders and target 0 bound (the final commit's result is the entries').
  Context.SetBoundShaderState(OwnShaders());
  const FSurfaceRHIRef Target0 = ColorSurface(64, 64);
  Context.SetRenderTarget(Target0, nullptr);
  const FBlurSurfaces Blur = BlurSurfaces();
  const FSurfaceRHIRef& Layer = Blur.Layer;
  const FTexture2DRHIRef& Input = Blur.Input;
  const std::string Target0View = Hex(GetMantleSurface(Target0)->Color->View);

  struct FRow {
    bool bForeground, bBokeh;
    int First;
  };
  // First is 2 for the foreground plus 4 for bokeh, and each kind has two records in a row, one
  // for each dispatch: foreground with bokeh starts at 2 + 4 = 6 and uses records 6 and 7.
  const FRow Rows[] = {{false, false, 0}, {true, false, 2}, {false, true, 4}, {true, true, 6}};
  for (const FRow& Row : Rows) {
    ClearMantleCalls();
    const UBOOL bDone = Row.bForeground ? Context.DepthOfFieldBlurForeground(Layer, Input, 256, 64, 0.5f, Row.bBokeh)
                                        : Context.DepthOfFieldBlurBackground(Layer, Input, 256, 64, 0.5f, Row.bBokeh);
    EXPECT_TRUE(bDone) << Row.First;
    // The draw list holds dispatches as well; a blur makes two of them.
    const std::vector<FMantleDrawState> Dispatches = GetMantleDraws();
    ASSERT_EQ(Dispatches.size(), 2u) << Row.First;
    EXPECT_EQ(Dispatches[0].Pipeline, Effect.Records[Row.First].Pipeline) << Row.First;
    EXPECT_EQ(Dispatches[1].Pipeline, Effect.Records[Row.First + 1].Pipeline) << Row.First;
    // The blur may bind other targets on the way, so the last bind is the one that counts: target
    // 0 without a depth target, as the test had set it.
    const std::vector<std::string> Binds = Details("grCmdBindTargets");
    ASSERT_FALSE(Binds.empty()) << Row.First;
    EXPECT_EQ(Binds.back(), Target0View + " depth=0x0") << Row.First << ": target 0 is bound again";
    EXPECT_EQ(Context.ColorTargets[0].GetReference(), Target0.GetReference()) << Row.First;
  }
}

// With a directory that isn't there the start-up has no shaders to build the blur from. Both
// entries must then return FALSE before they record anything, as a bind without the dispatches
// would leave the frame's state altered.
TEST_F(MantleRhiEntriesTest, WithoutItsShadersTheBlurEntriesDoNothing) {
  MantleContext& Context = Start(testing::TempDir() + "NoSuchEngine/");
  const FSurfaceRHIRef Target0 = ColorSurface(64, 64);
  Context.SetRenderTarget(Target0, nullptr);
  const FBlurSurfaces Blur = BlurSurfaces();
  const FSurfaceRHIRef& Layer = Blur.Layer;
  const FTexture2DRHIRef& Input = Blur.Input;
  // Making the surfaces records calls of its own, so the log is emptied after them.
  ClearMantleCalls();
  EXPECT_FALSE(Context.DepthOfFieldBlurBackground(Layer, Input, 256, 64, 0.5f, FALSE));
  EXPECT_FALSE(Context.DepthOfFieldBlurForeground(Layer, Input, 256, 64, 0.5f, TRUE));
  EXPECT_TRUE(GetMantleCalls().empty());
  EXPECT_EQ(Context.ColorTargets[0].GetReference(), Target0.GetReference());
}

TEST_F(MantleRhiEntriesTest, TheFrameEndTakesTheTimingTheFrameStartMarked) {
  FScopedFakeClock Clock;
  Start();
  // GRHIFrameTiming is global: a mark left pending by earlier work is dropped, and the count is
  // compared with its value from before instead of with 0.
  GRHIFrameTiming.bPending = FALSE;
  const DWORD Before = GRHIFrameTiming.Count;
  Rhi->BeginDrawingViewport(Viewport);
  EXPECT_TRUE(GRHIFrameTiming.bPending.load());
  Clock.Advance(0.004);
  Rhi->EndDrawingViewport(Viewport, TRUE, FALSE);
  // The frame end uses up the mark, so a second frame end without a new start would have nothing
  // to time.
  EXPECT_FALSE(GRHIFrameTiming.bPending.load());
  EXPECT_EQ(GRHIFrameTiming.Count, Before + 1);
  EXPECT_EQ(GRHIFrameTiming.ElapsedTicks, 4000u) << "microsecond ticks since the frame began";

  // The next frame is timed from its own start, not from the last one's.
  Clock.Advance(1.0);
  // Were this start not to mark the time anew, the idle second would count too and the result
  // would be 1,010,000 ticks instead of 10,000.
  Rhi->BeginDrawingViewport(Viewport);
  Clock.Advance(0.010);
  // This frame end passes FALSE where the first passed TRUE, and is timed all the same.
  Rhi->EndDrawingViewport(Viewport, FALSE, FALSE);
  EXPECT_EQ(GRHIFrameTiming.Count, Before + 2);
  EXPECT_EQ(GRHIFrameTiming.ElapsedTicks, 10000u);
}

}  // namespace
