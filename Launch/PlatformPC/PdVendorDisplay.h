// The graphics vendors' display libraries, which add CrossFire counts, spanning display groups and
// stereo 3D. Each is loaded at most once per process, when the display search finds an adapter of
// its vendor. Neither exists on this machine: loading fails and the features stay off.
#pragma once

// ADL, the AMD display library ("atiadlxx.dll", else "atiadlxy.dll"), with its entry points.
void LoadADL();
bool IsADLLoaded();
// NVAPI ("nvapi64.dll").
void LoadNVAPI();
bool IsNVAPILoaded();
// Gives both back and forgets that they were tried (teardown, tests).
void UnloadVendorDisplayLibraries();
