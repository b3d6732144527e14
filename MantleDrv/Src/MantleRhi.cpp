// The Mantle RHI's construction, rendering start-up, frames and present.
#include "MantleRhi.h"

#include "MantleStateCommit.h"

#include <cstring>

#include "D3D11Drv.h"
#include "D3D11Resources.h"
#include "D3D11Util.h"
#include "DeferredResourceReleases.h"
#include "EngineConsoleCommands.h"
#include "GpuMemory.h"
#include "MantleResources.h"
#include "MantleResourceStates.h"
#include "MantleShaderConstants.h"
#include "MantleViewport.h"
#include "PdRenderSwitches.h"
#include "PipelineCacheManager.h"
#include "RHIFrameTiming.h"
#include "RenderResource.h"
#include "UnClock.h"
#include "UnConfig.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"
#include "UnSync.h"

namespace {

// Null until InitBackEnd stores the instance near the end of StartUp, so callers of GetMantleRhi
// during earlier start-up steps get null.
std::atomic<MantleRhi*> GMantleRhi{nullptr};

// Sets the platform formats of the pixel-format table: those of the Direct3D 11 back end, but the
// shadow depths are D16_UNORM rather than R16_TYPELESS (their blocks stay 2 bytes).
void SetMantlePlatformFormats() {
  // Fills the whole table first. The two shadow entries below must come after it, or this call
  // would write over them.
  WriteD3D11PixelFormats();
  GPixelFormats[PF_ShadowDepth].PlatformFormat = 55;
  GPixelFormats[PF_FilteredShadowDepth].PlatformFormat = 55;
}

}  // namespace

MantleRhi* GetMantleRhi() { return GMantleRhi.load(); }

MantleRhi::MantleRhi() : BoundShaderStates(std::make_unique<BoundShaderStateRing>()) {}

MantleRhi::~MantleRhi() {
  // The commit defaults hold the zero buffer's block and the default sampler, so they go back to
  // empty before anything they point at is destroyed.
  GetMantleCommitDefaults() = MantleCommitDefaults();
  Viewports.clear();
  for (uint32_t Slot = 0; Slot < MantleThreadContextCount; ++Slot) {
    // A slot's current context can be a different object from the slot's own one. Both are deleted
    // then, but when the two pointers are equal the object is deleted once, by the next line.
    if (CurrentContextObjects[Slot] != ThreadContextObjects[Slot]) delete CurrentContextObjects[Slot];
    delete ThreadContextObjects[Slot];
    Threads[Slot] = nullptr;
  }
  if (SamplerCache) DestroyMantleSamplerCache(SamplerCache);
  for (auto& Entry : LockedMips) DestroyMantleLockedMip(Entry.second);
  LockedMips.clear();
  ReleaseClearResources();
  DepthOfField.reset();
  delete ZeroBuffer;
  delete ImmediateContextLock;
  // Clears the global just when it still names this object, so destroying one instance does not
  // unpublish another that has replaced it.
  if (GMantleRhi.load() == this) GMantleRhi = nullptr;
}

FDynamicRHI* CreateMantleRhi() {
  MantleRhi* Rhi = new (std::nothrow) MantleRhi();
  if (!Rhi) return nullptr;
  Rhi->StartUp();
  return Rhi;
}

