// The game's fog, layered fog, lens depth of field and simple depth-of-field passes on the null RHI.
#include "GloamDepthOfFieldRendering.h"
#include "GloamFogRendering.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "ScenePostProcess.h"
#include "SystemSettings.h"
#include "UnArchiveMemory.h"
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
  // Compiles nothing: it reports the same parameter layout for any shader, and a shader type picks
  // out the names it binds. Two offsets of 16 bytes lie side by side in buffer 0, and the texture
  // goes to sampler 3, where the blur test looks for it.
  UBOOL CompileShader(const FShaderCompileInput& _Input, FShaderCompilerOutput& _Output) override {
    _Output.Target = _Input.Target;
    // Source name and entry point stand in for the byte code, so shaders that differ in either get
    // different bytes.
    const FString Text = _Input.SourceFilename + TEXT(":") + _Input.EntryPointName;
    _Output.Code.Add(Text.Len());
    std::memcpy(_Output.Code.GetData(), *Text, Text.Len());
    _Output.ParameterMap.AddParameterAllocation(TEXT("Offsets1"), 0, 0, 16);
    _Output.ParameterMap.AddParameterAllocation(TEXT("Offsets2"), 0, 16, 16);
    _Output.ParameterMap.AddParameterAllocation(TEXT("InputTexture"), 0, 3, 1);
    // Success is reported twice, in the output record and as the return value.
    _Output.bSucceeded = TRUE;
    return TRUE;
  }
};

// Puts a 1280 by 720 scene on the null RHI, which records draws, constants and resolves for the
// tests to read back. Fog, settings, shader maps and targets are globals, so the fixture sets them
// up before each test and clears them afterwards.
class GloamRenderPassesTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    ResetGlobalShaderMaps();
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
    // The layered fog stores a layer set per view state; the tests find theirs by this number.
    View.ViewStateId = 7;
    View.bGloamFog = TRUE;
  }
  void TearDown() override {
    GGloamNextGenRendering = FALSE;
    GGloamLayeredFog.Reset();
    // Reset is followed by default settings, since a test changes the layer count through
    // Configure.
    GGloamLayeredFog.Configure(FGloamLayeredFogSettings());
    // Taken out before the shader maps are reset, so maps built after this point don't use a
    // test's compiler.
    SetShaderCompilerBackEnd(nullptr);
    // Released before RHIExit, while the RHI that made the surfaces still exists.
    GSceneRenderTargets.ReleaseResource();
    ResetGlobalShaderMaps();
    FlushRenderingCommands();
    RHIExit();
  }
  FNullRHICommandContext& Context() { return GetNullRHI()->GetContext(); }
  // Returns the draws of the whole current frame, not just the latest. A test that draws several
  // times therefore counts from a remembered length or from a known index.
  TArray<FNullRHIDrawCall> Draws() { return GetNullRHI()->GetCurrentFrameDrawCalls(); }
  // The pixel shader a draw was made with.
  static const FRHIPixelShader* PixelShaderOf(const FNullRHIDrawCall& _Draw) {
    // Null if the draw had no bound shader state, so a comparison fails instead of crashing.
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
        // Compares surfaces by identity, as sizes alone can't tell C from D.
        if (Draw.RenderTarget == GSceneRenderTargets.GetSurface(ChainKinds[i]).GetReference()) Found = i;
      }
      Targets.push_back(Found);
    }
    return Targets;
  }

  FSceneView View;
};

