// The port's graphics settings in the renderer: the mips textures keep, the streamer's wanted
// mips, the tessellation switch in bound shader states and shadow-depth variants, and the padded
// bounds of moving primitives.
#include "GlobalShader.h"
#include "GloamShaderRegistry.h"
#include "NullRHI.h"
#include "PdGraphicsSettings.h"
#include "RenderingThread.h"
#include "TestLevelBuilder.h"
#include "TestPortServices.h"
#include "UnActor.h"
#include "UnLineBatchComponent.h"
#include "UnSceneProxy.h"
#include "UnStaticMeshComponent.h"
#include "UnStreamingManager.h"
#include "UnTexture.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

class GraphicsSettingsTest : public testing::Test {
protected:
  void SetUp() override { RHIInit(TRUE); }
  // The order matters: queued render commands must finish before the RHI shuts down, and the
  // objects they may refer to are collected last.
  void TearDown() override {
    FlushRenderingCommands();
    RHIExit();
    UObject::CollectGarbage();
  }
  UTexture2D* NewTexture(const TCHAR* _Name, INT _NumMips, BYTE _LODGroup = 0) {
    UTexture2D* Texture = ConstructObject<UTexture2D>(UObject::GetTransientPackage(), FName(_Name));
    // The size is that of a full mip chain down to one texel: 10 mips make a 512 by 512 texture, 4
    // mips an 8 by 8 one.
    Texture->SizeX = Texture->SizeY = 1 << (_NumMips - 1);
    Texture->NumMips = _NumMips;
    Texture->LODGroup = _LODGroup;
    return Texture;
  }
  // The flush lets the render thread finish creating the resource before its setup is read.
  INT ResidentMips(UTexture2D* _Texture) {
    _Texture->CreateResource();
    FlushRenderingCommands();
    return _Texture->GetResource()->GetSetup().NumResidentMips;
  }
  FTestPortServices Port;
};

TEST_F(GraphicsSettingsTest, ATextureKeepsItsMipsLessTheDroppedLevelsAndAlwaysOne) {
  // Bias and drop add up, as in 10 - 2 - 3 = 5, while a negative drop of -3 adds nothing and
  // leaves 10. A drop of 20 stops at the always resident count, 1 or 3, and 16 mips are capped at
  // 14.
  struct FCase {
    INT NumMips, LODBias, Drop, AlwaysResident, Expected;
  } const Cases[] = {
      {10, 0, 0, 1, 10}, {10, 0, -3, 1, 10}, {10, 2, 3, 1, 5}, {10, 0, 20, 1, 1}, {10, 0, 20, 3, 3}, {16, 0, 0, 1, 14},
  };
  for (const FCase& Case : Cases) {
    // The setting has to be in place before the resource is created, because that is when the
    // resident count is worked out.
    Port.TextureDropMipLevels = Case.Drop;
    UTexture2D* Texture = NewTexture(TEXT("Wall_D"), Case.NumMips);
    Texture->LODBias = Case.LODBias;
    Texture->NumMipsAlwaysResident = Case.AlwaysResident;
    EXPECT_EQ(ResidentMips(Texture), Case.Expected) << Case.NumMips << " mips, drop " << Case.Drop;
    EXPECT_TRUE(Texture->IsBulkDataDiscarded());
    Texture->ReleaseResource();
  }
}

TEST_F(GraphicsSettingsTest, ReflectionTexturesKeepTheirDataOnlyWithReflectionsAndNeverGoToNoMips) {
  UTexture2D* Texture = NewTexture(TEXT("Reflection_Cube"), 8, TEXTUREGROUP_ImageReflection);
  Texture->NumMipsAlwaysResident = 2;
  Port.bImageReflections = FALSE;
  // With reflections off, only the 2 always resident mips of the 8 are kept and the loaded data is
  // discarded.
  EXPECT_EQ(ResidentMips(Texture), 2) << "the engine's minimum, never 0";
  EXPECT_TRUE(Texture->IsBulkDataDiscarded());
  Texture->ReleaseResource();
  Port.bImageReflections = TRUE;
  EXPECT_EQ(ResidentMips(Texture), 8);
  EXPECT_FALSE(Texture->IsBulkDataDiscarded()) << "every mip's loaded copy stays";
  Texture->ReleaseResource();

  // BC7 needs Shader Model 4: an older device gets the black stand-in.
  const EShaderPlatform Saved = GetRHIShaderPlatform();
  // The shader platform is global, so it is saved and put back for the tests that follow.
  SetRHIShaderPlatform(SP_PCD3D_SM3);
  UTexture2D* Compressed = NewTexture(TEXT("Sky_BC7"), 4);
  Compressed->Format = PF_BC7;
  Compressed->CreateResource();
  FlushRenderingCommands();
  EXPECT_TRUE(Compressed->GetResource()->GetSetup().bPlaceholder);
  EXPECT_EQ(Compressed->GetResource()->TextureRHI->SizeX, 8u);
  Compressed->ReleaseResource();
  SetRHIShaderPlatform(Saved);
}

