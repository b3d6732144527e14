// AMD's Mantle, headless: the gr... calls the port and its Mantle back end make, as the delay-loaded
// library "mantle64.dll" (with "mantleaxl64.dll") answers them.
//
// No machine here has Mantle: until a test installs a Mantle driver (InstallMantleDriver) the two
// libraries are absent and every call answers GR_ERROR_UNAVAILABLE. An installed driver keeps its
// GPUs, displays and objects, answers from them, and records every call in order (GetMantleCalls)
// with the values that matter to its caller, so a test both drives and observes it. A call can be
// made to fail by its name (FMantleMachine::FailingCalls).
//
// Handles are 64-bit numbers, 16-byte aligned like the addresses a real driver hands out; 0 is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WinMonitor.h"

typedef int32_t GR_RESULT;
enum : GR_RESULT {
  GR_SUCCESS = 0x10000,
  GR_UNSUPPORTED = 0x10001,
  GR_NOT_READY = 0x10002,
  GR_ERROR_UNKNOWN = 0x11000,
  GR_ERROR_UNAVAILABLE = 0x11001,
  GR_ERROR_INITIALIZATION_FAILED = 0x11002,
  GR_ERROR_OUT_OF_MEMORY = 0x11003,
  GR_ERROR_OUT_OF_GPU_MEMORY = 0x11004,
  GR_ERROR_INVALID_POINTER = 0x11007,
  GR_ERROR_INVALID_VALUE = 0x11008,
  GR_ERROR_INVALID_HANDLE = 0x11009,
  GR_ERROR_BAD_SHADER_CODE = 0x11015,
  GR_ERROR_NOT_MAPPABLE = 0x11018,
  GR_ERROR_INCOMPATIBLE_DEVICE = 0x1101B,
  GR_ERROR_FULLSCREEN_UNAVAILABLE = 0x11020,
};

typedef uint64_t GR_OBJECT;
typedef GR_OBJECT GR_PHYSICAL_GPU;
typedef GR_OBJECT GR_DEVICE;
typedef GR_OBJECT GR_QUEUE;
typedef GR_OBJECT GR_GPU_MEMORY;
typedef GR_OBJECT GR_IMAGE;
typedef GR_OBJECT GR_COLOR_TARGET_VIEW;
typedef GR_OBJECT GR_CMD_BUFFER;
typedef GR_OBJECT GR_QUERY_POOL;
typedef GR_OBJECT GR_EVENT;
typedef GR_OBJECT GR_SHADER;
typedef GR_OBJECT GR_PIPELINE;
typedef GR_OBJECT GR_SAMPLER;
typedef GR_OBJECT GR_STATE_OBJECT;
typedef GR_OBJECT GR_DESCRIPTOR_SET;
typedef GR_OBJECT GR_WSI_WIN_DISPLAY;
// A format: the channel format in the low 16 bits, the numeric format in the high 16.
typedef uint32_t GR_FORMAT;
typedef GR_OBJECT GR_QUEUE_SEMAPHORE;

enum : uint32_t {
  GR_API_VERSION = 0x15000,
  GR_MAX_PHYSICAL_GPUS = 16,
  GR_VALIDATION_LEVEL_0 = 0x8000,
  GR_QUEUE_UNIVERSAL = 0x1000,
  GR_EXT_QUEUE_DMA = 0x300200,
  GR_GPU_TYPE_INTEGRATED = 0x3001,
  GR_GPU_TYPE_DISCRETE = 0x3002,
  GR_QUERY_OCCLUSION = 0x1A00,
  GR_QUERY_PIPELINE_STATISTICS = 0x1A01,
  GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES = 0x6100,
  GR_INFO_TYPE_MEMORY_HEAP_PROPERTIES = 0x6200,
  GR_INFO_TYPE_MEMORY_REQUIREMENTS = 0x6800,
  GR_WSI_WIN_INFO_TYPE_DISPLAY_PROPERTIES = 0x00206800,
  GR_TOPOLOGY_TRIANGLE_STRIP = 0x2006,
  GR_FORMAT_R8G8B8A8_SRGB = 0x60008,
  GR_FORMAT_R8G8B8A8_UNORM = 0x60002,
  GR_MAX_MEMORY_HEAPS = 8,
  GR_HEAP_MEMORY_LOCAL = 0x2F01,
  GR_HEAP_MEMORY_REMOTE = 0x2F02,
  GR_MEMORY_HEAP_CPU_VISIBLE = 0x1,
  GR_MEMORY_HEAP_CPU_GPU_COHERENT = 0x2,
  GR_MEMORY_PRIORITY_NORMAL = 0x1100,
  GR_MEMORY_PRIORITY_HIGH = 0x1101,
  GR_MEMORY_PRIORITY_LOW = 0x1102,
  GR_MEMORY_PRIORITY_UNUSED = 0x1103,
  GR_MEMORY_REF_READ_ONLY = 0x1,
  GR_MEMORY_STATE_DATA_TRANSFER = 0x1200,
};

struct GR_APPLICATION_INFO {
  const char* pAppName = nullptr;
  uint32_t appVersion = 0;
  const char* pEngineName = nullptr;
  uint32_t engineVersion = 0;
  uint32_t apiVersion = 0;
};

