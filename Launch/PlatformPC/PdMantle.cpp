/*
 * Probes for Mantle, starts the one Mantle device the back end renders with, and takes it down
 * again. ProbeMantle uses local libraries and a trial device and leaves its answer in
 * GPdApp.mMantleAvailable. InitMantleDevice builds the lasting state in GDevice and GLibraries:
 * first the GPU list, device and queues, then the memory manager, contexts, query pools and event,
 * which need the device registered. DestroyStarted undoes a start that failed half-way.
 * CreateMantleWindowTargets needs a started device.
 */
#include "PdMantle.h"
#include "PdPresent.h"

#include <algorithm>
#include <cstring>

#include "MantleDrv.h"
#include "MantlePipelineCache.h"
#include "MantleStateCommit.h"
#include "PdApp.h"
#include "PdLog.h"
#include "PdSwapChain.h"
#include "PortSettings.h"
#include "WinModules.h"

namespace {

const char* const WsiExtension = "GR_WSI_WINDOWS";
const char* const DmaExtension = "GR_DMA_QUEUE";

GR_APPLICATION_INFO ApplicationInfo() {
  GR_APPLICATION_INFO Info;
  Info.pAppName = "Gloam";
  Info.appVersion = 0;
  Info.pEngineName = "Unreal3";
  Info.engineVersion = 0;
  Info.apiVersion = GR_API_VERSION;
  return Info;
}

// Owns up to two module handles; either may be null when just one library loaded. The destructor
// frees them, so the probe's early returns unload the libraries without further code.
struct FLibraries {
  HMODULE Mantle = nullptr;
  HMODULE Axl = nullptr;
  ~FLibraries() { Free(); }
  void Free() {
    if (Mantle) FreeLibrary(Mantle);
    if (Axl) FreeLibrary(Axl);
    Mantle = Axl = nullptr;
  }
};

// Loads both; logs each missing one with the suffix.
bool LoadMantleLibraries(FLibraries& _Libraries, const char* _Suffix) {
  _Libraries.Mantle = LoadLibrary("Mantle64.dll");
  _Libraries.Axl = LoadLibrary("MantleAxl64.dll");
  if (!_Libraries.Mantle) PortLog("[Render] Mantlexx.dll not found!%s", _Suffix);
  if (!_Libraries.Axl) PortLog("[Render] MantleAxlxx.dll not found!%s", _Suffix);
  return _Libraries.Mantle && _Libraries.Axl;
}

// The universal queue and the window extension come first in their arrays and the DMA entries
// second, so counts of 1 cut the DMA part off and counts of 2 include it.
GR_RESULT CreateDevice(GR_PHYSICAL_GPU _Gpu, bool _bDma, GR_DEVICE* _Device) {
  GR_DEVICE_QUEUE_CREATE_INFO Queues[2];
  Queues[0].queueType = GR_QUEUE_UNIVERSAL;
  Queues[0].queueCount = 1;
  Queues[1].queueType = GR_EXT_QUEUE_DMA;
  Queues[1].queueCount = 1;
  const char* Extensions[2] = {WsiExtension, DmaExtension};
  GR_DEVICE_CREATE_INFO Info;
  Info.queueRecordCount = _bDma ? 2 : 1;
  Info.pRequestedQueues = Queues;
  Info.extensionCount = _bDma ? 2 : 1;
  Info.ppEnabledExtensionNames = Extensions;
  Info.maxValidationLevel = GR_VALIDATION_LEVEL_0;
  return grCreateDevice(_Gpu, &Info, _Device);
}

// The started device and the libraries it lives in, until process end.
MantleDevice* GDevice = nullptr;
// Kept apart from GDevice because DestroyStarted still calls into these libraries; they may be
// unloaded only after it has run.
FLibraries* GLibraries = nullptr;

// Takes down whatever the start got to: contexts, then pools and event, then the memory bound to
// them, the memory manager, pipeline blocks and state objects, and at last the device. The null
// checks let it run after a failure part-way, and a second call returns at once because GDevice is
// null.
void DestroyStarted() {
  if (!GDevice) return;
  DestroyMantleContexts();
  for (GR_QUERY_POOL Pool : GDevice->QueryPools) {
    if (Pool) grDestroyObject(Pool);
  }
  if (GDevice->Event) grDestroyObject(GDevice->Event);
  for (int Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    delete GDevice->QueryPoolMemory[Pool];
    delete GDevice->QueryResults[Pool];
    delete GDevice->QueryRecords[Pool];
  }
  delete GDevice->EventMemory;
  // The manager frees at once what it still holds, the memory just given back among it.
  DestroyGpuMemoryManager();
  ResetPipelineBlocks();
  ResetMantleStateObjects();
  if (GDevice->Device) grDestroyDevice(GDevice->Device);
  // The back end's pointers are cleared before the delete, so they are not left pointing at the
  // freed record.
  SetMantleDevice(nullptr);
  SetMantlePort(nullptr);
  SetMantleMemoryReferenceLimit(MantleDefaultMemoryRefLimit);
  delete GDevice;
  GDevice = nullptr;
}

// Logs and undoes the start, so that a check can end with one return. GDevice is deleted here: a
// reference to it held by the caller must not be used afterwards.
GR_RESULT StartFailed() {
  PortLog("[Render] MantleInit FAILED, not using Mantle.");
  DestroyStarted();
  return 0;
}

// The occlusion query pools: each with its memory, a result buffer and a record table the CPU reads.
void CreateQueryPools(MantleDevice& _Device) {
  // A pool that cannot be created is skipped together with its memory and buffers, and the rest
  // are still made. Users must therefore test the pool handle, as CreateMantleWindowTargets does.
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  const uint32_t CpuHeaps = GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT;
  for (INT Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    GR_QUERY_POOL_CREATE_INFO Info;
    Info.queryType = GR_QUERY_OCCLUSION;
    Info.slots = MantleQueriesPerPool;
    if (grCreateQueryPool(_Device.Device, &Info, &_Device.QueryPools[Pool]) != GR_SUCCESS) continue;
    Manager.BindObjectMemory(_Device.QueryPools[Pool], _Device.QueryPoolMemory[Pool], GpuPool_Shared, 0,
                             GpuClass_Buffer, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    Manager.AllocateMemory(MantleQueryMemorySize, _Device.QueryResults[Pool], GpuPool_Dedicated, GpuClass_Buffer,
                           CpuHeaps, 0, false, nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0);
    Manager.AllocateMemory(MantleQueryMemorySize, _Device.QueryRecords[Pool], GpuPool_Dedicated, GpuClass_Buffer,
                           CpuHeaps, 0, false, nullptr, GR_MEMORY_PRIORITY_NORMAL, 0, 0);
  }
}

// The DMA contexts of the five thread slots (with a DMA queue), the rendering thread's universal
// context and the chain root above it.
void CreateCommandContexts(bool _bDma) {
  if (_bDma) {
    for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) {
      SetMantleContext(Slot, CreateMantleCommandContext(nullptr, nullptr, GR_EXT_QUEUE_DMA));
    }
  }
  // The root comes first because the main context takes it as an argument; the link back down is
  // then set by hand.
  MantleCommandContext* Root = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
  MantleCommandContext* Main = CreateMantleCommandContext(Root, nullptr, GR_QUEUE_UNIVERSAL);
  Root->Child = Main;
  SetMantleChainRoot(Root);
  SetMantleContext(MantleMainContextIndex, Main);
}

}  // namespace

