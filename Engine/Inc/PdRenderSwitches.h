// The renderer's start-up switches that pre-initialisation sets and the renderer, the game viewport
// and the back ends read, and the state the scene passes share across threads.
#pragma once

#include "CoreTypes.h"

#include <atomic>

class FEvent;

// "VR": stereo rendering for a head-mounted display; threaded rendering is off with it.
extern INT VrModeEnabled;
// "HRSS".
extern INT HrssModeEnabled;
// The threads that record the scene's pass lists, the rendering thread included: max(1, min(P - 1,
// 5)) for P hardware threads, set in pre-initialisation; "DRC_THREADS" changes it.
extern INT RenderContextCount;
// "VISJOB" turns the visibility job on, "NOVISJOB" off (and wins); off by default.
extern INT VisibilityJobEnabled;
// The settings' DOFQuality is not 0.
extern INT HighQualityDepthOfField;
// 1 keeps every view on the engine's classic scene renderer: set in pre-initialisation; the
// display set-up clears it unless stereo is active, the machine has fewer than four hardware
// threads or "NODRC" is given; the Mantle back end clears it; "TOGGLEDRC" flips it and the AI
// sensors' debug drawing sets it.
extern INT GParallelSceneRenderDisabled;
// 1 while the parallel path renders a frame (the draw lists use the per-thread contexts).
extern INT GParallelSceneRenderActive;

// The scene pass in progress, and the eye whose targets the scene render targets hand out.
enum EScenePassCode : INT {
  SPC_Mono = 1,
  SPC_VRShared = 2,
  SPC_VRLeftNear = 4,
  SPC_VRRightNear = 8,
  SPC_LeftEye = 16,
  SPC_RightEye = 32,
};
// The first pass of a frame (it draws the whole-scene shadow atlas), the passes that begin the
// scene colour target themselves, and the last pass of a frame.
enum : INT { SPC_FirstPassMask = 0x13, SPC_BeginsSceneColorMask = 0x33, SPC_LastPassMask = 0x29 };
extern INT GScenePassCode;
// 1 when no eye-specific target is in use, 16 while the left eye of stereoscopic 3D renders, 32 for
// its right eye.
extern INT GStereoTargetEye;

// The workers that have not finished their share of the scene pass in progress.
extern std::atomic<INT> GPendingSceneRecorders;
// Set by the last worker of a scene pass while the Mantle device exists (manual reset, created in
// pre-initialisation).
extern FEvent* GSceneRecordersDone;
// Pre-initialisation's part: the recording-thread count for the engine's hardware threads, the
// event, the classic path until the display set-up says otherwise.
void InitSceneRecordingSwitches(INT _HardwareThreads);
// max(1, min(_HardwareThreads - 1, 5)).
INT ComputeSceneRecordingThreadCount(INT _HardwareThreads);
