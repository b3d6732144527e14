/*
 * Translates D3D11 descriptions and DXGI format codes into Mantle's values, and creates, binds and
 * releases state objects made from them. The state classes convert their engine initializer once,
 * at construction, and keep the D3D11 description; the commit code later turns its fields into
 * Mantle values with the small translators at the end. A format is built from two lookups, one for
 * the channel layout and one for the numeric type. The translators keep no state and give unknown
 * input a fallback value, so they can be called in any order.
 */
#include "MantleStates.h"

#include <algorithm>
#include <cmath>

#include "D3D11Util.h"
#include "GpuMemory.h"
#include "MantleDrv.h"

namespace {

// DXGI's format codes, as the published list numbers them.
enum : uint32_t {
  // Only the first name has a number and the rest count up from it, ending at 99, so a name added,
  // dropped or moved shifts every later code. ChannelFormat also relies on the order, since it
  // tests whole families as ranges from the typeless member to the last one.
  R32G32B32A32_TYPELESS = 1, R32G32B32A32_FLOAT, R32G32B32A32_UINT, R32G32B32A32_SINT,
  R32G32B32_TYPELESS, R32G32B32_FLOAT, R32G32B32_UINT, R32G32B32_SINT,
  R16G16B16A16_TYPELESS, R16G16B16A16_FLOAT, R16G16B16A16_UNORM, R16G16B16A16_UINT, R16G16B16A16_SNORM,
  R16G16B16A16_SINT,
  R32G32_TYPELESS, R32G32_FLOAT, R32G32_UINT, R32G32_SINT,
  R32G8X24_TYPELESS, D32_FLOAT_S8X24_UINT, R32_FLOAT_X8X24_TYPELESS, X32_TYPELESS_G8X24_UINT,
  R10G10B10A2_TYPELESS, R10G10B10A2_UNORM, R10G10B10A2_UINT,
  R11G11B10_FLOAT,
  R8G8B8A8_TYPELESS, R8G8B8A8_UNORM, R8G8B8A8_UNORM_SRGB, R8G8B8A8_UINT, R8G8B8A8_SNORM, R8G8B8A8_SINT,
  R16G16_TYPELESS, R16G16_FLOAT, R16G16_UNORM, R16G16_UINT, R16G16_SNORM, R16G16_SINT,
  R32_TYPELESS, D32_FLOAT, R32_FLOAT, R32_UINT, R32_SINT,
  R24G8_TYPELESS, D24_UNORM_S8_UINT, R24_UNORM_X8_TYPELESS, X24_TYPELESS_G8_UINT,
  R8G8_TYPELESS, R8G8_UNORM, R8G8_UINT, R8G8_SNORM, R8G8_SINT,
  R16_TYPELESS, R16_FLOAT, D16_UNORM, R16_UNORM, R16_UINT, R16_SNORM, R16_SINT,
  R8_TYPELESS, R8_UNORM, R8_UINT, R8_SNORM, R8_SINT,
  A8_UNORM, R1_UNORM, R9G9B9E5_SHAREDEXP, R8G8_B8G8_UNORM, G8R8_G8B8_UNORM,
  BC1_TYPELESS, BC1_UNORM, BC1_UNORM_SRGB, BC2_TYPELESS, BC2_UNORM, BC2_UNORM_SRGB,
  BC3_TYPELESS, BC3_UNORM, BC3_UNORM_SRGB, BC4_TYPELESS, BC4_UNORM, BC4_SNORM, BC5_TYPELESS, BC5_UNORM, BC5_SNORM,
  B5G6R5_UNORM, B5G5R5A1_UNORM, B8G8R8A8_UNORM, B8G8R8X8_UNORM, R10G10B10_XR_BIAS_A2_UNORM,
  B8G8R8A8_TYPELESS, B8G8R8A8_UNORM_SRGB, B8G8R8X8_TYPELESS, B8G8R8X8_UNORM_SRGB,
  BC6H_TYPELESS, BC6H_UF16, BC6H_SF16, BC7_TYPELESS, BC7_UNORM, BC7_UNORM_SRGB,
};

// These go into the upper 16 bits of a Mantle format, where ToMantleFormat shifts them.
enum : uint32_t { NumTypeless = 0, NumUnorm = 1, NumSnorm = 2, NumUint = 3, NumSint = 4, NumFloat = 5, NumSrgb = 6,
                  NumDepthStencil = 7 };

// The channel format of a DXGI format's family; 0 for none.
uint32_t ChannelFormat(uint32_t _F) {
  // Depth formats need no case of their own when they sit inside a family's range: D32_FLOAT falls
  // under R32, and D16_UNORM under R16.
  if (_F >= R32G32B32A32_TYPELESS && _F <= R32G32B32A32_SINT) return 0x13;
  if (_F >= R32G32B32_TYPELESS && _F <= R32G32B32_SINT) return 0x12;
  if (_F >= R16G16B16A16_TYPELESS && _F <= R16G16B16A16_SINT) return 0x0F;
  if (_F >= R32G32_TYPELESS && _F <= R32G32_SINT) return 0x11;
  if (_F >= R32G8X24_TYPELESS && _F <= X32_TYPELESS_G8X24_UINT) return 0x15;
  if ((_F >= R10G10B10A2_TYPELESS && _F <= R10G10B10A2_UINT) || _F == R10G10B10_XR_BIAS_A2_UNORM) return 0x0C;
  if (_F == R11G11B10_FLOAT) return 0x0B;
  if (_F >= R8G8B8A8_TYPELESS && _F <= R8G8B8A8_SINT) return 0x08;
  if (_F >= R16G16_TYPELESS && _F <= R16G16_SINT) return 0x0E;
  if (_F >= R32_TYPELESS && _F <= R32_SINT) return 0x10;
  // The 24-bit depth family shares its code with the 32-bit depth-stencil family above.
  if (_F >= R24G8_TYPELESS && _F <= X24_TYPELESS_G8_UINT) return 0x15;
  if (_F >= R8G8_TYPELESS && _F <= R8G8_SINT) return 0x07;
  if (_F >= R16_TYPELESS && _F <= R16_SINT) return 0x0D;
  if ((_F >= R8_TYPELESS && _F <= R8_SINT) || _F == A8_UNORM) return 0x06;
  if (_F == R9G9B9E5_SHAREDEXP) return 0x16;
  // Each of BC1 to BC5 has three consecutive codes, so dividing by three gives the block type:
  // BC3_UNORM is 77, (77 - 70) / 3 = 2, hence 0x19.
  if (_F >= BC1_TYPELESS && _F <= BC5_SNORM) return 0x17 + (_F - BC1_TYPELESS) / 3;
  if (_F == B5G6R5_UNORM) return 0x03;
  if (_F == B5G5R5A1_UNORM) return 0x05;
  if (_F == B8G8R8A8_UNORM || _F == B8G8R8X8_UNORM || (_F >= B8G8R8A8_TYPELESS && _F <= B8G8R8X8_UNORM_SRGB)) {
    return 0x09;
  }
  // BC6H has separate channel codes for unsigned and signed data, and the typeless form is taken
  // as unsigned.
  if (_F == BC6H_TYPELESS || _F == BC6H_UF16) return 0x1C;
  if (_F == BC6H_SF16) return 0x1D;
  if (_F >= BC7_TYPELESS && _F <= BC7_UNORM_SRGB) return 0x1E;
  return 0;
}

uint32_t NumericFormat(uint32_t _F) {
  // Goes by the full code, not by family, because members of one family differ here. The default
  // catches the remaining UNORM formats, such as R8G8B8A8_UNORM, so a new format of another type
  // must be listed or it is read as UNORM.
  switch (_F) {
    case D32_FLOAT_S8X24_UINT: case D32_FLOAT: case D24_UNORM_S8_UINT: case R24_UNORM_X8_TYPELESS:
    case X24_TYPELESS_G8_UINT: case D16_UNORM:
    // Its neighbour X24_TYPELESS_G8_UINT reads the stencil half the same way.
    case X32_TYPELESS_G8X24_UINT:
      return NumDepthStencil;
    case R32_FLOAT_X8X24_TYPELESS: return NumTypeless;
    case R9G9B9E5_SHAREDEXP: case A8_UNORM: case B5G6R5_UNORM: case B5G5R5A1_UNORM: case B8G8R8A8_UNORM:
    case B8G8R8X8_UNORM: case R10G10B10_XR_BIAS_A2_UNORM:
      return NumUnorm;
    case R11G11B10_FLOAT: case BC6H_UF16: case BC6H_SF16: return NumFloat;
    case R32G32B32A32_TYPELESS: case R32G32B32_TYPELESS: case R16G16B16A16_TYPELESS: case R32G32_TYPELESS:
    case R32G8X24_TYPELESS: case R10G10B10A2_TYPELESS: case R8G8B8A8_TYPELESS: case R16G16_TYPELESS:
    case R32_TYPELESS: case R24G8_TYPELESS: case R8G8_TYPELESS: case R16_TYPELESS: case R8_TYPELESS:
    case BC1_TYPELESS: case BC2_TYPELESS: case BC3_TYPELESS: case BC4_TYPELESS: case BC5_TYPELESS:
    case B8G8R8A8_TYPELESS: case B8G8R8X8_TYPELESS: case BC6H_TYPELESS: case BC7_TYPELESS:
      return NumTypeless;
    case R32G32B32A32_FLOAT: case R32G32B32_FLOAT: case R16G16B16A16_FLOAT: case R32G32_FLOAT: case R16G16_FLOAT:
    case R32_FLOAT: case R16_FLOAT:
      return NumFloat;
    case R32G32B32A32_UINT: case R32G32B32_UINT: case R16G16B16A16_UINT: case R32G32_UINT: case R10G10B10A2_UINT:
    case R8G8B8A8_UINT: case R16G16_UINT: case R32_UINT: case R8G8_UINT: case R16_UINT: case R8_UINT:
      return NumUint;
    case R32G32B32A32_SINT: case R32G32B32_SINT: case R16G16B16A16_SINT: case R32G32_SINT: case R8G8B8A8_SINT:
    case R16G16_SINT: case R32_SINT: case R8G8_SINT: case R16_SINT: case R8_SINT:
      return NumSint;
    case R16G16B16A16_SNORM: case R8G8B8A8_SNORM: case R16G16_SNORM: case R8G8_SNORM: case R16_SNORM:
    case R8_SNORM: case BC4_SNORM: case BC5_SNORM:
      return NumSnorm;
    case R8G8B8A8_UNORM_SRGB: case BC1_UNORM_SRGB: case BC2_UNORM_SRGB: case BC3_UNORM_SRGB:
    case B8G8R8A8_UNORM_SRGB: case B8G8R8X8_UNORM_SRGB: case BC7_UNORM_SRGB:
      return NumSrgb;
    default: return NumUnorm;
  }
}

enum : uint32_t { SwZero = 0x1800, SwOne = 0x1801, SwR = 0x1802, SwG = 0x1803, SwB = 0x1804, SwA = 0x1805 };

void SetMapping(GR_CHANNEL_MAPPING& _Out, uint32_t _R, uint32_t _G, uint32_t _B, uint32_t _A) {
  _Out.r = _R;
  _Out.g = _G;
  _Out.b = _B;
  _Out.a = _A;
}

}  // namespace

