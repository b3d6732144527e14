/*
 * Draws the finished game picture onto the back buffer as a gamma-corrected quad, blackens the
 * bars beside it and presents the result, through Direct3D 11 or Mantle, whichever is running.
 * CreateQuadShader must succeed first: it fills the global GQuad, and without it the final pass
 * draws nothing. DrawPortFinalPass then chooses shader, constants and source for each quad,
 * SetViewport places it, and DrawQuad turns pixels into clip space and records the draw.
 * PresentPortFrame ends a Direct3D frame and PresentMantleFrame a Mantle one. The Mantle back end
 * calls back into the same functions through the port object that GetPdMantlePort returns.
 */
#include "PdPresent.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "D3D11.h"
#include "D3DX11.h"
#include "MantleDescriptorWindows.h"
#include "MantleDrv.h"
#include "MantleResourceStates.h"
#include "MantleShaders.h"
#include "MantleStates.h"
#include "PdApp.h"
#include "PdApplySettings.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdSwapChain.h"
#include "PdVendorDisplay.h"
#include "PortSettings.h"
#include "ShaderTranslation.h"
#include "UnSync.h"
#include "UnThreading.h"
#include "WinError.h"

namespace {

// One text, two bindings: Direct3D 11 takes the quad's vertices from a vertex buffer, Mantle from a
// constant buffer indexed by the vertex number.
const char QuadShaderD3D11[] =
    "Texture2D g_InputTexture : register(t0);\n"
    "SamplerState g_Sampler : register(s0);\n"
    "cbuffer ColorConstantBuffer : register(b0) { float4 pixelColor; };\n"
    "cbuffer FlipConstantBuffer : register(b0) { float4 gamma; };\n"
    "struct a2v_quad { float2 position : POSITION; float2 uv : TEXCOORD0; };\n"
    "struct v2p_quad { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };\n"
    "v2p_quad QuadVertexShader(a2v_quad i) {\n"
    "  v2p_quad o; o.position = float4(i.position.xy, 0, 1); o.uv = i.uv; return o;\n"
    "}\n"
    "float4 QuadPixelShaderColor(v2p_quad i) : SV_TARGET { return pixelColor; }\n"
    "float4 QuadPixelShaderFlip(v2p_quad i) : SV_TARGET {\n"
    "  float4 c = g_InputTexture.Sample(g_Sampler, i.uv);\n"
    "  float3 o = gamma.x * pow(c.rgb, gamma.yyy);\n"
    "  return float4(saturate(o), 1);\n"
    "}\n";

// The two pixel functions repeat the formulas of the Direct3D 11 text, so a change to the
// picture's maths belongs in both. The register numbers here must agree with the slot tables in
// CreateMantleQuadShader.
const char QuadShaderMantle[] =
    "Texture2D g_InputTexture : register(t3);\n"
    "SamplerState g_Sampler : register(s2);\n"
    "cbuffer ColorConstantBuffer : register(b1) { float4 pixelColor; };\n"
    "cbuffer FlipConstantBuffer : register(b1) { float4 gamma; };\n"
    "cbuffer VertexBuffer : register(b0) { float4 vertices[4]; };\n"
    "struct v2p_quad { float4 position : SV_POSITION; float2 uv : TEXCOORD0; };\n"
    "v2p_quad QuadVertexShader(uint vID : SV_VertexID) {\n"
    "  v2p_quad o; o.position = float4(vertices[vID].xy, 0, 1); o.uv = vertices[vID].zw; return o;\n"
    "}\n"
    "float4 QuadPixelShaderColor(v2p_quad i) : SV_TARGET { return pixelColor; }\n"
    "float4 QuadPixelShaderFlip(v2p_quad i) : SV_TARGET {\n"
    "  float4 c = g_InputTexture.Sample(g_Sampler, i.uv);\n"
    "  float3 o = gamma.x * pow(c.rgb, gamma.yyy);\n"
    "  return float4(saturate(o), 1);\n"
    "}\n";

// Sixteen bytes, position then texture coordinate. Three places rely on that layout: the input
// layout's offsets 0 and 8, the vertex stride, and the Mantle shader's float4 elements, read as xy
// and zw.
struct FQuadVertex {
  FLOAT X, Y, U, V;
};

// The slots a Mantle quad reads, in a range of the frame's descriptor window: the pixel shader's
// constants (b1), its texture (t3) and sampler (s2), and the vertices the vertex shader indexes (b0).
enum : uint32_t { QuadSlotConstants, QuadSlotSource, QuadSlotSampler, QuadSlotVertices, QuadSlots };

// What the next Mantle quad binds beside its vertices.
struct FQuadInputs {
  // Not owned: points at GQuad's gamma or colour block, so it must be cleared when those are
  // freed.
  GpuMemoryBlock* Constants = nullptr;
  // Stays 0 for the plain colour quads, which sample nothing.
  GR_IMAGE_VIEW Source = 0;
  GR_SAMPLER Sampler = 0;
};

// Holds the objects of one back end at a time. CreateQuadShader fills either the Direct3D members
// or the Mantle ones and leaves the others null, which is why the helpers test what they are
// given.
struct FQuadShader {
  ID3D11VertexShader* VertexShader = nullptr;
  ID3D11PixelShader* ColorShader = nullptr;
  ID3D11PixelShader* FlipShader = nullptr;
  ID3D11InputLayout* InputLayout = nullptr;
  ID3D11Buffer* VertexBuffer = nullptr;
  ID3D11SamplerState* Sampler = nullptr;
  ID3D11Buffer* GammaBuffer = nullptr;
  ID3D11Buffer* ColorBuffer = nullptr;
  ID3D11RasterizerState* Rasterizer = nullptr;
  // Mantle
  GR_PIPELINE ColorPipeline = 0;
  GR_PIPELINE FlipPipeline = 0;
  GpuMemoryBlock* ColorPipelineMemory = nullptr;
  GpuMemoryBlock* FlipPipelineMemory = nullptr;
  // The two constants, kept in CPU-visible memory; each quad's vertices go in this frame's memory.
  GpuMemoryBlock* MantleColor = nullptr;
  GpuMemoryBlock* MantleGamma = nullptr;
  GR_SAMPLER MantleSampler = 0;
  FQuadInputs MantleInputs;

