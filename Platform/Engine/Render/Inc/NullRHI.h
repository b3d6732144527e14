// The null RHI: a back end that never touches a GPU. It keeps every resource it was asked for
// (which exist, with what they were created with), hands out real memory for locks, and records the
// drawing of each frame (draw calls, clears, presents), so that tests and the headless game can see
// what the renderer did. A frame ends when a viewport is presented.
#pragma once

#include "RHI.h"
#include "UnString.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// What the null RHI remembers of a live resource. Resource identifies it (compare only: the
// object may be gone once the record is read).
struct FNullRHIResourceRecord {
  ERHIResourceType Type = RRT_None;
  // Creation order, from 1.
  QWORD Serial = 0;
  const FRHIResource* Resource = nullptr;
  // Whichever apply to the kind: textures and surfaces, buffers, shaders.
  UINT SizeX = 0;
  UINT SizeY = 0;
  UINT NumMips = 0;
  EPixelFormat Format = PF_Unknown;
  DWORD Flags = 0;
  UINT Size = 0;
  UINT Stride = 0;
  DWORD Usage = 0;
  FString UsageName;
};

enum ENullRHIDrawKind { NRDK_Draw, NRDK_DrawIndexed, NRDK_DrawUP, NRDK_DrawIndexedUP };

struct FNullRHIDrawCall {
  ENullRHIDrawKind Kind = NRDK_Draw;
  EPrimitiveType PrimitiveType = PT_TriangleList;
  UINT NumPrimitives = 0;
  UINT NumVertices = 0;
  // What was bound when it was drawn (compare only).
  const FRHITexture* Texture0 = nullptr;
  const FRHISurface* RenderTarget = nullptr;
  UBOOL bScissorEnabled = FALSE;
  // The depth target and depth state it was drawn with.
  const FRHISurface* DepthStencilTarget = nullptr;
  const FRHIDepthState* DepthState = nullptr;
  // The shaders it was drawn with, and the viewport.
  const FRHIBoundShaderState* BoundShaderState = nullptr;
  // Its pixel shader (compare only), taken when the state was bound: the bound state may be gone by
  // the time a record is read.
  const FRHIPixelShader* PixelShader = nullptr;
  // The channels colour writes reached.
  DWORD ColorWriteMask = 15;
  UINT ViewportMinX = 0, ViewportMinY = 0, ViewportMaxX = 0, ViewportMaxY = 0;
};

struct FNullRHIClear {
  UBOOL bClearColor = FALSE;
  FLinearColor Color;
  UBOOL bClearDepth = FALSE;
  FLOAT Depth = 0.f;
  UBOOL bClearStencil = FALSE;
  DWORD Stencil = 0;
  const FRHISurface* RenderTarget = nullptr;
};

struct FNullRHITracker;

// The null RHI's bookkeeping of one resource for its life. Back ends built over the null RHI derive
// their own resource kinds from it, so that they keep being counted.
QWORD AddNullRHIResource(FNullRHITracker& Tracker, FNullRHIResourceRecord Record);
void RemoveNullRHIResource(FNullRHITracker& Tracker, QWORD Serial, ERHIResourceType Type);
template <class BaseType> class TNullRHIResource : public BaseType {
public:
  template <class... ArgTypes>
  TNullRHIResource(const std::shared_ptr<FNullRHITracker>& InTracker, FNullRHIResourceRecord Record, ArgTypes&&... Args)
      : BaseType(std::forward<ArgTypes>(Args)...), Tracker(InTracker) {
    Record.Type = this->GetResourceType();
    Record.Resource = this;
    Serial = AddNullRHIResource(*Tracker, std::move(Record));
  }
  ~TNullRHIResource() override { RemoveNullRHIResource(*Tracker, Serial, this->GetResourceType()); }

private:
  std::shared_ptr<FNullRHITracker> Tracker;
  QWORD Serial = 0;
};

// A viewport of the null RHI: its back buffer is drawn into while the viewport is.
class FNullViewport : public TNullRHIResource<FRHIViewport> {
public:
  using TNullRHIResource::TNullRHIResource;
  FSurfaceRHIRef BackBuffer;
};

