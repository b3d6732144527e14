// The engine loop as the guarded main runs it: pre-initialisation, initialisation and one tick per
// frame, on the engine loop object.
//
// Pre-initialisation calls the port and parts of the program that are built elsewhere (or not yet)
// through the loop object's virtuals; their defaults do what the start-up needs on this machine:
// the port application object's device test, and the launcher, which this headless build shows
// only with "-LAUNCHER" (RunPortLauncher) and which otherwise answers "play". A test's loop object
// overrides them.
#pragma once

#include "CoreTypes.h"
#include "UnCoreGlobals.h"

class FEngineLoop {
public:
  virtual ~FEngineLoop() = default;

  // With the command line less the executable's name: 0 to go on to initialisation, non-zero to
  // end (EngineLoopPreInit).
  virtual INT PreInit(const TCHAR* _CmdLine);
  // 0 when the engine is ready to tick; non-zero when the engine object cannot be made
  // (EngineLoopInit).
  virtual INT Init();
  // One frame (EngineLoopTick).
  virtual void Tick();
  // The main loop has ended normally: play ends with the world's clean-up, so that what the game
  // records (its statistics session) is finished before the process goes (EngineLoopEndPlay).
  virtual void EndPlay();

  // What the guarded main asks while deciding on and running the focus-loss suspension: whether
  // the game could be suspended (its window has lost the focus and the engine object reports the
  // game running normally), and the port's per-frame work (PdApp_Tick).
  virtual bool IsGameRunningNormally() const;
  virtual void TickPort();

  // Pre-initialisation's calls into the port: the application object's device test (PdApp_PreInit)
  // and the launcher (RunPortLauncher).
  virtual bool PreInitPortApplication();
  virtual bool RunLauncher();

  // The timed run: "SECONDS=" sets the maximum tick time (and the frame count at 30 frames a
  // second); a benchmark ends after its frame count. 0: no limit. The total counts the deltas from
  // the sixth frame on.
  QWORD MaxFrameCount = 0;
  DOUBLE MaxTickTime = 0.0;
  DOUBLE TotalTickTime = 0.0;
  // The cycle counter when the last frame began, and the frame's length in seconds, for the
  // engine's statistics.
  QWORD LastFrameCycles = 0;
  DOUBLE LastFrameSeconds = 0.0;
  // The seconds the last frame waited (for the maximum tick rate and the caps).
  DOUBLE LastFrameIdleSeconds = 0.0;
  // Whether the process owns the foreground window, as of the last frame.
  bool bForeground = false;
};

// The process's engine loop object, which the entry point runs.
FEngineLoop& GetEngineLoop();

INT EngineLoopPreInit(FEngineLoop& _Loop, const TCHAR* _CmdLine);
INT EngineLoopInit(FEngineLoop& _Loop);
// Does nothing once an exit was requested.
void EngineLoopTick(FEngineLoop& _Loop);
void EngineLoopEndPlay(FEngineLoop& _Loop);

// ---- Pre-initialisation's values ----

// The renderer's switches ("VR", "HRSS", "NOVISJOB"/"VISJOB", DOFQuality) and the render worker
// count are the engine's (PdRenderSwitches.h); the engine's start-up switches GEngineSwitches and
// GIsBenchmarking (UnCoreGlobals.h).
// The process job lists: the animation jobs (GAnimationJobList, waited for every frame), the
// bound-distance jobs, and the core's one-object jobs (GCoreJobList).
struct FJobListHandle;
// The bound-distance jobs' 50 slots come with those jobs.
extern FJobListHandle GBoundDistanceJobList;

// Creates the render back end once (the null one under "nullrhi", for a commandlet or with the
// commandlet token "SERVER", else the Direct3D 11 back end, which is the null one on this machine);
// later calls do nothing.
void CreateRenderBackEnd();
// Makes the game window with the benchmark's settings override, else the registry's settings.
// False when the window cannot be made.
bool CreateGameWindow();
// A forced exit: the worker pool stops and the process ends at once with exit code 0.
[[noreturn]] void RequestForcedExit();
// The engine's log file device (null before pre-initialisation made it).
class FOutputDeviceFile;
FOutputDeviceFile* GetEngineLogFile();
