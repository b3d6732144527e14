#include "UnCoreGlobals.h"

UBOOL GIsCoderMode = FALSE;
UBOOL GUseSeekFreeLoading = TRUE;
UBOOL GIsBuildMachine = FALSE;
UBOOL GIsUnattended = FALSE;
UBOOL GIsSilent = FALSE;
UBOOL GIsFullLocalization = FALSE;
UBOOL GPrintLogTimes = FALSE;
UBOOL GParanoidDeviceLostChecking = FALSE;
INT GPreferredGameThreadProcessor = INDEX_NONE;

UBOOL GIsEditor = FALSE;
UBOOL GIsGame = FALSE;
UBOOL GIsUCC = FALSE;
UBOOL GIsPlayInEditorWorld = FALSE;
UBOOL GIsBenchmarking = FALSE;
UBOOL GUseFixedTimeStep = FALSE;
FLOAT GFixedDeltaTime = 1.f / 30.f;
DOUBLE GCurrentTime = 0.0;
DOUBLE GLastTime = 0.0;
DOUBLE GDeltaTime = 0.0;
UBOOL GIsRunning = FALSE;
UBOOL GIsRequestingExit = FALSE;
QWORD GFrameCounter = 0;
