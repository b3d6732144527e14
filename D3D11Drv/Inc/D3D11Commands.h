// The direct context of a rendering thread: its setters remember what the engine asks for, each
// draw commits it to the thread's Direct3D device context (only what changed since the last draw)
// and draws. The rendering thread's drives the immediate context; a context without a device
// context (the workers', or any before the device is adopted) draws nothing on the device.
// Every call also reaches the engine-side target (the RHI's bookkeeping of resources and draws).
#pragma once

#include "CoreTypes.h"
#include "D3D11Drv.h"
#include "RHICommandRecorder.h"

#include <memory>

class D3D11Surface;
class D3D11TextureData;
class ID3D11BlendState;
class ID3D11CommandList;
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11DomainShader;
class ID3D11HullShader;
class ID3D11PixelShader;
class ID3D11ShaderResourceView;
class ID3D11VertexShader;
class ID3D11DepthStencilState;
class ID3D11DeviceContext;
class ID3D11RasterizerState;
class ID3D11SamplerState;
class ID3D11RenderTargetView;

enum { MaxPixelSamplers = 16, MaxVertexStreams = 8 };

// A deferred Direct3D context and, once a pass list was finished on it, its command list. Made by
// the RHI's CreateCommandListObject and lent to one pass list at a time from the RHI's pool.
class CommandListObject {
public:
  // Takes over the reference to the deferred context.
  explicit CommandListObject(ID3D11DeviceContext* _DeferredContext) : DeferredContext(_DeferredContext) {}
  ~CommandListObject();
  CommandListObject(const CommandListObject&) = delete;
  CommandListObject& operator=(const CommandListObject&) = delete;
  ID3D11DeviceContext* GetDeferredContext() const { return DeferredContext; }
  ID3D11CommandList* GetCommandList() const { return CommandList; }
  // Takes over the reference to the new list; the one held before is released.
  void SetCommandList(ID3D11CommandList* _List);

private:
  ID3D11DeviceContext* DeferredContext = nullptr;
  ID3D11CommandList* CommandList = nullptr;
};

class D3D11CommandContext final : public FForwardingThreadRenderContext {
public:
  D3D11CommandContext(D3D11Rhi& _Rhi, INT _ContextIndex, FRHICommandContext* _Target, D3D11Rhi::FPassLists& _Lists,
                      D3D11Rhi::D3D11RecordingContext* const* _Recorders, INT _NumContexts);
  ~D3D11CommandContext() override;

  // Pass lists, on the rendering thread: the first claimant replays a complete list on the
  // immediate context; when a worker claimed it first, its command list is executed once finished.
  // The next draw binds everything again.
  void SubmitCommandList(INT _List) override;
  // The shares of every thread that has a context, in thread order; the next draw binds again.
  void ExecuteCommandList(INT _List) override;
  // On a worker: claims the list (nothing when another thread did), replays its shares once
  // complete into a deferred context of the RHI's pool and finishes them as a command list.
  void FinishCommandList(INT _List) override;