  bool bReady = false;
  // WrittenGamma means something only while this is true. It is reset whenever the buffers are
  // made or released, as a new buffer does not hold the old value.
  bool bGammaWritten = false;
  FLOAT WrittenGamma = 0.0f;
  // The viewport the next quad maps to (Direct3D: the context's; Mantle: the back buffer).
  D3D11_VIEWPORT Viewport;
};

// Has no lock of its own, so creating, releasing and drawing must not overlap.
FQuadShader GQuad;

// The quad's Mantle state objects: the fixed states, and the viewport states, one per viewport,
// for the device they were made on.
struct FQuadStates {
  // Held while the fixed states are built and while the viewport list is searched or extended.
  FCriticalSection Lock;
  GR_DEVICE Device = 0;
  DynamicStateSet Fixed;
  // Grows by one entry for each distinct viewport and is emptied only when the device changes. The
  // sets are held by pointer, so a set handed out stays where it is when the vector reallocates.
  std::vector<std::pair<GR_VIEWPORT, std::unique_ptr<DynamicStateSet>>> Viewports;
};
FQuadStates GQuadStates;

// Makes the fixed states once per device. ReleaseQuadShader leaves them alone, so making the quad
// shader again on the same device finds them ready.
bool CreateQuadStates(MantleDevice& _Device) {
  FScopeLock Lock(&GQuadStates.Lock);
  // The device alone is not proof enough: it is stored before the states are made, so after a
  // failed attempt it would match although there is nothing to bind.
  if (GQuadStates.Device == _Device.Device && GQuadStates.Fixed.Raster) return true;
  // Another device: what was made on the one before is handed back.
  GQuadStates.Fixed.Release();
  GQuadStates.Viewports.clear();
  GQuadStates.Device = _Device.Device;
  GR_RASTER_STATE_CREATE_INFO Raster;
  Raster.fillMode = ToMantleFill(D3D11_FILL_SOLID);
  Raster.cullMode = ToMantleCull(D3D11_CULL_BACK);
  GR_DEPTH_STENCIL_STATE_CREATE_INFO DepthStencil;  // depth off
  GR_COLOR_BLEND_STATE_CREATE_INFO ColorBlend;      // blending off
  for (FLOAT& Constant : ColorBlend.blendConst) Constant = 1.0f;
  GR_MSAA_STATE_CREATE_INFO Msaa;
  Msaa.samples = 1;
  // One bit per sample; with a single sample only bit 0 counts.
  Msaa.sampleMask = 1;
  DynamicStateInfos Infos;
  Infos.Raster = &Raster;
  Infos.DepthStencil = &DepthStencil;
  Infos.ColorBlend = &ColorBlend;
  Infos.Msaa = &Msaa;
  if (CreateDynamicStateSet(_Device.Device, GQuadStates.Fixed, Infos) == GR_SUCCESS) return true;
  GQuadStates.Fixed.Release();
  return false;
}

// Returns the state set for a viewport, making it on first use, or null if that fails. The pointer
// belongs to the list and holds until CreateQuadStates meets another device.
const DynamicStateSet* FindOrCreateViewportStates(MantleDevice& _Device, const D3D11_VIEWPORT& _Viewport) {
  GR_VIEWPORT_STATE_CREATE_INFO Info;
  Info.viewportCount = 1;
  Info.viewports[0].originX = _Viewport.TopLeftX;
  Info.viewports[0].originY = _Viewport.TopLeftY;
  Info.viewports[0].width = _Viewport.Width;
  Info.viewports[0].height = _Viewport.Height;
  Info.viewports[0].maxDepth = 1.0f;
  if (!GQuadStates.Lock.TryLock()) GQuadStates.Lock.Lock();
  const DynamicStateSet* Found = nullptr;
  for (const auto& Entry : GQuadStates.Viewports) {
    // Compares the bits, not the values: 0.0 and -0.0 would count as two viewports, at the cost of
    // one more entry.
    if (memcmp(&Entry.first, &Info.viewports[0], sizeof(GR_VIEWPORT)) == 0) {
      Found = Entry.second.get();
      break;
    }
  }
  if (!Found) {
    auto Set = std::make_unique<DynamicStateSet>();
    DynamicStateInfos Infos;
    Infos.Viewport = &Info;
    if (CreateDynamicStateSet(_Device.Device, *Set, Infos) == GR_SUCCESS) {
      Found = Set.get();
      // Info is copied as the key before the set is moved in. Found was taken from the pointer
      // beforehand, because Set is empty after the move.
      GQuadStates.Viewports.emplace_back(Info.viewports[0], std::move(Set));
    }
  }
  GQuadStates.Lock.Unlock();
  return Found;
}

// The caller owns the returned blob and must release it. Null stands for a failed compile; the
// compiler's messages are not collected.
ID3D10Blob* Compile(const char* _Source, const char* _Entry, const char* _Profile) {
  ID3D10Blob* Code = nullptr;
  if (D3DX11CompileFromMemory(_Source, strlen(_Source), nullptr, nullptr, nullptr, _Entry, _Profile, 0, 0, nullptr,
                              &Code, nullptr, nullptr) != S_OK) {
    return nullptr;
  }
  return Code;
}

bool CreateD3D11QuadShader(ID3D11Device* _Device) {
  ID3D10Blob* Vertex = Compile(QuadShaderD3D11, "QuadVertexShader", "vs_4_0");
  ID3D10Blob* Color = Compile(QuadShaderD3D11, "QuadPixelShaderColor", "ps_4_0");
  ID3D10Blob* Flip = Compile(QuadShaderD3D11, "QuadPixelShaderFlip", "ps_4_0");
  // From here each step runs only if the ones before it succeeded, so a failed compile falls
  // through to the releases below instead of being dereferenced.
  bool bOk = Vertex && Color && Flip;
  bOk = bOk && _Device->CreateVertexShader(Vertex->GetBufferPointer(), Vertex->GetBufferSize(), nullptr,
                                           &GQuad.VertexShader) == S_OK;
  bOk = bOk && _Device->CreatePixelShader(Color->GetBufferPointer(), Color->GetBufferSize(), nullptr,
                                          &GQuad.ColorShader) == S_OK;
  bOk = bOk && _Device->CreatePixelShader(Flip->GetBufferPointer(), Flip->GetBufferSize(), nullptr,
                                          &GQuad.FlipShader) == S_OK;
  // The layout is checked against the input signature in the vertex shader's bytecode, so that
  // blob has to live until this call is done.
  if (bOk) {
    D3D11_INPUT_ELEMENT_DESC Elements[2];
    Elements[0].SemanticName = "POSITION";
    Elements[0].Format = DXGI_FORMAT_R32G32_FLOAT;
    Elements[0].AlignedByteOffset = 0;
    Elements[1].SemanticName = "TEXCOORD";
    Elements[1].Format = DXGI_FORMAT_R32G32_FLOAT;
    Elements[1].AlignedByteOffset = 8;
    bOk = _Device->CreateInputLayout(Elements, 2, Vertex->GetBufferPointer(), Vertex->GetBufferSize(),
                                     &GQuad.InputLayout) == S_OK;
  }
  ReleaseRef(Vertex);
  ReleaseRef(Color);
  ReleaseRef(Flip);
  // A failure here or below leaves the objects already made in GQuad. The ReleaseQuadShader call
  // at the start of the next CreateQuadShader hands them back.
  if (!bOk) return false;

  D3D11_BUFFER_DESC VertexDesc;
  VertexDesc.ByteWidth = 4 * sizeof(FQuadVertex);
  VertexDesc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
  if (_Device->CreateBuffer(&VertexDesc, nullptr, &GQuad.VertexBuffer) != S_OK) return false;
  D3D11_SAMPLER_DESC SamplerDesc;
  SamplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  SamplerDesc.AddressU = SamplerDesc.AddressV = SamplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  SamplerDesc.MaxAnisotropy = 1;
  if (_Device->CreateSamplerState(&SamplerDesc, &GQuad.Sampler) != S_OK) return false;
  D3D11_BUFFER_DESC ConstantDesc;
  // One float4. Direct3D 11 requires constant buffer sizes to be multiples of 16 bytes.
  ConstantDesc.ByteWidth = 16;
  ConstantDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  if (_Device->CreateBuffer(&ConstantDesc, nullptr, &GQuad.GammaBuffer) != S_OK) return false;
  if (_Device->CreateBuffer(&ConstantDesc, nullptr, &GQuad.ColorBuffer) != S_OK) return false;
  D3D11_RASTERIZER_DESC RasterDesc;
  RasterDesc.FillMode = D3D11_FILL_SOLID;
  RasterDesc.CullMode = D3D11_CULL_BACK;
  return _Device->CreateRasterizerState(&RasterDesc, &GQuad.Rasterizer) == S_OK;
}

// Through the back end's shader objects and their translation cache, which keeps the Mantle shader
// for the rest of the process.
bool CreateMantleShader(MantleDevice& _Device, const char* _Entry, const char* _Profile, GR_SHADER& _Out) {
  // The source is always the Mantle text; the entry point and profile pick the shader out of it.
  ID3D10Blob* Code = Compile(QuadShaderMantle, _Entry, _Profile);
  if (!Code) return false;
  TArray<BYTE> Bytes;
  Bytes.Add((INT)Code->GetBufferSize());
  memcpy(Bytes.GetData(), Code->GetBufferPointer(), Code->GetBufferSize());
  Code->Release();
  // The quad's vertex shader takes its vertex by the vertex id: no declaration, no vertex fetch.
  FVertexShaderRHIRef Vertex;
  FPixelShaderRHIRef Pixel;
  // The profile's first letter tells the stage: "vs_4_0" makes a vertex shader object, "ps_4_0" a
  // pixel shader object. Just one of the two references is set, and the checksum is read from that
  // one.
  if (_Profile[0] == 'v') {
    Vertex = CreateMantleVertexShader(Bytes);
  } else {
    Pixel = CreateMantlePixelShader(Bytes);
  }
  const DWORD Crc = Vertex.IsValid() ? Vertex->CodeCrc : Pixel->CodeCrc;
  DescriptorSlotList Slots;
  // Held to the end of the function, so it covers the translation and the reading of its result.
  FScopeLock Lock(&GetShaderTranslationLock());
  TranslateShader(_Device.Device, Bytes, Crc, _Out, Slots, nullptr);
  return _Out != 0;
}

bool CreateMantleQuadShader(MantleDevice& _Device) {
  GR_SHADER Vertex = 0, Color = 0, Flip = 0;
  bool bOk = CreateMantleShader(_Device, "QuadVertexShader", "vs_4_0", Vertex) &&
             CreateMantleShader(_Device, "QuadPixelShaderColor", "ps_4_0", Color) &&
             CreateMantleShader(_Device, "QuadPixelShaderFlip", "ps_4_0", Flip);
  // The pixel shaders read a constant buffer, a texture and its sampler; the vertex shader its
  // vertices, all from one range of slots.
  const GR_DESCRIPTOR_SLOT_INFO PixelSlots[QuadSlots] = {
      {GR_SLOT_SHADER_RESOURCE, 1}, {GR_SLOT_SHADER_RESOURCE, 3}, {GR_SLOT_SHADER_SAMPLER, 2}, {GR_SLOT_UNUSED, 0}};
  // Both tables are indexed by the QuadSlot values and describe the same four slots, each stage
  // marking what it does not read as unused. A slot added to the enum needs an entry in both.
  // Constant buffers and textures are both mapped as shader resources by register number, so
  // within a stage those numbers must differ, as b1 and t3 do.
  const GR_DESCRIPTOR_SLOT_INFO VertexSlots[QuadSlots] = {
      {GR_SLOT_UNUSED, 0}, {GR_SLOT_UNUSED, 0}, {GR_SLOT_UNUSED, 0}, {GR_SLOT_SHADER_RESOURCE, 0}};
  GR_GRAPHICS_PIPELINE_CREATE_INFO Pipeline;
  Pipeline.vs.shader = Vertex;
  Pipeline.vs.descriptorSetMapping[0] = {QuadSlots, VertexSlots};
  Pipeline.iaState.topology = GR_TOPOLOGY_TRIANGLE_STRIP;
  Pipeline.rsState.depthClipEnable = 1;
  Pipeline.cbState.logicOp = GR_LOGIC_OP_COPY;
  // Must agree with the view the final pass binds, the presentable image's sRGB target. With an
  // sRGB format the hardware encodes the shader's output as it is written.
  Pipeline.cbState.target[0].format = GR_FORMAT_R8G8B8A8_SRGB;
  Pipeline.cbState.target[0].channelWriteMask = 15;
  Pipeline.ps.descriptorSetMapping[0] = {QuadSlots, PixelSlots};
  Pipeline.ps.shader = Color;
  bOk = bOk && grCreateGraphicsPipeline(_Device.Device, &Pipeline, &GQuad.ColorPipeline) == GR_SUCCESS;
  // The second pipeline differs only in its pixel shader; the rest of the description is reused as
  // it stands.
  Pipeline.ps.shader = Flip;
  bOk = bOk && grCreateGraphicsPipeline(_Device.Device, &Pipeline, &GQuad.FlipPipeline) == GR_SUCCESS;
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  // Mantle objects need memory bound before use. The pairs carry the address of the GQuad field,
  // so each block lands where ReleaseQuadShader will look for it.
  for (auto [Pipeline, Memory] : {std::pair(GQuad.ColorPipeline, &GQuad.ColorPipelineMemory),
                                  std::pair(GQuad.FlipPipeline, &GQuad.FlipPipelineMemory)}) {
    bOk = bOk && Manager.BindObjectMemory(Pipeline, *Memory, GpuPool_Shared, 0, GpuClass_Buffer, 0.0f, 0.0f, 0.0f, 0.0f,
                                          0) == GR_SUCCESS;
  }
  if (!bOk) return false;
  const uint32_t CpuHeaps = GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT;
  if (Manager.AllocateMemory(16, GQuad.MantleColor, GpuPool_Dedicated, GpuClass_Buffer, CpuHeaps, 16, false, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0) != GR_SUCCESS ||
      Manager.AllocateMemory(16, GQuad.MantleGamma, GpuPool_Dedicated, GpuClass_Buffer, CpuHeaps, 16, false, nullptr,
                             GR_MEMORY_PRIORITY_NORMAL, 0, 0) != GR_SUCCESS) {
    return false;
  }
  // The Direct3D 11 quad's sampler, in Mantle's values.
  D3D11_SAMPLER_DESC Sampler;
  Sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  Sampler.AddressU = Sampler.AddressV = Sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  Sampler.MaxAnisotropy = 1;
  Sampler.MaxLOD = 3.402823466e+38f;
  if (CreateMantleSampler(_Device.Device, Sampler, &GQuad.MantleSampler) != GR_SUCCESS) return false;

  return CreateQuadStates(_Device);
}

// Replaces the whole float4. On Mantle the CPU writes straight into the block, outside the order
// of recorded commands, so quads of one frame that share a block must want the same value. On
// Direct3D the update takes its place among the context's commands.
void WriteConstant(ID3D11Buffer* _Buffer, GpuMemoryBlock* _MantleBuffer, const FLOAT (&_Value)[4]) {
  if (IsPortMantleRunning()) {
    if (!_MantleBuffer) return;
    GpuMemoryManager& Manager = GetGpuMemoryManager();
    if (void* Address = Manager.MapBlock(*_MantleBuffer)) {
      // _Value is a reference to an array, so sizeof gives the full 16 bytes; with a pointer
      // parameter it would give the pointer's size.
      memcpy(Address, _Value, sizeof(_Value));
      Manager.UnmapBlock(*_MantleBuffer);
    }
  } else if (_Buffer && GPdPresentation.mContext) {
    GPdPresentation.mContext->UpdateSubresource(_Buffer, 0, nullptr, _Value, 0, 0);
  }
}

// The rendering thread's universal command buffer: the final pass is recorded with the frame.
MantleCommandBuffer* CurrentBuffer() {
  return IsPortMantleRunning() ? ThreadCommandBuffer(MantleContext_Universal) : nullptr;
}

// Ask for the handle again after any change of command buffer, since an earlier one still names
// the buffer before.
GR_CMD_BUFFER CurrentCommands() {
  MantleCommandBuffer* Buffer = CurrentBuffer();
  return Buffer ? Buffer->Handle : 0;
}

// The submission must carry every memory the recorded commands touch.
void Reference(GR_GPU_MEMORY _Memory, bool _bReadOnly) {
  if (MantleCommandBuffer* Buffer = CurrentBuffer()) AddMemoryReference(*Buffer, _Memory, _bReadOnly);
}

// A constant buffer's memory view of 16-byte elements (empty without the buffer).
GR_MEMORY_VIEW_ATTACH_INFO ConstantView(const GpuMemoryBlock* _Block, uint64_t _Bytes) {
  GR_MEMORY_VIEW_ATTACH_INFO View;
  if (!_Block) return View;
  View.mem = _Block->Memory;
  View.offset = _Block->Offset;
  View.range = _Bytes;
  // The stride suits the vertices as well: FQuadVertex is 16 bytes, so DrawQuad uses this view for
  // its four vertices with a range of 64.
  View.stride = 16;
  return View;
}

void BindQuadPipeline(GR_PIPELINE _Pipeline, GpuMemoryBlock* _Memory) {
  grCmdBindPipeline(CurrentCommands(), GR_PIPELINE_BIND_POINT_GRAPHICS, _Pipeline);
  if (_Memory) Reference(_Memory->Memory, true);
}

// On Direct3D the viewport takes effect at once. On Mantle it is only remembered, and the next
// DrawQuad looks up and binds the matching state set.
void SetViewport(FLOAT _X, FLOAT _Y, FLOAT _Width, FLOAT _Height) {
  GQuad.Viewport.TopLeftX = _X;
  GQuad.Viewport.TopLeftY = _Y;
  GQuad.Viewport.Width = _Width;
  GQuad.Viewport.Height = _Height;
  GQuad.Viewport.MinDepth = 0.0f;
  GQuad.Viewport.MaxDepth = 1.0f;
  if (!IsPortMantleRunning() && GPdPresentation.mContext) GPdPresentation.mContext->RSSetViewports(1, &GQuad.Viewport);
}

}  // namespace

