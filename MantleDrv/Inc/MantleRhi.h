// The Mantle back end's RHI object and its per-thread context objects. MantleRhi is made once the
// engine picks the Mantle back end, over the device the port started; it keeps the command
// machinery (MantleCommandSlots), the viewports, the samplers, textures and buffers, and the frame
// that submits and presents. Each rendering thread draws through its own MantleContext: the render
// state of MantleRenderState, committed into pipelines and descriptor slots at each draw.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CoreTypes.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "MantleRenderState.h"
#include "NullRHI.h"
#include "RHIDrawRecording.h"

class BoundShaderStateRing;
class MantleRhi;
class MantleShaderConstantManager;
class MantleGpuBuffer;
class MantleRenderTarget;
class MantleSurface;
class MantleViewport;
struct MantleSamplerCache;
struct MantleLockedMip;
struct MantleStagingTexture;
class FRecordingThreadRenderContext;
class FCriticalSection;
struct MantleDepthOfField;

// Where the back end's rendering thread and its workers have their objects: thread slot t.
enum : uint32_t { MantleThreadContextCount = 5 };

// One rendering thread's context object: the engine's context table on the thread's render state.
class MantleContext final : public FThreadRenderContext, public MantleRenderState {
public:
  MantleContext(MantleRhi& _Rhi, uint32_t _ThreadSlot);
  ~MantleContext() override;

  MantleRhi& Rhi;

  // ---- render state setters (into MantleRenderState; Mantle sees them at the next draw) ----
  void SetRasterizerState(FRasterizerStateRHIParamRef _State) override;
  void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& _Initializer) override;
  void SetViewport(UINT _MinX, UINT _MinY, FLOAT _MinZ, UINT _MaxX, UINT _MaxY, FLOAT _MaxZ) override;
  void SetViewportDepth(FLOAT _MinZ, FLOAT _MaxZ) override;
  void SetScissorRect(UBOOL _bEnable, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY) override;
  void SetBoundShaderState(FBoundShaderStateRHIParamRef _State) override;
  void SetPixelSamplerState(UINT _Index, FSamplerStateRHIParamRef _Sampler) override;
  void SetVertexShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) override;
  void SetPixelShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) override;
  void SetHullShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) override;
  void SetDomainShaderParameter(UINT _Index, UINT _Offset, UINT _NumBytes, const void* _Data) override;
  void SetDepthState(FDepthStateRHIParamRef _State) override;
  void SetStencilState(FStencilStateRHIParamRef _State) override;
  void SetBlendState(FBlendStateRHIParamRef _State) override;
  void SetRenderTarget(FSurfaceRHIParamRef _Color, FSurfaceRHIParamRef _Depth) override;
  void SetRenderTargetSlot(FSurfaceRHIParamRef _Target, UINT _Index) override;
  void SetColorWriteEnable(UBOOL _bEnable) override;
  void SetColorWriteMask(DWORD _Mask) override;
  void SetShaderConstantBuffer(const FShaderConstantBufferParameter& _Binding, UBOOL _bInvalidate) override;
  void SetConstantBufferSource(FConstantBufferRHIParamRef _Buffer, const void* _Data) override;
  void BeginDrawPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _Stride,
                            void*& _OutVertices) override;
  void EndDrawPrimitiveUp() override;
  void BeginDrawIndexedPrimitiveUp(EPrimitiveType _Type, UINT _NumPrimitives, UINT _NumVertices, UINT _VertexStride,
                                   void*& _OutVertices, UINT _MinVertexIndex, UINT _NumIndices, UINT _IndexStride,
                                   void*& _OutIndices) override;
  void EndDrawIndexedPrimitiveUp() override;

  // ---- command slots and hand-over (frames) ----
  UBOOL JoinCommandSlot() override;
  void LeaveCommandSlot() override;
  void ExecuteCommandList(INT _Slot) override;

  // ---- queries, fence, copies (resources) ----
  void BeginOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  void EndOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  void WaitAndInsertGpuFence() override;
  void CopyToResolveTargetSlice(FSurfaceRHIParamRef _Surface, UBOOL _bKeepOriginalSurface,
                                FTextureRHIParamRef _Destination, UINT _MipIndex, UINT _SliceIndex,
                                UINT _NumMips) override;
  void UpdateIndexBuffer(FIndexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;
  void UpdateVertexBuffer(FVertexBufferRHIParamRef _Buffer, const void* _Data, UINT _NumBytes) override;

  // ---- streams, clears, draws, resolves, pixel textures, depth of field ----
  void SetStreamSource(UINT _Stream, FVertexBufferRHIParamRef _Buffer, UINT _Stride, UINT _Offset,
                       UINT _NumInstances = 1) override;
  void Clear(UBOOL _bClearColor, const FLinearColor& _Color, UBOOL _bClearDepth, FLOAT _Depth, UBOOL _bClearStencil,
             DWORD _Stencil) override;
  void DrawPrimitive(EPrimitiveType _Type, UINT _BaseVertexIndex, UINT _NumPrimitives) override;
  void DrawIndexedPrimitive(FIndexBufferRHIParamRef _Buffer, EPrimitiveType _Type, INT _BaseVertexIndex,
                            UINT _MinIndex, UINT _NumVertices, UINT _StartIndex, UINT _NumPrimitives) override;
  void DrawPrimitiveFromMemory(EPrimitiveType _Type, UINT _NumPrimitives, const void* _Vertices,
                               UINT _Stride) override;
  void DrawIndexedPrimitiveFromMemory(EPrimitiveType _Type, UINT _MinVertexIndex, UINT _NumVertices,
                                      UINT _NumPrimitives, const void* _Indices, UINT _IndexStride,
                                      const void* _Vertices, UINT _VertexStride) override;
  void ExecuteDrawRecord(INT _Record, const FDrawRecordScratch* _Scratch) override;
  void CopyToResolveTarget(FSurfaceRHIParamRef _Surface, UBOOL _bKeepOriginalSurface,
                           const FResolveParams& _Params = FResolveParams()) override;
  void SetPixelTexture(UINT _Index, FTextureRHIParamRef _Texture) override;
  void SetPixelTextureAndSampler(UINT _TextureIndex, UINT _SamplerIndex, FSamplerStateRHIParamRef _Sampler,
                                 FTextureRHIParamRef _Texture) override;
  UBOOL DepthOfFieldBlurBackground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                   UINT _Height, FLOAT _BlurScale, UBOOL _bBokeh) override;
  UBOOL DepthOfFieldBlurForeground(FSurfaceRHIParamRef _Target, FTextureRHIParamRef _Source, UINT _Width,
                                   UINT _Height, FLOAT _BlurSize, UBOOL _bBokeh) override;
  // Turns the dirty state into state objects, targets, a pipeline and descriptor slots before a draw;
  // false when the draw must not be issued.
  bool CommitGraphicsState();

  // The vertex buffers the engine set as streams: held while the render state's stream records
  // point into their memory.
  struct FStream {
    FVertexBufferRHIRef Buffer;
    uint32_t Stride = 0;
    uint32_t Offset = 0;
  };
  FStream Streams[MaxVertexElementCount];
};

