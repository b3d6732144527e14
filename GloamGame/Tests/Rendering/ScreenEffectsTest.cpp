// The blind, cloak and cloak-chase effects: when they make a proxy from the view's records, what
// their materials or shaders receive, and what the pass writes.
#include "GloamRainPostProcess.h"
#include "GloamScreenEffects.h"
#include "GloamScreenEffectsRendering.h"
#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"
#include "TestPortServices.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "UnCoreGlobals.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnSceneProxy.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScreenEffectsTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    // The global shader maps are dropped before and after each test, so shaders looked up in a
    // test are not left over from a former RHI. TearDown does this while the RHI is still up.
    ResetGlobalShaderMaps();
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
    Material = ConstructObject<UMaterialInstanceConstant>(UObject::GetTransientPackage());
  }
  void TearDown() override {
    GSceneRenderTargets.ReleaseResource();
    ResetGlobalShaderMaps();
    FlushRenderingCommands();
    RHIExit();
  }
  FSceneView View;
  FPostProcessSettings Settings;
  UMaterialInstanceConstant* Material = nullptr;
};

TEST_F(ScreenEffectsTest, TheBlindDrawsAboveItsThresholdWithItsAmountOnItsOwnInstance) {
  auto* Blind = ConstructObject<UGloamPostProcessEffectBlind>(UObject::GetTransientPackage());
  Blind->ParameterName = FName(TEXT("BlindAmount"));
  // Without a material PostLoad makes no instance, and without an instance there is no proxy.
  // PostLoad therefore has to run again once the material is set.
  Blind->PostLoad();
  Settings.Blind.Flags = 1;
  Settings.Blind.Amount = 0.5f;
  // CreateSceneProxy hands ownership to the caller. The temporary unique_ptr frees a proxy even
  // when the expectation fails and one was made after all.
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Blind->CreateSceneProxy(&Settings))) << "no material";
  Blind->Material = Material;
  Blind->PostLoad();
  ASSERT_TRUE(Blind->MaterialInstance);
  EXPECT_NE(Blind->MaterialInstance, Material);
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Blind->CreateSceneProxy(nullptr)));
  // The threshold is strict: an amount of exactly 0.001 makes no proxy, 0.0011 does.
  Settings.Blind.Amount = 0.001f;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Blind->CreateSceneProxy(&Settings)));
  Settings.Blind.Amount = 0.0011f;
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Blind->CreateSceneProxy(&Settings));
  ASSERT_TRUE(Proxy);
  Settings.Blind.Flags = 0;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Blind->CreateSceneProxy(&Settings))) << "the record is off";

  // The record has been switched off since, but the proxy was made before that and still draws
  // with the amount it was given.
  EXPECT_TRUE(Proxy->Render(View));
  FLOAT Value = 0.f;
  ASSERT_TRUE(Blind->MaterialInstance->GetScalarParameterValue(FName(TEXT("BlindAmount")), Value));
  EXPECT_FLOAT_EQ(Value, 0.0011f);
  // The amount is written to the effect's own instance, so the shared material does not even gain
  // the parameter.
  EXPECT_FALSE(Material->GetScalarParameterValue(FName(TEXT("BlindAmount")), Value)) << "the content is untouched";
  const FNullRHIDrawCall Draw = GetNullRHI()->GetCurrentFrameDrawCalls().Last();
  EXPECT_EQ(Draw.ColorWriteMask, (DWORD)(CW_RED | CW_GREEN | CW_BLUE));
  EXPECT_EQ(Draw.RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
  // The pass masks out alpha for its own draw only. Without putting the full mask back, later
  // passes would silently stop writing alpha.
  EXPECT_EQ(GetNullRHI()->GetContext().ColorWriteMask, (DWORD)CW_RGBA) << "writes restored";
}

