/*
 * Runs the screen space reflection pass against a null RHI and reads back what the RHI recorded,
 * so no graphics device takes part. The fixture switches the shader platform to SM5 and mutes the
 * pass's gate before each test, then undoes its global changes in TearDown. One test renders two
 * views and checks target sizes, draws, viewport, resolves and the bound pixel shader. The other
 * adds a gate that refuses and checks that the RHI's state and counters stay where they were.
 */
#include "GlobalShader.h"
#include "NullRHI.h"
#include "RenderTestSupport.h"
#include "UnShaderPlatform.h"
#include "UnShaderScreenSpaceReflection.h"

#include <gtest/gtest.h>

namespace {

class ShaderReflectionPassTest : public testing::Test {
protected:
  // The old platform is saved before it is overwritten, because the setting is global and would
  // otherwise carry over into later tests.
  void SetUp() override {
    SavedPlatform = GetRHIShaderPlatform();
    SetRHIShaderPlatform(SP_PCD3D_SM5);
  }
  void TearDown() override {
    // Released here by hand while the null RHI still exists, since the members are destroyed only
    // after TearDown has run.
    Pass.ReleaseResource();
    ResetGlobalShaderMaps();
    SetRHIShaderPlatform(SavedPlatform);
  }

  // Declared before the pass, so it is built first and destroyed last.
  FScopedNullRHI RHI;
  FScreenSpaceReflectionPass Pass;
  // The engine's pass alone.
  FScopedHookMute NoGates = GScreenSpaceReflectionGate.MuteListeners();
  EShaderPlatform SavedPlatform = SP_PCD3D_SM3;
};

TEST_F(ShaderReflectionPassTest, EachViewDrawsAtHalfSizeAtItsOriginThenBothTargetsResolve) {
  Pass.InitResource();
  FNullRHICommandContext& Context = RHI->GetContext();
  const INT ResolvesBefore = Context.NumResolves;
  // Each view is X, Y, width and height. The second one gives the viewport checked below: its
  // origin (640, 100) is kept as it is and only its size is halved, so the far corner is 640 + 640
  // / 2 = 960 and 100 + 360 / 2 = 280.
  const TArray<FScreenSpaceReflectionView> Views = {{0, 0, 640, 720}, {640, 100, 640, 360}};
  ASSERT_TRUE(Pass.Render(Views, 1280, 720));

  ASSERT_NE(Pass.GetReflectionSurface(), nullptr);
  // Half of the 1280 by 720 buffer passed to Render.
  EXPECT_EQ(Pass.GetReflectionSurface()->SizeX, 640u);
  EXPECT_EQ(Pass.GetReflectionSurface()->SizeY, 360u);
  EXPECT_EQ(Pass.GetReflectionSurface()->ResolveTargetTexture.GetReference(), Pass.GetReflectionTexture());
  EXPECT_EQ(Pass.GetDepthSurface()->ResolveTargetTexture.GetReference(), Pass.GetDepthTexture());
  EXPECT_EQ(Context.RenderTarget, Pass.GetReflectionSurface());
  EXPECT_EQ(Context.DepthStencilTarget, Pass.GetDepthSurface());

  const TArray<FNullRHIDrawCall> Draws = RHI->GetCurrentFrameDrawCalls();
  ASSERT_EQ(Draws.Num(), 2);
  for (const FNullRHIDrawCall& Draw : Draws) {
    EXPECT_EQ(Draw.PrimitiveType, PT_TriangleStrip);
    EXPECT_EQ(Draw.NumPrimitives, 2u);
    EXPECT_EQ(Draw.RenderTarget, Pass.GetReflectionSurface());
  }
  // The last view's viewport.
  EXPECT_EQ(Context.ViewportMinX, 640u);
  EXPECT_EQ(Context.ViewportMinY, 100u);
  EXPECT_EQ(Context.ViewportMaxX, 960u);
  EXPECT_EQ(Context.ViewportMaxY, 280u);
  EXPECT_EQ(Context.NumResolves, ResolvesBefore + 2);

  // The reflection shaders are bound.
  FGlobalShaderMap* Map = GetGlobalShaderMap(SP_PCD3D_SM5);
  ASSERT_NE(Context.BoundShaderState, nullptr);
  EXPECT_EQ(Context.BoundShaderState->PixelShader.GetReference(),
            Map->GetShader<FScreenSpaceReflectionPixelShader>()->GetPixelShader());

  // A new buffer size makes the targets again.
  ASSERT_TRUE(Pass.Render(Views, 800, 600));
  EXPECT_EQ(Pass.GetReflectionSurface()->SizeX, 400u);
  EXPECT_EQ(Pass.GetReflectionSurface()->SizeY, 300u);
}

TEST_F(ShaderReflectionPassTest, AClosedGateLeavesEveryTargetAsItWas) {
  static INT GAsked;
  GAsked = 0;
  // Added after the fixture took its mute, and still expected to be asked, so muting must not
  // silence listeners that are added later.
  FHookRegistration Gate = GScreenSpaceReflectionGate.Add([](UBOOL& bEnabled) {
    ++GAsked;
    bEnabled = FALSE;
  });
  FSurfaceRHIRef Scene = RHICreateTargetableSurface(1280, 720, PF_A8R8G8B8, nullptr, 0, TEXT("SceneColor"));
  // A known target is bound first, so that a refused pass which changed the binding would show.
  RHISetRenderTarget(Scene, nullptr);
  FNullRHICommandContext& Context = RHI->GetContext();
  const INT ResolvesBefore = Context.NumResolves;
  const INT SurfacesBefore = RHI->GetNumCreated(RRT_Surface);

  EXPECT_FALSE(Pass.Render({{0, 0, 1280, 720}}, 1280, 720));
  EXPECT_EQ(GAsked, 1);
  EXPECT_EQ(Context.RenderTarget, Scene.GetReference());
  EXPECT_EQ(Context.DepthStencilTarget, nullptr);
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), 0);
  EXPECT_EQ(Context.NumResolves, ResolvesBefore);
  // No surface may even be created: the gate has to be asked before the targets are made, not just
  // before drawing.
  EXPECT_EQ(RHI->GetNumCreated(RRT_Surface), SurfacesBefore);
  EXPECT_EQ(Pass.GetReflectionSurface(), nullptr);
}

}  // namespace
