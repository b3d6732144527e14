// The fog's state update, indoor mask and pass on the null RHI, with shaders whose parameters each
// take a register of their own.
#include "GloamFogRendering.h"
#include "GloamRainRendering.h"
#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "UnCurve.h"
#include "UnSceneProxy.h"
#include "UnShaderCompiler.h"
#include "UnTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Every name the fog shaders bind, in one register (or texture slot) each.
const TCHAR* const GFogParameterNames[] = {
    TEXT("InFogTexture1"), TEXT("InFogTexture2"), TEXT("InFogTexture3"), TEXT("OutFogTexture1"), TEXT("OutFogTexture2"),
    TEXT("OutFogTexture3"), TEXT("FrontFaceTexture"), TEXT("BackFaceTexture"), TEXT("LocalizedFogTexture"),
    TEXT("OutBlend"), TEXT("InBlend"), TEXT("LocalizedBlend"), TEXT("LayerBlend"), TEXT("PlaneDistance"),
    TEXT("LayerDepthScale"), TEXT("LayerDepthOffset"), TEXT("IsIn"), TEXT("ScreenToUV"), TEXT("LayerDepthStart"),
    TEXT("ProjCoefs"), TEXT("FogHeights"), TEXT("FogMidColor"), TEXT("FogHighColor"), TEXT("OldScreenToUV"),
    TEXT("PerceivedDistance"), TEXT("OldPerceivedDistance"), TEXT("BlendingRatio"), TEXT("RainEndDistance")};
// The arrays' sizes: six matrices, two float4s; one float4 otherwise.
UINT SizeOf(const FString& _Name) {
  // Room for seven matrices of 64 bytes. The rain sets all seven; the fog sets three or, on the
  // next-generation path, six.
  if (_Name == TEXT("ScreenToUV") || _Name == TEXT("OldScreenToUV")) return 7 * 64;
  // Two float4s; the rain's seven layer distances fill 28 of these 32 bytes.
  if (_Name == TEXT("PerceivedDistance") || _Name == TEXT("BlendingRatio") || _Name == TEXT("OldPerceivedDistance")) return 32;
  if (_Name == TEXT("LayerDepthScale") || _Name == TEXT("LayerDepthOffset") || _Name == TEXT("LayerDepthStart")) return 32;
  return 16;
}
// A name's place in the list is its register. An unknown name gives -1, which BaseOf does not
// check, so ask only for listed names.
INT RegisterOf(const TCHAR* _Name) {
  for (INT i = 0; i < (INT)(sizeof(GFogParameterNames) / sizeof(GFogParameterNames[0])); ++i) {
    if (FString(GFogParameterNames[i]) == _Name) return i;
  }
  return -1;
}

// The nine textures take slots 0 to 8; values lie 1024 bytes apart, so that none spills into the next.
constexpr INT NumFogTextures = 9;
// The textures must stay first in the list for this split to hold. ScreenToUV, at index 17, starts
// at 17 * 1024 = 17408, and its 448 bytes end well before the next value.
UINT BaseOf(const TCHAR* _Name) {
  const INT Register = RegisterOf(_Name);
  return Register < NumFogTextures ? (UINT)Register : (UINT)Register * 1024;
}

// Compiles nothing: it reports success and a parameter map, which is all that the null RHI needs
// to bind shaders and record their constants.
class FFogParameterCompiler : public FShaderCompilerBackEnd {
public:
  UBOOL CompileShader(const FShaderCompileInput& _Input, FShaderCompilerOutput& _Output) override {
    _Output.Target = _Input.Target;
    // The file and entry-point names supply the bytes that pass for shader code.
    const FString Text = _Input.SourceFilename + TEXT(":") + _Input.EntryPointName;
    _Output.Code.Add(Text.Len());
    std::memcpy(_Output.Code.GetData(), *Text, Text.Len());
    // Each shader gets the whole list, used or not, so a parameter is found at the same place in
    // whichever shader the test looks.
    for (const TCHAR* Name : GFogParameterNames) {
      _Output.ParameterMap.AddParameterAllocation(Name, 0, BaseOf(Name), SizeOf(Name));
    }
    _Output.bSucceeded = TRUE;
    return TRUE;
  }
};