TEST_F(ScreenEffectsTest, TheCloakSendsItsRecordAndOneAndDrawsATileOfATiledShot) {
  auto* Cloak = ConstructObject<UGloamPostProcessEffectCloak>(UObject::GetTransientPackage());
  Cloak->Material = Material;
  // The parameter names come from the effect's properties, so the test can choose short ones and
  // look the values up under the same names afterwards.
  Cloak->AmountParameter = FName(TEXT("A"));
  Cloak->Scalar2Parameter = FName(TEXT("S2"));
  Cloak->TintParameter = FName(TEXT("T"));
  Cloak->OneParameter = FName(TEXT("One"));
  Cloak->PostLoad();
  Settings.Cloak.Flags = 1;
  Settings.Cloak.Amount = 0.5f;
  Settings.Cloak.Scalar2 = 7.f;
  Settings.Cloak.TintColor = FLinearColor(0.1f, 0.2f, 0.3f, 0.4f);
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Cloak->CreateSceneProxy(&Settings));
  ASSERT_TRUE(Proxy);
  ASSERT_TRUE(Proxy->Render(View));
  FLOAT Value = 0.f;
  UMaterialInstanceConstant* Instance = Cloak->MaterialInstance;
  ASSERT_TRUE(Instance->GetScalarParameterValue(FName(TEXT("A")), Value));
  EXPECT_FLOAT_EQ(Value, 0.5f);
  ASSERT_TRUE(Instance->GetScalarParameterValue(FName(TEXT("S2")), Value));
  EXPECT_FLOAT_EQ(Value, 7.f);
  // This parameter takes no value from the record; it receives the constant 1.
  ASSERT_TRUE(Instance->GetScalarParameterValue(FName(TEXT("One")), Value));
  EXPECT_FLOAT_EQ(Value, 1.f);
  FLinearColor Tint;
  ASSERT_TRUE(Instance->GetVectorParameterValue(FName(TEXT("T")), Tint));
  EXPECT_FLOAT_EQ(Tint.B, 0.3f);

  // The cloak shares the blind's strict threshold. The proxy made earlier is kept and drawn again
  // below.
  Settings.Cloak.Amount = 0.001f;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Cloak->CreateSceneProxy(&Settings)));

  // Tile (1, 0) of a 2 x 2 shot covers the right half of the effect's UVs.
  GEngineSwitches.TiledShotResolution = 2;
  GGloamScreenshotTileX = 1;
  FLOAT UV[4];
  GetScreenshotTileUVs(UV);
  // Slot 0 is the tile's start, 1 / 2 = 0.5, and slot 2 its width, 1 / 2 = 0.5; a right edge would
  // have been 1.
  EXPECT_FLOAT_EQ(UV[0], 0.5f);
  EXPECT_FLOAT_EQ(UV[2], 0.5f);
  const INT Before = GetNullRHI()->GetCurrentFrameDrawCalls().Num();
  // A tiled shot does not suppress the cloak as it does the pan and the radial blur; each tile
  // gets its one draw.
  Proxy->Render(View);
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Num(), Before + 1);
  // Both globals go back to 0, or later tests would run as if inside a tiled shot.
  GEngineSwitches.TiledShotResolution = 0;
  GGloamScreenshotTileX = 0;
}

