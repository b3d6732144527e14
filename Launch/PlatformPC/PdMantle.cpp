#include "PdMantle.h"

#include "MantleDrv.h"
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
FLibraries* GLibraries = nullptr;

void DestroyStarted() {
  if (!GDevice) return;
  for (MantleCommandBuffer*& Buffer : GDevice->UniversalCommandBuffers) {
    DestroyMantleCommandBuffer(Buffer);
    Buffer = nullptr;
  }
  for (MantleCommandBuffer* Buffer : GDevice->DmaCommandBuffers) DestroyMantleCommandBuffer(Buffer);
  if (GDevice->Device) grDestroyDevice(GDevice->Device);
  delete GDevice;
  GDevice = nullptr;
}

GR_RESULT StartFailed() {
  PortLog("[Render] MantleInit FAILED, not using Mantle.");
  DestroyStarted();
  return 0;
}

}  // namespace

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

GR_RESULT StartMantle() {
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
  GR_RESULT Result = grInitAndEnumerateGpus(&App, nullptr, &D.GpuCount, D.Gpus);
  if (Result != GR_SUCCESS) {
    DestroyStarted();
    return Result;
  }
  D.MemoryReferenceBudget = 0xFFFFFFFFu;
  GR_RESULT InfoResult = GR_SUCCESS;
  for (uint32_t Index = 0; Index < D.GpuCount; ++Index) {
    GR_PHYSICAL_GPU_PROPERTIES Properties;
    size_t Size = sizeof(Properties);
    InfoResult = grGetGpuInfo(D.Gpus[Index], GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES, &Size, &Properties);
    if (InfoResult == GR_SUCCESS) {
      const uint32_t Limit = Properties.maxMemRefsPerSubmission - 128u;
      if (Limit < D.MemoryReferenceBudget) D.MemoryReferenceBudget = Limit;
      D.bIntegrated = Properties.gpuType == GR_GPU_TYPE_INTEGRATED;
    }
  }
  if (D.GpuCount == 0 || InfoResult != GR_SUCCESS) return StartFailed();
  if (grGetExtensionSupport(D.Gpus[0], WsiExtension) != GR_SUCCESS) return StartFailed();
  D.bUseDma = !D.bIntegrated && grGetExtensionSupport(D.Gpus[0], DmaExtension) == GR_SUCCESS;
  Result = CreateDevice(D.Gpus[0], D.bUseDma, &D.Device);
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
    D.bUseDma = false;
  }
  InitMantleDevice(D);
  if (D.bUseDma) {
    for (INT Index = 0; Index < 5; ++Index) {
      if (MantleCommandBuffer* Buffer = CreateMantleCommandBuffer(D, GR_EXT_QUEUE_DMA)) {
        D.DmaCommandBuffers.push_back(Buffer);
      }
    }
  }
  for (INT Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    GR_QUERY_POOL_CREATE_INFO Info;
    Info.queryType = GR_QUERY_PIPELINE_STATISTICS;
    Info.slots = MantleQueriesPerPool;
    if (grCreateQueryPool(D.Device, &Info, &D.QueryPools[Pool]) != GR_SUCCESS) continue;
    BindMantleObjectMemory(D, D.QueryPools[Pool], D.QueryPoolMemory[Pool]);
    CreateMantleBuffer(D, 65536, D.QueryResults[Pool][0]);
    CreateMantleBuffer(D, 65536, D.QueryResults[Pool][1]);
  }
  Result = grWsiWinSetMaxQueuedFrames(D.Device, 1);
  D.UniversalCommandBuffers[0] = CreateMantleCommandBuffer(D, GR_QUEUE_UNIVERSAL);
  D.UniversalCommandBuffers[1] = CreateMantleCommandBuffer(D, GR_QUEUE_UNIVERSAL);
  if (D.UniversalCommandBuffers[0] && D.UniversalCommandBuffers[1]) {
    D.UniversalCommandBuffers[0]->Partner = D.UniversalCommandBuffers[1];
    D.UniversalCommandBuffers[1]->Partner = D.UniversalCommandBuffers[0];
  }
  if (grCreateEvent(D.Device, nullptr, &D.Event) == GR_SUCCESS) {
    BindMantleObjectMemory(D, D.Event, D.EventMemory);
    grSetEvent(D.Event);
  }
  if (Result == GR_SUCCESS) {
    GPdApp.mMantleDevice = GDevice;
    SetMantleDevice(GDevice);
  }
  return Result;
}

GR_RESULT CreateMantleWindowTargets() {
  MantleDevice* Device = GetPortRenderContext();
  if (!Device) return GR_ERROR_UNAVAILABLE;
  GR_RESULT Result = grGetExtensionSupport(Device->Gpus[0], WsiExtension);
  if (Result != GR_SUCCESS) return Result;
  const PortSettings Settings = GetPortSettings();
  PdLayoutRects Layout;
  ComputePortLayout(Settings, Layout);
  ChangeMantleDisplayMode(Layout.BackBuffer.Width, Layout.BackBuffer.Height);
  MantleCommandBuffer* Buffer = CreateMantleCommandBuffer(*Device, GR_QUEUE_UNIVERSAL);
  if (!Buffer) return GR_ERROR_OUT_OF_MEMORY;
  BeginMantleCommandBuffer(*Buffer);
  for (INT Pool = 0; Pool < MantleQueryPoolCount; ++Pool) {
    GR_MEMORY_REF Ref;
    Ref.mem = Device->QueryPoolMemory[Pool].Memory;
    Buffer->MemoryRefs.push_back(Ref);
    grCmdResetQueryPool(Buffer->Buffer, Device->QueryPools[Pool], 0, MantleQueriesPerPool);
  }
  EndMantleCommandBuffer(*Buffer);
  Result = SubmitMantleCommandBuffer(*Device, *Buffer, Device->UniversalQueue);
  ResetMantleCommandBuffer(*Buffer);
  DestroyMantleCommandBuffer(Buffer);
  return Result;
}

void ResetPortMantle() {
  SetMantleDevice(nullptr);
  GPdApp.mMantleDevice = nullptr;
  DestroyStarted();
  delete GLibraries;
  GLibraries = nullptr;
}