// ---- state objects ----

MantleRasterizerState::MantleRasterizerState(const FRasterizerStateInitializerRHI& _I)
    : FRHIRasterizerState(_I), Desc(MakeD3D11RasterizerDesc(_I)) {}

MantleDepthState::MantleDepthState(const FDepthStateInitializerRHI& _I)
    : FRHIDepthState(_I), Desc(MakeD3D11DepthDesc(_I)) {}

// The D3D11 description has no place for the stencil reference, so it is kept beside it.
MantleStencilState::MantleStencilState(const FStencilStateInitializerRHI& _I)
    : FRHIStencilState(_I), Desc(MakeD3D11StencilDesc(_I)), StencilRef(_I.StencilRef) {}

MantleBlendState::MantleBlendState(const FBlendStateInitializerRHI& _I)
    : FRHIBlendState(_I), Desc(MakeD3D11BlendDesc(_I)) {}

// The new object passes straight into the returned reference, which becomes its first owner.
FRasterizerStateRHIRef CreateMantleRasterizerState(const FRasterizerStateInitializerRHI& _I) {
  return new MantleRasterizerState(_I);
}
FDepthStateRHIRef CreateMantleDepthState(const FDepthStateInitializerRHI& _I) { return new MantleDepthState(_I); }
FStencilStateRHIRef CreateMantleStencilState(const FStencilStateInitializerRHI& _I) {
  return new MantleStencilState(_I);
}
FBlendStateRHIRef CreateMantleBlendState(const FBlendStateInitializerRHI& _I) { return new MantleBlendState(_I); }