// 320 bytes, as the port reads it.
struct GR_PHYSICAL_GPU_PROPERTIES {
  uint32_t apiVersion = 0;
  uint32_t driverVersion = 0;
  uint32_t vendorId = 0;
  uint32_t deviceId = 0;
  uint32_t gpuType = 0;
  char gpuName[256] = {};
  uint32_t maxMemRefsPerSubmission = 0;
  uint8_t Reserved[40] = {};
};
static_assert(sizeof(GR_PHYSICAL_GPU_PROPERTIES) == 320, "the port reads 320 bytes");

// 48 bytes: the memory type (local or remote), the sizes, the flags (CPU-visible, coherent) and
// the four performance ratings the back end ranks heaps by.
struct GR_MEMORY_HEAP_PROPERTIES {
  uint32_t heapMemoryType = 0;
  uint64_t heapSize = 0;
  uint64_t pageSize = 0;
  uint32_t flags = 0;
  float gpuReadPerfRating = 0.0f;
  float gpuWritePerfRating = 0.0f;
  float cpuReadPerfRating = 0.0f;
  float cpuWritePerfRating = 0.0f;
};
static_assert(sizeof(GR_MEMORY_HEAP_PROPERTIES) == 48, "the back end reads 48 bytes");

// 56 bytes: size, alignment and the heaps the object may live in.
struct GR_MEMORY_REQUIREMENTS {
  uint64_t size = 0;
  uint64_t alignment = 0;
  uint32_t heapCount = 0;
  uint32_t heaps[GR_MAX_MEMORY_HEAPS] = {};
};
static_assert(sizeof(GR_MEMORY_REQUIREMENTS) == 56, "the back end reads 56 bytes");

struct GR_DEVICE_QUEUE_CREATE_INFO {
  uint32_t queueType = 0;
  uint32_t queueCount = 0;
};

struct GR_DEVICE_CREATE_INFO {
  uint32_t queueRecordCount = 0;
  const GR_DEVICE_QUEUE_CREATE_INFO* pRequestedQueues = nullptr;
  uint32_t extensionCount = 0;
  const char* const* ppEnabledExtensionNames = nullptr;
  uint32_t maxValidationLevel = 0;
  uint32_t flags = 0;
};

struct GR_QUERY_POOL_CREATE_INFO {
  uint32_t queryType = 0;
  uint32_t slots = 0;
};

// The heaps in order of preference; the memory lands in the first that has room.
struct GR_MEMORY_ALLOC_INFO {
  uint64_t size = 0;
  uint64_t alignment = 0;
  uint32_t flags = 0;
  uint32_t heapCount = 0;
  uint32_t heaps[GR_MAX_MEMORY_HEAPS] = {};
  uint32_t memPriority = GR_MEMORY_PRIORITY_NORMAL;
};

struct GR_QUEUE_SEMAPHORE_CREATE_INFO {
  uint32_t initialCount = 0;
  uint32_t flags = 0;
};

struct GR_MEMORY_COPY {
  uint64_t srcOffset = 0;
  uint64_t destOffset = 0;
  uint64_t copySize = 0;
};

struct GR_MEMORY_STATE_TRANSITION {
  GR_GPU_MEMORY mem = 0;
  uint32_t oldState = 0;
  uint32_t newState = 0;
  uint64_t offset = 0;
  uint64_t regionSize = 0;
};

struct GR_CMD_BUFFER_CREATE_INFO {
  uint32_t queueType = 0;
  uint32_t flags = 0;
};

// One memory reference of a submission.
struct GR_MEMORY_REF {
  GR_GPU_MEMORY mem = 0;
  uint32_t flags = 0;
};

struct GR_EXTENT2D {
  int32_t width = 0;
  int32_t height = 0;
};

struct GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO {
  uint32_t format = 0;
  uint32_t usage = 0;
  GR_EXTENT2D extent;
  GR_WSI_WIN_DISPLAY display = 0;
  uint32_t flags = 0;
};

struct GR_WSI_WIN_DISPLAY_PROPERTIES {
  HMONITOR hMonitor{};
  char displayName[32] = {};  // the display device's name ("\\.\DISPLAY1")
};

struct GR_WSI_WIN_DISPLAY_MODE {
  GR_EXTENT2D extent;
  uint32_t format = 0;
  uint32_t refreshRate = 0;
};

struct GR_COLOR_TARGET_VIEW_CREATE_INFO {
  GR_IMAGE image = 0;
  uint32_t format = 0;
  uint32_t mipLevel = 0;
  uint32_t baseArraySlice = 0;
  uint32_t arraySize = 1;
};

struct GR_SHADER_CREATE_INFO {
  size_t codeSize = 0;
  const void* pCode = nullptr;
  uint32_t flags = 0;
};

// A graphics pipeline: every stage's shader with its descriptor layout, the fixed-function state
// baked into it and the formats of its targets. Fields not set stay zero.
enum : uint32_t {
  GR_SLOT_UNUSED = 0x1900,
  GR_SLOT_SHADER_RESOURCE = 0x1901,
  GR_SLOT_SHADER_UAV = 0x1902,
  GR_SLOT_SHADER_SAMPLER = 0x1903,
  GR_TOPOLOGY_PATCH = 0x200C,
  GR_LOGIC_OP_COPY = 0x2C00,
  GR_MAX_COLOR_TARGETS = 8,
};

struct GR_DESCRIPTOR_SLOT_INFO {
  uint32_t slotObjectType = 0;  // GR_SLOT_...
  uint32_t shaderEntityIndex = 0;
};

struct GR_DESCRIPTOR_SET_MAPPING {
  uint32_t descriptorCount = 0;
  const GR_DESCRIPTOR_SLOT_INFO* pDescriptorInfo = nullptr;
};

