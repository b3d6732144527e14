// The renderer's start-up switches that pre-initialisation sets and the renderer, the game viewport
// and the back ends read.
#pragma once

#include "CoreTypes.h"

// "VR": stereo rendering for a head-mounted display; threaded rendering is off with it.
extern INT VrModeEnabled;
// "HRSS".
extern INT HrssModeEnabled;
// The threads that record rendering work: the rendering thread and its workers.
extern INT ParallelRenderContextCount;
// "VISJOB" turns the visibility job on, "NOVISJOB" off (and wins); off by default.
extern INT VisibilityJobEnabled;
// The settings' DOFQuality is not 0.
extern INT HighQualityDepthOfField;
// Recording rendering commands on several threads is off: in stereo, on machines with fewer than
// four hardware threads, or with "NODRC". The swap chain's creation decides it.
extern INT MultiThreadedRecordingDisabled;