// Order matters here: the device comes before the pipeline cache that uses it, the sampler and
// zero buffer before the commit defaults that point at them, and InitBackEnd publishes the
// finished object last.
void MantleRhi::StartUp() {
  Device = GetMantleDevice();
  // Multithreaded rendering on: command lists are what this back end records.
  GParallelSceneRenderDisabled = 0;
  // The pool: the configured megabytes while pooling is on, else none (the editor and the
  // adapter's memory are not asked).
  UBOOL bUsePool = FALSE;
  if (GConfig) GConfig->GetBool(TEXT("TextureStreaming"), TEXT("UseTexturePool"), bUsePool, GEngineIni);
  INT PoolSizeMB = 0;
  if (GConfig && bUsePool) GConfig->GetInt(TEXT("TextureStreaming"), TEXT("PoolSize"), PoolSizeMB, GEngineIni);
  // The cast comes before the shift, so large pools do not overflow 32 bits: 4096 MB becomes
  // 4294967296 bytes. A negative setting counts as 0.
  TexturePoolSize = bUsePool ? (SQWORD)Max(PoolSizeMB, 0) << 20 : 0;
  GMaxTextureMipCount = 14;
  GWholeSceneShadowCellResolution = 512;
  SetMantlePlatformFormats();
  MainContext = GetMantleContext(MantleMainContextIndex);
  // The head of the context chain starts out as the main context. EndDrawingViewport compares the
  // two to tell whether other contexts were chained on during the frame.
  Head = MainContext;
  if (Device) StartPipelineCacheManager(GetPipelineCacheManager(), Device->Device);
  GR_SAMPLER_CREATE_INFO Sampler;
  Sampler.filter = 0x2385;
  Sampler.addressU = Sampler.addressV = Sampler.addressW = 0x2402;
  Sampler.mipLodBias = 0.f;
  Sampler.maxAnisotropy = 1;
  Sampler.compareFunc = 0x2500;
  Sampler.minLod = 0.f;
  Sampler.maxLod = 16.f;
  Sampler.borderColor = 0x1C00;
  grCreateSampler(GetMantleDeviceHandle(), &Sampler, &DefaultSampler);
  GetZeroBuffer();
  // What the draws bind in the slots the engine left unset.
  MantleCommitDefaults& Defaults = GetMantleCommitDefaults();
  // Copies the pointer the buffer has now. The defaults do not follow later changes, so anything
  // that replaces the zero buffer must store its block here again.
  Defaults.ZeroBuffer = ZeroBuffer ? ZeroBuffer->Block : nullptr;
  Defaults.DefaultSampler = DefaultSampler;
  MantleTexture2D* Fallback = GetMantleTexture(::DefaultTexture(DefaultTexture).GetReference());
  Defaults.DefaultTexture = Fallback ? Fallback->Image : nullptr;
  InitBackEnd();
}

void MantleRhi::InitBackEnd() {
  GMantleRhi = this;
  ShaderConstants = std::make_unique<MantleShaderConstantManager>();
  GetGpuMemoryManager().EndMemoryFrame();
}

// Creates the buffer on first use and returns the same one afterwards. The object is kept even if
// it got no memory, so the result is non-null while its Block may be null, and a failed allocation
// is not tried again.
MantleGpuBuffer* MantleRhi::GetZeroBuffer() {
  if (ZeroBuffer) return ZeroBuffer;
  enum { ZeroBytes = 65536 };
  MantleGpuBuffer* Buffer = new MantleGpuBuffer();
  MantleGpuBufferInfo Info;
  Info.Size = ZeroBytes;
  Info.Alignment = 16;
  CreateGpuBuffer(*Buffer, Info, nullptr, false);
  if (Buffer->Block) {
    if (void* Data = GetGpuMemoryManager().MapBlock(*Buffer->Block)) {
      std::memset(Data, 0, ZeroBytes);
      GetGpuMemoryManager().UnmapBlock(*Buffer->Block);
    }
  }
  ZeroBuffer = Buffer;
  return ZeroBuffer;
}

// ---- rendering start-up ----

void MantleRhi::InitRenderingResources(MantleViewport*) {
  // CreateViewport runs this function for each viewport, so the lock is made once and kept.
  if (!ImmediateContextLock) ImmediateContextLock = new FCriticalSection();
  CreateThreadContexts();
  // The engine's start-up initialises its global resources once the RHI exists (the viewport is one
  // of them, which is what calls this): only a viewport made before that does it here.
  if (!GIsRHIInitialized) FRenderResource::InitResourcesForRHI();
  InitClearResources();
  InitComputeDepthOfField();
  GIsRHIInitialized = TRUE;
}