// A full trial: load, enumerate, create a device, fetch its queue. The flag is cleared first so
// that the early returns leave it false. Once a device may exist, failures set bFailed and fall
// through to its release instead of returning.
bool ProbeMantle() {
  GPdApp.mMantleAvailable = false;
  FLibraries Libraries;
  if (!LoadMantleLibraries(Libraries, " (Config Dialog)")) {
    PortLog("[Render] Mantle dlls NOT found. (Config Dialog)");
    return false;
  }
  bool bFailed = false;
  const GR_APPLICATION_INFO App = ApplicationInfo();
  uint32_t GpuCount = 0;
  GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS] = {};
  if (grInitAndEnumerateGpus(&App, nullptr, &GpuCount, Gpus) != GR_SUCCESS || GpuCount == 0) {
    PortLog("[Render] Mantle enumerate gpus FAILED. (Config Dialog)");
    return false;
  }
  if (grGetExtensionSupport(Gpus[0], WsiExtension) != GR_SUCCESS) {
    PortLog("[Render] Mantle GR_WSI_WINDOWS extension NOT SUPPORTED. (Config Dialog)");
    return false;
  }
  // The properties are not used. The query has to succeed for every GPU found, so a failure on the
  // second one also makes the probe answer false.
  for (uint32_t Index = 0; Index < GpuCount; ++Index) {
    GR_PHYSICAL_GPU_PROPERTIES Properties;
    size_t Size = sizeof(Properties);
    if (grGetGpuInfo(Gpus[Index], GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES, &Size, &Properties) != GR_SUCCESS) {
      PortLog("[Render] Mantle GetGpuInfo FAILED. (Config Dialog)");
      bFailed = true;
    }
  }
  GR_DEVICE Device = 0;
  if (!bFailed && CreateDevice(Gpus[0], false, &Device) != GR_SUCCESS) {
    PortLog("[Render] Mantle CreateDevice FAILED. (Config Dialog)");
    bFailed = true;
    // Zero marks that there is nothing to release below.
    Device = 0;
  }
  GR_QUEUE Queue = 0;
  if (!bFailed && grGetDeviceQueue(Device, GR_QUEUE_UNIVERSAL, 0, &Queue) != GR_SUCCESS) {
    PortLog("[Render] Mantle GetDeviceQueue(Universal) FAILED. (Config Dialog)");
    bFailed = true;
  }
  if (Device) grDestroyDevice(Device);
  GPdApp.mMantleAvailable = !bFailed;
  return !bFailed;
}