// The Mantle RHI: the null renderer's bookkeeping (resources are recorded as it records them) with
// Mantle's command machinery, frames and present.
class MantleRhi final : public FNullDynamicRHI, public MantleCommandSlots {
public:
  // The members start empty; StartUp runs the construction over the port's device.
  MantleRhi();
  ~MantleRhi() override;
  const TCHAR* GetName() const override { return TEXT("MantleDrv"); }
  // Construction's steps after the base: the pool, formats, multithreaded rendering, the pipeline
  // cache manager, the default sampler and the zero buffer, then InitBackEnd.
  void StartUp();
  void InitBackEnd() override;

  // ---- viewports, frames, present ----
  FViewportRHIRef CreateViewport(void* _WindowHandle, UINT _SizeX, UINT _SizeY, UBOOL _bIsFullscreen) override;
  void ResizeViewport(FViewportRHIParamRef _Viewport, UINT _SizeX, UINT _SizeY, UBOOL _bIsFullscreen) override;
  void BeginDrawingViewport(FViewportRHIParamRef _Viewport) override;
  void EndDrawingViewport(FViewportRHIParamRef _Viewport, UBOOL _bPresent, UBOOL _bLockToVsync) override;
  UBOOL IsDrawingViewport() override { return CurrentViewport != nullptr; }
  UBOOL IsViewportActivated(FViewportRHIParamRef _Viewport) override;
  void RecoverLostDevice() override;
  UBOOL GetSupportedResolutions(FScreenResolutionArray&, UBOOL) override { return TRUE; }
  void GetClosestResolution(INT&, INT&) override {}
  void WaitForGpu() override {}
  FRHICommandContext* GetDefaultContext() override;
  FThreadRenderContext* GetThreadRenderContext(INT _Index) override;
  void ResetPassListBookkeeping(INT _NumRecordingThreads) override;
  DWORD GetPassListRecordingMarks(INT _List) const override;
  // The rendering start-up of each new viewport.
  void InitRenderingResources(MantleViewport* _Entry);
  void CreateThreadContexts();
  // The 64 KiB of zeros bound for constant buffers nobody set; made at the first call.
  MantleGpuBuffer* GetZeroBuffer();
  // Presents the current image with the exclusive-full-screen retry; true on success.
  bool PresentFrame();
  // The port is deleting one of its render targets (a display change makes them anew): nothing the
  // viewports or the thread contexts keep may point at it afterwards.
  void ForgetPortTarget(const MantleRenderTarget* _Target);