struct GR_PIPELINE_SHADER {
  GR_SHADER shader = 0;
  GR_DESCRIPTOR_SET_MAPPING descriptorSetMapping[2];
  uint32_t linkConstBufferCount = 0;
  const void* pLinkConstBufferInfo = nullptr;
  GR_DESCRIPTOR_SLOT_INFO dynamicMemoryViewMapping;
};

struct GR_PIPELINE_IA_STATE {
  uint32_t topology = 0;
  uint32_t disableVertexReuse = 0;
};

struct GR_PIPELINE_TESS_STATE {
  uint32_t patchControlPoints = 0;
  float optimalTessFactor = 0.0f;
};

struct GR_PIPELINE_RS_STATE {
  uint32_t depthClipEnable = 0;
};

struct GR_PIPELINE_CB_TARGET_STATE {
  uint32_t blendEnable = 0;
  uint32_t format = 0;
  uint8_t channelWriteMask = 0;
};

struct GR_PIPELINE_CB_STATE {
  uint32_t alphaToCoverageEnable = 0;
  uint32_t dualSourceBlendEnable = 0;
  uint32_t logicOp = 0;
  GR_PIPELINE_CB_TARGET_STATE target[GR_MAX_COLOR_TARGETS];
};

struct GR_PIPELINE_DB_STATE {
  uint32_t format = 0;
};

struct GR_GRAPHICS_PIPELINE_CREATE_INFO {
  GR_PIPELINE_SHADER vs;
  GR_PIPELINE_SHADER hs;
  GR_PIPELINE_SHADER ds;
  GR_PIPELINE_SHADER gs;
  GR_PIPELINE_SHADER ps;
  GR_PIPELINE_IA_STATE iaState;
  GR_PIPELINE_TESS_STATE tessState;
  GR_PIPELINE_RS_STATE rsState;
  GR_PIPELINE_CB_STATE cbState;
  GR_PIPELINE_DB_STATE dbState;
  uint32_t flags = 0;
};

// Present modes: windowed, and exclusive full screen (which fails while the display is not owned).
enum : uint32_t { GR_WSI_WIN_PRESENT_WINDOWED = 0x200200, GR_WSI_WIN_PRESENT_FULLSCREEN = 0x200201 };

struct GR_WSI_WIN_PRESENT_INFO {
  HWND hWndDest{};
  GR_IMAGE srcImage = 0;
  uint32_t presentMode = 0;
  uint32_t presentInterval = 0;
  uint32_t flags = 0;
};

struct GR_SAMPLER_CREATE_INFO {
  uint32_t filter = 0;
  uint32_t addressU = 0;
  uint32_t addressV = 0;
  uint32_t addressW = 0;
  float mipLodBias = 0.0f;
  uint32_t maxAnisotropy = 0;
  uint32_t compareFunc = 0;
  float minLod = 0.0f;
  float maxLod = 0.0f;
  uint32_t borderColor = 0;  // 0x1C00 white, 0x1C01 transparent black, 0x1C02 opaque black
};

// The swizzle of each channel of an image view: 0x1800 zero, 0x1801 one, 0x1802..0x1805 R, G, B, A.
struct GR_CHANNEL_MAPPING {
  uint32_t r = 0;
  uint32_t g = 0;
  uint32_t b = 0;
  uint32_t a = 0;
};

struct GR_EXTENT3D {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 1;
};

struct GR_IMAGE_CREATE_INFO {
  uint32_t imageType = 0x1401;  // 2D
  uint32_t format = 0;
  GR_EXTENT3D extent;
  uint32_t mipLevels = 1;
  uint32_t arraySize = 1;
  uint32_t samples = 1;
  uint32_t tiling = 0x1501;  // optimal
  uint32_t usage = 0;
  uint32_t flags = 0;
};

// The fixed-function state descriptions, in their byte sizes: the port keys its cache of state
// objects on their bytes.
struct GR_RASTER_STATE_CREATE_INFO {
  uint32_t fillMode = 0;
  uint32_t cullMode = 0;
  uint32_t frontFace = 0;
  int32_t depthBias = 0;
  float depthBiasClamp = 0.0f;
  float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GR_RASTER_STATE_CREATE_INFO) == 24, "24 bytes");

struct GR_VIEWPORT {
  float originX = 0.0f;
  float originY = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float minDepth = 0.0f;
  float maxDepth = 0.0f;
};

