// The uber pass: its feature value, the variant drawn for it, the values its pixel shader gets, and
// the pass on the null RHI.
#include "GloamShaderRegistry.h"
#include "GloamUberPostProcessRendering.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

namespace {

// Follows the uber pass from settings to draw calls. ComputeUberFeatures turns the settings into a
// bit value, ChooseUberVariant maps that value to a shader variant, and ComputeUberPixelValues
// fills the constants for it. The first two tests call these functions directly and need no RHI.
// The fixture then brings up the null RHI and the scene render targets, runs the whole pass and
// reads the recorded draw calls back.
struct FFeatureCase {
  const char* Name;
  DWORD SimpleFlags;
  FLOAT Simple1, Simple2;
  DWORD DOFFlags;
  FLOAT Background, Foreground;
  FLOAT D1, D2, D3;
  DWORD Features;
  INT Variant;
};

TEST(UberPostProcessTest, TheFeatureValueAndItsVariantFollowTheSettings) {
  // The expected value is a sum of bits: 2 tint, 4 depth blend, 8 depth of field blend, 16
  // background, 32 foreground, 64 simple. So 62 is 2 + 4 + 8 + 16 + 32. In the second row the
  // simple bit displaces both lens bits, giving 66, while intensities of 1e-8 count as off and let
  // the lens through as 34.
  const FFeatureCase Cases[] = {
      {"all off", 0, 0.f, 0.f, 0, 0.f, 0.f, 0.f, 0.f, 0.f, 2, GloamUberShader_Tint},
      {"simple with lens intensities", 1, 0.5f, 0.f, 1, 0.5f, 0.5f, 0.f, 0.f, 0.f, 66, GloamUberShader_Tint_Dofs},
      {"simple off keeps the lens", 0, 0.5f, 0.5f, 1, 0.5f, 0.f, 0.f, 0.f, 0.f, 18, GloamUberShader_Tint_Dof_BG},
      {"faint simple", 1, 1e-8f, 1e-8f, 1, 0.f, 0.5f, 0.f, 0.f, 0.f, 34, GloamUberShader_Tint_Dof_FG},
      {"lens off by its flags", 0, 0.f, 0.f, 0, 0.5f, 0.5f, 0.f, 0.f, 0.f, 2, GloamUberShader_Tint},
      {"D1 of 1 blends no depth", 0, 0.f, 0.f, 0, 0.f, 0.f, 1.f, 100.f, 0.f, 2, GloamUberShader_Tint},
      {"D1 of -1 neither", 0, 0.f, 0.f, 0, 0.f, 0.f, -1.f, 0.f, 300.f, 2, GloamUberShader_Tint},
      {"depth blend", 0, 0.f, 0.f, 0, 0.f, 0.f, 0.5f, 100.f, 0.f, 6, GloamUberShader_TintBlendDepth},
      {"D1 0: no dof blend", 1, 0.5f, 0.f, 0, 0.f, 0.f, 0.f, 0.f, 0.f, 66, GloamUberShader_Tint_Dofs},
      {"dof blend", 1, 0.5f, 0.f, 0, 0.f, 0.f, 2.f, 0.f, 0.f, 74, GloamUberShader_TintBlendDofs},
      {"54 is the default", 0, 0.f, 0.f, 1, 0.5f, 0.5f, 0.f, 100.f, 0.f, 54, GloamUberShader_Default},
      {"every blend", 0, 0.f, 0.f, 1, 0.5f, 0.5f, 0.5f, 100.f, 300.f, 62, GloamUberShader_TintBlendDepthDof},
  };
  for (const FFeatureCase& C : Cases) {
    // Built anew for each row, so no setting leaks from one case into the next.
    FPostProcessSettings S;
    S.DOFSimple.Flags = C.SimpleFlags;
    S.DOFSimple.Value1 = C.Simple1;
    S.DOFSimple.Value2 = C.Simple2;
    S.DOF.Flags = C.DOFFlags;
    S.DOF.BackgroundIntensity = C.Background;
    S.DOF.ForegroundIntensity = C.Foreground;
    S.ColorCorrection.DepthBlend1 = C.D1;
    S.ColorCorrection.DepthBlend2 = C.D2;
    S.ColorCorrection.DepthBlend3 = C.D3;
    const DWORD F = ComputeUberFeatures(S);
    EXPECT_EQ(F, C.Features) << C.Name;
    EXPECT_EQ(ChooseUberVariant(F), C.Variant) << C.Name;
  }
  // Every reachable value has its variant.
  for (DWORD F = UF_Tint; F < 128; F += 4) {
    // F runs through 2, 6, 10 and so on up to 126, 32 values with the tint bit set. This line
    // drops the 12 that join the simple bit with a lens bit, and the next drops the 2 that blend a
    // depth of field that is not there, which leaves 18.
    if ((F & UF_DofSimple) && (F & (UF_DofBG | UF_DofFG))) continue;
    if ((F & UF_BlendDof) && !(F & (UF_DofBG | UF_DofFG | UF_DofSimple))) continue;
    // A round trip: the chosen variant has to report exactly the bits it was chosen for, so a near
    // match fails.
    EXPECT_EQ(GetGloamUberShaderFeatures(ChooseUberVariant(F)), F) << F;
  }
}

TEST(UberPostProcessTest, ThePixelShaderValuesOfTheDepthOfFieldAndTheGradingBlend) {
  FPostProcessSettings S;
  S.DOF.BackgroundIntensity = 0.1f;
  S.DOF.ForegroundIntensity = 0.3f;
  FGloamUberPixelValues V = ComputeUberPixelValues(UF_Tint | UF_DofBG | UF_DofFG, S);
  EXPECT_FLOAT_EQ(V.DoFIntensity[0], 0.4f);
  EXPECT_FLOAT_EQ(V.DoFIntensity[1], 1.f);
  EXPECT_FLOAT_EQ(V.DoFIntensity[2], 0.f);

  struct Case {
    FLOAT D2, D3, Second;
  };
  // The second value is 1 over the squared distance between D2 and D3, signed by the direction: 1
  // / (300 - 100)^2 = 1/40000, negative when D3 is the nearer. Equal distances would divide by
  // zero and are expected to give 0.
  for (const Case& C : {Case{100.f, 300.f, 1.f / 40000.f}, Case{300.f, 100.f, -1.f / 40000.f}, Case{200.f, 200.f, 0.f}}) {
    S.ColorCorrection.DepthBlend1 = 0.25f;
    S.ColorCorrection.DepthBlend2 = C.D2;
    S.ColorCorrection.DepthBlend3 = C.D3;
    V = ComputeUberPixelValues(UF_Tint | UF_BlendDepth, S);
    EXPECT_FLOAT_EQ(V.ColorGradingBlend[0], C.D2 * C.D2);
    EXPECT_FLOAT_EQ(V.ColorGradingBlend[1], C.Second) << C.D2 << " to " << C.D3;
    EXPECT_FLOAT_EQ(V.ColorGradingBlend[2], 0.25f);
  }
  // S still holds the last case's distances, where D2 squared would be 40000, so the 0 comes from
  // the missing blend bit and not from empty settings.
  V = ComputeUberPixelValues(UF_Tint, S);
  EXPECT_FLOAT_EQ(V.ColorGradingBlend[0], 0.f) << "not set without a blend bit";

  // The tint sets: shadows near then far, the zone scales at 0 and 4.
  S.ColorCorrection.Near.Shadows = FLinearColor(0.1f, 0.2f, 0.3f, 0.4f);
  S.ColorCorrection.Far.Shadows = FLinearColor(0.5f, 0.6f, 0.7f, 0.8f);
  S.ColorCorrection.Far.ZoneScale = 3.f;
  V = ComputeUberPixelValues(UF_Tint, S);
  // Four floats per set: index 1 is the near green, index 4 the far red.
  EXPECT_FLOAT_EQ(V.TintLow[1], 0.2f);
  EXPECT_FLOAT_EQ(V.TintLow[4], 0.5f);
  EXPECT_FLOAT_EQ(V.TintZoneScale[0], 1.f);
  EXPECT_FLOAT_EQ(V.TintZoneScale[4], 3.f);

  S.DOFSimple.Value1 = 0.5f;
  S.DOFSimple.Value2 = 0.25f;
  S.DOFSimple.Value3 = 1000.f;
  S.DOFSimple.Value4 = 200.f;
  S.DOFSimple.Value5 = 2.f;
  V = ComputeUberPixelValues(UF_Tint | UF_DofSimple, S);
  EXPECT_FLOAT_EQ(V.DOFSimpleIntensity[1], 0.25f);
  // The 400 agrees with Value4 x Value5, 200 x 2.
  EXPECT_FLOAT_EQ(V.DOFSimpleDistance[2], 1.f / 400.f);
}

class UberPostProcessRenderTest : public testing::Test {
protected:
  // The RHI has to be up before the render targets are allocated on it. Resetting the shader maps
  // keeps shaders made under an earlier RHI out of this test.
  void SetUp() override {
    RHIInit(TRUE);
    ResetGlobalShaderMaps();
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
  }
  void TearDown() override {
    GSceneRenderTargets.ReleaseResource();
    ResetGlobalShaderMaps();
    // Work still queued for the rendering thread must run while the RHI exists, so the flush comes
    // before RHIExit.
    FlushRenderingCommands();
    RHIExit();
  }
  FSceneView View;
};

TEST_F(UberPostProcessRenderTest, ThePassRunsTheLayersItComposesThenDrawsItsVariant) {
  struct Case {
    const char* Name;
    UBOOL bLens, bSimple;
    INT Draws;
    const FShaderType* Variant;
  };
  const Case Cases[] = {
      {"tint only", FALSE, FALSE, 1, &FGloamPostProcessEffectUberPS<GloamUberShader_Tint>::StaticType},
      // Mask, circle of confusion, half copy, then a downsample and a blur per layer.
      {"both lens layers", TRUE, FALSE, 7 + 1, &FGloamPostProcessEffectUberPS<GloamUberShader_Tint_Dof>::StaticType},
      {"the simple chain", FALSE, TRUE, 7 + 1, &FGloamPostProcessEffectUberPS<GloamUberShader_Tint_Dofs>::StaticType},
  };
  for (const Case& C : Cases) {
    FPostProcessSettings S;
    // Only the flags are set. The lens case therefore relies on the default background and
    // foreground intensities both being above zero, or another variant would be drawn.
    S.DOF.Flags = C.bLens;
    S.DOFSimple.Flags = C.bSimple;
    // The recorded list keeps growing over the cases, so the count is taken as a difference. For
    // the lens that is 3 shared draws, 2 x 2 for the layers and the uber draw, 8 in all.
    const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
    RenderUberPostProcess(View, S, FALSE);
    const TArray<FNullRHIDrawCall> Draws = GetNullRHI()->GetCurrentFrameDrawCalls();
    // An assert, because the checks below read the last draw and mean nothing if the count is
    // wrong.
    ASSERT_EQ(Draws.Num() - Before, C.Draws) << C.Name;
    const FNullRHIDrawCall& Last = Draws.Last();
    EXPECT_EQ(Last.PixelShader, FindGloamGlobalShader(C.Variant)->GetPixelShader()) << C.Name;
    EXPECT_EQ(Last.RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
    // The full view width shows that the final draw does not inherit a smaller viewport from the
    // layers before it.
    EXPECT_EQ(Last.ViewportMaxX, 1280u);
  }
  // The last effect of its group draws into the alternative target.
  RenderUberPostProcess(View, FPostProcessSettings(), TRUE);
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Last().RenderTarget,
            GSceneRenderTargets.GetSurface(SRT_SceneColorRaw).GetReference());
}

}  // namespace