// ---- samplers ----

GR_SAMPLER_CREATE_INFO MakeMantleSamplerInfo(const D3D11_SAMPLER_DESC& _Desc) {
  GR_SAMPLER_CREATE_INFO Info;
  Info.filter = ToMantleFilter(_Desc.Filter);
  Info.addressU = ToMantleAddress(_Desc.AddressU);
  Info.addressV = ToMantleAddress(_Desc.AddressV);
  Info.addressW = ToMantleAddress(_Desc.AddressW);
  Info.mipLodBias = _Desc.MipLODBias;
  // Anisotropy counts only for the anisotropic filter, where 0 is raised to 1; with any other
  // filter the value is 1 whatever the description says.
  Info.maxAnisotropy = Info.filter == 0x238F ? std::max<uint32_t>(_Desc.MaxAnisotropy, 1) : 1;
  Info.compareFunc = ToMantleCompare(_Desc.ComparisonFunc);
  // D3D11 descriptions often leave the range open with huge values: a minimum of -FLT_MAX becomes
  // 0 and a maximum of FLT_MAX becomes 16.
  Info.minLod = std::max(_Desc.MinLOD, 0.0f);
  Info.maxLod = std::min(_Desc.MaxLOD, 16.0f);
  // Mantle offers fixed border colours, so the nearest is chosen from red and alpha alone: red
  // above one half gives white, otherwise alpha decides between opaque and transparent black. (0,
  // 0, 0, 1) gives 0x1C02 and (0, 0, 0, 0) gives 0x1C01.
  Info.borderColor = _Desc.BorderColor[0] > 0.5f ? 0x1C00 : _Desc.BorderColor[3] > 0.5f ? 0x1C02 : 0x1C01;
  return Info;
}

