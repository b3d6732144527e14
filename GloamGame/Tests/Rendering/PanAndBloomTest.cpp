// The pan effect's proxy and shader values, the bloom blocks' blend (alone and over a view's
// block), and the shader-cache form of the pan and bloom shaders.
#include "Camera/GloamPostProcessBlending.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamMapInfo.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessPasses.h"
#include "GloamScenePostProcess.h"
#include "UnArchiveMemory.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnObject.h"
#include "UnPawn.h"
#include "UnSceneProxy.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fields not set here keep their constructor values, and the tests lean on them: zero directions,
// clear LayerFlags, and ranges that turn a progress of 0.5 into a factor of 0.5.
FGloamPanSettings OnPan(FLOAT _Progress) {
  FGloamPanSettings Pan;
  Pan.EffectFlags = 1;
  Pan.Progress = _Progress;
  return Pan;
}

TEST(PanEffectTest, AProxyIsMadeOnlyWhileTheBlockRunsBelowOne) {
  auto* Effect = ConstructObject<UGloamPostProcessEffectPan>(UObject::GetTransientPackage());
  struct Case {
    FLOAT Progress;
    DWORD Flags;
    INT TiledShot;
    bool bProxy;
  };
  // Progress must lie strictly below 1 and flag bit 0 must be set. The last row has that bit (3 is
  // bits 0 and 1), yet it makes no proxy during a tiled shot.
  const Case Cases[] = {{0.5f, 1, 0, true}, {0.999f, 1, 0, true}, {1.f, 1, 0, false}, {1.5f, 1, 0, false},
                        {0.5f, 0, 0, false}, {0.5f, 3, 2, false}};
  for (const Case& C : Cases) {
    // This switch is global to the process, so the test puts 0 back after the loop; a leftover 2
    // could suppress proxies in later tests.
    GEngineSwitches.TiledShotResolution = C.TiledShot;
    FGloamPanSettings Pan = OnPan(C.Progress);
    Pan.EffectFlags = C.Flags;
    FGloamPanEffectSceneProxy* Proxy = Effect->CreateSceneProxy(&Pan);
    EXPECT_EQ(Proxy != nullptr, C.bProxy) << C.Progress << " " << C.Flags << " " << C.TiledShot;
    if (Proxy) {
      EXPECT_EQ(Proxy->mEffect, Effect);
      EXPECT_EQ(Proxy->mSettings.Progress, C.Progress) << "the block is copied";
    }
    delete Proxy;
  }
  GEngineSwitches.TiledShotResolution = 0;
  EXPECT_EQ(Effect->CreateSceneProxy(nullptr), nullptr);
}

TEST(PanEffectTest, OffsetsFollowTheScaledDirectionsAndAZeroDirectionStays) {
  FGloamPanSettings Pan = OnPan(0.5f);
  FGloamPanShaderValues Values = ComputeGloamPanValues(Pan, 100, 100, 100, 100);
  for (INT i = 0; i < 4; ++i) EXPECT_EQ(Values.UVOffsets[i], 0.f) << "direction (0, 0)";

  // A = (3, 4): normalised (0.6, 0.8), over its smaller component 0.6: (1, 4/3); at f = 0.5.
  Pan.A.Direction[0] = 3.f;
  Pan.A.Direction[1] = 4.f;
  // B = (0, -2): (0, -1), the smaller part 0 counts as 1; minus its sign: (0, -0.5 + 1).
  Pan.B.Direction[1] = -2.f;
  Values = ComputeGloamPanValues(Pan, 100, 100, 100, 100);
  // Slots 0 and 1 hold group A: 0.5 x 1 = 0.5 and 0.5 x 4/3 = 2/3. Slots 2 and 3 hold group B,
  // whose y is -1 x 0.5 + 1 = 0.5: B moves in from a full step away while A moves out from zero.
  EXPECT_FLOAT_EQ(Values.UVOffsets[0], 0.5f);
  EXPECT_FLOAT_EQ(Values.UVOffsets[1], 2.f / 3.f);
  EXPECT_FLOAT_EQ(Values.UVOffsets[2], 0.f);
  EXPECT_FLOAT_EQ(Values.UVOffsets[3], 0.5f);
  // Bit 0 of LayerFlags exchanges the slots of the two groups but not their numbers: B's x of 0
  // moves from slot 2 to slot 0, and A's 2/3 from slot 1 to slot 3.
  Pan.LayerFlags = 1;
  Values = ComputeGloamPanValues(Pan, 100, 100, 100, 100);
  EXPECT_FLOAT_EQ(Values.UVOffsets[0], 0.f) << "swapped";
  EXPECT_FLOAT_EQ(Values.UVOffsets[3], 2.f / 3.f);
}