TEST_F(GraphicsSettingsTest, TheMedallionTexturesNeverLoseWantedMips) {
  // Glyph numbers 101 and 408 are covered by the rule, while 109 and 501 fall outside it. In
  // Medallion01_S_2 the engine's names split off the trailing _2 as a number, so the base text
  // alone would match.
  struct FCase {
    const TCHAR* Name;
    UBOOL bNeverDrop;
  } const Cases[] = {
      {TEXT("Medallion01_S"), TRUE},
      {TEXT("Medallion01-Mask_d"), TRUE},
      {TEXT("LA_000_So_Medallion-Glyph-101"), TRUE},
      {TEXT("LA_000_So_Medallion-Glyph-408"), TRUE},
      {TEXT("MedallionPT_Tex_01"), TRUE},
      {TEXT("LA_000_So_Medallion-Glyph-109"), FALSE},
      {TEXT("LA_000_So_Medallion-Glyph-501"), FALSE},
      {TEXT("Medallion01_S_2"), FALSE},  // the number must match too
      {TEXT("Wall_D"), FALSE},
  };
  Port.TextureDropMipLevels = 3;
  FStreamingManagerTexture Streamer;
  for (const FCase& Case : Cases) {
    UTexture2D* Texture = NewTexture(Case.Name, 10);
    Texture->bIsStreamable = TRUE;
    FStreamingTexture& Record = Streamer.AddStreamingTexture(Texture);
    // Comparing both sides with FALSE reduces them to plain truth values, as a UBOOL may hold any
    // nonzero number.
    EXPECT_EQ(Record.bNeverDrop != FALSE, Case.bNeverDrop != FALSE) << Case.Name;
    // The same decision is mirrored in bit 4 of the texture's own flags.
    EXPECT_EQ((Texture->TextureFlags & (1u << 4)) != 0, Case.bNeverDrop != FALSE) << Case.Name;
    // With a drop of 3, a wanted count of 9 becomes 6, unless the texture is exempt and keeps 9.
    EXPECT_EQ(Streamer.ComputeWantedMips(Record, 9), Case.bNeverDrop ? 9 : 6) << Case.Name;
  }
  // The drop is clamped back into the allowed range.
  EXPECT_EQ(AdjustWantedMipCount(3, 3, FALSE, 2, 10), 2);
  // 3 - 3 = 0 is raised to the minimum of 2 above, and here a negative drop leaves the wanted 8 as
  // it is instead of raising it to 10.
  EXPECT_EQ(AdjustWantedMipCount(8, -2, FALSE, 2, 10), 8);
}