GR_PHYSICAL_GPU PortMantleGpus[GR_MAX_PHYSICAL_GPUS] = {};

// A second call returns success at once. Missing libraries give GR_UNSUPPORTED; enumeration,
// device creation and the queued-frames call pass on Mantle's own result; the checks in between
// end in StartFailed.
GR_RESULT InitMantleDevice() {
  if (GDevice) return GR_SUCCESS;
  FLibraries* Libraries = new FLibraries();
  if (!LoadMantleLibraries(*Libraries, "")) {
    delete Libraries;
    return GR_UNSUPPORTED;
  }
  PortLog("[Render] Mantle dlls found!");
  GLibraries = Libraries;
  GDevice = new MantleDevice();
  MantleDevice& D = *GDevice;
  const GR_APPLICATION_INFO App = ApplicationInfo();
  GR_RESULT Result = grInitAndEnumerateGpus(&App, nullptr, &D.GpuCount, PortMantleGpus);
  if (Result != GR_SUCCESS) {
    DestroyStarted();
    return Result;
  }
  D.GpuCount = std::min<uint32_t>(D.GpuCount, MantleMaxGpus);
  memcpy(D.Gpus, PortMantleGpus, sizeof(GR_PHYSICAL_GPU) * D.GpuCount);
  // One submission may carry what the smallest GPU accepts, less room for the back end's own.
  uint32_t Limit = 0xFFFFFFFFu;
  GR_RESULT InfoResult = GR_SUCCESS;
  for (uint32_t Index = 0; Index < D.GpuCount; ++Index) {
    GR_PHYSICAL_GPU_PROPERTIES Properties;
    size_t Size = sizeof(Properties);
    InfoResult = grGetGpuInfo(D.Gpus[Index], GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES, &Size, &Properties);
    if (InfoResult != GR_SUCCESS) continue;
    // GPUs that accept 16384 and 8192 references give a limit of 8192 - 128 = 8064.
    Limit = std::min(Limit, Properties.maxMemRefsPerSubmission - 128u);
    if (Index == 0) D.bIntegrated = Properties.gpuType == GR_GPU_TYPE_INTEGRATED;
  }
  if (D.GpuCount == 0 || InfoResult != GR_SUCCESS) return StartFailed();
  SetMantleMemoryReferenceLimit(Limit);
  if (grGetExtensionSupport(D.Gpus[0], WsiExtension) != GR_SUCCESS) return StartFailed();
  // An integrated GPU goes without the DMA queue even when it offers one. The flag can still be
  // turned off below, when the device cannot be created with DMA or the queue cannot be fetched.
  D.bUseDma = !D.bIntegrated && grGetExtensionSupport(D.Gpus[0], DmaExtension) == GR_SUCCESS;
  Result = CreateDevice(D.Gpus[0], D.bUseDma, &D.Device);
  // One retry with the universal queue alone, so trouble with DMA costs the asynchronous transfers
  // and not the device.
  if (Result != GR_SUCCESS && D.bUseDma) {
    D.bUseDma = false;
    Result = CreateDevice(D.Gpus[0], false, &D.Device);
  }
  if (Result != GR_SUCCESS) {
    D.Device = 0;
    DestroyStarted();
    return Result;
  }
  if (grGetDeviceQueue(D.Device, GR_QUEUE_UNIVERSAL, 0, &D.UniversalQueue) != GR_SUCCESS) return StartFailed();
  if (!D.bUseDma) {
    PortLog("[Render] %s, not using asynchronous DMA transfers.",
            D.bIntegrated ? "Mantle GPU is integrated" : "Mantle DMA queue is UNSUPPORTED");
  } else if (grGetDeviceQueue(D.Device, GR_EXT_QUEUE_DMA, 0, &D.DmaQueue) != GR_SUCCESS) {
    PortLog("[Render] Mantle GetDeviceQueue(DMA) FAILED. Not using asynchronous DMA transfers.");
    // Cleared before the contexts are made, so no DMA context is created for a queue that could
    // not be fetched.
    D.bUseDma = false;
  }
  // From here the back end's calls reach this device.
  SetMantleDevice(GDevice);
  SetMantlePort(GetPdMantlePort());
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  Manager.LoadHeapTable();
  // Buffers written by the CPU each frame reach local memory by one DMA copy, which needs the queue.
  Manager.SetLocalCopy(D.bUseDma);
  CreateCommandContexts(D.bUseDma);
  CreateQueryPools(D);
  // This result is tested after the event is made; a failed event creation by itself does not fail
  // the start.
  Result = grWsiWinSetMaxQueuedFrames(D.Device, 1);
  if (grCreateEvent(D.Device, nullptr, &D.Event) == GR_SUCCESS) {
    Manager.BindObjectMemory(D.Event, D.EventMemory, GpuPool_Shared, 0, GpuClass_Buffer, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    grSetEvent(D.Event);
  }
  if (Result != GR_SUCCESS) {
    DestroyStarted();
    return Result;
  }
  GPdApp.mMantleDevice = GDevice;
  return Result;
}

GR_RESULT CreateMantleWindowTargets() {
  MantleDevice* Device = GetPortMantleDevice();
  if (!Device) return GR_ERROR_UNAVAILABLE;
  GR_RESULT Result = grGetExtensionSupport(Device->Gpus[0], WsiExtension);
  if (Result != GR_SUCCESS) return Result;
  const PortSettings Settings = GetPortSettings();
  PdLayoutRects Layout;
  ComputePortLayout(Settings, Layout);
  ChangeMantleDisplayMode(Layout.BackBuffer.Width, Layout.BackBuffer.Height);
  // A one-time command buffer of its own: the query pools start reset.
  MantleCommandBuffer Buffer;
  CreateMantleCommandBuffer(Buffer, GR_QUEUE_UNIVERSAL);
  if (!Buffer.Handle) return GR_ERROR_OUT_OF_MEMORY;
  BeginMantleCommandBuffer(Buffer);
  for (INT Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    if (!Device->QueryPools[Pool]) continue;
    // Mantle wants the memory used by a command buffer named with its submission, so the pool's
    // memory is referenced beside the reset.
    if (GpuMemoryBlock* Memory = Device->QueryPoolMemory[Pool]) AddMemoryReference(Buffer, Memory->Memory, false);
    grCmdResetQueryPool(Buffer.Handle, Device->QueryPools[Pool], 0, MantleQueriesPerPool);
  }
  EndMantleCommandBuffer(Buffer);
  return SubmitMantleCommandBuffer(Buffer, Device->UniversalQueue, true);
}

// The libraries go last because the destroy calls run inside them. Calling this with nothing
// started is allowed: DestroyStarted returns at once and delete accepts null.
void ResetPortMantle() {
  GPdApp.mMantleDevice = nullptr;
  DestroyStarted();
  delete GLibraries;
  GLibraries = nullptr;
}
