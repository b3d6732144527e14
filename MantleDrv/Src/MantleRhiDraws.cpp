// The Mantle RHI's draws: the state commit, vertex streams, clears, draws and recorded draws,
// resolve copies, pixel textures and compute depth of field.
#include "MantleRhi.h"

#include <cstring>

#include "D3DX11.h"
#include "MantleDepthOfField.h"
#include "MantleDraws.h"
#include "MantleResolve.h"
#include "MantleStateCommit.h"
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
// Unlike the creators above, this one also hands over an object the RHI holds, BoundShaderStates,
// so that member matters to the result. Hull and domain shader may be null, as they are for the
// clear's quad in InitClearResources.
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

// Compiles one entry point of ClearShaderSource and returns its bytecode. A failure gives an empty
// array, which InitClearResources takes as the sign to make no shaders. No error blob is asked
// for, so the compiler's message is not kept.
TArray<BYTE> CompileClearShader(const char* _Entry, const char* _Profile) {
  TArray<BYTE> Bytes;
  ID3D10Blob* Code = nullptr;
  // The length leaves out the literal's closing zero, so the compiler sees only source text.
  if (D3DX11CompileFromMemory(ClearShaderSource, sizeof(ClearShaderSource) - 1, "Clear", nullptr, nullptr, _Entry,
                              _Profile, 0, 0, nullptr, &Code, nullptr, nullptr) != S_OK ||
      !Code) {
    return Bytes;
  }
  // Add grows the array by the blob's size without filling it, and the copy then fills exactly
  // those bytes. The blob owns the memory copied from, so it can be released only after the copy.
  Bytes.Add((INT)Code->GetBufferSize());
  memcpy(Bytes.GetData(), Code->GetBufferPointer(), Code->GetBufferSize());
  Code->Release();
  return Bytes;
}

}  // namespace

// Makes only what is still missing, so it can be called again at no cost. If a clear shader did
// not compile, ClearShaders stays null and the next call tries once more.
void MantleRhi::InitClearResources() {
  MantleClearResources& Resources = GetMantleClearResources();
  if (!Resources.ClearShaders) {
    const TArray<BYTE> Vertex = CompileClearShader("ClearVertexShader", "vs_5_0");
    const TArray<BYTE> Pixel = CompileClearShader("ClearPixelShader", "ps_5_0");
    // Both halves are needed: with only one compiled, no bound state is made at all.
    if (Vertex.Num() > 0 && Pixel.Num() > 0) {
      FVertexDeclarationElementList Elements;
      // One element: stream 0, offset 0, four floats, position with usage index 0. It has to agree
      // with the POSITION input of ClearVertexShader and with the stride below.
      Elements.AddItem(FVertexElement(0, 0, VET_Float4, VEU_Position, 0));
      // Four floats of 4 bytes make the stride of 16; the remaining streams are zero.
      const DWORD Strides[MaxVertexElementCount] = {16};
      Resources.ClearShaders = CreateBoundShaderState(CreateVertexDeclaration(Elements), Strides,
                                                      CreateVertexShader(Vertex), CreatePixelShader(Pixel), nullptr,
                                                      nullptr);
    }
  }
  // The quad always passes depth; it writes depth and stencil only where they are cleared.
  if (!Resources.DefaultBlend) Resources.DefaultBlend = CreateBlendState(FBlendStateInitializerRHI());
  // The blend and rasterizer states come from value-initialized initializers, so they hold
  // whatever a zeroed initializer means to the creators.
  if (!Resources.DefaultRasterizer) Resources.DefaultRasterizer = CreateRasterizerState(FRasterizerStateInitializerRHI());
  // One initializer serves both depth states: DepthWrite is made while writing is on, then the
  // flag is turned off for DepthKeep. Swapping these steps would swap the two states.
  FDepthStateInitializerRHI Depth;
  Depth.DepthTest = CF_Always;
  Depth.bEnableDepthWrite = TRUE;
  if (!Resources.DepthWrite) Resources.DepthWrite = CreateDepthState(Depth);
  Depth.bEnableDepthWrite = FALSE;
  if (!Resources.DepthKeep) Resources.DepthKeep = CreateDepthState(Depth);
  // StencilKeep has to be made from the untouched initializer, before the front-face stencil is
  // switched on for StencilWrite.
  FStencilStateInitializerRHI Stencil;
  if (!Resources.StencilKeep) Resources.StencilKeep = CreateStencilState(Stencil);
  Stencil.bEnableFrontFaceStencil = TRUE;
  // With the depth test always passing, the pass operation is the one that runs, so the quad's
  // pixels take the stencil reference value.
  Stencil.FrontFacePassStencilOp = SO_Replace;
  if (!Resources.StencilWrite) Resources.StencilWrite = CreateStencilState(Stencil);
}

