#include "MantleDrv.h"

#include <cstring>

#include "NullRHI.h"
#include "PipelineCacheManager.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "UnClock.h"
#include "UnCrc.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"

TThreadSafeMulticastHook<void()> GMantlePresentHook;

namespace {

std::atomic<MantleDevice*> GDevice{nullptr};

}  // namespace

void MantleStateKey::UpdateHash() {
  Hash = 0;
  if (bRaster) Hash ^= appMemCrc(&Raster, sizeof(Raster));
  if (bViewport) Hash ^= appMemCrc(&Viewport, sizeof(Viewport));
  if (bDepthStencil) Hash ^= appMemCrc(&DepthStencil, sizeof(DepthStencil));
  if (bColorBlend) Hash ^= appMemCrc(&ColorBlend, sizeof(ColorBlend));
  if (bMsaa) Hash ^= appMemCrc(&Msaa, sizeof(Msaa));
}

bool MantleStateKey::operator==(const MantleStateKey& _O) const {
  if (Hash != _O.Hash || bRaster != _O.bRaster || bViewport != _O.bViewport || bDepthStencil != _O.bDepthStencil ||
      bColorBlend != _O.bColorBlend || bMsaa != _O.bMsaa) {
    return false;
  }
  if (bRaster && memcmp(&Raster, &_O.Raster, sizeof(Raster)) != 0) return false;
  if (bViewport && memcmp(&Viewport, &_O.Viewport, sizeof(Viewport)) != 0) return false;
  if (bDepthStencil && memcmp(&DepthStencil, &_O.DepthStencil, sizeof(DepthStencil)) != 0) return false;
  if (bColorBlend && memcmp(&ColorBlend, &_O.ColorBlend, sizeof(ColorBlend)) != 0) return false;
  return !bMsaa || memcmp(&Msaa, &_O.Msaa, sizeof(Msaa)) == 0;
}

GR_RESULT InitMantleDevice(MantleDevice& _Device) {
  if (_Device.bHeapsRead) return GR_SUCCESS;
  uint32_t Count = 0;
  GR_RESULT Result = grGetMemoryHeapCount(_Device.Device, &Count);
  if (Result != GR_SUCCESS) return Result;
  _Device.Heaps.assign(Count, GR_MEMORY_HEAP_PROPERTIES());
  for (uint32_t Heap = 0; Heap < Count; ++Heap) {
    size_t Size = sizeof(GR_MEMORY_HEAP_PROPERTIES);
    Result = grGetMemoryHeapInfo(_Device.Device, Heap, GR_INFO_TYPE_MEMORY_HEAP_PROPERTIES, &Size, &_Device.Heaps[Heap]);
    if (Result != GR_SUCCESS) return Result;
  }
  _Device.bHeapsRead = true;
  return GR_SUCCESS;
}

GR_RESULT BindMantleObjectMemory(MantleDevice& _Device, GR_OBJECT _Object, MantleMemoryRecord& _Record) {
  GR_MEMORY_REQUIREMENTS Requirements;
  size_t Size = sizeof(Requirements);
  GR_RESULT Result = grGetObjectInfo(_Object, GR_INFO_TYPE_MEMORY_REQUIREMENTS, &Size, &Requirements);
  if (Result != GR_SUCCESS) return Result;
  GR_MEMORY_ALLOC_INFO Alloc;
  Alloc.size = Requirements.size;
  Alloc.alignment = Requirements.alignment;
  Alloc.heapCount = Requirements.heapCount;
  Result = grAllocMemory(_Device.Device, &Alloc, &_Record.Memory);
  if (Result != GR_SUCCESS) return Result;
  _Record.Size = Requirements.size;
  return grBindObjectMemory(_Object, _Record.Memory, 0);
}

void ReleaseMantleMemoryRecord(MantleDevice& _Device, MantleMemoryRecord& _Record) {
  if (!_Record.Memory) return;
  // Memory a pending command buffer still reads goes when that buffer is done with it.
  if (!_Record.bInUseByPendingCommands) AddToFrameReleaseList(_Device, _Record.Memory);
  _Record = MantleMemoryRecord();
}