// Maps the 0 to 1 gamma setting to the exponent of the flip shader, clamping values outside that
// range. The two straight pieces meet at 0.5, which gives 1 and leaves the picture unchanged. A
// setting of 0 gives 2, 0.25 gives 1.5 and 1 gives 0.4. With 1.5 a colour of 0.25 darkens to
// 0.125; exponents below 1 brighten.
FLOAT ComputeGammaExponent(FLOAT _G) {
  const FLOAT G = _G < 0.0f ? 0.0f : (_G > 1.0f ? 1.0f : _G);
  const FLOAT A = 2.0f * G - 1.0f;
  return A >= 0.0f ? 0.4f * A + (1.0f - A) : 2.0f * -A + (1.0f + A);
}

// May be called again at any time the quad is not in use, for instance after a device change, as
// it releases the old objects first. With neither back end present it returns false and drawing
// stays off.
bool CreateQuadShader() {
  ReleaseQuadShader();
  bool bOk = false;
  if (MantleDevice* Device = GetPortMantleDevice()) {
    bOk = CreateMantleQuadShader(*Device);
  } else if (GPdPresentation.mDevice) {
    bOk = CreateD3D11QuadShader(GPdPresentation.mDevice);
  }
  GQuad.bReady = bOk;
  GQuad.bGammaWritten = false;
  return bOk;
}

