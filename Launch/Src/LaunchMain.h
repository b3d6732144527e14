// The program's entry and its guarded main: the crash filter and the exception frames around the
// engine loop, the main loop with its focus-loss suspension, and the exit guard that ends the
// process.
//
// The process always ends in the exit guard, never by returning from main and never through the
// engine's own exit: static destructors and the engine's shut-down do not run. Both logs write
// every line through as it comes, so they hold everything already. Exit codes: 0 after a normal
// end, ExitCodeStartFailed when pre-initialisation or initialisation failed, and 128 plus the
// signal's number after a crash that the guarded main handled (what a shell reports for a process
// killed by that signal).
#pragma once

#include "CoreTypes.h"
#include "UnCoreGlobals.h"
#include "WinWindow.h"
#include "WinCrash.h"
#include "WinModules.h"

class FEngineLoop;

typedef HMODULE HINSTANCE;

enum : INT {
  ExitCodeNormal = 0,
  ExitCodeStartFailed = 1,
  // After a crash whose record carries no signal.
  ExitCodeCrashed = 3,
};

// ---- Process state ----

// The engine loop runs inside the inner exception frame. Starts 1.
extern INT InnerExceptionEnabled;
// GIsStarted, GIsGuarded and GStartTime are the core's (UnCoreGlobals.h). The program's
// instance handle:
extern HINSTANCE hInstance;

// The main loop's focus-loss suspension: frames on which the game could have been suspended
// (0 to 10), and the wait that begins after the next tick.
extern DWORD FocusLossFrameCount;
extern INT FocusWaitPending;

// ---- The entry point ----

// Reads the process's command line (GetCommandLine), not _CmdLine, and runs the engine loop
// object (the process's own unless a test hands its own). Never returns: the guarded main ends
// the process.
INT WinMain(HINSTANCE _Instance, HINSTANCE _PrevInstance, const ANSICHAR* _CmdLine, INT _ShowCmd,
            FEngineLoop* _EngineLoop = nullptr);
// RunGuardedMain, inside the inner exception frame while InnerExceptionEnabled is set.
[[noreturn]] void RunGuardedMainInner(const TCHAR* _CmdLine, HINSTANCE _Instance, HINSTANCE _PrevInstance,
                                      INT _ShowCmd, FEngineLoop& _EngineLoop);
// Names the crash dump, runs the engine loop and ends the process through the exit guard.
// _CmdLine is the whole command line, the executable's name first.
[[noreturn]] void RunGuardedMain(const TCHAR* _CmdLine, FEngineLoop& _EngineLoop);

// "noinnerexception" clears the flag, then "innerexception" sets it: the second wins when both
// are given. Returns _Current changed by the switches.
INT ReadInnerExceptionSwitches(const TCHAR* _CmdLine, INT _Current);

// Ticks until an exit is requested. When the game could be suspended (IsGameRunningNormally) on
// 11 frames in a row, one more tick runs and then ticking stops: only the port's per-frame work
// runs, every 0.1 s, until the window has the focus again or an exit is requested (a window closed
// from outside may never get the focus back).
void RunMainLoop(FEngineLoop& _EngineLoop);

// The exit guard's end of the process: releases a Mantle exclusive full-screen output
// (ReleaseSwapChain), also after a crash, and ends the process at once with _ExitCode.
[[noreturn]] void EndGuardedMain(INT _ExitCode, bool _bAfterCrash = false);
// 128 plus the record's signal; ExitCodeCrashed when it has none.
INT GetCrashExitCode(const FExceptionRecord& _Record);