// Rebuilds each slot, deleting the contexts of an earlier call. Context pointers must therefore
// not be held across the creation of a viewport.
void MantleRhi::CreateThreadContexts() {
  // At least one context is made even if the setting is 0 or negative, so slot 0 is filled. Slots
  // from Count up hold null, which is why the per-frame loops test each entry.
  const INT Count = Clamp(RenderContextCount, 1, (INT)MantleThreadContextCount);
  for (INT Slot = 0; Slot < (INT)MantleThreadContextCount; ++Slot) {
    MantleContext* Old = ThreadContextObjects[Slot];
    MantleContext* OldCurrent = CurrentContextObjects[Slot];
    MantleContext* New = Slot < Count ? new MantleContext(*this, (uint32_t)Slot) : nullptr;
    ThreadContextObjects[Slot] = CurrentContextObjects[Slot] = New;
    Threads[Slot] = New;
    // The replaced objects are released, not left behind.
    if (OldCurrent != Old) delete OldCurrent;
    delete Old;
  }
  // Repointed at once, because the context it named before may just have been deleted.
  GetPerThreadRenderState().CurrentContext = ThreadContextObjects[0];
  if (!GParallelSceneRenderDisabled) CreateDrawRecordPool();
}

FRHICommandContext* MantleRhi::GetDefaultContext() {
  // Before the first viewport there are no thread contexts, so callers get the null RHI's context
  // instead.
  if (ThreadContextObjects[0]) return ThreadContextObjects[0];
  return FNullDynamicRHI::GetDefaultContext();
}

DrawRecord* MantleRhi::AllocateDrawRecord(WORD& _OutNumber) {
  // Without a record pool the caller's number is left untouched. When the pool exists, the number
  // is written even if no record came back, so callers must test the pointer.
  if (!GetDrawRecords()) return nullptr;
  uint16_t Number = 0;
  DrawRecord* Record = MantleCommandSlots::AllocateDrawRecord(&Number);
  _OutNumber = Number;
  return Record;
}

// ---- viewports ----

FViewportRHIRef MantleRhi::CreateViewport(void*, UINT, UINT, UBOOL) {
  // The requested window, size and fullscreen flag are ignored: the port decides all of them.
  INT Width = 0, Height = 0;
  GetMantlePort().GetResolution(Width, Height);
  MantleViewport* Viewport =
      new (std::nothrow) MantleViewport(*this, (void*)GetMantlePort().GetWindow(), (UINT)Width, (UINT)Height);
  if (!Viewport) return FViewportRHIRef();
  Viewports.push_back(Viewport);
  InitRenderingResources(Viewport);
  return FViewportRHIRef(Viewport);
}

void MantleRhi::ResizeViewport(FViewportRHIParamRef _Viewport, UINT _SizeX, UINT _SizeY, UBOOL _bIsFullscreen) {
  if (_Viewport) static_cast<MantleViewport*>(_Viewport)->Resize(_SizeX, _SizeY, _bIsFullscreen);
}

UBOOL MantleRhi::IsViewportActivated(FViewportRHIParamRef _Viewport) {
  return _Viewport && static_cast<MantleViewport*>(_Viewport)->bActivated;
}

void MantleRhi::RecoverLostDevice() {
  for (MantleViewport* Viewport : Viewports) Viewport->ReenterFullscreen(FALSE);
}

// ---- frames ----