void ReleaseQuadShader() {
  ReleaseRef(GQuad.Rasterizer);
  ReleaseRef(GQuad.ColorBuffer);
  ReleaseRef(GQuad.GammaBuffer);
  ReleaseRef(GQuad.Sampler);
  ReleaseRef(GQuad.VertexBuffer);
  ReleaseRef(GQuad.InputLayout);
  ReleaseRef(GQuad.FlipShader);
  ReleaseRef(GQuad.ColorShader);
  ReleaseRef(GQuad.VertexShader);
  // The GPU may still draw with them: everything goes four frame ends later. Without the device
  // they went with its memory manager.
  const bool bMantle = IsPortMantleRunning();
  for (GR_OBJECT* Object : {&GQuad.ColorPipeline, &GQuad.FlipPipeline, &GQuad.MantleSampler}) {
    if (bMantle) GetGpuMemoryManager().DeferDestroyObject(*Object);
    *Object = 0;
  }
  for (GpuMemoryBlock** Block : {&GQuad.ColorPipelineMemory, &GQuad.FlipPipelineMemory, &GQuad.MantleColor,
                                 &GQuad.MantleGamma}) {
    if (bMantle) delete *Block;
    *Block = nullptr;
  }
  // The inputs may still point at the gamma or colour block deleted above.
  GQuad.MantleInputs = FQuadInputs();
  GQuad.bReady = false;
  GQuad.bGammaWritten = false;
}

