/*
 * Turns the engine's enum values and state initialisers into D3D11 values and descriptors. The Map
 * functions convert single values and give a fixed fallback for numbers outside their range
 * instead of failing; the Make functions build descriptors, mostly from them.
 * WriteD3D11PixelFormats changes shared state: it writes into GPixelFormats, so code that needs
 * these PlatformFormat and BlockBytes values depends on it having run first.
 */
#include "D3D11Util.h"

#include <cmath>

#include "PortServices.h"
#include "RHI.h"
#include "WinDxgi.h"

// The table is indexed by pixel format number, so its order has to follow the PF_ values; an entry
// put in the middle would shift the ones after it.
void WriteD3D11PixelFormats() {
  static constexpr DXGI_FORMAT Formats[PF_MAX] = {
      DXGI_FORMAT_UNKNOWN,            DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R8G8B8A8_UNORM,
      DXGI_FORMAT_R8_UNORM,           DXGI_FORMAT_R16_UNORM,          DXGI_FORMAT_BC1_UNORM,
      DXGI_FORMAT_BC2_UNORM,          DXGI_FORMAT_BC3_UNORM,          DXGI_FORMAT_UNKNOWN,
      DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R24G8_TYPELESS,
      DXGI_FORMAT_R16_TYPELESS,       DXGI_FORMAT_R16_TYPELESS,       DXGI_FORMAT_R32_FLOAT,
      DXGI_FORMAT_R16G16_UNORM,       DXGI_FORMAT_R16G16_FLOAT,       DXGI_FORMAT_R16G16_FLOAT,
      DXGI_FORMAT_R32G32_FLOAT,       DXGI_FORMAT_R10G10B10A2_UNORM,  DXGI_FORMAT_R16G16B16A16_UNORM,
      DXGI_FORMAT_UNKNOWN,            DXGI_FORMAT_R16_FLOAT,          DXGI_FORMAT_R16_FLOAT,
      DXGI_FORMAT_BC5_UNORM,          DXGI_FORMAT_R8G8_SNORM,         DXGI_FORMAT_R1_UNORM,
      DXGI_FORMAT_BC6H_SF16,          DXGI_FORMAT_BC7_UNORM,
  };
  for (INT Row = 0; Row < PF_MAX; ++Row) GPixelFormats[Row].PlatformFormat = Formats[Row];
  // Half-float colour is stored in four 16-bit channels, shadow depth in one.
  GPixelFormats[PF_FloatRGB].BlockBytes = 8;
  GPixelFormats[PF_FloatRGBA].BlockBytes = 8;
  GPixelFormats[PF_ShadowDepth].BlockBytes = 2;
  GPixelFormats[PF_FilteredShadowDepth].BlockBytes = 2;
}

// A switch rather than an offset, because D3D11 numbers mirror as 2 and clamp as 3, the reverse of
// the order here.
uint32_t MapTextureAddress(INT _Mode) {
  switch (_Mode) {
    case 1: return D3D11_TEXTURE_ADDRESS_CLAMP;
    case 2: return D3D11_TEXTURE_ADDRESS_MIRROR;
    case 3: return D3D11_TEXTURE_ADDRESS_BORDER;
    default: return D3D11_TEXTURE_ADDRESS_WRAP;
  }
}

uint32_t MapFillMode(INT _Mode) { return _Mode == 1 ? (uint32_t)D3D11_FILL_WIREFRAME : (uint32_t)D3D11_FILL_SOLID; }

uint32_t MapCullMode(INT _Mode) {
  return _Mode == 1 ? (uint32_t)D3D11_CULL_BACK : _Mode == 2 ? (uint32_t)D3D11_CULL_FRONT : (uint32_t)D3D11_CULL_NONE;
}

// Inputs 1 to 7 sit one below D3D11's numbers: 1 becomes 2, less, and 7 becomes 8, always. With 0
// or a number out of range the comparison never passes.
uint32_t MapComparison(INT _Value) {
  return _Value >= 1 && _Value <= 7 ? (uint32_t)_Value + 1 : D3D11_COMPARISON_NEVER;
}

uint32_t MapBlendFactor(INT _Factor) {
  return _Factor >= 0 && _Factor <= 9 ? (uint32_t)_Factor + 1 : D3D11_BLEND_ZERO;
}

// Adding one would not do here: D3D11 has reverse subtract as 3, between subtract and min.
uint32_t MapBlendOperation(INT _Op) {
  switch (_Op) {
    case 1: return D3D11_BLEND_OP_SUBTRACT;
    case 2: return D3D11_BLEND_OP_MIN;
    case 3: return D3D11_BLEND_OP_MAX;
    default: return D3D11_BLEND_OP_ADD;
  }
}

