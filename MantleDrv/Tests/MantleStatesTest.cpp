// Render states and their Mantle values.
#include "MantleStates.h"
#include "MantleTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected conversion, with Name used just to label a failure. Expected packs two values into
// one word, the channel format in the low 16 bits and the numeric format above it.
struct FFormatRow {
  uint32_t Dxgi;
  const char* Name;
  // Shifts bind tighter than |, so the row 0x09 | 6u << 16 reads as 0x00060009: channel 0x09,
  // numeric 6.
  uint32_t Expected;  // channel | numeric << 16
};

TEST(MantleFormatTest, FamiliesGiveTheirChannelFormatAndSuffixesTheirNumericFormat) {
  // A row without a shift expects a numeric part of 0, as the typeless formats 27 and 21 do; 46 is
  // typeless too but takes the 7 of the depth formats. The two BC6H rows share numeric 5 and
  // differ in the channel format instead. Formats with no counterpart, and numbers past the table
  // such as 100, give 0 for the whole word.
  const FFormatRow Rows[] = {
      {91, "B8G8R8A8_UNORM_SRGB", 0x09 | 6u << 16},
      {50, "R8G8_UINT", 0x07 | 3u << 16},
      {2, "R32G32B32A32_FLOAT", 0x13 | 5u << 16},
      {4, "R32G32B32A32_SINT", 0x13 | 4u << 16},
      {13, "R16G16B16A16_SNORM", 0x0F | 2u << 16},
      {27, "R8G8B8A8_TYPELESS", 0x08},
      {20, "D32_FLOAT_S8X24_UINT", 0x15 | 7u << 16},
      {21, "R32_FLOAT_X8X24_TYPELESS", 0x15},
      {40, "D32_FLOAT", 0x10 | 7u << 16},
      {45, "D24_UNORM_S8_UINT", 0x15 | 7u << 16},
      {46, "R24_UNORM_X8_TYPELESS", 0x15 | 7u << 16},
      {55, "D16_UNORM", 0x0D | 7u << 16},
      {26, "R11G11B10_FLOAT", 0x0B | 5u << 16},
      {65, "A8_UNORM", 0x06 | 1u << 16},
      {67, "R9G9B9E5_SHAREDEXP", 0x16 | 1u << 16},
      {89, "R10G10B10_XR_BIAS_A2_UNORM", 0x0C | 1u << 16},
      {72, "BC1_UNORM_SRGB", 0x17 | 6u << 16},
      {81, "BC4_SNORM", 0x1A | 2u << 16},
      {83, "BC5_UNORM", 0x1B | 1u << 16},
      {85, "B5G6R5_UNORM", 0x03 | 1u << 16},
      {86, "B5G5R5A1_UNORM", 0x05 | 1u << 16},
      {88, "B8G8R8X8_UNORM", 0x09 | 1u << 16},
      {95, "BC6H_UF16", 0x1C | 5u << 16},
      {96, "BC6H_SF16", 0x1D | 5u << 16},
      {98, "BC7_UNORM", 0x1E | 1u << 16},
      {66, "R1_UNORM", 0},
      {68, "R8G8_B8G8_UNORM", 0},
      {0, "UNKNOWN", 0},
      {100, "beyond the list", 0},
  };
  for (const FFormatRow& Row : Rows) EXPECT_EQ(ToMantleFormat(Row.Dxgi), Row.Expected) << Row.Name;
}

