// Multi-light shading: the combination and shadow tables, the shader maps their permutations
// make, the lit-translucency filters, the defines, and the values a light group sets.
#include "GlobalShader.h"
#include "GloamMaterialUsage.h"
#include "GloamMultiLights.h"
#include "GloamShaderRegistry.h"
#include "NullRHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "TestPortServices.h"
#include "UnArchiveMemory.h"
#include "UnCommandLine.h"
#include "UnShader.h"
#include "UnShaderPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The first entry with that many shadowed and shadow-map lights.
INT FindEntry(INT _NumShadows, INT _NumShadowMaps) {
  // Called on each lookup, so the table is filled whichever test runs first, and a repeated call
  // must leave a filled table usable.
  InitMultiLightCombinationTable();
  for (INT Index = 0; Index < MLA_NumCombinations; ++Index) {
    const FMultiLightCombination& E = MultiLightCombinationTable[Index];
    // Only these two counts are compared. The entry may hold further lights of other kinds, so
    // callers must not assume a total.
    if (E.Kinds[MLK_Shadow].Count != _NumShadows || E.Kinds[MLK_ShadowMap].Count != _NumShadowMaps) continue;
    return Index;
  }
  // Callers check for this before they use the result as a table index or encode it.
  return INDEX_NONE;
}

TEST(MultiLightTables, TheCombinationsAreSortedDescendingAndFoundInAnyOrder) {
  InitMultiLightCombinationTable();
  const FMultiLightCombination& None = MultiLightCombinationTable[MLA_NoLight];
  EXPECT_EQ(None.NumLights, 0);
  for (INT Index = 0; Index < MLA_NumCombinations; ++Index) {
    const FMultiLightCombination& E = MultiLightCombinationTable[Index];
    if (Index > 0) {
      // The comparison is strict, so it proves two things at once: the rows descend and no two
      // rows have the same codes. Entry 0 has no row before it.
      EXPECT_TRUE(std::lexicographical_compare(E.Codes, E.Codes + 4, MultiLightCombinationTable[Index - 1].Codes,
                                               MultiLightCombinationTable[Index - 1].Codes + 4))
          << Index;
    }
    // The lookup has to put the codes in order itself. As rows are unique, the reversed codes can
    // lead back to this index alone.
    BYTE Reversed[4] = {E.Codes[3], E.Codes[2], E.Codes[1], E.Codes[0]};
    ASSERT_EQ(FindMultiLightCombination(Reversed), Index);
    // The forms without shadow maps and without shadows are entries of their own.
    for (const INT Other : {(INT)E.WithoutShadowMapIndex, (INT)E.WithoutShadowsIndex}) {
      // Asserted and not just expected, because both values index the table right below.
      ASSERT_GE(Other, 0);
      ASSERT_LT(Other, MLA_NumCombinations);
    }
    EXPECT_EQ(MultiLightCombinationTable[E.WithoutShadowMapIndex].Kinds[MLK_ShadowMap].Count, 0) << Index;
    EXPECT_EQ(MultiLightCombinationTable[E.WithoutShadowsIndex].Kinds[MLK_Shadow].Count, 0) << Index;
    // Dropping the shadows turns a shadowed light into a plain one, so the number of lights has to
    // stay the same.
    EXPECT_EQ(MultiLightCombinationTable[E.WithoutShadowsIndex].NumLights, E.NumLights) << Index;
  }
  // The worked rows: the codes and the two related entries.
  struct FRow {
    // The expected values are positions in the table, so adding, removing or reordering
    // combinations shifts them. In the last row both reductions meet in one entry, 1257, while the
    // first row splits into 302 and 1238.
    BYTE Codes[4];
    INT WithoutShadowMap, WithoutShadows;
  } const Rows[] = {{{154, 154, 121, 121}, 302, 1238}, {{26, 26, 25, 25}, 1257, 1238}, {{18, 18, 17, 17}, 1257, 1257}};
  for (const FRow& Row : Rows) {
    const INT Found = FindMultiLightCombination(Row.Codes);
    ASSERT_NE(Found, MLA_NoLight);
    EXPECT_EQ(MultiLightCombinationTable[Found].WithoutShadowMapIndex, Row.WithoutShadowMap) << (INT)Row.Codes[0];
    EXPECT_EQ(MultiLightCombinationTable[Found].WithoutShadowsIndex, Row.WithoutShadows) << (INT)Row.Codes[0];
  }
  // These codes sort highest, and the table descends, so they hold the first place.
  EXPECT_EQ(FindMultiLightCombination(Rows[0].Codes), 0);
  // Two spot lights with a depth-texture shadow each and two plain point lights, in any order.
  const BYTE Codes[4] = {1, 113, 1, 113};
  const INT Found = FindMultiLightCombination(Codes);
  ASSERT_NE(Found, MLA_NoLight);
  const FMultiLightCombination& E = MultiLightCombinationTable[Found];
  EXPECT_EQ(E.NumLights, 4);
  EXPECT_EQ(E.Kinds[MLK_SpotLight].Count, 2);
  EXPECT_EQ(E.Kinds[MLK_ShadowDepthTexture].Count, 2);
  // In the order passed in, the shadowed lights stand at 1 and 3. The entry's own order puts them
  // first, at 0 and 1, so the second shadow slot is 1.
  EXPECT_EQ(E.Kinds[MLK_Shadow].Slots[1], 1);
  const BYTE Mixed[4] = {9, 9, 1, 1};
  // MLA_NoLight is both the entry for no lights and the answer for codes that match nothing, so
  // the result alone can't tell a refused set from an empty one.
  EXPECT_EQ(FindMultiLightCombination(Mixed), MLA_NoLight) << "the codes disagree in the shadow-map bit";
  const BYTE Bad[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FindMultiLightCombination(Bad), MLA_NoLight);
}

