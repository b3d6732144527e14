// The game's shader-type registrations: their records, the material shader maps they make (with
// permutations and material tests), and the fatal lookup of a shader a material lacks.
#include "GloamMaterialUsage.h"
#include "GloamShaderRegistry.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "TestPortServices.h"
#include "UnMaterialShader.h"
#include "UnShader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// This is a plain TEST without a fixture because it only reads registration data and needs neither
// an RHI nor a material. The lookups by name come before the call to RegisterGloamShaderTypes, so
// they rely on the types being findable by then.
TEST(GloamShaderRegistry, EveryRegistrationCarriesItsSourceEntryStageAndVersions) {
  struct FRow {
    const TCHAR* Type;
    const TCHAR* Source;
    const TCHAR* Entry;
    EShaderFrequency Stage;
  } const Rows[] = {
      {TEXT("FDistortionApplyPS"), TEXT("GloamDistortion"), TEXT("DistortionApplyPS"), SF_Pixel},
      {TEXT("FDepthFloatVertexShader"), TEXT("GloamDepthPass"), TEXT("VertexMain"), SF_Vertex},
      {TEXT("FMultiLightsHS"), TEXT("GloamMultiLightsVertexShader"), TEXT("MainHull"), SF_Hull},
      {TEXT("TMultiLightsDS_Global<MLVF_PhongLocalAttenuated_ShadowMapVtx>"), TEXT("GloamPointLightsVertexShader"),
       TEXT("MainDomain"), SF_Domain},
      {TEXT("FMultiLightsPS_Global"), TEXT("GloamPointLightsPixelShader"), TEXT("Main"), SF_Pixel},
      {TEXT("TMultiShadowsPS_Global<MSP_NoLight>"), TEXT("GloamMultiShadowsPixelShader"), TEXT("Main"), SF_Pixel},
      {TEXT("FVolumetricObscurancePS"), TEXT("GloamSSAOShader"), TEXT("VolumetricObscurancePS"), SF_Pixel},
      {TEXT("FGloamPostProcessEffectFluidImpulseVelocityScenePS"), TEXT("GloamPostProcessFluid"),
       TEXT("ImpulseSceneVelocityPS"), SF_Pixel},
      {TEXT("FGloamPostProcessDOFBlur6TapVS"), TEXT("GloamPostProcessDOFSimple"), TEXT("GloamDOFBlur6TapVS"), SF_Vertex},
      {TEXT("FGloamPostProcessEffectUberPS<GloamUberShader_TintBlendDepthDofs>"), TEXT("GloamPostProcessUber"),
       TEXT("GloamUberPS"), SF_Pixel},
      {TEXT("FGloamPostProcessDoFDebugLensBaby"), TEXT("GloamPostProcessDoF"), TEXT("GloamDoF_DebugLensBaby"), SF_Pixel},
      {TEXT("FGloamFogPostProcessVertexShaderNG"), TEXT("GloamFogIntermediatePixelShader"), TEXT("MainVertexShaderNG"),
       SF_Vertex},
      {TEXT("FGloamRainPostProcessVertexShader"), TEXT("GloamRainPostProcessShader"), TEXT("MainVertexShader"), SF_Vertex},
  };
  for (const FRow& Row : Rows) {
    const FShaderType* Type = FShaderType::FindShaderTypeByName(Row.Type);
    // The assert leaves the test at an unknown name, because the checks after it dereference Type.
    // Those are expects, so one run can report several wrong fields.
    ASSERT_NE(Type, nullptr) << Row.Type;
    EXPECT_STREQ(Type->GetShaderFilename(), Row.Source) << Row.Type;
    EXPECT_STREQ(Type->GetFunctionName(), Row.Entry) << Row.Type;
    EXPECT_EQ(Type->GetFrequency(), Row.Stage) << Row.Type;
  }
  // The engine module's 128 (the game adds bloom and pan), every one refusing older shader caches.
  EXPECT_EQ(RegisterGloamShaderTypes(), 128);
  // A set drops repeated names, so its size equals the array's length below only when no two types
  // share a name.
  std::set<std::string> Names;
  for (const FShaderType* Type : GetGloamEngineShaderTypes()) {
    Names.insert(Type->GetName());
    EXPECT_EQ(Type->GetMinPackageVersion(), 699) << Type->GetName();
    EXPECT_EQ(Type->GetMinLicenseePackageVersion(), 148) << Type->GetName();
  }
  EXPECT_EQ(Names.size(), (size_t)GetGloamEngineShaderTypes().Num()) << "no type twice";
  // A type with permutations reports how many it has, while one without reports -1 and not 0 or 1.
  // The value therefore can't serve as a loop bound or array size unchecked.
  EXPECT_EQ(FLitTranslucencyPixelShader::StaticType.GetPermutationCount(), 57825);
  EXPECT_EQ(FDepthFloatPixelShader::StaticType.GetPermutationCount(), -1);
}

// A vertex factory that is no local one (a particle sprite).
FVertexFactoryType GSpriteVertexFactoryType(TEXT("FParticleSpriteVertexFactory"), TEXT("ParticleSpriteVertexFactory"),
                                            TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 0, 0);

