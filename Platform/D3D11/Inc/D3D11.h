// Direct3D 11, headless: devices, their immediate contexts and the objects they make, in the shapes
// the port's device creation and present pass use.
//
// There is no GPU. A device keeps what it was asked to make (textures, views, buffers with their
// bytes, shaders, states, queries) and its context keeps the state bound to it; while a test
// records draws (FD3D11DrawRecorder) every draw is recorded with the state it drew with
// (FD3D11DrawRecord), so the test sees what would reach the screen. What the machine's graphics hardware can do (its highest feature level, its format
// support, how long the GPU stays busy) and where creation fails are the machine's settings
// (FD3D11Machine), which tests change.
//
// The runtime is the system's "d3d11.dll" (RegisterD3D11Runtime). Objects are reference-counted
// (WinDxgi.h's IDXGIObject): the one who got an object from a Create... or Get... call owns one
// reference. Views hold their resource, a context holds what is bound to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WinDxgi.h"
#include "WinModules.h"

enum D3D_FEATURE_LEVEL : uint32_t {
  D3D_FEATURE_LEVEL_9_1 = 0x9100,
  D3D_FEATURE_LEVEL_9_2 = 0x9200,
  D3D_FEATURE_LEVEL_9_3 = 0x9300,
  D3D_FEATURE_LEVEL_10_0 = 0xa000,
  D3D_FEATURE_LEVEL_10_1 = 0xa100,
  D3D_FEATURE_LEVEL_11_0 = 0xb000,
};

enum D3D_DRIVER_TYPE : uint32_t {
  D3D_DRIVER_TYPE_UNKNOWN = 0,  // the adapter given
  D3D_DRIVER_TYPE_HARDWARE = 1,
};

inline constexpr uint32_t D3D11_SDK_VERSION = 7;

enum : int32_t {
  S_FALSE = 1,
  DXGI_ERROR_UNSUPPORTED = (int32_t)0x887A0004u,
};

enum : uint32_t {
  D3D11_FORMAT_SUPPORT_TEXTURE2D = 0x20,
  D3D11_FORMAT_SUPPORT_SHADER_SAMPLE = 0x100,
  D3D11_FORMAT_SUPPORT_RENDER_TARGET = 0x4000,
  D3D11_FORMAT_SUPPORT_BLENDABLE = 0x8000,
};

enum : uint32_t {
  D3D11_USAGE_DEFAULT = 0,
  D3D11_USAGE_IMMUTABLE = 1,
  D3D11_USAGE_DYNAMIC = 2,
  D3D11_USAGE_STAGING = 3,  // CPU copies only: no bind flags, mapped with READ and WRITE
};

enum : uint32_t {
  D3D11_BIND_VERTEX_BUFFER = 0x1,
  D3D11_BIND_INDEX_BUFFER = 0x2,
  D3D11_BIND_CONSTANT_BUFFER = 0x4,
  D3D11_BIND_SHADER_RESOURCE = 0x8,
  D3D11_BIND_RENDER_TARGET = 0x20,
  D3D11_BIND_DEPTH_STENCIL = 0x40,
  D3D11_BIND_UNORDERED_ACCESS = 0x80,
};

enum : uint32_t {
  D3D11_CPU_ACCESS_WRITE = 0x10000,
  D3D11_CPU_ACCESS_READ = 0x20000,
};

// ---- objects ----

class ID3D11DeviceChild : public IDXGIObject {};

enum D3D11_RESOURCE_DIMENSION : uint32_t {
  D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
  D3D11_RESOURCE_DIMENSION_BUFFER = 1,
  D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
  D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

class ID3D11Resource : public ID3D11DeviceChild {
 public:
  virtual void GetType(D3D11_RESOURCE_DIMENSION* Dimension) = 0;
};

struct D3D11_TEXTURE2D_DESC {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t MipLevels = 1;
  uint32_t ArraySize = 1;
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  DXGI_SAMPLE_DESC SampleDesc;
  uint32_t Usage = D3D11_USAGE_DEFAULT;
  uint32_t BindFlags = 0;
  uint32_t CPUAccessFlags = 0;
  uint32_t MiscFlags = 0;
};

class ID3D11Texture2D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE2D_DESC* Desc) = 0;
  // A subresource's bytes as the GPU holds them now, tightly packed rows of blocks (empty until
  // something wrote it); for tests.
  virtual std::vector<uint8_t> GetSubresourceContents(uint32_t Subresource) = 0;
};

