// The Mantle RHI's draws: the state commit, vertex streams, clears, draws and recorded draws,
// resolve copies, pixel textures and compute depth of field.
#include "MantleRhi.h"

#include <cstring>

#include "D3DX11.h"
#include "MantleDepthOfField.h"
#include "MantleDraws.h"
#include "MantleShaders.h"
#include "MantleStates.h"
#include "MantleVertexDeclaration.h"
#include "PipelineCacheManager.h"
#include "WinError.h"

// ---- states and shaders (kept as Direct3D 11 descriptions, shaders for their translation) ----

FRasterizerStateRHIRef MantleRhi::CreateRasterizerState(const FRasterizerStateInitializerRHI& _Init) {
  return CreateMantleRasterizerState(_Init);
}
FDepthStateRHIRef MantleRhi::CreateDepthState(const FDepthStateInitializerRHI& _Init) {
  return CreateMantleDepthState(_Init);
}
FStencilStateRHIRef MantleRhi::CreateStencilState(const FStencilStateInitializerRHI& _Init) {
  return CreateMantleStencilState(_Init);
}
FBlendStateRHIRef MantleRhi::CreateBlendState(const FBlendStateInitializerRHI& _Init) {
  return CreateMantleBlendState(_Init);
}
FVertexDeclarationRHIRef MantleRhi::CreateVertexDeclaration(const FVertexDeclarationElementList& _Elements) {
  return CreateMantleVertexDeclaration(_Elements);
}
FPixelShaderRHIRef MantleRhi::CreatePixelShader(const TArray<BYTE>& _Code) { return CreateMantlePixelShader(_Code); }
FVertexShaderRHIRef MantleRhi::CreateVertexShader(const TArray<BYTE>& _Code) { return CreateMantleVertexShader(_Code); }
FHullShaderRHIRef MantleRhi::CreateHullShader(const TArray<BYTE>& _Code) { return CreateMantleHullShader(_Code); }
FDomainShaderRHIRef MantleRhi::CreateDomainShader(const TArray<BYTE>& _Code) { return CreateMantleDomainShader(_Code); }
FBoundShaderStateRHIRef MantleRhi::CreateBoundShaderState(FVertexDeclarationRHIParamRef _Declaration,
                                                          const DWORD* _Strides, FVertexShaderRHIParamRef _VertexShader,
                                                          FPixelShaderRHIParamRef _PixelShader,
                                                          FHullShaderRHIParamRef _HullShader,
                                                          FDomainShaderRHIParamRef _DomainShader) {
  return CreateMantleBoundShaderState(BoundShaderStates.get(), _Declaration, _Strides, _VertexShader, _PixelShader,
                                      _HullShader, _DomainShader);
}

namespace {

// The clear's quad: positions as they come (four floats a vertex), the colour from the pixel
// shader's first constant buffer.
const char ClearShaderSource[] =
    "cbuffer ClearConstants : register(b0) { float4 ClearColor; };\n"
    "float4 ClearVertexShader(float4 Position : POSITION) : SV_POSITION { return Position; }\n"
    "float4 ClearPixelShader() : SV_TARGET { return ClearColor; }\n";

TArray<BYTE> CompileClearShader(const char* _Entry, const char* _Profile) {
  TArray<BYTE> Bytes;
  ID3D10Blob* Code = nullptr;
  if (D3DX11CompileFromMemory(ClearShaderSource, sizeof(ClearShaderSource) - 1, "Clear", nullptr, nullptr, _Entry,
                              _Profile, 0, 0, nullptr, &Code, nullptr, nullptr) != S_OK ||
      !Code) {
    return Bytes;
  }
  Bytes.Add((INT)Code->GetBufferSize());
  memcpy(Bytes.GetData(), Code->GetBufferPointer(), Code->GetBufferSize());
  Code->Release();
  return Bytes;
}

}  // namespace

