// The Direct3D 11 render back end. It renders through the engine's null renderer over the port's
// device; at the end of each frame it has the port present (its present hook).
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

class FDynamicRHI;

// Creates the engine's render back end (GDynamicRHI) when none exists, and returns it. Its ten
// per-thread contexts: 0 the immediate context, 1 to 4 the workers' (which draw nothing), 5 to 9
// software recorders whose shares of a pass list the rendering thread replays in thread order
// once every thread's share is recorded.
FDynamicRHI* CreateD3D11RenderBackEnd();
// The back end alone, not installed (benchmarks and tests that drive it themselves).
FDynamicRHI* MakeD3D11DynamicRHI();

// The number of GPUs that render alternate frames: the largest count a vendor library reported
// (ReportAlternateFrameGPUCount); 1 on single-GPU systems.
INT GetAlternateFrameGPUCount();
void ReportAlternateFrameGPUCount(INT _Count);
// Writes the index of the first display device flagged as the primary one (left unchanged when
// none is) and returns 1; 0 without a place to write.
INT GetPrimaryDisplayDeviceIndex(INT* _Index);

// Broadcast on the rendering thread when a viewport's frame ends with a present: the port's present
// pass and the swap chain's present run here.
extern TThreadSafeMulticastHook<void()> GD3D11PresentHook;