struct D3D11_TEXTURE3D_DESC {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Depth = 0;
  uint32_t MipLevels = 1;
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t Usage = D3D11_USAGE_DEFAULT;
  uint32_t BindFlags = 0;
  uint32_t CPUAccessFlags = 0;
  uint32_t MiscFlags = 0;
};

class ID3D11Texture3D : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_TEXTURE3D_DESC* Desc) = 0;
  // A mip's slices as the GPU holds them, each of tightly packed rows of blocks; for tests.
  virtual std::vector<uint8_t> GetSubresourceContents(uint32_t Subresource) = 0;
};

struct D3D11_BUFFER_DESC {
  uint32_t ByteWidth = 0;
  uint32_t Usage = D3D11_USAGE_DEFAULT;
  uint32_t BindFlags = 0;
  uint32_t CPUAccessFlags = 0;
  uint32_t MiscFlags = 0;
  uint32_t StructureByteStride = 0;
};

class ID3D11Buffer : public ID3D11Resource {
 public:
  virtual void GetDesc(D3D11_BUFFER_DESC* Desc) = 0;
  // The buffer's bytes as the GPU would read them now; for tests.
  virtual std::vector<uint8_t> GetContents() = 0;
};

enum : uint32_t {
  D3D11_RTV_DIMENSION_TEXTURE2D = 4,
  D3D11_RTV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_RTV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_SRV_DIMENSION_TEXTURE2DMS = 6,
  D3D11_SRV_DIMENSION_TEXTURE2D = 4,
  D3D11_SRV_DIMENSION_TEXTURE2DARRAY = 5,
  D3D11_SRV_DIMENSION_TEXTURE3D = 8,
  D3D11_SRV_DIMENSION_TEXTURECUBE = 9,
  D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4,  // a texture of six slices, the cube's faces
};

struct D3D11_RENDER_TARGET_VIEW_DESC {
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
  uint32_t MipSlice = 0;
  // Of a D3D11_RTV_DIMENSION_TEXTURE2DARRAY view.
  uint32_t FirstArraySlice = 0;
  uint32_t ArraySize = 1;
};

struct D3D11_SHADER_RESOURCE_VIEW_DESC {
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  uint32_t MostDetailedMip = 0;
  uint32_t MipLevels = 1;
};

class ID3D11View : public ID3D11DeviceChild {
 public:
  // A reference to the viewed resource.
  virtual void GetResource(ID3D11Resource** Resource) = 0;
};

class ID3D11RenderTargetView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* Desc) = 0;
};

class ID3D11ShaderResourceView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* Desc) = 0;
};

enum : uint32_t {
  D3D11_DSV_DIMENSION_TEXTURE2D = 3,
  D3D11_DSV_DIMENSION_TEXTURE2DMS = 5,
  D3D11_DSV_DIMENSION_TEXTURE2DARRAY = 4,
  D3D11_DSV_READ_ONLY_DEPTH = 0x1,
  D3D11_DSV_READ_ONLY_STENCIL = 0x2,
  D3D11_CLEAR_DEPTH = 0x1,
  D3D11_CLEAR_STENCIL = 0x2,
};

// Of a texture made with D3D11_BIND_DEPTH_STENCIL, in a depth format (DXGI_FORMAT_D32_FLOAT,
// _D24_UNORM_S8_UINT, _D16_UNORM) of the texture's family.
struct D3D11_DEPTH_STENCIL_VIEW_DESC {
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
  uint32_t Flags = 0;  // D3D11_DSV_READ_ONLY_... bits
  uint32_t MipSlice = 0;
  // Of a D3D11_DSV_DIMENSION_TEXTURE2DARRAY view.
  uint32_t FirstArraySlice = 0;
  uint32_t ArraySize = 1;
};

class ID3D11DepthStencilView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* Desc) = 0;
};

