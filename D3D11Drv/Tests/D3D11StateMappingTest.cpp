// The engine's states as Direct3D 11 describes them: the enum mappings, the sRGB variants, the
// sampler under the port's filtering setting, blend, rasterizer, depth and stencil descriptions.
#include "D3D11Util.h"
#include "TestPortServices.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn engine states into Direct3D 11 values and descriptions, comparing
// each result field by field. They are called directly, with no device and no RHI. The sampler
// description also depends on the port's texture filtering setting, so that test keeps a port
// object alive while it varies the setting. The remaining tests depend on their arguments alone.
TEST(D3D11StateMappingTest, EnumsMapThroughTheirTablesAndUnlistedValuesFallBack) {
  EXPECT_EQ(MapTextureAddress(0), D3D11_TEXTURE_ADDRESS_WRAP);
  EXPECT_EQ(MapTextureAddress(2), D3D11_TEXTURE_ADDRESS_MIRROR);
  EXPECT_EQ(MapTextureAddress(3), D3D11_TEXTURE_ADDRESS_BORDER);
  // 7 has no entry and falls back to wrap, the same answer as 0. Each mapping has its own
  // fallback, so a new value without an entry is changed silently and not rejected.
  EXPECT_EQ(MapTextureAddress(7), D3D11_TEXTURE_ADDRESS_WRAP);
  EXPECT_EQ(MapFillMode(0), D3D11_FILL_SOLID) << "fill 0 is solid";
  EXPECT_EQ(MapFillMode(1), D3D11_FILL_WIREFRAME);
  EXPECT_EQ(MapCullMode(0), D3D11_CULL_NONE) << "cull 0 is none";
  EXPECT_EQ(MapCullMode(1), D3D11_CULL_BACK);
  EXPECT_EQ(MapCullMode(2), D3D11_CULL_FRONT);
  EXPECT_EQ(MapComparison(1), D3D11_COMPARISON_LESS);
  EXPECT_EQ(MapComparison(7), D3D11_COMPARISON_ALWAYS);
  // MapComparison falls back to never, while EngineCompareToD3D11 below falls back to always. The
  // two take different numberings and must not be swapped.
  EXPECT_EQ(MapComparison(0), D3D11_COMPARISON_NEVER);
  EXPECT_EQ(MapBlendFactor(9), D3D11_BLEND_INV_DEST_COLOR);
  // One past factor 9 the mapping gives zero, and one past operation 3 it gives add.
  EXPECT_EQ(MapBlendFactor(10), D3D11_BLEND_ZERO);
  EXPECT_EQ(MapBlendOperation(3), D3D11_BLEND_OP_MAX);
  EXPECT_EQ(MapBlendOperation(4), D3D11_BLEND_OP_ADD);
  EXPECT_EQ(EngineCompareToD3D11(CF_LessEqual), D3D11_COMPARISON_LESS_EQUAL);
  EXPECT_EQ(EngineCompareToD3D11(CF_Never), D3D11_COMPARISON_NEVER);
  EXPECT_EQ(EngineCompareToD3D11(9), D3D11_COMPARISON_ALWAYS) << "an unknown function is always";
}