// The null RHI's one context. The bound state is kept as plain pointers, for comparison: binding
// holds no reference. It records no pass lists.
class FNullRHICommandContext : public FThreadRenderContext {
public:
  void SetStreamSource(UINT StreamIndex, FVertexBufferRHIParamRef VertexBuffer, UINT Stride, UINT Offset,
                       UINT NumInstances = 1) override;
  void SetRasterizerState(FRasterizerStateRHIParamRef NewState) override { RasterizerState = NewState; }
  void SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) override;
  void SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) override;
  void SetBoundShaderState(FBoundShaderStateRHIParamRef State) override {
    BoundShaderState = State;
    BoundPixelShader = State ? State->PixelShader.GetReference() : nullptr;
  }
  void SetPixelSamplerState(UINT SamplerIndex, FSamplerStateRHIParamRef NewState) override;
  void SetPixelTexture(UINT TextureIndex, FTextureRHIParamRef NewTexture) override;
  void SetVertexShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) override;
  void SetPixelShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) override;
  void SetDepthState(FDepthStateRHIParamRef NewState) override { DepthState = NewState; }
  void SetStencilState(FStencilStateRHIParamRef NewState) override { StencilState = NewState; }
  void SetBlendState(FBlendStateRHIParamRef NewState) override { BlendState = NewState; }
  void SetRenderTarget(FSurfaceRHIParamRef NewRenderTarget, FSurfaceRHIParamRef NewDepthStencilTarget) override;
  void SetColorWriteEnable(UBOOL bEnable) override {
    bColorWriteEnabled = bEnable;
    ColorWriteMask = bEnable ? 15u : 0u;
  }
  void SetColorWriteMask(DWORD Mask) override {
    bColorWriteEnabled = Mask != 0;
    ColorWriteMask = Mask;
  }
  void SetRenderTargetSlot(FSurfaceRHIParamRef NewRenderTarget, UINT TargetIndex) override {
    if (TargetIndex < 4) MRTRenderTargets[TargetIndex] = NewRenderTarget;
  }
  void SetMRTColorWriteEnable(UBOOL bEnable, UINT TargetIndex) override {
    if (TargetIndex < 4) bMRTColorWriteEnabled[TargetIndex] = bEnable;
  }
  void CopyToResolveTarget(FSurfaceRHIParamRef SourceSurface, UBOOL bKeepOriginalSurface,
                           const FResolveParams& Params = FResolveParams()) override;
  void CopyTexture(FTextureRHIParamRef Destination, FTextureRHIParamRef Source) override {
    if (Destination && Source) TextureCopies.AddItem({Destination, Source});
  }
  // The copies made, destination then source (compare only).
  TArray<std::pair<const FRHITexture*, const FRHITexture*>> TextureCopies;
  void DrawPrimitive(EPrimitiveType PrimitiveType, UINT BaseVertexIndex, UINT NumPrimitives) override;
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType, INT BaseVertexIndex,
                            UINT MinIndex, UINT NumVertices, UINT StartIndex, UINT NumPrimitives) override;
  void BeginDrawPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices, UINT VertexDataStride,
                            void*& OutVertexData) override;
  void EndDrawPrimitiveUp() override;
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices,
                                   UINT VertexDataStride, void*& OutVertexData, UINT MinVertexIndex, UINT NumIndices,
                                   UINT IndexDataStride, void*& OutIndexData) override;
  void EndDrawIndexedPrimitiveUp() override;
  void Clear(UBOOL bClearColor, const FLinearColor& Color, UBOOL bClearDepth, FLOAT Depth, UBOOL bClearStencil,
             DWORD Stencil) override;

  // The bound state.
  const FRHIVertexBuffer* StreamSources[MaxVertexElementCount] = {};
  UINT StreamStrides[MaxVertexElementCount] = {};
  const FRHITexture* PixelTextures[MaxTextureSlots] = {};
  const FRHISamplerState* PixelSamplerStates[MaxTextureSlots] = {};
  const FRHIRasterizerState* RasterizerState = nullptr;
  const FRHIBoundShaderState* BoundShaderState = nullptr;
  // Its pixel shader, taken when it was bound.
  const FRHIPixelShader* BoundPixelShader = nullptr;
  const FRHIDepthState* DepthState = nullptr;
  const FRHIStencilState* StencilState = nullptr;
  const FRHIBlendState* BlendState = nullptr;
  const FRHISurface* RenderTarget = nullptr;
  const FRHISurface* DepthStencilTarget = nullptr;
  UBOOL bColorWriteEnabled = TRUE;
  // The channels written (bit 0 red to bit 3 alpha).
  DWORD ColorWriteMask = 15;
  // The further colour targets (index 0 unused) and their writes.
  const FRHISurface* MRTRenderTargets[4] = {};
  UBOOL bMRTColorWriteEnabled[4] = {TRUE, FALSE, FALSE, FALSE};
  UINT ViewportMinX = 0, ViewportMinY = 0, ViewportMaxX = 0, ViewportMaxY = 0;
  FLOAT ViewportMinZ = 0.f, ViewportMaxZ = 1.f;
  UBOOL bScissorEnabled = FALSE;
  UINT ScissorMinX = 0, ScissorMinY = 0, ScissorMaxX = 0, ScissorMaxY = 0;
  // Bytes handed to SetVertexShaderParameter and SetPixelShaderParameter.
  QWORD NumShaderParameterBytes = 0;
  // The bytes last set at a place of the pixel shader's constant buffers; FALSE when none were.
  UBOOL GetPixelShaderConstant(UINT BufferIndex, UINT BaseIndex, TArray<BYTE>& OutBytes) const;
  UBOOL GetVertexShaderConstant(UINT BufferIndex, UINT BaseIndex, TArray<BYTE>& OutBytes) const;
  INT NumResolves = 0;