TEST_F(ScreenEffectsTest, TheCloakChaseDrawsWhileItsIntensityRunsWithClampedValuesAndNoAlpha) {
  auto* Chase = ConstructObject<UGloamPostProcessEffectCloakChase>(UObject::GetTransientPackage());
  Settings.CloakChase.Flags = 1;
  Settings.CloakChase.Intensity = 0.f;
  Settings.CloakChase.Gain = 0.7f;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Chase->CreateSceneProxy(&Settings)));
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Chase->CreateSceneProxy(nullptr))) << "in game";
  // Null settings give a proxy only in the editor, as a preview. The flag is global, so it is
  // raised just for this one call.
  GIsEditor = TRUE;
  std::unique_ptr<FPostProcessSceneProxy> Preview(Chase->CreateSceneProxy(nullptr));
  GIsEditor = FALSE;
  ASSERT_TRUE(Preview);
  FLOAT Values[3];
  GetCloakChaseShaderValues(static_cast<FGloamPostProcessSceneProxyCloakChase*>(Preview.get())->mParams, Values);
  EXPECT_FLOAT_EQ(Values[0], 1.f);
  // The preview does not read Settings, whose gain is 0.7 and intensity 0 at this point; it runs
  // at full intensity with 0.5 in slot 1.
  EXPECT_FLOAT_EQ(Values[1], 0.5f);

  Settings.CloakChase.Intensity = 1.7f;
  Settings.CloakChase.Gain = 0.f;
  Settings.CloakChase.Desaturation = -0.2f;
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Chase->CreateSceneProxy(&Settings));
  ASSERT_TRUE(Proxy);
  // Each value is brought into its range: intensity 1.7 comes down to 1, gain 0 is lifted to 0.01,
  // and desaturation -0.2 is raised to 0.
  GetCloakChaseShaderValues(static_cast<FGloamPostProcessSceneProxyCloakChase*>(Proxy.get())->mParams, Values);
  EXPECT_FLOAT_EQ(Values[0], 1.f);
  EXPECT_FLOAT_EQ(Values[1], 0.01f);
  EXPECT_FLOAT_EQ(Values[2], 0.f);
  ASSERT_TRUE(Proxy->Render(View));
  const FNullRHIDrawCall Draw = GetNullRHI()->GetCurrentFrameDrawCalls().Last();
  EXPECT_EQ(Draw.PixelShader, FindGloamGlobalShader<FGloamPostProcessEffectCloakChasePS>()->GetPixelShader());
  EXPECT_EQ(Draw.ColorWriteMask & CW_ALPHA, 0u) << "alpha keeps what the target held";
  EXPECT_EQ(GetNullRHI()->GetContext().ColorWriteMask, (DWORD)CW_RGBA);
}

}  // namespace

namespace {

TEST_F(ScreenEffectsTest, FxaaFollowsThePortSettingAndSendsItsFrameConstants) {
  auto* Fxaa = ConstructObject<UGloamPostProcessEffectFXAA>(UObject::GetTransientPackage());
  // IsShown reads the setting through this object, so it has to exist before the first call and
  // stay alive through the later ones.
  FTestPortServices Port;
  EXPECT_FALSE(Fxaa->IsShown(&View)) << "the setting is off";
  Port.FXAA = 1;
  EXPECT_TRUE(Fxaa->IsShown(&View));
  // Both conditions must hold: with the port setting still on, clearing bShowInGame alone hides
  // the effect.
  Fxaa->bShowInGame = FALSE;
  EXPECT_FALSE(Fxaa->IsShown(&View));
  const FGloamFxaaConstants C = ComputeFxaaConstants(1920, 1080);
  // The four slots are half a pixel to either side of the centre, negative x and y first and then
  // positive, each divided by the frame size.
  EXPECT_FLOAT_EQ(C.ConsoleRcpFrameOpt[0], -0.5f / 1920.f);
  EXPECT_FLOAT_EQ(C.ConsoleRcpFrameOpt[1], -0.5f / 1080.f);
  EXPECT_FLOAT_EQ(C.ConsoleRcpFrameOpt[2], 0.5f / 1920.f);
  EXPECT_FLOAT_EQ(C.ConsoleRcpFrameOpt[3], 0.5f / 1080.f);
  EXPECT_FLOAT_EQ(C.Console360RcpFrameOpt2[2], -4.f / 1920.f);
  // The effect is hidden at this point and gets no settings, yet a proxy is made. Visibility is
  // decided by IsShown alone, not by CreateSceneProxy.
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Fxaa->CreateSceneProxy(nullptr));
  ASSERT_TRUE(Proxy) << "always a proxy";
  ASSERT_TRUE(Proxy->Render(View));
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Last().PixelShader,
            FindGloamGlobalShader<FGloamPostProcessEffectFxaaPS>()->GetPixelShader());
}