class ID3D11VertexShader : public ID3D11DeviceChild {};
class ID3D11PixelShader : public ID3D11DeviceChild {};
class ID3D11HullShader : public ID3D11DeviceChild {};
class ID3D11DomainShader : public ID3D11DeviceChild {};
class ID3D11ComputeShader : public ID3D11DeviceChild {};

enum : uint32_t {
  D3D11_UAV_DIMENSION_TEXTURE2D = 4,
};

// Of a texture made with D3D11_BIND_UNORDERED_ACCESS, in a format of its family.
struct D3D11_UNORDERED_ACCESS_VIEW_DESC {
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
  uint32_t MipSlice = 0;
};

class ID3D11UnorderedAccessView : public ID3D11View {
 public:
  virtual void GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* Desc) = 0;
};
class ID3D11InputLayout : public ID3D11DeviceChild {};
class ID3D11SamplerState : public ID3D11DeviceChild {};
class ID3D11RasterizerState : public ID3D11DeviceChild {};
class ID3D11BlendState : public ID3D11DeviceChild {};
class ID3D11DepthStencilState : public ID3D11DeviceChild {};
// Their descriptions are D3D11States.h's.
struct D3D11_BLEND_DESC;
struct D3D11_DEPTH_STENCIL_DESC;
class ID3D11Asynchronous : public ID3D11DeviceChild {};
class ID3D11Query : public ID3D11Asynchronous {};
// The commands a deferred context recorded, as FinishCommandList made them; executed on the
// immediate context as often as wanted.
class ID3D11CommandList : public ID3D11DeviceChild {};

enum : uint32_t {
  D3D11_INPUT_PER_VERTEX_DATA = 0,
  D3D11_INPUT_PER_INSTANCE_DATA = 1,
};

struct D3D11_INPUT_ELEMENT_DESC {
  const char* SemanticName = nullptr;
  uint32_t SemanticIndex = 0;
  DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
  uint32_t InputSlot = 0;
  uint32_t AlignedByteOffset = 0;
  uint32_t InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
  uint32_t InstanceDataStepRate = 0;
};

enum : uint32_t {
  D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
  D3D11_TEXTURE_ADDRESS_CLAMP = 3,
  D3D11_COMPARISON_NEVER = 1,
  D3D11_FILL_SOLID = 3,
  D3D11_CULL_BACK = 3,
};

struct D3D11_SAMPLER_DESC {
  uint32_t Filter = 0;
  uint32_t AddressU = 0;
  uint32_t AddressV = 0;
  uint32_t AddressW = 0;
  float MipLODBias = 0.0f;
  uint32_t MaxAnisotropy = 0;
  uint32_t ComparisonFunc = 0;
  float BorderColor[4] = {};
  float MinLOD = 0.0f;
  float MaxLOD = 0.0f;
};

struct D3D11_RASTERIZER_DESC {
  uint32_t FillMode = 0;
  uint32_t CullMode = 0;
  bool FrontCounterClockwise = false;
  int32_t DepthBias = 0;
  float DepthBiasClamp = 0.0f;
  float SlopeScaledDepthBias = 0.0f;
  bool DepthClipEnable = false;
  bool ScissorEnable = false;
  bool MultisampleEnable = false;
  bool AntialiasedLineEnable = false;
};

enum : uint32_t {
  D3D11_QUERY_EVENT = 0,
  D3D11_QUERY_OCCLUSION = 2,  // GetData answers the samples that passed, 64-bit
};

struct D3D11_QUERY_DESC {
  uint32_t Query = D3D11_QUERY_EVENT;
  uint32_t MiscFlags = 0;
};

struct D3D11_SUBRESOURCE_DATA {
  const void* pSysMem = nullptr;
  uint32_t SysMemPitch = 0;
  uint32_t SysMemSlicePitch = 0;
};