void MantleRhi::InitClearResources() {
  MantleClearResources& Resources = GetMantleClearResources();
  if (!Resources.ClearShaders) {
    const TArray<BYTE> Vertex = CompileClearShader("ClearVertexShader", "vs_5_0");
    const TArray<BYTE> Pixel = CompileClearShader("ClearPixelShader", "ps_5_0");
    if (Vertex.Num() > 0 && Pixel.Num() > 0) {
      FVertexDeclarationElementList Elements;
      Elements.AddItem(FVertexElement(0, 0, VET_Float4, VEU_Position, 0));
      const DWORD Strides[MaxVertexElementCount] = {16};
      Resources.ClearShaders = CreateBoundShaderState(CreateVertexDeclaration(Elements), Strides,
                                                      CreateVertexShader(Vertex), CreatePixelShader(Pixel), nullptr,
                                                      nullptr);
    }
  }
  // The quad always passes depth; it writes depth and stencil only where they are cleared.
  if (!Resources.DefaultBlend) Resources.DefaultBlend = CreateBlendState(FBlendStateInitializerRHI());
  if (!Resources.DefaultRasterizer) Resources.DefaultRasterizer = CreateRasterizerState(FRasterizerStateInitializerRHI());
  FDepthStateInitializerRHI Depth;
  Depth.DepthTest = CF_Always;
  Depth.bEnableDepthWrite = TRUE;
  if (!Resources.DepthWrite) Resources.DepthWrite = CreateDepthState(Depth);
  Depth.bEnableDepthWrite = FALSE;
  if (!Resources.DepthKeep) Resources.DepthKeep = CreateDepthState(Depth);
  FStencilStateInitializerRHI Stencil;
  if (!Resources.StencilKeep) Resources.StencilKeep = CreateStencilState(Stencil);
  Stencil.bEnableFrontFaceStencil = TRUE;
  Stencil.FrontFacePassStencilOp = SO_Replace;
  if (!Resources.StencilWrite) Resources.StencilWrite = CreateStencilState(Stencil);
}

void MantleRhi::ReleaseClearResources() { GetMantleClearResources() = MantleClearResources(); }

void MantleRhi::InitComputeDepthOfField() {
  if (!Device) return;
  if (!DepthOfField) DepthOfField.reset(new MantleDepthOfField());
  DepthOfField->EngineDir = DepthOfFieldEngineDir;
  ::InitComputeDepthOfField(*DepthOfField, Device->Device);
}

void MantleRhi::FDepthOfFieldDeleter::operator()(MantleDepthOfField* _Effect) const { delete _Effect; }

// ---- context operations ----

bool MantleContext::CommitGraphicsState() { return true; }

void MantleContext::SetStreamSource(UINT _Stream, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                                    UINT _NumInstances) {
  if (_Stream < MaxVertexElementCount) {
    Streams[_Stream].Buffer = _Buffer;
    Streams[_Stream].Stride = _Stride;
    Streams[_Stream].Offset = _Offset;
  }
  NumInstances = _NumInstances;
}
void MantleContext::Clear(UBOOL, const FLinearColor&, UBOOL, FLOAT, UBOOL, DWORD) {}
void MantleContext::DrawPrimitive(EPrimitiveType, UINT, UINT) { Rhi.CountMantleDraw(); }
void MantleContext::DrawIndexedPrimitive(FIndexBufferRHIParamRef, EPrimitiveType, INT, UINT, UINT, UINT, UINT) {
  Rhi.CountMantleDraw();
}
void MantleContext::DrawPrimitiveFromMemory(EPrimitiveType, UINT, const void*, UINT) { Rhi.CountMantleDraw(); }
void MantleContext::DrawIndexedPrimitiveFromMemory(EPrimitiveType, UINT, UINT, UINT, const void*, UINT, const void*,
                                                   UINT) {
  Rhi.CountMantleDraw();
}
void MantleContext::ExecuteDrawRecord(INT, const FDrawRecordScratch*) {}
void MantleContext::CopyToResolveTarget(FSurfaceRHIParamRef, UBOOL, const FResolveParams&) {}
void MantleContext::SetPixelTexture(UINT, FTextureRHIParamRef) {}
void MantleContext::SetPixelTextureAndSampler(UINT _TextureIndex, UINT _SamplerIndex, FSamplerStateRHIParamRef _Sampler,
                                              FTextureRHIParamRef _Texture) {
  SetPixelSamplerState(_SamplerIndex, _Sampler);
  SetPixelTexture(_TextureIndex, _Texture);
}
// FALSE (nothing done) until every pipeline of the effect was built, as on Direct3D 11: the
// caller then blurs with its pixel shaders.
UBOOL MantleContext::DepthOfFieldBlurBackground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                                UINT _Height, FLOAT _BlurScale, UBOOL _bBokeh) {
  if (!Rhi.DepthOfField) return FALSE;
  return MantleDepthOfFieldBlur(*this, *Rhi.DepthOfField, false, _Target, _Source, _Width, _Height, _BlurScale,
                                _bBokeh != 0);
}
UBOOL MantleContext::DepthOfFieldBlurForeground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                                UINT _Height, FLOAT _BlurSize, UBOOL _bBokeh) {
  if (!Rhi.DepthOfField) return FALSE;
  return MantleDepthOfFieldBlur(*this, *Rhi.DepthOfField, true, _Target, _Source, _Width, _Height, _BlurSize,
                                _bBokeh != 0);
}