TEST(PanEffectTest, AnEmptyRangeIsAStepAtItsStart) {
  // With start equal to end, (t - start) / (end - start) would divide by zero. The factor is
  // instead 0 below the start and 1 from the start on, the start itself included.
  const FLOAT Empty[2] = {0.4f, 0.4f};
  EXPECT_EQ(GetGloamPanFactor(0.39f, Empty), 0.f);
  EXPECT_EQ(GetGloamPanFactor(0.4f, Empty), 1.f);
  EXPECT_EQ(GetGloamPanFactor(0.9f, Empty), 1.f);
  const FLOAT Range[2] = {0.2f, 0.6f};
  // (0.3 - 0.2) / (0.6 - 0.2) = 0.25. Outside the range the factor is clamped: 0 would give -0.5
  // and 1 would give 2.
  EXPECT_FLOAT_EQ(GetGloamPanFactor(0.3f, Range), 0.25f);
  EXPECT_EQ(GetGloamPanFactor(0.f, Range), 0.f);
  EXPECT_EQ(GetGloamPanFactor(1.f, Range), 1.f);
}

TEST(PanEffectTest, RampsPushTheCornerAlphasAndTintsAndTextureSizeFollowTheLayers) {
  FGloamPanSettings Pan = OnPan(1.f);
  // Group A: corners (0.2, 0.6, 0.4, 1.0), ramp r0 = 0.5 gives m0 = 1: a1 += 0.4, a3 += 0.6.
  const FLOAT Corners[6] = {0.2f, 0.6f, 0.4f, 1.f, 0.5f, 0.f};
  // Equal start and end alphas make the corners independent of the factor, so only the ramps in
  // elements 4 and 5 change them. That matters because A's factor is 1 here and B's is 0.
  for (INT i = 0; i < 6; ++i) Pan.A.AlphaStart[i] = Pan.A.AlphaEnd[i] = Corners[i];
  // Group B: r1 = -0.5 gives m1 = -1: a0 += (a2 - a0) x -1, a1 += (a3 - a1) x -1.
  const FLOAT CornersB[6] = {0.5f, 0.5f, 1.f, 0.f, 0.f, -0.5f};
  for (INT i = 0; i < 6; ++i) Pan.B.AlphaStart[i] = Pan.B.AlphaEnd[i] = CornersB[i];
  Pan.A.TintEnd[0] = 0.f;
  Pan.B.TintStart[1] = 0.f;
  // An empty range at 2 puts the step beyond the progress of 1, so B's factor is 0 and its start
  // tint shows. A keeps its default range and reaches its end tint.
  Pan.B.Range[0] = Pan.B.Range[1] = 2.f;
  FGloamPanShaderValues Values = ComputeGloamPanValues(Pan, 640, 360, 1280, 720);
  EXPECT_FLOAT_EQ(Values.BottomAlphas[0], 0.2f);
  EXPECT_FLOAT_EQ(Values.BottomAlphas[1], 1.0f);
  EXPECT_FLOAT_EQ(Values.BottomAlphas[3], 1.6f) << "not clamped again";
  EXPECT_FLOAT_EQ(Values.TopAlphas[0], 0.f);
  EXPECT_FLOAT_EQ(Values.TopAlphas[1], 1.f);
  EXPECT_FLOAT_EQ(Values.BottomTint[0], 0.f) << "tint A at its end";
  EXPECT_FLOAT_EQ(Values.TopTint[1], 0.f) << "tint B still at its start: t is before its step";
  // The size ratio is 640 / 1280 = 0.5. Unswapped it lands in slot 2 and slot 0 holds 1; with the
  // layers swapped it moves to slot 0.
  EXPECT_EQ(Values.TextureSize[0], 1.f) << "exchanged while the layers are not swapped";
  EXPECT_FLOAT_EQ(Values.TextureSize[2], 0.5f);
  Pan.LayerFlags = 1;
  Values = ComputeGloamPanValues(Pan, 640, 360, 1280, 720);
  EXPECT_FLOAT_EQ(Values.TextureSize[0], 0.5f);
  EXPECT_FLOAT_EQ(Values.TopAlphas[3], 1.6f) << "group A on top";
}

