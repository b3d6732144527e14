// The Direct3D 11 render back end. It renders through the engine's null renderer over the port's
// device; at the end of each frame it has the port present (its present hook).
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

class FDynamicRHI;

// Creates the engine's render back end (GDynamicRHI) when none exists, and returns it.
FDynamicRHI* CreateD3D11RenderBackEnd();

// Broadcast on the rendering thread when a viewport's frame ends with a present: the port's present
// pass and the swap chain's present run here.
extern TThreadSafeMulticastHook<void()> GD3D11PresentHook;