TEST(MultiLightTables, AShadowCollectionMapsToItsRowOrToNoRow) {
  struct FCase {
    // Rows go by the number of ortho shadows, then persp, with at most four in all. One to four
    // persp alone give rows 0 to 3, one ortho alone gives 4, two of each give 10 and four ortho
    // give 13. Five shadows have no row, in whatever mix.
    INT NumOrtho, NumPersp, Row;
  } const Cases[] = {{0, 0, MSA_NoShadow}, {0, 1, 0}, {0, 4, 3}, {1, 0, 4}, {2, 2, 10},
                     {4, 0, 13},           {1, 4, MSA_NoRow}, {5, 0, MSA_NoRow}, {3, 2, MSA_NoRow}};
  for (const FCase& Case : Cases) {
    FMultiShadowCollection Collection;
    // The collection just needs an address to hold; the value is of no interest.
    static const INT Shadow = 0;
    for (INT i = 0; i < Case.NumOrtho; ++i) Collection.Add(&Shadow, 1.f, TRUE);
    for (INT i = 0; i < Case.NumPersp; ++i) Collection.Add(&Shadow, 1.f, FALSE);
    EXPECT_EQ(Collection.GetRow(), Case.Row) << Case.NumOrtho << " ortho, " << Case.NumPersp << " persp";
    // MSA_NoRow is no table index. MSA_NoShadow is one, and its entry holds two zero counts.
    if (Case.Row != MSA_NoRow) {
      EXPECT_EQ(ShadowCombinationTable[Case.Row].NumOrtho, Case.NumOrtho);
      EXPECT_EQ(ShadowCombinationTable[Case.Row].NumPersp, Case.NumPersp);
    }
  }
}

TEST(MultiLightTables, ThePermutationIndexRoundTrips) {
  // An index is (group * 15 + shadow row) * 1285 + combination. The values sit on the borders:
  // 1284 and 1285 where the row steps, 19274 and 19275 where the light group steps, and 57824 = 3
  // * 19275 - 1 at the very end.
  for (const DWORD Index : {0u, 1284u, 1285u, 19274u, 19275u, 57824u}) {
    const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(Index);
    EXPECT_EQ(EncodeLitTranslucencyPermutation(P.Combination, P.ShadowRow, P.LocalLightGroup), Index);
  }
  // 19274 = 14 * 1285 + 1284: group 0, the row without shadows and the entry without lights.
  const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(19274);
  EXPECT_EQ(P.Combination, MLA_NoLight);
  EXPECT_EQ(P.ShadowRow, MSA_NoShadow);
  EXPECT_EQ(P.GetNumLocalLights(), 0);
  EXPECT_EQ(GetLocalLightGroupForLights(0), 0);
  EXPECT_EQ(GetLocalLightGroupForLights(2), 1);
  EXPECT_EQ(GetLocalLightGroupForLights(3), 2);
}

