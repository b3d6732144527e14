// The game's fog, layered fog, lens depth of field and simple depth-of-field passes on the null RHI.
#include "GloamDepthOfFieldRendering.h"
#include "GloamFogRendering.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "UnCString.h"
#include "UnSceneProxy.h"
#include "UnShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the simple depth of field's shaders the parameters they bind, each in its own place.
class FParameterCompiler : public FShaderCompilerBackEnd {
public:
  UBOOL CompileShader(const FShaderCompileInput& _Input, FShaderCompilerOutput& _Output) override {
    _Output.Target = _Input.Target;
    const FString Text = _Input.SourceFilename + TEXT(":") + _Input.EntryPointName;
    _Output.Code.Add(Text.Len());
    std::memcpy(_Output.Code.GetData(), *Text, Text.Len());
    _Output.ParameterMap.AddParameterAllocation(TEXT("Offsets1"), 0, 0, 16);
    _Output.ParameterMap.AddParameterAllocation(TEXT("Offsets2"), 0, 16, 16);
    _Output.ParameterMap.AddParameterAllocation(TEXT("InputTexture"), 0, 3, 1);
    _Output.bSucceeded = TRUE;
    return TRUE;
  }
};

class GloamRenderPassesTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    ResetGlobalShaderMaps();
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
    View.ViewStateId = 7;
    View.bGloamFog = TRUE;
  }
  void TearDown() override {
    GGloamNextGenRendering = FALSE;
    GGloamLayeredFog.Reset();
    GGloamLayeredFog.Configure(FGloamLayeredFogSettings());
    SetShaderCompilerBackEnd(nullptr);
    GSceneRenderTargets.ReleaseResource();
    ResetGlobalShaderMaps();
    FlushRenderingCommands();
    RHIExit();
  }
  FNullRHICommandContext& Context() { return GetNullRHI()->GetContext(); }
  TArray<FNullRHIDrawCall> Draws() { return GetNullRHI()->GetCurrentFrameDrawCalls(); }
  // The pixel shader a draw was made with.
  static const FRHIPixelShader* PixelShaderOf(const FNullRHIDrawCall& _Draw) {
    return _Draw.BoundShaderState ? _Draw.BoundShaderState->PixelShader.GetReference() : nullptr;
  }
  static const FRHIPixelShader* RHIPixelShader(const FShaderType* _Type) {
    return FindGloamGlobalShader(_Type)->GetPixelShader();
  }
  // The simple blur chain's buffers A to D: small, small by half-small, and two half-small ones.
  static constexpr INT ChainKinds[4] = {SRT_DOFSimpleTmp1, SRT_DOFSimpleTmp2, SRT_DOFSimpleTmp3, SRT_DOFSimple};
  // Which of them (0 to 3) a draw went to; 9 for another.
  static std::vector<INT> ReducedTargets(const TArray<FNullRHIDrawCall>& _Draws) {
    std::vector<INT> Targets;
    for (const FNullRHIDrawCall& Draw : _Draws) {
      INT Found = 9;
      for (INT i = 0; i < 4; ++i) {
        if (Draw.RenderTarget == GSceneRenderTargets.GetSurface(ChainKinds[i]).GetReference()) Found = i;
      }
      Targets.push_back(Found);
    }
    return Targets;
  }

  FSceneView View;
};