TEST_F(GloamRenderPassesTest, EachFogTypeIsCompiledWithItsDefinitionsAsDecimalText) {
  // A null text means that the define must be missing, which is not the same as being "0".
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
  // Equal if both are missing or both have the same characters. Comparing the pointers would fail
  // for equal text stored in two places.
  auto Same = [](const TCHAR* _A, const TCHAR* _B) { return (!_A && !_B) || (_A && _B && appStrcmp(_A, _B) == 0); };
  for (const Case& C : Cases) {
    FShaderCompilerEnvironment Environment;
    // Works on the environment alone, so definitions can be checked without compiling a shader.
    SetUpShaderCompileEnvironment(*C.Type, GetRHIShaderPlatform(), 0, Environment);
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("INNER_FOG")), C.Inner)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("OUTER_FOG")), C.Outer)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("LOCALIZED_FOG")), C.Localized)) << C.Type->GetName();
    EXPECT_TRUE(Same(Environment.FindDefine(TEXT("NEXTGEN")), C.NextGen)) << C.Type->GetName();
  }
  // The registered name carries its template argument spelled out, so a lookup has to use this
  // exact form.
  EXPECT_STREQ(FShaderType::FindShaderTypeByName(TEXT("TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>"))
                   ->GetFunctionName(),
               TEXT("MainPixelShader"));
  EXPECT_STREQ(FGloamLayeredFogVertexShader::StaticType.GetShaderFilename(), TEXT("GloamLayeredFogShader"));
}

TEST_F(GloamRenderPassesTest, LayersSpreadOverTheFarDistanceAtLeastOneAndTurnTheShortWay) {
  // The near distance is added to every layer's depth. With a far distance of 1000 and four layers
  // the depths are 10, 260, 510 and 760.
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
  // The first update uses up the pending reset, so the next one continues from the stored state.
  EXPECT_FALSE(Set.mbReset);

  FGloamLayeredFogLayerSet Near(2, FALSE);
  Update.FarDistance = 0.25f;
  Near.Update(View, Update, Constants);
  // A far distance of 0.25 is raised to 1, so layer 1 of 2 lies at 1 * 1 / 2 + 10 = 10.5.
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
  // A full turn is 65536 units, and 40000 - 65536 = -25536, so both yaws face the same way and
  // must move the layers alike.
  const std::vector<FLOAT> Long = OffsetsAfterTurn(40000), Short = OffsetsAfterTurn(-25536);
  for (size_t i = 0; i < Long.size(); ++i) {
    // Compared with a tolerance, because the two yaws needn't round to the same float.
    EXPECT_NEAR(Long[i], Short[i], 1e-5f) << i;
    // Offsets are wrapped into the range from 0 up to but not including 1, also when the turn goes
    // backwards.
    EXPECT_GE(Long[i], 0.f);
    EXPECT_LT(Long[i], 1.f);
  }
}

