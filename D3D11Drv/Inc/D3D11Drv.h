// The Direct3D 11 back end. D3D11Rhi is the engine's RHI over the port's device: it is made without
// a device and adopts the port's device and immediate context when the first viewport is made; it
// sizes the texture pool, keeps the per-thread contexts of the rendering thread and its workers and
// the draw-record pool, presents through the port and ends the game when the device is removed.
#pragma once

#include "CoreTypes.h"
#include "D3D11DynamicBuffers.h"
#include "D3D11ShaderConstants.h"
#include "EngineConsoleCommands.h"
#include "NullRHI.h"
#include "RHIDrawRecording.h"
#include "UnSync.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CommandListObject;
class D3D11CommandContext;
class D3D11LockMap;
class D3D11TextureData;
struct D3D11LockRecord;
class ID3D11Texture2D;
class D3D11EventQuery;
class BoundShaderStateRing;
class D3D11BoundShaderStateCache;
class D3D11ReleasedTexturePool;
class D3D11StateCache;
class D3D11VertexDeclarationCache;
struct D3D11DeviceSlot;
struct D3D11ResourceSite;
class FCriticalSection;
class ID3D11Buffer;
class ID3D11ComputeShader;
class ID3D11Device;
class ID3D11DeviceContext;
class ID3D11Query;
class IDXGIFactory;

// The texture memory in use; the pool (TexturePoolSize, 0 or below: none) is decided when the RHI
// is made.
extern std::atomic<SQWORD> AllocatedTextureMemory;
// The pool for the port's "TexturePoolMode", the adapter's dedicated video memory and the pool
// configured by "PoolSize" (bytes; 0 without "UseTexturePool").
SQWORD ComputeTexturePoolSize(DWORD _Mode, QWORD _VideoMemory, SQWORD _ConfiguredPoolSize);

// Draw records in the pool: allocated once, with the first rendering contexts.
enum { NumDrawRecords = 32768 };

// The fatal error a removed device ends the game with.
extern const TCHAR* const D3D11DeviceRemovedMessage;

class D3D11Rhi final : public FNullDynamicRHI {
public:
  D3D11Rhi(IDXGIFactory* _Factory, DWORD _FeatureLevel);
  ~D3D11Rhi() override;
  const TCHAR* GetName() const override { return TEXT("D3D11Drv"); }
  // The constant shadows and the memory-draw rings.
  void InitBackEnd() override;

