// The Mantle back end's render states: the state objects the engine creates (kept as Direct3D 11
// descriptions, as the Direct3D 11 back end builds them), the dynamic state objects of the port's
// quad drawing, samplers, and every translation from Direct3D 11 values to Mantle's.
#pragma once

#include <cstdint>

#include "D3D11States.h"
#include "Mantle.h"
#include "RHI.h"

// ---- state objects of the device table ----

class MantleRasterizerState final : public FRHIRasterizerState {
public:
  explicit MantleRasterizerState(const FRasterizerStateInitializerRHI& _Initializer);
  D3D11_RASTERIZER_DESC Desc;
};

// Only the depth fields of the description are used.
class MantleDepthState final : public FRHIDepthState {
public:
  explicit MantleDepthState(const FDepthStateInitializerRHI& _Initializer);
  D3D11_DEPTH_STENCIL_DESC Desc;
};

// Only the stencil fields of the description are used; the reference follows it.
class MantleStencilState final : public FRHIStencilState {
public:
  explicit MantleStencilState(const FStencilStateInitializerRHI& _Initializer);
  D3D11_DEPTH_STENCIL_DESC Desc;
  uint32_t StencilRef = 0;
};

// Alpha-to-coverage and independent blending off; only target 0 is filled.
class MantleBlendState final : public FRHIBlendState {
public:
  explicit MantleBlendState(const FBlendStateInitializerRHI& _Initializer);
  D3D11_BLEND_DESC Desc;
};

FRasterizerStateRHIRef CreateMantleRasterizerState(const FRasterizerStateInitializerRHI& _Initializer);
FDepthStateRHIRef CreateMantleDepthState(const FDepthStateInitializerRHI& _Initializer);
FStencilStateRHIRef CreateMantleStencilState(const FStencilStateInitializerRHI& _Initializer);
FBlendStateRHIRef CreateMantleBlendState(const FBlendStateInitializerRHI& _Initializer);

// ---- samplers ----

// The Mantle sampler of a Direct3D 11 sampler description.
GR_SAMPLER_CREATE_INFO MakeMantleSamplerInfo(const D3D11_SAMPLER_DESC& _Desc);
GR_RESULT CreateMantleSampler(GR_DEVICE _Device, const D3D11_SAMPLER_DESC& _Desc, GR_SAMPLER* _Out);

// ---- dynamic state objects ----

// The creation infos of a set; a null one leaves that object out.
struct DynamicStateInfos {
  const GR_RASTER_STATE_CREATE_INFO* Raster = nullptr;
  const GR_VIEWPORT_STATE_CREATE_INFO* Viewport = nullptr;
  const GR_DEPTH_STENCIL_STATE_CREATE_INFO* DepthStencil = nullptr;
  const GR_COLOR_BLEND_STATE_CREATE_INFO* ColorBlend = nullptr;
  const GR_MSAA_STATE_CREATE_INFO* Msaa = nullptr;
};

// Five optional state objects. Destroying the set hands each present object to the GPU memory
// manager's deferred destroy list: a command buffer in flight may still bind it.
struct DynamicStateSet {
  GR_STATE_OBJECT Viewport = 0;
  GR_STATE_OBJECT Raster = 0;
  GR_STATE_OBJECT ColorBlend = 0;
  GR_STATE_OBJECT DepthStencil = 0;
  GR_STATE_OBJECT Msaa = 0;

  DynamicStateSet() = default;
  DynamicStateSet(const DynamicStateSet&) = delete;
  DynamicStateSet& operator=(const DynamicStateSet&) = delete;
  ~DynamicStateSet();
  // Hands the objects on now and leaves the set empty.
  void Release();
};

// Creates the given objects in the order raster, viewport, depth-stencil, colour blend, MSAA and
// stops at the first failure, which it returns; the objects after it stay null.
GR_RESULT CreateDynamicStateSet(GR_DEVICE _Device, DynamicStateSet& _Set, const DynamicStateInfos& _Infos);
// Binds each present object: colour blend, rasterizer, viewport, depth-stencil, MSAA.
void BindDynamicStateSet(const DynamicStateSet& _Set, GR_CMD_BUFFER _CommandBuffer);
// A Mantle stencil face of a Direct3D 11 one.
GR_DEPTH_STENCIL_OP MakeStencilFaceOp(const D3D11_DEPTH_STENCILOP_DESC& _Face, uint8_t _Reference);

// Destroys the object once the frames that may still use it are done.
void MantleDeferredDestroy(GR_OBJECT _Object);

// ---- translation to Mantle values ----

// GR_FORMAT: channel format | numeric format << 16; 0 for a DXGI format Mantle has no form of.
GR_FORMAT ToMantleFormat(uint32_t _DxgiFormat);
// Writes the four swizzles (red, green, blue, alpha) of the format's channels; formats without a
// mapping leave _Out as the caller prepared it.
void ToMantleChannelMapping(uint32_t _DxgiFormat, GR_CHANNEL_MAPPING& _Out);
// The typed-fetch format index of the shader translator's typed buffer reads, and its element size.
uint32_t ToTypedFetchIndex(uint32_t _DxgiFormat);
uint32_t TypedFetchElementSize(uint32_t _DxgiFormat);
uint32_t ToMantleCompare(uint32_t _D3D11Comparison);
uint32_t ToMantleStencilOp(uint32_t _D3D11StencilOp);
uint32_t ToMantleBlendFunc(uint32_t _D3D11BlendOp);
uint32_t ToMantleBlend(uint32_t _D3D11Blend, bool _bAlpha);
uint32_t ToMantleCull(uint32_t _D3D11Cull);
uint32_t ToMantleFill(uint32_t _D3D11Fill);
uint32_t ToMantleFilter(D3D11_FILTER _D3D11Filter);
uint32_t ToMantleAddress(uint32_t _D3D11Address);