struct GR_RECT {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct GR_VIEWPORT_STATE_CREATE_INFO {
  uint32_t viewportCount = 0;
  uint32_t scissorEnable = 0;
  GR_VIEWPORT viewports[16];
  GR_RECT scissors[16];
};
static_assert(sizeof(GR_VIEWPORT_STATE_CREATE_INFO) == 648, "648 bytes");

// One stencil face: the operations on stencil fail, pass and depth fail, the test and the reference.
struct GR_DEPTH_STENCIL_OP {
  uint32_t stencilFailOp = 0;
  uint32_t stencilPassOp = 0;
  uint32_t stencilDepthFailOp = 0;
  uint32_t stencilFunc = 0;
  uint8_t stencilRef = 0;
};

struct GR_DEPTH_STENCIL_STATE_CREATE_INFO {
  uint32_t depthEnable = 0;
  uint32_t depthWriteEnable = 0;
  uint32_t depthFunc = 0;
  uint32_t depthBoundsEnable = 0;
  float minDepth = 0.0f;
  float maxDepth = 0.0f;
  uint32_t stencilEnable = 0;
  uint8_t stencilReadMask = 0;
  uint8_t stencilWriteMask = 0;
  GR_DEPTH_STENCIL_OP front;
  GR_DEPTH_STENCIL_OP back;
};
static_assert(sizeof(GR_DEPTH_STENCIL_STATE_CREATE_INFO) == 72, "72 bytes");

struct GR_COLOR_TARGET_BLEND_STATE {
  uint32_t blendEnable = 0;
  uint32_t srcBlendColor = 0;
  uint32_t destBlendColor = 0;
  uint32_t blendFuncColor = 0;
  uint32_t srcBlendAlpha = 0;
  uint32_t destBlendAlpha = 0;
  uint32_t blendFuncAlpha = 0;
};

struct GR_COLOR_BLEND_STATE_CREATE_INFO {
  GR_COLOR_TARGET_BLEND_STATE target[8];
  float blendConst[4] = {};
};
static_assert(sizeof(GR_COLOR_BLEND_STATE_CREATE_INFO) == 240, "240 bytes");

struct GR_MSAA_STATE_CREATE_INFO {
  uint32_t samples = 0;
  uint32_t sampleMask = 0;
};
static_assert(sizeof(GR_MSAA_STATE_CREATE_INFO) == 8, "8 bytes");

struct GR_DESCRIPTOR_SET_CREATE_INFO {
  uint32_t slots = 0;
};

// ---- resource states and descriptor sets ----

typedef GR_OBJECT GR_IMAGE_VIEW;
// A format: the channel format in the low 16 bits, the numeric format in the high 16 bits.
typedef uint32_t GR_FORMAT;

enum : uint32_t {
  GR_IMAGE_ASPECT_COLOR = 0x1700,
  GR_IMAGE_ASPECT_DEPTH = 0x1701,
  GR_IMAGE_ASPECT_STENCIL = 0x1702,
  GR_PIPELINE_BIND_POINT_COMPUTE = 0x1E00,
  GR_PIPELINE_BIND_POINT_GRAPHICS = 0x1E01,
};

struct GR_IMAGE_SUBRESOURCE_RANGE {
  uint32_t aspect = 0;
  uint32_t baseMipLevel = 0;
  uint32_t mipLevels = 0;
  uint32_t baseArraySlice = 0;
  uint32_t arraySize = 0;
};

struct GR_IMAGE_STATE_TRANSITION {
  GR_IMAGE image = 0;
  uint32_t oldState = 0;
  uint32_t newState = 0;
  GR_IMAGE_SUBRESOURCE_RANGE subresourceRange;
};

struct GR_MEMORY_VIEW_ATTACH_INFO {
  GR_GPU_MEMORY mem = 0;
  uint64_t offset = 0;
  uint64_t range = 0;
  uint64_t stride = 0;
  GR_FORMAT format = 0;
  uint32_t state = 0;
};

struct GR_IMAGE_VIEW_ATTACH_INFO {
  GR_IMAGE_VIEW view = 0;
  uint32_t state = 0;
};

// ---- images, views, copies, clears, queries and events ----

typedef GR_OBJECT GR_DEPTH_STENCIL_VIEW;

enum : uint32_t {
  GR_INFO_TYPE_SUBRESOURCE_LAYOUT = 0x6400,
  GR_EVENT_SET = 0x10004,
  GR_EVENT_RESET = 0x10005,
};

struct GR_IMAGE_VIEW_CREATE_INFO {
  GR_IMAGE image = 0;
  uint32_t viewType = 0x1601;  // 2D; 0x1603 cube
  GR_FORMAT format = 0;
  GR_CHANNEL_MAPPING channels;
  GR_IMAGE_SUBRESOURCE_RANGE subresourceRange;
  float minLod = 0.0f;
};

struct GR_DEPTH_STENCIL_VIEW_CREATE_INFO {
  GR_IMAGE image = 0;
  uint32_t mipLevel = 0;
  uint32_t baseArraySlice = 0;
  uint32_t arraySize = 1;
  uint32_t flags = 0;  // 1: read-only depth
};

struct GR_IMAGE_SUBRESOURCE {
  uint32_t aspect = 0;
  uint32_t mipLevel = 0;
  uint32_t arraySlice = 0;
};

// 32 bytes, as the back end asks for it.
struct GR_SUBRESOURCE_LAYOUT {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t rowPitch = 0;
  uint64_t depthPitch = 0;
};

struct GR_OFFSET3D {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
};

struct GR_IMAGE_COPY {
  GR_IMAGE_SUBRESOURCE srcSubresource;
  GR_OFFSET3D srcOffset;
  GR_IMAGE_SUBRESOURCE destSubresource;
  GR_OFFSET3D destOffset;
  GR_EXTENT3D extent;
};

GR_RESULT grCreateImageView(GR_DEVICE Device, const GR_IMAGE_VIEW_CREATE_INFO* Info, GR_IMAGE_VIEW* View);
GR_RESULT grCreateDepthStencilView(GR_DEVICE Device, const GR_DEPTH_STENCIL_VIEW_CREATE_INFO* Info,
                                   GR_DEPTH_STENCIL_VIEW* View);
// The layout of a subresource of a linear image (offset, size, row and depth pitch).
GR_RESULT grGetImageSubresourceInfo(GR_IMAGE Image, const GR_IMAGE_SUBRESOURCE* Subresource, uint32_t InfoType,
                                    size_t* DataSize, void* Data);
void grCmdCopyImage(GR_CMD_BUFFER CmdBuffer, GR_IMAGE SrcImage, GR_IMAGE DestImage, uint32_t RegionCount,
                    const GR_IMAGE_COPY* Regions);
void grCmdClearColorImage(GR_CMD_BUFFER CmdBuffer, GR_IMAGE Image, const float Color[4], uint32_t RangeCount,
                          const GR_IMAGE_SUBRESOURCE_RANGE* Ranges);
void grCmdClearDepthStencil(GR_CMD_BUFFER CmdBuffer, GR_IMAGE Image, float Depth, uint8_t Stencil, uint32_t RangeCount,
                            const GR_IMAGE_SUBRESOURCE_RANGE* Ranges);
void grCmdBeginQuery(GR_CMD_BUFFER CmdBuffer, GR_QUERY_POOL Pool, uint32_t Slot, uint32_t Flags);
void grCmdEndQuery(GR_CMD_BUFFER CmdBuffer, GR_QUERY_POOL Pool, uint32_t Slot);
// 64-bit sample counts of the slots; GR_NOT_READY while a slot was never ended.
GR_RESULT grGetQueryPoolResults(GR_QUERY_POOL Pool, uint32_t StartQuery, uint32_t QueryCount, size_t* DataSize,
                                void* Data);
// GR_EVENT_SET or GR_EVENT_RESET.
GR_RESULT grGetEventStatus(GR_EVENT Event);
GR_RESULT grResetEvent(GR_EVENT Event);
void grCmdSetEvent(GR_CMD_BUFFER CmdBuffer, GR_EVENT Event);
void grCmdResetEvent(GR_CMD_BUFFER CmdBuffer, GR_EVENT Event);

// ---- the calls ----

GR_RESULT grInitAndEnumerateGpus(const GR_APPLICATION_INFO* AppInfo, const void* AllocCallbacks, uint32_t* GpuCount,
                                 GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS]);