TEST_F(GraphicsSettingsTest, WithoutTessellationNoBoundStateHasHullOrDomainShaders) {
  FGlobalShaderMap* Map = GetGlobalShaderMap(SP_PCD3D_SM5);
  FGloamTessellationShaders Shaders;
  Shaders.VertexShader = Map->GetShader(&TMultiLightsVS_Global<MLVF_PhongLocal>::StaticType);
  Shaders.PixelShader = Map->GetShader(&FMultiLightsPS_Global::StaticType, 0);
  Shaders.HullShader = Map->GetShader(&TMultiLightsHS_Global<MLVF_PhongLocal>::StaticType);
  Shaders.DomainShader = Map->GetShader(&TMultiLightsDS_Global<MLVF_PhongLocal>::StaticType);
  Shaders.NonTessellatedVertexShader = Map->GetShader(&TMultiLightsVS_Global<MLVF_Local>::StaticType);
  // The comparisons below dereference these shaders, so the test stops here if one is not in the
  // map.
  ASSERT_TRUE(Shaders.HullShader && Shaders.DomainShader && Shaders.NonTessellatedVertexShader);
  FGloamTessellationVertexInputs Inputs;
  // Two factory streams with strides 32 and 12, plus a stride of 8 for the second variant's extra
  // stream.
  Inputs.NumStreams = 2;
  Inputs.StreamStrides[0] = 32;
  Inputs.StreamStrides[1] = 12;
  Inputs.ExtraStreamStrides[1] = 8;
  for (const INT Member : {GTPM_FirstPolicy, GTPM_SecondPolicyPosition, GTPM_SecondPolicyPositionSecond,
                           GTPM_SecondPolicyFirstDeclaration}) {
    // The switch is read when a state is created, so the same inputs are built once with it on and
    // once with it off.
    Port.bTessellation = TRUE;
    FBoundShaderStateRHIRef On = CreateGloamTessellationBoundShaderState(Shaders, (EGloamTessellationPolicyMember)Member, Inputs);
    EXPECT_EQ(On->HullShader.GetReference(), Shaders.HullShader->GetHullShader()) << Member;
    EXPECT_EQ(On->DomainShader.GetReference(), Shaders.DomainShader->GetDomainShader()) << Member;
    EXPECT_EQ(On->VertexShader.GetReference(), Shaders.VertexShader->GetVertexShader()) << Member;
    Port.bTessellation = FALSE;
    FBoundShaderStateRHIRef Off = CreateGloamTessellationBoundShaderState(Shaders, (EGloamTessellationPolicyMember)Member, Inputs);
    EXPECT_FALSE(Off->HullShader) << Member;
    EXPECT_FALSE(Off->DomainShader) << Member;
    // The vertex shader has to change along with the other two: the tessellating one feeds a hull
    // shader, which is gone here.
    EXPECT_EQ(Off->VertexShader.GetReference(), Shaders.NonTessellatedVertexShader->GetVertexShader()) << Member;
    EXPECT_EQ(Off->StreamStrides[0], 32u);
  }
  // The second form's extra stream takes its variant's stride after the factory's streams.
  Port.bTessellation = TRUE;
  // Streams 0 and 1 belong to the factory, so the extra stream lands at index 2.
  FBoundShaderStateRHIRef Second =
      CreateGloamTessellationBoundShaderState(Shaders, GTPM_SecondPolicyPositionSecond, Inputs);
  EXPECT_EQ(Second->StreamStrides[2], 8u);
  // Give up the shaders while the RHI is still running, as TearDown shuts it down next.
  ResetGlobalShaderMaps();
}

TEST_F(GraphicsSettingsTest, TheShadowDepthVariantTakesTessellationOnlyWhileItIsOn) {
  // On and Off are the variants expected with the switch in each position. A local mesh in mode 1
  // goes from 7 to 1. The instanced factory, with bT FALSE, gets 1 both times. A skinned mesh gets
  // 12 with bQ and 11 without, and 10 for either when off. An excluded mesh or one with bFlag6
  // gets 9 whatever the switch says.
  struct FCase {
    const TCHAR* Factory;
    UBOOL bFlag6, bT, bQ, bExcluded;
    INT Mode;
    INT On, Off;
  } const Cases[] = {
      {TEXT("FLocalVertexFactory"), FALSE, TRUE, TRUE, FALSE, 1, 7, 1},
      {TEXT("FSplineMeshVertexFactory"), FALSE, TRUE, TRUE, FALSE, 0, 8, 2},
      {TEXT("FLocalDecalVertexFactory"), FALSE, TRUE, FALSE, FALSE, 5, 3, 0},
      {TEXT("FInstancedStaticMeshVertexFactory"), FALSE, FALSE, TRUE, FALSE, 1, 1, 1},
      {TEXT("FGPUSkinVertexFactory"), FALSE, TRUE, TRUE, FALSE, 1, 12, 10},
      {TEXT("FGPUSkinVertexFactory"), FALSE, TRUE, FALSE, FALSE, 1, 11, 10},
      {TEXT("FGPUSkinVertexFactory"), FALSE, TRUE, TRUE, TRUE, 1, 9, 9},
      {TEXT("FLocalVertexFactory"), TRUE, TRUE, TRUE, FALSE, 1, 9, 9},
  };
  for (const FCase& Case : Cases) {
    Port.bTessellation = TRUE;
    EXPECT_EQ(GetShadowDepthShaderVariant(Case.Factory, Case.bFlag6, Case.bT, Case.bQ, Case.bExcluded, Case.Mode), Case.On)
        << Case.Factory << " " << Case.Mode;
    Port.bTessellation = FALSE;
    EXPECT_EQ(GetShadowDepthShaderVariant(Case.Factory, Case.bFlag6, Case.bT, Case.bQ, Case.bExcluded, Case.Mode), Case.Off)
        << Case.Factory << " " << Case.Mode;
  }
  // Among these lists, variant 9 asks for the fallback, and only while the second argument is
  // TRUE; variant 10 does not.
  EXPECT_TRUE(MeshNeedsShadowDepthFallback({0, 9}, TRUE));
  EXPECT_FALSE(MeshNeedsShadowDepthFallback({0, 9}, FALSE));
  EXPECT_FALSE(MeshNeedsShadowDepthFallback({0, 10}, TRUE));
}

