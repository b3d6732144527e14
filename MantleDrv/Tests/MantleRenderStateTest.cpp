// The per-thread render state: what the setters keep and which dirty flags they raise.
#include "MantleRenderState.h"

#include <gtest/gtest.h>

#include "MantleStates.h"
#include "TestPortServices.h"

namespace {

// The state without shadows: the constant setters are tested with the constant manager.
class MantleRenderStateTest : public ::testing::Test {
protected:
  // The UI scale flag belongs to the thread and not to the fixture, so it outlives a test. Left at
  // 1, it would scale the rectangles and viewports of whichever test runs next on this thread.
  void TearDown() override { GetPerThreadRenderState().UiScaleActive = 0; }
  // Replaces the whole flag set, so an expectation after it sees only what later calls raised.
  void ClearDirty() { State.Dirty = MantleRenderState::FDirty(); }

  FTestPortServices Port;
  MantleRenderState State{nullptr};
};

TEST_F(MantleRenderStateTest, DepthBiasIsStoredInUnitsOfTwoToTheMinus24) {
  struct FRow {
    FLOAT Bias;
    int32_t Expected;
  };
  // The bias is multiplied by 16777216 (2^24) and kept as an integer: 2/16777216 becomes 2, while
  // half a unit becomes 0 and not 1. The sign survives.
  const FRow Rows[] = {{1.0f, 16777216}, {0.5f / 16777216.f, 0}, {2.0f / 16777216.f, 2}, {-1.0f, -16777216}};
  for (const FRow& Row : Rows) {
    FRasterizerStateInitializerRHI Init;
    Init.DepthBias = Row.Bias;
    Init.SlopeScaleDepthBias = 0.25f;
    State.SetRasterizerStateImmediate(Init);
    EXPECT_EQ(State.RasterizerDesc.DepthBias, Row.Expected) << Row.Bias;
    EXPECT_EQ(State.RasterizerDesc.SlopeScaledDepthBias, 0.25f);
    EXPECT_TRUE(State.RasterizerDesc.FrontCounterClockwise);
    EXPECT_TRUE(State.RasterizerDesc.DepthClipEnable);
  }
  // The same values again change nothing.
  ClearDirty();
  // Repeats the last row of the loop, which is what the state holds by now. Any other row would
  // count as a change and raise the flag.
  FRasterizerStateInitializerRHI Init;
  Init.DepthBias = -1.0f;
  Init.SlopeScaleDepthBias = 0.25f;
  State.SetRasterizerStateImmediate(Init);
  EXPECT_FALSE(State.Dirty.bRasterizer);
}

TEST_F(MantleRenderStateTest, ADepthStateRaisesItsFlagOnceAndAWriteChangeMarksTheTargets) {
  FDepthStateInitializerRHI Writing;
  Writing.bEnableDepthWrite = TRUE;
  Writing.DepthTest = CF_LessEqual;
  FDepthStateRHIRef First = CreateMantleDepthState(Writing);
  // Created separately from an equal initializer: setting it must count as no change.
  FDepthStateRHIRef Same = CreateMantleDepthState(Writing);
  ClearDirty();
  State.SetDepthState(First);
  EXPECT_TRUE(State.Dirty.bDepthStencil);
  EXPECT_TRUE(State.Dirty.bTargets);
  ClearDirty();
  State.SetDepthState(Same);
  EXPECT_FALSE(State.Dirty.bDepthStencil);
  EXPECT_FALSE(State.Dirty.bTargets);

  // Only the depth write differs from the state set before, so the targets flag below comes from
  // that change alone.
  FDepthStateInitializerRHI ReadOnly = Writing;
  ReadOnly.bEnableDepthWrite = FALSE;
  State.SetDepthState(CreateMantleDepthState(ReadOnly));
  EXPECT_TRUE(State.Dirty.bDepthStencil);
  EXPECT_TRUE(State.Dirty.bTargets);
}

TEST_F(MantleRenderStateTest, ScissorAndViewportFollowTheUiScaleWhileItIsActive) {
  Port.UIScale = 1.5f;
  GetPerThreadRenderState().UiScaleActive = 1;
  // The arguments are two corners, while the stored rectangle has an origin and a size: x is 10 *
  // 1.5 = 15 and width is (110 - 10) * 1.5 = 150.
  State.SetScissorRect(TRUE, 10, 20, 110, 70);
  for (const GR_RECT& Rect : State.Scissors) {
    EXPECT_EQ(Rect.x, 15);
    EXPECT_EQ(Rect.y, 30);
    EXPECT_EQ(Rect.width, 150);
    EXPECT_EQ(Rect.height, 75);
  }
  EXPECT_EQ(State.bScissorEnable, 1u);
  State.SetViewport(0, 0, 0.f, 1280, 720, 1.f);
  EXPECT_EQ(State.Viewport[2], 1920.f);
  EXPECT_EQ(State.Viewport[3], 1080.f);

  // Without the UI scale the values stay; disabling keeps the rectangles.
  GetPerThreadRenderState().UiScaleActive = 0;
  State.SetScissorRect(TRUE, 10, 20, 110, 70);
  EXPECT_EQ(State.Scissors[15].width, 100);
  ClearDirty();
  // The rectangle passed while disabling is ignored, so width stays 100 and not 1. The change of
  // the enable still raises the viewport flag.
  State.SetScissorRect(FALSE, 0, 0, 1, 1);
  EXPECT_EQ(State.bScissorEnable, 0u);
  EXPECT_EQ(State.Scissors[0].width, 100);
  EXPECT_TRUE(State.Dirty.bViewport);
}

TEST_F(MantleRenderStateTest, ARenderTargetSetsTheViewportToItsSize) {
  // Colour and depth differ in size so that the viewport shows which one it came from: colour wins
  // when both are set.
  FSurfaceRHIRef Color = new FRHISurface(640, 360, PF_A8R8G8B8, 0, nullptr, FALSE, TEXT("Test"));
  FSurfaceRHIRef Depth = new FRHISurface(320, 200, PF_DepthStencil, 0, nullptr, FALSE, TEXT("Test"));
  State.SetRenderTarget(Color, Depth);
  EXPECT_EQ(State.Viewport[2], 640.f);
  EXPECT_EQ(State.Viewport[3], 360.f);
  EXPECT_EQ(State.Viewport[5], 1.f);
  State.SetRenderTarget(nullptr, Depth);
  EXPECT_EQ(State.Viewport[2], 320.f);
  // Neither: the viewport being drawn, at the UI scale.
  Port.UIScale = 2.f;
  GetPerThreadRenderState().UiScaleActive = 1;
  // With no surface to measure, the size comes from this viewport times the scale: 800 * 2 = 1600
  // and 600 * 2 = 1200.
  FRHIViewport Drawing(nullptr, 800, 600, FALSE);
  State.SetRenderTarget(nullptr, nullptr, &Drawing);
  EXPECT_EQ(State.Viewport[2], 1600.f);
  EXPECT_EQ(State.Viewport[3], 1200.f);
}

TEST_F(MantleRenderStateTest, BlendAndWriteMaskRaiseTheirFlagOnlyWhenTheyChange) {
  ClearDirty();
  // Only the low four bits are kept: 0x1F becomes 15.
  State.SetColorWriteMask(0x1F);
  EXPECT_EQ(State.ColorWriteMask, 15);
  EXPECT_TRUE(State.Dirty.bBlend);
  ClearDirty();
  // Enabling stands for mask 15, which is already set, so nothing is raised; disabling stands for
  // 0.
  State.SetColorWriteEnable(TRUE);
  EXPECT_FALSE(State.Dirty.bBlend);
  State.SetColorWriteEnable(FALSE);
  EXPECT_EQ(State.ColorWriteMask, 0);
  EXPECT_TRUE(State.Dirty.bBlend);
}

TEST_F(MantleRenderStateTest, TheScratchOfDrawsFromMemoryGrowsAndIsKept) {
  // The scratch is held outside State, so it is emptied here to make the first capacity
  // independent of earlier draws.
  GetUserDrawScratch(0) = MantleUserDrawScratch();
  void* Vertices = nullptr;
  // Needs just 3 * 32 = 96 bytes, so the minimum capacity applies.
  State.BeginDrawPrimitiveUp(PT_TriangleList, 10, 3, 32, Vertices);
  EXPECT_EQ(GetUserDrawScratch(0).Capacity, (uint64_t)MantleScratchMinimum);
  State.EndDrawPrimitiveUp();
  // 100000 * 32 = 3200000 bytes exceeds the minimum, and the block grows to exactly that.
  State.BeginDrawPrimitiveUp(PT_TriangleList, 1000, 100000, 32, Vertices);
  EXPECT_EQ(GetUserDrawScratch(0).Capacity, 3200000u);
  EXPECT_EQ(Vertices, GetUserDrawScratch(0).Data);
  State.EndDrawPrimitiveUp();
  EXPECT_EQ(State.PendingDraw.Vertices, nullptr);
  State.BeginDrawPrimitiveUp(PT_TriangleList, 1, 3, 32, Vertices);
  EXPECT_EQ(GetUserDrawScratch(0).Capacity, 3200000u);

  // Indexed: the indices follow the vertices in one block.
  void* Indices = nullptr;
  // Four vertices of 16 bytes put the indices at offset 64.
  State.BeginDrawIndexedPrimitiveUp(PT_TriangleList, 1, 4, 16, Vertices, 0, 6, 2, Indices);
  EXPECT_EQ(static_cast<uint8_t*>(Indices), static_cast<uint8_t*>(Vertices) + 64);
  State.EndDrawIndexedPrimitiveUp();
  // Free before the reset, which drops the only pointer the scratch holds to the block.
  free(GetUserDrawScratch(0).Data);
  GetUserDrawScratch(0) = MantleUserDrawScratch();
}

TEST_F(MantleRenderStateTest, APartialResetKeepsTheDescriptionsAndAFullOneClearsThem) {
  FSurfaceRHIRef Color = new FRHISurface(64, 64, PF_A8R8G8B8, 0, nullptr, FALSE, TEXT("Test"));
  State.SetRenderTarget(Color, nullptr);
  State.SetColorWriteMask(15);
  State.SetScissorRect(TRUE, 0, 0, 8, 8);
  FRasterizerStateInitializerRHI Init;
  Init.DepthBias = 1.f;
  State.SetRasterizerStateImmediate(Init);
  ClearDirty();

  // The target is released but the descriptions stay, and their flags are raised even though no
  // value changed.
  State.ResetRenderStateForFrame();
  EXPECT_FALSE(State.ColorTargets[0]);
  EXPECT_EQ(State.ColorWriteMask, 15);
  EXPECT_EQ(State.RasterizerDesc.DepthBias, 16777216);
  EXPECT_TRUE(State.Dirty.bAll && State.Dirty.bTargets && State.Dirty.bBlend && State.Dirty.bRasterizer);
  EXPECT_FALSE(State.Dirty.bMultisample);

  // The multisample flag was still clear after the partial reset, so only the full one can have
  // raised it.
  State.ResetRenderState(true);
  EXPECT_EQ(State.ColorWriteMask, 0);
  EXPECT_EQ(State.RasterizerDesc.DepthBias, 0);
  EXPECT_EQ(State.RasterizerDesc.CullMode, (uint32_t)D3D11_CULL_NONE);
  EXPECT_EQ(State.Viewport[2], 0.f);
  EXPECT_TRUE(State.Dirty.bMultisample);
}

}  // namespace