// Each test gets its own RHI. Port is a member, so it exists before SetUp and outlives TearDown.
// Materials local to a test body are destroyed before TearDown, so the flush also runs whatever
// their destructors queued while the RHI is still there.
class GloamMaterialShadersTest : public testing::Test {
protected:
  void SetUp() override { RHIInit(TRUE); }
  void TearDown() override {
    FlushRenderingCommands();
    RHIExit();
  }
  FTestPortServices Port;
};

TEST_F(GloamMaterialShadersTest, AMaterialGetsTheTypesItsTestsAdmitAndOnePerKeptPermutation) {
  // The last argument is a mask with one bit per usage, hence the shift. Opaque blending and the
  // multi-lights bit decide which of the types below Wall gets.
  FMaterial Wall(TEXT("Wall"), BLEND_Opaque, TRUE, 1u << MATUSAGE_GloamMultiLights);
  Wall.CacheShaders(SP_PCD3D_SM4);
  EXPECT_EQ(Wall.GetNumShaders(&FDepthFloatVertexShader::StaticType, &GLocalVertexFactoryType), 1);
  EXPECT_EQ(Wall.GetNumShaders(&FDepthFloatVertexShader::StaticType, &GSpriteVertexFactoryType), 0)
      << "not for a vertex factory that is no local one";
  EXPECT_EQ(Wall.GetNumShaders(&FMultiLightsVS::StaticType, &GLocalVertexFactoryType), 1);
  EXPECT_EQ(Wall.GetNumShaders(&FMultiLightsHS::StaticType, &GLocalVertexFactoryType), 0) << "Shader Model 5 only";
  EXPECT_EQ(Wall.GetNumShaders(&FLitTranslucencyPixelShader::StaticType, &GLocalVertexFactoryType), 0);
  EXPECT_EQ(Wall.GetNumShaders(&FFocusVisionPixelShader::StaticType, &GLocalVertexFactoryType), 0);

  FMaterial Glass(TEXT("Glass"), BLEND_Translucent, TRUE, 1u << MATUSAGE_GloamFocusVision);
  Glass.CacheShaders(SP_PCD3D_SM4);
  INT Kept = 0;
  // The expected count comes from running the filter over each index, so a change to the filter's
  // rules moves both sides of the comparison together.
  for (DWORD Index = 0; Index < (DWORD)LitTranslucencyNumPermutations; ++Index) {
    Kept += FilterLitTranslucencyPermutation(&Glass, Index) ? 1 : 0;
  }
  // These bounds keep the count meaningful: a filter that dropped nearly everything or kept
  // everything would otherwise still agree with the shader map.
  ASSERT_GT(Kept, 1);
  ASSERT_LT(Kept, LitTranslucencyNumPermutations);
  EXPECT_EQ(Glass.GetNumShaders(&FLitTranslucencyPixelShader::StaticType, &GLocalVertexFactoryType), Kept);
  // FindShader reports a missing shader through its result, so it can probe both a kept index and
  // a dropped one. Index 0, dropped here, is the one the death test below requests through the
  // fatal GetShader.
  EXPECT_TRUE(Glass.FindShader(&FLitTranslucencyPixelShader::StaticType, &GLocalVertexFactoryType, 19274));
  EXPECT_FALSE(Glass.FindShader(&FLitTranslucencyPixelShader::StaticType, &GLocalVertexFactoryType, 0));
  EXPECT_EQ(Glass.GetNumShaders(&FFocusVisionPixelShader::StaticType, &GLocalVertexFactoryType), 1);
  EXPECT_EQ(Glass.GetNumShaders(&FDepthFloatVertexShader::StaticType, &GLocalVertexFactoryType), 0);
}

TEST_F(GloamMaterialShadersTest, AShaderTheMaterialLacksIsFatalAndSaysWhy) {
  // The threadsafe style starts the test program afresh for the child instead of only forking it,
  // which matters in a process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto Lookup = [] {
    FTestPortServices Port;
    // 0x12 sets usage bits 1 and 4 (0x02 + 0x10). The failure message must print the same mask
    // padded to eight digits, 0x00000012.
    FMaterial Glass(TEXT("Glass"), BLEND_Translucent, TRUE, 0x12);
    Glass.CacheShaders(SP_PCD3D_SM4);
    Glass.GetShader(&FLitTranslucencyPixelShader::StaticType, &GLocalVertexFactoryType, 0);
    // Reached only if GetShader returns. Exit code 0 then makes EXPECT_DEATH fail, and _Exit skips
    // the destructors and static cleanup.
    std::fprintf(stderr, "still running\n");
    std::_Exit(0);
  };
  // The pieces must appear in this order. Mat=1 and VF=1 with Shader=0 say that the material and
  // the vertex factory admit the type and that the shader's own test refuses it.
  EXPECT_DEATH(Lookup(), "Couldn't find Shader FLitTranslucencyPixelShader for Material Resource Glass!.*"
                         "With VF=FLocalVertexFactory, Platform=PC-D3D-SM4.*"
                         "ShouldCache: Mat=1, VF=1, Shader=0.*Material Usage = 0x00000012");
}

}  // namespace