  void SetStreamSource(UINT _Index, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                       UINT _NumInstances = 1) override;
  void SetPixelTexture(UINT _Index, FTextureRHIParamRef _Texture) override;
  void SetColorWriteMask(DWORD _Mask) override;
  // A surface's contents into the texture it resolves to; a texture into another.
  void CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL _bKeepOriginalSurface,
                           const FResolveParams& _Params = FResolveParams()) override;
  void CopyTexture(FTextureRHIParamRef _Destination, FTextureRHIParamRef _Source) override;
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL _bKeep, FTextureRHIParamRef _Destination,
                                UINT _Mip, UINT _Slice, UINT _NumMips) override;
  void UpdateTextureMip(FTextureRHIParamRef _Texture, UINT _Mip, const void* _Data) override;
  void SetHullShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Parameter, UBOOL _bInvalidate) override;
  void SetDomainShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;
  void UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;
  void UpdateTextureSliceMip(FTextureRHIParamRef _Texture, UINT _Slice, UINT _Mip, const void* _Data) override;
  void UpdateTextureRegions(FTexture2DRHIParamRef _Texture, UINT _Mip, UINT _NumRegions,
                            const FUpdateTextureRegion2D* _Regions, UINT _Pitch, UINT _BytesPerPixel,
                            const BYTE* _Data) override;
  void Clear(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth, UBOOL _bClearStencil,
             DWORD _Stencil) override;
  void SetRasterizerState(FRasterizerStateRHIParamRef _State) override;
  void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) override;
  void SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) override;
  void SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) override;
  void SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) override;
  void SetBoundShaderState(FBoundShaderStateRHIParamRef _State) override;
  void SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _State) override;
  void SetVertexShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void SetPixelShaderParameter(UINT _Buffer, UINT _Base, UINT _NumBytes, const void* _Value) override;
  void SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) override;
  // Colour targets 1 to 3 beside target 0 (null unbinds one).
  void SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) override;
  void SetBlendState(FBlendStateRHIParamRef _State) override;
  void SetColorWriteEnable(UBOOL _bEnable) override;
  void SetDepthState(FDepthStateRHIParamRef _State) override;
  void SetStencilState(FStencilStateRHIParamRef _State) override;

  void DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertex, UINT _NumPrimitives) override;
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef _IndexBuffer, EPrimitiveType _Type, INT _BaseVertex,
                            UINT _MinIndex, UINT _NumVertices, UINT _StartIndex, UINT _NumPrimitives) override;
  void BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _Stride,
                            void*& _OutVertices) override;
  void EndDrawPrimitiveUp() override;
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _VertexStride,
                                   void*& _OutVertices, UINT _MinVertexIndex, UINT _NumIndices, UINT _IndexStride,
                                   void*& _OutIndices) override;
  void EndDrawIndexedPrimitiveUp() override;
  void BeginOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  void EndOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  UBOOL DepthOfFieldBlurBackground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width, UINT _Height,
                                   FLOAT _BlurScale, UBOOL _bBokeh) override;
  UBOOL DepthOfFieldBlurForeground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width, UINT _Height,
                                   FLOAT _BlurSize, UBOOL _bBokeh) override;

  // Applies record _Index of the RHI's draw records group by group, as its flags say (its shader
  // constants from the recording's scratch), and draws it.
  void ExecuteDrawRecord(INT _Index, const FDrawRecordScratch* _Scratch = nullptr) override;
  // Recording indices: on a worker, the first claimant replays the index's records of every
  // recording context into a deferred context of the RHI's pool and finishes them as a command
  // list; on the rendering thread, the first claimant replays them here, else the finished list is
  // executed and everything is bound again.
  void FinishRecordingIndex(INT _Index) override;
  void ExecuteRecordingIndex(INT _Index) override;
  FDrawRecordingContext* GetDrawRecordingContext() override;

  // Draws from caller memory through the thread's dynamic buffers; nothing when the copy fails.
  void DrawPrimitiveFromMemory(EPrimitiveType _Type, UINT _NumPrimitives, const void* _Vertices, UINT _Stride) override;
  void DrawIndexedPrimitiveFromMemory(EPrimitiveType _Type, UINT _MinVertexIndex, UINT _NumVertices,
                                      UINT _NumPrimitives, const void* _Indices, UINT _IndexStride,
                                      const void* _Vertices, UINT _VertexStride) override;

  // Forgets what was bound: the next draw binds everything again (after a command list ran, or
  // the frame's state was cleared).
  void InvalidateBindings();
  // The frame bound this target on the device context (the back buffer).
  void NoteBoundTarget(ID3D11RenderTargetView* _View) {
    BoundTarget = _View;
    BoundTargets[0] = _View;
    BoundTargets[1] = BoundTargets[2] = BoundTargets[3] = nullptr;
    DepthSurface.SafeRelease();
  }
  // The device context draws go to; null while there is none.
  ID3D11DeviceContext* GetDeviceContext() const { return DeviceContext; }
  INT GetContextIndex() const { return ContextIndex; }