bool IsQuadShaderReady() { return GQuad.bReady; }

// Draws a rectangle given in back-buffer pixels, y downwards from the top left. The caller must
// already have set the target, the viewport and either the Mantle pipeline and inputs or the
// Direct3D pixel shader and its constants.
void DrawQuad(FLOAT _X, FLOAT _Y, FLOAT _Width, FLOAT _Height) {
  MantleDevice* Mantle = GetPortMantleDevice();
  FLOAT W = GQuad.Viewport.Width;
  FLOAT H = GQuad.Viewport.Height;
  // Direct3D scales by the viewport's size, Mantle by the stored back-buffer size. The viewport's
  // origin is left out in both cases, so an offset viewport moves the whole quad.
  if (Mantle) {
    const PdStoredLayout Layout = GetStoredLayout();
    W = (FLOAT)Layout.BackBuffer.Width;
    H = (FLOAT)Layout.BackBuffer.Height;
  }
  // Guards the divisions below when there is no size yet.
  if (W <= 0.0f || H <= 0.0f) return;
  // Pixels 0 to W become -1 to 1. In a buffer 1920 wide, a quad at x 240 with width 1440 runs from
  // -0.75 to 0.75. The vertical pair is negated because clip space points up.
  const FLOAT Left = _X / W * 2.0f - 1.0f;
  const FLOAT Right = (_X + _Width) / W * 2.0f - 1.0f;
  const FLOAT Top = -(_Y / H * 2.0f - 1.0f);
  const FLOAT Bottom = -((_Y + _Height) / H * 2.0f - 1.0f);
  // Strip order: top left, top right, bottom left, bottom right. Back faces are culled, so another
  // order can reverse the winding and make the quad vanish.
  const FQuadVertex Vertices[4] = {{Left, Top, 0, 0}, {Right, Top, 1, 0}, {Left, Bottom, 0, 1}, {Right, Bottom, 1, 1}};
  if (Mantle) {
    MantleCommandContext* Frame = ThreadContext(MantleContext_Universal);
    MantleCommandBuffer* Buffer = CurrentBuffer();
    if (!Frame || !Buffer) return;
    const GR_CMD_BUFFER Commands = Buffer->Handle;
    BindDynamicStateSet(GQuadStates.Fixed, Commands);
    if (const DynamicStateSet* Viewport = FindOrCreateViewportStates(*Mantle, GQuad.Viewport)) {
      BindDynamicStateSet(*Viewport, Commands);
    }
    // Each quad's vertices in memory of this frame; its slots in a fresh range of the frame's
    // window, so that no quad changes what an earlier one of the frame reads.
    GpuMemoryBlock* Block = GetGpuMemoryManager().UploadToLinearBlock(4, sizeof(FQuadVertex), Vertices, false);
    MantleDescriptorWindow* Window = AcquireDescriptorRange(*Frame, QuadSlots);
    if (!Window || !Window->Set) return;
    const FQuadInputs& Inputs = GQuad.MantleInputs;
    // All four slots are written for every quad. Both pipelines share one slot mapping, so a
    // colour quad fills the texture and sampler slots with 0.
    SetMemoryViewSlot(*Window, QuadSlotConstants, ConstantView(Inputs.Constants, 16),
                      MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY);
    SetImageViewSlot(*Window, QuadSlotSource, Inputs.Source, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY);
    SetSamplerSlot(*Window, QuadSlotSampler, Inputs.Sampler);
    SetMemoryViewSlot(*Window, QuadSlotVertices, ConstantView(Block, 4 * sizeof(FQuadVertex)),
                      MEMORY_STATE_GRAPHICS_SHADER_READ_ONLY);
    FlushDescriptorWindow(*Window);
    BindDescriptorWindow(*Window, *Buffer, GR_PIPELINE_BIND_POINT_GRAPHICS);
    // Only the constants and vertices are referenced here; the pipeline's memory is referenced
    // where it is bound, and the target's and source's in DrawPortFinalPass.
    if (Inputs.Constants) Reference(Inputs.Constants->Memory, true);
    if (Block) Reference(Block->Memory, true);
    // Vertices 0 to 3 of one instance; the shader uses the number as its index into the vertices.
    grCmdDraw(Commands, 0, 4, 0, 1);
    return;
  }
  ID3D11DeviceContext* Context = GPdPresentation.mContext;
  if (!Context || !GQuad.VertexBuffer) return;
  // One buffer is enough for every quad, because Direct3D keeps this update in order with the
  // draws around it.
  Context->UpdateSubresource(GQuad.VertexBuffer, 0, nullptr, Vertices, 0, 0);
  const UINT Stride = sizeof(FQuadVertex);
  const UINT Offset = 0;
  Context->IASetVertexBuffers(0, 1, &GQuad.VertexBuffer, &Stride, &Offset);
  Context->IASetInputLayout(GQuad.InputLayout);
  Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  Context->VSSetShader(GQuad.VertexShader, nullptr, 0);
  Context->Draw(4, 0);
}