class GloamFogPassesTest : public testing::Test {
protected:
  // The RHI comes first because the rest creates resources on it. The compiler is set before the
  // global shader maps are reset, so that the shaders built afterwards come from it.
  void SetUp() override {
    RHIInit(TRUE);
    SetShaderCompilerBackEnd(&Compiler);
    ResetGlobalShaderMaps();
    GSceneRenderTargets.Allocate(1280, 720);
    View.ViewRect = FIntRect(0, 0, 1280, 720);
    View.ViewStateId = 7;
    Fog().Flags = 1;
    // Sets both presence bits: 1 for indoor fog and 2 for outdoor fog, as the permutation table
    // below shows.
    Fog().Mask = 7;
    Fog().OutdoorIntensity[0] = 0.5f;
    Fog().IndoorIntensity[0] = 0.5f;
    // Draw calls are read from the current frame, so the frame stays open until TearDown and the
    // list grows through the whole test.
    BeginRenderingThreadFrame();
  }
  // Puts back the globals that tests change, also after a failed assertion. Resources are released
  // and the commands flushed before RHIExit, while there is still an RHI to release them on.
  void TearDown() override {
    EndRenderingThreadFrame();
    GGloamNextGenRendering = FALSE;
    GSupportsDepthTextures = FALSE;
    GGloamFogHistory.Reset();
    // Only a test that drew indoor volumes has made the mask.
    if (GGloamFogIndoorMask.IsInitialized()) GGloamFogIndoorMask.ReleaseResource();
    SetShaderCompilerBackEnd(nullptr);
    GSceneRenderTargets.ReleaseResource();
    ResetGlobalShaderMaps();
    FlushRenderingCommands();
    RHIExit();
  }
  FGloamPostProcessFogParams& Fog() { return View.PostProcessSettings.Fog; }
  FNullRHICommandContext& Context() { return GetNullRHI()->GetContext(); }
  TArray<FNullRHIDrawCall> Draws() { return GetNullRHI()->GetCurrentFrameDrawCalls(); }
  // Reads the first float4 of a constant. The -9 fill marks a value that was not set, which a
  // plain 0 could not, and stays in the tail when fewer than 16 bytes were written.
  FVector4 PixelValue(const TCHAR* _Name) {
    TArray<BYTE> Bytes;
    FVector4 Value(-9.f, -9.f, -9.f, -9.f);
    if (Context().GetPixelShaderConstant(0, BaseOf(_Name), Bytes)) std::memcpy(&Value, Bytes.GetData(), Min(Bytes.Num(), 16));
    return Value;
  }
  // Counts the bytes that were set, 0 if none were. The size tells which path filled an array,
  // since the room in the shader is the same for both.
  INT VertexBytes(const TCHAR* _Name) {
    TArray<BYTE> Bytes;
    return Context().GetVertexShaderConstant(0, BaseOf(_Name), Bytes) ? Bytes.Num() : 0;
  }
  // For texture names only, whose base is a slot from 0 to 8; the base of another name is a byte
  // offset.
  const FRHITexture* PixelTexture(const TCHAR* _Name) { return Context().PixelTextures[BaseOf(_Name)]; }

  FFogParameterCompiler Compiler;
  FSceneView View;
};

TEST_F(GloamFogPassesTest, ThePermutationFollowsThePresenceBitsAndThePath) {
  struct Case {
    DWORD Mask;
    UBOOL bLocalized, bNextGen;
    EGloamFogKind Kind;
  };
  // Bits 1 and 2 together mean fog everywhere, bit 2 alone outdoor, and anything else indoor, even
  // a mask of 4 with neither bit. The next-generation path has no localized kinds, so it gives
  // FOG_EVERYWHERE where the plain path gives FOG_EVERYWHERE_LOCALIZED.
  const Case Cases[] = {
      {7, TRUE, FALSE, FOG_EVERYWHERE_LOCALIZED}, {7, TRUE, TRUE, FOG_EVERYWHERE}, {6, FALSE, FALSE, FOG_OUTDOOR},
      {6, TRUE, FALSE, FOG_OUTDOOR_LOCALIZED},    {5, TRUE, FALSE, FOG_INDOOR_LOCALIZED}, {4, FALSE, FALSE, FOG_INDOOR},
      {5, FALSE, TRUE, FOG_INDOOR},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ChooseFogPixelShaderKind(C.Mask, C.bLocalized, C.bNextGen), C.Kind) << C.Mask << C.bLocalized << C.bNextGen;
  }
}

