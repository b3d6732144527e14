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

  // Armed (3) by a failed exclusive present and counted down by the retries; the port's main tick
  // forces the exclusive switch while it is above 0.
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


// The device the port started, for the back end; null while Mantle does not render.
void SetMantleDevice(MantleDevice* _Device);
MantleDevice* GetMantleDevice();
// The engine's back end over the Mantle device: MantleRhi (CreateMantleRhi), installed as the
// engine's RHI, with the shader platform the Mantle path renders with.
FDynamicRHI* CreateMantleRenderBackEnd();

// What the back end asks of the port that started the device (the PC layer registers itself; the
// answers without one are those of a port with no window, no images and no settings).
class IMantlePort {
public:
  virtual ~IMantlePort() = default;
  virtual HWND GetWindow() { return HWND(); }
  virtual void GetResolution(INT& _OutWidth, INT& _OutHeight) { _OutWidth = _OutHeight = 0; }
  // The game image's render target: its sRGB view for 1, its linear view for 0.
  virtual MantleRenderTarget* GetBackBufferTarget(INT /*_bSrgb*/) { return nullptr; }
  // The presentable image of the current back-buffer index, and the index's advance (modulo the
  // back-buffer count).
  virtual GR_IMAGE GetCurrentPresentImage() { return 0; }
  virtual void AdvanceBackBuffer() {}
  // Exclusive full screen is active now.
  virtual bool IsExclusiveFullscreenActive() { return false; }
  // The settings' "Fullscreen", "Excl.Fullscreen", "VSync" and "TripleBuffer".
  virtual void GetPresentSettings(bool& _bFullscreen, bool& _bExclusive, bool& _bVSync, bool& _bTripleBuffer) {
    _bFullscreen = _bExclusive = _bVSync = _bTripleBuffer = false;
  }
  // The port's final full-screen pass into the back buffer.
  virtual void DrawFinalPass() {}
  // The port's own present (only with a DXGI swap chain); true when it presented or has none.
  virtual bool PresentPortFrame() { return true; }
  virtual bool TakeTextureFilteringChanged(bool /*_bClear*/) { return false; }
  // The window has the keyboard focus and is not minimised.
  virtual bool IsWindowFocused() { return false; }
  // The engine's re-activation of the game viewport.
  virtual void ReactivateGameViewport() {}
  // A line of the port's log.
  virtual void Log(const TCHAR* /*_Text*/) {}
};
void SetMantlePort(IMantlePort* _Port);
IMantlePort& GetMantlePort();

// Presents the port's current image on the device's universal queue, retrying while it fails; an
// exclusive present that keeps failing arms the pending switch (3), which later presents count
// down or clear. The back-buffer index advances whatever the result; true on success.
bool PresentMantleFrame(MantleDevice* _Device, IMantlePort& _Port);
