#include "PdRenderSwitches.h"

INT VrModeEnabled = 0;
INT HrssModeEnabled = 0;
INT ParallelRenderContextCount = 1;
INT VisibilityJobEnabled = 0;
INT HighQualityDepthOfField = 0;
INT MultiThreadedRecordingDisabled = 0;