TEST_F(GloamRenderPassesTest, EachFogTypeIsCompiledWithItsDefinitionsAsDecimalText) {
  struct Case {
    const FShaderType* Type;
    const TCHAR* Inner;
    const TCHAR* Outer;
    const TCHAR* Localized;
    const TCHAR* NextGen;
  };
  const Case Cases[] = {
      {&TGloamFogPostProcessPixelShader<FOG_INDOOR>::StaticType, "1", "0", "0", nullptr},
      {&TGloamFogPostProcessPixelShader<FOG_OUTDOOR>::StaticType, "0", "1", "0", nullptr},
      {&TGloamFogPostProcessPixelShader<FOG_EVERYWHERE>::StaticType, "1", "1", "0", nullptr},
      {&TGloamFogPostProcessPixelShader<FOG_INDOOR_LOCALIZED>::StaticType, "1", "0", "1", nullptr},
      {&TGloamFogPostProcessPixelShader<FOG_OUTDOOR_LOCALIZED>::StaticType, "0", "1", "1", nullptr},
      {&TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>::StaticType, "1", "1", "1", nullptr},
      {&TGloamFogPostProcessPixelShaderNG<FOG_INDOOR>::StaticType, "1", "0", "0", "1"},
      {&TGloamFogPostProcessPixelShaderNG<FOG_OUTDOOR>::StaticType, "0", "1", "0", "1"},
      {&TGloamFogPostProcessPixelShaderNG<FOG_EVERYWHERE>::StaticType, "1", "1", "0", "1"},
      {&FGloamFogPostProcessVertexShaderNG::StaticType, nullptr, nullptr, nullptr, "1"},
      {&FGloamFogPostProcessVertexShader::StaticType, nullptr, nullptr, nullptr, nullptr},
      {&FGloamLayeredFogPixelShaderNG::StaticType, nullptr, nullptr, nullptr, "1"},
  };
  auto Same = [](const TCHAR* _A, const TCHAR* _B) { return (!_A && !_B) || (_A && _B && appStrcmp(_A, _B) == 0); };
  for (const Case& C : Cases) {
    FShaderCompilerEnvironment Environment;
    SetUpShaderCompileEnvironment(*C.Type, GetRHIShaderPlatform(), 0, Environment);
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("INNER_FOG")), C.Inner)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("OUTER_FOG")), C.Outer)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("LOCALIZED_FOG")), C.Localized)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("NEXTGEN")), C.NextGen)) << C.Type->GetName();
  }
  EXPECT_STREQ(FShaderType::FindShaderTypeByName(TEXT("TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>"))
                   ->GetFunctionName(),
               TEXT("MainPixelShader"));
  EXPECT_STREQ(FGloamLayeredFogVertexShader::StaticType.GetShaderFilename(), TEXT("GloamLayeredFogShader"));
}

TEST_F(GloamRenderPassesTest, TheFogPermutationFollowsTheFlagsAndThePath) {
  struct Case {
    DWORD Flags;
    UBOOL bLocalized;
    UBOOL bNextGen;
    EGloamFogKind Kind;
  };
  const Case Cases[] = {
      {3, TRUE, FALSE, FOG_EVERYWHERE_LOCALIZED}, {3, TRUE, TRUE, FOG_EVERYWHERE}, {2, FALSE, FALSE, FOG_OUTDOOR},
      {2, TRUE, FALSE, FOG_OUTDOOR_LOCALIZED},    {1, TRUE, FALSE, FOG_INDOOR_LOCALIZED}, {0, FALSE, FALSE, FOG_INDOOR},
      {1, FALSE, TRUE, FOG_INDOOR},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ChooseGloamFogKind(C.Flags, C.bLocalized, C.bNextGen), C.Kind) << C.Flags << C.bLocalized << C.bNextGen;
  }
}