GR_RESULT CreateMantleSampler(GR_DEVICE _Device, const D3D11_SAMPLER_DESC& _Desc, GR_SAMPLER* _Out) {
  const GR_SAMPLER_CREATE_INFO Info = MakeMantleSamplerInfo(_Desc);
  return grCreateSampler(_Device, &Info, _Out);
}

// ---- dynamic state objects ----

void MantleDeferredDestroy(GR_OBJECT _Object) {
  // A zero handle is ignored, so callers can pass members that were never created. With a device
  // present the memory manager takes over the destruction; without one the object is destroyed at
  // once.
  if (!_Object) return;
  if (GetMantleDevice()) {
    GetGpuMemoryManager().DeferDestroyObject(_Object);
  } else {
    grDestroyObject(_Object);
  }
}

void DynamicStateSet::Release() {
  // The loop runs over addresses so that the members themselves are zeroed. A second call, such as
  // the destructor's after an explicit Release, then finds nothing to destroy.
  for (GR_STATE_OBJECT* Object : {&Viewport, &Raster, &ColorBlend, &DepthStencil, &Msaa}) {
    MantleDeferredDestroy(*Object);
    *Object = 0;
  }
}

DynamicStateSet::~DynamicStateSet() { Release(); }

// A null description skips its state and leaves that member as it was. The first failure ends the
// work, but handles made before it stay in _Set: if the viewport fails after the raster state
// succeeded, Release or the destructor still frees the raster state. Pass an empty set, since
// existing handles are overwritten without being destroyed.
GR_RESULT CreateDynamicStateSet(GR_DEVICE _Device, DynamicStateSet& _Set, const DynamicStateInfos& _Infos) {
  GR_RESULT Result = GR_SUCCESS;
  if (_Infos.Raster && (Result = grCreateRasterState(_Device, _Infos.Raster, &_Set.Raster)) != GR_SUCCESS) {
    return Result;
  }
  if (_Infos.Viewport && (Result = grCreateViewportState(_Device, _Infos.Viewport, &_Set.Viewport)) != GR_SUCCESS) {
    return Result;
  }
  if (_Infos.DepthStencil &&
      (Result = grCreateDepthStencilState(_Device, _Infos.DepthStencil, &_Set.DepthStencil)) != GR_SUCCESS) {
    return Result;
  }
  if (_Infos.ColorBlend &&
      (Result = grCreateColorBlendState(_Device, _Infos.ColorBlend, &_Set.ColorBlend)) != GR_SUCCESS) {
    return Result;
  }
  if (_Infos.Msaa && (Result = grCreateMsaaState(_Device, _Infos.Msaa, &_Set.Msaa)) != GR_SUCCESS) return Result;
  return GR_SUCCESS;
}

