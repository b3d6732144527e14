// The engine loop as the guarded main runs it: pre-initialisation, initialisation and one tick per
// frame.
//
// Pre-initialisation calls subsystems that are built elsewhere (or not yet) through seams
// (GPreInitSeams) that do the least the start-up needs on this machine: no launcher unless asked
// for ("LAUNCHER"), the null renderer, Mantle never present. Each step reports its name to
// GPreInitStepObserver as it begins, so tests can follow the order.
#pragma once

#include "CoreTypes.h"
#include "UnCoreGlobals.h"

// With the command line less the executable's name: 0 to go on to initialisation, non-zero to end.
INT EngineLoopPreInit(const TCHAR* _CmdLine);
// 0 when the engine is ready to tick; non-zero when the engine object cannot be made.
INT EngineLoopInit();
// One frame. Does nothing once an exit was requested.
void EngineLoopTick();

// ---- Pre-initialisation's values ----

// The renderer's switches ("VR", "HRSS", "NOVISJOB"/"VISJOB", DOFQuality) and the render worker
// count are the engine's (PdRenderSwitches.h).
// The process job lists: the animation jobs (GAnimationJobList, waited for every frame), the
// bound-distance jobs, and the core's one-object jobs (GCoreJobList).
struct FJobListHandle;
extern FJobListHandle GBoundDistanceJobList;

// ---- Seams ----

struct FPreInitSeams {
  // The port application object's device test; false stops start-up with a message.
  bool (*PdAppPreInit)();
  // Fits the settings to the machine's presets.
  void (*InitPortPresets)();
  // The launcher window; false when the player closed it without choosing play.
  bool (*RunLauncher)();
  // The port's Mantle probe.
  bool (*IsMantleSupported)();
  // A message the player must see before start-up stops (no dialogs here: it goes to the logs).
  void (*ShowMessage)(const TCHAR* _Caption, const TCHAR* _Text);
  // Ends the process at once: the worker pool stops, the logs are flushed, exit code 0. Should a
  // replacement return, start-up stops as after a failed step.
  void (*ForcedExit)();
};
// The defaults described above; tests replace members and put the defaults back.
extern FPreInitSeams GPreInitSeams;
FPreInitSeams GetDefaultPreInitSeams();

typedef void (*FPreInitStepObserver)(const TCHAR* _Step);
extern FPreInitStepObserver GPreInitStepObserver;

// Creates the render back end once (the null one under "nullrhi", else the Direct3D 11 back end,
// which is the null one on this machine); later calls do nothing.
void CreateRenderBackEnd();
// Makes the game window with the benchmark's settings override, else the registry's settings.
void CreateGameWindow();
// The threads for rendering: 1 with one logical processor, else one less than the processors, at
// most 5.
INT ComputeParallelRenderContextCount(INT _LogicalProcessors);

// ---- The main tick ----

// The timed run: "SECONDS=" sets the maximum tick time (and the frame count at 30 frames a second);
// a benchmark ends after its frame count. 0: no limit.
extern QWORD GMaxFrameCount;
extern DOUBLE GMaxTickTime;
extern DOUBLE GTotalTickTime;

// The hook that ticks the render back end after the engine; null: nothing to tick.
typedef void (*FRenderBackEndTick)(FLOAT _DeltaSeconds);
extern FRenderBackEndTick GRenderBackEndTick;

// The frame-time catch-up mode the player's moves switch on and off; the guarded main switches it
// off when play resumes after a focus wait. The frame-time update is LaunchFrameTime.h's.
extern INT GFrameTimeCatchUp;
// Unless the mode is on already or the engine runs as editor: on, with its anchor and last time 0.
void BeginFrameTimeCatchUp();
void EndFrameTimeCatchUp();

// What the game's engine object says about the running game: no full-screen movie plays, the
// engine is the game's and its save system is available. Null until the engine object exists.
typedef bool (*FGameEngineRunningQuery)();
extern FGameEngineRunningQuery GGameEngineRunningNormally;

// The game could be suspended: its window has lost the focus and the engine object reports the
// game running normally. False while no engine object exists.
bool IsGameRunningNormally();