  // The port's size and window are the viewport's; what the engine passes is used only without them.
  FViewportRHIRef CreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) override;
  void ResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) override;
  // The per-frame reset, at the start of drawing and after each present: every context binds all
  // again, a new filtering setting remakes the samplers, the released-texture pool is trimmed.
  void ResetFrameBindings();
  void TrimTexturePool();
  D3D11ReleasedTexturePool& GetTexturePool();
  BoundShaderStateRing& GetBoundShaderStateRing() { return *BoundStateRing; }
  void BeginDrawingViewport(FViewportRHIParamRef Viewport) override;
  void EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) override;
  void RecoverLostDevice() override;
  // From adapter 0's output 0 in the sRGB back-buffer format, within "WinDrv.WindowsClient"'s limits.
  UBOOL GetSupportedResolutions(FScreenResolutionArray& _Resolutions, UBOOL _bIgnoreRefreshRate) override;
  void GetClosestResolution(INT& _Width, INT& _Height) override;
  void WaitForGpu() override;
  UBOOL GetTextureMemoryStats(INT& AllocatedMemorySize, INT& AvailableMemorySize,
                              INT& LargestAvailableAllocation) override;
  INT GetRenderContextCount() const override { return NumContexts; }
  FOcclusionQueryRHIRef CreateOcclusionQuery() override;
  void ResetOcclusionQuery(FOcclusionQueryRHIParamRef _Query) override;
  UBOOL GetOcclusionQueryResult(FOcclusionQueryRHIParamRef _Query, DWORD& _OutNumPixels, UBOOL _bWait) override;
  FRHICommandContext* GetDefaultContext() override;

  // Resources with Direct3D objects (D3D11Resources.h).
  FVertexDeclarationRHIRef CreateVertexDeclaration(const FVertexDeclarationElementList& _Elements) override;
  FVertexShaderRHIRef CreateVertexShader(const TArray<BYTE>& _Code) override;
  FPixelShaderRHIRef CreatePixelShader(const TArray<BYTE>& _Code) override;
  FHullShaderRHIRef CreateHullShader(const TArray<BYTE>& _Code) override;
  FDomainShaderRHIRef CreateDomainShader(const TArray<BYTE>& _Code) override;
  FBoundShaderStateRHIRef CreateBoundShaderState(FVertexDeclarationRHIParamRef _Declaration, const DWORD* _Strides,
                                                 FVertexShaderRHIParamRef _VertexShader,
                                                 FPixelShaderRHIParamRef _PixelShader,
                                                 FHullShaderRHIParamRef _HullShader,
                                                 FDomainShaderRHIParamRef _DomainShader) override;
  FIndexBufferRHIRef CreateIndexBuffer(UINT _Stride, UINT _Size, const void* _InitialData, DWORD _Usage) override;
  void* LockIndexBuffer(FIndexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size) override;
  void UnlockIndexBuffer(FIndexBufferRHIParamRef _Buffer) override;
  FVertexBufferRHIRef CreateVertexBuffer(UINT _Size, const void* _InitialData, DWORD _Usage) override;
  void* LockVertexBuffer(FVertexBufferRHIParamRef _Buffer, UINT _Offset, UINT _Size, UBOOL _bReadOnly) override;
  void UnlockVertexBuffer(FVertexBufferRHIParamRef _Buffer) override;
  FTexture2DRHIRef CreateTexture2D(UINT _SizeX, UINT _SizeY, EPixelFormat _Format, UINT _NumMips,
                                   DWORD _Flags) override;
  void* LockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride) override;
  void UnlockTexture2D(FTexture2DRHIParamRef _Texture, UINT _MipIndex) override;
  FTextureCubeRHIRef CreateTextureCube(UINT _Size, EPixelFormat _Format, UINT _NumMips, DWORD _Flags) override;
  void* LockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex, UBOOL _bWriting,
                            UINT& _OutStride) override;
  void UnlockTextureCubeFace(FTextureCubeRHIParamRef _Texture, UINT _FaceIndex, UINT _MipIndex) override;
  void* LockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bWriting, UINT& _OutStride,
                              UBOOL _bShadow) override;
  void UnlockTexture2DBuffered(FTexture2DRHIParamRef _Texture, UINT _MipIndex, UBOOL _bUpload) override;
  void* LockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex, UBOOL _bWriting,
                                UINT& _OutStride) override;
  void UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef _Texture, UINT _SliceIndex, UINT _MipIndex) override;
  void ReadSurfaceData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                       TArray<FColor>& _OutData, INT _CubeFace) override;
  void ReadSurfaceRawData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                          TArray<FColor>& _OutData, INT _CubeFace) override;
  void ReadSurfaceFloatData(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                            TArray<FFloat16Color>& _OutData, INT _CubeFace) override;
  // Every texture lock: a staging copy (reads, and writes of default textures), a direct map or a
  // CPU shadow (writes of dynamic textures), or the texture's CPU copy while it has no device
  // texture; the record goes in the lock map under the texture and subresource.
  void* LockTextureCore(D3D11TextureData& _Data, UINT _Mip, UINT _Slice, UBOOL _bWrite, UBOOL _bShadow,
                        UINT& _OutRowPitch);
  void UnlockTextureCore(D3D11TextureData& _Data, UINT _Mip, UINT _Slice, UBOOL _bUpload);
  D3D11LockMap& GetLockMap() { return *LockMap; }
  FTexture2DArrayRHIRef CreateTexture2DArray(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format, UINT _NumMips,
                                             DWORD _Flags) override;
  FTexture3DRHIRef CreateTexture3D(UINT _SizeX, UINT _SizeY, UINT _SizeZ, EPixelFormat _Format, UINT _NumMips,
                                   DWORD _Flags, const void* _Data) override;
  FSurfaceRHIRef GetViewportLinearBackBuffer(FViewportRHIParamRef _Viewport) override;
  FSurfaceRHIRef GetViewportRightEyeBackBuffer(FViewportRHIParamRef _Viewport) override;
  FSurfaceRHIRef GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef _Viewport) override;
  UBOOL IsPlainTexture(FTextureRHIParamRef _Texture) override;
  FSurfaceRHIRef CreateTextureSurface(UINT _Size, EPixelFormat _Format, FTextureRHIParamRef _Texture, UINT _CubeFace,
                                      DWORD _Flags) override;
  void CopyTextureMip(FTextureRHIParamRef _Source, UINT _SourceSubresource, FTextureRHIParamRef _Destination,
                      UINT _DestinationSubresource) override;
  void CopyTextureRegions(FTexture2DRHIParamRef _Destination, UINT _Mip, UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                          const TArray<FCopyTextureRegion2D>& _Regions) override;
  FSurfaceRHIRef CreateTargetableSurface(UINT _SizeX, UINT _SizeY, EPixelFormat _Format,
                                         FTextureRHIParamRef _ResolveTarget, DWORD _Flags,
                                         const TCHAR* _Usage) override;

  FThreadRenderContext* GetThreadRenderContext(INT _Index) override;
  void ResetPassListBookkeeping(INT _NumRecordingThreads) override;
  DWORD GetPassListRecordingMarks(INT _List) const override;
  INT GetAfrGpuCount() const override;

  // Takes over the port's device and immediate context (each with the reference it was handed),
  // makes the per-thread contexts and the draw records, and has every render resource make its
  // device objects.
  void AdoptDevice(ID3D11Device* _Device, ID3D11DeviceContext* _Context);
  void CreateRenderingContexts();
  // Everything that depends on the device, then the context and the device; nothing without one.
  void ReleaseDevice();
  // The device-lost path: releases the device and ends the game with D3D11DeviceRemovedMessage.
  void HandleDeviceRemoved();
  // A GPU query's answer: a removal, reset or internal driver error marks the device lost.
  // TRUE when it did.
  UBOOL NoteQueryResult(INT _Result);

  ID3D11Device* GetDevice() const { return Device; }
  ID3D11DeviceContext* GetImmediateContext() const { return ImmediateContext; }
  UBOOL IsDeviceLost() const { return bDeviceLost.load(); }
  UBOOL IsDeviceInitialized() const { return bDeviceInitialized; }
  const DrawRecord* GetDrawRecords() const { return DrawRecords.get(); }
  // Whether surfaces that ask for multisampling get it; off, and the device's adoption leaves it so.
  void SetMultisampleAllowed(UBOOL _bAllowed);
  // The next record of the pool and its number; null once all NumDrawRecords are handed out.
  DrawRecord* AllocateDrawRecord(WORD& _OutNumber) override;
  DrawRecord* GetPoolRecord(WORD _Number);
  // The pool is handed out from its start again (a new frame: every index was replayed).
  void RestartDrawRecords() { DrawRecordCounter.store(0); }
  // How many records were asked of the pool since it last restarted (the null answers included).
  INT GetNumDrawRecordRequests() const { return DrawRecordCounter.load(); }
  // The threads' shares of pass lists recorded into draw records so far.
  QWORD GetNumRecordedListShares() const { return RecordedListShares.load(); }
  FRecordingHandOver& GetRecordingHandOver() { return RecordingHandOver; }
  FDrawRecordingContext* GetRecordingContext(INT _Index) const;
  ShaderConstantManager& GetShaderConstants() { return *ShaderConstants; }
  DynamicBufferManager& GetDynamicBuffers() { return *DynamicBuffers; }
  // The hand-over state of a pass list: 0 open, 1 claimed, 2 finished.
  INT GetCommandListState(INT _List) const;
  // A deferred context of the device in a new object (the caller's); null without a device.
  CommandListObject* CreateCommandListObject() override;
  // Lends a pooled object (made when none is free) to a pass list being finished; every lent one
  // comes back at the next scene pass. Null without a device.
  CommandListObject* TakeCommandListObject();
  // Every pooled object and its deferred context goes (with the device).
  void EmptyCommandListPool();

  D3D11StateCache& GetStateCache() { return *StateCache; }
  // The partial clear's quad: its shaders (made at their first use) and the constant buffer its
  // colour reaches the pixel shader in (made with the device).
  FBoundShaderStateRHIRef GetClearShaderState();
  ID3D11Buffer* GetClearColorBuffer() const { return ClearColorBuffer; }
  FCriticalSection& GetImmediateContextLock() { return ImmediateContextLock; }
  // The engine's statistic of the CPU's waits for the GPU (the cycles of appCycles64).
  QWORD GetGpuWaitCycles() const { return GpuWaitCycles.load(); }
  void AddGpuWaitCycles(QWORD _Cycles) { GpuWaitCycles.fetch_add(_Cycles); }

  // Depth of field's eight compute shaders and two constant buffers, made with a shader-model-5
  // device from the files under DepthOfFieldEngineDir; the blurs need every one.
  void InitComputeDepthOfField() override;
  void ReleaseComputeDepthOfField();
  UBOOL HasComputeDepthOfField() const;
  // On the given context: both passes of a layer's blur; FALSE, doing nothing, without the shaders.
  UBOOL RunDepthOfFieldBlur(D3D11CommandContext& _Context, UBOOL _bForeground, FSurfaceRHIParamRef _Target,
                            FTextureRHIParamRef _Source, UINT _Width, UINT _Height, FLOAT _Blur, UBOOL _bBokeh);
  std::wstring DepthOfFieldEngineDir = L"..\\..\\Engine\\";

  // The pass lists' bookkeeping and the recording contexts, which the direct contexts replay.
  struct FPassLists;
  class D3D11RecordingContext;
  static void ReplayPassList(D3D11RecordingContext* _Recorder, INT _List, FThreadRenderContext& _Target, UBOOL _bForget);

