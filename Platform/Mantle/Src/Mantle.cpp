/*
 * Implements the Mantle calls in memory, with no GPU behind them, so that code using the API can
 * run and be inspected afterwards. A call typically locks the one shared FDriver, goes through
 * Enter or EnterCommand to be recorded, and only then checks its arguments and changes the object
 * table. Commands take effect, if they have one, while being recorded: submitting merely logs
 * counts. InstallMantleDriver has to run first, since before it Enter answers GR_ERROR_UNAVAILABLE
 * and records nothing. The Describe, Read and Get functions at the end of each area let a caller
 * see what was bound, drawn, cleared or left alive.
 */
#include "Mantle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "WinModules.h"

namespace {

// The kind is the type check behind a handle. Views of all sorts share View, the fixed-function
// states share State, and graphics, compute and loaded pipelines share Pipeline, so a lookup
// cannot tell those apart by kind alone.
enum class EKind { Device, Queue, Memory, Image, View, CmdBuffer, QueryPool, Event, Shader, Pipeline, Sampler, State,
                   DescriptorSet, Semaphore };

// One record serves all kinds; which fields mean something depends on Kind, and the others stay at
// their initial values. Entries live in a std::map, so a pointer to one holds until that entry is
// erased.
struct FObject {
  EKind Kind;
  GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO Image;  // presentable images
  // Set only by grCreateGraphicsPipeline. Compute pipelines and those from grLoadPipeline leave it
  // null, which makes DescribeMantlePipeline answer false for them.
  std::shared_ptr<FMantlePipelineDescription> Pipeline;  // graphics pipelines
  std::string Description;                         // what made it, as recorded
  uint32_t Gpu = 0;                                // devices: the GPU they run on
  // Memory: its size, heaps, priority and, once mapped or written, its bytes.
  uint64_t Size = 0;
  // Starts with the heap that was charged for the memory, followed by the candidates listed after
  // it. Empty means the window system made the memory.
  std::vector<uint32_t> Heaps;
  uint32_t Priority = 0;
  std::vector<uint8_t> Bytes;
  // Images: what they were made with and what the last clear of each aspect left.
  GR_IMAGE_CREATE_INFO ImageInfo;
  // True only for images from grCreateImage. Presentable images keep it false, so layout queries
  // and DescribeMantleImageInfo turn them down.
  bool bImageInfo = false;
  std::map<uint32_t, std::vector<float>> Clears;
  // Image views.
  GR_IMAGE_VIEW_CREATE_INFO ViewInfo;
  // Query pools: the slots ended; events: set.
  std::set<uint32_t> EndedSlots;
  bool bEventSet = false;
};

// All state of the driver, guarded by Mutex. The mutex is not recursive: a function that locks it
// must not call another one that does, such as Create, Command or GetMantleCalls.
struct FDriver {
  std::mutex Mutex;
  bool bInstalled = false;
  FMantleMachine Machine;
  // Hot commands keep their arguments and are put into words only when the record is read.
  typedef std::string (*FDetailFormat)(const uint64_t* _Args);
  // Holds its text in one of two ways: Detail when Format is null, otherwise Args, which Format
  // turns into text later. Name is kept as a bare pointer, so it has to outlive the record; the
  // callers here pass string literals.
  struct FCallRecord {
    const char* Name;
    std::string Detail;
    FDetailFormat Format = nullptr;
    uint64_t Args[6] = {};
  };
  std::vector<FCallRecord> Calls;
  std::map<GR_OBJECT, FObject> Objects;
  std::vector<uint64_t> HeapUse;  // bytes allocated per heap of GPU 0's table
  // Only ever moves up by 16, and uninstalling does not reset it. A handle kept from an earlier
  // installation therefore cannot come to mean a new object.
  GR_OBJECT NextHandle = 0x1000;
  GR_WSI_WIN_DISPLAY FullscreenOwner = 0;
  // Above zero it counts the refusals still to come, zero means none, and below zero the refusal
  // never ends. PresentFailuresLeft works the same way.
  int32_t FullscreenRefusalsLeft = 0;
  int32_t PresentFailuresLeft = 0;
  // What each descriptor set's slots hold, and whether its update is open.
  struct FDescriptorSet {
    // Pairs of kind and object: 0 for an empty slot, 1 for a memory view, 2 for an image view and
    // 3 for a sampler.
    std::vector<std::pair<int32_t, GR_OBJECT>> Slots;
    bool bUpdating = false;
  };
  std::map<GR_DESCRIPTOR_SET, FDescriptorSet> DescriptorSets;
  // What each command buffer has bound (graphics and compute), and the draws that used it.
  struct FBound {
    FMantleDrawState Graphics;
    GR_PIPELINE ComputePipeline = 0;
    GR_DESCRIPTOR_SET ComputeSet = 0;
    uint32_t ComputeOffset = 0;
  };
  std::map<GR_CMD_BUFFER, FBound> Bound;
  // The buffer recorded into last (the map's nodes stay where they are while they live).
  GR_CMD_BUFFER LastBuffer = 0;
  FBound* LastBound = nullptr;
  // Finds or creates the bindings of a buffer, skipping the map search when the same buffer is
  // used again. Whoever erases an entry of Bound must also null LastBound, or the next command
  // could write through a pointer to a freed node.
  FBound& BoundOf(GR_CMD_BUFFER _Buffer) {
    if (!LastBound || LastBuffer != _Buffer) {
      LastBound = &Bound[_Buffer];
      LastBuffer = _Buffer;
    }
    return *LastBound;
  }
  std::vector<FMantleDrawState> Draws;
  uint64_t QuerySamples = 0;
};

// Made on first use and never deleted, so calls arriving while other static objects are being
// destroyed still find it.
FDriver& Driver() {
  static FDriver* Instance = new FDriver();
  return *Instance;
}

// GPUs and displays have fixed handles: they are the machine's, not made by calls.
constexpr GR_OBJECT GpuHandleBase = 0x100;
constexpr GR_OBJECT DisplayHandleBase = 0x200;

std::string Hex(uint64_t _Value) {
  char Text[32];
  snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
  return Text;
}

// Records the call; answers whether the driver is there and the call is not made to fail.
GR_RESULT Enter(FDriver& _D, const char* _Name, const std::string& _Detail = std::string(), bool _bDma = false) {
  // Nothing is recorded without a driver, so the record holds only calls made while one was
  // installed.
  if (!_D.bInstalled) return GR_ERROR_UNAVAILABLE;
  _D.Calls.push_back({_Name, _Detail});
  if (_D.Machine.FailingCalls.empty()) return GR_SUCCESS;
  if (_D.Machine.FailingCalls.count(_Name)) return GR_ERROR_UNKNOWN;
  if (_bDma && _D.Machine.FailingCalls.count(std::string(_Name) + ":dma")) return GR_ERROR_UNKNOWN;
  return GR_SUCCESS;
}

// A command recorded with its arguments; its detail is written when the record is read.
void EnterCommand(FDriver& _D, const char* _Name, FDriver::FDetailFormat _Format, uint64_t _A0 = 0, uint64_t _A1 = 0,
                  uint64_t _A2 = 0, uint64_t _A3 = 0, uint64_t _A4 = 0) {
  if (!_D.bInstalled) return;
  _D.Calls.emplace_back();
  FDriver::FCallRecord& Record = _D.Calls.back();
  Record.Name = _Name;
  // The format runs long after the command returns, so it may use only the values copied into
  // Args, never the caller's pointers. Unused arguments stay 0.
  Record.Format = _Format;
  Record.Args[0] = _A0;
  Record.Args[1] = _A1;
  Record.Args[2] = _A2;
  Record.Args[3] = _A3;
  Record.Args[4] = _A4;
}

// GPU handles are the base plus an index: with two GPUs, 0x100 and 0x101 are valid and 0x102 gives
// null. The result points into Machine and lasts only until the machine is replaced.
const FMantleGpu* FindGpu(FDriver& _D, GR_PHYSICAL_GPU _Gpu) {
  if (_Gpu < GpuHandleBase || _Gpu >= GpuHandleBase + _D.Machine.Gpus.size()) return nullptr;
  return &_D.Machine.Gpus[_Gpu - GpuHandleBase];
}

const FMantleDisplay* FindDisplay(FDriver& _D, GR_WSI_WIN_DISPLAY _Display) {
  if (_Display < DisplayHandleBase || _Display >= DisplayHandleBase + _D.Machine.Displays.size()) return nullptr;
  return &_D.Machine.Displays[_Display - DisplayHandleBase];
}

// Call this before indexing D.Objects with a caller's handle, because operator[] on a map would
// insert an empty object for an unknown handle and count it as live.
bool IsObject(FDriver& _D, GR_OBJECT _Object, EKind _Kind) {
  auto Found = _D.Objects.find(_Object);
  return Found != _D.Objects.end() && Found->second.Kind == _Kind;
}

// Needs the lock held. With the first handle at 0x1000, the next ones are 0x1010 and 0x1020.
GR_OBJECT Make(FDriver& _D, EKind _Kind, const std::string& _Description = std::string()) {
  // Handles are the driver's object addresses: 16-byte aligned, so the low bits are free for the
  // caller (the back end keys the aspects of an image on them).
  const GR_OBJECT Handle = _D.NextHandle;
  _D.NextHandle += 16;
  FObject& Object = _D.Objects[Handle];
  Object.Kind = _Kind;
  Object.Description = _Description;
  return Handle;
}

// The GPU a device (or a queue of it) runs on.
const FMantleGpu* DeviceGpu(FDriver& _D, GR_DEVICE _Device) {
  auto Found = _D.Objects.find(_Device);
  if (Found == _D.Objects.end() || Found->second.Kind != EKind::Device) return nullptr;
  return Found->second.Gpu < _D.Machine.Gpus.size() ? &_D.Machine.Gpus[Found->second.Gpu] : nullptr;
}

// What a stored pipeline must match: the properties grGetGpuInfo reports first.
void GpuSignature(const FMantleGpu& _Gpu, uint32_t _Out[5]) {
  _Out[0] = GR_API_VERSION;
  _Out[1] = _Gpu.DriverVersion;
  _Out[2] = 0x1002;
  _Out[3] = _Gpu.DeviceId;
  _Out[4] = _Gpu.Type;
}

constexpr uint32_t StoredPipelineMagic = 0x4C504752;  // "RGPL"

FObject* FindMemory(FDriver& _D, GR_GPU_MEMORY _Memory) {
  auto Found = _D.Objects.find(_Memory);
  return Found != _D.Objects.end() && Found->second.Kind == EKind::Memory ? &Found->second : nullptr;
}

// Bytes are made when first needed: most pools are never read by the CPU.
uint8_t* MemoryBytes(FObject& _Memory) {
  if (_Memory.Bytes.size() != _Memory.Size) _Memory.Bytes.resize((size_t)_Memory.Size, 0);
  return _Memory.Bytes.data();
}

// The common shape of the creating calls.
GR_RESULT Create(const char* _Name, GR_DEVICE _Device, EKind _Kind, GR_OBJECT* _Out, const std::string& _Detail = {}) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, _Name, _Detail);
  if (Result != GR_SUCCESS) return Result;
  if (!_Out) return GR_ERROR_INVALID_POINTER;
  if (!IsObject(D, _Device, EKind::Device)) return GR_ERROR_INVALID_HANDLE;
  *_Out = Make(D, _Kind, _Detail);
  return GR_SUCCESS;
}

// Commands are recorded only; a bad buffer is the caller's error, which the real driver would not
// catch either.
void Command(const char* _Name, const std::string& _Detail) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  // The result is dropped because these commands return void. A name in FailingCalls changes
  // nothing for them, since there is no effect to hold back.
  Enter(D, _Name, _Detail);
}

}  // namespace

// ---- the calls ----