enum : uint32_t {
  D3D11_MAP_READ = 1,
  D3D11_MAP_WRITE = 2,
  D3D11_MAP_READ_WRITE = 3,
  D3D11_MAP_WRITE_DISCARD = 4,
  D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

// A region of a resource: left, top and front included, right, bottom and back excluded.
struct D3D11_BOX {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t front = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;
  uint32_t back = 1;
};

struct D3D11_MAPPED_SUBRESOURCE {
  void* pData = nullptr;
  uint32_t RowPitch = 0;
  uint32_t DepthPitch = 0;
};

struct D3D11_RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct D3D11_VIEWPORT {
  float TopLeftX = 0.0f;
  float TopLeftY = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  float MinDepth = 0.0f;
  float MaxDepth = 0.0f;
};

enum D3D11_PRIMITIVE_TOPOLOGY : uint32_t {
  D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
  D3D11_PRIMITIVE_TOPOLOGY_LINELIST = 2,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
  D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
  D3D11_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST = 35,
};

// Index formats (DXGI's values).
enum : uint32_t {
  DXGI_FORMAT_R32_UINT = 42,
  DXGI_FORMAT_R16_UINT = 57,
};

// ---- the context ----

enum D3D11_DEVICE_CONTEXT_TYPE : uint32_t {
  D3D11_DEVICE_CONTEXT_IMMEDIATE = 0,
  D3D11_DEVICE_CONTEXT_DEFERRED = 1,
};

// A deferred context keeps its own state as the immediate one does, but what reaches the GPU (draws,
// clears, copies, buffer updates, query ends) is recorded with the state it was issued under and
// only happens when the finished command list is executed on the immediate context. Maps of
// dynamic buffers (D3D11_MAP_WRITE_DISCARD only) write the buffer at once.
class ID3D11DeviceContext : public ID3D11DeviceChild {
 public:
  virtual D3D11_DEVICE_CONTEXT_TYPE GetType() = 0;
  // Deferred contexts only (DXGI_ERROR_INVALID_CALL on the immediate one): hands out what was
  // recorded since the last finish as a command list; without RestoreDeferredContextState the
  // context's state is cleared.
  virtual HRESULT FinishCommandList(bool RestoreDeferredContextState, ID3D11CommandList** CommandList) = 0;
  // The immediate context only (nothing elsewhere): runs a command list's commands in order; then
  // the context's state is the one it had (RestoreContextState) or cleared.
  virtual void ExecuteCommandList(ID3D11CommandList* CommandList, bool RestoreContextState) = 0;
  virtual void VSSetShader(ID3D11VertexShader* Shader, void* const* ClassInstances, uint32_t NumClassInstances) = 0;
  virtual void PSSetShader(ID3D11PixelShader* Shader, void* const* ClassInstances, uint32_t NumClassInstances) = 0;
  virtual void HSSetShader(ID3D11HullShader* Shader, void* const* ClassInstances, uint32_t NumClassInstances) = 0;
  virtual void DSSetShader(ID3D11DomainShader* Shader, void* const* ClassInstances, uint32_t NumClassInstances) = 0;
  // The compute stage: its shader, slot 0's resource view, unordered-access view and constant
  // buffer are what a dispatch records.
  virtual void CSSetShader(ID3D11ComputeShader* Shader, void* const* ClassInstances, uint32_t NumClassInstances) = 0;
  virtual void CSSetShaderResources(uint32_t StartSlot, uint32_t NumViews, ID3D11ShaderResourceView* const* Views) = 0;
  virtual void CSSetUnorderedAccessViews(uint32_t StartSlot, uint32_t NumViews,
                                         ID3D11UnorderedAccessView* const* Views, const uint32_t* InitialCounts) = 0;
  virtual void CSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) = 0;
  virtual void Dispatch(uint32_t GroupsX, uint32_t GroupsY, uint32_t GroupsZ) = 0;
  virtual void PSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) = 0;
  virtual void VSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) = 0;
  virtual void HSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) = 0;
  virtual void DSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) = 0;
  virtual void PSSetShaderResources(uint32_t StartSlot, uint32_t NumViews, ID3D11ShaderResourceView* const* Views) = 0;
  virtual void PSSetSamplers(uint32_t StartSlot, uint32_t NumSamplers, ID3D11SamplerState* const* Samplers) = 0;
  virtual void IASetInputLayout(ID3D11InputLayout* Layout) = 0;
  virtual void IASetVertexBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers,
                                  const uint32_t* Strides, const uint32_t* Offsets) = 0;
  virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) = 0;
  virtual void IASetIndexBuffer(ID3D11Buffer* Buffer, uint32_t Format, uint32_t Offset) = 0;
  virtual void OMSetRenderTargets(uint32_t NumViews, ID3D11RenderTargetView* const* Views,
                                  ID3D11DepthStencilView* DepthStencil) = 0;
  virtual void RSSetViewports(uint32_t NumViewports, const D3D11_VIEWPORT* Viewports) = 0;
  virtual void RSGetViewports(uint32_t* NumViewports, D3D11_VIEWPORT* Viewports) = 0;
  virtual void RSSetScissorRects(uint32_t NumRects, const D3D11_RECT* Rects) = 0;
  virtual void RSGetScissorRects(uint32_t* NumRects, D3D11_RECT* Rects) = 0;
  virtual void RSSetState(ID3D11RasterizerState* State) = 0;
  virtual void OMSetBlendState(ID3D11BlendState* State, const float BlendFactor[4], uint32_t SampleMask) = 0;
  virtual void OMSetDepthStencilState(ID3D11DepthStencilState* State, uint32_t StencilRef) = 0;
  // Copies one resource into another of its kind, size and format family.
  virtual void CopyResource(ID3D11Resource* Destination, ID3D11Resource* Source) = 0;
  // Fills a render target with one colour.
  virtual void ClearRenderTargetView(ID3D11RenderTargetView* View, const float Color[4]) = 0;
  // Fills a depth target's depth (D3D11_CLEAR_DEPTH) and stencil (D3D11_CLEAR_STENCIL).
  virtual void ClearDepthStencilView(ID3D11DepthStencilView* View, uint32_t ClearFlags, float Depth,
                                     uint8_t Stencil) = 0;
  virtual void Draw(uint32_t VertexCount, uint32_t StartVertex) = 0;
  virtual void DrawIndexed(uint32_t IndexCount, uint32_t StartIndex, int32_t BaseVertex) = 0;
  virtual void DrawInstanced(uint32_t VertexCount, uint32_t InstanceCount, uint32_t StartVertex,
                             uint32_t StartInstance) = 0;
  virtual void DrawIndexedInstanced(uint32_t IndexCount, uint32_t InstanceCount, uint32_t StartIndex,
                                    int32_t BaseVertex, uint32_t StartInstance) = 0;
  // Copies a box of a subresource (null: the whole of it) into another texture's subresource at
  // (X, Y); formats of one family, the box clipped to both. Texture subresources are mip + slice x
  // the texture's mip count.
  virtual void CopySubresourceRegion(ID3D11Resource* Destination, uint32_t DestinationSubresource, uint32_t X,
                                     uint32_t Y, uint32_t Z, ID3D11Resource* Source, uint32_t SourceSubresource,
                                     const D3D11_BOX* SourceBox) = 0;
  // A multisampled subresource averaged into a single-sampled one of the same size, in Format (of
  // both textures' family).
  virtual void ResolveSubresource(ID3D11Resource* Destination, uint32_t DestinationSubresource, ID3D11Resource* Source,
                                  uint32_t SourceSubresource, DXGI_FORMAT Format) = 0;
  // Only whole dynamic buffers, with D3D11_MAP_WRITE_DISCARD (emptied) or _NO_OVERWRITE (as
  // they are); several at once. The mapping is the buffer's own memory, written as it is.
  // Textures: a staging texture's subresource with READ, WRITE or READ_WRITE as its CPU access
  // allows (its bytes as they are), a dynamic texture's with WRITE_DISCARD (emptied); rows at the
  // mapping's RowPitch, written to the texture at the Unmap. One mapping of a subresource at a time.
  virtual HRESULT Map(ID3D11Resource* Resource, uint32_t Subresource, uint32_t MapType, uint32_t MapFlags,
                      D3D11_MAPPED_SUBRESOURCE* Mapped) = 0;
  virtual void Unmap(ID3D11Resource* Resource, uint32_t Subresource) = 0;
  // Replaces a default-usage buffer's bytes, or a default texture's subresource (rows at RowPitch);
  // with a box (a D3D11_BOX, in texels, whole blocks), only that part of the subresource.
  virtual void UpdateSubresource(ID3D11Resource* Resource, uint32_t Subresource, const void* Box, const void* Data,
                                 uint32_t RowPitch, uint32_t DepthPitch) = 0;
  virtual void Begin(ID3D11Asynchronous* Query) = 0;
  virtual void End(ID3D11Asynchronous* Query) = 0;
  // S_OK once the GPU reached the query's end, S_FALSE before.
  virtual HRESULT GetData(ID3D11Asynchronous* Query, void* Data, uint32_t Size, uint32_t Flags) = 0;
  // Unbinds everything.
  virtual void ClearState() = 0;
  virtual void Flush() = 0;
};

