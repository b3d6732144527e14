// The Mantle render back end: the device object the port starts (its queues, GPUs, query pools),
// its render targets, the state objects of the port's quad and the present with its exclusive
// full-screen retry. Command buffers and contexts are MantleCommands', memory GpuMemory's. The back
// end renders through the engine's null renderer: only what the port's start-up, targets and
// present pass need is real.
#pragma once

#include <atomic>
#include <vector>

#include "CoreTypes.h"
#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleResources.h"
#include "UnHook.h"
#include "UnSync.h"

class FDynamicRHI;

enum { MantleQueryPoolCount = 8, MantleQueriesPerPool = 8192, MantleQueryMemorySize = 65536, MantleMaxGpus = 16 };

struct MantleDevice {
  GR_DEVICE Device = 0;
  GR_QUEUE UniversalQueue = 0;
  GR_QUEUE DmaQueue = 0;
  bool bUseDma = false;
  GR_PHYSICAL_GPU Gpus[MantleMaxGpus] = {};
  uint32_t GpuCount = 0;
  bool bIntegrated = false;
  // The occlusion query pools, each with its memory, a result buffer and a record table.
  GR_QUERY_POOL QueryPools[MantleQueryPoolCount] = {};
  GpuMemoryBlock* QueryPoolMemory[MantleQueryPoolCount] = {};
  GpuMemoryBlock* QueryResults[MantleQueryPoolCount] = {};
  GpuMemoryBlock* QueryRecords[MantleQueryPoolCount] = {};
  GR_EVENT Event = 0;
  GpuMemoryBlock* EventMemory = nullptr;

  // Counted by the present while exclusive full screen keeps failing; the port's frame step reads it.
  std::atomic<INT> PendingExclusiveSwitch{0};
};

// Waits until the universal queue has done all it was given.
void WaitForMantleQueueIdle(MantleDevice* _Device);

// Wraps an image, its memory and a colour-target view the caller made as a render target (the
// port's swap-chain images; the two constructors of MantleRenderTarget make their own views).
MantleRenderTarget* MakeMantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, GR_COLOR_TARGET_VIEW _View,
                                           uint32_t _Format, int32_t _Width, int32_t _Height, uint32_t _Usage,
                                           uint32_t _State, bool _bOwnsImage);
// Deletes the target: its objects go to the memory manager (destroyed four frame ends later).
void ReleaseMantleRenderTarget(MantleRenderTarget* _Target);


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