TEST(D3D11StateMappingTest, OnlyTheSrgbFlagPicksTheSrgbVariant) {
  EXPECT_EQ((uint32_t)GetSrgbFormat(DXGI_FORMAT_BC3_UNORM, TRUE), DXGI_FORMAT_BC3_UNORM_SRGB);
  // A typeless format gets the sRGB variant as well, which a view needs because a typeless format
  // cannot be sampled as it is.
  EXPECT_EQ((uint32_t)GetSrgbFormat((DXGI_FORMAT)DXGI_FORMAT_BC7_TYPELESS, TRUE), DXGI_FORMAT_BC7_UNORM_SRGB);
  EXPECT_EQ(GetSrgbFormat(DXGI_FORMAT_R8G8B8A8_TYPELESS, TRUE), DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
  EXPECT_EQ(GetSrgbFormat(DXGI_FORMAT_BC3_UNORM, FALSE), DXGI_FORMAT_BC3_UNORM);
  // This format has no sRGB variant, so the flag has no effect and the format comes back
  // unchanged.
  EXPECT_EQ(GetSrgbFormat(DXGI_FORMAT_R16G16B16A16_FLOAT, TRUE), DXGI_FORMAT_R16G16B16A16_FLOAT);
}

TEST(D3D11StateMappingTest, SamplersFollowThePortsFilteringSetting) {
  struct FCase {
    INT Kind;
    // The setting picks the anisotropy for the trilinear and anisotropic kinds: 0 gives plain
    // linear filtering with 1, 1 gives 4, 3 gives 8 and 4 gives 16. Point and shadow samplers keep
    // their own filter and an anisotropy of 1 even at setting 4.
    DWORD Setting;
    uint32_t Filter;
    uint32_t MaxAnisotropy;
  } const Cases[] = {
      {SF_Trilinear, 0, D3D11_FILTER_MIN_MAG_MIP_LINEAR, 1},
      {SF_Trilinear, 3, D3D11_FILTER_ANISOTROPIC, 8},
      {SF_AnisotropicLinear, 0, D3D11_FILTER_MIN_MAG_MIP_LINEAR, 1},
      {SF_AnisotropicPoint, 1, D3D11_FILTER_ANISOTROPIC, 4},
      {SF_AnisotropicLinear, 4, D3D11_FILTER_ANISOTROPIC, 16},
      {SF_Point, 4, D3D11_FILTER_MIN_MAG_MIP_POINT, 1},
      {D3D11SamplerKind_ShadowGreater, 4, D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT, 1},
  };
  FTestPortServices Port;
  for (const FCase& Case : Cases) {
    // Changed between calls on the same port object, so the description must read the setting anew
    // each time.
    Port.TextureFiltering = Case.Setting;
    // Three different address modes are passed, so U and W would come out wrong if the axes were
    // mixed up.
    const D3D11_SAMPLER_DESC Desc = MakeD3D11SamplerDesc(Case.Kind, AM_Clamp, AM_Wrap, AM_Border);
    EXPECT_EQ(Desc.Filter, Case.Filter) << "kind " << Case.Kind << ", setting " << Case.Setting;
    EXPECT_EQ(Desc.MaxAnisotropy, Case.MaxAnisotropy) << "kind " << Case.Kind << ", setting " << Case.Setting;
    EXPECT_EQ(Desc.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
    EXPECT_EQ(Desc.AddressW, D3D11_TEXTURE_ADDRESS_BORDER);
  }
  // A shadow sampler compares and does not just filter, so the comparison function matters here.
  // The address modes play no part in this check.
  EXPECT_EQ(MakeD3D11SamplerDesc(D3D11SamplerKind_ShadowGreater, 0, 0, 0).ComparisonFunc, D3D11_COMPARISON_GREATER);
}

TEST(D3D11StateMappingTest, BlendIsEnabledUnlessTheInitializerIsTheOpaqueOne) {
  // The default initializer is the opaque one. Changing its factors, as the second half does, is
  // enough to turn blending on; there is no separate flag to set.
  FBlendStateInitializerRHI Opaque;
  EXPECT_FALSE(MakeD3D11BlendDesc(Opaque).RenderTarget[0].BlendEnable);
  FBlendStateInitializerRHI Translucent;
  Translucent.ColorSourceBlendFactor = BF_SourceAlpha;
  Translucent.ColorDestBlendFactor = BF_InverseSourceAlpha;
  const D3D11_RENDER_TARGET_BLEND_DESC Target = MakeD3D11BlendDesc(Translucent).RenderTarget[0];
  EXPECT_TRUE(Target.BlendEnable);
  EXPECT_EQ(Target.SrcBlend, D3D11_BLEND_SRC_ALPHA);
  EXPECT_EQ(Target.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
  EXPECT_EQ(Target.RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL);
}

TEST(D3D11StateMappingTest, RasterizerDepthAndStencilDescriptions) {
  FRasterizerStateInitializerRHI Raster;
  // Direct3D 11 takes the depth bias as an integer. The fraction is scaled to 24-bit depth steps,
  // 0.0001 x 16,777,216 = 1677.7, and cut to 1677. The slope-scaled bias stays a float and passes
  // through unchanged.
  Raster.DepthBias = 0.0001f;
  Raster.SlopeScaleDepthBias = 2.f;
  const D3D11_RASTERIZER_DESC RasterDesc = MakeD3D11RasterizerDesc(Raster);
  EXPECT_EQ(RasterDesc.DepthBias, 1677);
  EXPECT_EQ(RasterDesc.SlopeScaledDepthBias, 2.f);
  // The test sets neither of these two: counter-clockwise front faces and depth clipping come with
  // a description for which nothing was asked.
  EXPECT_TRUE(RasterDesc.FrontCounterClockwise);
  EXPECT_TRUE(RasterDesc.DepthClipEnable);

  FDepthStateInitializerRHI Depth;
  Depth.DepthTest = CF_Always;
  Depth.bEnableDepthWrite = FALSE;
  // A test that always passes and writes nothing has no effect, so depth can be switched off
  // altogether.
  EXPECT_FALSE(MakeD3D11DepthDesc(Depth).DepthEnable) << "writes off, always";
  // With writes on it must stay enabled, because Direct3D 11 writes no depth while DepthEnable is
  // off, even when the comparison always passes.
  Depth.bEnableDepthWrite = TRUE;
  const D3D11_DEPTH_STENCIL_DESC Writing = MakeD3D11DepthDesc(Depth);
  EXPECT_TRUE(Writing.DepthEnable) << "writes on, always";
  EXPECT_EQ(Writing.DepthFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_EQ(Writing.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);

  FStencilStateInitializerRHI Stencil;
  Stencil.bEnableFrontFaceStencil = TRUE;
  Stencil.FrontFaceStencilTest = CF_Equal;
  Stencil.FrontFacePassStencilOp = SO_Replace;
  // Given a different value on purpose. Two-sided stencil was not enabled, so this must be ignored
  // and the front face's state copied to the back; otherwise the check below would find never.
  Stencil.BackFaceStencilTest = CF_Never;
  const D3D11_DEPTH_STENCIL_DESC OneSided = MakeD3D11StencilDesc(Stencil);
  EXPECT_TRUE(OneSided.StencilEnable);
  EXPECT_EQ(OneSided.FrontFace.StencilFunc, D3D11_COMPARISON_EQUAL);
  // 3 is the value of D3D11_STENCIL_OP_REPLACE.
  EXPECT_EQ(OneSided.FrontFace.StencilPassOp, 3u);
  EXPECT_EQ(OneSided.BackFace.StencilFunc, OneSided.FrontFace.StencilFunc) << "not two-sided: back = front";
  EXPECT_EQ(OneSided.BackFace.StencilPassOp, OneSided.FrontFace.StencilPassOp);
}

}  // namespace