TEST(MantleFormatTest, ChannelMappingsFollowTheFamilyAndLeaveUnmappedFormatsAlone) {
  struct FRow {
    uint32_t Dxgi;
    GR_CHANNEL_MAPPING Expected;
  };
  // The mapping is an in-out argument, so it starts with a value that no mapped row expects.
  // Finding 7 in all four channels afterwards shows that the call wrote nothing.
  const GR_CHANNEL_MAPPING Untouched = {7, 7, 7, 7};
  // Read against row 28, row 91 swaps the values of red and blue and keeps alpha. Channels the
  // format lacks take 0x1800 for a colour and 0x1801 for alpha: format 40 has red alone and
  // expects 0x1802, 0x1800, 0x1800, 0x1801.
  const FRow Rows[] = {
      {91, {0x1804, 0x1803, 0x1802, 0x1805}},  // B8G8R8A8_UNORM_SRGB
      {28, {0x1802, 0x1803, 0x1804, 0x1805}},  // R8G8B8A8_UNORM
      {6, {0x1802, 0x1803, 0x1804, 0x1801}},   // R32G32B32_FLOAT
      {44, {0x1802, 0x1803, 0x1800, 0x1801}},  // R24G8_TYPELESS
      {40, {0x1802, 0x1800, 0x1800, 0x1801}},  // D32_FLOAT
      {85, {0x1804, 0x1803, 0x1802, 0x1801}},  // B5G6R5_UNORM
      {20, Untouched},                         // D32_FLOAT_S8X24_UINT
      {66, Untouched},                         // R1_UNORM
      {120, Untouched},
  };
  for (const FRow& Row : Rows) {
    // Set anew for each row; a mapping carried over from the row before would make an unmapped
    // format look written.
    GR_CHANNEL_MAPPING Mapping = Untouched;
    ToMantleChannelMapping(Row.Dxgi, Mapping);
    EXPECT_EQ(Mapping.r, Row.Expected.r) << Row.Dxgi;
    EXPECT_EQ(Mapping.g, Row.Expected.g) << Row.Dxgi;
    EXPECT_EQ(Mapping.b, Row.Expected.b) << Row.Dxgi;
    EXPECT_EQ(Mapping.a, Row.Expected.a) << Row.Dxgi;
  }
}

// Each row holds the DXGI number, the fetch index and the element size in bytes: {41, 26, 4} is a
// single 32-bit float. Index 0 alone doesn't tell a listed format from an unlisted one, since 2, 9
// and 71 all give index 0 and 16 bytes.
TEST(MantleFormatTest, TypedFetchIndexAndElementSize) {
  // Index 0 is R32G32B32A32_FLOAT and every unlisted format; B8G8R8X8_UNORM is the last, 43.
  const uint32_t Rows[][3] = {
      {2, 0, 16}, {3, 1, 16}, {6, 3, 12}, {10, 6, 8}, {16, 11, 8}, {24, 14, 4},  {26, 16, 4}, {28, 17, 4},
      {41, 26, 4}, {49, 29, 2}, {54, 33, 2}, {61, 38, 1}, {64, 41, 1}, {87, 42, 4}, {88, 43, 4}, {9, 0, 16},
      {71, 0, 16},
  };
  for (const auto& Row : Rows) {
    EXPECT_EQ(ToTypedFetchIndex(Row[0]), Row[1]) << Row[0];
    EXPECT_EQ(TypedFetchElementSize(Row[0]), Row[2]) << Row[0];
  }
}