TEST_F(GloamFogPassesTest, OnlyTheWorldGroupsViewsWithFogDrawAndTheFogBufferIsResolved) {
  TArray<FSceneView*> Views = {&View};
  EXPECT_FALSE(DispatchFogPass(2, Views)) << "a group other than the world's";
  EXPECT_FALSE(DispatchFogStateUpdate(0, Views));
  // A refused update must not leave constants on the view.
  EXPECT_EQ(View.GloamFogConstants, nullptr);
  // Now the group is right and only the view's own flag keeps the fog off.
  Fog().Flags = 0;
  EXPECT_FALSE(DispatchFogStateUpdate(SDPG_World, Views));
  EXPECT_FALSE(DispatchFogPass(SDPG_World, Views));
  EXPECT_EQ(Draws().Num(), 0);

  Fog().Flags = 1;
  View.bGloamLocalizedFog = TRUE;
  ASSERT_TRUE(DispatchFogStateUpdate(SDPG_World, Views));
  ASSERT_NE(View.GloamFogConstants, nullptr);
  EXPECT_EQ((PTRINT)View.GloamFogConstants % 16, 0) << "16-byte aligned";
  // Starts at a kind other than the expected one, so the result shows that the pass wrote it.
  EGloamFogKind Kind = FOG_INDOOR;
  ASSERT_TRUE(DispatchFogPass(SDPG_World, Views, &Kind));
  EXPECT_EQ(Kind, FOG_EVERYWHERE_LOCALIZED);
  const TArray<FNullRHIDrawCall> Fog = Draws();
  ASSERT_EQ(Fog.Num(), 1) << "no indoor fog volumes: no mask draws";
  EXPECT_EQ(Fog(0).RenderTarget, GSceneRenderTargets.GetSurface(SRT_FogBuffer).GetReference());
  // Half of the 1280 pixel width.
  EXPECT_EQ(Fog(0).ViewportMaxX, 640u) << "the small buffer";
  EXPECT_EQ(Fog(0).BoundShaderState->PixelShader.GetReference(),
            FindGloamGlobalShader(&TGloamFogPostProcessPixelShader<FOG_EVERYWHERE_LOCALIZED>::StaticType)->GetPixelShader());
  EXPECT_EQ(PixelValue(TEXT("IsIn")).X, 0.f);
  EXPECT_EQ(VertexBytes(TEXT("ScreenToUV")), 3 * 64) << "three matrices on the plain path";
  EXPECT_EQ(VertexBytes(TEXT("LayerDepthStart")), 16);
}

TEST_F(GloamFogPassesTest, ThePixelShaderFloorsTheLayerDistanceAndTheNextGenerationSlotsWrap) {
  Fog().LayerDistance = 0.f;
  UpdateFogState(View);
  // Set by hand after the state update, so that it cannot overwrite them, and then drawn directly.
  // With the distance floored at 0.0001 they come out as 10000 and 5000 instead of a division by
  // zero.
  View.GloamFogConstants->Plane[0] = 1.f;
  View.GloamFogConstants->Plane[1] = 0.5f;
  RenderFogPass(View);
  EXPECT_FLOAT_EQ(PixelValue(TEXT("PlaneDistance")).X, 1.f / 0.0001f);
  EXPECT_FLOAT_EQ(PixelValue(TEXT("PlaneDistance")).Y, 0.5f / 0.0001f);
  EXPECT_EQ(PixelValue(TEXT("PlaneDistance")).W, 1.f);

  // Slot 4 on the next-generation shader names texture entry 1.
  UTexture2D* Texture = ConstructObject<UTexture2D>(UTexture2D::StaticClass());
  Texture->SizeX = Texture->SizeY = 4;
  Texture->CreateResource();
  // The resource is created on the rendering thread, so its texture can be relied on only after
  // the flush.
  FlushRenderingCommands();
  Fog().OutdoorTextures[1] = Texture;
  GGloamNextGenRendering = TRUE;
  UpdateFogState(View);
  // Layer slots run on past the three textures and wrap: 4 - 3 = 1, the entry filled above.
  View.GloamFogConstants->LayerSlots[0] = 4;
  View.CurrentWorldTime = 12.5f;
  RenderFogPass(View);
  EXPECT_EQ(PixelTexture(TEXT("OutFogTexture1")), Texture->GetResource()->TextureRHI.GetReference());
  EXPECT_EQ(PixelTexture(TEXT("InFogTexture1")), GWhiteTexture.TextureRHI.GetReference()) << "a null layer texture";
  // Binding the texture also stamps it with the view's time.
  EXPECT_EQ(Texture->GetResource()->LastRenderTime, 12.5f);
  EXPECT_EQ(VertexBytes(TEXT("ScreenToUV")), 6 * 64);
  EXPECT_EQ(VertexBytes(TEXT("LayerDepthStart")), 32);
  // Released and flushed here, because TearDown shuts the RHI down and knows nothing of this
  // texture.
  Texture->ReleaseResource();
  FlushRenderingCommands();
}

