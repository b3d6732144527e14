// Direct3D 11's state descriptions and their values, headless: what the back end fills to make
// blend, depth-stencil, rasterizer and sampler states.
#pragma once

#include <cstdint>

#include "D3D11.h"

// The enums supply the values and the structs below start from them, so a default-constructed
// description already means opaque color, a less-than depth test with depth writes, and no
// stencil. The enums are unscoped: values go into the uint32_t fields without a cast, and the
// compiler does not catch one from the wrong group.
enum : uint32_t {
  D3D11_FILTER_MIN_MAG_MIP_POINT = 0,
  D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
  D3D11_FILTER_ANISOTROPIC = 0x55,
  // 0x80 marks a comparison filter over the same sampling bits: 0x14 | 0x80 gives 0x94.
  D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80,
  D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT = 0x94,
};

enum : uint32_t {
  D3D11_TEXTURE_ADDRESS_WRAP = 1,
  D3D11_TEXTURE_ADDRESS_MIRROR = 2,
  D3D11_TEXTURE_ADDRESS_BORDER = 4,
};

enum : uint32_t {
  D3D11_COMPARISON_LESS = 2,
  D3D11_COMPARISON_EQUAL = 3,
  D3D11_COMPARISON_LESS_EQUAL = 4,
  D3D11_COMPARISON_GREATER = 5,
  D3D11_COMPARISON_NOT_EQUAL = 6,
  D3D11_COMPARISON_GREATER_EQUAL = 7,
  D3D11_COMPARISON_ALWAYS = 8,
};

// Fill and cull values overlap (wireframe and cull-front are both 2), so only the field tells them
// apart.
enum : uint32_t {
  D3D11_FILL_WIREFRAME = 2,
  D3D11_CULL_NONE = 1,
  D3D11_CULL_FRONT = 2,
};

enum : uint32_t {
  D3D11_BLEND_ZERO = 1,
  D3D11_BLEND_ONE = 2,
  D3D11_BLEND_SRC_ALPHA = 5,
  D3D11_BLEND_INV_SRC_ALPHA = 6,
  D3D11_BLEND_INV_DEST_COLOR = 10,
  D3D11_BLEND_OP_ADD = 1,
  D3D11_BLEND_OP_SUBTRACT = 2,
  D3D11_BLEND_OP_MIN = 4,
  D3D11_BLEND_OP_MAX = 5,
  D3D11_COLOR_WRITE_ENABLE_ALL = 15,
};

enum : uint32_t {
  D3D11_STENCIL_OP_KEEP = 1,
  D3D11_DEPTH_WRITE_MASK_ZERO = 0,
  D3D11_DEPTH_WRITE_MASK_ALL = 1,
};

// Each sRGB value is its typeless one plus 2, as 70 and 72.
enum : uint32_t {
  DXGI_FORMAT_BC1_TYPELESS = 70,
  DXGI_FORMAT_BC1_UNORM_SRGB = 72,
  DXGI_FORMAT_BC2_TYPELESS = 73,
  DXGI_FORMAT_BC2_UNORM_SRGB = 75,
  DXGI_FORMAT_BC3_TYPELESS = 76,
  DXGI_FORMAT_BC3_UNORM_SRGB = 78,
  DXGI_FORMAT_BC7_TYPELESS = 97,
  DXGI_FORMAT_BC7_UNORM_SRGB = 99,
};

struct D3D11_RENDER_TARGET_BLEND_DESC {
  bool BlendEnable = false;
  // Source times one plus destination times zero: enabling blending alone still overwrites the
  // target.
  uint32_t SrcBlend = D3D11_BLEND_ONE;
  uint32_t DestBlend = D3D11_BLEND_ZERO;
  uint32_t BlendOp = D3D11_BLEND_OP_ADD;
  uint32_t SrcBlendAlpha = D3D11_BLEND_ONE;
  uint32_t DestBlendAlpha = D3D11_BLEND_ZERO;
  uint32_t BlendOpAlpha = D3D11_BLEND_OP_ADD;
  uint8_t RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
};

struct D3D11_BLEND_DESC {
  bool AlphaToCoverageEnable = false;
  // While false, Direct3D 11 applies RenderTarget[0] to all targets and ignores the other seven.
  bool IndependentBlendEnable = false;
  D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

struct D3D11_DEPTH_STENCILOP_DESC {
  uint32_t StencilFailOp = D3D11_STENCIL_OP_KEEP;
  uint32_t StencilDepthFailOp = D3D11_STENCIL_OP_KEEP;
  uint32_t StencilPassOp = D3D11_STENCIL_OP_KEEP;
  uint32_t StencilFunc = D3D11_COMPARISON_ALWAYS;
};

struct D3D11_DEPTH_STENCIL_DESC {
  bool DepthEnable = true;
  uint32_t DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  // Equal depth fails, so redrawing the same geometry needs LESS_EQUAL or EQUAL.
  uint32_t DepthFunc = D3D11_COMPARISON_LESS;
  bool StencilEnable = false;
  uint8_t StencilReadMask = 0xff;
  uint8_t StencilWriteMask = 0xff;
  D3D11_DEPTH_STENCILOP_DESC FrontFace;
  D3D11_DEPTH_STENCILOP_DESC BackFace;
};