void AddToFrameReleaseList(MantleDevice& _Device, GR_OBJECT _Object) {
  if (!_Object) return;
  FScopeLock Lock(&_Device.Lock);
  std::vector<GR_OBJECT>& List = _Device.FrameReleaseLists[_Device.CurrentFrame % MantleFramesInFlight];
  for (GR_OBJECT Listed : List) {
    if (Listed == _Object) return;
  }
  List.push_back(_Object);
}

void CompleteMantleFrame(MantleDevice& _Device) {
  std::vector<GR_OBJECT> Done;
  {
    FScopeLock Lock(&_Device.Lock);
    Done.swap(_Device.FrameReleaseLists[_Device.CurrentFrame % MantleFramesInFlight]);
    _Device.CurrentFrame = (_Device.CurrentFrame + 1) % MantleFramesInFlight;
  }
  for (GR_OBJECT Object : Done) {
    if (grDestroyObject(Object) != GR_SUCCESS) grFreeMemory(Object);
  }
}

void WaitForMantleQueueIdle(MantleDevice* _Device) {
  if (_Device && _Device->UniversalQueue) grQueueWaitIdle(_Device->UniversalQueue);
}

MantleRenderTarget* MakeMantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, GR_COLOR_TARGET_VIEW _View,
                                           uint32_t _Format, int32_t _Width, int32_t _Height, uint32_t _Usage,
                                           uint32_t _State, bool _bOwnsImage) {
  MantleRenderTarget* Target = new MantleRenderTarget();
  Target->Image = _Image;
  Target->Memory = _Memory;
  Target->View = _View;
  Target->Format = _Format;
  Target->Width = _Width;
  Target->Height = _Height;
  Target->Usage = _Usage;
  Target->State = _State;
  Target->bOwnsImage = _bOwnsImage;
  return Target;
}

void ReleaseMantleRenderTarget(MantleDevice& _Device, MantleRenderTarget* _Target) {
  if (!_Target) return;
  AddToFrameReleaseList(_Device, _Target->View);
  if (_Target->bOwnsImage) {
    AddToFrameReleaseList(_Device, _Target->Image);
    AddToFrameReleaseList(_Device, _Target->Memory);
  }
  delete _Target;
}

MantleCommandBuffer* CreateMantleCommandBuffer(MantleDevice& _Device, uint32_t _QueueType) {
  GR_CMD_BUFFER_CREATE_INFO Info;
  Info.queueType = _QueueType;
  GR_CMD_BUFFER Handle = 0;
  if (grCreateCommandBuffer(_Device.Device, &Info, &Handle) != GR_SUCCESS) return nullptr;
  MantleCommandBuffer* Buffer = new MantleCommandBuffer();
  Buffer->Buffer = Handle;
  Buffer->QueueType = _QueueType;
  Buffer->MemoryRefs.reserve(2048);
  Buffer->ReadOnlyMemoryRefs.reserve(512);
  return Buffer;
}

void DestroyMantleCommandBuffer(MantleCommandBuffer* _Buffer) {
  if (!_Buffer) return;
  grDestroyObject(_Buffer->Buffer);
  delete _Buffer;
}

GR_RESULT BeginMantleCommandBuffer(MantleCommandBuffer& _Buffer) { return grBeginCommandBuffer(_Buffer.Buffer, 0); }
GR_RESULT EndMantleCommandBuffer(MantleCommandBuffer& _Buffer) { return grEndCommandBuffer(_Buffer.Buffer); }

GR_RESULT ResetMantleCommandBuffer(MantleCommandBuffer& _Buffer) {
  _Buffer.MemoryRefs.clear();
  _Buffer.ReadOnlyMemoryRefs.clear();
  return grResetCommandBuffer(_Buffer.Buffer);
}

GR_RESULT SubmitMantleCommandBuffer(MantleDevice& /*_Device*/, MantleCommandBuffer& _Buffer, GR_QUEUE _Queue) {
  std::vector<GR_MEMORY_REF> Refs = _Buffer.MemoryRefs;
  Refs.insert(Refs.end(), _Buffer.ReadOnlyMemoryRefs.begin(), _Buffer.ReadOnlyMemoryRefs.end());
  return grQueueSubmit(_Queue, 1, &_Buffer.Buffer, (uint32_t)Refs.size(), Refs.data(), 0);
}

