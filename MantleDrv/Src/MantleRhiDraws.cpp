// The Mantle RHI's draws: the state commit, vertex streams, clears, draws and recorded draws,
// resolve copies, pixel textures and compute depth of field.
#include "MantleRhi.h"
#include "MantleShaders.h"
#include "MantleStates.h"
#include "MantleVertexDeclaration.h"
#include "PipelineCacheManager.h"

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

void MantleRhi::InitComputeDepthOfField() {}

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
UBOOL MantleContext::DepthOfFieldBlurBackground(FSurfaceRHIParamRef, FTextureRHIParamRef, UINT, UINT, FLOAT, UBOOL) {
  return FALSE;
}
UBOOL MantleContext::DepthOfFieldBlurForeground(FSurfaceRHIParamRef, FTextureRHIParamRef, UINT, UINT, FLOAT, UBOOL) {
  return FALSE;
}