TEST_F(ScreenEffectsTest, TheRadialBlurDrawsAboveItsThresholdOutsideTiledShots) {
  auto* Radial = ConstructObject<UGloamPostProcessEffectRadialblur>(UObject::GetTransientPackage());
  Settings.Radialblur.Flags = 1;
  // The threshold is strict here too: exactly 0.05 makes no proxy, 0.051 does, and a tiled shot
  // suppresses the effect even above it.
  Settings.Radialblur.Intensity = 0.05f;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Radial->CreateSceneProxy(&Settings)));
  Settings.Radialblur.Intensity = 0.051f;
  EXPECT_TRUE(std::unique_ptr<FPostProcessSceneProxy>(Radial->CreateSceneProxy(&Settings)));
  GEngineSwitches.TiledShotResolution = 2;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Radial->CreateSceneProxy(&Settings)));
  GEngineSwitches.TiledShotResolution = 0;

  Settings.Radialblur.CenterX = 0.25f;
  Settings.Radialblur.StartRadius = 0.3f;
  Settings.Radialblur.EndRadius = 0.3f;
  Settings.Radialblur.SampleSpacing = 8.f;
  FGloamRadialblurValues V = ComputeRadialblurValues(Settings.Radialblur, 1280.f, 720.f);
  EXPECT_FLOAT_EQ(V.Center[0], -0.25f);
  EXPECT_FLOAT_EQ(V.StartWidth[0], 0.3f);
  // Slot 1 is the reciprocal of the ring's width. Equal radii would divide by zero and give 0
  // instead; with an end of 0.8 it is 1 / (0.8 - 0.3) = 2.
  EXPECT_FLOAT_EQ(V.StartWidth[1], 0.f);
  EXPECT_FLOAT_EQ(V.IntensityScaleTexelsize[2], 2.f / 1280.f);
  Settings.Radialblur.EndRadius = 0.8f;
  V = ComputeRadialblurValues(Settings.Radialblur, 1280.f, 720.f);
  EXPECT_FLOAT_EQ(V.StartWidth[1], 2.f);
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Radial->CreateSceneProxy(&Settings));
  ASSERT_TRUE(Proxy && Proxy->Render(View));
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Last().PixelShader,
            FindGloamGlobalShader<FGloamPostProcessEffectRadialblurPS>()->GetPixelShader());
}

TEST_F(ScreenEffectsTest, TheRainTakesTheWindOnlyFromAnEnabledRecordAndDraws) {
  auto* Rain = ConstructObject<UGloamRainPostProcess>(UObject::GetTransientPackage());
  Rain->RainEndDistance = 1000.f;
  Rain->LayerParam = 2;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Rain->CreateSceneProxy(nullptr))) << "no settings";
  Settings.Wind.WindVector = FVector(3.f, 4.f, 5.f);
  std::unique_ptr<FPostProcessSceneProxy> Proxy(Rain->CreateSceneProxy(&Settings));
  ASSERT_TRUE(Proxy);
  // A disabled wind record does not stop the rain: the proxy is still made, with a zero vector in
  // place of the stored (3, 4, 5).
  EXPECT_EQ(static_cast<FGloamRainPostProcessSceneProxy*>(Proxy.get())->WindVector, FVector()) << "a disabled wind record";
  EXPECT_EQ(static_cast<FGloamRainPostProcessSceneProxy*>(Proxy.get())->LayerParam, 2);
  Settings.Wind.Flags = 1;
  // The wind is taken when a proxy is made, so enabling the record calls for a new one; reset
  // deletes the old proxy.
  Proxy.reset(Rain->CreateSceneProxy(&Settings));
  EXPECT_EQ(static_cast<FGloamRainPostProcessSceneProxy*>(Proxy.get())->WindVector, FVector(3.f, 4.f, 5.f));
  ASSERT_TRUE(Proxy->Render(View));
  EXPECT_EQ(GetNullRHI()->GetCurrentFrameDrawCalls().Last().PixelShader,
            FindGloamGlobalShader<FGloamRainPostProcessPixelShader>()->GetPixelShader());
}