// A zero handle is skipped, so the command buffer keeps whatever it had bound at that point.
void BindDynamicStateSet(const DynamicStateSet& _Set, GR_CMD_BUFFER _CommandBuffer) {
  if (_Set.ColorBlend) grCmdBindStateObject(_CommandBuffer, 0x1F03u, _Set.ColorBlend);
  if (_Set.Raster) grCmdBindStateObject(_CommandBuffer, 0x1F01u, _Set.Raster);
  if (_Set.Viewport) grCmdBindStateObject(_CommandBuffer, 0x1F00u, _Set.Viewport);
  if (_Set.DepthStencil) grCmdBindStateObject(_CommandBuffer, 0x1F02u, _Set.DepthStencil);
  if (_Set.Msaa) grCmdBindStateObject(_CommandBuffer, 0x1F04u, _Set.Msaa);
}

// The padding of the result is not cleared. Code that hashes a description, as BuildDepthStencil
// does, must copy the fields into zeroed memory and not assign the whole structure.
GR_DEPTH_STENCIL_OP MakeStencilFaceOp(const D3D11_DEPTH_STENCILOP_DESC& _Face, uint8_t _Reference) {
  GR_DEPTH_STENCIL_OP Op;
  Op.stencilFailOp = ToMantleStencilOp(_Face.StencilFailOp);
  Op.stencilPassOp = ToMantleStencilOp(_Face.StencilPassOp);
  Op.stencilDepthFailOp = ToMantleStencilOp(_Face.StencilDepthFailOp);
  Op.stencilFunc = ToMantleCompare(_Face.StencilFunc);
  Op.stencilRef = _Reference;
  return Op;
}

// ---- translation ----

GR_FORMAT ToMantleFormat(uint32_t _F) {
  // The bounds are the first and last codes of the enumeration. Zero tells the caller that there
  // is no Mantle equivalent, as for R1_UNORM, which has no channel format.
  if (_F < 1 || _F > 99) return 0;
  const uint32_t Channel = ChannelFormat(_F);
  if (!Channel) return 0;
  // The shift binds tighter than the OR. R8G8B8A8_UNORM gives 0x08 | 1 << 16 = 0x10008, and its
  // SRGB form 0x60008.
  return Channel | NumericFormat(_F) << 16;
}

// Some formats return without writing _Out, so the caller must set it beforehand. Formats that
// need an order other than their channel code would give are handled first.
void ToMantleChannelMapping(uint32_t _F, GR_CHANNEL_MAPPING& _Out) {
  switch (_F) {
    case D32_FLOAT_S8X24_UINT: case R32_FLOAT_X8X24_TYPELESS: case X32_TYPELESS_G8X24_UINT: case R1_UNORM:
    case R8G8_B8G8_UNORM: case G8R8_G8B8_UNORM:
      return;
    case B5G6R5_UNORM: SetMapping(_Out, SwB, SwG, SwR, SwOne); return;
    case B5G5R5A1_UNORM: SetMapping(_Out, SwB, SwG, SwR, SwA); return;
    // A8 is stored as R8: its alpha is the one channel, read as red.
    case A8_UNORM: SetMapping(_Out, SwZero, SwZero, SwZero, SwR); return;
    default: break;
  }
  // Channels a format lacks read as zero, and a lacking alpha as one: R16G16_FLOAT has code 0x0E
  // and maps to red, green, zero, one.
  switch (ChannelFormat(_F)) {
    case 0x13: case 0x0F: case 0x0C: case 0x08: case 0x17: case 0x18: case 0x19: case 0x1E:
      SetMapping(_Out, SwR, SwG, SwB, SwA);
      return;
    case 0x12: case 0x0B: case 0x16: case 0x1C: case 0x1D: SetMapping(_Out, SwR, SwG, SwB, SwOne); return;
    case 0x11: case 0x15: case 0x0E: case 0x07: case 0x1B: SetMapping(_Out, SwR, SwG, SwZero, SwOne); return;
    case 0x10: case 0x0D: case 0x06: case 0x1A: SetMapping(_Out, SwR, SwZero, SwZero, SwOne); return;
    case 0x09: SetMapping(_Out, SwB, SwG, SwR, SwA); return;
    default: return;
  }
}