// GR_SUCCESS when the GPU offers the extension, else GR_UNSUPPORTED.
GR_RESULT grGetExtensionSupport(GR_PHYSICAL_GPU Gpu, const char* ExtensionName);
// GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES into a GR_PHYSICAL_GPU_PROPERTIES.
GR_RESULT grGetGpuInfo(GR_PHYSICAL_GPU Gpu, uint32_t InfoType, size_t* DataSize, void* Data);
GR_RESULT grCreateDevice(GR_PHYSICAL_GPU Gpu, const GR_DEVICE_CREATE_INFO* Info, GR_DEVICE* Device);
GR_RESULT grDestroyDevice(GR_DEVICE Device);
GR_RESULT grGetDeviceQueue(GR_DEVICE Device, uint32_t QueueType, uint32_t QueueIndex, GR_QUEUE* Queue);
GR_RESULT grQueueWaitIdle(GR_QUEUE Queue);
GR_RESULT grQueueSubmit(GR_QUEUE Queue, uint32_t CmdBufferCount, const GR_CMD_BUFFER* CmdBuffers,
                        uint32_t MemRefCount, const GR_MEMORY_REF* MemRefs, GR_OBJECT Fence);
GR_RESULT grGetMemoryHeapCount(GR_DEVICE Device, uint32_t* Count);
GR_RESULT grGetMemoryHeapInfo(GR_DEVICE Device, uint32_t HeapId, uint32_t InfoType, size_t* DataSize, void* Data);
GR_RESULT grAllocMemory(GR_DEVICE Device, const GR_MEMORY_ALLOC_INFO* Info, GR_GPU_MEMORY* Memory);
GR_RESULT grFreeMemory(GR_GPU_MEMORY Memory);
GR_RESULT grMapMemory(GR_GPU_MEMORY Memory, uint32_t Flags, void** Data);
GR_RESULT grUnmapMemory(GR_GPU_MEMORY Memory);
// GR_INFO_TYPE_MEMORY_REQUIREMENTS of any object; GR_WSI_WIN_INFO_TYPE_DISPLAY_PROPERTIES of a display.
GR_RESULT grGetObjectInfo(GR_OBJECT Object, uint32_t InfoType, size_t* DataSize, void* Data);
GR_RESULT grBindObjectMemory(GR_OBJECT Object, GR_GPU_MEMORY Memory, uint64_t Offset);
GR_RESULT grDestroyObject(GR_OBJECT Object);
// Sets the memory's residency priority (GR_MEMORY_PRIORITY_...).
GR_RESULT grSetMemoryPriority(GR_GPU_MEMORY Memory, uint32_t Priority);
GR_RESULT grCreateQueueSemaphore(GR_DEVICE Device, const GR_QUEUE_SEMAPHORE_CREATE_INFO* Info,
                                 GR_QUEUE_SEMAPHORE* Semaphore);
GR_RESULT grSignalQueueSemaphore(GR_QUEUE Queue, GR_QUEUE_SEMAPHORE Semaphore);
GR_RESULT grWaitQueueSemaphore(GR_QUEUE Queue, GR_QUEUE_SEMAPHORE Semaphore);
// The copy lands in the destination's bytes as it is recorded (the headless GPU runs at once).
void grCmdCopyMemory(GR_CMD_BUFFER CmdBuffer, GR_GPU_MEMORY SrcMemory, GR_GPU_MEMORY DestMemory, uint32_t RegionCount,
                     const GR_MEMORY_COPY* Regions);