GR_RESULT grInitAndEnumerateGpus(const GR_APPLICATION_INFO* AppInfo, const void* /*AllocCallbacks*/, uint32_t* GpuCount,
                                 GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS]) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::string Detail;
  // The detail is put together before the null checks below, so it has to cope with a missing
  // AppInfo or missing names by itself.
  if (AppInfo) {
    Detail = std::string("app=") + (AppInfo->pAppName ? AppInfo->pAppName : "") +
             " engine=" + (AppInfo->pEngineName ? AppInfo->pEngineName : "") + " api=" + Hex(AppInfo->apiVersion);
  }
  GR_RESULT Result = Enter(D, "grInitAndEnumerateGpus", Detail);
  if (Result != GR_SUCCESS) return Result;
  if (!AppInfo || !GpuCount || !Gpus) return GR_ERROR_INVALID_POINTER;
  // An application asking for a newer API than this one is turned away; an equal or older version
  // passes.
  if (AppInfo->apiVersion > GR_API_VERSION) return GR_ERROR_INITIALIZATION_FAILED;
  // Gpus has room for GR_MAX_PHYSICAL_GPUS handles, so a machine with more GPUs is cut down to
  // that number.
  const size_t Count = std::min<size_t>(D.Machine.Gpus.size(), GR_MAX_PHYSICAL_GPUS);
  for (size_t Index = 0; Index < Count; ++Index) Gpus[Index] = GpuHandleBase + Index;
  *GpuCount = (uint32_t)Count;
  return GR_SUCCESS;
}

GR_RESULT grGetExtensionSupport(GR_PHYSICAL_GPU Gpu, const char* ExtensionName) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetExtensionSupport", ExtensionName ? ExtensionName : "");
  if (Result != GR_SUCCESS) return Result;
  const FMantleGpu* Found = FindGpu(D, Gpu);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  // A null name counts as unsupported rather than as an error, and the recorded detail is empty
  // for it.
  return ExtensionName && Found->Extensions.count(ExtensionName) ? GR_SUCCESS : GR_UNSUPPORTED;
}

// Meant to be called twice: with null Data it reports the size needed, then with a buffer of at
// least that size it fills it in.
GR_RESULT grGetGpuInfo(GR_PHYSICAL_GPU Gpu, uint32_t InfoType, size_t* DataSize, void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetGpuInfo", Hex(InfoType));
  if (Result != GR_SUCCESS) return Result;
  const FMantleGpu* Found = FindGpu(D, Gpu);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  if (InfoType != GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES || !DataSize) return GR_ERROR_INVALID_VALUE;
  if (!Data) {
    *DataSize = sizeof(GR_PHYSICAL_GPU_PROPERTIES);
    return GR_SUCCESS;
  }
  // DataSize carries the room available on the way in and the bytes written on the way out. A
  // buffer that is too small is refused without being touched.
  if (*DataSize < sizeof(GR_PHYSICAL_GPU_PROPERTIES)) return GR_ERROR_INVALID_VALUE;
  GR_PHYSICAL_GPU_PROPERTIES Properties;
  Properties.apiVersion = GR_API_VERSION;
  Properties.vendorId = 0x1002;
  Properties.driverVersion = Found->DriverVersion;
  Properties.deviceId = Found->DeviceId;
  Properties.gpuType = Found->Type;
  Properties.maxMemRefsPerSubmission = Found->MaxMemRefsPerSubmission;
  // The number in the name is the GPU's index, so handle 0x101 reads "Mantle GPU 1".
  snprintf(Properties.gpuName, sizeof(Properties.gpuName), "Mantle GPU %u", (unsigned)(Gpu - GpuHandleBase));
  memcpy(Data, &Properties, sizeof(Properties));
  *DataSize = sizeof(Properties);
  return GR_SUCCESS;
}

GR_RESULT grCreateDevice(GR_PHYSICAL_GPU Gpu, const GR_DEVICE_CREATE_INFO* Info, GR_DEVICE* Device) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::string Detail;
  bool bDma = false;
  if (Info) {
    Detail = "queues=";
    for (uint32_t Index = 0; Index < Info->queueRecordCount && Info->pRequestedQueues; ++Index) {
      if (Index) Detail += ",";
      Detail += Hex(Info->pRequestedQueues[Index].queueType) + "/" + std::to_string(Info->pRequestedQueues[Index].queueCount);
      // One DMA queue among those requested is enough to make the whole call subject to
      // "grCreateDevice:dma".
      bDma |= Info->pRequestedQueues[Index].queueType == GR_EXT_QUEUE_DMA;
    }
    Detail += " extensions=";
    for (uint32_t Index = 0; Index < Info->extensionCount && Info->ppEnabledExtensionNames; ++Index) {
      if (Index) Detail += ",";
      Detail += Info->ppEnabledExtensionNames[Index];
    }
    Detail += " validation=" + Hex(Info->maxValidationLevel);
  }
  GR_RESULT Result = Enter(D, "grCreateDevice", Detail, bDma);
  if (Result != GR_SUCCESS) return Result;
  const FMantleGpu* Found = FindGpu(D, Gpu);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  if (!Info || !Device) return GR_ERROR_INVALID_POINTER;
  // Each extension asked for must be one the GPU lists; the first unknown name refuses the device
  // before a handle is made.
  for (uint32_t Index = 0; Index < Info->extensionCount; ++Index) {
    if (!Found->Extensions.count(Info->ppEnabledExtensionNames[Index])) return GR_ERROR_INVALID_VALUE;
  }
  *Device = Make(D, EKind::Device);
  // DeviceGpu reads this index back to find the heaps and the signature: a device made on handle
  // 0x101 stores 1.
  D.Objects[*Device].Gpu = (uint32_t)(Gpu - GpuHandleBase);
  return GR_SUCCESS;
}

// Removes just the device's own entry. Objects made on it stay in the table, and in
// GetMantleLiveObjectCount, until they are destroyed one by one.
GR_RESULT grDestroyDevice(GR_DEVICE Device) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grDestroyDevice");
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Device, EKind::Device)) return GR_ERROR_INVALID_HANDLE;
  D.Objects.erase(Device);
  return GR_SUCCESS;
}

// The queue's handle is computed and not stored, so asking again gives the same value. Device
// 0x1000 gives 0x100001 for the universal queue and 0x100002 for DMA; a type other than DMA is
// given the universal one.
GR_RESULT grGetDeviceQueue(GR_DEVICE Device, uint32_t QueueType, uint32_t QueueIndex, GR_QUEUE* Queue) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetDeviceQueue", Hex(QueueType), QueueType == GR_EXT_QUEUE_DMA);
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Device, EKind::Device)) return GR_ERROR_INVALID_HANDLE;
  // There is one queue of each type, so only index 0 exists.
  if (!Queue || QueueIndex != 0) return GR_ERROR_INVALID_VALUE;
  // The queue belongs to the device: made once per type, never counted as the caller's.
  *Queue = (Device << 8) | (QueueType == GR_EXT_QUEUE_DMA ? 2 : 1);
  return GR_SUCCESS;
}

// Nothing is ever pending, as commands act when recorded, so there is nothing to wait for. The
// handle is not checked.
GR_RESULT grQueueWaitIdle(GR_QUEUE /*Queue*/) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return Enter(D, "grQueueWaitIdle");
}

// Queues are (device << 8) | 1 for the universal queue and | 2 for the DMA queue.
std::string QueueName(GR_QUEUE _Queue) {
  return (_Queue & 0xFF) == 2 ? Hex(GR_EXT_QUEUE_DMA) : (_Queue & 0xFF) == 1 ? Hex(GR_QUEUE_UNIVERSAL) : Hex(0);
}

// The buffers are not run here; the counts are logged and the handles, fence included, are not
// checked.
GR_RESULT grQueueSubmit(GR_QUEUE Queue, uint32_t CmdBufferCount, const GR_CMD_BUFFER* /*CmdBuffers*/,
                        uint32_t MemRefCount, const GR_MEMORY_REF* /*MemRefs*/, GR_OBJECT /*Fence*/) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return Enter(D, "grQueueSubmit",
               "queue=" + QueueName(Queue) + " buffers=" + std::to_string(CmdBufferCount) +
                   " refs=" + std::to_string(MemRefCount));
}

GR_RESULT grGetMemoryHeapCount(GR_DEVICE Device, uint32_t* Count) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetMemoryHeapCount");
  if (Result != GR_SUCCESS) return Result;
  const FMantleGpu* Gpu = DeviceGpu(D, Device);
  if (!Gpu) return GR_ERROR_INVALID_HANDLE;
  if (!Count) return GR_ERROR_INVALID_POINTER;
  *Count = (uint32_t)std::min<size_t>(Gpu->Heaps.size(), GR_MAX_MEMORY_HEAPS);
  return GR_SUCCESS;
}

GR_RESULT grGetMemoryHeapInfo(GR_DEVICE Device, uint32_t HeapId, uint32_t InfoType, size_t* DataSize, void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetMemoryHeapInfo", Hex(InfoType));
  if (Result != GR_SUCCESS) return Result;
  const FMantleGpu* Gpu = DeviceGpu(D, Device);
  if (!Gpu) return GR_ERROR_INVALID_HANDLE;
  // Unlike grGetGpuInfo this has no size query: null Data is an invalid value here.
  if (InfoType != GR_INFO_TYPE_MEMORY_HEAP_PROPERTIES || HeapId >= Gpu->Heaps.size() || !DataSize || !Data ||
      *DataSize < sizeof(GR_MEMORY_HEAP_PROPERTIES)) {
    return GR_ERROR_INVALID_VALUE;
  }
  memcpy(Data, &Gpu->Heaps[HeapId], sizeof(GR_MEMORY_HEAP_PROPERTIES));
  *DataSize = sizeof(GR_MEMORY_HEAP_PROPERTIES);
  return GR_SUCCESS;
}

// Picks a heap from the caller's list in order, charges it, and makes the memory object. Its bytes
// are not allocated yet; MemoryBytes does that on first use, so large pools cost nothing until
// read, mapped or copied.
GR_RESULT grAllocMemory(GR_DEVICE Device, const GR_MEMORY_ALLOC_INFO* Info, GR_GPU_MEMORY* Memory) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::string Detail;
  if (Info) {
    Detail = std::to_string(Info->size) + " heaps=";
    // Bounded by GR_MAX_MEMORY_HEAPS as well as heapCount, because heapCount has not been checked
    // yet at this point.
    for (uint32_t Index = 0; Index < Info->heapCount && Index < GR_MAX_MEMORY_HEAPS; ++Index) {
      Detail += (Index ? "," : "") + std::to_string(Info->heaps[Index]);
    }
    Detail += " priority=" + Hex(Info->memPriority);
  }
  GR_RESULT Result = Enter(D, "grAllocMemory", Detail);
  if (Result != GR_SUCCESS) return Result;
  if (!Info || !Memory) return GR_ERROR_INVALID_POINTER;
  const FMantleGpu* Gpu = DeviceGpu(D, Device);
  if (!Gpu) return GR_ERROR_INVALID_HANDLE;
  if (Info->size == 0 || Info->heapCount == 0 || Info->heapCount > GR_MAX_MEMORY_HEAPS) return GR_ERROR_INVALID_VALUE;
  // The usage table is emptied on uninstall, so it is grown here to cover each heap index used
  // below.
  if (D.HeapUse.size() < Gpu->Heaps.size()) D.HeapUse.resize(Gpu->Heaps.size(), 0);
  // The first listed heap with room takes it, in whole pages of that heap.
  for (uint32_t Index = 0; Index < Info->heapCount; ++Index) {
    // The whole list is checked before anything is charged, so a bad index at its end refuses the
    // request even when the first heap has room.
    if (Info->heaps[Index] >= Gpu->Heaps.size()) return GR_ERROR_INVALID_VALUE;
  }
  for (uint32_t Index = 0; Index < Info->heapCount; ++Index) {
    const uint32_t Heap = Info->heaps[Index];
    const GR_MEMORY_HEAP_PROPERTIES& Properties = Gpu->Heaps[Heap];
    // Sizes are not rounded up. With the default heaps, 4096 bytes aimed at heap 0 is refused
    // because its page is 65536, while heap 2 with 4096-byte pages takes it. The test concerns the
    // heap being tried and ends the call instead of moving on.
    if (Properties.pageSize && Info->size % Properties.pageSize) return GR_ERROR_INVALID_VALUE;
    // A full heap is passed over, and running out of candidates leads to
    // GR_ERROR_OUT_OF_GPU_MEMORY. Filling a heap to exactly heapSize is allowed.
    if (D.HeapUse[Heap] + Info->size > Properties.heapSize) continue;
    D.HeapUse[Heap] += Info->size;
    *Memory = Make(D, EKind::Memory, Detail);
    FObject& Made = D.Objects[*Memory];
    Made.Size = Info->size;
    // Heaps passed over are dropped, so Heaps[0] is the one charged. For a list of 0, 1, 2 with
    // heap 0 full, this stores 1, 2. grFreeMemory and DescribeMantleMemory rely on that.
    Made.Heaps.assign(Info->heaps + Index, Info->heaps + Info->heapCount);
    Made.Priority = Info->memPriority;
    return GR_SUCCESS;
  }
  return GR_ERROR_OUT_OF_GPU_MEMORY;
}