TEST_F(GloamRenderPassesTest, TheFogQuadUsesTheChosenPermutationsShadersAtTheReducedViewport) {
  View.bGloamFog = FALSE;
  EXPECT_FALSE(RenderGloamFogPostProcess(View));
  EXPECT_EQ(Draws().Num(), 0) << "a view without its fog flag";

  View.bGloamFog = TRUE;
  View.GloamFogFlags = 3;
  View.bGloamLocalizedFog = TRUE;
  EGloamFogKind Kind = FOG_INDOOR;
  ASSERT_TRUE(RenderGloamFogPostProcess(View, &Kind));
  EXPECT_EQ(Kind, FOG_EVERYWHERE_LOCALIZED);
  GGloamNextGenRendering = TRUE;
  ASSERT_TRUE(RenderGloamFogPostProcess(View, &Kind));
  EXPECT_EQ(Kind, FOG_EVERYWHERE);
  const TArray<FNullRHIDrawCall> Fog = Draws();
  ASSERT_EQ(Fog.Num(), 2);
  EXPECT_EQ(PixelShaderOf(Fog(0)), RHIPixelShader(&TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>::StaticType));
  EXPECT_EQ(PixelShaderOf(Fog(1)), RHIPixelShader(&TGloamFogPostProcessPixelShaderNG<FOG_EVERYWHERE>::StaticType));
  EXPECT_EQ(Fog(0).RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
  EXPECT_EQ(Fog(0).ViewportMaxX, 640u) << "the view over the downsample factor";
  EXPECT_EQ(Fog(0).ViewportMaxY, 360u);
  // The state is kept per permutation.
  GGloamNextGenRendering = FALSE;
  RenderGloamFogPostProcess(View);
  EXPECT_EQ(Draws()(2).BoundShaderState, Fog(0).BoundShaderState);
}

TEST_F(GloamRenderPassesTest, LayersSpreadOverTheFarDistanceAtLeastOneAndTurnTheShortWay) {
  View.NearClippingDistance = 10.f;
  FGloamLayeredFogConstants Constants;
  FGloamLayeredFogUpdate Update;
  Update.FarDistance = 1000.f;
  FGloamLayeredFogLayerSet Set(4, FALSE);
  Set.Update(View, Update, Constants);
  for (INT i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(Set.mLayers[i].Depth, 1000.f * (FLOAT)i / 4.f + 10.f) << i;
    EXPECT_FLOAT_EQ(Constants.Depth[i], Set.mLayers[i].Depth);
    EXPECT_EQ(Constants.Density[i], 1.f) << "no density curve";
  }
  EXPECT_FALSE(Set.mbReset);

  FGloamLayeredFogLayerSet Near(2, FALSE);
  Update.FarDistance = 0.25f;
  Near.Update(View, Update, Constants);
  EXPECT_FLOAT_EQ(Near.mLayers[1].Depth, 0.5f + 10.f) << "spread as if the far distance were 1";
  EXPECT_EQ(Near.mFarDistance, 1.f);

  // A yaw change of 40000 units is the turn of -25536 the other way.
  auto OffsetsAfterTurn = [&](INT _Yaw) {
    FGloamLayeredFogLayerSet Turning(3, FALSE);
    FSceneView Turned = View;
    FGloamLayeredFogUpdate Plain;
    Plain.FarDistance = 1000.f;
    Turning.Update(View, Plain, Constants);
    Turned.ViewRotation.Yaw = _Yaw;
    Turning.Update(Turned, Plain, Constants);
    return std::vector<FLOAT>{Turning.mLayers[1].U, Turning.mLayers[1].V, Turning.mLayers[2].U, Turning.mLayers[2].V};
  };
  const std::vector<FLOAT> Long = OffsetsAfterTurn(40000), Short = OffsetsAfterTurn(-25536);
  for (size_t i = 0; i < Long.size(); ++i) {
    EXPECT_NEAR(Long[i], Short[i], 1e-5f) << i;
    EXPECT_GE(Long[i], 0.f);
    EXPECT_LT(Long[i], 1.f);
  }
}

TEST_F(GloamRenderPassesTest, TheLayeredFogDrawsThreeLayersOrSixOnTheNextGenerationPathAndClampsItsCount) {
  FGloamLayeredFogSettings Settings;
  Settings.NumLayers = 9;
  GGloamLayeredFog.Configure(Settings);
  EXPECT_EQ(GGloamLayeredFog.GetSettings().NumLayers, 7) << "the block holds seven entries per array";

  View.bGloamLayeredFog = TRUE;
  GGloamLayeredFog.BeginFrame();
  EXPECT_FALSE(GGloamLayeredFog.Draw(View)) << "no setup this frame";
  GGloamLayeredFog.Setup(View);
  EXPECT_EQ(GGloamLayeredFog.GetDrawLayerCount(), 3);
  ASSERT_TRUE(GGloamLayeredFog.FindLayerSet(7));
  EXPECT_EQ(GGloamLayeredFog.FindLayerSet(7)->mNumLayers, 7);
  ASSERT_TRUE(GGloamLayeredFog.Draw(View));
  TArray<BYTE> Block;
  ASSERT_TRUE(Context().GetPixelShaderConstant(0, 0, Block));
  EXPECT_EQ(Block.Num(), 1104);
  EXPECT_EQ(PixelShaderOf(Draws()(0)), RHIPixelShader(&FGloamLayeredFogPixelShader::StaticType));

  GGloamNextGenRendering = TRUE;
  GGloamLayeredFog.BeginFrame();
  GGloamLayeredFog.Setup(View);
  EXPECT_EQ(GGloamLayeredFog.GetDrawLayerCount(), 6);
  ASSERT_TRUE(GGloamLayeredFog.Draw(View));
  EXPECT_EQ(PixelShaderOf(Draws()(1)), RHIPixelShader(&FGloamLayeredFogPixelShaderNG::StaticType));

  View.bGloamFog = FALSE;
  GGloamLayeredFog.BeginFrame();
  GGloamLayeredFog.Setup(View);
  EXPECT_FALSE(GGloamLayeredFog.Draw(View));
}

TEST_F(GloamRenderPassesTest, TheLensPassesFollowTheirOrderAndSkipAFaintBlur) {
  struct Case {
    FLOAT Background, Foreground;
    std::vector<const FShaderType*> Passes;
  };
  const std::vector<const FShaderType*> Head = {&FGloamPostProcessDoFLensBabyPS::StaticType,
                                                &FGloamPostProcessDoFCoC::StaticType,
                                                &FGloamPostProcessDoFDownsamplePS::StaticType};
  auto With = [&](std::initializer_list<const FShaderType*> _Tail) {
    std::vector<const FShaderType*> Passes = Head;
    Passes.insert(Passes.end(), _Tail);
    return Passes;
  };
  const Case Cases[] = {
      {0.5f, 0.25f,
       With({&FGloamPostProcessDoFDownsampleBGPS::StaticType, &FGloamPostProcessDoFBlurBG::StaticType,
             &FGloamPostProcessDoFDownsampleFGPS::StaticType, &FGloamPostProcessDoFBlurFG::StaticType})},
      {1e-9f, 0.25f, With({&FGloamPostProcessDoFDownsampleFGPS::StaticType, &FGloamPostProcessDoFBlurFG::StaticType})},
      {0.f, 1e-8f, Head},
  };
  for (const Case& C : Cases) {
    FGloamLensDOFParams Params;
    Params.BackgroundBlur = C.Background;
    Params.ForegroundBlur = C.Foreground;
    Params.BlendFactors[0] = 3.f;
    Params.BlendFactors[1] = -2.f;
    const INT Before = Draws().Num();
    TArray<const FShaderType*> Passes;
    RenderGloamLensDOF(View, Params, &Passes);
    EXPECT_EQ(std::vector<const FShaderType*>(Passes.begin(), Passes.end()), C.Passes);
    const TArray<FNullRHIDrawCall> All = Draws();
    ASSERT_EQ(All.Num() - Before, (INT)C.Passes.size());
    for (size_t i = 0; i < C.Passes.size(); ++i) {
      EXPECT_EQ(PixelShaderOf(All(Before + (INT)i)), RHIPixelShader(C.Passes[i])) << i;
    }
  }
}

TEST_F(GloamRenderPassesTest, TheSimpleBlurChainDrawsThreeDownsamplesThenFourBlursEndingInC) {
  SetShaderCompilerBackEnd(nullptr);
  static FParameterCompiler Compiler;
  SetShaderCompilerBackEnd(&Compiler);
  ResetGlobalShaderMaps();
  GSceneRenderTargets.Allocate(22, 40);
  FGloamUberPostProcessSceneProxy Uber;
  FGloamSimpleDOFParams Params;
  Params.Strengths[0] = 1.f;
  EXPECT_FALSE(Uber.RenderSimpleDOF(View)) << "the record is off";
  Params.Flags = 1;
  Params.Strengths[0] = 1e-8f;
  Params.Strengths[1] = 0.f;
  Uber.SetSimpleDOFParams(Params);
  EXPECT_FALSE(Uber.RenderSimpleDOF(View)) << "both strengths too faint";
  EXPECT_EQ(Draws().Num(), 0);

  Params.Strengths[1] = 0.5f;
  Uber.SetSimpleDOFParams(Params);
  ASSERT_TRUE(Uber.RenderSimpleDOF(View));
  const TArray<FNullRHIDrawCall> Chain = Draws();
  EXPECT_EQ(ReducedTargets(Chain), (std::vector<INT>{0, 1, 2, 3, 2, 3, 2}));
  // w1 = 11, h1 = 20; w2 = 5 (11 halved rounds down), h2 = 10.
  const UINT Sizes[7][2] = {{11, 20}, {11, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 10}};
  for (INT i = 0; i < 7; ++i) {
    EXPECT_EQ(Chain(i).ViewportMaxX, Sizes[i][0]) << i;
    EXPECT_EQ(Chain(i).ViewportMaxY, Sizes[i][1]) << i;
  }
  EXPECT_EQ(Context().NumResolves, 7) << "every draw resolves into its texture";
  EXPECT_EQ(Context().PixelTextures[3], GSceneRenderTargets.GetTexture(ChainKinds[3]).GetReference())
      << "the last blur reads D";
  // The last blur is horizontal: taps (0.5, 0.5), (1.5, 0.5), (2.5, 0.5) over 5 x 10.
  TArray<BYTE> Bytes;
  FLOAT Offsets[4];
  ASSERT_TRUE(Context().GetVertexShaderConstant(0, 0, Bytes));
  std::memcpy(Offsets, Bytes.GetData(), sizeof(Offsets));
  EXPECT_FLOAT_EQ(Offsets[0], 0.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[1], 0.5f / 10.f);
  EXPECT_FLOAT_EQ(Offsets[2], 1.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[3], 0.5f / 10.f);
  ASSERT_TRUE(Context().GetVertexShaderConstant(0, 16, Bytes));
  std::memcpy(Offsets, Bytes.GetData(), sizeof(Offsets));
  EXPECT_FLOAT_EQ(Offsets[0], 2.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[1], 0.5f / 10.f);
  // The vertical taps mirror them.
  const FVector2D Vertical[3] = {FVector2D(0.5f, 0.5f), FVector2D(0.5f, 1.5f), FVector2D(0.5f, 2.5f)};
  FLOAT Offsets1[4], Offsets2[4];
  GetGloamBlurTapOffsets(Vertical, 5, 10, Offsets1, Offsets2);
  EXPECT_FLOAT_EQ(Offsets1[3], 1.5f / 10.f);
  EXPECT_FLOAT_EQ(Offsets2[1], 2.5f / 10.f);
}

TEST_F(GloamRenderPassesTest, ABufferSmallerThanTheFactorStillGivesOnePixelTargets) {
  struct Case {
    UINT W, H, Factor, W1, H1, W2, H2;
  };
  const Case Cases[] = {{1, 1, 2, 1, 1, 1, 1}, {10, 3, 2, 5, 1, 2, 1}, {3, 3, 4, 1, 1, 1, 1}, {1280, 720, 2, 640, 360, 320, 180}};
  for (const Case& C : Cases) {
    GSceneRenderTargets.SetBufferSize(C.W, C.H);
    GSceneRenderTargets.SetSmallColorBufferDownsampleFactor(C.Factor);
    const FGloamSimpleDOFSizes S = GetGloamSimpleDOFSizes();
    EXPECT_EQ(S.W1, C.W1) << C.W << "x" << C.H;
    EXPECT_EQ(S.H1, C.H1);
    EXPECT_EQ(S.W2, C.W2);
    EXPECT_EQ(S.H2, C.H2);
  }
}

}  // namespace