void grCmdPrepareMemoryRegions(GR_CMD_BUFFER CmdBuffer, uint32_t TransitionCount,
                               const GR_MEMORY_STATE_TRANSITION* Transitions);
GR_RESULT grCreateQueryPool(GR_DEVICE Device, const GR_QUERY_POOL_CREATE_INFO* Info, GR_QUERY_POOL* Pool);
GR_RESULT grCreateEvent(GR_DEVICE Device, const void* Info, GR_EVENT* Event);
GR_RESULT grSetEvent(GR_EVENT Event);
GR_RESULT grCreateCommandBuffer(GR_DEVICE Device, const GR_CMD_BUFFER_CREATE_INFO* Info, GR_CMD_BUFFER* CmdBuffer);
GR_RESULT grBeginCommandBuffer(GR_CMD_BUFFER CmdBuffer, uint32_t Flags);
GR_RESULT grEndCommandBuffer(GR_CMD_BUFFER CmdBuffer);
GR_RESULT grResetCommandBuffer(GR_CMD_BUFFER CmdBuffer);
void grCmdResetQueryPool(GR_CMD_BUFFER CmdBuffer, GR_QUERY_POOL Pool, uint32_t StartQuery, uint32_t QueryCount);
// The code is an AMD IL token program: a language token (6-15), the version token (shader type 0-6
// times 0x10000 plus 0x200, IL 2.0), the program, and the end token 40. Other code answers
// GR_ERROR_BAD_SHADER_CODE. Recorded with "il=<language> type=<shader type> tokens=<count>".
GR_RESULT grCreateShader(GR_DEVICE Device, const GR_SHADER_CREATE_INFO* Info, GR_SHADER* Shader);
GR_RESULT grCreateGraphicsPipeline(GR_DEVICE Device, const GR_GRAPHICS_PIPELINE_CREATE_INFO* Info,
                                   GR_PIPELINE* Pipeline);
// A pipeline's stored form: with Data null only the size is written. The bytes are the layer's own
// (the GPU's properties and the pipeline's description); grLoadPipeline takes them back on a GPU of
// equal properties and answers GR_ERROR_INCOMPATIBLE_DEVICE on another, GR_ERROR_INVALID_VALUE for
// bytes it did not write.
GR_RESULT grStorePipeline(GR_PIPELINE Pipeline, size_t* DataSize, void* Data);
GR_RESULT grLoadPipeline(GR_DEVICE Device, size_t DataSize, const void* Data, GR_PIPELINE* Pipeline);
GR_RESULT grCreateColorTargetView(GR_DEVICE Device, const GR_COLOR_TARGET_VIEW_CREATE_INFO* Info,
                                  GR_COLOR_TARGET_VIEW* View);
GR_RESULT grCreateSampler(GR_DEVICE Device, const GR_SAMPLER_CREATE_INFO* Info, GR_SAMPLER* Sampler);
GR_RESULT grCreateImage(GR_DEVICE Device, const GR_IMAGE_CREATE_INFO* Info, GR_IMAGE* Image);
GR_RESULT grCreateRasterState(GR_DEVICE Device, const GR_RASTER_STATE_CREATE_INFO* Info, GR_STATE_OBJECT* State);
GR_RESULT grCreateViewportState(GR_DEVICE Device, const GR_VIEWPORT_STATE_CREATE_INFO* Info, GR_STATE_OBJECT* State);
GR_RESULT grCreateDepthStencilState(GR_DEVICE Device, const GR_DEPTH_STENCIL_STATE_CREATE_INFO* Info,
                                    GR_STATE_OBJECT* State);
GR_RESULT grCreateColorBlendState(GR_DEVICE Device, const GR_COLOR_BLEND_STATE_CREATE_INFO* Info,
                                  GR_STATE_OBJECT* State);
GR_RESULT grCreateMsaaState(GR_DEVICE Device, const GR_MSAA_STATE_CREATE_INFO* Info, GR_STATE_OBJECT* State);
GR_RESULT grCreateDescriptorSet(GR_DEVICE Device, const GR_DESCRIPTOR_SET_CREATE_INFO* Info, GR_DESCRIPTOR_SET* Set);
// Puts an object (a view, a sampler, a memory) into a slot of a descriptor set.
void grUpdateDescriptorSet(GR_DESCRIPTOR_SET Set, uint32_t Slot, GR_OBJECT Object);
// Slot updates of a set happen between the begin and the end of its update. Each attach writes
// Count slots from Start; recorded as "<start>+<count>" (an attach outside an open update, or past
// the set's slots, is recorded with " refused").
GR_RESULT grBeginDescriptorSetUpdate(GR_DESCRIPTOR_SET Set);
GR_RESULT grEndDescriptorSetUpdate(GR_DESCRIPTOR_SET Set);
void grAttachMemoryViewDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count,
                                   const GR_MEMORY_VIEW_ATTACH_INFO* MemViews);
void grAttachImageViewDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count,
                                  const GR_IMAGE_VIEW_ATTACH_INFO* ImageViews);
void grAttachSamplerDescriptors(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count, const GR_SAMPLER* Samplers);
void grClearDescriptorSetSlots(GR_DESCRIPTOR_SET Set, uint32_t Start, uint32_t Count);
// What a slot of a set holds now: 0 empty, 1 a memory view, 2 an image view, 3 a sampler; the
// object (memory, view or sampler) through Object. -1 for no such set or slot.
int32_t DescribeMantleDescriptorSlot(GR_DESCRIPTOR_SET Set, uint32_t Slot, GR_OBJECT* Object = nullptr);