// Draws the picture and its bars once, or once per eye in stereo. It leaves its state bound, and
// presenting is up to the caller.
void DrawPortFinalPass() {
  if (!GQuad.bReady) return;
  const PortSettings Settings = GetPortSettings();
  MantleDevice* Mantle = GetPortMantleDevice();
  ID3D11DeviceContext* Context = GPdPresentation.mContext;
  if (!Mantle && !Context) return;
  // The constant is written only when the setting has changed or the buffer is new.
  if (!GQuad.bGammaWritten || GQuad.WrittenGamma != Settings.NormalizedGammaDecodingPower) {
    const FLOAT Gamma[4] = {1.0f, ComputeGammaExponent(Settings.NormalizedGammaDecodingPower), 0.0f, 0.0f};
    WriteConstant(GQuad.GammaBuffer, GQuad.MantleGamma, Gamma);
    GQuad.WrittenGamma = Settings.NormalizedGammaDecodingPower;
    GQuad.bGammaWritten = true;
  }
  // On Mantle the pass goes into a command buffer of its own, after what the frame recorded.
  if (Mantle) {
    MantleCommandContext* Frame = ThreadContext(MantleContext_Universal);
    if (Frame && !Frame->Active.empty()) NextCommandBuffer(*Frame, GetMantleUniversalQueue(), true);
  }
  const PdStoredLayout Layout = GetStoredLayout();
  const PdRenderRect& View = Layout.GameView;
  const FLOAT BackWidth = (FLOAT)Layout.BackBuffer.Width;
  const FLOAT BackHeight = (FLOAT)Layout.BackBuffer.Height;
  const bool bStereo = IsPortStereoActive();
  const INT Override = GetPortStereoEyeOverride();
  for (INT Pass = 0; Pass < (bStereo ? 2 : 1); ++Pass) {
    // The first of two passes is the left eye (1), the second the right (0).
    const INT Eye = bStereo && Pass == 0 ? 1 : 0;
    if (bStereo) SelectNvStereoEye(Eye == 1);
    // In mono the one pass has Eye 0 and shows the main target. In stereo the first pass shows the
    // other target and the second the main one, unless override 1 gives both eyes the main target
    // or 2 gives both the other.
    bool bMainSource = Eye == 0;
    if (bStereo && Override == 1) bMainSource = true;
    if (bStereo && Override == 2) bMainSource = false;
    const PdTargetView* Source = GetPortTargetView(bMainSource);

    if (Mantle) {
      // Fetched inside the loop, after the switch to a new command buffer above, so that the pass
      // is recorded into that buffer.
      const GR_CMD_BUFFER Commands = CurrentCommands();
      const PdPresentImage* Image = GetPresentableImage(-1);
      if (Image && Image->mSrgbTarget) {
        grCmdBindTargets(Commands, Image->mSrgbTarget->View);
        // Not read-only, as the pass writes to this image; the source below is only read.
        Reference(Image->mMemory, false);
      }
      BindQuadPipeline(GQuad.FlipPipeline, GQuad.FlipPipelineMemory);
      GQuad.MantleInputs.Constants = GQuad.MantleGamma;
      GQuad.MantleInputs.Source = Source && Source->mMantleUnormView ? Source->mMantleUnormView->View : 0;
      GQuad.MantleInputs.Sampler = GQuad.MantleSampler;
      const PdTargetTexture* SourceImage = GetPortTarget(bMainSource);
      if (SourceImage && SourceImage->mMantleTarget) Reference(SourceImage->mMantleTarget->Memory, true);
    } else {
      ID3D11RenderTargetView* Target = GetPortBackBufferView();
      Context->OMSetRenderTargets(1, &Target, nullptr);
      Context->PSSetConstantBuffers(0, 1, &GQuad.GammaBuffer);
      ID3D11ShaderResourceView* View = Source ? Source->mShaderView : nullptr;
      Context->PSSetShaderResources(0, 1, &View);
      Context->PSSetSamplers(0, 1, &GQuad.Sampler);
      Context->PSSetShader(GQuad.FlipShader, nullptr, 0);
      Context->RSSetState(GQuad.Rasterizer);
    }
    // The second eye's image starts further down the same buffer in quad-buffer stereo. Moving the
    // viewport does this without touching quad coordinates: with an offset of 30, row 0 lands on
    // row 30, for the bars too.
    const FLOAT Down = Eye == 0 && IsQuadBufferStereoEnabled() ? (FLOAT)GetPortStereoLineOffset() : 0.0f;
    SetViewport(0.0f, Down, BackWidth, BackHeight);
    DrawQuad((FLOAT)View.X, (FLOAT)View.Y, (FLOAT)View.Width, (FLOAT)View.Height);

    const FLOAT Black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    WriteConstant(GQuad.ColorBuffer, GQuad.MantleColor, Black);
    if (Mantle) {
      BindQuadPipeline(GQuad.ColorPipeline, GQuad.ColorPipelineMemory);
      // Drops the picture's texture and sampler, so the bars bind only the colour constant.
      GQuad.MantleInputs = FQuadInputs();
      GQuad.MantleInputs.Constants = GQuad.MantleColor;
    } else {
      Context->PSSetConstantBuffers(0, 1, &GQuad.ColorBuffer);
      Context->PSSetShader(GQuad.ColorShader, nullptr, 0);
    }
    // Decides where the bars go. At 2560x1080 with square pixels the aspect is 2.37; for a view
    // limited to 1.78, at x 320 and 1920 wide, each side bar is 320 wide. At 1280x1024 (1.25) a
    // view 720 high at y 152 gets bars of 152 above and below. An aspect within the limits gets
    // none. A height of 0 gives aspect 0, and DrawQuad then draws nothing.
    const FLOAT Aspect = BackHeight > 0.0f ? BackWidth / BackHeight * Layout.PixelAspect : 0.0f;
    if (View.MaxAspect < Aspect) {
      DrawQuad(0.0f, 0.0f, (FLOAT)View.X, BackHeight);
      DrawQuad((FLOAT)(View.X + View.Width), 0.0f, BackWidth - (FLOAT)(View.X + View.Width), BackHeight);
    } else if (Aspect < View.MinAspect) {
      DrawQuad(0.0f, 0.0f, BackWidth, (FLOAT)View.Y);
      DrawQuad(0.0f, (FLOAT)(View.Y + View.Height), BackWidth, BackHeight - (FLOAT)(View.Y + View.Height));
    }
  }
}

