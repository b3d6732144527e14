// The program's entry and its guarded main: the crash filter and the exception frames around the
// engine loop, the main loop with its focus-loss suspension, and the exit guard that ends the
// process.
//
// The process always ends in the exit guard, never by returning from main and never through the
// engine's own exit: static destructors and the engine's shut-down do not run. The guard flushes
// the logs first, so nothing written is lost (after a crash they already hold every line). Exit codes: 0 after a normal end, ExitCodeStartFailed
// when pre-initialisation or initialisation failed, and 128 plus the signal's number after a crash
// that the guarded main handled (what a shell reports for a process killed by that signal).
#pragma once

#include "CoreTypes.h"
#include "UnCoreGlobals.h"
#include "WinWindow.h"
#include "WinCrash.h"
#include "WinModules.h"

typedef HMODULE HINSTANCE;

// The show command of a program started normally.

enum : INT {
  ExitCodeNormal = 0,
  ExitCodeStartFailed = 1,
  // After a crash whose record carries no signal.
  ExitCodeCrashed = 3,
};

// ---- Process state ----

// The engine loop runs inside the inner exception frame. Starts 1.
extern INT GInnerExceptionEnabled;
// GIsStarted, GIsGuarded and GStartTime are the core's (UnCoreGlobals.h). The program's
// instance handle:
extern HINSTANCE hInstance;

// The main loop's focus-loss suspension: frames on which the game could have been suspended
// (0 to 10), and the wait that begins after the next tick.
extern DWORD GFocusLossFrameCount;
extern INT GFocusWaitPending;

// ---- What the guarded main asks of the port ----
// The port's window and application object are built elsewhere and register these; null gives the
// headless answer. Game thread only.

// Whether the game window has the focus is the port's IsPortWindowFocused (PortSettings.h).
// The port's per-frame work (window events, a pending switch to exclusive full screen), run while
// ticking is suspended. Null: nothing to do.
typedef void (*FPortHook)();
extern FPortHook GPdAppTick;
// Releases the port's exclusive full-screen output; set while the port holds one.
extern FPortHook GReleaseExclusiveOutput;

// ---- The entry point ----

// The engine loop the guarded main runs: the engine's steps unless a test put its own.
struct FGuardedMainSteps {
  INT (*PreInit)(const TCHAR* _CmdLine);
  INT (*Init)();
  void (*Tick)();
};
extern FGuardedMainSteps GGuardedMainSteps;

// Reads the process's command line (GetCommandLine), not _CmdLine. Never returns: the guarded
// main ends the process.
INT WinMain(HINSTANCE _Instance, HINSTANCE _PrevInstance, const ANSICHAR* _CmdLine, INT _ShowCmd);
// RunGuardedMain, inside the inner exception frame while GInnerExceptionEnabled is set.
[[noreturn]] void RunGuardedMainInner(const TCHAR* _CmdLine, HINSTANCE _Instance, HINSTANCE _PrevInstance,
                                      INT _ShowCmd);
// Names the crash dump, runs the engine loop and ends the process through the exit guard.
// _CmdLine is the whole command line, the executable's name first.
[[noreturn]] void RunGuardedMain(const TCHAR* _CmdLine);

// "noinnerexception" clears the flag, then "innerexception" sets it: the second wins when both
// are given. Returns _Current changed by the switches.
INT ReadInnerExceptionSwitches(const TCHAR* _CmdLine, INT _Current);

// Ticks until an exit is requested. When the game could be suspended (IsGameRunningNormally) on
// 11 frames in a row, one more tick runs and then ticking stops: only the port's per-frame work
// runs, every 0.1 s, until the window has the focus again (or an exit is requested).
void RunMainLoop();

// The exit guard's end of the process: releases an exclusive full-screen output, flushes the
// engine log and closes the port log, and ends the process at once with _ExitCode. After a crash
// the logs are left as they are: they write every line through, and the fault may have left
// their locks held or the heap broken.
[[noreturn]] void EndGuardedMain(INT _ExitCode, bool _bAfterCrash = false);
// 128 plus the record's signal; ExitCodeCrashed when it has none.
INT GetCrashExitCode(const FExceptionRecord& _Record);
