// The Mantle render back end: the device object the port starts (its queues, GPUs, query pools,
// command buffers), the objects it hands to the GPU and takes back once a frame is done, its render
// targets, small CPU-mapped buffers, the state objects and the present with its exclusive
// full-screen retry. The back end renders through the engine's null renderer: only what the port's
// start-up, targets and present pass need is real.
#pragma once

#include <atomic>
#include <vector>

#include "CoreTypes.h"
#include "Mantle.h"
#include "UnHook.h"
#include "UnSync.h"

class FDynamicRHI;

enum { MantleFramesInFlight = 3, MantleQueryPoolCount = 8, MantleQueriesPerPool = 8192, MantleMaxGpus = 16 };

// A Mantle image with its memory and one colour-target view, as a render target of the back end.
struct MantleRenderTarget {
  GR_IMAGE Image = 0;
  GR_GPU_MEMORY Memory = 0;
  GR_COLOR_TARGET_VIEW View = 0;
  uint32_t Format = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t Usage = 0;
  uint32_t State = 0;
  // The target destroys its image and memory when released; presentable images and their second
  // view share them with another target, which owns them.
  bool bOwnsImage = false;
};

// A memory record: GPU memory bound to one object.
struct MantleMemoryRecord {
  GR_GPU_MEMORY Memory = 0;
  uint64_t Size = 0;
  bool bInUseByPendingCommands = false;
};

// A command buffer of the back end with its memory-reference tables; records linked as a pair
// alternate, and the record whose partner has no partner is the last.
struct MantleCommandBuffer {
  GR_CMD_BUFFER Buffer = 0;
  uint32_t QueueType = 0;
  std::vector<GR_MEMORY_REF> MemoryRefs;        // room for 2048
  std::vector<GR_MEMORY_REF> ReadOnlyMemoryRefs;  // room for 512
  MantleCommandBuffer* Partner = nullptr;
  bool IsLast() const { return Partner && !Partner->Partner; }
};

// A small buffer with a CPU copy: Map gives the block, Unmap uploads it.
struct MantleBuffer {
  GR_GPU_MEMORY Memory = 0;
  std::vector<uint8_t> Contents;
  void* Map() { return Contents.data(); }
  void Unmap() { grUnmapMemory(Memory); }
};

// What a state object of the quad shader's cache is made from; only the kinds present count.
struct MantleStateKey {
  bool bRaster = false, bViewport = false, bDepthStencil = false, bColorBlend = false, bMsaa = false;
  GR_RASTER_STATE_CREATE_INFO Raster;
  GR_VIEWPORT_STATE_CREATE_INFO Viewport;
  GR_DEPTH_STENCIL_STATE_CREATE_INFO DepthStencil;
  GR_COLOR_BLEND_STATE_CREATE_INFO ColorBlend;
  GR_MSAA_STATE_CREATE_INFO Msaa;
  DWORD Hash = 0;
  // The XOR of the CRCs of the present descriptions; call after filling them.
  void UpdateHash();
  bool operator==(const MantleStateKey& _Other) const;
};

struct MantleDevice {
  GR_DEVICE Device = 0;
  GR_QUEUE UniversalQueue = 0;
  GR_QUEUE DmaQueue = 0;
  bool bUseDma = false;
  GR_PHYSICAL_GPU Gpus[MantleMaxGpus] = {};
  uint32_t GpuCount = 0;
  uint32_t MemoryReferenceBudget = 0;
  bool bIntegrated = false;
  GR_QUERY_POOL QueryPools[MantleQueryPoolCount] = {};
  MantleMemoryRecord QueryPoolMemory[MantleQueryPoolCount];
  MantleBuffer QueryResults[MantleQueryPoolCount][2];
  std::vector<MantleCommandBuffer*> DmaCommandBuffers;
  MantleCommandBuffer* UniversalCommandBuffers[2] = {};
  GR_EVENT Event = 0;
  MantleMemoryRecord EventMemory;

  // The objects each frame in flight gives back once the GPU has finished it.
  FCriticalSection Lock;
  std::vector<GR_OBJECT> FrameReleaseLists[MantleFramesInFlight];
  uint32_t CurrentFrame = 0;
  bool bHeapsRead = false;
  std::vector<GR_MEMORY_HEAP_PROPERTIES> Heaps;

