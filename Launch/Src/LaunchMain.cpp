#include "LaunchMain.h"

#include "PhysXIntegration.h"
#include "PdApp.h"
#include "PdSwapChain.h"

#include "LaunchCrash.h"
#include "LaunchEngineLoop.h"
#include "LaunchFrameTime.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnErrors.h"
#include "UnString.h"
#include "WinSystem.h"

#include <cstdio>

#include <unistd.h>

INT InnerExceptionEnabled = 1;
HINSTANCE hInstance = nullptr;

DWORD FocusLossFrameCount = 0;
INT FocusWaitPending = 0;

namespace {

// Frames on which the game could be suspended before the wait is armed; the wait then begins
// after one more tick.
constexpr DWORD FocusLossFramesBeforeWait = 10;
constexpr FLOAT FocusWaitSleepSeconds = 0.1f;

// The engine's answer to bad arguments of the run-time library's checked functions: a fatal error,
// so that the crash record follows.
void EngineInvalidParameterHandler(const char* _Expression, const char* _Function, const char* _File, uint32_t _Line,
                                   uintptr_t /*_Reserved*/) {
  appErrorf("SECURE CRT: Invalid parameter detected.\nExpression: %s Function: %s. File: %s Line: %u\n",
            _Expression ? _Expression : "", _Function ? _Function : "", _File ? _File : "", (unsigned)_Line);
}

// Constructed first by the guarded main; its end is the end of the process. Reached by unwinding
// only when a C++ exception leaves the engine loop and something above catches it.
class FExitGuard {
public:
  FExitGuard() = default;
  FExitGuard(const FExitGuard&) = delete;
  FExitGuard& operator=(const FExitGuard&) = delete;
  ~FExitGuard() { EndGuardedMain(ExitCodeCrashed); }

  [[noreturn]] void End(INT _ExitCode) { EndGuardedMain(_ExitCode); }
};

int32_t InnerFrameFilter(FExceptionPointers* _Pointers) {
  RecordCrashInFrame(_Pointers);
  // The outer frame sees the same exception next and chooses.
  return EXCEPTION_CONTINUE_SEARCH;
}

int32_t OuterFrameFilter(FExceptionPointers* _Pointers) {
  if (InnerExceptionEnabled) return EXCEPTION_EXECUTE_HANDLER;
  return RecordCrashInFrame(_Pointers);
}

}  // namespace

INT ReadInnerExceptionSwitches(const TCHAR* _CmdLine, INT _Current) {
  const FCommandLineWords Words(_CmdLine);
  if (Words.HasSwitch(TEXT("noinnerexception"))) _Current = 0;
  if (Words.HasSwitch(TEXT("innerexception"))) _Current = 1;
  return _Current;
}

INT GetCrashExitCode(const FExceptionRecord& _Record) {
  if (_Record.Signal > 0 && _Record.Signal < 128) return 128 + _Record.Signal;
  return ExitCodeCrashed;
}

void EndGuardedMain(INT _ExitCode, bool _bAfterCrash) {
  // A Mantle exclusive display gives its mode back to the desktop.
  if (IsPortMantleRunning() && GPdPresentation.mExclusiveMonitor) ReleaseSwapChain();
  // The console's lines; the logs write theirs through as they come. After a crash stdio's locks
  // may be held by the thread that faulted.
  if (!_bAfterCrash) fflush(nullptr);
  _exit(_ExitCode);
}

void RunMainLoop(FEngineLoop& _EngineLoop) {
  while (!GIsRequestingExit) {
    _EngineLoop.Tick();

    if (FocusWaitPending) {
      // An exit requested meanwhile (the window closed from outside) ends the wait too: the
      // window may never get the focus back.
      while (!IsPortWindowFocused() && !GIsRequestingExit) {
        _EngineLoop.TickPort();
        appSleep(FocusWaitSleepSeconds);
      }
      EndFrameTimeCatchUp();
      FocusWaitPending = 0;
      continue;
    }

    if (_EngineLoop.IsGameRunningNormally()) {
      if (FocusLossFrameCount < FocusLossFramesBeforeWait) {
        ++FocusLossFrameCount;
      } else {
        FocusWaitPending = 1;
        FocusLossFrameCount = 0;
      }
    } else {
      FocusLossFrameCount = 0;
    }
  }
}

void RunGuardedMain(const TCHAR* _CmdLine, FEngineLoop& _EngineLoop) {
  FExitGuard ExitGuard;
  NameCrashDump();

  INT ExitCode = ExitCodeNormal;
  if (_EngineLoop.PreInit(appStripExecutableName(_CmdLine)) != 0) {
    ExitCode = ExitCodeStartFailed;
  } else if (!GIsRequestingExit) {
    if (_EngineLoop.Init() != 0) {
      ExitCode = ExitCodeStartFailed;
    } else {
      RunMainLoop(_EngineLoop);
      _EngineLoop.EndPlay();
    }
  }
  FPhysXManager::Shutdown();
  ExitGuard.End(ExitCode);
}

void RunGuardedMainInner(const TCHAR* _CmdLine, HINSTANCE /*_Instance*/, HINSTANCE /*_PrevInstance*/,
                         INT /*_ShowCmd*/, FEngineLoop& _EngineLoop) {
  if (!InnerExceptionEnabled) RunGuardedMain(_CmdLine, _EngineLoop);
  GuardedCall([&] { RunGuardedMain(_CmdLine, _EngineLoop); }, InnerFrameFilter);
  // Not reached: the guarded main ends the process and the inner frame handles nothing.
  EndGuardedMain(ExitCodeCrashed, true);
}

INT WinMain(HINSTANCE _Instance, HINSTANCE _PrevInstance, const ANSICHAR* /*_CmdLine*/, INT _ShowCmd,
            FEngineLoop* _EngineLoop) {
  FEngineLoop& EngineLoop = _EngineLoop ? *_EngineLoop : GetEngineLoop();
  SetUnhandledExceptionFilter(&UnhandledCrashFilter);
  SetInvalidParameterHandler(&EngineInvalidParameterHandler);

  GStartTime = appSeconds();
  GIsStarted = TRUE;
  hInstance = _Instance;

  const FString CmdLine(GetCommandLine());
  InnerExceptionEnabled = ReadInnerExceptionSwitches(*CmdLine, InnerExceptionEnabled);

  GIsGuarded = TRUE;
  const FGuardedResult Result =
      GuardedCall([&] { RunGuardedMainInner(*CmdLine, _Instance, _PrevInstance, _ShowCmd, EngineLoop); },
                  OuterFrameFilter);
  GIsGuarded = FALSE;
  ForgetFrameCrashRecord();
  // The unwinding to this frame skipped the exit guard and every destructor in between, so the
  // guard's work runs here.
  EndGuardedMain(GetCrashExitCode(Result.Record), true);
}