TEST_F(ScreenEffectsTest, TheLensDrawsByItsVariantWithTheAberrationMaterialOnlyForAPositiveStrength) {
  UGloamPostProcessEffectLens* Lenses[2];
  auto* Plain = ConstructObject<UMaterialInstanceConstant>(UObject::GetTransientPackage());
  auto* Aberration = ConstructObject<UMaterialInstanceConstant>(UObject::GetTransientPackage());
  for (INT i = 0; i < 2; ++i) {
    Lenses[i] = ConstructObject<UGloamPostProcessEffectLens>(UObject::GetTransientPackage());
    Lenses[i]->Variant = i;
    Lenses[i]->PlainMaterial = Plain;
    Lenses[i]->AberrationMaterial = Aberration;
  }
  Settings.Lens.Flags = 1;
  Settings.Lens.Mask = 1;
  // With Mask at 1 the lens of variant 0 makes no proxy while that of variant 1 does, though both
  // share the same settings and materials.
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Lenses[0]->CreateSceneProxy(&Settings)));
  // Zero and a negative strength both fall back to the plain material; only a value above 0 picks
  // the other one. The drawn material is checked after Render.
  for (FLOAT Strength : {0.f, -0.1f, 0.2f}) {
    Settings.Lens.AberrationStrength = Strength;
    std::unique_ptr<FPostProcessSceneProxy> Proxy(Lenses[1]->CreateSceneProxy(&Settings));
    ASSERT_TRUE(Proxy);
    ASSERT_TRUE(Proxy->Render(View));
    EXPECT_EQ(static_cast<FGloamPostProcessSceneProxyLens*>(Proxy.get())->mDrawnMaterial,
              Strength > 0.f ? Aberration : Plain)
        << Strength;
  }
  FLOAT Value = 0.f;
  ASSERT_TRUE(Aberration->GetScalarParameterValue(FName(TEXT("AberrationStrength")), Value));
  // The last pass of the loop ran with 0.2, and that is the value left on the aberration material.
  EXPECT_FLOAT_EQ(Value, 0.2f);
  GEngineSwitches.TiledShotResolution = 2;
  EXPECT_FALSE(std::unique_ptr<FPostProcessSceneProxy>(Lenses[1]->CreateSceneProxy(&Settings)));
  GEngineSwitches.TiledShotResolution = 0;
}

}  // namespace

namespace {

TEST_F(ScreenEffectsTest, EffectsWithoutProxiesStandInAChainAndTheirShadersAreCompiled) {
  auto* Chain = ConstructObject<UPostProcessChain>(UObject::GetTransientPackage());
  Chain->Effects.AddItem(ConstructObject<UGloamPostProcessEffectEye>(Chain));
  Chain->Effects.AddItem(ConstructObject<UGloamPostProcessEffectEyeNpc>(Chain));
  Chain->Effects.AddItem(ConstructObject<UGloamPostProcessEffectMotionBlurFake>(Chain));
  auto* Chase = ConstructObject<UGloamPostProcessEffectCloakChase>(Chain);
  Chain->Effects.AddItem(Chase);
  EXPECT_FALSE(Chain->Effects(1)->IsShown(&View)) << "the NPC eye is never shown";
  EXPECT_TRUE(Chain->Effects(0)->IsShown(&View));
  // Only the intensity is set. The record's Flags keep their default, and the chase still makes
  // its proxy.
  Settings.CloakChase.Intensity = 0.5f;
  TArray<FPostProcessSceneProxy*> Proxies = Chain->CreateSceneProxies(View, &Settings);
  // Four effects go in and one proxy comes out, because the first three make none. The chain has
  // to skip their nulls, and the proxy that remains is marked as the last of its group.
  ASSERT_EQ(Proxies.Num(), 1);
  EXPECT_EQ(Proxies(0)->Effect, Chase);
  EXPECT_TRUE(Proxies(0)->bFinalEffectInGroup);
  // The caller owns the proxies in the returned array, so they are deleted one by one.
  for (FPostProcessSceneProxy* Proxy : Proxies) delete Proxy;
  // No pass draws with them, yet they are in the global map.
  auto* Jacobi = FindGloamGlobalShader<FGloamPostProcessEffectFluidJacobiPS>();
  ASSERT_TRUE(Jacobi);
  // A lookup by name finds only parameters this shader class has, so the second name must come
  // back null.
  EXPECT_TRUE(Jacobi->FindParameter(TEXT("DivergenceTexture")));
  EXPECT_FALSE(Jacobi->FindParameter(TEXT("VelocityTexture")));
  EXPECT_TRUE(FindGloamGlobalShader(&FGloamPostProcessEffectMotionBlurFakePS::StaticType));
}

}  // namespace