TEST_F(GloamRenderPassesTest, TheLayeredFogDrawsThreeLayersOrSixOnTheNextGenerationPathAndClampsItsCount) {
  FGloamLayeredFogSettings Settings;
  // More than the constant block can hold. The count has to be cut when it is configured, before
  // it sizes a layer set or indexes the block.
  Settings.NumLayers = 9;
  GGloamLayeredFog.Configure(Settings);
  EXPECT_EQ(GGloamLayeredFog.GetSettings().NumLayers, 7) << "the block holds seven entries per array";

  View.bGloamLayeredFog = TRUE;
  GGloamLayeredFog.BeginFrame();
  // A frame has a fixed order: BeginFrame, Setup, Draw. Without a Setup, Draw returns FALSE and
  // issues no draw call, which is why the first recorded draw below has index 0.
  EXPECT_FALSE(GGloamLayeredFog.Draw(View)) << "no setup this frame";
  GGloamLayeredFog.Setup(View);
  // The stored set keeps seven layers, but the number drawn depends on the rendering path: three
  // here, and six with next-generation rendering.
  EXPECT_EQ(GGloamLayeredFog.GetDrawLayerCount(), 3);
  ASSERT_TRUE(GGloamLayeredFog.FindLayerSet(7));
  EXPECT_EQ(GGloamLayeredFog.FindLayerSet(7)->mNumLayers, 7);
  ASSERT_TRUE(GGloamLayeredFog.Draw(View));
  TArray<BYTE> Block;
  ASSERT_TRUE(Context().GetPixelShaderConstant(0, 0, Block));
  // The size of the whole constant block in bytes; it changes if an array or a field is added.
  EXPECT_EQ(Block.Num(), 1104);
  EXPECT_EQ(PixelShaderOf(Draws()(0)), RHIPixelShader(&FGloamLayeredFogPixelShader::StaticType));

  GGloamNextGenRendering = TRUE;
  GGloamLayeredFog.BeginFrame();
  GGloamLayeredFog.Setup(View);
  EXPECT_EQ(GGloamLayeredFog.GetDrawLayerCount(), 6);
  ASSERT_TRUE(GGloamLayeredFog.Draw(View));
  // Index 1, because the fog's BeginFrame doesn't clear the draws that the null RHI has recorded.
  EXPECT_EQ(PixelShaderOf(Draws()(1)), RHIPixelShader(&FGloamLayeredFogPixelShaderNG::StaticType));

  // The layered fog also hangs on the view's plain fog flag: its own flag is still on and Setup
  // has run, yet nothing is drawn.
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
  // These three passes run for each of the cases, even when both blurs are too faint. The later
  // passes are added per layer, background before foreground.
  const std::vector<const FShaderType*> Head = {&FGloamPostProcessDoFLensBabyPS::StaticType,
                                                &FGloamPostProcessDoFCoC::StaticType,
                                                &FGloamPostProcessDoFDownsamplePS::StaticType};
  auto With = [&](std::initializer_list<const FShaderType*> _Tail) {
    std::vector<const FShaderType*> Passes = Head;
    Passes.insert(Passes.end(), _Tail);
    return Passes;
  };
  // 1e-9 and 1e-8 are above zero but still count as no blur, and skip both the downsample and the
  // blur of their layer.
  const Case Cases[] = {
      {0.5f, 0.25f,
       With({&FGloamPostProcessDoFDownsampleBGPS::StaticType, &FGloamPostProcessDoFBlurBG::StaticType,
             &FGloamPostProcessDoFDownsampleFGPS::StaticType, &FGloamPostProcessDoFBlurFG::StaticType})},
      {1e-9f, 0.25f, With({&FGloamPostProcessDoFDownsampleFGPS::StaticType, &FGloamPostProcessDoFBlurFG::StaticType})},
      {0.f, 1e-8f, Head},
  };
  for (const Case& C : Cases) {
    FGloamPostProcessDOFParams Params;
    Params.Flags = 1;
    Params.BackgroundIntensity = C.Background;
    Params.ForegroundIntensity = C.Foreground;
    // Draws of earlier cases stay in the list, so this case's passes start at this index.
    const INT Before = Draws().Num();
    TArray<const FShaderType*> Passes;
    RenderLensDOFLayers(FGloamDoFPassState(1280, 720, Params), View, &Passes);
    EXPECT_EQ(std::vector<const FShaderType*>(Passes.begin(), Passes.end()), C.Passes);
    const TArray<FNullRHIDrawCall> All = Draws();
    // Ends the test if the counts differ, since the loop below indexes the recorded draws by the
    // expected passes.
    ASSERT_EQ(All.Num() - Before, (INT)C.Passes.size());
    for (size_t i = 0; i < C.Passes.size(); ++i) {
      EXPECT_EQ(PixelShaderOf(All(Before + (INT)i)), RHIPixelShader(C.Passes[i])) << i;
    }
    // The mask at quarter size; the circle of confusion into the scene colour's alpha only.
    EXPECT_EQ(All(Before).ViewportMaxX, 320u);
    EXPECT_EQ(All(Before).ViewportMaxY, 180u);
    // The second pass writes into the scene colour itself. Its mask has to be alpha only, or it
    // would overwrite the picture.
    EXPECT_EQ(All(Before + 1).RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
    EXPECT_EQ(All(Before + 1).ColorWriteMask, (DWORD)CW_ALPHA);
    // The write mask is state that outlasts a draw, so the alpha-only mask must be undone before
    // the third pass.
    EXPECT_EQ(All(Before + 2).ColorWriteMask, (DWORD)CW_RGBA);
  }
}

// Checks plain arithmetic on the record, so it runs without the fixture and without an RHI.
TEST(LensDOFValuesTest, SizesRadiusAndTheShadersValuesFollowTheRecord) {
  FGloamPostProcessDOFParams Params;
  Params.BlurStart = 200.f;
  // No range at all, so without a lower bound the inverse range would divide by zero.
  Params.BlurRangeFactor = 0.f;
  Params.FocusDistance = 50.f;
  Params.TranslucencyScale = 0.75f;
  Params.LensBabyIntensity = 1.5f;
  Params.LensBabySharpness = -0.5f;
  Params.LensBabyShapeX = 2.f;
  Params.LensBabyPosX = 0.25f;
  Params.LensBabyRadius = 0.2f;
  Params.LensBabyFalloff = 0.5f;
  const FGloamDoFPassState State(1920, 1080, Params);
  EXPECT_EQ(State.HalfWidth, 960u);
  EXPECT_EQ(State.HalfHeight, 540u);
  EXPECT_EQ(State.QuarterWidth, 480u);
  EXPECT_EQ(State.QuarterHeight, 270u);
  EXPECT_EQ(State.LensBabyWidth, 480u);

  const FGloamLensDOFValues V = ComputeLensDOFValues(State);
  // The blur ends where it starts: the range is floored at 0.0001.
  EXPECT_FLOAT_EQ(V.DistanceParameters[2], 200.f);
  // The shader gets the inverse of the range: 1 / 0.0001 = 10000.
  EXPECT_FLOAT_EQ(V.DistanceParameters[3], 1.f / 0.0001f);
  EXPECT_FLOAT_EQ(V.DistanceParameters[0], 50.f);
  // The aspect ratio times the X shape: 1920 / 1080 * 2 is about 3.56. The position is scaled by
  // the same factor, so 0.25 becomes about 0.89.
  const FLOAT A = 1920.f * 2.f / 1080.f;
  EXPECT_FLOAT_EQ(V.LensBabyPosAndRadius[0], A * 0.25f);
  EXPECT_FLOAT_EQ(V.LensBabyPosAndRadius[3], 1.5f * 0.2f);
  // 1.5 is cut to 1.
  EXPECT_FLOAT_EQ(V.LensBabyIntensityAndShapeAndBlur[0], 1.f) << "intensity clamped";
  EXPECT_FLOAT_EQ(V.LensBabyIntensityAndShapeAndBlur[1], A);
  // 1 - (-0.5) = 1.5, which is cut to 1 as well.
  EXPECT_FLOAT_EQ(V.LensBabyIntensityAndShapeAndBlur[3], 1.f) << "1 - sharpness clamped";
  for (FLOAT Value : V.ToggleTranslucencyScale) EXPECT_FLOAT_EQ(Value, 0.75f);

  FSceneView View;
  // The view covers the left half of the 1920 wide buffer, so its size and the buffer's size lead
  // to different results.
  View.ViewRect = FIntRect(0, 0, 960, 1080);
  FLOAT OffsetUV[4], CoCRadius[4];
  GetLensDOFBlurValues(State, View, 0.1f, OffsetUV, CoCRadius);
  EXPECT_FLOAT_EQ(CoCRadius[0], 1.5f);
  // One texel of the quarter-size buffer, 1920 / 4 = 480 wide.
  EXPECT_FLOAT_EQ(OffsetUV[0], 1.f / 480.f);
  // The view's share of the buffer width, 960 / 1920.
  EXPECT_FLOAT_EQ(OffsetUV[2], 0.5f);
  GetLensDOFBlurValues(State, View, 0.5f, OffsetUV, CoCRadius);
  // Five times the value gives twice the radius, 3 against 1.5, so the two aren't proportional.
  EXPECT_FLOAT_EQ(CoCRadius[0], 1.5f * 2.f);
}

TEST_F(GloamRenderPassesTest, TheSimpleBlurChainDrawsThreeDownsamplesThenFourBlursEndingInD) {
  SetShaderCompilerBackEnd(nullptr);
  // Static, because the global back end holds its address and it must outlive this test's body.
  static FParameterCompiler Compiler;
  SetShaderCompilerBackEnd(&Compiler);
  // Drops the shaders already in the maps. They must be built again by the compiler just set, or
  // they would lack the offsets read back below.
  ResetGlobalShaderMaps();
  // Chosen so that the second halving meets an odd width: 22 becomes 11, then 5.
  GSceneRenderTargets.Allocate(22, 40);
  FGloamPostProcessDOFSimpleParams Params;
  // A full strength doesn't count while the flags are 0.
  Params.Value1 = 1.f;
  EXPECT_FALSE(IsDOFSimpleActive(Params)) << "the record is off";
  Params.Flags = 1;
  Params.Value1 = 1e-8f;
  Params.Value2 = 0.f;
  EXPECT_FALSE(IsDOFSimpleActive(Params)) << "both strengths too faint";
  // One strength above the threshold is enough to turn the pass on; the other is still 0.
  Params.Value2 = 0.5f;
  ASSERT_TRUE(IsDOFSimpleActive(Params));

  RenderDOFSimpleBlurChain(Params, View);
  const TArray<FNullRHIDrawCall> Chain = Draws();
  // Three downsamples fill A, B and D, then the blurs go to C, D, C, D. They alternate because a
  // pass can't read the buffer it draws to, and the even number of blurs brings the result back to
  // D. An odd number would leave it in C.
  EXPECT_EQ(ReducedTargets(Chain), (std::vector<INT>{0, 1, 3, 2, 3, 2, 3}));
  // w1 = 11, h1 = 20; w2 = 5 (11 halved rounds down), h2 = 10.
  const UINT Sizes[7][2] = {{11, 20}, {11, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 10}, {5, 10}};
  for (INT i = 0; i < 7; ++i) {
    EXPECT_EQ(Chain(i).ViewportMaxX, Sizes[i][0]) << i;
    EXPECT_EQ(Chain(i).ViewportMaxY, Sizes[i][1]) << i;
  }
  EXPECT_EQ(Context().NumResolves, 7) << "every draw resolves into its texture";
  // The sampler still holds the texture of the last draw, so this check has to come before the
  // next pass.
  EXPECT_EQ(Context().PixelTextures[3], GSceneRenderTargets.GetTexture(ChainKinds[2]).GetReference())
      << "the last blur reads C";
  // The last blur is horizontal: taps (0.5, 0.5), (1.5, 0.5), (2.5, 0.5) over 5 x 10.
  TArray<BYTE> Bytes;
  FLOAT Offsets[4];
  // The constants are those of the last blur, as each pass overwrites the same offsets. A tap is a
  // texel centre divided by the buffer's size, so U moves on by 1 / 5 while V stays at 0.5 / 10.
  ASSERT_TRUE(Context().GetVertexShaderConstant(0, 0, Bytes));
  std::memcpy(Offsets, Bytes.GetData(), sizeof(Offsets));
  EXPECT_FLOAT_EQ(Offsets[0], 0.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[1], 0.5f / 10.f);
  EXPECT_FLOAT_EQ(Offsets[2], 1.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[3], 0.5f / 10.f);
  // Offsets2 starts at byte 16 and holds the third tap. The room left behind it is filled with
  // zeros.
  ASSERT_TRUE(Context().GetVertexShaderConstant(0, 16, Bytes));
  std::memcpy(Offsets, Bytes.GetData(), sizeof(Offsets));
  EXPECT_FLOAT_EQ(Offsets[0], 2.5f / 5.f);
  EXPECT_FLOAT_EQ(Offsets[1], 0.5f / 10.f);
  EXPECT_FLOAT_EQ(Offsets[2], 0.f);

  // A one-tap pass sends its offset over the source size, and two zeros.
  GSceneRenderTargets.Allocate(1280, 720);
  // Source and target sizes differ here, which shows what each is for: the offset of 1 texel is
  // divided by the source width, 1 / 640, and the viewport takes the target width, 320.
  DrawDOFSimpleBlur1Tap(GSceneRenderTargets.GetSceneColorTexture().GetReference(),
                        GSceneRenderTargets.GetSurface(SRT_DOFSimple), FVector2D(640.f, 360.f), FVector2D(640.f, 360.f),
                        FVector2D(320.f, 180.f), FVector2D(1.f, 0.f));
  ASSERT_TRUE(Context().GetVertexShaderConstant(0, 0, Bytes));
  std::memcpy(Offsets, Bytes.GetData(), sizeof(Offsets));
  EXPECT_FLOAT_EQ(Offsets[0], 1.f / 640.f);
  EXPECT_FLOAT_EQ(Offsets[1], 0.f);
  EXPECT_FLOAT_EQ(Offsets[2], 0.f);
  EXPECT_FLOAT_EQ(Offsets[3], 0.f);
  EXPECT_EQ(Draws().Last().ViewportMaxX, 320u);
}

TEST_F(GloamRenderPassesTest, TheSimpleBlurVertexShadersKeepTheirOffsetsBeforeTheBase) {
  SetShaderCompilerBackEnd(nullptr);
  static FParameterCompiler Compiler;
  SetShaderCompilerBackEnd(&Compiler);
  ResetGlobalShaderMaps();
  // Reads back the first six words of a shader's archive. A parameter is stored as buffer, base
  // offset and size, so six words are two parameters.
  auto Written = [](FShader* _Shader) {
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    _Shader->Serialize(Writer);
    std::vector<WORD> Words(6);
    std::memcpy(Words.data(), Bytes.GetData(), sizeof(WORD) * 6);
    return Words;
  };
  // Offsets1 (buffer 0, at 0, 16 bytes), then Offsets2 (at 16), then the base's compile key.
  EXPECT_EQ(Written(FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapVS>()), (std::vector<WORD>{0, 0, 16, 0, 16, 16}));
  // Word 2 is the size of the first parameter, which shows that the one-tap shader also writes its
  // offset before the base's data.
  EXPECT_EQ(Written(FindGloamGlobalShader<FGloamPostProcessDOFBlur1TapVS>())[2], 16) << "one offset first";
  // A pixel shader of the family starts with the base's data instead.
  FShader* PixelShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapPS>();
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  PixelShader->Serialize(Writer);
  // The base's data begins with the compile key, a DWORD, so a pixel shader's archive shows it at
  // byte 0 with no offsets in front.
  DWORD CompileKey = 0;
  std::memcpy(&CompileKey, Bytes.GetData(), sizeof(CompileKey));
  EXPECT_EQ(CompileKey, PixelShader->GetTarget().GetCompileKey());

  // What was written reads back into the same offsets.
  auto* VertexShader = FindGloamGlobalShader<FGloamPostProcessDOFBlur6TapVS>();
  TArray<BYTE> Cache;
  FMemoryWriter CacheWriter(Cache);
  VertexShader->Serialize(CacheWriter);
  // Starts out with no binding, so the values checked below can come only from the archive.
  // Reading has to follow the order of writing, offsets first and then the base.
  FGloamPostProcessDOFBlur6TapVS Loaded;
  FMemoryReader Reader(Cache);
  ASSERT_TRUE(Loaded.Serialize(Reader));
  EXPECT_TRUE(Loaded.Offsets2.IsBound());
  EXPECT_EQ(Loaded.Offsets2.GetAllocation().BaseIndex, 16);
}

TEST_F(GloamRenderPassesTest, ABufferSmallerThanTheFactorStillGivesOnePixelTargets) {
  struct Case {
    UINT W, H, Factor, W1, H1, W2, H2;
  };
  // The first size is the buffer over the factor, and the second is half of that, both rounded
  // down and at least 1. For 10 by 3 with factor 2: 10 / 2 = 5 and 3 / 2 = 1, then 5 / 2 = 2, and
  // 1 / 2 = 0 is raised to 1. In the 3 by 3 case the factor 4 already gives 0 at the first step.
  const Case Cases[] = {{1, 1, 2, 1, 1, 1, 1}, {10, 3, 2, 5, 1, 2, 1}, {3, 3, 4, 1, 1, 1, 1}, {1280, 720, 2, 640, 360, 320, 180}};
  for (const Case& C : Cases) {
    GSceneRenderTargets.SetBufferSize(C.W, C.H);
    GSceneRenderTargets.SetSmallColorBufferDownsampleFactor(C.Factor);
    // Computed from the buffer size and factor just set; no targets are allocated in between.
    const FGloamSimpleDOFSizes S = GetGloamSimpleDOFSizes();
    EXPECT_EQ(S.W1, C.W1) << C.W << "x" << C.H;
    EXPECT_EQ(S.H1, C.H1);
    EXPECT_EQ(S.W2, C.W2);
    EXPECT_EQ(S.H2, C.H2);
  }
}

}  // namespace

