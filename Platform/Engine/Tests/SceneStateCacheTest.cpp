// The scene passes' kept blend, rasterizer and depth states on the null RHI.
#include "NullRHI.h"
#include "RHI.h"
#include "RenderTestSupport.h"
#include "SceneRenderingStates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Differs from a default initializer in the colour destination factor alone, so a lookup that
// ignored that field would hand back the default blend state.
FBlendStateInitializerRHI Additive() {
  FBlendStateInitializerRHI Init;
  Init.ColorDestBlendFactor = BF_One;
  return Init;
}
// Two calls with different references agree in everything but AlphaRef, which makes 10 and 11 a
// test of that single field.
FBlendStateInitializerRHI AlphaTested(BYTE _Ref) {
  FBlendStateInitializerRHI Init;
  Init.AlphaTest = CF_Greater;
  Init.AlphaRef = _Ref;
  return Init;
}
FRasterizerStateInitializerRHI Biased(FLOAT _Bias) {
  FRasterizerStateInitializerRHI Init;
  Init.DepthBias = _Bias;
  return Init;
}
// The write flag and the compare function vary separately, so each can be the only difference
// between two initializers.
FDepthStateInitializerRHI Depth(UBOOL _bWrite, ECompareFunction _Test) {
  FDepthStateInitializerRHI Init;
  Init.bEnableDepthWrite = _bWrite;
  Init.DepthTest = _Test;
  return Init;
}

}  // namespace

TEST(SceneStateCache, AnInitializerAskedAgainGetsTheStateMadeTheFirstTimeAndEveryFieldTells) {
  FScopedNullRHI RHI;
  GetSceneBlendState(FBlendStateInitializerRHI());  // the common states are made on first use
  // The counts are taken after the warm-up call, so the checks at the end measure only what the
  // loops add.
  const INT Blends = RHI->GetNumCreated(RRT_BlendState);
  const INT Rasterizers = RHI->GetNumCreated(RRT_RasterizerState);
  const INT Depths = RHI->GetNumCreated(RRT_DepthState);

  const std::vector<FBlendStateInitializerRHI> BlendInits = {FBlendStateInitializerRHI(), Additive(), AlphaTested(10),
                                                             AlphaTested(11)};
  const std::vector<FRasterizerStateInitializerRHI> RasterizerInits = {Biased(0.f), Biased(0.0001f), Biased(0.0002f)};
  // Each entry differs from the one before it in one field: first the write flag, then the compare
  // function.
  const std::vector<FDepthStateInitializerRHI> DepthInits = {Depth(TRUE, CF_Less), Depth(FALSE, CF_Less),
                                                             Depth(FALSE, CF_Always)};
  // Only addresses are kept, not references. Equal addresses alone could also come from a freed
  // state whose memory was used again; the creation counts below rule that out.
  std::vector<const FRHIBlendState*> FirstBlends;
  std::vector<const FRHIRasterizerState*> FirstRasterizers;
  std::vector<const FRHIDepthState*> FirstDepths;
  // Frame after frame, as the passes ask.
  for (INT Frame = 0; Frame < 3; ++Frame) {
    for (size_t Index = 0; Index < BlendInits.size(); ++Index) {
      const FBlendStateRHIRef State = GetSceneBlendState(BlendInits[Index]);
      ASSERT_TRUE(State);
      // Frame 0 records the pointer and so compares it with itself; frames 1 and 2 do the real
      // check.
      if (Frame == 0) FirstBlends.push_back(State.GetReference());
      EXPECT_EQ(State.GetReference(), FirstBlends[Index]) << "blend " << Index << ", frame " << Frame;
    }
    for (size_t Index = 0; Index < RasterizerInits.size(); ++Index) {
      const FRasterizerStateRHIRef State = GetSceneRasterizerState(RasterizerInits[Index]);
      if (Frame == 0) FirstRasterizers.push_back(State.GetReference());
      EXPECT_EQ(State.GetReference(), FirstRasterizers[Index]) << "rasterizer " << Index << ", frame " << Frame;
    }
    for (size_t Index = 0; Index < DepthInits.size(); ++Index) {
      const FDepthStateRHIRef State = GetSceneDepthState(DepthInits[Index]);
      if (Frame == 0) FirstDepths.push_back(State.GetReference());
      EXPECT_EQ(State.GetReference(), FirstDepths[Index]) << "depth " << Index << ", frame " << Frame;
    }
  }
  // One state per initializer (the default blend was made before the count), none per frame.
  EXPECT_EQ(RHI->GetNumCreated(RRT_BlendState) - Blends, (INT)BlendInits.size() - 1);
  // No minus one here: all three rasterizer states are new since the count, the one with zero bias
  // included.
  EXPECT_EQ(RHI->GetNumCreated(RRT_RasterizerState) - Rasterizers, (INT)RasterizerInits.size());
  EXPECT_EQ(RHI->GetNumCreated(RRT_DepthState) - Depths, (INT)DepthInits.size());
  for (size_t A = 0; A < FirstBlends.size(); ++A) {
    for (size_t B = A + 1; B < FirstBlends.size(); ++B) EXPECT_NE(FirstBlends[A], FirstBlends[B]);
  }
}

TEST(SceneStateCache, TheKeptStatesGoWithTheirRHIAndTheNextRHIMakesItsOwn) {
  {
    // The inner scope ends the first RHI, so the next call runs with none.
    FScopedNullRHI RHI;
    ASSERT_TRUE(GetSceneBlendState(Additive()));
    EXPECT_GT(RHI->GetNumLive(RRT_BlendState), 0);
  }
  EXPECT_FALSE(GetSceneBlendState(Additive())) << "no RHI, no state";
  FScopedNullRHI RHI;
  const FBlendStateRHIRef State = GetSceneBlendState(Additive());
  ASSERT_TRUE(State);
  EXPECT_GT(RHI->GetNumCreated(RRT_BlendState), 0) << "made by this RHI, not kept from the last one";
  EXPECT_EQ(State->Initializer.ColorDestBlendFactor, BF_One);
}

TEST(SceneStateCache, InitializersThatChangeEveryFrameDoNotGrowWhatIsKeptWithoutEnd) {
  FScopedNullRHI RHI;
  for (INT Frame = 0; Frame < 200; ++Frame) {
    // The reference is dropped at the end of each pass, so a state still alive after the loop is
    // held by something other than this test.
    const FRasterizerStateRHIRef State = GetSceneRasterizerState(Biased(0.001f * (FLOAT)(Frame + 1)));
    ASSERT_TRUE(State);
    // Exact float comparison works because both sides evaluate the same expression.
    EXPECT_EQ(State->Initializer.DepthBias, 0.001f * (FLOAT)(Frame + 1));
  }
  // The loop asks for 200 different biases, 0.001 to 0.2. Keeping them all would leave 200 alive;
  // the bound demands that old ones go, without fixing how many stay.
  EXPECT_LT(RHI->GetNumLive(RRT_RasterizerState), 100);
}