TEST_F(GloamFogPassesTest, TheStateUpdateFloorsTheHeightSpanAndFollowsTheCurve) {
  // Equal heights make a span of 0. It is floored at 0.0001, so the scale is 2 / 0.0001 = 20000
  // and stays finite.
  Fog().HeightLow = Fog().HeightHigh = 250.f;
  Fog().MidColor = FColor(0, 0, 0, 255);
  Fog().HighColor = FColor(255, 255, 255, 255);
  // The high colour sent to the shader is a mix of the two: half way from 0 to 1 is 0.5.
  Fog().ColorMix = 0.5f;
  UCurve* Curve = ConstructObject<UCurve>(UCurve::StaticClass());
  Curve->AddKey(0.f, 0.f);
  // Linear from 0 to 2 over ten seconds: 2.5 gives 0.5, while 9 gives 1.8 and so meets the upper
  // limit of 1.
  Curve->AddKey(10.f, 2.f);
  Fog().IntensityCurve = Curve;
  View.CurrentWorldTime = 2.5f;
  ASSERT_TRUE(UpdateFogState(View));
  EXPECT_TRUE(std::isfinite(View.FogHeights.W));
  EXPECT_FLOAT_EQ(View.FogHeights.W, 2.f / 0.0001f) << "equal heights";
  EXPECT_EQ(View.FogHeights.Z, 250.f);
  EXPECT_FLOAT_EQ(View.FogHighColor.X, 0.5f) << "half way to white";
  EXPECT_FLOAT_EQ(View.LayerBlend.W, 0.5f) << "the curve at 2.5";
  View.CurrentWorldTime = 9.f;
  UpdateFogState(View);
  EXPECT_FLOAT_EQ(View.LayerBlend.W, 1.f) << "clamped to 1";
}

TEST_F(GloamFogPassesTest, TheMaskIsAQuarterOfTheBufferAndDrawsBothFacesOfTheIndoorVolumes) {
  View.bHasIndoorFogVolumes = TRUE;
  View.IndoorFogVolumes.AddItem(FBox(FVector(-10.f, -10.f, -10.f), FVector(10.f, 10.f, 10.f)));
  RenderFogPass(View);
  // A quarter of the 1280 by 720 buffer each way, not of the smaller fog buffer.
  EXPECT_EQ(GGloamFogIndoorMask.GetMaskSizeX(), 320u);
  EXPECT_EQ(GGloamFogIndoorMask.GetMaskSizeY(), 180u);
  EXPECT_EQ(PixelValue(TEXT("IsIn")).X, 1.f);
  const TArray<FNullRHIDrawCall> Passes = Draws();
  ASSERT_EQ(Passes.Num(), 3) << "front faces, back faces, then the fog";
  for (INT Slot = 0; Slot < 2; ++Slot) {
    EXPECT_EQ(Passes(Slot).RenderTarget, GGloamFogIndoorMask.GetColorSurface(Slot));
    EXPECT_EQ(Passes(Slot).ViewportMaxX, 320u);
    // Twelve triangles are the six sides of the single box.
    EXPECT_EQ(Passes(Slot).NumPrimitives, 12u);
  }
  EXPECT_EQ(PixelTexture(TEXT("FrontFaceTexture")), GGloamFogIndoorMask.GetMaskTexture(0));
  EXPECT_EQ(PixelTexture(TEXT("BackFaceTexture")), GGloamFogIndoorMask.GetMaskTexture(1));

  // Depth textures: no colour surface, and the colour writes come back after the resolve.
  GSupportsDepthTextures = TRUE;
  // The kind of surface is settled when the mask is created, so the old mask has to go before the
  // new setting can show.
  GGloamFogIndoorMask.ReleaseResource();
  RenderFogPass(View);
  EXPECT_TRUE(GGloamFogIndoorMask.UsesDepthTextures());
  EXPECT_EQ(GGloamFogIndoorMask.GetColorSurface(0), nullptr);
  EXPECT_NE(GGloamFogIndoorMask.GetDepthSurface(1), nullptr);

  // A buffer of 3 pixels or less gets no mask.
  GSceneRenderTargets.SetBufferSize(3, 720);
  GGloamFogIndoorMask.ReleaseResource();
  // The frame's list still holds the earlier passes, so only the difference counts.
  const INT Before = Draws().Num();
  RenderFogPass(View);
  EXPECT_EQ(GGloamFogIndoorMask.GetMaskTexture(0), nullptr);
  EXPECT_EQ(Draws().Num() - Before, 1) << "the fog alone";
}