TEST(MantleValueTest, StateTablesMapInOrderWithTheirFallbacks) {
  // Comparisons count from 1 in D3D11 and from 0x2500 here, so 8 gives 0x2500 + 7. The fallbacks
  // differ by table: an unknown comparison gives the last entry, an unknown stencil operation or
  // blend function the first.
  EXPECT_EQ(ToMantleCompare(1), 0x2500u);
  EXPECT_EQ(ToMantleCompare(8), 0x2507u);
  EXPECT_EQ(ToMantleCompare(0), 0x2507u);
  EXPECT_EQ(ToMantleStencilOp(3), 0x2B02u);
  EXPECT_EQ(ToMantleStencilOp(9), 0x2B00u);
  EXPECT_EQ(ToMantleBlendFunc(5), 0x2A04u);
  EXPECT_EQ(ToMantleBlendFunc(6), 0x2A00u);
  EXPECT_EQ(ToMantleCull(D3D11_CULL_FRONT), 0x2701u);
  EXPECT_EQ(ToMantleCull(D3D11_CULL_BACK), 0x2702u);
  EXPECT_EQ(ToMantleCull(D3D11_CULL_NONE), 0x2700u);
  // Fill modes run against the D3D11 order: wireframe is 2 and gives 0x2601, solid is 3 and gives
  // 0x2600. An unknown mode gives 3, which lies outside that range.
  EXPECT_EQ(ToMantleFill(D3D11_FILL_WIREFRAME), 0x2601u);
  EXPECT_EQ(ToMantleFill(D3D11_FILL_SOLID), 0x2600u);
  EXPECT_EQ(ToMantleFill(0), 3u);
  // Address modes can't be had by subtraction: border is 4 in D3D11 but gives 0x2402, while 5
  // gives 0x2403. An unknown mode shares the value of border.
  EXPECT_EQ(ToMantleAddress(D3D11_TEXTURE_ADDRESS_WRAP), 0x2400u);
  EXPECT_EQ(ToMantleAddress(D3D11_TEXTURE_ADDRESS_BORDER), 0x2402u);
  EXPECT_EQ(ToMantleAddress(5), 0x2403u);
  EXPECT_EQ(ToMantleAddress(9), 0x2402u);
  EXPECT_EQ(ToMantleBlend(D3D11_BLEND_SRC_ALPHA, false), 0x2906u);
  EXPECT_EQ(ToMantleBlend(9, false), 0x2904u);  // destination colour
  // The second argument matters for the blend factor pair: 14 gives 0x290A without it and 0x290C
  // with it.
  EXPECT_EQ(ToMantleBlend(14, false), 0x290Au);  // blend factor
  EXPECT_EQ(ToMantleBlend(14, true), 0x290Cu);
  EXPECT_EQ(ToMantleBlend(15, true), 0x290Du);
  // D3D11 leaves 12 unassigned among its blend values, so this reaches the fallback.
  EXPECT_EQ(ToMantleBlend(12, false), 0x2901u);
  EXPECT_EQ(ToMantleFilter(D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT), 0x2345u);
  // A comparison filter gives the same value as its plain form; the comparison itself travels in
  // the sampler's compareFunc.
  EXPECT_EQ(ToMantleFilter(D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT), 0x2345u);
  EXPECT_EQ(ToMantleFilter(D3D11_FILTER_ANISOTROPIC), 0x238Fu);
  EXPECT_EQ(ToMantleFilter(0x33), 0x2340u);
}

TEST(MantleSamplerTest, LodsAreClampedAnisotropyOnlyForAnisotropicFiltersAndBorderColoursChosen) {
  D3D11_SAMPLER_DESC Desc;
  Desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  Desc.MaxAnisotropy = 8;
  Desc.MinLOD = -2.0f;
  Desc.MaxLOD = 1000.0f;
  Desc.ComparisonFunc = D3D11_COMPARISON_LESS;
  GR_SAMPLER_CREATE_INFO Info = MakeMantleSamplerInfo(Desc);
  // The LOD range is held to 0 through 16, so -2 rises to 0 and 1000 falls to 16.
  EXPECT_EQ(Info.minLod, 0.0f);
  EXPECT_EQ(Info.maxLod, 16.0f);
  // The 8 asked for is dropped because the filter is linear, not anisotropic.
  EXPECT_EQ(Info.maxAnisotropy, 1u);
  EXPECT_EQ(Info.compareFunc, 0x2501u);
  EXPECT_EQ(Info.borderColor, 0x1C01u);  // transparent black

  Desc.Filter = D3D11_FILTER_ANISOTROPIC;
  Desc.MaxAnisotropy = 0;
  Desc.MinLOD = 1.5f;
  Desc.MaxLOD = 3.0f;
  Desc.BorderColor[3] = 1.0f;
  Info = MakeMantleSamplerInfo(Desc);
  // Even with an anisotropic filter, a request of 0 is raised to 1.
  EXPECT_EQ(Info.maxAnisotropy, 1u);
  EXPECT_EQ(Info.minLod, 1.5f);
  EXPECT_EQ(Info.maxLod, 3.0f);
  EXPECT_EQ(Info.borderColor, 0x1C02u);  // opaque black
  Desc.MaxAnisotropy = 16;
  // Alpha is still 1 from the step before. A red of 0.75 is enough to choose white, so the border
  // colour is picked from fixed choices and its exact value is lost.
  Desc.BorderColor[0] = 0.75f;
  Info = MakeMantleSamplerInfo(Desc);
  EXPECT_EQ(Info.maxAnisotropy, 16u);
  EXPECT_EQ(Info.borderColor, 0x1C00u);  // white
}