// ---- the device ----

class ID3D11Device : public IDXGIDevice {
 public:
  virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                               ID3D11Buffer** Buffer) = 0;
  // Initial, when given, holds one entry per subresource.
  virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                                  ID3D11Texture2D** Texture) = 0;
  // Initial, when given, holds one entry per mip.
  // The quality levels a texture of Format may have with SampleCount samples (0: that count is
  // not supported); counts are supported up to the machine's MaxSampleCount, powers of two.
  virtual HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, uint32_t SampleCount, uint32_t* NumQualityLevels) = 0;
  virtual HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                                  ID3D11Texture3D** Texture) = 0;
  // Desc null: the resource's own format. A format of another family than the texture's (a typed
  // view of a typeless texture is of its family) fails.
  virtual HRESULT CreateShaderResourceView(ID3D11Resource* Resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* Desc,
                                           ID3D11ShaderResourceView** View) = 0;
  virtual HRESULT CreateRenderTargetView(ID3D11Resource* Resource, const D3D11_RENDER_TARGET_VIEW_DESC* Desc,
                                         ID3D11RenderTargetView** View) = 0;
  virtual HRESULT CreateDepthStencilView(ID3D11Resource* Resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* Desc,
                                         ID3D11DepthStencilView** View) = 0;
  virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* Elements, uint32_t NumElements,
                                    const void* ShaderBytecode, size_t BytecodeLength, ID3D11InputLayout** Layout) = 0;
  // Bytecode of the D3DX compiler's (D3DX11.h) for that stage; anything else is E_INVALIDARG.
  virtual HRESULT CreateVertexShader(const void* Bytecode, size_t Length, void* ClassLinkage,
                                     ID3D11VertexShader** Shader) = 0;
  virtual HRESULT CreatePixelShader(const void* Bytecode, size_t Length, void* ClassLinkage,
                                    ID3D11PixelShader** Shader) = 0;
  virtual HRESULT CreateHullShader(const void* Bytecode, size_t Length, void* ClassLinkage,
                                   ID3D11HullShader** Shader) = 0;
  virtual HRESULT CreateDomainShader(const void* Bytecode, size_t Length, void* ClassLinkage,
                                     ID3D11DomainShader** Shader) = 0;
  virtual HRESULT CreateComputeShader(const void* Bytecode, size_t Length, void* ClassLinkage,
                                      ID3D11ComputeShader** Shader) = 0;
  virtual HRESULT CreateUnorderedAccessView(ID3D11Resource* Resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* Desc,
                                            ID3D11UnorderedAccessView** View) = 0;
  virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* Desc, ID3D11SamplerState** State) = 0;
  virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* Desc, ID3D11RasterizerState** State) = 0;
  virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* Desc, ID3D11BlendState** State) = 0;
  virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* Desc, ID3D11DepthStencilState** State) = 0;
  virtual HRESULT CreateQuery(const D3D11_QUERY_DESC* Desc, ID3D11Query** Query) = 0;
  virtual HRESULT CheckFormatSupport(DXGI_FORMAT Format, uint32_t* Support) = 0;
  virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
  // A reference to the device's one immediate context.
  virtual void GetImmediateContext(ID3D11DeviceContext** Context) = 0;
  // A new deferred context (flags must be 0).
  virtual HRESULT CreateDeferredContext(uint32_t ContextFlags, ID3D11DeviceContext** Context) = 0;
};