TEST(BloomSettingsTest, ABlendStartsFromTheDefaultsOrTheEnabledBaseAndMixesByWeight) {
  FGloamPostProcessBloomParams Base;
  Base.Value1 = 9.f;
  Base.Value3 = 9.f;
  // The base is not enabled, so its 9s are ignored and the blend starts from 1.1, 0.25, 2, 0 and
  // 0. The resulting mask has all five value bits set.
  FGloamPostProcessBloomParams Result = BlendBloomParams(Base, {});
  EXPECT_EQ(Result.Flags & 1, 0u) << "a disabled base";
  EXPECT_FLOAT_EQ(Result.Value1, 1.1f);
  EXPECT_FLOAT_EQ(Result.Value2, 0.25f);
  EXPECT_FLOAT_EQ(Result.Value3, 2.f);
  EXPECT_EQ(Result.Value4, 0.f);
  EXPECT_EQ(Result.Value5, 0.f);
  EXPECT_EQ(Result.Mask, 0x1fu);

  // Bit 3 selects value 3 and bit 2 value 4.
  Base.Flags = 1;
  Base.Value4 = 7.f;
  // An enabled base replaces a default only where its mask has the bit: value 3 comes through as
  // 9, while its 7 and its other 9 are left out and give 0 and 1.1.
  Base.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue3;
  Result = BlendBloomParams(Base, {});
  EXPECT_EQ(Result.Flags & 1, 1u);
  EXPECT_FLOAT_EQ(Result.Value3, 9.f);
  EXPECT_EQ(Result.Value4, 0.f);
  EXPECT_FLOAT_EQ(Result.Value1, 1.1f);
  Base.Mask = 1u << 2;
  Result = BlendBloomParams(Base, {});
  EXPECT_FLOAT_EQ(Result.Value4, 7.f);
  EXPECT_FLOAT_EQ(Result.Value3, 2.f);

  FGloamPostProcessBloomParams Half;
  Half.Weight = 0.5f;
  Half.Value1 = 2.1f;
  Half.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue1;
  FGloamPostProcessBloomParams Full;
  Full.Weight = 1.f;
  Full.Value2 = 1.f;
  Full.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue2;
  Base.Flags = 0;
  // A layer moves only the values in its mask: 1.1 + (2.1 - 1.1) x 0.5 = 1.6 for Half, and the
  // full weight replaces 0.25 by 1. Neither layer has its enable bit set, so this function does
  // not filter on it; disabled effects have to be left out before the call.
  Result = BlendBloomParams(Base, {Half, Full});
  EXPECT_FLOAT_EQ(Result.Value1, 1.6f);
  EXPECT_FLOAT_EQ(Result.Value2, 1.f);
  EXPECT_FLOAT_EQ(Result.Value3, 2.f) << "neither layer overrides it";
}

// The bytes a shader takes in a cache of that licensee version.
template <class ShaderClass> INT CachedSize(INT _LicenseeVersion) {
  const TArray<BYTE> Code = {1, 2, 3};
  FShaderParameterMap Map;
  Map.AddParameterAllocation(TEXT("vColorBG"), 0, 32, 16);
  FShader::CompiledShaderInitializerType Init(&ShaderClass::StaticType, FShaderTarget(SF_Pixel, SP_PCD3D_SM3), Code, 0);
  Init.ParameterMap = &Map;
  ShaderClass Shader(Init);
  TArray<BYTE> Bytes;
  FMemoryWriter Ar(Bytes, TRUE);
  // The version must be set before Serialize, which picks the layout from it. Code and parameter
  // map are the same in every call, so for one shader class a change in size can come only from
  // the version.
  Ar.SetLicenseeVer(_LicenseeVersion);
  Shader.Serialize(Ar);
  return Bytes.Num();
}

TEST(BloomSettingsTest, TheCacheKeepsTheFurtherWordOnlyAbove54UpTo70) {
  for (const INT Version : {54, 55, 70, 71, 148}) {
    // 55 and 70 are the first and last versions with the extra 4 bytes. 54, 71 and 148 lie outside
    // and must match the baseline size at 54.
    const INT Extra = Version > 54 && Version <= 70 ? 4 : 0;
    EXPECT_EQ(CachedSize<FGloamPostProcessEffectPanPS>(Version), CachedSize<FGloamPostProcessEffectPanPS>(54) + Extra)
        << Version;
    EXPECT_EQ(CachedSize<FGloamPostProcessEffectBloomHightlightPS>(Version),
              CachedSize<FGloamPostProcessEffectBloomHightlightPS>(54) + Extra)
        << Version;
    EXPECT_EQ(CachedSize<FGloamPostProcessEffectPanVS>(Version), CachedSize<FGloamPostProcessEffectPanVS>(54))
        << "the vertex shader has none";
  }
  // A parameter survives the round trip.
  const TArray<BYTE> Code = {1};
  FShaderParameterMap Map;
  Map.AddParameterAllocation(TEXT("vColorBG"), 0, 32, 16);
  FShader::CompiledShaderInitializerType Init(&FGloamPostProcessEffectPanPS::StaticType,
                                              FShaderTarget(SF_Pixel, SP_PCD3D_SM3), Code, 0);
  Init.ParameterMap = &Map;
  FGloamPostProcessEffectPanPS Written(Init);
  ASSERT_TRUE(Written.vColorBG.IsBound());
  EXPECT_FALSE(Written.vTopTint.IsBound()) << "the compiled code lacks it";
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes, TRUE);
  // Version 60 lies inside the span with the further word, so the round trip covers that layout.
  // The reader must be given the same version, or it would expect different bytes from those
  // written.
  Writer.SetLicenseeVer(60);
  Written.Serialize(Writer);
  FGloamPostProcessEffectPanPS Read;
  FMemoryReader Reader(Bytes, TRUE);
  Reader.SetLicenseeVer(60);
  ASSERT_TRUE(Read.Serialize(Reader));
  EXPECT_TRUE(Read.vColorBG.IsBound());
  EXPECT_EQ(Read.vColorBG.GetAllocation().BaseIndex, 32);
  EXPECT_FALSE(Read.vTopTint.IsBound());
}

}  // namespace