// Commands the port's present pass records: what is bound and drawn.
void grCmdBindPipeline(GR_CMD_BUFFER CmdBuffer, GR_PIPELINE Pipeline);
void grCmdBindStateObject(GR_CMD_BUFFER CmdBuffer, GR_STATE_OBJECT State);
// At a bind point: 0x1F00 viewport, 0x1F01 rasterizer, 0x1F02 depth-stencil, 0x1F03 colour blend,
// 0x1F04 MSAA. Recorded with "<bind point> <state>".
void grCmdBindStateObject(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, GR_STATE_OBJECT State);
void grCmdBindDescriptorSet(GR_CMD_BUFFER CmdBuffer, GR_DESCRIPTOR_SET Set);
// A set bound at a bind point from one of its slots on: recorded "<bind point> <set> <slot offset>".
void grCmdBindDescriptorSet(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, uint32_t Index, GR_DESCRIPTOR_SET Set,
                            uint32_t SlotOffset);
// State transitions of images: recorded as one call listing "<image>:<old>><new>/<aspect>" for
// each, separated by spaces (memory transitions: grCmdPrepareMemoryRegions).
void grCmdPrepareImages(GR_CMD_BUFFER CmdBuffer, uint32_t TransitionCount, const GR_IMAGE_STATE_TRANSITION* Transitions);
void grCmdBindTargets(GR_CMD_BUFFER CmdBuffer, GR_COLOR_TARGET_VIEW Target);
void grCmdDraw(GR_CMD_BUFFER CmdBuffer, uint32_t FirstVertex, uint32_t VertexCount, uint32_t FirstInstance,
               uint32_t InstanceCount);

GR_RESULT grWsiWinSetMaxQueuedFrames(GR_DEVICE Device, uint32_t MaxFrames);
// The displays: Count in is the room (Displays null: only the count is written).
GR_RESULT grWsiWinGetDisplays(GR_DEVICE Device, uint32_t* DisplayCount, GR_WSI_WIN_DISPLAY* Displays);
GR_RESULT grWsiWinGetDisplayModeList(GR_WSI_WIN_DISPLAY Display, uint32_t* ModeCount, GR_WSI_WIN_DISPLAY_MODE* Modes);
GR_RESULT grWsiWinCreatePresentableImage(GR_DEVICE Device, const GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO* Info,
                                         GR_IMAGE* Image, GR_GPU_MEMORY* Memory);
// GR_ERROR_FULLSCREEN_UNAVAILABLE while the machine refuses (FMantleMachine::FullscreenRefusals).
GR_RESULT grWsiWinTakeFullscreenOwnership(GR_WSI_WIN_DISPLAY Display, GR_IMAGE Image);
GR_RESULT grWsiWinReleaseFullscreenOwnership(GR_WSI_WIN_DISPLAY Display);
GR_RESULT grWsiWinQueuePresent(GR_QUEUE Queue, const GR_WSI_WIN_PRESENT_INFO* Info);

// ---- draws, compute and image copies ----

enum : uint32_t {
  GR_INDEX_16 = 0x2100,
  GR_INDEX_32 = 0x2101,
};

struct GR_COLOR_TARGET_BIND_INFO {
  GR_COLOR_TARGET_VIEW view = 0;
  uint32_t colorTargetState = 0;
};

struct GR_DEPTH_STENCIL_BIND_INFO {
  GR_DEPTH_STENCIL_VIEW view = 0;
  uint32_t depthState = 0;
  uint32_t stencilState = 0;
};

struct GR_COMPUTE_PIPELINE_CREATE_INFO {
  GR_PIPELINE_SHADER cs;
  uint32_t flags = 0;
};

// Recorded "<bind point> <pipeline>".
void grCmdBindPipeline(GR_CMD_BUFFER CmdBuffer, uint32_t BindPoint, GR_PIPELINE Pipeline);
// Recorded "<memory>+<offset> <type>".
void grCmdBindIndexData(GR_CMD_BUFFER CmdBuffer, GR_GPU_MEMORY Memory, uint64_t Offset, uint32_t IndexType);
// Recorded "<colour views, comma-separated> depth=<view>" (0 for none).
void grCmdBindTargets(GR_CMD_BUFFER CmdBuffer, uint32_t ColorTargetCount, const GR_COLOR_TARGET_BIND_INFO* ColorTargets,
                      const GR_DEPTH_STENCIL_BIND_INFO* DepthTarget);
void grCmdDrawIndexed(GR_CMD_BUFFER CmdBuffer, uint32_t FirstIndex, uint32_t IndexCount, int32_t VertexOffset,
                      uint32_t FirstInstance, uint32_t InstanceCount);
void grCmdDispatch(GR_CMD_BUFFER CmdBuffer, uint32_t X, uint32_t Y, uint32_t Z);
GR_RESULT grCreateComputePipeline(GR_DEVICE Device, const GR_COMPUTE_PIPELINE_CREATE_INFO* Info, GR_PIPELINE* Pipeline);

// ---- the machine, for tests ----

// The heaps of a discrete GPU: local memory, the CPU-visible window on it, and coherent system memory.
std::vector<GR_MEMORY_HEAP_PROPERTIES> DefaultMantleHeaps();