GR_RESULT grFreeMemory(GR_GPU_MEMORY Memory) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grFreeMemory", Hex(Memory));
  if (Result != GR_SUCCESS) return Result;
  FObject* Found = FindMemory(D, Memory);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  // Gives the size back to the heap that grAllocMemory charged. Memory of a presentable image has
  // no heaps and was never charged, so it is skipped.
  if (!Found->Heaps.empty() && Found->Heaps[0] < D.HeapUse.size()) D.HeapUse[Found->Heaps[0]] -= Found->Size;
  D.Objects.erase(Memory);
  return GR_SUCCESS;
}

GR_RESULT grMapMemory(GR_GPU_MEMORY Memory, uint32_t /*Flags*/, void** Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grMapMemory", Hex(Memory));
  if (Result != GR_SUCCESS) return Result;
  FObject* Found = FindMemory(D, Memory);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  if (!Data) return GR_ERROR_INVALID_POINTER;
  // Only memory that lives in CPU-visible heaps maps; memory made by the window system has no heap
  // and does not map either.
  const FMantleGpu& Gpu = D.Machine.Gpus.empty() ? FMantleGpu() : D.Machine.Gpus[0];
  // This test must come before the loop: an empty list would pass through it with no heap refused
  // and would count as mappable.
  if (Found->Heaps.empty()) return GR_ERROR_NOT_MAPPABLE;
  // One candidate heap the CPU cannot see is enough to refuse, even if it is not the one charged.
  // With the default heaps, memory listed for 1, 2 maps and memory listed for 0, 1 does not,
  // unless heap 0 was full and so dropped from the list.
  for (uint32_t Heap : Found->Heaps) {
    if (Heap >= Gpu.Heaps.size() || !(Gpu.Heaps[Heap].flags & GR_MEMORY_HEAP_CPU_VISIBLE)) {
      *Data = nullptr;
      return GR_ERROR_NOT_MAPPABLE;
    }
  }
  *Data = MemoryBytes(*Found);
  return GR_SUCCESS;
}

// The bytes and the address stay as they were, so ReadMantleMemory still sees what was written
// through the mapping. Unmapping memory that was never mapped also succeeds.
GR_RESULT grUnmapMemory(GR_GPU_MEMORY Memory) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grUnmapMemory", Hex(Memory));
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, Memory, EKind::Memory) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

GR_RESULT grGetObjectInfo(GR_OBJECT Object, uint32_t InfoType, size_t* DataSize, void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetObjectInfo", Hex(InfoType));
  if (Result != GR_SUCCESS) return Result;
  if (!DataSize || !Data) return GR_ERROR_INVALID_POINTER;
  // Display handles are not in the object table, so this query has to be handled before the lookup
  // in Objects below.
  if (InfoType == GR_WSI_WIN_INFO_TYPE_DISPLAY_PROPERTIES) {
    const FMantleDisplay* Display = FindDisplay(D, Object);
    if (!Display) return GR_ERROR_INVALID_HANDLE;
    if (*DataSize < sizeof(GR_WSI_WIN_DISPLAY_PROPERTIES)) return GR_ERROR_INVALID_VALUE;
    GR_WSI_WIN_DISPLAY_PROPERTIES Properties;
    Properties.hMonitor = Display->Monitor;
    snprintf(Properties.displayName, sizeof(Properties.displayName), "%s", Display->DeviceName.c_str());
    memcpy(Data, &Properties, sizeof(Properties));
    return GR_SUCCESS;
  }
  if (InfoType == GR_INFO_TYPE_MEMORY_REQUIREMENTS) {
    auto Found = D.Objects.find(Object);
    if (Found == D.Objects.end()) return GR_ERROR_INVALID_HANDLE;
    if (*DataSize < sizeof(GR_MEMORY_REQUIREMENTS)) return GR_ERROR_INVALID_VALUE;
    GR_MEMORY_REQUIREMENTS Requirements;
    Requirements.size =
        Found->second.Kind == EKind::Pipeline ? D.Machine.PipelineMemorySize : D.Machine.ObjectMemorySize;
    Requirements.alignment = D.Machine.ObjectMemoryAlignment;
    const size_t HeapCount = D.Machine.Gpus.empty() ? 0 : D.Machine.Gpus[0].Heaps.size();
    Requirements.heapCount = (uint32_t)std::min<size_t>(HeapCount, GR_MAX_MEMORY_HEAPS);
    // Offers the heaps of GPU 0 in index order, so with the default three the list is 0, 1, 2.
    for (uint32_t Heap = 0; Heap < Requirements.heapCount; ++Heap) Requirements.heaps[Heap] = Heap;
    memcpy(Data, &Requirements, sizeof(Requirements));
    *DataSize = sizeof(Requirements);
    return GR_SUCCESS;
  }
  return GR_ERROR_INVALID_VALUE;
}

// Checks and records the binding but does not store it. Memory 0 is accepted, as an unbind, while
// an unknown object or a handle of another kind is refused.
GR_RESULT grBindObjectMemory(GR_OBJECT Object, GR_GPU_MEMORY Memory, uint64_t Offset) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grBindObjectMemory", Hex(Object) + " " + Hex(Memory) + "+" + std::to_string(Offset));
  if (Result != GR_SUCCESS) return Result;
  return D.Objects.count(Object) && (Memory == 0 || IsObject(D, Memory, EKind::Memory)) ? GR_SUCCESS
                                                                                          : GR_ERROR_INVALID_HANDLE;
}

GR_RESULT grDestroyObject(GR_OBJECT Object) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grDestroyObject", Hex(Object));
  if (Result != GR_SUCCESS) return Result;
  auto Found = D.Objects.find(Object);
  // Devices have to go through grDestroyDevice; handing one in here is an error and leaves it
  // alive.
  if (Found == D.Objects.end() || Found->second.Kind == EKind::Device) return GR_ERROR_INVALID_HANDLE;
  D.Objects.erase(Found);
  // A descriptor set keeps its slots in a second map under the same handle, so both entries must
  // go together. For other kinds this erases nothing.
  D.DescriptorSets.erase(Object);
  return GR_SUCCESS;
}

GR_RESULT grCreateQueryPool(GR_DEVICE Device, const GR_QUERY_POOL_CREATE_INFO* Info, GR_QUERY_POOL* Pool) {
  return Create("grCreateQueryPool", Device, EKind::QueryPool, Pool,
                Info ? Hex(Info->queryType) + "/" + std::to_string(Info->slots) : std::string());
}

GR_RESULT grCreateEvent(GR_DEVICE Device, const void* /*Info*/, GR_EVENT* Event) {
  return Create("grCreateEvent", Device, EKind::Event, Event);
}

GR_RESULT grSetEvent(GR_EVENT Event) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grSetEvent");
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Event, EKind::Event)) return GR_ERROR_INVALID_HANDLE;
  // Indexing is fine here because IsObject has just confirmed the entry; the lock is still held,
  // so it cannot vanish in between.
  D.Objects[Event].bEventSet = true;
  return GR_SUCCESS;
}

GR_RESULT grCreateCommandBuffer(GR_DEVICE Device, const GR_CMD_BUFFER_CREATE_INFO* Info, GR_CMD_BUFFER* CmdBuffer) {
  return Create("grCreateCommandBuffer", Device, EKind::CmdBuffer, CmdBuffer, Info ? Hex(Info->queueType) : "");
}

GR_RESULT grBeginCommandBuffer(GR_CMD_BUFFER CmdBuffer, uint32_t Flags) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grBeginCommandBuffer", Hex(Flags));
  // Happens even when the call is made to fail or the handle turns out wrong, so a draw after a
  // failed begin finds no old pipeline or targets.
  D.Bound.erase(CmdBuffer);  // a new recording binds everything again
  // The erased node may be the one cached by BoundOf, so the cache has to be dropped with it.
  D.LastBound = nullptr;
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, CmdBuffer, EKind::CmdBuffer) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

GR_RESULT grEndCommandBuffer(GR_CMD_BUFFER CmdBuffer) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grEndCommandBuffer");
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, CmdBuffer, EKind::CmdBuffer) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

// Only checks the handle. What the buffer had bound stays until the next grBeginCommandBuffer
// clears it.
GR_RESULT grResetCommandBuffer(GR_CMD_BUFFER CmdBuffer) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grResetCommandBuffer");
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, CmdBuffer, EKind::CmdBuffer) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

GR_RESULT grSetMemoryPriority(GR_GPU_MEMORY Memory, uint32_t Priority) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grSetMemoryPriority", Hex(Memory) + " " + Hex(Priority));
  if (Result != GR_SUCCESS) return Result;
  FObject* Found = FindMemory(D, Memory);
  if (!Found) return GR_ERROR_INVALID_HANDLE;
  // Relies on the priority constants running in order from NORMAL to UNUSED; a value outside them
  // leaves the old priority in place.
  if (Priority < GR_MEMORY_PRIORITY_NORMAL || Priority > GR_MEMORY_PRIORITY_UNUSED) return GR_ERROR_INVALID_VALUE;
  Found->Priority = Priority;
  return GR_SUCCESS;
}

// The initial count goes into the description only. No count is kept, so signals and waits neither
// change anything nor block.
GR_RESULT grCreateQueueSemaphore(GR_DEVICE Device, const GR_QUEUE_SEMAPHORE_CREATE_INFO* Info,
                                 GR_QUEUE_SEMAPHORE* Semaphore) {
  return Create("grCreateQueueSemaphore", Device, EKind::Semaphore, Semaphore,
                Info ? std::to_string(Info->initialCount) : std::string());
}

GR_RESULT grSignalQueueSemaphore(GR_QUEUE Queue, GR_QUEUE_SEMAPHORE Semaphore) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grSignalQueueSemaphore", "queue=" + QueueName(Queue) + " " + Hex(Semaphore));
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, Semaphore, EKind::Semaphore) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

// Returns at once whether or not a signal came before it. The order of signals and waits can be
// followed in the call record, which names the queue for both.
GR_RESULT grWaitQueueSemaphore(GR_QUEUE Queue, GR_QUEUE_SEMAPHORE Semaphore) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWaitQueueSemaphore", "queue=" + QueueName(Queue) + " " + Hex(Semaphore));
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, Semaphore, EKind::Semaphore) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