private:

  void DestroyRenderingContexts();
  // Unmaps and lets go of what a lock record holds.
  void UndoLock(ID3D11Texture2D* _Texture, UINT _Subresource, D3D11LockRecord& _Record);
  template <class FElement, class FRowCopy>
  void ReadSurface(FSurfaceRHIParamRef _Surface, UINT _MinX, UINT _MinY, UINT _MaxX, UINT _MaxY,
                   TArray<FElement>& _Out, INT _CubeFace, UBOOL _bAppend, FRowCopy&& _CopyRow);
  std::unique_ptr<D3D11LockMap> LockMap;

  IDXGIFactory* Factory = nullptr;
  const DWORD FeatureLevel;
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* ImmediateContext = nullptr;
  std::unique_ptr<D3D11EventQuery> GpuFence;
  std::atomic<QWORD> GpuWaitCycles{0};
  UBOOL bDeviceInitialized = FALSE;
  std::atomic<bool> bDeviceLost{false};
  // Fixed when the RHI is made: the contexts that exist (1 to 5).
  const INT NumContexts;
  std::unique_ptr<FPassLists> Lists;
  D3D11RecordingContext* RecordingContexts[MaxSceneRecordingThreads] = {};
  D3D11CommandContext* ThreadContexts[MaxSceneRecordingThreads] = {};
  std::unique_ptr<DrawRecord[]> DrawRecords;
  // The command-list objects: all that were made, and those free to lend.
  std::mutex CommandListPoolMutex;
  std::vector<std::unique_ptr<CommandListObject>> CommandListObjects;
  std::vector<CommandListObject*> FreeCommandListObjects;
  std::unique_ptr<ShaderConstantManager> ShaderConstants;
  // Every use of the immediate context off the rendering thread's own draws takes it.
  FCriticalSection ImmediateContextLock;
  std::unique_ptr<DynamicBufferManager> DynamicBuffers;
  std::unique_ptr<D3D11StateCache> StateCache;
  std::atomic<INT> DrawRecordCounter{0};
  std::atomic<QWORD> RecordedListShares{0};
  FRecordingHandOver RecordingHandOver;
  // The device the resources make their objects on, and the caches of declarations and bound states.
  std::shared_ptr<D3D11DeviceSlot> DeviceSlot;
  std::unique_ptr<D3D11VertexDeclarationCache> Declarations;
  std::shared_ptr<D3D11BoundShaderStateCache> BoundShaderStates;
  std::unique_ptr<BoundShaderStateRing> BoundStateRing;
  std::mutex ClearShaderMutex;
  FBoundShaderStateRHIRef ClearShaderState;
  ID3D11Buffer* ClearColorBuffer = nullptr;
  // Background then foreground: plain horizontal, plain vertical, bokeh horizontal, bokeh vertical.
  ID3D11ComputeShader* DepthOfFieldShaders[8] = {};
  ID3D11Buffer* DepthOfFieldConstants[2] = {};
  D3D11ResourceSite MakeSite() const;
};