  // ---- states and shaders ----
  FSamplerStateRHIRef CreateSamplerState(const FSamplerStateInitializerRHI& _Init) override;
  FRasterizerStateRHIRef CreateRasterizerState(const FRasterizerStateInitializerRHI& _Init) override;
  FDepthStateRHIRef CreateDepthState(const FDepthStateInitializerRHI& _Init) override;
  FStencilStateRHIRef CreateStencilState(const FStencilStateInitializerRHI& _Init) override;
  FBlendStateRHIRef CreateBlendState(const FBlendStateInitializerRHI& _Init) override;
  FVertexDeclarationRHIRef CreateVertexDeclaration(const FVertexDeclarationElementList& _Elements) override;
  FPixelShaderRHIRef CreatePixelShader(const TArray<BYTE>& _Code) override;
  FVertexShaderRHIRef CreateVertexShader(const TArray<BYTE>& _Code) override;
  FHullShaderRHIRef CreateHullShader(const TArray<BYTE>& _Code) override;
  FDomainShaderRHIRef CreateDomainShader(const TArray<BYTE>& _Code) override;
  FBoundShaderStateRHIRef CreateBoundShaderState(FVertexDeclarationRHIParamRef _Declaration, const DWORD* _Strides,
                                                 FVertexShaderRHIParamRef _VertexShader,
                                                 FPixelShaderRHIParamRef _PixelShader,
                                                 FHullShaderRHIParamRef _HullShader,
                                                 FDomainShaderRHIParamRef _DomainShader) override;
  // Every sampler of the cache made again for a new filtering setting (old handles keep working).
  void RecreateSamplers();