// A device on the adapter (driver type D3D_DRIVER_TYPE_UNKNOWN) at the first of the feature levels
// the hardware offers, with its context. DXGI_ERROR_UNSUPPORTED when the hardware offers none of
// them, E_INVALIDARG for another SDK version or an adapter with another driver type, E_FAIL when
// the machine refuses devices. A device on an AMD adapter loads the vendor's driver "atidxx64.dll"
// while it lives, when the machine has it (a registered stand-in, GpuVendor's).
HRESULT D3D11CreateDevice(IDXGIAdapter* Adapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, uint32_t Flags,
                          const D3D_FEATURE_LEVEL* FeatureLevels, uint32_t NumFeatureLevels, uint32_t SDKVersion,
                          ID3D11Device** Device, D3D_FEATURE_LEVEL* FeatureLevel, ID3D11DeviceContext** Context);
typedef HRESULT (*PFN_D3D11_CREATE_DEVICE)(IDXGIAdapter*, D3D_DRIVER_TYPE, HMODULE, uint32_t,
                                           const D3D_FEATURE_LEVEL*, uint32_t, uint32_t, ID3D11Device**,
                                           D3D_FEATURE_LEVEL*, ID3D11DeviceContext**);

// ---- the machine and what was asked of it ----

// Kinds of creation a machine can be made to refuse, one bit each.
enum : uint32_t {
  D3D11Fail_Texture2D = 1u << 0,
  D3D11Fail_RenderTargetView = 1u << 1,
  D3D11Fail_ShaderResourceView = 1u << 2,
  D3D11Fail_Buffer = 1u << 3,
  D3D11Fail_VertexShader = 1u << 4,
  D3D11Fail_PixelShader = 1u << 5,
  D3D11Fail_InputLayout = 1u << 6,
  D3D11Fail_SamplerState = 1u << 7,
  D3D11Fail_RasterizerState = 1u << 8,
  D3D11Fail_Query = 1u << 9,
  D3D11Fail_SwapChainBuffer = 1u << 10,
};