TEST(MantleStateObjectTest, RasterizerDepthBiasIsScaledTo24BitsAndFloored) {
  struct FRow {
    float Bias;
    int32_t Stored;
  };
  // The scale is 2^24 = 16777216, so a bias of 1.0 is stored as that number. Half a step comes to
  // 0.5 and must go down to 0, not up to 1. Dividing by a power of two is exact in float, so the
  // third row comes to exactly -1.
  const FRow Rows[] = {{1.0f, 16777216}, {0.5f / 16777216.0f, 0}, {-1.0f / 16777216.0f, -1}, {0.0f, 0}};
  for (const FRow& Row : Rows) {
    FRasterizerStateInitializerRHI Init;
    Init.FillMode = FM_Wireframe;
    Init.CullMode = CM_CW;
    Init.DepthBias = Row.Bias;
    Init.SlopeScaleDepthBias = 2.5f;
    FRasterizerStateRHIRef State = CreateMantleRasterizerState(Init);
    // Desc refers into the state object, which lives as long as State holds it, here to the end of
    // the iteration.
    const D3D11_RASTERIZER_DESC& Desc = static_cast<MantleRasterizerState*>(State.GetReference())->Desc;
    EXPECT_EQ(Desc.DepthBias, Row.Stored) << Row.Bias;
    EXPECT_EQ(Desc.SlopeScaledDepthBias, 2.5f);
    EXPECT_EQ(Desc.FillMode, (uint32_t)D3D11_FILL_WIREFRAME);
    // Culling clockwise triangles becomes back-face culling because the state also makes
    // counter-clockwise triangles the front ones. The two fields have to change together, or the
    // other side would be culled.
    EXPECT_EQ(Desc.CullMode, (uint32_t)D3D11_CULL_BACK);
    EXPECT_TRUE(Desc.FrontCounterClockwise);
    EXPECT_TRUE(Desc.DepthClipEnable);
  }
}

TEST(MantleStateObjectTest, DefaultBlendIsOffAndAlwaysWithoutWritesTurnsTheDepthTestOff) {
  FBlendStateRHIRef Opaque = CreateMantleBlendState(FBlendStateInitializerRHI());
  const D3D11_BLEND_DESC& Off = static_cast<MantleBlendState*>(Opaque.GetReference())->Desc;
  EXPECT_FALSE(Off.RenderTarget[0].BlendEnable);
  // 15 sets the four write bits, for red, green, blue and alpha.
  EXPECT_EQ(Off.RenderTarget[0].RenderTargetWriteMask, 15);
  FBlendStateInitializerRHI Translucent;
  // A single factor that differs from the defaults is enough to turn blending on.
  Translucent.ColorSourceBlendFactor = BF_SourceAlpha;
  FBlendStateRHIRef Blended = CreateMantleBlendState(Translucent);
  EXPECT_TRUE(static_cast<MantleBlendState*>(Blended.GetReference())->Desc.RenderTarget[0].BlendEnable);
  EXPECT_FALSE(static_cast<MantleBlendState*>(Blended.GetReference())->Desc.AlphaToCoverageEnable);

  FDepthStateInitializerRHI NoTest;
  NoTest.bEnableDepthWrite = FALSE;
  NoTest.DepthTest = CF_Always;
  FDepthStateRHIRef Depth = CreateMantleDepthState(NoTest);
  // A test that always passes and writes nothing has no effect. Both conditions count, since in
  // D3D11 turning DepthEnable off stops depth writes as well.
  EXPECT_FALSE(static_cast<MantleDepthState*>(Depth.GetReference())->Desc.DepthEnable);

  FStencilStateInitializerRHI Marking;
  Marking.bEnableFrontFaceStencil = TRUE;
  Marking.FrontFacePassStencilOp = SO_Replace;
  Marking.StencilRef = 3;
  FStencilStateRHIRef Stencil = CreateMantleStencilState(Marking);
  const MantleStencilState& Kept = *static_cast<MantleStencilState*>(Stencil.GetReference());
  EXPECT_TRUE(Kept.Desc.StencilEnable);
  EXPECT_EQ(Kept.StencilRef, 3u);
  // D3D11 keeps the stencil reference out of its descriptor, so the state holds it beside Desc and
  // it is handed over here, narrowed to 8 bits. The operations the test didn't set come out as
  // 0x2B00 and the function as always.
  const GR_DEPTH_STENCIL_OP Face = MakeStencilFaceOp(Kept.Desc.FrontFace, (uint8_t)Kept.StencilRef);
  EXPECT_EQ(Face.stencilFailOp, 0x2B00u);
  EXPECT_EQ(Face.stencilPassOp, 0x2B02u);  // replace
  EXPECT_EQ(Face.stencilDepthFailOp, 0x2B00u);
  EXPECT_EQ(Face.stencilFunc, 0x2507u);  // always
  EXPECT_EQ(Face.stencilRef, 3);
}