TEST(MultiLightFilters, OnlyTheEmptyPermutationIsKeptWithoutLocalLights) {
  FMaterial Material(TEXT("Glass"), BLEND_Translucent, TRUE, 1u << MATUSAGE_GloamMultiShadows);
  INT Kept = 0;
  DWORD KeptIndex = 0;
  // 15 rows * 1285 combinations = 19275, which is the whole of light group 0 and nothing beyond
  // it.
  for (DWORD Index = 0; Index < 19275; ++Index) {
    if (FilterLitTranslucencyPermutation(&Material, Index)) {
      ++Kept;
      KeptIndex = Index;
    }
  }
  EXPECT_EQ(Kept, 1);
  // Row 14 is the one without shadows and 1284 the entry without lights, so what remains is the
  // fully empty permutation.
  EXPECT_EQ(KeptIndex, 14u * 1285u + 1284u);
}

TEST(MultiLightFilters, TwoShadowedLightsLeaveRoomForNoShadowRow) {
  const INT Combination = FindEntry(2, 0);
  ASSERT_NE(Combination, INDEX_NONE);
  FMaterial MultiShadows(TEXT("Glass"), BLEND_Translucent, TRUE, 1u << MATUSAGE_GloamMultiShadows);
  FMaterial Plain(TEXT("Smoke"), BLEND_Translucent, TRUE, 0);
  for (INT Row = 0; Row < MSA_NumRows; ++Row) {
    const DWORD Index = EncodeLitTranslucencyPermutation(Combination, Row, 2);
    // The comparison with FALSE turns the UBOOL into a bool, so that it can be compared with the
    // condition on the right.
    EXPECT_EQ(FilterLitTranslucencyPermutation(&MultiShadows, Index) != FALSE, Row == MSA_NoShadow) << Row;
    EXPECT_FALSE(FilterLitTranslucencyPermutation(&Plain, Index)) << "no multi-shadows: no shadowed light either";
  }
  // Shadow-map lights are only for the static-lit form.
  const INT WithShadowMap = FindEntry(0, 4);
  ASSERT_NE(WithShadowMap, INDEX_NONE);
  const DWORD Index = EncodeLitTranslucencyPermutation(WithShadowMap, MSA_NoShadow, 2);
  EXPECT_FALSE(FilterLitTranslucencyPermutation(&Plain, Index));
  // Same material and same index as the line before, so the difference comes from the filter
  // alone.
  EXPECT_TRUE(FilterStaticLitTranslucencyPermutation(&Plain, Index));
}

// Runs on the null RHI with rebuilt global shader maps. Platform, command line and shader maps are
// global, so TearDown puts them back for the next test.
class MultiLightShadersTest : public testing::Test {
protected:
  void SetUp() override {
    RHIInit(TRUE);
    // Read after RHIInit and before a test changes the platform; TearDown writes it back.
    SavedPlatform = GetRHIShaderPlatform();
    ResetGlobalShaderMaps();
  }
  void TearDown() override {
    SetRHIShaderPlatform(SavedPlatform);
    ResetGlobalShaderMaps();
    // A test may leave -CHS behind, which would change the defines that later tests see.
    appSetCmdLine(TEXT(""));
    // Runs what is still queued for the rendering thread while the RHI exists.
    FlushRenderingCommands();
    RHIExit();
  }
  FTestPortServices Port;
  EShaderPlatform SavedPlatform = SP_PCD3D_SM3;
};

TEST_F(MultiLightShadersTest, EachPlatformsMapHoldsEveryCombinationAndTessellationOnlyOnShaderModelFive) {
  for (const EShaderPlatform Platform : {SP_PCD3D_SM3, SP_PCD3D_SM4, SP_PCD3D_SM5}) {
    const FGlobalShaderMap* Map = GetGlobalShaderMap(Platform);
    const UBOOL bSM5 = Platform == SP_PCD3D_SM5;
    // One pixel shader per combination, so the last valid permutation is 1284.
    EXPECT_EQ(Map->GetNumShaders(&FMultiLightsPS_Global::StaticType), 1285) << Platform;
    EXPECT_TRUE(Map->HasShader(&FMultiLightsPS_Global::StaticType, 1284));
    EXPECT_EQ(Map->GetNumShaders(&TMultiShadowsPS_Global<MSP_NoLight>::StaticType), 1);
    EXPECT_TRUE(Map->HasShader(&TMultiLightsVS_Global<MLVF_PhongLocalAttenuated>::StaticType));
    // Hull and domain shaders must be present on Shader Model 5 and missing on the others, so the
    // test compares two truth values instead of expecting TRUE.
    EXPECT_EQ(Map->HasShader(&TMultiLightsHS_Global<MLVF_PhongLocalAttenuated>::StaticType) != FALSE, bSM5 != FALSE);
    EXPECT_EQ(Map->HasShader(&TMultiLightsDS_Global<MLVF_PhongLocal>::StaticType) != FALSE, bSM5 != FALSE);
  }
  EXPECT_EQ(FMultiLightsPS_Global::StaticType.GetPermutationCount(), 1285);
  // -1 marks a type that isn't built in permutations, as opposed to one with a count.
  EXPECT_EQ(FDistortionApplyPS::StaticType.GetPermutationCount(), -1);
}