private:
  // Binds what changed since the last draw.
  void Commit();
  // The surface's texture into a subresource of another: resolved when multisampled, else copied
  // (the whole texture when _bWhole and it has one mip).
  void ResolveInto(D3D11Surface* _Surface, D3D11TextureData* _Destination, UINT _Subresource, UBOOL _bWhole,
                   const FResolveParams* _Params = nullptr);
  // The Direct3D topology and the vertex or index count of a draw; an unknown type is reported
  // (each time, through the engine's error output) and draws nothing.
  UINT CountFor(INT _Type, UINT _NumPrimitives) const;
  UINT TopologyFor(INT _Type) const;
  void ApplyViewport();
  // Scratch memory for the draws from caller memory, reused and grown when a draw needs more.
  BYTE* Scratch(SIZE_T _Bytes);

  // After a command list ran on the immediate context, which Direct3D leaves cleared: the next
  // draw binds everything again, the targets, viewport and scissor are bound at once.
  void RestoreAfterCommandList();
  // A worker's context drives a deferred context of the pool while it finishes a command list.
  ID3D11DeviceContext* BeginFinishing();
  void EndFinishing(ID3D11DeviceContext* _Deferred, CommandListObject*& _OutObject);
  void ReplayRecordingIndex(INT _Index, UBOOL _bForget = TRUE);

  D3D11Rhi& Rhi;
  const INT ContextIndex;
  // The immediate context for the rendering thread; a worker's drives a deferred one only while
  // it finishes a command list.
  ID3D11DeviceContext* DeviceContext;
  CommandListObject* Finishing = nullptr;
  D3D11Rhi::FPassLists& Lists;
  D3D11Rhi::D3D11RecordingContext* const* Recorders;
  const INT NumContexts;

  // Requested state: the rasterizer from an object or from values.
  FRasterizerStateRHIRef RasterizerState;
  FRasterizerStateInitializerRHI RasterizerValues;
  UBOOL bRasterizerFromValues = FALSE;
  UBOOL bRasterizerChanged = TRUE;
  // The instances the draws of a draw record draw (below 2: plain draws).
  UINT NumInstances = 1;
  UBOOL bScissor = FALSE;
  FSamplerStateRHIRef PixelSamplers[MaxPixelSamplers];
  DWORD DirtySamplers = 0;
  FLOAT Viewport[6] = {};
  UBOOL bHullShaderBound = FALSE;
  FBlendStateRHIRef BlendState;
  BYTE WriteMask = 15;
  FDepthStateRHIRef DepthState;
  FStencilStateRHIRef StencilState;
  // The blend and depth-stencil objects resolved for the requested pair, and those bound.
  const FRHIBlendState* BlendResolvedFor = nullptr;
  BYTE MaskResolvedFor = 15;
  ID3D11BlendState* ResolvedBlend = nullptr;
  ID3D11BlendState* BoundBlend = nullptr;
  UBOOL bDepthStencilChanged = TRUE;
  ID3D11DepthStencilState* ResolvedDepthStencil = nullptr;
  ID3D11DepthStencilState* BoundDepthStencil = nullptr;
  DWORD BoundStencilRef = 0;
  // What is bound on the device context; null entries are bound again.
  ID3D11RasterizerState* BoundRasterizer = nullptr;
  UBOOL bResolvedScissor = FALSE;
  ID3D11RasterizerState* ResolvedRasterizer = nullptr;
  ID3D11SamplerState* BoundSamplers[MaxPixelSamplers] = {};
  UINT BoundTopology = ~0u;
  // The shaders, streams, textures and target: requested, and what is bound.
  FBoundShaderStateRHIRef ShaderState;
  UBOOL bShaderStateChanged = TRUE;
  ID3D11InputLayout* BoundLayout = nullptr;
  ID3D11VertexShader* BoundVertexShader = nullptr;
  ID3D11PixelShader* BoundPixelShader = nullptr;
  ID3D11HullShader* BoundHullShader = nullptr;
  ID3D11DomainShader* BoundDomainShader = nullptr;
  // Unknown after a reset: the next draw sets both tessellation stages, null or not.
  UBOOL bTessellationStagesKnown = FALSE;
  UBOOL bTessellationRequested = FALSE;
  FVertexBufferRHIRef Streams[MaxVertexStreams];
  UINT StreamStrides[MaxVertexStreams] = {};
  UINT StreamOffsets[MaxVertexStreams] = {};
  DWORD DirtyStreams = 0;
  FTextureRHIRef PixelTextures[MaxPixelSamplers];
  DWORD DirtyTextures = 0;
  ID3D11ShaderResourceView* BoundTextures[MaxPixelSamplers] = {};
  ID3D11RenderTargetView* BoundTarget = nullptr;
  ID3D11RenderTargetView* BoundTargets[4] = {};
  // The surfaces behind the colour targets and the depth target, kept so that their views outlive
  // a cleared context.
  FSurfaceRHIRef TargetSurfaces[4];
  FSurfaceRHIRef DepthSurface;
  // Whether the depth view bound is the writable one.
  UBOOL BoundDepthWrites = TRUE;
  // A clear of part of the target: a quad drawn with the clear's own states and shaders; what the
  // engine asked for is bound again by its next draw.
  void ClearByQuad(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth,
                   UBOOL _bClearStencil, DWORD _Stencil);
  INT Scissor[4] = {};
  void BindTargets();

  // The pending draw from memory.
  std::unique_ptr<BYTE[]> ScratchBlock;
  SIZE_T ScratchBytes = 0;
  EPrimitiveType PendingType = PT_TriangleList;
  UINT PendingPrimitives = 0;
  UINT PendingVertices = 0;
  UINT PendingStride = 0;
  UINT PendingMinIndex = 0;
  UINT PendingIndexStride = 0;
  BYTE* PendingIndices = nullptr;
};
