// The Direct3D 11 render back end. No graphics device exists on this machine: the back end made
// is the engine's null one.
#pragma once

#include "CoreTypes.h"

class FDynamicRHI;

// Creates the engine's render back end (GDynamicRHI) when none exists, and returns it.
FDynamicRHI* CreateD3D11RenderBackEnd();

// The Direct3D 11 runtime as the system's module "d3d11.dll", present so that the game finds
// Direct3D 11 installed; the device it stands for is the null back end's, so the module exports
// nothing. Calling it again changes nothing.
void RegisterD3D11Runtime();