  // ---- buffers and locks ----
  FIndexBufferRHIRef CreateIndexBuffer(UINT _Stride, UINT _Size, const void* _InitialData, DWORD _Usage) override;
  void* LockIndexBuffer(FIndexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size) override;
  void UnlockIndexBuffer(FIndexBufferRHIParamRef _Buffer) override;
  FVertexBufferRHIRef CreateVertexBuffer(UINT _Size, const void* _InitialData, DWORD _Usage) override;
  void* LockVertexBuffer(FVertexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size, UBOOL _bReadOnly) override;
  void UnlockVertexBuffer(FVertexBufferRHIParamRef _Buffer) override;
  void* LockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride) override;
  void UnlockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex) override;
  void* LockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride,
                              UBOOL _bShadow) override;
  void UnlockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bUpload) override;
  void* LockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex,
                                UBOOL _bWriting, UINT& _OutStride) override;
  void UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex) override;
  void* LockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex, UBOOL _bWriting,
                            UINT& _OutStride) override;
  void UnlockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex) override;

  // ---- textures, targets, surfaces ----
  FTexture2DRHIRef CreateTexture2D(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT _NumMips,
                                   DWORD _Flags) override;
  FTexture2DArrayRHIRef CreateTexture2DArray(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format, UINT _NumMips,
                                             DWORD _Flags) override;
  FTexture3DRHIRef CreateTexture3D(UINT, UINT, UINT, EPixelFormat, UINT, DWORD, const void*) override {
    return FTexture3DRHIRef();
  }
  FTextureCubeRHIRef CreateTextureCube(UINT _Size, EPixelFormat _Format, UINT _NumMips, DWORD _Flags) override;
  FSurfaceRHIRef CreateTargetableSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                                         FTextureRHIParamRef _ResolveTarget, DWORD _Flags,
                                         const TCHAR* _Usage) override;
  FSurfaceRHIRef CreateTextureSurface(UINT _Size, EPixelFormat _Format, FTextureRHIParamRef _Texture, UINT _CubeFace,
                                      DWORD _Flags) override;
  // Releases the staging textures unlocked during the frame (the frame end).
  void ReleaseFrameStagingTextures();

  // ---- queries, copies, surface accessors ----
  UBOOL GetTextureMemoryStats(INT& _Allocated, INT& _Available, INT& _Largest) override;
  FOcclusionQueryRHIRef CreateOcclusionQuery() override;
  void ResetOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  UBOOL GetOcclusionQueryResult(FOcclusionQueryRHIParamRef _Query, DWORD& _OutNumPixels, UBOOL _bWait) override;
  // The frame end's step: the query frame advances and the back buffer goes to its present state.
  void AdvanceQueryFrame();
  void CopyTextureRegions(FTexture2DRHIParamRef _Destination, UINT _Mip, UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                          const TArray<FCopyTextureRegion2D>& _Regions) override;
  void CopyTextureMip(FTextureRHIParamRef _Source, UINT _SourceSubresource, FTextureRHIParamRef _Destination,
                      UINT _DestinationSubresource) override;
  FSurfaceRHIRef GetViewportBackBuffer(FViewportRHIParamRef _Viewport) override;
  FSurfaceRHIRef GetViewportLinearBackBuffer(FViewportRHIParamRef _Viewport) override;
  FSurfaceRHIRef GetViewportRightEyeBackBuffer(FViewportRHIParamRef _Viewport) override;
  FSurfaceRHIRef GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef _Viewport) override;

  // ---- draw records, depth of field ----
  DrawRecord* AllocateDrawRecord(WORD& _OutNumber) override;
  void InitComputeDepthOfField() override;
  // The clear quad's shaders and states (the engine's static states of the clear), made once.
  void InitClearResources();
  void ReleaseClearResources();

  // ---- the object's members ----
  MantleDevice* Device = nullptr;
  // The viewport being drawn (between Begin and End only), and every live one.
  MantleViewport* CurrentViewport = nullptr;
  std::vector<MantleViewport*> Viewports;
  std::unique_ptr<BoundShaderStateRing> BoundShaderStates;
  // Thread slot t's context object, and the one the slot uses now; both start equal.
  MantleContext* ThreadContextObjects[MantleThreadContextCount] = {};
  MantleContext* CurrentContextObjects[MantleThreadContextCount] = {};
  // Frames that ended with a present.
  INT NumFramesPresented = 0;
  MantleCommandContext* MainContext = nullptr;
  std::unique_ptr<MantleShaderConstantManager> ShaderConstants;
  GR_SAMPLER DefaultSampler = 0;
  MantleGpuBuffer* ZeroBuffer = nullptr;
  // The samplers made (by their initializer), the locked mips, the staging textures to release.
  MantleSamplerCache* SamplerCache = nullptr;
  std::map<std::pair<const void*, uint32_t>, MantleLockedMip*> LockedMips;
  std::vector<MantleStagingTexture*> ReleasedStagingTextures;
  FTextureRHIRef DefaultTexture;
  // The query frame and its counter (which a frame without queries keeps).
  uint32_t QueryFrame = 0;
  uint32_t QueryFrameCounter = 0;
  // The depth-of-field blur's eight compute pipelines and its two constant buffers.
  struct FDepthOfFieldDeleter {
    void operator()(MantleDepthOfField* _Effect) const;
  };
  std::unique_ptr<MantleDepthOfField, FDepthOfFieldDeleter> DepthOfField;
  // Where the effect's shader files lie, relative to the working folder (as on Direct3D 11).
  std::wstring DepthOfFieldEngineDir = L"..\\..\\Engine\\";
  FCriticalSection* ImmediateContextLock = nullptr;

  // The pass lists' recorders of the workers, replayed into the rendering thread's context object.
  struct FPassLists;
  struct FPassListsDeleter {
    void operator()(FPassLists* _Lists) const;
  };
  std::unique_ptr<FPassLists, FPassListsDeleter> PassLists;
  // The frame's draw count, for the draws of the context objects.
  void CountMantleDraw() { CountDrawCall(); }
};

// The process's Mantle RHI, once InitBackEnd ran; null otherwise.
MantleRhi* GetMantleRhi();
// Allocates and constructs the RHI over the port's device; null when that fails.
FDynamicRHI* CreateMantleRhi();