// Relies on the SO_ values from SO_Keep to SO_Decrement running in D3D11's order, starting one
// lower.
uint32_t MapStencilOperation(INT _Op) {
  return _Op >= SO_Keep && _Op <= SO_Decrement ? (uint32_t)_Op + 1 : D3D11_STENCIL_OP_KEEP;
}

// Takes a different order of comparisons from MapComparison, and falls back to always where that
// one falls back to never.
uint32_t EngineCompareToD3D11(INT _Func) {
  static constexpr uint32_t Functions[] = {
      D3D11_COMPARISON_LESS,  D3D11_COMPARISON_LESS_EQUAL, D3D11_COMPARISON_GREATER, D3D11_COMPARISON_GREATER_EQUAL,
      D3D11_COMPARISON_EQUAL, D3D11_COMPARISON_NOT_EQUAL,  D3D11_COMPARISON_NEVER,
  };
  return _Func >= 0 && _Func < 7 ? Functions[_Func] : D3D11_COMPARISON_ALWAYS;
}

// Handles four-byte texels, leaving bytes 1 and 3 and the padding after _Width texels alone. A
// null _Rows does nothing, and a second call restores the first order.
void SwapRedAndBlue(BYTE* _Rows, UINT _Width, UINT _Height, UINT _Pitch) {
  for (UINT Row = 0; _Rows && Row < _Height; ++Row) {
    BYTE* Texel = _Rows + (SIZE_T)Row * _Pitch;
    for (UINT Column = 0; Column < _Width; ++Column, Texel += 4) {
      const BYTE Red = Texel[2];
      Texel[2] = Texel[0];
      Texel[0] = Red;
    }
  }
}

// The listed typeless formats become sRGB ones too, but stay typeless when _bSrgb is off. Formats
// without an entry here come back unchanged.
DXGI_FORMAT GetSrgbFormat(DXGI_FORMAT _Format, UBOOL _bSrgb) {
  if (!_bSrgb) return _Format;
  switch ((uint32_t)_Format) {
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM: return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    case DXGI_FORMAT_BC1_TYPELESS:
    case DXGI_FORMAT_BC1_UNORM: return (DXGI_FORMAT)DXGI_FORMAT_BC1_UNORM_SRGB;
    case DXGI_FORMAT_BC2_TYPELESS:
    case DXGI_FORMAT_BC2_UNORM: return (DXGI_FORMAT)DXGI_FORMAT_BC2_UNORM_SRGB;
    case DXGI_FORMAT_BC3_TYPELESS:
    case DXGI_FORMAT_BC3_UNORM: return (DXGI_FORMAT)DXGI_FORMAT_BC3_UNORM_SRGB;
    case DXGI_FORMAT_BC7_TYPELESS:
    case DXGI_FORMAT_BC7_UNORM: return (DXGI_FORMAT)DXGI_FORMAT_BC7_UNORM_SRGB;
    default: return _Format;
  }
}

D3D11_SAMPLER_DESC MakeD3D11SamplerDesc(INT _FilterKind, INT _AddressU, INT _AddressV, INT _AddressW) {
  D3D11_SAMPLER_DESC Desc;
  Desc.AddressU = MapTextureAddress(_AddressU);
  Desc.AddressV = MapTextureAddress(_AddressV);
  Desc.AddressW = MapTextureAddress(_AddressW);
  Desc.MipLODBias = 0.f;
  Desc.MinLOD = 0.f;
  // The largest finite float, so no mip is cut off at the small end.
  Desc.MaxLOD = 3.4028235e38f;
  Desc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
  Desc.MaxAnisotropy = 1;
  switch (_FilterKind) {
    case SF_Bilinear: Desc.Filter = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT; break;
    case SF_Trilinear: {
      Desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
      // The port's anisotropy can upgrade plain trilinear; below 2 the filter stays linear and
      // MaxAnisotropy has no influence on it.
      const INT Anisotropy = GetPortServices().GetPortAnisotropy(0);
      if (Anisotropy >= 2) Desc.Filter = D3D11_FILTER_ANISOTROPIC;
      Desc.MaxAnisotropy = (uint32_t)Anisotropy;
      break;
    }
    case SF_AnisotropicPoint:
    case SF_AnisotropicLinear: {
      Desc.Filter = D3D11_FILTER_ANISOTROPIC;
      // The same query with 4 passed in, but the other way round: anisotropic unless the result is
      // under 2, then trilinear.
      const INT Anisotropy = GetPortServices().GetPortAnisotropy(4);
      if (Anisotropy < 2) Desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
      Desc.MaxAnisotropy = (uint32_t)Anisotropy;
      break;
    }
    case D3D11SamplerKind_ShadowGreater:
      Desc.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT;
      Desc.ComparisonFunc = D3D11_COMPARISON_GREATER;
      break;
    case D3D11SamplerKind_ShadowLessEqual:
      Desc.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT;
      Desc.ComparisonFunc = D3D11_COMPARISON_LESS_EQUAL;
      break;
    default: break;
  }
  return Desc;
}

