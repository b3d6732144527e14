// The back end's tables over the engine's: the Direct3D formats of the engine's pixel formats, the
// mappings of the engine's state enumerations (the Mantle back end maps through the same ones),
// and the Direct3D descriptions of the engine's state initializers.
#pragma once

#include "CoreTypes.h"
#include "D3D11States.h"
#include "RHI.h"

// Writes the platform format of every row of GPixelFormats, and the block sizes where the
// Direct3D storage differs from the engine's.
void WriteD3D11PixelFormats();

// Engine value to Direct3D 11 value; what a table does not list maps to its fallback.
uint32_t MapTextureAddress(INT _Mode);     // wrap, clamp, mirror, border; else wrap
uint32_t MapFillMode(INT _Mode);           // 1 wireframe, else solid
uint32_t MapCullMode(INT _Mode);           // 1 back, 2 front, else none
uint32_t MapComparison(INT _Value);        // 1 to 7: value + 1 (less to always), else never
uint32_t MapBlendFactor(INT _Factor);      // 0 to 9: value + 1, else zero
uint32_t MapBlendOperation(INT _Op);       // 1 subtract, 2 min, 3 max, else add
uint32_t MapStencilOperation(INT _Op);     // the engine's order is Direct3D's: value + 1, else keep
uint32_t EngineCompareToD3D11(INT _Func);  // less ... never in the engine's order, always otherwise
// The sRGB variant of a format when the engine's sRGB flag is given; the format itself otherwise.
DXGI_FORMAT GetSrgbFormat(DXGI_FORMAT _Format, UBOOL _bSrgb);
// The engine's "A8R8G8B8" texels (blue first) into the device's red-first order, in place: Height
// rows of Width texels, _Pitch bytes apart.
void SwapRedAndBlue(BYTE* _Rows, UINT _Width, UINT _Height, UINT _Pitch);

// Sampler filter kinds beyond the engine's five: the two shadow-comparison samplers.
enum { D3D11SamplerKind_ShadowGreater = 5, D3D11SamplerKind_ShadowLessEqual = 6 };
// The sampler for a filter kind and addresses under the port's filtering setting
// (IPortServices::GetPortAnisotropy).
D3D11_SAMPLER_DESC MakeD3D11SamplerDesc(INT _FilterKind, INT _AddressU, INT _AddressV, INT _AddressW);
D3D11_BLEND_DESC MakeD3D11BlendDesc(const FBlendStateInitializerRHI& _Initializer);
D3D11_RASTERIZER_DESC MakeD3D11RasterizerDesc(const FRasterizerStateInitializerRHI& _Initializer);
// Only the depth fields are used of the first, only the stencil fields of the second.
D3D11_DEPTH_STENCIL_DESC MakeD3D11DepthDesc(const FDepthStateInitializerRHI& _Initializer);
D3D11_DEPTH_STENCIL_DESC MakeD3D11StencilDesc(const FStencilStateInitializerRHI& _Initializer);