struct FMantleGpu {
  uint32_t Type = GR_GPU_TYPE_DISCRETE;
  uint32_t MaxMemRefsPerSubmission = 16384;
  uint32_t DriverVersion = 0x0E000000;
  uint32_t DeviceId = 0x67B0;
  std::set<std::string> Extensions = {"GR_WSI_WINDOWS", "GR_DMA_QUEUE"};
  std::vector<GR_MEMORY_HEAP_PROPERTIES> Heaps = DefaultMantleHeaps();
};

struct FMantleDisplay {
  HMONITOR Monitor{};
  std::string DeviceName;  // "\\.\DISPLAY1"
};

struct FMantleMachine {
  std::vector<FMantleGpu> Gpus = {FMantleGpu()};
  std::vector<FMantleDisplay> Displays;
  bool bAxlLibrary = true;  // "mantleaxl64.dll" is installed beside "mantle64.dll"
  // Calls that fail (with GR_ERROR_UNKNOWN), by name; a name with ":dma" fails only for the DMA
  // queue (grCreateDevice, grGetDeviceQueue).
  std::set<std::string> FailingCalls;
  // How many tries to take full-screen ownership are refused first; negative: all of them.
  int32_t FullscreenRefusals = 0;
  // How many presents fail first; negative: all of them.
  int32_t PresentFailures = 0;
  // What objects ask for in memory requirements (pipelines apart), in any of the GPU's heaps.
  uint64_t ObjectMemorySize = 65536;
  uint64_t ObjectMemoryAlignment = 4096;
  uint64_t PipelineMemorySize = 65536;
};

// One call as the driver saw it: its name and the values that matter ("grCreateDevice queues=1/1
// extensions=GR_WSI_WINDOWS validation=0x8000").
struct FMantleCall {
  std::string Name;
  std::string Detail;
};

// Makes the libraries present with this machine (the driver's objects start afresh), or absent.
void InstallMantleDriver(const FMantleMachine& Machine);
void UninstallMantleDriver();
bool IsMantleDriverInstalled();
std::vector<FMantleCall> GetMantleCalls();
// The names of the calls, in order, that begin with the prefix ("" for all).
std::vector<std::string> GetMantleCallNames(const std::string& Prefix = "");
void ClearMantleCalls();
// Objects (devices, memory, images, views, ...) made and not destroyed.
uint32_t GetMantleLiveObjectCount();
// What a presentable image was made for: its size and display; false for no such image.
bool DescribeMantleImage(GR_IMAGE Image, GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO* Info);
// What a graphics pipeline was made with, as the driver keeps it: the description with its slot
// arrays copied (the description's slot pointers point into Slots[stage][set], stages in the order
// vs, hs, ds, gs, ps). False for no such pipeline.
struct FMantlePipelineDescription {
  GR_GRAPHICS_PIPELINE_CREATE_INFO Info;
  std::vector<GR_DESCRIPTOR_SLOT_INFO> Slots[5][2];
};
bool DescribeMantlePipeline(GR_PIPELINE Pipeline, FMantlePipelineDescription* Description);

// What a command buffer had bound when it drew or dispatched: one entry per grCmdDraw,
// grCmdDrawIndexed and grCmdDispatch, in recording order (cleared with the calls).
struct FMantleDrawState {
  GR_CMD_BUFFER CmdBuffer = 0;
  const char* Kind = "";  // "draw", "indexed" or "dispatch"
  uint32_t First = 0, Count = 0, FirstInstance = 0, InstanceCount = 0;
  int32_t VertexOffset = 0;
  GR_PIPELINE Pipeline = 0;  // of the draw's or dispatch's bind point
  GR_DESCRIPTOR_SET DescriptorSet = 0;
  uint32_t DescriptorOffset = 0;
  GR_STATE_OBJECT States[5] = {};  // viewport, raster, depth-stencil, colour blend, MSAA
  uint32_t ColorTargetCount = 0;
  GR_COLOR_TARGET_BIND_INFO ColorTargets[8];
  GR_DEPTH_STENCIL_BIND_INFO DepthTarget;
  GR_GPU_MEMORY IndexMemory = 0;
  uint64_t IndexOffset = 0;
  uint32_t IndexType = 0;
};
std::vector<FMantleDrawState> GetMantleDraws();

// The display whose full-screen ownership is held, or 0.
GR_WSI_WIN_DISPLAY GetMantleFullscreenOwner();
// A memory object's bytes (what maps and copies wrote); empty for no such memory or a range past it.
std::vector<uint8_t> ReadMantleMemory(GR_GPU_MEMORY Memory, uint64_t Offset, uint64_t Size);
// A memory object's current priority and first heap; false for no such memory.
bool DescribeMantleMemory(GR_GPU_MEMORY Memory, uint64_t* Size, uint32_t* Priority, uint32_t* Heap);

// What an image was made with; false for no such image (presentable images included).
bool DescribeMantleImageInfo(GR_IMAGE Image, GR_IMAGE_CREATE_INFO* Info);
// What a clear last left in an image's aspect: colour in Value[0..3], depth in Value[0] and stencil
// in Value[1]; false when no clear reached it.
bool ReadMantleImageClear(GR_IMAGE Image, uint32_t Aspect, float Value[4]);
// What an image view was made with; false for no such view.
bool DescribeMantleImageView(GR_IMAGE_VIEW View, GR_IMAGE_VIEW_CREATE_INFO* Info);
// The sample count the machine's queries report once ended.
void SetMantleQuerySamples(uint64_t Samples);