class MantleDynamicStateTest : public MantleDeviceTest {};

TEST_F(MantleDynamicStateTest, ObjectsAreMadeInOrderBoundInTheirOwnOrderAndAFailureStopsTheRest) {
  GR_RASTER_STATE_CREATE_INFO Raster;
  GR_VIEWPORT_STATE_CREATE_INFO Viewport;
  GR_DEPTH_STENCIL_STATE_CREATE_INFO DepthStencil;
  GR_COLOR_BLEND_STATE_CREATE_INFO ColorBlend;
  GR_MSAA_STATE_CREATE_INFO Msaa;
  // Counted after the device has started, so that the differences below are the set's own objects.
  const uint32_t Before = GetMantleLiveObjectCount();
  {
    DynamicStateSet Set;
    ASSERT_EQ(CreateDynamicStateSet(Device.Device, Set, {&Raster, &Viewport, &DepthStencil, &ColorBlend, &Msaa}), GR_SUCCESS);
    EXPECT_EQ(GetMantleCallNames("grCreate"),
              (std::vector<std::string>{"grCreateRasterState", "grCreateViewportState", "grCreateDepthStencilState",
                                        "grCreateColorBlendState", "grCreateMsaaState"}));
    ClearMantleCalls();
    BindDynamicStateSet(Set, 0x77);
    std::vector<std::string> Points;
    // The first six characters of a call's detail are the bind point, which is enough to show the
    // order.
    for (const FMantleCall& Call : GetMantleCalls()) Points.push_back(Call.Detail.substr(0, 6));
    EXPECT_EQ(Points, (std::vector<std::string>{"0x1f03", "0x1f01", "0x1f00", "0x1f02", "0x1f04"}));
    EXPECT_EQ(GetMantleLiveObjectCount(), Before + 5);
  }
  // A command buffer in flight may still bind them: they go four frame ends later.
  for (int Frame = 0; Frame < 3; ++Frame) GetGpuMemoryManager().EndMemoryFrame();
  // The end of the scope above has given up the set, yet all five objects are still alive after
  // three frame ends. The fourth, below, is the one that frees them.
  EXPECT_EQ(GetMantleLiveObjectCount(), Before + 5);
  GetGpuMemoryManager().EndMemoryFrame();
  EXPECT_EQ(GetMantleLiveObjectCount(), Before);

  Stop();
  FMantleMachine Failing;
  // The machine is handed over when the driver is installed, so the failure has to be chosen
  // before Start. TearDown then stops this second device.
  Failing.FailingCalls = {"grCreateDepthStencilState"};
  Start(Failing);
  DynamicStateSet Partial;
  EXPECT_EQ(CreateDynamicStateSet(Device.Device, Partial, {&Raster, nullptr, &DepthStencil, &ColorBlend, nullptr}),
            GR_ERROR_UNKNOWN);
  // The raster state made before the failure stays in the set. The null viewport entry was passed
  // over, the depth-stencil call failed, and the blend state after it was not attempted.
  EXPECT_NE(Partial.Raster, 0u);
  EXPECT_EQ(Partial.DepthStencil, 0u);
  EXPECT_EQ(Partial.ColorBlend, 0u);
  ClearMantleCalls();
  BindDynamicStateSet(Partial, 0x77);
  // Empty handles are skipped when binding, which leaves one call, for the raster state.
  EXPECT_EQ(GetMantleCallNames().size(), 1u);
}

}  // namespace