// Ends a Direct3D frame. Having no swap chain is not a failure and returns true.
bool PresentPortFrame() {
  if (!GPdPresentation.mSwapChain) return true;
  // Unbinds the frame's targets, so the final pass can read them as textures and the context keeps
  // no hold on the back buffer if the swap chain is made again below.
  if (GPdPresentation.mContext) GPdPresentation.mContext->ClearState();
  // Settings wait for a frame boundary; applying them may make the swap chain again.
  if (appGetCurrentThreadId() == GetPortRenderThreadId()) ApplyPendingPortSettings();
  // Read only now, because applying the settings may have replaced or removed what the check at
  // the top saw.
  IDXGISwapChain* SwapChain = GPdPresentation.mSwapChain;
  ID3D11DeviceContext* Context = GPdPresentation.mContext;
  if (!SwapChain) return true;
  DrawPortFinalPass();
  // Interval 1 waits for the vertical blank, 0 presents at once. The settings are read afresh, so
  // a change applied above already counts for this frame.
  const HRESULT Result = SwapChain->Present(GetPortSettings().VSync ? 1 : 0, 0);
  if (Context) Context->ClearState();
  // Only S_OK counts as success; other success codes, such as the one DXGI returns for an occluded
  // window, give false too.
  return Result == S_OK;
}

