// The Direct3D 11 render back end. No graphics device exists on this machine: the back end made
// is the engine's null one.
#pragma once

#include "CoreTypes.h"

class FDynamicRHI;

// Creates the engine's render back end (GDynamicRHI) when none exists, and returns it.
FDynamicRHI* CreateD3D11RenderBackEnd();
