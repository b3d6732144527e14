// The port's share of AMD's Mantle: the availability probe of pre-initialisation, the device's
// start when the renderer starts with EnableMantle, and the window targets made with the window.
// On this machine the libraries are absent: the probe answers false and Direct3D 11 renders.
#pragma once

#include "Mantle.h"

// Loads both libraries and tries a device on the first GPU; the answer is IsMantleSupported's.
bool ProbeMantle();
// Starts the Mantle device the back end renders with: the device and its queues on the first GPU,
// the memory manager's heaps, the command contexts (DMA per thread slot, the rendering thread's
// universal context under the chain root), the occlusion query pools and the frame event;
// GR_SUCCESS when it did (GetPortRenderContext then answers its handle).
GR_RESULT InitMantleDevice();
// The GPUs grInitAndEnumerateGpus found; the device runs on the first.
extern GR_PHYSICAL_GPU PortMantleGpus[GR_MAX_PHYSICAL_GPUS];
// The first presentable images and the reset query pools, for the global settings.
GR_RESULT CreateMantleWindowTargets();
// Gives the device back and forgets it, as before start-up. For tests.
void ResetPortMantle();