// Moves the bytes while the command is recorded, so the destination can be read right after this
// returns, without a submit.
void grCmdCopyMemory(GR_CMD_BUFFER /*CmdBuffer*/, GR_GPU_MEMORY SrcMemory, GR_GPU_MEMORY DestMemory, uint32_t RegionCount,
                     const GR_MEMORY_COPY* Regions) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::string Detail = Hex(SrcMemory) + "->" + Hex(DestMemory);
  for (uint32_t Index = 0; Regions && Index < RegionCount; ++Index) {
    Detail += " " + std::to_string(Regions[Index].srcOffset) + ">" + std::to_string(Regions[Index].destOffset) + "+" +
              std::to_string(Regions[Index].copySize);
  }
  if (Enter(D, "grCmdCopyMemory", Detail) != GR_SUCCESS) return;
  FObject* Source = FindMemory(D, SrcMemory);
  FObject* Dest = FindMemory(D, DestMemory);
  // Memory that is gone or of another kind makes the command do nothing, though its regions are
  // already in the record.
  if (!Source || !Dest || !Regions) return;
  for (uint32_t Index = 0; Index < RegionCount; ++Index) {
    const GR_MEMORY_COPY& Region = Regions[Index];
    // A region that runs past either end is skipped by itself and the rest are still copied. With
    // 256 bytes on both sides, 128 bytes from offset 128 fit, but from offset 192 they do not.
    if (Region.srcOffset + Region.copySize > Source->Size || Region.destOffset + Region.copySize > Dest->Size) continue;
    // The source is resolved before the destination. When both are the same memory, this call has
    // already given it its full size, so the second MemoryBytes cannot move the vector and leave
    // From dangling.
    const uint8_t* From = MemoryBytes(*Source) + Region.srcOffset;
    // memmove and not memcpy, because a copy within one memory may overlap itself.
    memmove(MemoryBytes(*Dest) + Region.destOffset, From, (size_t)Region.copySize);
  }
}

void grCmdPrepareMemoryRegions(GR_CMD_BUFFER /*CmdBuffer*/, uint32_t TransitionCount,
                               const GR_MEMORY_STATE_TRANSITION* Transitions) {
  std::string Detail;
  for (uint32_t Index = 0; Transitions && Index < TransitionCount; ++Index) {
    const GR_MEMORY_STATE_TRANSITION& T = Transitions[Index];
    // Transitions read as memory:old>new, separated by spaces. The states are logged only; none is
    // tracked or compared with the one before.
    Detail += (Index ? " " : "") + Hex(T.mem) + ":" + Hex(T.oldState) + ">" + Hex(T.newState);
  }
  Command("grCmdPrepareMemoryRegions", Detail);
}

void grCmdResetQueryPool(GR_CMD_BUFFER /*CmdBuffer*/, GR_QUERY_POOL /*Pool*/, uint32_t StartQuery, uint32_t QueryCount) {
  Command("grCmdResetQueryPool", std::to_string(StartQuery) + "+" + std::to_string(QueryCount));
}

GR_RESULT grCreateShader(GR_DEVICE Device, const GR_SHADER_CREATE_INFO* Info, GR_SHADER* Shader) {
  // Code that is turned down never reaches Create, so this records the attempt in its place. A
  // failure forced by the machine takes precedence over the shader error. It locks by itself and
  // so must be called without the lock.
  auto Refuse = [](GR_RESULT _Error) {
    FDriver& D = Driver();
    std::lock_guard<std::mutex> Lock(D.Mutex);
    const GR_RESULT Result = Enter(D, "grCreateShader");
    return Result != GR_SUCCESS ? Result : _Error;
  };
  if (!Info || !Info->pCode || !Info->codeSize) return Refuse(GR_ERROR_INVALID_POINTER);
  // The two header tokens and the end token at least.
  const size_t Count = Info->codeSize / 4;
  // The size is in bytes: 12 is the least that can pass, and 14 is refused because it is not a
  // whole number of tokens.
  if (Info->codeSize % 4 || Count < 3) return Refuse(GR_ERROR_BAD_SHADER_CODE);
  // Copied into a vector first, so pCode may have any alignment.
  std::vector<uint32_t> Tokens(Count);
  memcpy(Tokens.data(), Info->pCode, Count * 4);
  const uint32_t Language = Tokens[0], Version = Tokens[1];
  // The first token must lie between 6 and 15, the low half of the second must be 0x200 with a
  // high half of at most 6, and the last must be 40. A second token of 0x00010200 passes and is
  // recorded as type=1. The tokens in between are not looked at.
  if (Language < 6 || Language > 15 || (Version & 0xFFFF) != 0x200 || (Version >> 16) > 6 || Tokens.back() != 40) {
    return Refuse(GR_ERROR_BAD_SHADER_CODE);
  }
  return Create("grCreateShader", Device, EKind::Shader, Shader,
                "il=" + std::to_string(Language) + " type=" + std::to_string(Version >> 16) +
                    " tokens=" + std::to_string(Count));
}

// Keeps a deep copy of the create info so that DescribeMantlePipeline can answer after the
// caller's arrays are gone. The copy is made before Create runs and is simply dropped if creation
// fails.
GR_RESULT grCreateGraphicsPipeline(GR_DEVICE Device, const GR_GRAPHICS_PIPELINE_CREATE_INFO* Info,
                                   GR_PIPELINE* Pipeline) {
  std::string Detail;
  auto Description = std::make_shared<FMantlePipelineDescription>();
  if (Info) {
    // This copies the pointers inside Info as they are; they still lead into the caller's memory
    // until the loop below replaces them.
    Description->Info = *Info;
    GR_PIPELINE_SHADER* Stages[5] = {&Description->Info.vs, &Description->Info.hs, &Description->Info.ds,
                                     &Description->Info.gs, &Description->Info.ps};
    for (int Stage = 0; Stage < 5; ++Stage) {
      for (int Set = 0; Set < 2; ++Set) {
        GR_DESCRIPTOR_SET_MAPPING& Mapping = Stages[Stage]->descriptorSetMapping[Set];
        std::vector<GR_DESCRIPTOR_SLOT_INFO>& Copy = Description->Slots[Stage][Set];
        // A null pDescriptorInfo leaves Copy empty, so the stored pointer becomes null while
        // descriptorCount keeps the number the caller gave.
        if (Mapping.pDescriptorInfo) Copy.assign(Mapping.pDescriptorInfo, Mapping.pDescriptorInfo + Mapping.descriptorCount);
        // Points into the Slots of the same description. The description is shared through a
        // pointer and not moved, so this stays valid as long as it lives.
        Mapping.pDescriptorInfo = Copy.empty() ? nullptr : Copy.data();
      }
      // The constant buffer links are not copied, so the pointer is cleared to keep it from
      // outliving the caller's array.
      Stages[Stage]->pLinkConstBufferInfo = nullptr;
    }
    uint32_t Targets = 0;
    // A target counts as used when its format is not 0, so gaps between targets are allowed.
    for (const GR_PIPELINE_CB_TARGET_STATE& Target : Info->cbState.target) Targets += Target.format != 0;
    Detail = "topology=" + Hex(Info->iaState.topology) + " targets=" + std::to_string(Targets) +
             " format=" + Hex(Info->cbState.target[0].format) +
             " mask=" + std::to_string(Info->cbState.target[0].channelWriteMask) +
             " depth=" + Hex(Info->dbState.format) +
             " slots=" + std::to_string(Info->vs.descriptorSetMapping[0].descriptorCount) + "/" +
             std::to_string(Info->ps.descriptorSetMapping[0].descriptorCount);
  }
  const GR_RESULT Result = Create("grCreateGraphicsPipeline", Device, EKind::Pipeline, Pipeline, Detail);
  // Create has already released the lock. *Pipeline is read only after success, since on failure
  // nothing was written there.
  if (Result == GR_SUCCESS && Info) {
    FDriver& D = Driver();
    std::lock_guard<std::mutex> Lock(D.Mutex);
    D.Objects[*Pipeline].Pipeline = Description;
  }
  return Result;
}

// Writes 7 words of 4 bytes, then the description text: the magic, the five signature words, and
// the length of the text. A description of 100 characters makes 128 bytes. With null Data only
// that size is returned.
GR_RESULT grStorePipeline(GR_PIPELINE Pipeline, size_t* DataSize, void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grStorePipeline", Hex(Pipeline) + (Data ? " data" : " size"));
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Pipeline, EKind::Pipeline)) return GR_ERROR_INVALID_HANDLE;
  if (!DataSize) return GR_ERROR_INVALID_POINTER;
  const std::string& Description = D.Objects[Pipeline].Description;
  const size_t Size = 7 * 4 + Description.size();
  if (!Data) {
    *DataSize = Size;
    return GR_SUCCESS;
  }
  // Refuses a short buffer before writing, so the caller never receives part of a pipeline. A
  // larger buffer is accepted, and DataSize is set to what was used.
  if (*DataSize < Size) return GR_ERROR_INVALID_VALUE;
  uint32_t Header[7] = {StoredPipelineMagic};
  GpuSignature(D.Machine.Gpus.empty() ? FMantleGpu() : D.Machine.Gpus[0], Header + 1);
  Header[6] = (uint32_t)Description.size();
  memcpy(Data, Header, sizeof(Header));
  memcpy(static_cast<uint8_t*>(Data) + sizeof(Header), Description.data(), Description.size());
  *DataSize = Size;
  return GR_SUCCESS;
}

// Turns stored bytes back into a pipeline. Only the description text comes back, not the create
// info, so storing the loaded pipeline again works but DescribeMantlePipeline has nothing to give
// for it.
GR_RESULT grLoadPipeline(GR_DEVICE Device, size_t DataSize, const void* Data, GR_PIPELINE* Pipeline) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  uint32_t Header[7] = {};
  const bool bHeader = Data && DataSize >= sizeof(Header);
  if (bHeader) memcpy(Header, Data, sizeof(Header));
  // Read ahead of Enter so that the record can show which pipeline was loaded. The text is touched
  // only if the total size is exactly 28 plus the stored length; otherwise the detail stays empty
  // and the call is refused further down.
  const std::string Description =
      bHeader && Header[0] == StoredPipelineMagic && DataSize == sizeof(Header) + Header[6]
          ? std::string(static_cast<const char*>(Data) + sizeof(Header), Header[6])
          : std::string();
  GR_RESULT Result = Enter(D, "grLoadPipeline", Description);
  if (Result != GR_SUCCESS) return Result;
  if (!Pipeline) return GR_ERROR_INVALID_POINTER;
  const FMantleGpu* Gpu = DeviceGpu(D, Device);
  if (!Gpu) return GR_ERROR_INVALID_HANDLE;
  // Malformed data is told apart from data of another GPU or driver version: this is an invalid
  // value, the signature test below an incompatible device. A caller can take the second as a sign
  // to build the pipeline afresh.
  if (!bHeader || Header[0] != StoredPipelineMagic || DataSize != sizeof(Header) + Header[6]) {
    return GR_ERROR_INVALID_VALUE;
  }
  uint32_t Signature[5];
  GpuSignature(*Gpu, Signature);
  if (memcmp(Signature, Header + 1, sizeof(Signature)) != 0) return GR_ERROR_INCOMPATIBLE_DEVICE;
  *Pipeline = Make(D, EKind::Pipeline, Description);
  return GR_SUCCESS;
}

// Keeps no ViewInfo, so DescribeMantleImageView does not know these views.
GR_RESULT grCreateColorTargetView(GR_DEVICE Device, const GR_COLOR_TARGET_VIEW_CREATE_INFO* Info,
                                  GR_COLOR_TARGET_VIEW* View) {
  return Create("grCreateColorTargetView", Device, EKind::View, View, Info ? Hex(Info->format) : std::string());
}

