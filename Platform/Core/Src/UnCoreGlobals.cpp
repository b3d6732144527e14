#include "UnCoreGlobals.h"

UBOOL GIsCoderMode = FALSE;
UBOOL GUseSeekFreeLoading = TRUE;
UBOOL GIsBuildMachine = FALSE;
UBOOL GIsUnattended = FALSE;
UBOOL GIsEditor = FALSE;
UBOOL GIsGame = FALSE;
UBOOL GIsUCC = FALSE;
UBOOL GIsClient = FALSE;
UBOOL GIsServer = FALSE;
UBOOL GIsPlayInEditorWorld = FALSE;
UBOOL GIsRunning = FALSE;
UBOOL GIsSilent = FALSE;
UBOOL GIsFullLocalization = FALSE;
UBOOL GPrintLogTimes = FALSE;
UBOOL GParanoidDeviceLostChecking = FALSE;
INT GPreferredGameThreadProcessor = INDEX_NONE;
UBOOL GIsBenchmarking = FALSE;
FEngineStartupSwitches GEngineSwitches;

UBOOL GIsRequestingExit = FALSE;
QWORD GFrameCounter = 0;
DOUBLE GDeltaTime = 1.0 / 30.0;
DOUBLE GUnclampedDeltaTime = 0.0;
UBOOL GIsStarted = FALSE;
UBOOL GIsGuarded = FALSE;
DOUBLE GStartTime = 0.0;