struct FD3D11Machine {
  D3D_FEATURE_LEVEL MaxFeatureLevel = D3D_FEATURE_LEVEL_11_0;
  bool bDevicesRefused = false;  // D3D11CreateDevice fails
  // Devices still made before the machine refuses; negative: no limit.
  int32_t DevicesLeft = -1;
  bool bRgba16Blendable = true;  // DXGI_FORMAT_R16G16B16A16_UNORM blends as a render target
  uint32_t FailingCreations = 0;  // D3D11Fail_... bits
  // How many polls of an event query answer S_FALSE after its End (the GPU is busy that long);
  // negative: it never finishes.
  int32_t BusyPolls = 0;
  // Not S_OK: the device was removed, and every poll of a query answers this (DXGI_ERROR_DEVICE_...).
  HRESULT DeviceRemovedReason = 0;
  // The samples every occlusion query counts between its Begin and End.
  uint64_t OcclusionSamples = 0;
  // The largest sample count of a multisampled texture (counts of powers of two up to it).
  uint32_t MaxSampleCount = 8;
};
void SetD3D11Machine(const FD3D11Machine& Machine);
FD3D11Machine GetD3D11Machine();

// What devices were asked, over all of them since the last reset.
struct FD3D11Counters {
  uint32_t DevicesCreated = 0;
  uint32_t DevicesAlive = 0;
  uint32_t ObjectsAlive = 0;  // textures, views, buffers, shaders, states, queries
  uint32_t Texture2DCreated = 0;
  uint32_t Texture3DCreated = 0;
  uint32_t ViewsCreated = 0;
  uint32_t ShadersCreated = 0;
  uint32_t QueriesCreated = 0;
  uint32_t Draws = 0;
  uint32_t QueryPolls = 0;
  uint32_t Clears = 0;  // render-target clears
  uint32_t DepthClears = 0;  // depth-stencil clears
  uint32_t Copies = 0;  // resource copies
  uint32_t Resolves = 0;  // ResolveSubresource calls that resolved
  uint32_t InputLayoutsCreated = 0;
  uint32_t DeferredContextsCreated = 0;
  uint32_t CommandListsFinished = 0;
  uint32_t CommandListsExecuted = 0;
  uint32_t Maps = 0;  // successful Map calls, buffers and textures
  uint32_t SubresourceCopies = 0;  // CopySubresourceRegion calls that copied
};
FD3D11Counters GetD3D11Counters();
// The description of the last 2D texture a device made since the last reset; for tests.
D3D11_TEXTURE2D_DESC GetD3D11LastTexture2DDesc();