MantleCommandBuffer* GetCurrentMantleCommandBuffer(MantleDevice& _Device) {
  MantleCommandBuffer*& Current = _Device.UniversalCommandBuffers[_Device.CurrentFrame % 2];
  if (!Current) {
    Current = CreateMantleCommandBuffer(_Device, GR_QUEUE_UNIVERSAL);
    if (Current) BeginMantleCommandBuffer(*Current);
  }
  return Current;
}

GR_RESULT CreateMantleStateObject(MantleDevice& _Device, const MantleStateKey& _Key, GR_STATE_OBJECT* _State) {
  if (_Key.bRaster) return grCreateRasterState(_Device.Device, &_Key.Raster, _State);
  if (_Key.bViewport) return grCreateViewportState(_Device.Device, &_Key.Viewport, _State);
  if (_Key.bDepthStencil) return grCreateDepthStencilState(_Device.Device, &_Key.DepthStencil, _State);
  if (_Key.bColorBlend) return grCreateColorBlendState(_Device.Device, &_Key.ColorBlend, _State);
  if (_Key.bMsaa) return grCreateMsaaState(_Device.Device, &_Key.Msaa, _State);
  return GR_ERROR_INVALID_VALUE;
}

GR_RESULT CreateMantleBuffer(MantleDevice& _Device, uint32_t _Size, MantleBuffer& _Buffer) {
  GR_MEMORY_ALLOC_INFO Alloc;
  Alloc.size = _Size;
  Alloc.alignment = 256;
  Alloc.heapCount = 1;
  const GR_RESULT Result = grAllocMemory(_Device.Device, &Alloc, &_Buffer.Memory);
  if (Result == GR_SUCCESS) _Buffer.Contents.assign(_Size, 0);
  return Result;
}

void ReleaseMantleBuffer(MantleDevice& _Device, MantleBuffer& _Buffer) {
  AddToFrameReleaseList(_Device, _Buffer.Memory);
  _Buffer = MantleBuffer();
}

bool PresentMantleImage(MantleDevice& _Device, GR_IMAGE _Image, HWND _Window, bool _bExclusive, uint32_t _Interval) {
  GR_WSI_WIN_PRESENT_INFO Info;
  Info.hWndDest = _Window;
  Info.srcImage = _Image;
  Info.presentMode = _bExclusive ? 1 : 0;
  Info.presentInterval = _Interval;
  INT Attempts = 0;
  bool bPresented = false;
  while (true) {
    ++Attempts;
    bPresented = grWsiWinQueuePresent(_Device.UniversalQueue, &Info) == GR_SUCCESS;
    if (bPresented || Attempts > 1000) break;
    appSleep(0.001f);
  }
  if (_bExclusive) {
    const INT Pending = _Device.PendingExclusiveSwitch.load();
    if (!bPresented) {
      if (Pending == 0) {
        _Device.PendingExclusiveSwitch = 3;
      } else {
        _Device.PendingExclusiveSwitch = Pending - 1;
        if (Pending == 1) {
          debugf(TEXT("PendingExclusiveFullscreenSwitch - %s\n"), TEXT("retry failed, disabling exclusive fullscreen"));
        }
      }
    } else if (Pending != 0) {
      _Device.PendingExclusiveSwitch = 0;
      debugf(TEXT("PendingExclusiveFullscreenSwitch - %s\n"), TEXT("success"));
    }
  }
  return bPresented;
}

void SetMantleDevice(MantleDevice* _Device) { GDevice = _Device; }
MantleDevice* GetMantleDevice() { return GDevice.load(); }

FDynamicRHI* CreateMantleRenderBackEnd() {
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Factory = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = MakeMantleDynamicRHI();
    return true;
  });
  GMaxTextureMipCount = 14;
  GWholeSceneShadowCellResolution = 512;
  RHIInit(FALSE);
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  // Mantle records the scene passes on several threads from its start.
  GParallelSceneRenderDisabled = 0;
  // The pipelines of earlier runs, and the compile threads for those the usage log names.
  if (MantleDevice* Device = GetMantleDevice()) StartPipelineCacheManager(GetPipelineCacheManager(), Device->Device);
  return GDynamicRHI;
}