GR_RESULT grCreateSampler(GR_DEVICE Device, const GR_SAMPLER_CREATE_INFO* Info, GR_SAMPLER* Sampler) {
  std::string Detail;
  if (Info) {
    char Text[160];
    // snprintf cuts the text off at the buffer's size instead of writing past it.
    snprintf(Text, sizeof(Text), "filter=0x%x address=0x%x,0x%x,0x%x aniso=%u compare=0x%x lod=%g..%g border=0x%x",
             Info->filter, Info->addressU, Info->addressV, Info->addressW, Info->maxAnisotropy, Info->compareFunc,
             Info->minLod, Info->maxLod, Info->borderColor);
    Detail = Text;
  }
  return Create("grCreateSampler", Device, EKind::Sampler, Sampler, Detail);
}

GR_RESULT grCreateImage(GR_DEVICE Device, const GR_IMAGE_CREATE_INFO* Info, GR_IMAGE* Image) {
  std::string Detail;
  if (Info) {
    char Text[160];
    snprintf(Text, sizeof(Text), "%dx%d format=0x%x mips=%u slices=%u samples=%u tiling=0x%x usage=0x%x",
             Info->extent.width, Info->extent.height, Info->format, Info->mipLevels, Info->arraySize, Info->samples,
             Info->tiling, Info->usage);
    Detail = Text;
  }
  const GR_RESULT Result = Create("grCreateImage", Device, EKind::Image, Image, Detail);
  if (Result == GR_SUCCESS && Info) {
    FDriver& D = Driver();
    std::lock_guard<std::mutex> Lock(D.Mutex);
    // Stored under a second lock after Create. The flag tells a recorded create info apart from
    // the initial values that a presentable image keeps.
    D.Objects[*Image].ImageInfo = *Info;
    D.Objects[*Image].bImageInfo = true;
  }
  return Result;
}

GR_RESULT grCreateRasterState(GR_DEVICE Device, const GR_RASTER_STATE_CREATE_INFO* /*Info*/, GR_STATE_OBJECT* State) {
  return Create("grCreateRasterState", Device, EKind::State, State);
}

GR_RESULT grCreateViewportState(GR_DEVICE Device, const GR_VIEWPORT_STATE_CREATE_INFO* Info, GR_STATE_OBJECT* State) {
  std::string Detail;
  // Only the first viewport is described; with a count of 0 the detail stays empty.
  if (Info && Info->viewportCount) {
    const GR_VIEWPORT& V = Info->viewports[0];
    char Text[96];
    snprintf(Text, sizeof(Text), "%g,%g %gx%g", V.originX, V.originY, V.width, V.height);
    Detail = Text;
  }
  return Create("grCreateViewportState", Device, EKind::State, State, Detail);
}

GR_RESULT grCreateDepthStencilState(GR_DEVICE Device, const GR_DEPTH_STENCIL_STATE_CREATE_INFO* /*Info*/,
                                    GR_STATE_OBJECT* State) {
  return Create("grCreateDepthStencilState", Device, EKind::State, State);
}

GR_RESULT grCreateColorBlendState(GR_DEVICE Device, const GR_COLOR_BLEND_STATE_CREATE_INFO* /*Info*/,
                                  GR_STATE_OBJECT* State) {
  return Create("grCreateColorBlendState", Device, EKind::State, State);
}

GR_RESULT grCreateMsaaState(GR_DEVICE Device, const GR_MSAA_STATE_CREATE_INFO* /*Info*/, GR_STATE_OBJECT* State) {
  return Create("grCreateMsaaState", Device, EKind::State, State);
}

GR_RESULT grCreateDescriptorSet(GR_DEVICE Device, const GR_DESCRIPTOR_SET_CREATE_INFO* Info, GR_DESCRIPTOR_SET* Set) {
  const GR_RESULT Result = Create("grCreateDescriptorSet", Device, EKind::DescriptorSet, Set,
                                  Info ? std::to_string(Info->slots) : std::string());
  if (Result == GR_SUCCESS) {
    FDriver& D = Driver();
    std::lock_guard<std::mutex> Lock(D.Mutex);
    // All slots start as kind 0 with object 0, which is also what grClearDescriptorSetSlots puts
    // back. Without Info the set has no slots, and attaching one or more to it is refused.
    D.DescriptorSets[*Set].Slots.assign(Info ? Info->slots : 0, {0, 0});
  }
  return Result;
}

void grUpdateDescriptorSet(GR_DESCRIPTOR_SET /*Set*/, uint32_t Slot, GR_OBJECT /*Object*/) {
  Command("grUpdateDescriptorSet", std::to_string(Slot));
}

namespace {

// Opens or closes a set for attaching. The state must really change: a second begin without an
// end, or an end without a begin, gives GR_ERROR_INVALID_VALUE and leaves the set as it was.
GR_RESULT SetDescriptorUpdate(const char* _Name, GR_DESCRIPTOR_SET _Set, bool _bOpen) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, _Name, Hex(_Set));
  if (Result != GR_SUCCESS) return Result;
  auto Found = D.DescriptorSets.find(_Set);
  if (Found == D.DescriptorSets.end()) return GR_ERROR_INVALID_HANDLE;
  if (Found->second.bUpdating == _bOpen) return GR_ERROR_INVALID_VALUE;
  Found->second.bUpdating = _bOpen;
  return GR_SUCCESS;
}

// Writes Count slots from Start with what Entry gives for each (its kind and object).
template <typename FEntry>
void AttachDescriptors(const char* _Name, GR_DESCRIPTOR_SET _Set, uint32_t _Start, uint32_t _Count, FEntry&& _Entry) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  auto Found = D.DescriptorSets.find(_Set);
  const bool bFits = Found != D.DescriptorSets.end() && Found->second.bUpdating &&
                     (uint64_t)_Start + _Count <= Found->second.Slots.size();
  // Recorded whether it fits or not, with " refused" at the end if not, which is the only trace a
  // refusal leaves. The result of Enter is not used, so FailingCalls does not stop the write.
  Enter(D, _Name, std::to_string(_Start) + "+" + std::to_string(_Count) + (bFits ? "" : " refused"));
  if (!bFits) return;
  for (uint32_t Index = 0; Index < _Count; ++Index) Found->second.Slots[_Start + Index] = _Entry(Index);
}

}  // namespace

GR_RESULT grBeginDescriptorSetUpdate(GR_DESCRIPTOR_SET Set) {
  return SetDescriptorUpdate("grBeginDescriptorSetUpdate", Set, true);
}

GR_RESULT grEndDescriptorSetUpdate(GR_DESCRIPTOR_SET Set) {
  return SetDescriptorUpdate("grEndDescriptorSetUpdate", Set, false);
}

void grAttachMemoryViewDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count,
                                   const GR_MEMORY_VIEW_ATTACH_INFO* MemViews) {
  // A null array turns the count into 0, so the lambda is never called and nothing is read through
  // it. Only the memory handle is kept in the slot; the rest of the attach info is not.
  AttachDescriptors("grAttachMemoryViewDescriptors", Set, Start, MemViews ? Count : 0,
                    [&](uint32_t _Index) { return std::pair<int32_t, GR_OBJECT>(1, MemViews[_Index].mem); });
}

void grAttachImageViewDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count,
                                  const GR_IMAGE_VIEW_ATTACH_INFO* ImageViews) {
  AttachDescriptors("grAttachImageViewDescriptors", Set, Start, ImageViews ? Count : 0,
                    [&](uint32_t _Index) { return std::pair<int32_t, GR_OBJECT>(2, ImageViews[_Index].view); });
}

void grAttachSamplerDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count, const GR_SAMPLER* Samplers) {
  AttachDescriptors("grAttachSamplerDescriptors", Set, Start, Samplers ? Count : 0,
                    [&](uint32_t _Index) { return std::pair<int32_t, GR_OBJECT>(3, Samplers[_Index]); });
}

void grClearDescriptorSetSlots(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count) {
  // Clearing goes through the same path as attaching, so it too needs an open update and a range
  // inside the set.
  AttachDescriptors("grClearDescriptorSetSlots", Set, Start, Count,
                    [](uint32_t) { return std::pair<int32_t, GR_OBJECT>(0, 0); });
}

// Gives -1 for an unknown set or a slot past its end, which differs from 0, the kind of an empty
// slot. Object is written only when the slot exists.
int32_t DescribeMantleDescriptorSlot(GR_DESCRIPTOR_SET Set, uint32_t Slot, GR_OBJECT* Object) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  auto Found = D.DescriptorSets.find(Set);
  if (Found == D.DescriptorSets.end() || Slot >= Found->second.Slots.size()) return -1;
  if (Object) *Object = Found->second.Slots[Slot].second;
  return Found->second.Slots[Slot].first;
}

// This shorter overload only records; the one with a bind point also changes what later draws see.
void grCmdBindPipeline(GR_CMD_BUFFER /*CmdBuffer*/, GR_PIPELINE Pipeline) { Command("grCmdBindPipeline", Hex(Pipeline)); }
void grCmdBindPipeline(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, GR_PIPELINE Pipeline) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  // The lambda captures nothing, which is what allows it to be stored as a plain function pointer
  // in the record.
  EnterCommand(D, "grCmdBindPipeline", [](const uint64_t* _A) { return Hex(_A[0]) + " " + Hex(_A[1]); }, BindPoint,
               Pipeline);
  FDriver::FBound& Bound = D.BoundOf(CmdBuffer);
  (BindPoint == GR_PIPELINE_BIND_POINT_COMPUTE ? Bound.ComputePipeline : Bound.Graphics.Pipeline) = Pipeline;
}
void grCmdBindStateObject(GR_CMD_BUFFER /*CmdBuffer*/, GR_STATE_OBJECT State) {
  Command("grCmdBindStateObject", Hex(State));
}
void grCmdBindStateObject(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, GR_STATE_OBJECT State) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  EnterCommand(D, "grCmdBindStateObject", [](const uint64_t* _A) { return Hex(_A[0]) + " " + Hex(_A[1]); }, BindPoint,
               State);
  // The five bind points 0x1F00 to 0x1F04 map to States[0] to States[4], so 0x1F02 fills
  // States[2]. Others are recorded but not kept, and the range test protects the array.
  if (BindPoint >= 0x1F00 && BindPoint <= 0x1F04) D.BoundOf(CmdBuffer).Graphics.States[BindPoint - 0x1F00] = State;
}
void grCmdBindDescriptorSet(GR_CMD_BUFFER /*CmdBuffer*/, GR_DESCRIPTOR_SET Set) {
  Command("grCmdBindDescriptorSet", Hex(Set));
}
void grCmdBindDescriptorSet(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, uint32_t /*Index*/, GR_DESCRIPTOR_SET Set,
                            uint32_t SlotOffset) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  EnterCommand(D, "grCmdBindDescriptorSet",
               [](const uint64_t* _A) { return Hex(_A[0]) + " " + Hex(_A[1]) + " " + std::to_string(_A[2]); },
               BindPoint, Set, SlotOffset);
  FDriver::FBound& Bound = D.BoundOf(CmdBuffer);
  // Compute and graphics sets are kept apart, so binding one for a dispatch leaves the set of the
  // next draw alone. The offset always travels with its set.
  if (BindPoint == GR_PIPELINE_BIND_POINT_COMPUTE) {
    Bound.ComputeSet = Set;
    Bound.ComputeOffset = SlotOffset;
  } else {
    Bound.Graphics.DescriptorSet = Set;
    Bound.Graphics.DescriptorOffset = SlotOffset;
  }
}
void grCmdPrepareImages(GR_CMD_BUFFER /*CmdBuffer*/, uint32_t TransitionCount, const GR_IMAGE_STATE_TRANSITION* Transitions) {
  std::string Detail;
  for (uint32_t Index = 0; Transitions && Index < TransitionCount; ++Index) {
    const GR_IMAGE_STATE_TRANSITION& T = Transitions[Index];
    // The aspect follows the states because the depth and stencil parts of one image can change
    // state separately.
    Detail += (Index ? " " : "") + Hex(T.image) + ":" + Hex(T.oldState) + ">" + Hex(T.newState) + "/" +
              Hex(T.subresourceRange.aspect);
  }
  Command("grCmdPrepareImages", Detail);
}
void grCmdBindTargets(GR_CMD_BUFFER /*CmdBuffer*/, GR_COLOR_TARGET_VIEW Target) { Command("grCmdBindTargets", Hex(Target)); }
namespace {
// Takes a full copy of the graphics bindings at this moment and adds the draw's own numbers.
// Commands that bind something else later do not alter draws already listed.
void RecordDraw(FDriver& _D, GR_CMD_BUFFER _CmdBuffer, const char* _Kind, uint32_t _First, uint32_t _Count,
                int32_t _VertexOffset, uint32_t _FirstInstance, uint32_t _InstanceCount) {
  _D.Draws.push_back(_D.BoundOf(_CmdBuffer).Graphics);
  FMantleDrawState& Draw = _D.Draws.back();
  Draw.CmdBuffer = _CmdBuffer;
  Draw.Kind = _Kind;
  Draw.First = _First;
  Draw.Count = _Count;
  Draw.VertexOffset = _VertexOffset;
  Draw.FirstInstance = _FirstInstance;
  Draw.InstanceCount = _InstanceCount;
}
}  // namespace