private:
  friend class FNullDynamicRHI;
  void RecordDraw(ENullRHIDrawKind Kind, EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices);
  class FNullDynamicRHI* Owner = nullptr;
  // The pending draw from caller memory, between Begin and End.
  TArray<BYTE> UPVertexData;
  TArray<BYTE> UPIndexData;
  std::map<std::pair<UINT, UINT>, std::vector<BYTE>> PixelShaderConstants;
  std::map<std::pair<UINT, UINT>, std::vector<BYTE>> VertexShaderConstants;
  UBOOL bInDrawUP = FALSE;
  UBOOL bInDrawIndexedUP = FALSE;
  EPrimitiveType UPPrimitiveType = PT_TriangleList;
  UINT UPNumPrimitives = 0;
  UINT UPNumVertices = 0;
};

class FNullDynamicRHI : public FDynamicRHI {
public:
  // At most this many draw calls are recorded per frame; the count goes on past it.
  static constexpr INT MaxRecordedDrawCallsPerFrame = 65536;

  FNullDynamicRHI();
  ~FNullDynamicRHI() override;

  const TCHAR* GetName() const override { return TEXT("NullDrv"); }

  FSamplerStateRHIRef CreateSamplerState(const FSamplerStateInitializerRHI& Initializer) override;
  FRasterizerStateRHIRef CreateRasterizerState(const FRasterizerStateInitializerRHI& Initializer) override;
  FDepthStateRHIRef CreateDepthState(const FDepthStateInitializerRHI& Initializer) override;
  FStencilStateRHIRef CreateStencilState(const FStencilStateInitializerRHI& Initializer) override;
  FBlendStateRHIRef CreateBlendState(const FBlendStateInitializerRHI& Initializer) override;
  FVertexDeclarationRHIRef CreateVertexDeclaration(const FVertexDeclarationElementList& Elements) override;
  FPixelShaderRHIRef CreatePixelShader(const TArray<BYTE>& Code) override;
  FVertexShaderRHIRef CreateVertexShader(const TArray<BYTE>& Code) override;
  FHullShaderRHIRef CreateHullShader(const TArray<BYTE>& Code) override;
  FDomainShaderRHIRef CreateDomainShader(const TArray<BYTE>& Code) override;
  FComputeShaderRHIRef CreateComputeShader(const TArray<BYTE>& Code) override;
  FBoundShaderStateRHIRef CreateBoundShaderState(FVertexDeclarationRHIParamRef VertexDeclaration,
                                                 const DWORD* StreamStrides, FVertexShaderRHIParamRef VertexShader,
                                                 FPixelShaderRHIParamRef PixelShader, FHullShaderRHIParamRef HullShader,
                                                 FDomainShaderRHIParamRef DomainShader) override;
  FIndexBufferRHIRef CreateIndexBuffer(UINT Stride, UINT Size, const void* InitialData, DWORD Usage) override;
  void* LockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer, UINT Offset, UINT Size) override;
  void UnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer) override;
  FVertexBufferRHIRef CreateVertexBuffer(UINT Size, const void* InitialData, DWORD Usage) override;
  void* LockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, UINT Offset, UINT Size,
                         UBOOL bReadOnlyInsteadOfWriteOnly) override;
  void UnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer) override;
  FTexture2DRHIRef CreateTexture2D(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips, DWORD Flags) override;
  void* LockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL bIsDataBeingWrittenTo,
                      UINT& DestStride) override;
  void UnlockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex) override;
  FTextureCubeRHIRef CreateTextureCube(UINT Size, EPixelFormat Format, UINT NumMips, DWORD Flags) override;
  void* LockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex, UBOOL bIsDataBeingWrittenTo,
                            UINT& DestStride) override;
  void UnlockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex) override;
  FTexture2DArrayRHIRef CreateTexture2DArray(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format, UINT NumMips,
                                             DWORD Flags) override;
  FTexture3DRHIRef CreateTexture3D(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format, UINT NumMips, DWORD Flags,
                                   const void* Data) override;
  FSurfaceRHIRef CreateTargetableSurface(UINT SizeX, UINT SizeY, EPixelFormat Format,
                                         FTextureRHIParamRef ResolveTargetTexture, DWORD Flags,
                                         const TCHAR* UsageStr) override;
  FViewportRHIRef CreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) override;
  void ResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) override;
  void BeginDrawingViewport(FViewportRHIParamRef Viewport) override;
  void EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) override;
  UBOOL IsDrawingViewport() override { return DrawingViewport != nullptr; }
  FSurfaceRHIRef GetViewportBackBuffer(FViewportRHIParamRef Viewport) override;
  FRHICommandContext* GetDefaultContext() override { return &Context; }

  // What tests look at.
  FNullRHICommandContext& GetContext() { return Context; }
  // Resources created since this RHI was, and those alive now, of one kind.
  INT GetNumCreated(ERHIResourceType Type) const;
  INT GetNumLive(ERHIResourceType Type) const;
  // The live resources in creation order; RRT_None for every kind.
  TArray<FNullRHIResourceRecord> GetLiveResources(ERHIResourceType Type = RRT_None) const;
  // Draw calls of the frame in progress and of the last presented one.
  TArray<FNullRHIDrawCall> GetCurrentFrameDrawCalls() const;
  TArray<FNullRHIDrawCall> GetLastFrameDrawCalls() const;
  TArray<FNullRHIClear> GetCurrentFrameClears() const;
  TArray<FNullRHIClear> GetLastFrameClears() const;
  INT GetNumPresents() const;
  INT GetNumVsyncPresents() const;
  const FRHIViewport* GetDrawingViewport() const { return DrawingViewport; }

protected:
  const std::shared_ptr<FNullRHITracker>& GetTracker() const { return Tracker; }

private:
  friend class FNullRHICommandContext;
  void RecordDrawCall(const FNullRHIDrawCall& DrawCall);
  void RecordClear(const FNullRHIClear& ClearRecord);

  std::shared_ptr<FNullRHITracker> Tracker;
  FNullRHICommandContext Context;
  const FRHIViewport* DrawingViewport = nullptr;
  mutable std::mutex FrameMutex;
  TArray<FNullRHIDrawCall> CurrentDrawCalls;
  TArray<FNullRHIDrawCall> LastDrawCalls;
  TArray<FNullRHIClear> CurrentClears;
  TArray<FNullRHIClear> LastClears;
  INT NumPresents = 0;
  INT NumVsyncPresents = 0;
};

// GDynamicRHI as the null RHI, or null when another back end (or none) is installed.
FNullDynamicRHI* GetNullRHI();