void MantleRhi::BeginDrawingViewport(FViewportRHIParamRef _Viewport) {
  RHIBeginFrameTiming();
  // Stays set until EndDrawingViewport clears it. The targets are wrapped again before the back
  // buffer is bound further down, so the context does not get a stale one.
  CurrentViewport = static_cast<MantleViewport*>(_Viewport);
  // A display change since the last frame made the port's targets anew.
  if (CurrentViewport && CurrentViewport->bTargetsLost) CurrentViewport->WrapPortTargets();
  RotateDeferredResourceReleases();
  for (MantleContext* Context : ThreadContextObjects) {
    if (Context) Context->ResetRenderState(false);
  }
  if (GetMantlePort().TakeTextureFilteringChanged(true)) RecreateSamplers();
  if (MantleContext* Context = ThreadContextObjects[0]) {
    // With no viewport this binds a null target and a zero-sized area.
    Context->SetRenderTarget(CurrentViewport ? CurrentViewport->BackBuffer.GetReference() : nullptr, nullptr);
    Context->SetViewport(0, 0, 0.5f, CurrentViewport ? CurrentViewport->SizeX : 0,
                         CurrentViewport ? CurrentViewport->SizeY : 0, 1.f);
  }
}

void MantleRhi::EndDrawingViewport(FViewportRHIParamRef, UBOOL _bPresent, UBOOL) {
  // Comes first, while the current viewport is still set and before the contexts are reset, merged
  // and submitted.
  GetMantlePort().DrawFinalPass();
  AdvanceQueryFrame();
  CurrentViewport = nullptr;
  for (MantleContext* Context : ThreadContextObjects) {
    if (Context) Context->ResetRenderStateForFrame();
  }
  if (ShaderConstants) {
    // Constants and linear pools are finished before SubmitContext below, so the GPU does not
    // start on commands whose data is still being written.
    FinishUploadBuffer(*ShaderConstants);
    ResetSharedConstants(*ShaderConstants);
  }
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  Manager.FlushAllLinearPools();
  MantleCommandContext* Main = GetMantleContext(MantleMainContextIndex);
  // When the head has moved on from the main context, several contexts hold this frame's work, and
  // they are merged before the submit.
  if (Main && Main != Head && !Main->Active.empty()) {
    QueueMerge(Main, -1);
    MergePendingContexts();
  }
  if (MantleCommandContext* Root = GetMantleChainRoot()) ReconcileChainIntoGlobal(*Root);
  AdvanceAfrFrame();
  if (Main && !Main->Active.empty()) {
    EndOpenDescriptorWindow(*Main);
    SubmitContext(*Main, GetMantleUniversalQueue(), true);
  }
  // Presenting follows the submit, so the frame's commands are queued ahead of it. The result is
  // not used: the clean-up below runs either way.
  if (_bPresent) PresentFrame();
  ReleaseFrameStagingTextures();
  Manager.EndMemoryFrame();
  ApplyStateRemovals();
  MainContext = ThreadContextObjects[0] && Main ? Main : MainContext;
  if (Main) {
    ResetContext(*Main);
    SetMantleContext(MantleMainContextIndex, Main);
    if (MantleCommandContext* Root = GetMantleChainRoot()) {
      // Relinks the chain to its starting shape for the next frame: the root's child is the main
      // context, which has no child of its own, and Head points at it again.
      Root->Parent = nullptr;
      Root->Child = Main;
      Root->bParentIsRoot = false;
      Main->Parent = Root;
      Main->Child = nullptr;
      Main->bParentIsRoot = true;
    }
    Head = Main;
  }
  ResetDrawRecords();
  RecycleCommandLists();
  if (_bPresent) {
    // Frames ended without a present are not counted, though their records and command lists are
    // still recycled above.
    ++NumFramesPresented;
    EndFrameDrawCallCount();
  }
  RHIEndFrameTiming();
}

// ---- present ----

bool MantleRhi::PresentFrame() { return PresentMantleFrame(Device, GetMantlePort()); }

