// The engine's process-wide switches that start-up sets from the command line and the engine
// configuration, for the code that behaves differently under them.
#pragma once

#include "CoreTypes.h"

// "CODERMODE": a programmer's run.
extern UBOOL GIsCoderMode;
// Packages load from seek-free cooked files; "CODERMODE" turns it off.
extern UBOOL GUseSeekFreeLoading;
// "BUILDMACHINE": a run on the build machine.
extern UBOOL GIsBuildMachine;
// "UNATTENDED": nobody is there to answer; questions take their default answer.
extern UBOOL GIsUnattended;
// The editor is running (never in this program; tools and tests may set it).
extern UBOOL GIsEditor;
// The game is running (the engine's start-up sets it when the engine is a game engine).
extern UBOOL GIsGame;
// A command-line tool run (no game, no editor).
extern UBOOL GIsUCC;
// The engine runs as a client (it has players and a viewport) and as a server (it runs the game's
// rules); the game is both, a commandlet's set-up marks it as either.
extern UBOOL GIsClient;
extern UBOOL GIsServer;
// The world being ticked is a play-in-editor world.
extern UBOOL GIsPlayInEditorWorld;
// Start-up is over and the engine loop runs.
extern UBOOL GIsRunning;
// "SILENT": no output to the console.
extern UBOOL GIsSilent;
// "FULLLOC": the full localisation set is wanted.
extern UBOOL GIsFullLocalization;
// "LogTimes" of "[LogFiles]" in the engine configuration, or the switches "LOGTIMES" and
// "NOLOGTIMES": log lines carry their time.
extern UBOOL GPrintLogTimes;
// "ParanoidDeviceLostChecking" of "[WinDrv.WindowsClient]": the window driver tests for a lost
// device more often.
extern UBOOL GParanoidDeviceLostChecking;
// "PREFERPROCESSOR=": the processor the game thread should preferably run on; INDEX_NONE when
// none was asked for.
extern INT GPreferredGameThreadProcessor;

// "BENCHMARK": the engine benchmarks: frames advance in fixed steps and the sound is off.
extern UBOOL GIsBenchmarking;

// Further switches of the engine's start-up, read from the command line and the engine
// configuration by pre-initialisation and initialisation. Several serve engine services this
// program does not have yet (facial animation, force feedback, movie capture, script warnings,
// the texture pool): they are kept here for those services to read.
struct FEngineStartupSwitches {
  UBOOL bForceLogFlush = FALSE;             // "FORCELOGFLUSH": the log is flushed after every line
  UBOOL bSeekFreePackageMap = FALSE;        // "SEEKFREEPACKAGEMAP"
  UBOOL bSeekFreeLoadingServer = FALSE;     // "SEEKFREELOADINGSERVER"
  UBOOL bSeekFreeLoadingPCConsole = FALSE;  // "SEEKFREELOADINGPCCONSOLE"
  UBOOL bVerifyGCAssumptions = FALSE;       // "VERIFYGC" turns it on, "NOVERIFYGC" off
  UBOOL bDebugFaceFX = FALSE;               // "DEBUGFACEFX"
  UBOOL bTraceAnimUsage = FALSE;            // "TRACEANIMUSAGE"
  UBOOL bAllowTargetingSM2 = FALSE;         // "AllowTargetingSM2" of [Engine.Engine]
  UBOOL bUseTexturePool = FALSE;            // "UseTexturePool"
  UBOOL bScreenMessagesEnabled = TRUE;      // the engine's on-screen messages; off in VR
  UBOOL bViewportDebugOverlays = TRUE;      // the game viewport draws its debug overlays; off in VR
  UBOOL bLogAsyncLoading = FALSE;           // "logasync": the asynchronous loader logs its packages
  UBOOL bUseAllAvailableCores = FALSE;      // "USEALLAVAILABLECORES"
  UBOOL bForceFeedback = TRUE;              // "NOFORCEFEEDBACK" turns it off
  UBOOL bFatalScriptWarnings = FALSE;       // "FATALSCRIPTWARNINGS"
  UBOOL bScriptStackOnWarnings = FALSE;     // "SCRIPTSTACKONWARNINGS"
  UBOOL bDumpMovie = FALSE;                 // "DUMPMOVIE"
  INT TiledShotResolution = 0;              // "DUMPMOVIE_TILEDSHOT="
  UBOOL bMatineeScreenshotCapture = FALSE;  // "-MATINEESSCAPTURE=" names a matinee
  UBOOL bStartupMovies = TRUE;              // "NOSTARTUPMOVIES" turns the start-up movies off
  // "NOLOADTIMING": no load-time measurement (and the hero's instant death opens no death menu).
  UBOOL bNoLoadTimeMeasurement = FALSE;
};
extern FEngineStartupSwitches GEngineSwitches;

// The main loop's load-time measurement: started when a load begins, stopped by the first to see
// the loaded game take over (the hero, before it reads its checkpoint record). Stop logs the time.
struct FLoadTimeMeasurement {
  DOUBLE StartTime = 0.0;
  UBOOL bRunning = FALSE;

  // Nothing while the start-up switch suppresses it.
  void Start();
  // The seconds since Start; -1 when none ran.
  DOUBLE Stop();
};
extern FLoadTimeMeasurement GLoadTimeMeasurement;

// ---- The engine loop's state ----

// A normal exit was requested (the engine's quit, a window close, a timed run's end, a failed
// start-up step): the main loop ends before its next tick.
extern UBOOL GIsRequestingExit;
// Frames ticked since initialisation.
extern QWORD GFrameCounter;
// The current frame's time in seconds, undilated (the main loop writes it before it ticks the
// engine); 1/30 until the first frame.
extern DOUBLE GDeltaTime;
// The length of the frame being ticked before the engine's maximum-delta clamp, in seconds.
extern DOUBLE GUnclampedDeltaTime;
// Set once the entry point has started the engine's timing.
extern UBOOL GIsStarted;
// Set while the guarded main runs inside the outer exception frame.
extern UBOOL GIsGuarded;
// When the engine's timing started (appSeconds).
extern DOUBLE GStartTime;