TEST_F(GloamFogPassesTest, TheRainDrawsItsLayersIntoSceneColourWithoutAlpha) {
  FGloamRainPassParams Params;
  Params.RainEndDistance = 1400.f;
  RenderRainPass(View, Params);
  ASSERT_EQ(Draws().Num(), 1);
  EXPECT_EQ(Draws()(0).RenderTarget, GSceneRenderTargets.GetSceneColorSurface().GetReference());
  EXPECT_EQ(Draws()(0).ColorWriteMask, (DWORD)(CW_RED | CW_GREEN | CW_BLUE));
  // Full width: the rain goes straight into scene colour, not into the half-size fog buffer.
  EXPECT_EQ(Draws()(0).ViewportMaxX, 1280u);
  EXPECT_EQ(VertexBytes(TEXT("ScreenToUV")), 7 * 64);
  EXPECT_EQ(VertexBytes(TEXT("PerceivedDistance")), 28) << "seven floats";
  // The end distance is split evenly: 1400 / 7 = 200 for the first layer.
  EXPECT_FLOAT_EQ(PixelValue(TEXT("PerceivedDistance")).X, 200.f) << "the first of seven layers to 1400";
  EXPECT_FLOAT_EQ(PixelValue(TEXT("RainEndDistance")).X, 1400.f);
  // The pass masks alpha out for its own draw; left that way, later passes would lose their alpha
  // writes.
  EXPECT_EQ(Context().ColorWriteMask, (DWORD)CW_RGBA) << "restored";

  // A store without layers leaves the block cleared; the pass still draws.
  const PerceivedDistanceHistory Saved = GGloamRainHistory;
  GGloamRainHistory = PerceivedDistanceHistory(1, 0);
  RenderRainPass(View, Params);
  GGloamRainHistory = Saved;
  EXPECT_EQ(Draws().Num(), 2);
  // A 0 and not PixelValue's -9, so the cleared block really was sent.
  EXPECT_EQ(PixelValue(TEXT("PerceivedDistance")).X, 0.f);
  EXPECT_EQ(PixelValue(TEXT("BlendingRatio")).X, 0.f);
}

// Uses no fixture, since the history is plain bookkeeping that needs no RHI.
TEST(GloamPerceivedDistanceTest, AFreshHistoryAndAStoreWithoutLayers) {
  FSceneView View;
  View.ViewStateId = 3;
  // The second argument is the number of layers; the last part uses 0 for it.
  PerceivedDistanceHistory Store(1, 7);
  FGloamPerceivedDistanceHistoryEntry& Entry = Store.FindOrCreate(View);
  EXPECT_EQ(Entry.Counter, 1);
  EXPECT_EQ(Entry.CurrentIndex, -1);
  EXPECT_EQ(Entry.Config[1], 7);
  EXPECT_EQ(Entry.Slots[5].Weight, 1.f);
  EXPECT_EQ(Entry.Slots[5].Index, -1);
  // The same address, not just equal values: the updates below go on working through this
  // reference.
  EXPECT_EQ(&Store.FindOrCreate(View), &Entry) << "found again";

  FGloamPerceivedDistanceBlock Block;
  // Seven even layers up to 700 put the first at 100 and the last at 700. The wind of (1, 0, 0)
  // moves the slots by that much.
  Store.Update(Entry, View, 700.f, 700.f, 0, FVector(1.f, 0.f, 0.f), nullptr, Block);
  EXPECT_FLOAT_EQ(Block.PerceivedDistance[6], 700.f);
  EXPECT_FLOAT_EQ(Block.PerceivedDistance[0], 100.f);
  EXPECT_EQ(Block.BlendingRatio[3], 1.f);
  EXPECT_EQ(Entry.Slots[0].Position, FVector(1.f, 0.f, 0.f)) << "drifted by the wind";
  FGloamPerceivedDistanceBlock Next;
  // Writes to a new block, so the old distance of 100 can come only from what the entry
  // remembered. The new first layer is 1400 / 7 = 200.
  Store.Update(Entry, View, 1400.f, 1400.f, 0, FVector(), nullptr, Next);
  EXPECT_FLOAT_EQ(Next.OldPerceivedDistance[0], 100.f);
  EXPECT_FLOAT_EQ(Next.PerceivedDistance[0], 200.f);

  PerceivedDistanceHistory Empty(1, 0);
  FGloamPerceivedDistanceBlock Cleared;
  // With no layers there is nothing to divide the distance by, and the block must come back as
  // zeros.
  Empty.Update(Empty.FindOrCreate(View), View, 700.f, 700.f, 0, FVector(), nullptr, Cleared);
  EXPECT_EQ(Cleared.PerceivedDistance[0], 0.f);
  EXPECT_EQ(Cleared.BlendingRatio[0], 0.f);
}

}  // namespace