bool PresentMantleFrame(MantleDevice* _Device, IMantlePort& Port) {
  const bool bExclusiveActive = Port.IsExclusiveFullscreenActive();
  bool bFullscreen = false, bExclusive = false, bVSync = false, bTripleBuffer = false;
  Port.GetPresentSettings(bFullscreen, bExclusive, bVSync, bTripleBuffer);
  GR_WSI_WIN_PRESENT_INFO Info;
  Info.hWndDest = Port.GetWindow();
  Info.srcImage = Port.GetCurrentPresentImage();
  Info.presentMode = bExclusiveActive ? GR_WSI_WIN_PRESENT_FULLSCREEN : GR_WSI_WIN_PRESENT_WINDOWED;
  Info.presentInterval = bVSync ? 1 : 0;
  Info.flags = bExclusiveActive && bTripleBuffer ? 1 : 0;
  std::atomic<INT> NoDevice{0};
  // Without a device the count is a local zero, so no switch is pending at the start and changes
  // to it are lost on return.
  std::atomic<INT>& Pending = _Device ? _Device->PendingExclusiveSwitch : NoDevice;
  const GR_QUEUE Queue = _Device ? _Device->UniversalQueue : GetMantleUniversalQueue();
  // Any value other than 0x210000 would do: it just lets the loop start.
  GR_RESULT Result = (GR_RESULT)0x11000;
  INT Tries = 0;
  bool bDecide = false;
  while (Result != (GR_RESULT)0x210000) {
    if (Tries > 0) appSleep(0.001f);
    Result = grWsiWinQueuePresent(Queue, &Info);
    ++Tries;
    if (Result == GR_SUCCESS && Pending.load() == 0) break;
    // With no switch pending, a lasting error is retried until try 1001, after 1000 sleeps of a
    // millisecond, so about a second or more. With one pending, success or 0x210000 is decided at
    // once, while other errors use up the tries.
    if (Tries > 1000 || (Pending.load() != 0 && (Result == GR_SUCCESS || Result == (GR_RESULT)0x210000))) {
      bDecide = true;
      break;
    }
  }
  // 0x210000 without a pending switch ends the loop as a failure, with no decision.
  if (bDecide) {
    const bool bWantsExclusive = bFullscreen && bExclusive;
    const bool bPresented = Result == GR_SUCCESS || Result == (GR_RESULT)0x210000;
    TCHAR Line[160];
    if (Pending.load() != 0 && bWantsExclusive) {
      appSnprintf(Line, 160, TEXT("PendingExclusiveFullscreenSwitch - %s\n"),
                 bPresented ? TEXT("success") : TEXT("retry exclusive fullscreen (2)"));
      Port.Log(Line);
      if (bPresented) {
        Pending = 0;
      } else {
        // Each failed round uses up one attempt. From 3 the count goes 2, 1, 0, and a further
        // failure with exclusive still wanted takes the branch that sets it to 3 again.
        Pending = Pending.load() - 1;
        // The failure is reported as success because the switch will be tried again on later
        // frames.
        Result = GR_SUCCESS;
      }
    } else if (Pending.load() != 0) {
      Port.Log(TEXT("PendingExclusiveFullscreenSwitch - retrying exclusive fullscreen\n"));
      Result = GR_SUCCESS;
    } else if (bWantsExclusive) {
      appSnprintf(Line, 160, TEXT("PendingExclusiveFullscreenSwitch - %s\n"),
                 TEXT("exclusive present failed, trying non-exclusive to exclusive again"));
      Port.Log(Line);
      Pending = 3;
      Result = GR_SUCCESS;
    } else {
      Port.Log(TEXT("PendingExclusiveFullscreenSwitch - Non-exclusive fullscreen present failed!\n"));
      Result = GR_SUCCESS;
    }
  }
  // Moves on whatever the outcome, so a failed present does not hold the next frame on the same
  // image.
  Port.AdvanceBackBuffer();
  // False means the result was left at 0x210000, either with no switch pending or when it ended a
  // pending switch to exclusive. The other failures were turned into success above.
  return Result == GR_SUCCESS;
}