D3D11_BLEND_DESC MakeD3D11BlendDesc(const FBlendStateInitializerRHI& _I) {
  D3D11_BLEND_DESC Desc;
  D3D11_RENDER_TARGET_BLEND_DESC& Target = Desc.RenderTarget[0];
  // One times source plus zero times destination is what an unblended write gives, so blending is
  // left off when both colour and alpha say that; one differing term turns it on.
  Target.BlendEnable = !(_I.ColorBlendOperation == BO_Add && _I.ColorSourceBlendFactor == BF_One &&
                         _I.ColorDestBlendFactor == BF_Zero && _I.AlphaBlendOperation == BO_Add &&
                         _I.AlphaSourceBlendFactor == BF_One && _I.AlphaDestBlendFactor == BF_Zero);
  Target.SrcBlend = MapBlendFactor(_I.ColorSourceBlendFactor);
  Target.DestBlend = MapBlendFactor(_I.ColorDestBlendFactor);
  Target.BlendOp = MapBlendOperation(_I.ColorBlendOperation);
  Target.SrcBlendAlpha = MapBlendFactor(_I.AlphaSourceBlendFactor);
  Target.DestBlendAlpha = MapBlendFactor(_I.AlphaDestBlendFactor);
  Target.BlendOpAlpha = MapBlendOperation(_I.AlphaBlendOperation);
  Target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  return Desc;
}

D3D11_RASTERIZER_DESC MakeD3D11RasterizerDesc(const FRasterizerStateInitializerRHI& _I) {
  D3D11_RASTERIZER_DESC Desc;
  Desc.FillMode = MapFillMode(_I.FillMode);
  Desc.CullMode = MapCullMode(_I.CullMode);
  Desc.FrontCounterClockwise = true;
  // Scales the bias by 2^24 and rounds down: 0.0001 becomes 1677.7 and then 1677, while -0.0001
  // goes to -1678.
  Desc.DepthBias = (int32_t)std::floor((double)_I.DepthBias * 16777216.0);
  Desc.DepthBiasClamp = 0.f;
  Desc.SlopeScaledDepthBias = _I.SlopeScaleDepthBias;
  Desc.DepthClipEnable = true;
  Desc.ScissorEnable = false;
  Desc.MultisampleEnable = false;
  Desc.AntialiasedLineEnable = false;
  return Desc;
}

D3D11_DEPTH_STENCIL_DESC MakeD3D11DepthDesc(const FDepthStateInitializerRHI& _I) {
  D3D11_DEPTH_STENCIL_DESC Desc;
  // D3D11 writes no depth while DepthEnable is false, so a test of always still needs it on when
  // writes are wanted.
  Desc.DepthEnable = !(_I.DepthTest == CF_Always && !_I.bEnableDepthWrite);
  Desc.DepthWriteMask = _I.bEnableDepthWrite ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
  Desc.DepthFunc = EngineCompareToD3D11(_I.DepthTest);
  return Desc;
}

D3D11_DEPTH_STENCIL_DESC MakeD3D11StencilDesc(const FStencilStateInitializerRHI& _I) {
  D3D11_DEPTH_STENCIL_DESC Desc;
  Desc.StencilEnable = _I.bEnableFrontFaceStencil || _I.bEnableBackFaceStencil;
  Desc.StencilReadMask = _I.StencilReadMask;
  Desc.StencilWriteMask = _I.StencilWriteMask;
  Desc.FrontFace.StencilFailOp = MapStencilOperation(_I.FrontFaceStencilFailStencilOp);
  Desc.FrontFace.StencilDepthFailOp = MapStencilOperation(_I.FrontFaceDepthFailStencilOp);
  Desc.FrontFace.StencilPassOp = MapStencilOperation(_I.FrontFacePassStencilOp);
  Desc.FrontFace.StencilFunc = EngineCompareToD3D11(_I.FrontFaceStencilTest);
  // One-sided stencil tests the back faces as the front ones.
  Desc.BackFace = Desc.FrontFace;
  // Runs after the copy, so that two-sided stencil overrides the four back-face fields; the read
  // and write masks are shared by both faces.
  if (_I.bEnableBackFaceStencil) {
    Desc.BackFace.StencilFailOp = MapStencilOperation(_I.BackFaceStencilFailStencilOp);
    Desc.BackFace.StencilDepthFailOp = MapStencilOperation(_I.BackFaceDepthFailStencilOp);
    Desc.BackFace.StencilPassOp = MapStencilOperation(_I.BackFacePassStencilOp);
    Desc.BackFace.StencilFunc = EngineCompareToD3D11(_I.BackFaceStencilTest);
  }
  return Desc;
}