void grCmdDraw(GR_CMD_BUFFER CmdBuffer, uint32_t FirstVertex, uint32_t VertexCount, uint32_t FirstInstance,
               uint32_t InstanceCount) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  EnterCommand(D, "grCmdDraw",
               [](const uint64_t* _A) {
                 // Reads as first+count for vertices and then for instances: 3 vertices from 0 in
                 // one instance give "0+3 0+1".
                 return std::to_string(_A[0]) + "+" + std::to_string(_A[1]) + " " + std::to_string(_A[2]) + "+" +
                        std::to_string(_A[3]);
               },
               FirstVertex, VertexCount, FirstInstance, InstanceCount);
  RecordDraw(D, CmdBuffer, "draw", FirstVertex, VertexCount, 0, FirstInstance, InstanceCount);
}

void grCmdDrawIndexed(GR_CMD_BUFFER CmdBuffer, uint32_t FirstIndex, uint32_t IndexCount, int32_t VertexOffset,
                      uint32_t FirstInstance, uint32_t InstanceCount) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  EnterCommand(D, "grCmdDrawIndexed",
               [](const uint64_t* _A) {
                 // The offset may be negative. It is stored as 32 bits in a 64-bit argument, so -4
                 // becomes 0xFFFFFFFC, and the cast to int32_t here brings back -4. Without it the
                 // record would show 4294967292.
                 return std::to_string(_A[0]) + "+" + std::to_string(_A[1]) + " " + std::to_string((int32_t)_A[2]) +
                        " " + std::to_string(_A[3]) + "+" + std::to_string(_A[4]);
               },
               FirstIndex, IndexCount, (uint64_t)(uint32_t)VertexOffset, FirstInstance, InstanceCount);
  RecordDraw(D, CmdBuffer, "indexed", FirstIndex, IndexCount, VertexOffset, FirstInstance, InstanceCount);
}

void grCmdBindIndexData(GR_CMD_BUFFER CmdBuffer, GR_GPU_MEMORY Memory, uint64_t Offset, uint32_t IndexType) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  EnterCommand(D, "grCmdBindIndexData",
               [](const uint64_t* _A) { return Hex(_A[0]) + "+" + std::to_string(_A[1]) + " " + Hex(_A[2]); }, Memory,
               Offset, IndexType);
  // Index data belongs to the graphics state and is copied into each later draw, including those
  // that are not indexed.
  FMantleDrawState& Bound = D.BoundOf(CmdBuffer).Graphics;
  Bound.IndexMemory = Memory;
  Bound.IndexOffset = Offset;
  Bound.IndexType = IndexType;
}

void grCmdBindTargets(GR_CMD_BUFFER CmdBuffer, uint32_t ColorTargetCount, const GR_COLOR_TARGET_BIND_INFO* ColorTargets,
                      const GR_DEPTH_STENCIL_BIND_INFO* DepthTarget) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::string Detail;
  FMantleDrawState& Bound = D.BoundOf(CmdBuffer).Graphics;
  // Each call replaces the whole set of targets. Starting from 0 means that binding fewer targets,
  // or none, does not keep the old ones in the count.
  Bound.ColorTargetCount = 0;
  // ColorTargets is filled up to 8 entries; further ones are dropped without an error.
  for (uint32_t Index = 0; ColorTargets && Index < ColorTargetCount && Index < 8; ++Index) {
    Detail += (Index ? "," : "") + Hex(ColorTargets[Index].view);
    Bound.ColorTargets[Bound.ColorTargetCount++] = ColorTargets[Index];
  }
  // A null DepthTarget unbinds depth instead of keeping the previous one, and the record then
  // shows the view of an empty bind info.
  Bound.DepthTarget = DepthTarget ? *DepthTarget : GR_DEPTH_STENCIL_BIND_INFO{};
  Enter(D, "grCmdBindTargets", Detail + " depth=" + Hex(Bound.DepthTarget.view));
}

// Listed among the draws under the kind "dispatch", with First, Count and InstanceCount carrying
// the X, Y and Z group counts. It starts from an empty state and takes only the compute bindings,
// so graphics targets do not appear in it.
void grCmdDispatch(GR_CMD_BUFFER CmdBuffer, uint32_t X, uint32_t Y, uint32_t Z) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  Enter(D, "grCmdDispatch", std::to_string(X) + "x" + std::to_string(Y) + "x" + std::to_string(Z));
  const FDriver::FBound& Bound = D.BoundOf(CmdBuffer);
  FMantleDrawState Draw;
  Draw.CmdBuffer = CmdBuffer;
  Draw.Kind = "dispatch";
  Draw.First = X;
  Draw.Count = Y;
  Draw.InstanceCount = Z;
  Draw.Pipeline = Bound.ComputePipeline;
  Draw.DescriptorSet = Bound.ComputeSet;
  Draw.DescriptorOffset = Bound.ComputeOffset;
  D.Draws.push_back(std::move(Draw));
}

GR_RESULT grCreateComputePipeline(GR_DEVICE Device, const GR_COMPUTE_PIPELINE_CREATE_INFO* Info, GR_PIPELINE* Pipeline) {
  std::string Detail;
  if (Info) Detail = "slots=" + std::to_string(Info->cs.descriptorSetMapping[0].descriptorCount) +
                     " flags=" + std::to_string(Info->flags);
  return Create("grCreateComputePipeline", Device, EKind::Pipeline, Pipeline, Detail);
}

// Returns a copy, so the caller can go through it without the lock while more commands are
// recorded.
std::vector<FMantleDrawState> GetMantleDraws() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return D.Draws;
}

// The limit is recorded but not kept; presents are never held back by it.
GR_RESULT grWsiWinSetMaxQueuedFrames(GR_DEVICE Device, uint32_t MaxFrames) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinSetMaxQueuedFrames", std::to_string(MaxFrames));
  if (Result != GR_SUCCESS) return Result;
  return IsObject(D, Device, EKind::Device) ? GR_SUCCESS : GR_ERROR_INVALID_HANDLE;
}

GR_RESULT grWsiWinGetDisplays(GR_DEVICE Device, uint32_t* DisplayCount, GR_WSI_WIN_DISPLAY* Displays) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinGetDisplays");
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Device, EKind::Device)) return GR_ERROR_INVALID_HANDLE;
  if (!DisplayCount) return GR_ERROR_INVALID_POINTER;
  const uint32_t Count = (uint32_t)D.Machine.Displays.size();
  // Without an array only the number of displays is reported, so the caller can make room for
  // them.
  if (!Displays) {
    *DisplayCount = Count;
    return GR_SUCCESS;
  }
  // Never writes more than the caller has room for. With room for 4 and 2 displays it writes 2 and
  // sets the count to 2; with room for 1 it writes 1 and still succeeds.
  const uint32_t Written = std::min(*DisplayCount, Count);
  for (uint32_t Index = 0; Index < Written; ++Index) Displays[Index] = DisplayHandleBase + Index;
  *DisplayCount = Written;
  return GR_SUCCESS;
}

GR_RESULT grWsiWinGetDisplayModeList(GR_WSI_WIN_DISPLAY Display, uint32_t* ModeCount, GR_WSI_WIN_DISPLAY_MODE* Modes) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinGetDisplayModeList");
  if (Result != GR_SUCCESS) return Result;
  if (!FindDisplay(D, Display)) return GR_ERROR_INVALID_HANDLE;
  if (!ModeCount) return GR_ERROR_INVALID_POINTER;
  // The display offers its monitor's desktop mode.
  if (!Modes) {
    *ModeCount = 1;
    return GR_SUCCESS;
  }
  // Room for no mode at all is still a success, with nothing written and the count left at 0.
  if (*ModeCount >= 1) {
    Modes[0].extent.width = 1920;
    Modes[0].extent.height = 1080;
    Modes[0].format = GR_FORMAT_R8G8B8A8_SRGB;
    Modes[0].refreshRate = 60;
    *ModeCount = 1;
  }
  return GR_SUCCESS;
}

// Makes two objects, the image and the memory behind it, and both count as live until freed. The
// memory gets no heap and a size of 0, so it cannot be mapped.
GR_RESULT grWsiWinCreatePresentableImage(GR_DEVICE Device, const GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO* Info,
                                         GR_IMAGE* Image, GR_GPU_MEMORY* Memory) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinCreatePresentableImage",
                           Info ? std::to_string(Info->extent.width) + "x" + std::to_string(Info->extent.height) +
                                      " display=" + Hex(Info->display)
                                : std::string());
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Device, EKind::Device)) return GR_ERROR_INVALID_HANDLE;
  if (!Info || !Image || !Memory) return GR_ERROR_INVALID_POINTER;
  // Extents are signed, so negative values have to be caught as well as 0.
  if (Info->extent.width <= 0 || Info->extent.height <= 0) return GR_ERROR_INVALID_VALUE;
  // Display 0 means that none was named and skips the lookup; any other value has to be one of the
  // machine's displays.
  if (Info->display && !FindDisplay(D, Info->display)) return GR_ERROR_INVALID_HANDLE;
  *Image = Make(D, EKind::Image);
  D.Objects[*Image].Image = *Info;
  *Memory = Make(D, EKind::Memory);
  return GR_SUCCESS;
}

GR_RESULT grWsiWinTakeFullscreenOwnership(GR_WSI_WIN_DISPLAY Display, GR_IMAGE Image) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinTakeFullscreenOwnership", Hex(Display));
  if (Result != GR_SUCCESS) return Result;
  if (!FindDisplay(D, Display) || !IsObject(D, Image, EKind::Image)) return GR_ERROR_INVALID_HANDLE;
  // Comes after the handle checks, so a call with bad handles does not use up a refusal. Starting
  // from 2, two valid attempts fail and the third succeeds; a negative number is not counted down,
  // so the refusal stays.
  if (D.FullscreenRefusalsLeft != 0) {
    if (D.FullscreenRefusalsLeft > 0) --D.FullscreenRefusalsLeft;
    return GR_ERROR_FULLSCREEN_UNAVAILABLE;
  }
  // There is one owner for the whole driver, so taking another display replaces the earlier one
  // without a release.
  D.FullscreenOwner = Display;
  return GR_SUCCESS;
}

GR_RESULT grWsiWinReleaseFullscreenOwnership(GR_WSI_WIN_DISPLAY Display) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinReleaseFullscreenOwnership", Hex(Display));
  if (Result != GR_SUCCESS) return Result;
  // 0 also stands for having no owner, so releasing display 0 is rejected explicitly. Otherwise it
  // would match while nothing is owned.
  if (D.FullscreenOwner != Display || !Display) return GR_ERROR_INVALID_VALUE;
  D.FullscreenOwner = 0;
  return GR_SUCCESS;
}