namespace {

// The view's bloom block starts as the world's and takes the enabled bloom effects of the stack.
class ViewBloomTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    Effects = GetPostProcessEffectManager();
    ASSERT_NE(Effects, nullptr);
    auto* Map = ConstructObject<UGloamMapInfo>(Level->GetWorldInfo());
    Level->GetWorldInfo()->MyMapInfo = Map;
    Map->PostProcessSettings = ConstructObject<UGloamWorldPostProcessSettings>(Map);
    Map->PostProcessSettings->BloomFlags = 1;
    // This strength is what arrives as Value3 of the view's bloom block, so 3 is the starting
    // point for the blends below.
    Map->PostProcessSettings->BloomStrength = 3.f;
    Viewer = Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, APawn::StaticClass(), AController::StaticClass());
    ASSERT_NE(Viewer, nullptr);
    SavedViewer = GGloamViewContextPawn;
    GGloamViewContextPawn = Viewer;
  }
  void TearDown() override {
    // The global goes back before the base fixture tears down, so that it does not go on naming
    // this test's pawn.
    GGloamViewContextPawn = SavedViewer;
    FWorldLifeTest::TearDown();
  }
  // A new view is built on each call, so results do not add up from one call to the next. The
  // calling thread is made the game thread only for the blend, and the former id is then put back.
  FGloamPostProcessBloomParams Blend() {
    FSceneView View;
    // The view is set up on the game thread.
    const DWORD SavedGameThread = GGameThreadId;
    appSetGameThread();
    BlendViewPostProcessEffects(View, Level->GetWorld());
    GGameThreadId = SavedGameThread;
    return View.PostProcessSettings.Bloom;
  }

  FGloamPostProcessEffectManager* Effects = nullptr;
  APawn* Viewer = nullptr;
  APawn* SavedViewer = nullptr;
};

TEST_F(ViewBloomTest, OnlyAnEnabledBloomEffectWithWeightBlendsOverTheWorldsBlock) {
  EXPECT_EQ(Blend().Flags & 1, 1u);
  EXPECT_FLOAT_EQ(Blend().Value3, 3.f) << "without effects the view keeps the world's block";

  FGloamPostProcessBlendParams Params;
  INT Handle = -1;
  Effects->AddEffect(Handle, nullptr, Params);
  FGloamPostProcessBloomParams Layer;
  Layer.Mask = FGloamPostProcessBloomParams::BLOOM_OverrideValue3;
  Layer.Value3 = 5.f;
  Layer.Weight = 0.5f;
  CameraEffectStackAddLayer(*Effects, Handle, Layer, nullptr, TEXT("Bloom"));
  EXPECT_FLOAT_EQ(Blend().Value3, 3.f) << "a disabled bloom block does not blend";

  // The former effect is taken out and the handle reset to -1 before the next is added, so each
  // case sees just its own layer.
  Effects->RemoveEffect(Handle, 0.f);
  Handle = -1;
  Effects->AddEffect(Handle, nullptr, Params);
  Layer.Flags = 1;
  // The block is enabled now, so only the tiny weight can be what keeps it from blending.
  Layer.Weight = 1e-9f;
  CameraEffectStackAddLayer(*Effects, Handle, Layer, nullptr, TEXT("Bloom"));
  EXPECT_FLOAT_EQ(Blend().Value3, 3.f) << "nor one without weight";

  Effects->RemoveEffect(Handle, 0.f);
  Handle = -1;
  Effects->AddEffect(Handle, nullptr, Params);
  Layer.Weight = 0.5f;
  CameraEffectStackAddLayer(*Effects, Handle, Layer, nullptr, TEXT("Bloom"));
  const FGloamPostProcessBloomParams Blended = Blend();
  // Halfway from the world's 3 to the layer's 5: 3 + (5 - 3) x 0.5 = 4.
  EXPECT_FLOAT_EQ(Blended.Value3, 4.f);
  EXPECT_FLOAT_EQ(Blended.Value1, 1.1f) << "the values outside the layer's mask stay the view's";
}

} // namespace
