// The graphics vendors' display libraries, for what Direct3D and DXGI do not tell: the GPU count of
// an AMD CrossFire group, AMD Eyefinity and NVIDIA Surround display groups (spanning modes), and
// stereo 3D through AMD's quad-buffer stereo or NVIDIA 3D Vision. Each library is loaded at most
// once per process, when the display search finds an adapter of its vendor. A library that fails
// to load or answer only turns its feature off, with a log line.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class ID3D11Device;
class IDXGISwapChain;
struct PdDisplayMode;
struct PdMonitor;

// ---- AMD ----

// ADL ("atiadlxx.dll", else "atiadlxy.dll") with its entry points, and the CrossFire count.
void LoadADL();
bool IsADLLoaded();
void UnloadADL();
// GPUs of the CrossFire group; 1 without one (or without the libraries).
INT GetCrossFireGpuCount();
// Marks the monitor's modes that are Eyefinity surfaces (kind 2).
void FindEyefinityModes(TArray<PdDisplayMode>& _Modes, INT _DisplayDeviceNumber);
// The driver's quad-buffer stereo extension on the device; true when ready.
bool CreateHD3DExtension(ID3D11Device* _Device);
void ReleaseHD3DExtension();
bool IsHD3DReady();
// Appends the extension's stereo modes (kind 4) the monitor lacks; true when any was appended.
bool AddHD3DStereoModes(PdMonitor& _Monitor);
bool IsQuadBufferStereoEnabled();

// ---- NVIDIA ----

// NVAPI ("nvapi64.dll").
void LoadNVAPI();
bool IsNVAPILoaded();
void UnloadNVAPI();
// The 3D Vision handle on the device, which also asks the driver to post its notification to the
// game window; true when ready.
bool CreateNvStereoHandle(ID3D11Device* _Device);
void ReleaseNvStereoHandle();
bool IsNvStereoHandleReady();
// Appends a stereo copy (kind 3) of every mode; true when the list was not empty.
bool AddNvStereoModes(PdMonitor& _Monitor);
// Marks the monitor's modes that are Surround surfaces (kind 1).
void FindSurroundModes(TArray<PdDisplayMode>& _Modes);
// Before each eye's present pass: the left eye (true) or the right one.
void SelectNvStereoEye(bool _bLeft);

// ---- both ----

// Switches stereo rendering on or off through whichever vendor is there; returns whether stereo is
// active afterwards.
bool SwitchPortStereo(bool _bOn, bool _bActive);
// The right eye's row offset in the AMD quad-buffer back buffer of the swap chain; 0 otherwise.
INT ReadStereoLineOffset(IDXGISwapChain* _SwapChain);
// Gives both back and forgets that they were tried (teardown, tests).
void UnloadVendorDisplayLibraries();