GR_RESULT grWsiWinQueuePresent(GR_QUEUE /*Queue*/, const GR_WSI_WIN_PRESENT_INFO* Info) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grWsiWinQueuePresent",
                           Info ? "mode=" + std::to_string(Info->presentMode) +
                                      " interval=" + std::to_string(Info->presentInterval)
                                : std::string());
  if (Result != GR_SUCCESS) return Result;
  if (!Info || !IsObject(D, Info->srcImage, EKind::Image)) return GR_ERROR_INVALID_HANDLE;
  // An exclusive present needs the display the window system handed over.
  if (Info->presentMode == GR_WSI_WIN_PRESENT_FULLSCREEN && !D.FullscreenOwner) return GR_ERROR_FULLSCREEN_UNAVAILABLE;
  if (D.PresentFailuresLeft != 0) {
    if (D.PresentFailuresLeft > 0) --D.PresentFailuresLeft;
    return GR_ERROR_UNKNOWN;
  }
  return GR_SUCCESS;
}

// ---- the machine ----

std::vector<GR_MEMORY_HEAP_PROPERTIES> DefaultMantleHeaps() {
  std::vector<GR_MEMORY_HEAP_PROPERTIES> Heaps(3);
  Heaps[0].heapMemoryType = GR_HEAP_MEMORY_LOCAL;
  // 2 GiB, or 32768 pages of 65536 bytes. The ull suffix matters: 2 << 30 does not fit in a 32-bit
  // int.
  Heaps[0].heapSize = 2ull << 30;
  Heaps[0].pageSize = 65536;
  Heaps[0].gpuReadPerfRating = Heaps[0].gpuWritePerfRating = 1.0f;
  Heaps[1].heapMemoryType = GR_HEAP_MEMORY_LOCAL;
  Heaps[1].heapSize = 256ull << 20;
  Heaps[1].pageSize = 65536;
  Heaps[1].flags = GR_MEMORY_HEAP_CPU_VISIBLE;
  Heaps[1].gpuReadPerfRating = Heaps[1].gpuWritePerfRating = 1.0f;
  Heaps[1].cpuWritePerfRating = 0.5f;
  Heaps[2].heapMemoryType = GR_HEAP_MEMORY_REMOTE;
  Heaps[2].heapSize = 4ull << 30;
  Heaps[2].pageSize = 4096;
  Heaps[2].flags = GR_MEMORY_HEAP_CPU_VISIBLE | GR_MEMORY_HEAP_CPU_GPU_COHERENT;
  Heaps[2].gpuReadPerfRating = Heaps[2].gpuWritePerfRating = 0.25f;
  Heaps[2].cpuReadPerfRating = 0.1f;
  Heaps[2].cpuWritePerfRating = 1.0f;
  return Heaps;
}

// Starts from a clean object table and call record, then puts the machine in place. Calls made
// before this are refused as unavailable.
void InstallMantleDriver(const FMantleMachine& Machine) {
  // Must come before the lock is taken, because it locks the same mutex itself and would otherwise
  // wait for ever.
  UninstallMantleDriver();
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  D.bInstalled = true;
  D.Machine = Machine;
  // The counters run down in their own fields, so the copy in Machine keeps the numbers as
  // configured.
  D.FullscreenRefusalsLeft = Machine.FullscreenRefusals;
  D.PresentFailuresLeft = Machine.PresentFailures;
  // The port calls the library through its import table; the module itself only has to be there.
  RegisterStandInModule("mantle64.dll", nullptr, 0);
  if (Machine.bAxlLibrary) RegisterStandInModule("mantleaxl64.dll", nullptr, 0);
}

// Can be called when nothing is installed, which InstallMantleDriver makes use of. Clearing the
// objects also frees the bytes of mapped memory, so pointers from grMapMemory end here.
void UninstallMantleDriver() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  D.bInstalled = false;
  D.Machine = FMantleMachine();
  D.Calls.clear();
  D.Objects.clear();
  D.DescriptorSets.clear();
  D.HeapUse.clear();
  D.QuerySamples = 0;
  D.FullscreenOwner = 0;
  UnregisterStandInModule("mantle64.dll");
  UnregisterStandInModule("mantleaxl64.dll");
}

bool IsMantleDriverInstalled() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return D.bInstalled;
}

// Here the recorded arguments of the hot commands become text, each time anew. The result is a
// copy in call order.
std::vector<FMantleCall> GetMantleCalls() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  std::vector<FMantleCall> Calls;
  Calls.reserve(D.Calls.size());
  for (const FDriver::FCallRecord& Record : D.Calls) {
    Calls.push_back({Record.Name, Record.Format ? Record.Format(Record.Args) : Record.Detail});
  }
  return Calls;
}

// Takes no lock of its own, since GetMantleCalls does. "grCmd" picks out the command buffer
// commands, and an empty prefix returns all names.
std::vector<std::string> GetMantleCallNames(const std::string& Prefix) {
  std::vector<std::string> Names;
  for (const FMantleCall& Call : GetMantleCalls()) {
    if (Call.Name.compare(0, Prefix.size(), Prefix) == 0) Names.push_back(Call.Name);
  }
  return Names;
}

// Empties the records but leaves objects, bindings and settings alone, so a caller can set a scene
// up first and then look only at what follows.
void ClearMantleCalls() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  D.Calls.clear();
  D.Draws.clear();
}

// Counts whatever is in the object table, devices included. Queues, GPUs and displays have handles
// but no entry, so they do not count.
uint32_t GetMantleLiveObjectCount() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return (uint32_t)D.Objects.size();
}

// Answers for any image. One made by grCreateImage has no presentable info, so it returns true
// with the initial values.
bool DescribeMantleImage(GR_IMAGE Image, GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO* Info) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (!IsObject(D, Image, EKind::Image)) return false;
  if (Info) *Info = D.Objects[Image].Image;
  return true;
}

bool DescribeMantlePipeline(GR_PIPELINE Pipeline, FMantlePipelineDescription* Description) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (!IsObject(D, Pipeline, EKind::Pipeline) || !D.Objects[Pipeline].Pipeline) return false;
  if (Description) {
    *Description = *D.Objects[Pipeline].Pipeline;
    // After the assignment the copied pointers still lead into the stored description's slots,
    // which go away with the pipeline. They are set to the caller's own vectors here. Copying the
    // caller's struct once more would need the same step again.
    GR_PIPELINE_SHADER* Stages[5] = {&Description->Info.vs, &Description->Info.hs, &Description->Info.ds,
                                     &Description->Info.gs, &Description->Info.ps};
    for (int Stage = 0; Stage < 5; ++Stage) {
      for (int Set = 0; Set < 2; ++Set) {
        const std::vector<GR_DESCRIPTOR_SLOT_INFO>& Copy = Description->Slots[Stage][Set];
        Stages[Stage]->descriptorSetMapping[Set].pDescriptorInfo = Copy.empty() ? nullptr : Copy.data();
      }
    }
  }
  return true;
}

// ---- images, views, copies, clears, queries and events ----

namespace {

// Bytes of one texel (or of one 4 x 4 block for the compressed channel formats).
uint32_t ChannelBytes(uint32_t _Channel) {
  switch (_Channel) {
    case 1: case 6: return 1;
    case 2: case 3: case 4: case 5: case 7: case 13: return 2;
    case 15: case 17: case 21: case 23: case 26: return 8;
    case 18: return 12;
    case 19: case 24: case 25: case 27: case 28: case 29: case 30: return 16;
    default: return 4;
  }
}

FObject* FindImage(FDriver& _D, GR_IMAGE _Image) {
  auto Found = _D.Objects.find(_Image);
  return Found != _D.Objects.end() && Found->second.Kind == EKind::Image ? &Found->second : nullptr;
}

// Writes aspect:mips/slices, each as first+count. Aspect 0 with 2 mips from mip 1 and 6 slices
// from slice 0 gives "0x0:1+2/0+6".
std::string Range(const GR_IMAGE_SUBRESOURCE_RANGE& _R) {
  return Hex(_R.aspect) + ":" + std::to_string(_R.baseMipLevel) + "+" + std::to_string(_R.mipLevels) + "/" +
         std::to_string(_R.baseArraySlice) + "+" + std::to_string(_R.arraySize);
}

}  // namespace

GR_RESULT grCreateImageView(GR_DEVICE Device, const GR_IMAGE_VIEW_CREATE_INFO* Info, GR_IMAGE_VIEW* View) {
  std::string Detail;
  if (Info) {
    Detail = Hex(Info->image) + " type=" + Hex(Info->viewType) + " format=" + Hex(Info->format) + " " +
             Range(Info->subresourceRange);
  }
  const GR_RESULT Result = Create("grCreateImageView", Device, EKind::View, View, Detail);
  if (Result == GR_SUCCESS && Info) {
    FDriver& D = Driver();
    std::lock_guard<std::mutex> Lock(D.Mutex);
    // Stored only for views made here; a nonzero image in ViewInfo is how DescribeMantleImageView
    // recognises them.
    D.Objects[*View].ViewInfo = *Info;
  }
  return Result;
}

GR_RESULT grCreateDepthStencilView(GR_DEVICE Device, const GR_DEPTH_STENCIL_VIEW_CREATE_INFO* Info,
                                   GR_DEPTH_STENCIL_VIEW* View) {
  return Create("grCreateDepthStencilView", Device, EKind::View, View,
                Info ? Hex(Info->image) + " flags=" + Hex(Info->flags) : std::string());
}

GR_RESULT grGetImageSubresourceInfo(GR_IMAGE Image, const GR_IMAGE_SUBRESOURCE* Subresource, uint32_t InfoType,
                                    size_t* DataSize, void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetImageSubresourceInfo", Hex(InfoType));
  if (Result != GR_SUCCESS) return Result;
  if (!Subresource || !DataSize || !Data) return GR_ERROR_INVALID_POINTER;
  FObject* Found = FindImage(D, Image);
  // A presentable image is a valid image but has no recorded create info to work a layout out
  // from, so it is refused too.
  if (!Found || !Found->bImageInfo) return GR_ERROR_INVALID_HANDLE;
  if (InfoType != GR_INFO_TYPE_SUBRESOURCE_LAYOUT || *DataSize < sizeof(GR_SUBRESOURCE_LAYOUT)) {
    return GR_ERROR_INVALID_VALUE;
  }
  const GR_IMAGE_CREATE_INFO& Info = Found->ImageInfo;
  // This check also guarantees that the loops below meet the wanted subresource exactly once, so
  // Layout is always filled in before it is copied out.
  if (Subresource->mipLevel >= Info.mipLevels || Subresource->arraySlice >= Info.arraySize) {
    return GR_ERROR_INVALID_VALUE;
  }
  // The channel part of a format is its low 16 bits; the upper bits do not affect the size.
  const uint32_t Channel = Info.format & 0xFFFF;
  const bool bBlocks = Channel >= 23 && Channel <= 30;
  uint64_t Offset = 0;
  GR_SUBRESOURCE_LAYOUT Layout;
  // Subresources in order slice by slice, mips within a slice; rows padded to 256 bytes.
  for (uint32_t Slice = 0; Slice < Info.arraySize; ++Slice) {
    for (uint32_t Mip = 0; Mip < Info.mipLevels; ++Mip) {
      // Each mip halves the extent, but never below 1, so a 4 x 1 image has mips of 2 x 1 and 1 x
      // 1.
      uint64_t Width = std::max<int64_t>(1, Info.extent.width >> Mip);
      uint64_t Height = std::max<int64_t>(1, Info.extent.height >> Mip);
      if (bBlocks) {
        // Rounded up to whole blocks: a width of 10 texels takes 3 blocks. From here on the height
        // counts rows of blocks.
        Width = (Width + 3) / 4;
        Height = (Height + 3) / 4;
      }
      // At 4 bytes a texel, a row of 100 is 400 bytes and is padded to 512. Rounding with a mask
      // works because 256 is a power of two.
      const uint64_t Pitch = (Width * ChannelBytes(Channel) + 255) & ~uint64_t(255);
      if (Slice == Subresource->arraySlice && Mip == Subresource->mipLevel) {
        Layout.offset = Offset;
        Layout.rowPitch = Pitch;
        Layout.depthPitch = Pitch * Height;
        Layout.size = Pitch * Height;
      }
      // For 256 x 256 at 4 bytes with 2 mips, mip 0 takes 262144 bytes and mip 1 takes 65536, so
      // mip 1 starts at 262144 and slice 1 at 327680.
      Offset += Pitch * Height;
    }
  }
  memcpy(Data, &Layout, sizeof(Layout));
  *DataSize = sizeof(Layout);
  return GR_SUCCESS;
}