namespace {

TEST_F(GloamRenderPassesTest, TheViewQuadIsShiftedByThePixelCentreAndTheArraysWriteOnlyWhatIsBound) {
  FFilterVertex Vertices[4];
  GetViewQuadVertices(View, FALSE, Vertices);
  // Half a pixel in clip space: the width spans 2 units, so 0.5 * 2 / 1280 = 1 / 1280. X moves
  // left and Y moves up, as clip space has Y pointing up while pixel rows run down.
  EXPECT_FLOAT_EQ(Vertices[0].Position.X, -1.f - 1.f / 1280.f);
  EXPECT_FLOAT_EQ(Vertices[0].Position.Y, 1.f + 1.f / 720.f);
  EXPECT_FLOAT_EQ(Vertices[3].Position.X, 1.f - 1.f / 1280.f);
  // The texture coordinates aren't shifted; just the positions are.
  EXPECT_FLOAT_EQ(Vertices[3].UV.X, 1.f);
  // A view on the right half of the buffer samples that half.
  View.ViewRect = FIntRect(640, 0, 1280, 720);
  GetViewQuadVertices(View, FALSE, Vertices);
  // 640 / 1280: coordinates refer to the whole buffer, not to the view.
  EXPECT_FLOAT_EQ(Vertices[0].UV.X, 0.5f);
  EXPECT_FLOAT_EQ(Vertices[0].Position.X, 2.f * (640.f - 0.5f) / 640.f - 1.f);
  // The unscaled path draws the float rectangle at origin 0, unless the scene is scaled.
  GetViewQuadVertices(View, TRUE, Vertices);
  // The rectangle starts at 0 although the view starts at 640, and half a pixel of a 640 wide view
  // is 1 / 640.
  EXPECT_FLOAT_EQ(Vertices[0].Position.X, -1.f - 1.f / 640.f);
  GSystemSettings.bUpscreenEnabled = TRUE;
  GSystemSettings.ScreenPercentage = 50.f;
  // Asking for the unscaled path isn't enough: a scene rendered at 50 percent has to take the
  // normal one.
  EXPECT_FALSE(IsUnscaledViewPass(TRUE));
  // Both settings are global and TearDown doesn't touch them, so they are put back here, before
  // the passes below depend on them.
  GSystemSettings.bUpscreenEnabled = FALSE;
  GSystemSettings.ScreenPercentage = 100.f;
  EXPECT_TRUE(IsUnscaledViewPass(TRUE));

  // The passes: scene colour and the view rectangle, or the alternative target.
  View.ViewRect = FIntRect(0, 0, 1280, 720);
  // Begin, draw and finish must get the same flag, since it selects the target and whether Finish
  // resolves it.
  BeginSceneColorPass(View, FALSE);
  DrawViewQuad(View, FALSE);
  FinishSceneColorPass(View, FALSE);
  EXPECT_EQ(Draws().Last().RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
  EXPECT_EQ(Draws().Last().NumVertices, 4u);
  EXPECT_EQ(Context().NumResolves, 1);
  BeginSceneColorPass(View, TRUE);
  DrawViewQuad(View, TRUE);
  FinishSceneColorPass(View, TRUE);
  EXPECT_EQ(Draws().Last().RenderTarget, GSceneRenderTargets.GetSurface(SRT_SceneColorRaw).GetReference());
  // The count is still the 1 from the first pass.
  EXPECT_EQ(Context().NumResolves, 1) << "the unscaled pass keeps its target unresolved";

  struct Case {
    // Shared by both loops: the bytes bound, the number of matrices, the first element and the
    // bytes that should be written. The second loop has no use for the count and leaves it 0.
    WORD Bound;
    INT Count, First;
    UINT Written;
  };
  FShaderParameterMap Map;
  FMatrix Matrices[6];
  // 192 bytes hold three matrices of 64. Six are cut to three, two from index 1 fit exactly with
  // 128 bytes, and one from index 3 would start at the end, so nothing is written. Without the cut
  // a write would run into the constants that follow.
  for (const Case& C : {Case{192, 6, 0, 192}, Case{192, 2, 1, 128}, Case{192, 1, 3, 0}}) {
    FShaderParameterMap Parameters;
    Parameters.AddParameterAllocation(TEXT("M"), 0, 64, C.Bound);
    FShaderParameter Parameter;
    Parameter.Bind(Parameters, TEXT("M"));
    // The counter runs on over the whole test, so what one call writes is the difference.
    const QWORD Before = Context().NumShaderParameterBytes;
    SetVertexShaderMatrixArray(Parameter, Matrices, C.Count, C.First);
    EXPECT_EQ(Context().NumShaderParameterBytes - Before, C.Written) << C.Count << " from " << C.First;
  }
  const FLOAT Seven[7] = {1, 2, 3, 4, 5, 6, 7};
  // Seven floats take 28 bytes, but an element starts every 32. With 48 bytes bound, element 0
  // fits whole and element 1 keeps the 16 bytes after offset 32. With 32 bound, element 1 lies
  // outside and is skipped.
  for (const Case& C : {Case{48, 0, 1, 16}, Case{48, 0, 0, 28}, Case{32, 0, 1, 0}}) {
    FShaderParameterMap Parameters;
    Parameters.AddParameterAllocation(TEXT("S"), 0, 0, C.Bound);
    FShaderParameter Parameter;
    Parameter.Bind(Parameters, TEXT("S"));
    const QWORD Before = Context().NumShaderParameterBytes;
    SetPixelShaderSevenFloatElement(Parameter, Seven, C.First);
    SetVertexShaderSevenFloatElement(Parameter, Seven, C.First);
    // Doubled, because the pixel and the vertex call write the same number of bytes.
    EXPECT_EQ(Context().NumShaderParameterBytes - Before, 2 * C.Written) << "element " << C.First;
  }
  TArray<BYTE> Bytes;
  FShaderParameterMap Parameters;
  // Bound to buffer 1 this time, so the check also shows that the buffer index is passed on and
  // not just the offset.
  Parameters.AddParameterAllocation(TEXT("S"), 1, 0, 48);
  FShaderParameter Parameter;
  Parameter.Bind(Parameters, TEXT("S"));
  SetPixelShaderSevenFloatElement(Parameter, Seven, 1);
  ASSERT_TRUE(Context().GetPixelShaderConstant(1, 32, Bytes)) << "element 1 lands at 32 bytes";
  // 48 - 32 = 16 bytes, the first four of the seven floats.
  EXPECT_EQ(Bytes.Num(), 16);
}

}  // namespace