namespace {

// What the Mantle back end asks of the port: the window, the game image's targets, the presentable
// images and the settings the present reads.
class PdMantlePort final : public IMantlePort {
public:
  HWND GetWindow() override { return GetPortWindowHandle(); }
  void GetResolution(INT& _OutWidth, INT& _OutHeight) override { GetPortResolution(_OutWidth, _OutHeight); }
  MantleRenderTarget* GetBackBufferTarget(INT _bSrgb) override {
    return _bSrgb ? GPdPresentation.mMainTarget.mMantleTarget : GPdPresentation.mMainViews.mMantleUnormView;
  }
  GR_IMAGE GetCurrentPresentImage() override {
    const PdPresentImage* Image = GetPresentableImage(-1);
    return Image ? Image->mImage : 0;
  }
  void AdvanceBackBuffer() override {
    const INT Count = GetBackBufferCount();
    // Wraps around: with three images 0, 1, 2 is followed by 0. Load and store are two steps, so
    // only one thread may advance the index.
    if (Count > 0) GPdPresentation.mCurrentImage = (GPdPresentation.mCurrentImage.load() + 1) % Count;
  }
  bool IsExclusiveFullscreenActive() override { return IsExclusiveFullscreen(GetPortSettings()); }
  void GetPresentSettings(bool& _bFullscreen, bool& _bExclusive, bool& _bVSync, bool& _bTripleBuffer) override {
    const PortSettings Settings = GetPortSettings();
    _bFullscreen = Settings.Fullscreen != 0;
    _bExclusive = Settings.ExclusiveFullscreen != 0;
    _bVSync = Settings.VSync != 0;
    _bTripleBuffer = Settings.TripleBuffering != 0;
  }
  void DrawFinalPass() override { DrawPortFinalPass(); }
  // The leading :: matters: without it the method would call itself.
  bool PresentPortFrame() override { return ::PresentPortFrame(); }
  bool TakeTextureFilteringChanged(bool _bClear) override { return ::TakeTextureFilteringChanged(_bClear); }
  // The text is passed as an argument, not as the format, so a percent sign in it is printed as it
  // is.
  void Log(const TCHAR* _Text) override { PortLog("%s", _Text); }
};

PdMantlePort GPdMantlePort;

}  // namespace

// The object is static and holds no data of its own; callers must not delete it.
IMantlePort* GetPdMantlePort() { return &GPdMantlePort; }

// The Mantle counterpart of PresentPortFrame. It returns true without drawing when there is no
// device or no image to present.
bool PresentMantleFrame() {
  MantleDevice* Device = GetPortMantleDevice();
  if (!Device || !GetPresentableImage(-1) || GetBackBufferCount() <= 0) return true;
  DrawPortFinalPass();
  // The frame's commands go to the universal queue before the image is queued for the display;
  // the memory manager's frame ends with them.
  EndCommandFrame(nullptr);
  // The overload with two arguments, which gets the window, images and settings through the port.
  return PresentMantleFrame(Device, GPdMantlePort);
}