// Gates the compute depth of field (the window driver and the settings checks may clear it).
extern UBOOL ShaderModel5Enabled;
// The depth-of-field constant buffers: the background's 512 bytes (the blur scale four times, then
// the offset table), the foreground's 1,008 (the weight table, its normalisation, the offsets).
enum { DepthOfFieldBackgroundBytes = 512, DepthOfFieldForegroundBytes = 1008 };
void BuildDepthOfFieldBackgroundConstants(FLOAT _BlurScale, BYTE* _Out);
void BuildDepthOfFieldForegroundConstants(FLOAT _BlurSize, BYTE* _Out);

// Makes a DXGI factory and the RHI over it for feature level 11.0 (null when that fails).
FDynamicRHI* CreateD3D11Rhi();
// Creates the engine's render back end (GDynamicRHI) through CreateD3D11Rhi when none exists, and
// returns it.
FDynamicRHI* CreateD3D11RenderBackEnd();

// Alternate-frame rendering. NVIDIA's SLI as NVAPI reported it when the RHI was made (the flag, the
// GPU count of 1 to 4, the driver's physical and logical counts), and the GPU of this frame and the
// next one, advanced once per present.
extern INT GSliEnabled;
extern INT GSliGpuCount;
extern DWORD GNvPhysicalGpuCount;
extern DWORD GNvLogicalGpuCount;
extern std::atomic<DWORD> GAfrFrameIndex;
extern std::atomic<DWORD> GAfrNextFrameIndex;
// The GPUs that render alternate frames: the larger of the CrossFire count (the PC layer's, through
// ReportCrossFireGpuCount) and the SLI count; 1 on single-GPU systems.
INT GetAfrGpuCount();
void ReportCrossFireGpuCount(INT _Count);
// 1 when NVAPI answered; 0 on an NVAPI failure, reported on standard output only.
INT QueryNvidiaSli();
void AdvanceAfrFrame();