// Assigning a fresh object lets go of what the old one held; a later InitClearResources builds
// everything again.
void MantleRhi::ReleaseClearResources() { GetMantleClearResources() = MantleClearResources(); }

// Does nothing before there is a device. The effect object is created before its pipelines are
// built, so a non-null DepthOfField does not yet mean that the blur can run.
void MantleRhi::InitComputeDepthOfField() {
  if (!Device) return;
  if (!DepthOfField) DepthOfField.reset(new MantleDepthOfField());
  // The directory is set again on each call and has to be in place before the build below starts.
  DepthOfField->EngineDir = DepthOfFieldEngineDir;
  ::InitComputeDepthOfField(*DepthOfField, Device->Device);
}

// The delete needs the complete type, which the include of MantleDepthOfField.h gives here. A
// holder of the pointer elsewhere then needs no more than a forward declaration.
void MantleRhi::FDepthOfFieldDeleter::operator()(MantleDepthOfField* _Effect) const { delete _Effect; }

// ---- context operations ----

bool MantleContext::CommitGraphicsState() { return ::CommitGraphicsState(*this, false, 0); }

// Keeps a record of the stream in the context and then passes the call on to the free function of
// the same name. The :: is needed, since without it the name would find this method.
void MantleContext::SetStreamSource(UINT _Stream, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                                    UINT _NumInstances) {
  // The check guards only the Streams array. A stream number at or past MaxVertexElementCount is
  // not recorded here but is still forwarded, and _NumInstances is forwarded without being
  // recorded.
  if (_Stream < MaxVertexElementCount) {
    Streams[_Stream].Buffer = _Buffer;
    Streams[_Stream].Stride = _Stride;
    Streams[_Stream].Offset = _Offset;
  }
  ::SetStreamSource(*this, _Stream, _Buffer, _Stride, _Offset, _NumInstances);
}
// The RHI's frame draw count takes every draw the thread issued through the entry (the clear's
// quad and a record's draw too).
namespace {
// Scope guard that carries the context's own draw counter over to the RHI's frame count. It notes
// DrawCount when made and reports the difference when destroyed, so a call that issues no draw
// adds nothing and an early return inside the helper is still counted correctly.
struct FCountDraws {
  explicit FCountDraws(MantleContext& _Context) : Context(_Context), Before(_Context.DrawCount) {}
  ~FCountDraws() {
    // One call for each draw added: with Before at 10 and DrawCount at 12 the loop runs for 10 and
    // 11, which is two draws. A DrawCount that has not grown gives no calls.
    for (uint32_t Draw = Before; Draw < Context.DrawCount; ++Draw) Context.Rhi.CountMantleDraw();
  }
  MantleContext& Context;
  const uint32_t Before;
};
}  // namespace