// The result is the position in the table plus one, so reordering it changes the number callers
// get: R32G32B32A32_UINT gives 1 and R32_FLOAT gives 26. Zero is returned for R32G32B32A32_FLOAT,
// the first format, and equally for codes that are not in the table.
uint32_t ToTypedFetchIndex(uint32_t _F) {
  static constexpr uint32_t Order[] = {
      R32G32B32A32_UINT, R32G32B32A32_SINT, R32G32B32_FLOAT, R32G32B32_UINT, R32G32B32_SINT,
      R16G16B16A16_FLOAT, R16G16B16A16_UNORM, R16G16B16A16_UINT, R16G16B16A16_SNORM, R16G16B16A16_SINT,
      R32G32_FLOAT, R32G32_UINT, R32G32_SINT, R10G10B10A2_UNORM, R10G10B10A2_UINT, R11G11B10_FLOAT,
      R8G8B8A8_UNORM, R8G8B8A8_UINT, R8G8B8A8_SNORM, R8G8B8A8_SINT,
      R16G16_FLOAT, R16G16_UNORM, R16G16_UINT, R16G16_SNORM, R16G16_SINT, R32_FLOAT, R32_UINT, R32_SINT,
      R8G8_UNORM, R8G8_UINT, R8G8_SNORM, R8G8_SINT, R16_FLOAT, R16_UNORM, R16_UINT, R16_SNORM, R16_SINT,
      R8_UNORM, R8_UINT, R8_SNORM, R8_SINT, B8G8R8A8_UNORM, B8G8R8X8_UNORM,
  };
  static_assert(sizeof(Order) / sizeof(Order[0]) == 43, "43 typed-fetch formats after the first");
  for (uint32_t Index = 0; Index < 43; ++Index) {
    if (Order[Index] == _F) return Index + 1;
  }
  return 0;
}

// Sizes are in bytes. The default covers the four-channel 32-bit formats, and also any code not
// listed, so 16 does not prove that a format is supported.
uint32_t TypedFetchElementSize(uint32_t _F) {
  switch (_F) {
    case R32G32B32_FLOAT: case R32G32B32_UINT: case R32G32B32_SINT: return 12;
    case R16G16B16A16_FLOAT: case R16G16B16A16_UNORM: case R16G16B16A16_UINT: case R16G16B16A16_SNORM:
    case R16G16B16A16_SINT: case R32G32_FLOAT: case R32G32_UINT: case R32G32_SINT:
      return 8;
    case R10G10B10A2_UNORM: case R10G10B10A2_UINT: case R11G11B10_FLOAT: case R8G8B8A8_UNORM: case R8G8B8A8_UINT:
    case R8G8B8A8_SNORM: case R8G8B8A8_SINT: case R16G16_FLOAT: case R16G16_UNORM: case R16G16_UINT:
    case R16G16_SNORM: case R16G16_SINT: case R32_FLOAT: case R32_UINT: case R32_SINT: case B8G8R8A8_UNORM:
    case B8G8R8X8_UNORM:
      return 4;
    case R8G8_UNORM: case R8G8_UINT: case R8G8_SNORM: case R8G8_SINT: case R16_FLOAT: case R16_UNORM: case R16_UINT:
    case R16_SNORM: case R16_SINT:
      return 2;
    case R8_UNORM: case R8_UINT: case R8_SNORM: case R8_SINT: return 1;
    default: return 16;
  }
}