TEST_F(MultiLightShadersTest, TheAccumulationShadersNeedTheSwitchForContactHardeningShadows) {
  Port.bContactHardeningShadows = TRUE;
  const INT Combination = FindEntry(1, 0);
  // Builds a new environment for each call, so a define from an earlier call can't answer for this
  // one. The text is copied into an FString because the environment ends with the call.
  auto CHS = [&](UBOOL _bCombination, EShaderPlatform _Platform) {
    FShaderCompilerEnvironment Environment;
    if (_bCombination) {
      SetMultiLightCombinationDefines(_Platform, Environment, Combination);
    } else {
      SetMultiShadowDefines(_Platform, Environment, MSP_1Ortho_0Persp);
    }
    return FString(Environment.FindDefine(TEXT("CHS")));
  };
  appSetCmdLine(TEXT(""));
  EXPECT_EQ(CHS(TRUE, SP_PCD3D_SM5), FString(TEXT("0")));
  EXPECT_EQ(CHS(FALSE, SP_PCD3D_SM5), FString(TEXT("1")));
  EXPECT_EQ(CHS(FALSE, SP_PCD3D_SM4), FString(TEXT("0"))) << "only Shader Model 5 has them";
  appSetCmdLine(TEXT("-CHS"));
  // The combination shaders need three things together: the platform, the port's setting and the
  // switch. The shadow rows above got by without the switch.
  EXPECT_EQ(CHS(TRUE, SP_PCD3D_SM5), FString(TEXT("1")));
  Port.bContactHardeningShadows = FALSE;
  // The switch is still on the command line, but it doesn't override the port's setting.
  EXPECT_EQ(CHS(TRUE, SP_PCD3D_SM5), FString(TEXT("0")));
}

TEST_F(MultiLightShadersTest, AShadowRowBindsAndKeepsOneFrustumMatrixPerShadow) {
  FShaderParameterMap Map;
  for (INT Index = 0; Index < 4; ++Index) {
    Map.AddParameterAllocation(*FString::Printf(TEXT("MSA_FrustumMatrix%d"), Index), 0, (WORD)(Index * 4), 64);
  }
  auto Bytes = [&](INT _Row, INT& _OutBound) {
    FMultiShadowShaderParameters Parameters;
    // The map offers four matrices, yet the row decides how many are bound: none without a light,
    // four for four persp shadows.
    Parameters.Bind(Map, _Row);
    _OutBound = 0;
    for (const FShaderParameter& Matrix : Parameters.FrustumMatrices) _OutBound += Matrix.IsBound() ? 1 : 0;
    TArray<BYTE> Data;
    FMemoryWriter Writer(Data);
    Writer << Parameters;
    return Data.Num();
  };
  INT BoundNone = 0, BoundFour = 0;
  const INT NoShadow = Bytes(MSP_NoLight, BoundNone);
  const INT FourPersp = Bytes(MSP_0Ortho_4Persp, BoundFour);
  EXPECT_EQ(BoundNone, 0);
  EXPECT_EQ(BoundFour, 4);
  // The archive grows with the row. A parameter takes three 16-bit words, 6 bytes, so four
  // matrices add 24.
  EXPECT_EQ(FourPersp - NoShadow, 4 * 6) << "four more parameters of three words";
}

class FTestLight : public FMultiLightSource {
public:
  FVector GetPosition() const override { return FVector(10.f, 20.f, 30.f); }
  void GetContactHardeningSizes(FLOAT& _OutA, FLOAT& _OutB) const override {
    _OutA = 0.5f;
    _OutB = 0.25f;
  }
  INT GetSceneIndex() const override { return 1; }
};