void MantleContext::Clear(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth,
                          UBOOL _bClearStencil, DWORD _Stencil) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the clear draws, and would count nothing.
  FCountDraws Count(*this);
  MantleClear(*this, _bClearColor, _Color, _bClearDepth, _Depth, _bClearStencil, _Stencil);
}
void MantleContext::DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertexIndex, UINT _NumPrimitives) {
  FCountDraws Count(*this);
  // The engine's primitive type goes over as its plain number, so the draw helpers have to read it
  // by the values of EPrimitiveType. The same cast is used in the other draws below.
  MantleDrawPrimitive(*this, (uint32_t)_Type, _BaseVertexIndex, _NumPrimitives);
}
void MantleContext::DrawIndexedPrimitive(FIndexBufferRHIParamRef _Buffer, EPrimitiveType _Type, INT _BaseVertexIndex,
                                         UINT _MinIndex, UINT _NumVertices, UINT _StartIndex, UINT _NumPrimitives) {
  FCountDraws Count(*this);
  MantleDrawIndexedPrimitive(*this, _Buffer, (uint32_t)_Type, _BaseVertexIndex, _MinIndex, _NumVertices, _StartIndex,
                             _NumPrimitives);
}
void MantleContext::DrawPrimitiveFromMemory(EPrimitiveType _Type, UINT _NumPrimitives, const void* _Vertices,
                                            UINT _Stride) {
  // Counted like the buffered draws: the guard looks only at the change in DrawCount, not at where
  // the vertices come from.
  FCountDraws Count(*this);
  MantleDrawPrimitiveFromMemory(*this, (uint32_t)_Type, _NumPrimitives, _Vertices, _Stride);
}
void MantleContext::DrawIndexedPrimitiveFromMemory(EPrimitiveType _Type, UINT _MinVertexIndex, UINT _NumVertices,
                                                   UINT _NumPrimitives, const void* _Indices, UINT _IndexStride,
                                                   const void* _Vertices, UINT _VertexStride) {
  FCountDraws Count(*this);
  MantleDrawIndexedPrimitiveFromMemory(*this, (uint32_t)_Type, _MinVertexIndex, _NumVertices, _NumPrimitives, _Indices,
                                       _IndexStride, _Vertices, _VertexStride);
}
void MantleContext::ExecuteDrawRecord(INT _Record, const FDrawRecordScratch* _Scratch) {
  FCountDraws Count(*this);
  // The record table belongs to the RHI, not to the context, and goes along with its length. The
  // index is not checked here, so a check against MantleDrawRecordCount can only happen in the
  // helper.
  MantleExecuteDrawRecord(*this, Rhi.GetDrawRecords(), MantleDrawRecordCount, _Record, _Scratch);
}
// The UBOOL has no name and no effect here: the resolve is asked for whatever the caller passes.
void MantleContext::CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL, const FResolveParams& _Params) {
  MantleCopyToResolveTarget(*this, _Surface, _Params);
}
void MantleContext::SetPixelTexture(UINT _Index, FTextureRHIParamRef _Texture) {
  MantleSetPixelTexture(*this, _Index, _Texture);
}
void MantleContext::SetPixelTextureAndSampler(UINT _TextureIndex, UINT _SamplerIndex, FSamplerStateRHIParamRef _Sampler,
                                              FTextureRHIParamRef _Texture) {
  // The sampler is first set through the ordinary sampler call, then texture and sampler go
  // together to the helper. Mind the order: the helper takes the texture before the sampler, the
  // reverse of this method.
  SetPixelSamplerState(_SamplerIndex, _Sampler);
  MantleSetPixelTextureAndSampler(*this, _TextureIndex, _SamplerIndex, _Texture, _Sampler);
}
// FALSE (nothing done) until every pipeline of the effect was built, as on Direct3D 11: the
// caller then blurs with its pixel shaders.
UBOOL MantleContext::DepthOfFieldBlurBackground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                                UINT _Height, FLOAT _BlurScale, UBOOL _bBokeh) {
  // Null until InitComputeDepthOfField has run with a device, so a caller that comes earlier
  // simply gets FALSE.
  if (!Rhi.DepthOfField) return FALSE;
  // The false selects the background blur; the foreground method below passes true to the same
  // helper. Comparing with 0 turns the integer UBOOL into a bool, so any non-zero value counts as
  // true.
  return MantleDepthOfFieldBlur(*this, *Rhi.DepthOfField, false, _Target, _Source, _Width, _Height, _BlurScale,
                                _bBokeh != 0);
}
UBOOL MantleContext::DepthOfFieldBlurForeground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                                UINT _Height, FLOAT _BlurSize, UBOOL _bBokeh) {
  // Same path as the background blur, except that _BlurSize goes in the parameter where the other
  // passes its scale.
  if (!Rhi.DepthOfField) return FALSE;
  return MantleDepthOfFieldBlur(*this, *Rhi.DepthOfField, true, _Target, _Source, _Width, _Height, _BlurSize,
                                _bBokeh != 0);
}
