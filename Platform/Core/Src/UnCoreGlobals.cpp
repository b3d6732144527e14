/*
 * Defines the process-wide mode flags, frame values and start-up switches with the values they
 * hold until other code sets them, and a stopwatch for load time that logs and returns the seconds
 * between its start and stop.
 */
#include "UnCoreGlobals.h"

#include "UnClock.h"
#include "UnOutputDevice.h"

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
FLoadTimeMeasurement GLoadTimeMeasurement;

void FLoadTimeMeasurement::Start() {
  if (GEngineSwitches.bNoLoadTimeMeasurement) return;
  StartTime = appSeconds();
  bRunning = TRUE;
}

DOUBLE FLoadTimeMeasurement::Stop() {
  // -1.0 tells that nothing was measured: Start was not called, the switch turned it off, or an
  // earlier Stop ended it.
  if (!bRunning) return -1.0;
  bRunning = FALSE;
  const DOUBLE Seconds = appSeconds() - StartTime;
  debugf(NAME_Log, TEXT("Load time: %.2f s"), Seconds);
  return Seconds;
}

UBOOL GIsRequestingExit = FALSE;
QWORD GFrameCounter = 0;
DOUBLE GDeltaTime = 1.0 / 30.0;
DOUBLE GUnclampedDeltaTime = 0.0;
UBOOL GIsStarted = FALSE;
UBOOL GIsGuarded = FALSE;
DOUBLE GStartTime = 0.0;