// One draw, with what was bound when it was made. Pointers only identify the objects (they may be
// gone since).
struct FD3D11DrawRecord {
  const ID3D11RenderTargetView* RenderTarget = nullptr;
  uint32_t NumRenderTargets = 0;
  const ID3D11DepthStencilView* DepthStencilView = nullptr;
  const ID3D11VertexShader* VertexShader = nullptr;
  const ID3D11PixelShader* PixelShader = nullptr;
  const ID3D11HullShader* HullShader = nullptr;
  const ID3D11DomainShader* DomainShader = nullptr;
  const ID3D11ShaderResourceView* ShaderResource = nullptr;  // pixel-shader slot 0
  const ID3D11SamplerState* Sampler = nullptr;               // slot 0
  const ID3D11RasterizerState* Rasterizer = nullptr;
  const ID3D11BlendState* Blend = nullptr;
  const ID3D11DepthStencilState* DepthStencil = nullptr;
  uint32_t StencilRef = 0;
  const ID3D11InputLayout* InputLayout = nullptr;
  D3D11_PRIMITIVE_TOPOLOGY Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  D3D11_VIEWPORT Viewport;  // viewport 0
  uint32_t VertexCount = 0;  // the index count of an indexed draw
  uint32_t StartVertex = 0;
  uint32_t InstanceCount = 1;
  bool bIndexed = false;
  uint32_t IndexFormat = 0;  // DXGI_FORMAT_R16_UINT or _R32_UINT for an indexed draw
  std::vector<uint8_t> Vertices;        // vertex buffer 0 from its offset, as drawn
  std::vector<uint8_t> PixelConstants;  // pixel-shader constant buffer 0, as drawn
  bool bFromCommandList = false;        // recorded on a deferred context, drawn by its command list
};
// One compute dispatch, with the compute stage's slot 0 as bound then.
struct FD3D11DispatchRecord {
  const ID3D11ComputeShader* Shader = nullptr;
  const ID3D11ShaderResourceView* ShaderResource = nullptr;
  const ID3D11UnorderedAccessView* UnorderedAccess = nullptr;
  std::vector<uint8_t> Constants;  // the constant buffer's bytes, as dispatched
  uint32_t GroupsX = 0, GroupsY = 0, GroupsZ = 0;
};
bool GetD3D11Dispatches(ID3D11DeviceContext* Context, std::vector<FD3D11DispatchRecord>* Dispatches);

// Draws are recorded only while a recorder lives (a test makes one before the draws it reads);
// without one a context keeps none, however long it draws. The counters count every draw.
class FD3D11DrawRecorder {
 public:
  FD3D11DrawRecorder();
  ~FD3D11DrawRecorder();
  FD3D11DrawRecorder(const FD3D11DrawRecorder&) = delete;
  FD3D11DrawRecorder& operator=(const FD3D11DrawRecorder&) = delete;
};
// The draws of a context recorded since it was made or its record was emptied; false for an object
// that is not one of this layer's contexts.
bool GetD3D11Draws(ID3D11DeviceContext* Context, std::vector<FD3D11DrawRecord>* Draws);
// The constant buffer bound to a stage's slot of a context (0 vertex, 1 pixel, 2 hull, 3 domain;
// slots 0 to 13), without a reference; null when none is or the context is not this layer's.
ID3D11Buffer* GetD3D11ConstantBuffer(ID3D11DeviceContext* Context, uint32_t Stage, uint32_t Slot);
void ClearD3D11Draws(ID3D11DeviceContext* Context);

// The system's Direct3D 11 runtime: "d3d11.dll" with its export "D3D11CreateDevice", as Windows has
// it installed. Registered once (later calls do nothing); the program's platform start-up calls it.
void RegisterD3D11Runtime();
// A machine without it, for tests.
void UnregisterD3D11Runtime();
// The default machine and zero counters. For tests.
void ResetD3D11Machine();