  // Counted by the present while exclusive full screen keeps failing; the port's frame step reads it.
  std::atomic<INT> PendingExclusiveSwitch{0};
};

// Reads the GPU's memory heaps once; a second call succeeds at once.
GR_RESULT InitMantleDevice(MantleDevice& _Device);
// Memory for an object (query pool, pipeline, event), bound to it and kept in the record.
GR_RESULT BindMantleObjectMemory(MantleDevice& _Device, GR_OBJECT _Object, MantleMemoryRecord& _Record);
// Gives a record's memory back: on the current frame's release list unless a pending command
// buffer still uses it.
void ReleaseMantleMemoryRecord(MantleDevice& _Device, MantleMemoryRecord& _Record);
// Appends an object to the current frame's release list, under the device's lock.
void AddToFrameReleaseList(MantleDevice& _Device, GR_OBJECT _Object);
// The current frame is done on the GPU: destroys what its list holds and moves to the next frame.
void CompleteMantleFrame(MantleDevice& _Device);
// Waits until the universal queue has done all it was given.
void WaitForMantleQueueIdle(MantleDevice* _Device);

// Wraps an image, its memory and a colour-target view of it as a render target.
MantleRenderTarget* MakeMantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, GR_COLOR_TARGET_VIEW _View,
                                           uint32_t _Format, int32_t _Width, int32_t _Height, uint32_t _Usage,
                                           uint32_t _State, bool _bOwnsImage);
// Hands the target's objects to the current frame's release list and deletes the record.
void ReleaseMantleRenderTarget(MantleDevice& _Device, MantleRenderTarget* _Target);

MantleCommandBuffer* CreateMantleCommandBuffer(MantleDevice& _Device, uint32_t _QueueType);
void DestroyMantleCommandBuffer(MantleCommandBuffer* _Buffer);
GR_RESULT BeginMantleCommandBuffer(MantleCommandBuffer& _Buffer);
GR_RESULT EndMantleCommandBuffer(MantleCommandBuffer& _Buffer);
GR_RESULT ResetMantleCommandBuffer(MantleCommandBuffer& _Buffer);
GR_RESULT SubmitMantleCommandBuffer(MantleDevice& _Device, MantleCommandBuffer& _Buffer, GR_QUEUE _Queue);
// The command buffer the calling rendering thread records for the universal queue, begun.
MantleCommandBuffer* GetCurrentMantleCommandBuffer(MantleDevice& _Device);

GR_RESULT CreateMantleStateObject(MantleDevice& _Device, const MantleStateKey& _Key, GR_STATE_OBJECT* _State);
// A buffer of that size with its memory.
GR_RESULT CreateMantleBuffer(MantleDevice& _Device, uint32_t _Size, MantleBuffer& _Buffer);
void ReleaseMantleBuffer(MantleDevice& _Device, MantleBuffer& _Buffer);

// Queues the present of the image, retrying every millisecond while it fails. In exclusive full
// screen a present that keeps failing (more than 1000 tries) starts or counts down the pending
// exclusive switch; a success while one is pending ends it. True when the present went through.
bool PresentMantleImage(MantleDevice& _Device, GR_IMAGE _Image, HWND _Window, bool _bExclusive, uint32_t _Interval);

// The device the port started, for the back end; null while Mantle does not render.
void SetMantleDevice(MantleDevice* _Device);
MantleDevice* GetMantleDevice();
// The engine's back end over the Mantle device: the null renderer, with the shader platform the
// Mantle path renders with and the scene's parallel path on.
FDynamicRHI* CreateMantleRenderBackEnd();
// The back end alone, not installed. Its per-thread contexts, one per recording thread (thread
// and recording context at once), record each share of a pass list into a command buffer of their
// own; submission queues the lists and the rendering thread's own drawing between them, and
// executes the queue in order, stopping at the first list not yet complete.
FDynamicRHI* MakeMantleDynamicRHI();
// Broadcast on the rendering thread when a viewport's frame ends with a present: the port's present
// pass and the present of the current image run here.
extern TThreadSafeMulticastHook<void()> GMantlePresentHook;