void grCmdCopyImage(GR_CMD_BUFFER /*CmdBuffer*/, GR_IMAGE SrcImage, GR_IMAGE DestImage, uint32_t RegionCount,
                    const GR_IMAGE_COPY* Regions) {
  std::string Detail = Hex(SrcImage) + "->" + Hex(DestImage);
  for (uint32_t Index = 0; Regions && Index < RegionCount; ++Index) {
    const GR_IMAGE_COPY& R = Regions[Index];
    char Text[200];
    snprintf(Text, sizeof(Text), " [%x %u/%u (%d,%d,%d)>%x %u/%u (%d,%d,%d) %dx%dx%d]", R.srcSubresource.aspect,
             R.srcSubresource.mipLevel, R.srcSubresource.arraySlice, R.srcOffset.x, R.srcOffset.y, R.srcOffset.z,
             R.destSubresource.aspect, R.destSubresource.mipLevel, R.destSubresource.arraySlice, R.destOffset.x,
             R.destOffset.y, R.destOffset.z, R.extent.width, R.extent.height, R.extent.depth);
    Detail += Text;
  }
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdCopyImage", Detail) != GR_SUCCESS) return;
  // A copy carries the source's cleared contents along, as far as the headless image keeps them.
  FObject* Source = FindImage(D, SrcImage);
  FObject* Dest = FindImage(D, DestImage);
  // Only the first region decides which aspect's clear is carried over, and it is taken for the
  // whole destination whatever the region's extent. A source that was never cleared leaves the
  // destination's value alone.
  if (Source && Dest && Regions && RegionCount) {
    auto Found = Source->Clears.find(Regions[0].srcSubresource.aspect);
    if (Found != Source->Clears.end()) Dest->Clears[Regions[0].destSubresource.aspect] = Found->second;
  }
}

void grCmdClearColorImage(GR_CMD_BUFFER /*CmdBuffer*/, GR_IMAGE Image, const float Color[4], uint32_t RangeCount,
                          const GR_IMAGE_SUBRESOURCE_RANGE* Ranges) {
  char Text[96] = "";
  // Text starts empty, so a null colour leaves the values out of the record, and the image keeps
  // its earlier clear.
  if (Color) snprintf(Text, sizeof(Text), " (%g,%g,%g,%g)", Color[0], Color[1], Color[2], Color[3]);
  std::string Detail = Hex(Image) + Text;
  for (uint32_t Index = 0; Ranges && Index < RangeCount; ++Index) Detail += " " + Range(Ranges[Index]);
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdClearColorImage", Detail) != GR_SUCCESS) return;
  FObject* Found = FindImage(D, Image);
  // One colour is kept for the whole image, not one per mip or slice. A later clear of any range
  // replaces it.
  if (Found && Color) Found->Clears[GR_IMAGE_ASPECT_COLOR] = {Color[0], Color[1], Color[2], Color[3]};
}

void grCmdClearDepthStencil(GR_CMD_BUFFER /*CmdBuffer*/, GR_IMAGE Image, float Depth, uint8_t Stencil,
                            uint32_t RangeCount, const GR_IMAGE_SUBRESOURCE_RANGE* Ranges) {
  char Text[64];
  snprintf(Text, sizeof(Text), " depth=%g stencil=%u", Depth, (unsigned)Stencil);
  std::string Detail = Hex(Image) + Text;
  for (uint32_t Index = 0; Ranges && Index < RangeCount; ++Index) Detail += " " + Range(Ranges[Index]);
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdClearDepthStencil", Detail) != GR_SUCCESS) return;
  FObject* Found = FindImage(D, Image);
  if (!Found || !Ranges) return;
  // Depth and stencil change only if a range names their aspect, so clearing depth alone keeps the
  // last stencil value.
  for (uint32_t Index = 0; Index < RangeCount; ++Index) {
    if (Ranges[Index].aspect == GR_IMAGE_ASPECT_DEPTH) Found->Clears[GR_IMAGE_ASPECT_DEPTH] = {Depth, 0, 0, 0};
    if (Ranges[Index].aspect == GR_IMAGE_ASPECT_STENCIL) {
      // Stencil is kept as a float in the first component so that it fits the same map; values
      // from 0 to 255 are exact in a float.
      Found->Clears[GR_IMAGE_ASPECT_STENCIL] = {(float)Stencil, 0, 0, 0};
    }
  }
}

void grCmdBeginQuery(GR_CMD_BUFFER /*CmdBuffer*/, GR_QUERY_POOL Pool, uint32_t Slot, uint32_t Flags) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdBeginQuery", Hex(Pool) + " " + std::to_string(Slot) + " " + Hex(Flags)) != GR_SUCCESS) return;
  // Beginning a slot again makes its former result unavailable until it is ended once more.
  if (IsObject(D, Pool, EKind::QueryPool)) D.Objects[Pool].EndedSlots.erase(Slot);
}

void grCmdEndQuery(GR_CMD_BUFFER /*CmdBuffer*/, GR_QUERY_POOL Pool, uint32_t Slot) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdEndQuery", Hex(Pool) + " " + std::to_string(Slot)) != GR_SUCCESS) return;
  if (IsObject(D, Pool, EKind::QueryPool)) D.Objects[Pool].EndedSlots.insert(Slot);
}

// Gives the number from SetMantleQuerySamples for each ended slot, whatever was drawn in between.
// DataSize must cover 8 bytes per slot; 3 slots need 24.
GR_RESULT grGetQueryPoolResults(GR_QUERY_POOL Pool, uint32_t StartQuery, uint32_t QueryCount, size_t* DataSize,
                                void* Data) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result =
      Enter(D, "grGetQueryPoolResults", Hex(Pool) + " " + std::to_string(StartQuery) + "+" + std::to_string(QueryCount));
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Pool, EKind::QueryPool)) return GR_ERROR_INVALID_HANDLE;
  if (!DataSize || !Data || *DataSize < (size_t)QueryCount * sizeof(uint64_t)) return GR_ERROR_INVALID_VALUE;
  const FObject& Found = D.Objects[Pool];
  for (uint32_t Index = 0; Index < QueryCount; ++Index) {
    // Stops at the first slot not ended. Slots before it have already been written to Data by
    // then, so the contents count only when the call succeeds.
    if (!Found.EndedSlots.count(StartQuery + Index)) return GR_NOT_READY;
    static_cast<uint64_t*>(Data)[Index] = D.QuerySamples;
  }
  *DataSize = (size_t)QueryCount * sizeof(uint64_t);
  return GR_SUCCESS;
}

// The state comes back as the return value itself, so a caller has to compare it with GR_EVENT_SET
// and not just test for success.
GR_RESULT grGetEventStatus(GR_EVENT Event) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grGetEventStatus");
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Event, EKind::Event)) return GR_ERROR_INVALID_HANDLE;
  return D.Objects[Event].bEventSet ? (GR_RESULT)GR_EVENT_SET : (GR_RESULT)GR_EVENT_RESET;
}

GR_RESULT grResetEvent(GR_EVENT Event) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  GR_RESULT Result = Enter(D, "grResetEvent");
  if (Result != GR_SUCCESS) return Result;
  if (!IsObject(D, Event, EKind::Event)) return GR_ERROR_INVALID_HANDLE;
  D.Objects[Event].bEventSet = false;
  return GR_SUCCESS;
}

// The headless GPU is done with each command as it is recorded.
void grCmdSetEvent(GR_CMD_BUFFER /*CmdBuffer*/, GR_EVENT Event) {
  // The event is set during recording, so grGetEventStatus sees it before the buffer is submitted.
  // The order of set and reset commands therefore follows the order of recording across all
  // buffers.
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdSetEvent", Hex(Event)) != GR_SUCCESS) return;
  if (IsObject(D, Event, EKind::Event)) D.Objects[Event].bEventSet = true;
}

void grCmdResetEvent(GR_CMD_BUFFER /*CmdBuffer*/, GR_EVENT Event) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  if (Enter(D, "grCmdResetEvent", Hex(Event)) != GR_SUCCESS) return;
  if (IsObject(D, Event, EKind::Event)) D.Objects[Event].bEventSet = false;
}

bool DescribeMantleImageInfo(GR_IMAGE Image, GR_IMAGE_CREATE_INFO* Info) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  FObject* Found = FindImage(D, Image);
  if (!Found || !Found->bImageInfo) return false;
  if (Info) *Info = Found->ImageInfo;
  return true;
}

// False means that the image is unknown or that this aspect was never cleared. For depth and
// stencil the value is in the first component and the other three are 0.
bool ReadMantleImageClear(GR_IMAGE Image, uint32_t Aspect, float Value[4]) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  FObject* Found = FindImage(D, Image);
  if (!Found) return false;
  auto Clear = Found->Clears.find(Aspect);
  if (Clear == Found->Clears.end()) return false;
  // A null Value is allowed and turns the call into a plain test for a clear.
  for (size_t Index = 0; Index < 4 && Value; ++Index) Value[Index] = Index < Clear->second.size() ? Clear->second[Index] : 0;
  return true;
}

bool DescribeMantleImageView(GR_IMAGE_VIEW View, GR_IMAGE_VIEW_CREATE_INFO* Info) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  auto Found = D.Objects.find(View);
  // Depth-stencil and colour target views share the kind but have no image in ViewInfo, so this
  // last test keeps them out.
  if (Found == D.Objects.end() || Found->second.Kind != EKind::View || !Found->second.ViewInfo.image) return false;
  if (Info) *Info = Found->second.ViewInfo;
  return true;
}

// Applies to results read from now on, including slots already ended, because the number is looked
// up on reading. Uninstalling sets it back to 0.
void SetMantleQuerySamples(uint64_t Samples) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  D.QuerySamples = Samples;
}

GR_WSI_WIN_DISPLAY GetMantleFullscreenOwner() {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  return D.FullscreenOwner;
}

// Copies a range out without needing a mapping, so it also reads heaps the CPU cannot map. Memory
// never written reads as zeros. A range past the end gives an empty vector, as does a size of 0.
std::vector<uint8_t> ReadMantleMemory(GR_GPU_MEMORY Memory, uint64_t Offset, uint64_t Size) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  FObject* Found = FindMemory(D, Memory);
  if (!Found || Offset + Size > Found->Size) return {};
  const uint8_t* Bytes = MemoryBytes(*Found);
  return std::vector<uint8_t>(Bytes + Offset, Bytes + Offset + Size);
}

bool DescribeMantleMemory(GR_GPU_MEMORY Memory, uint64_t* Size, uint32_t* Priority, uint32_t* Heap) {
  FDriver& D = Driver();
  std::lock_guard<std::mutex> Lock(D.Mutex);
  FObject* Found = FindMemory(D, Memory);
  if (!Found) return false;
  if (Size) *Size = Found->Size;
  if (Priority) *Priority = Found->Priority;
  // 0xFFFFFFFF says that the memory belongs to no heap, as with presentable images. Otherwise it
  // is the heap charged, which need not be the first one the caller asked for.
  if (Heap) *Heap = Found->Heaps.empty() ? 0xFFFFFFFFu : Found->Heaps[0];
  return true;
}