TEST_F(MultiLightShadersTest, AShadowWritesTheElementsOfItsGroupSlot) {
  // Shader Model 5 is the platform on which the defines allow contact hardening. TearDown restores
  // the old one.
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  GSceneRenderTargets.ReleaseResource();
  GSceneRenderTargets.Allocate(64, 64);
  // Two shadowed lights; only slot 1 holds one this frame.
  const INT Combination = FindEntry(2, 0);
  ASSERT_NE(Combination, INDEX_NONE);
  FShaderParameterMap Map;
  // The three parameters lie apart in buffer 0, so each can be read back by its offset: 160 bytes
  // from 0, 64 bytes from 200, and the matrices at 300, 400, 500 and 600.
  Map.AddParameterAllocation(TEXT("MLA_Shadow_Params"), 0, 0, sizeof(FVector4) * 10);
  Map.AddParameterAllocation(TEXT("CHS_Parameters"), 0, 200, sizeof(FVector4) * 4);
  for (INT Index = 0; Index < 4; ++Index) {
    Map.AddParameterAllocation(*FString::Printf(TEXT("MLA_Shadow_FrustumMatrix%d"), Index), 0, (WORD)(300 + Index * 100),
                               sizeof(FMatrix));
  }
  FMultiLightCombinationShaderParameters Parameters;
  Parameters.Bind(Map, Combination);

  FTestLight Light;
  FMultiLightGroup Group;
  Group.Combination = Combination;
  Group.Records[1].Light = &Light;
  // Picks MappingP. MappingQ holds nines below, so a wrong choice would show in the check.
  Group.Records[1].Flags = MLGF_FirstMapping;
  TArray<FMultiLightShadowRecord> Records;
  Records.AddItem(FMultiLightShadowRecord());
  Records.AddItem(FMultiLightShadowRecord());
  Records[1].MappingP = FVector4(0.25f, 0.5f, 0.125f, 0.0625f);
  Records[1].MappingQ = FVector4(9.f, 9.f, 9.f, 9.f);
  Records[1].DepthScale = 3.f;
  Records[1].ShadowMatrix.M[3][0] = 42.f;
  FNullRHICommandContext& Context = GetNullRHI()->GetContext();
  Parameters.Set(Group, Records, nullptr, 0);

  TArray<BYTE> Bytes;
  ASSERT_TRUE(Context.GetPixelShaderConstant(0, 0, Bytes));
  // The memcpy below reads 160 bytes, so a shorter block must end the test here.
  ASSERT_EQ(Bytes.Num(), (INT)sizeof(FVector4) * 10);
  FVector4 Params[10];
  std::memcpy(Params, Bytes.GetData(), sizeof(Params));
  // Slots without a light still get a defined value, (0, 0, 0, 1), instead of keeping what an
  // earlier draw left.
  for (const INT Element : {0, 2, 3}) {
    EXPECT_EQ(Params[Element], FVector4(0.f, 0.f, 0.f, 1.f)) << Element;
  }
  EXPECT_EQ(Params[1], Records[1].MappingP) << "the first mapping";
  // Element 5 holds one depth scale per component, chosen by slot: Y for slot 1, and X for the
  // empty slot 0.
  EXPECT_EQ(Params[5].Y, 3.f) << "the depth scale of slot 1";
  EXPECT_EQ(Params[5].X, 0.f);
  FLOAT AtlasConstants[4];
  GSceneRenderTargets.GetShadowAtlasConstants(AtlasConstants);
  EXPECT_EQ(Params[7], FVector4(AtlasConstants[0], AtlasConstants[1], AtlasConstants[2], AtlasConstants[3]));

  // 300 + 1 * 100 is the offset of slot 1's matrix.
  ASSERT_TRUE(Context.GetPixelShaderConstant(0, 400, Bytes));
  FMatrix Matrix;
  std::memcpy(&Matrix, Bytes.GetData(), sizeof(Matrix));
  EXPECT_EQ(Matrix.M[3][0], 42.f);
  EXPECT_FALSE(Context.GetPixelShaderConstant(0, 300, Bytes)) << "slot 0's matrix is left alone";

  ASSERT_TRUE(Context.GetPixelShaderConstant(0, 200, Bytes));
  FVector4 CHS[4];
  std::memcpy(CHS, Bytes.GetData(), sizeof(CHS));
  EXPECT_EQ(CHS[0], FVector4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(CHS[1], FVector4(10.f, 2.2f, 0.f, 1.f / 16.f)) << "no contact hardening asked for: C is 0";
  // The targets were allocated by this test, and the fixture's TearDown doesn't release them.
  GSceneRenderTargets.ReleaseResource();
}

}  // namespace