// Both APIs list the eight comparisons in the same order, so an offset is enough: LESS_EQUAL is 4
// and gives 0x2503. Anything else, zero included, becomes the always-pass comparison.
uint32_t ToMantleCompare(uint32_t _C) { return _C >= 1 && _C <= 8 ? 0x2500 + (_C - 1) : 0x2507; }
// Same offset scheme, with keep as the fallback, so an unset operation leaves the stencil value
// alone.
uint32_t ToMantleStencilOp(uint32_t _Op) {
  return _Op >= D3D11_STENCIL_OP_KEEP && _Op <= D3D11_STENCIL_OP_DECR ? 0x2B00 + (_Op - 1) : 0x2B00;
}
// An operation outside 1 to 5 falls back to add.
uint32_t ToMantleBlendFunc(uint32_t _Op) { return _Op >= 1 && _Op <= 5 ? 0x2A00 + (_Op - 1) : 0x2A00; }

// The factors need a table because the two orders differ: D3D11 lists the destination alpha pair
// before the destination colour pair, Mantle after it. An unset factor (0) counts as zero, while
// an unknown one becomes one.
uint32_t ToMantleBlend(uint32_t _Blend, bool _bAlpha) {
  switch (_Blend) {
    case 0: case D3D11_BLEND_ZERO: return 0x2900;
    case D3D11_BLEND_ONE: return 0x2901;
    case D3D11_BLEND_SRC_COLOR: return 0x2902;
    case D3D11_BLEND_INV_SRC_COLOR: return 0x2903;
    case D3D11_BLEND_SRC_ALPHA: return 0x2906;
    case D3D11_BLEND_INV_SRC_ALPHA: return 0x2907;
    case D3D11_BLEND_DEST_ALPHA: return 0x2908;
    case D3D11_BLEND_INV_DEST_ALPHA: return 0x2909;
    case D3D11_BLEND_DEST_COLOR: return 0x2904;
    case D3D11_BLEND_INV_DEST_COLOR: return 0x2905;
    case D3D11_BLEND_SRC_ALPHA_SAT: return 0x290E;
    // D3D11 has one name for the constant factor; Mantle separates its colour from its alpha, so
    // the caller says which half of the equation this is.
    case D3D11_BLEND_BLEND_FACTOR: return _bAlpha ? 0x290C : 0x290A;
    case D3D11_BLEND_INV_BLEND_FACTOR: return _bAlpha ? 0x290D : 0x290B;
    case D3D11_BLEND_SRC1_COLOR: return 0x290F;
    case D3D11_BLEND_INV_SRC1_COLOR: return 0x2910;
    case D3D11_BLEND_SRC1_ALPHA: return 0x2911;
    case D3D11_BLEND_INV_SRC1_ALPHA: return 0x2912;
    default: return 0x2901;
  }
}

// Anything but front or back, including an unset value, culls nothing.
uint32_t ToMantleCull(uint32_t _Cull) {
  return _Cull == D3D11_CULL_FRONT ? 0x2701 : _Cull == D3D11_CULL_BACK ? 0x2702 : 0x2700;
}

uint32_t ToMantleFill(uint32_t _Fill) {
  return _Fill == D3D11_FILL_WIREFRAME ? 0x2601 : _Fill == D3D11_FILL_SOLID ? 0x2600 : 3;
}

// Clearing that bit lets a comparison filter share its plain filter's case: 0x95 becomes 0x15,
// linear throughout, and gives 0x2385. The comparison itself is not lost, since
// MakeMantleSamplerInfo passes it in compareFunc.
uint32_t ToMantleFilter(D3D11_FILTER _Filter) {
  // The comparison filters are the plain ones with 0x80 added.
  switch (_Filter & ~0x80u) {
    case D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR: return 0x2380;
    case D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT: return 0x2341;
    case D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR: return 0x2381;
    case D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT: return 0x2344;
    case D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR: return 0x2384;
    case D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT: return 0x2345;
    case D3D11_FILTER_MIN_MAG_MIP_LINEAR: return 0x2385;
    case D3D11_FILTER_ANISOTROPIC: return 0x238F;
    default: return 0x2340;  // point, and what is unknown
  }
}

// Unset or unknown modes also end up as clamp.
uint32_t ToMantleAddress(uint32_t _Address) {
  switch (_Address) {
    case D3D11_TEXTURE_ADDRESS_WRAP: return 0x2400;
    case D3D11_TEXTURE_ADDRESS_MIRROR: return 0x2401;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return 0x2403;
    default: return 0x2402;  // clamp, and border, which Mantle clamps to its border colour
  }
}
