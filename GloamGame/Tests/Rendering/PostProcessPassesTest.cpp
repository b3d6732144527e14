// The bloom and pan passes and the cloud factory's shader upload, drawn on the null RHI.
#include "GloamLocalizedCloudRendering.h"
#include "GloamPostProcessPasses.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "UnSceneProxy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class PostProcessPassesTest : public testing::Test {
protected:
  void SetUp() override {
    // The RHI has to be up before the render targets are allocated. TearDown goes the other way:
    // it releases the targets and flushes the rendering commands before the RHI exits.
    RHIInit(TRUE);
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
  }
  void TearDown() override {
    GRendererExtraQuality = FALSE;
    GSceneRenderTargets.ReleaseResource();
    FlushRenderingCommands();
    RHIExit();
  }
  FNullRHICommandContext& Context() { return GetNullRHI()->GetContext(); }
  // Which filter target each draw went to (0, 1; 9 for another target).
  std::vector<INT> DrawTargets() {
    std::vector<INT> Targets;
    const FRHISurface* Work0 = GSceneRenderTargets.GetSurface(SRT_FilterColor).GetReference();
    const FRHISurface* Work1 = GSceneRenderTargets.GetSurface(SRT_FilterColor2).GetReference();
    for (const FNullRHIDrawCall& Draw : GetNullRHI()->GetCurrentFrameDrawCalls()) {
      Targets.push_back(Draw.RenderTarget == Work0 ? 0 : Draw.RenderTarget == Work1 ? 1 : 9);
    }
    return Targets;
  }

  FSceneView View;
};

TEST_F(PostProcessPassesTest, BloomDrawsItsHighlightsThenBlursBackAndForthOnlyWhenOn) {
  FGloamPostProcessBloomParams Bloom;
  Bloom.Value3 = 2.f;
  RenderGloamBloom(View, Bloom);
  Bloom.Flags = 1;
  // The first call has strength but no enable bit, the second the enable bit but next to no
  // strength. Either one alone is enough to skip all the draws.
  Bloom.Value3 = 1e-9f;
  RenderGloamBloom(View, Bloom);
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Num(), 0) << "off, or too faint";

  Bloom.Value3 = 2.f;
  Bloom.RendererWord = 1;
  RenderGloamBloom(View, Bloom);
  // The highlights go into target 0, then two blur pairs go to target 1 and back, so the result
  // ends in target 0. RendererWord asks for a repetition but is ignored without the extra quality.
  EXPECT_EQ(DrawTargets(), (std::vector<INT>{0, 1, 0, 1, 0})) << "extra repetitions need the extra quality";
  // Half of the down-sampled size.
  EXPECT_EQ(Context().ViewportMaxX, 320u);
  EXPECT_EQ(Context().ViewportMaxY, 180u);
}

TEST_F(PostProcessPassesTest, ExtraQualityRepeatsTheWideBlurOnceMoreThanAsked) {
  GRendererExtraQuality = TRUE;
  FGloamPostProcessBloomParams Bloom;
  Bloom.Flags = 1;
  Bloom.Value3 = 1.f;
  Bloom.RendererWord = 1;
  RenderGloamBloom(View, Bloom);
  // One highlight draw and the two usual pairs make five. RendererWord = 1 adds 1 + 1 = 2 more
  // pairs, four draws, for nine in all, and the result is still in target 0.
  EXPECT_EQ(DrawTargets(), (std::vector<INT>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_F(PostProcessPassesTest, ATinyBufferKeepsAWorkingSizeOfOnePixel) {
  // A quarter of 3 x 1 rounds down to 0 x 0 in whole pixels, so the size has to be held at 1 or
  // the viewport would be empty.
  GSceneRenderTargets.SetBufferSize(3, 1);
  FGloamPostProcessBloomParams Bloom;
  Bloom.Flags = 1;
  Bloom.Value3 = 1.f;
  RenderGloamBloom(View, Bloom);
  EXPECT_EQ(Context().ViewportMaxX, 1u);
  EXPECT_EQ(Context().ViewportMaxY, 1u);
}

TEST_F(PostProcessPassesTest, ThePanDrawsOneQuadIntoTheSceneAndResolvesOnlyWithItsFlag) {
  FGloamPanEffectSceneProxy Pan;
  View.ViewRect = FIntRect(100, 50, 740, 410);
  EXPECT_TRUE(Pan.Render(View));
  EXPECT_EQ(Context().NumResolves, 0);
  // Bit 3 asks for the resolve. The counters and the draw list run on across both Render calls,
  // hence one resolve but two draws, and the second draw is the one looked at.
  Pan.mFlags = 8;
  EXPECT_TRUE(Pan.Render(View));
  EXPECT_EQ(Context().NumResolves, 1);
  const TArray<FNullRHIDrawCall> Draws = GetNullRHI()->GetCurrentFrameDrawCalls();
  ASSERT_EQ(Draws.Num(), 2);
  EXPECT_EQ(Draws(1).RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
  EXPECT_EQ(Context().ViewportMinX, 100u);
  EXPECT_EQ(Context().ViewportMaxY, 410u);
}

TEST_F(PostProcessPassesTest, TheCloudFactoryUploadsAtMostOneChunkPerArray) {
  FShaderParameterMap Map;
  Map.AddParameterAllocation(TEXT("LitColors"), 0, 0, 100);
  Map.AddParameterAllocation(TEXT("Color"), 0, 200, 64);
  FGloamLocalizedCloudVertexFactoryShaderParameters Parameters;
  Parameters.Bind(Map);
  // A name the map lacks leaves its parameter unbound, and SetMesh then uploads nothing for it.
  // That is why the byte count below holds only the two bound arrays.
  EXPECT_FALSE(Parameters.Parameters[FGloamLocalizedCloudVertexFactoryShaderParameters::PARAM_Positions].IsBound());
  FGloamLocalizedCloudVertexFactory Factory;
  FMeshElement Mesh;
  Mesh.VertexFactory = &Factory;
  // The context's byte counter is cumulative, so uploads are measured as a difference from here.
  const QWORD Before = Context().NumShaderParameterBytes;
  Parameters.SetMesh(Mesh, View);
  // A short "LitColors" gets only its 100 bytes, "Color" its one vector.
  EXPECT_EQ(Context().NumShaderParameterBytes - Before, 100u + 16u);
  FLocalVertexFactory Other;
  Mesh.VertexFactory = &Other;
  Parameters.SetMesh(Mesh, View);
  EXPECT_EQ(Context().NumShaderParameterBytes - Before, 116u) << "another factory's draw";
}

}  // namespace
