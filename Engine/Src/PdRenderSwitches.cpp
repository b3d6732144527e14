/*
 * Holds the global switches for rendering and sizes the scene recording thread count from the
 * hardware at start-up.
 */
#include "PdRenderSwitches.h"

#include "RHI.h"
#include "UnMathBase.h"
#include "UnSync.h"

INT VrModeEnabled = 0;
INT HrssModeEnabled = 0;
INT RenderContextCount = 1;
INT VisibilityJobEnabled = 0;
INT HighQualityDepthOfField = 0;
INT GParallelSceneRenderDisabled = 1;
INT GParallelSceneRenderActive = 0;
INT GScenePassCode = SPC_Mono;
INT GStereoTargetEye = 1;
std::atomic<INT> GPendingSceneRecorders{0};
FEvent* GSceneRecordersDone = nullptr;

INT ComputeSceneRecordingThreadCount(INT _HardwareThreads) {
  // One hardware thread is left for other work and at least one recorder remains: 1 hardware
  // thread gives Max(1, 0) = 1.
  return Max(1, Min(_HardwareThreads - 1, (INT)MaxSceneRecordingThreads));
}

void InitSceneRecordingSwitches(INT _HardwareThreads) {
  RenderContextCount = ComputeSceneRecordingThreadCount(_HardwareThreads);
  // Made once; later start-ups (tests) reset it.
  static FEvent Done(TRUE);
  Done.Reset();
  GSceneRecordersDone = &Done;
  GParallelSceneRenderDisabled = 1;
}