class PaddedBoundsTest : public GraphicsSettingsTest {
protected:
  void SetUp() override {
    // The base brings up the RHI first, since attached components create render resources.
    GraphicsSettingsTest::SetUp();
    Level.Build();
    Owner = Level.Spawn<AStaticMeshActor>(FVector(0.f, 0.f, 0.f));
    ASSERT_NE(Owner, nullptr);
  }
  FTestLevelBuilder Level{TEXT("PaddedBoundsMap")};
  AActor* Owner = nullptr;
  ULineBatchComponent* NewLines(DWORD _Flags) {
    ULineBatchComponent* Lines = ConstructObject<ULineBatchComponent>(Owner);
    // The flags must be set before the component is attached, because attaching creates the scene
    // proxy that depends on them.
    Lines->PrimitiveFlags1 = _Flags;
    Owner->AttachComponent(Lines);
    FlushRenderingCommands();
    return Lines;
  }
  INT Insertions(ULineBatchComponent* _Lines) {
    // Moves reach the scene through the render thread, so the count is current only after a flush.
    // A result of -1 means there is no proxy.
    FlushRenderingCommands();
    return _Lines->GetSceneProxy() ? _Lines->GetSceneProxy()->NumSceneInsertions : -1;
  }
};

TEST_F(PaddedBoundsTest, APaddedPrimitiveIsReinsertedOnlyWhenItLeavesItsGrownBounds) {
  ULineBatchComponent* Padded = NewLines(1u << 21);
  ULineBatchComponent* Exact = NewLines(0);
  ASSERT_EQ(Insertions(Padded), 1);
  ASSERT_EQ(Insertions(Exact), 1);
  // The first move leaves the exact bounds (a point) the component was made with: grown by 15.
  for (ULineBatchComponent* Lines : {Padded, Exact}) Lines->SetTranslation(FVector(5.f, 0.f, 0.f));
  // From a point at 5, growing by 15 gives a box from -10 to 20 along X.
  EXPECT_EQ(Insertions(Padded), 2);
  EXPECT_FLOAT_EQ(Padded->GetSceneProxy()->SceneBounds.BoxExtent.X, Padded->Bounds.BoxExtent.X + 15.f);
  // Within the grown box: it stays where it is.
  for (ULineBatchComponent* Lines : {Padded, Exact}) Lines->SetTranslation(FVector(12.f, 0.f, 0.f));
  // 12 lies between -10 and 20, so the padded proxy is not inserted again, while the exact one is.
  EXPECT_EQ(Insertions(Padded), 2);
  EXPECT_EQ(Insertions(Exact), 3) << "exact bounds: every move";
  // 40 is beyond 20, so the padded one is inserted a third time and its box grows around the new
  // place. The exact one reaches four.
  for (ULineBatchComponent* Lines : {Padded, Exact}) Lines->SetTranslation(FVector(40.f, 0.f, 0.f));
  EXPECT_EQ(Insertions(Padded), 3);
  // A benchmark run pads every moving primitive.
  Port.bBenchmarkRun = TRUE;
  // Exact was last inserted with a point at 40, so this move still leaves its bounds and makes the
  // fifth insertion, now with a box from 30 to 60.
  Exact->SetTranslation(FVector(45.f, 0.f, 0.f));
  EXPECT_EQ(Insertions(Exact), 5);
  // 50 is inside that box, so the count stays at five although the component has no padding flag.
  Exact->SetTranslation(FVector(50.f, 0.f, 0.f));
  EXPECT_EQ(Insertions(Exact), 5);
}

}  // namespace
