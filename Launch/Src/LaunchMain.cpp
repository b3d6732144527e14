#include "LaunchMain.h"

#include "PortSettings.h"

#include "LaunchCrash.h"
#include "LaunchEngineLoop.h"
#include "PdLog.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "UnString.h"
#include "WinSystem.h"

#include <cstdio>

#include <unistd.h>

INT GInnerExceptionEnabled = 1;
HINSTANCE hInstance = nullptr;

DWORD GFocusLossFrameCount = 0;
INT GFocusWaitPending = 0;

FPortHook GPdAppTick = nullptr;
FPortHook GReleaseExclusiveOutput = nullptr;

FGuardedMainSteps GGuardedMainSteps = {&EngineLoopPreInit, &EngineLoopInit, &EngineLoopTick};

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
  if (GInnerExceptionEnabled) return EXCEPTION_EXECUTE_HANDLER;
  return RecordCrashInFrame(_Pointers);
}

}  // namespace

INT ReadInnerExceptionSwitches(const TCHAR* _CmdLine, INT _Current) {
  if (ParseParam(_CmdLine, TEXT("noinnerexception"))) _Current = 0;
  if (ParseParam(_CmdLine, TEXT("innerexception"))) _Current = 1;
  return _Current;
}

INT GetCrashExitCode(const FExceptionRecord& _Record) {
  if (_Record.Signal > 0 && _Record.Signal < 128) return 128 + _Record.Signal;
  return ExitCodeCrashed;
}

void EndGuardedMain(INT _ExitCode, bool _bAfterCrash) {
  if (GReleaseExclusiveOutput) GReleaseExclusiveOutput();
  // Both logs write every line through as it comes, so after a crash they hold everything
  // already; touching their locks or the heap then could fault again and overwrite the dump.
  if (!_bAfterCrash) {
    if (GLog) GLog->Flush();
    fflush(nullptr);
    ClosePortLog();
  }
  _exit(_ExitCode);
}

void RunMainLoop() {
  while (!GIsRequestingExit) {
    GGuardedMainSteps.Tick();

    if (GFocusWaitPending) {
      // An exit requested meanwhile (the window closed from outside) ends the wait too: the
      // window may never get the focus back.
      while (!IsPortWindowFocused() && !GIsRequestingExit) {
        if (GPdAppTick) GPdAppTick();
        appSleep(FocusWaitSleepSeconds);
      }
      EndFrameTimeCatchUp();
      GFocusWaitPending = 0;
      continue;
    }

    if (IsGameRunningNormally()) {
      if (GFocusLossFrameCount < FocusLossFramesBeforeWait) {
        ++GFocusLossFrameCount;
      } else {
        GFocusWaitPending = 1;
        GFocusLossFrameCount = 0;
      }
    } else {
      GFocusLossFrameCount = 0;
    }
  }
}

void RunGuardedMain(const TCHAR* _CmdLine) {
  FExitGuard ExitGuard;
  NameCrashDump();

  INT ExitCode = ExitCodeNormal;
  if (GGuardedMainSteps.PreInit(appStripExecutableName(_CmdLine)) != 0) {
    ExitCode = ExitCodeStartFailed;
  } else if (!GIsRequestingExit) {
    if (GGuardedMainSteps.Init() != 0) {
      ExitCode = ExitCodeStartFailed;
    } else {
      RunMainLoop();
    }
  }
  ExitGuard.End(ExitCode);
}

void RunGuardedMainInner(const TCHAR* _CmdLine, HINSTANCE /*_Instance*/, HINSTANCE /*_PrevInstance*/,
                         INT /*_ShowCmd*/) {
  if (!GInnerExceptionEnabled) RunGuardedMain(_CmdLine);
  GuardedCall([_CmdLine] { RunGuardedMain(_CmdLine); }, InnerFrameFilter);
  // Not reached: the guarded main ends the process and the inner frame handles nothing.
  EndGuardedMain(ExitCodeCrashed, true);
}

INT WinMain(HINSTANCE _Instance, HINSTANCE _PrevInstance, const ANSICHAR* /*_CmdLine*/, INT _ShowCmd) {
  SetUnhandledExceptionFilter(&UnhandledCrashFilter);
  SetInvalidParameterHandler(&EngineInvalidParameterHandler);
  static FHookRegistration FatalReportListening;
  if (!FatalReportListening.IsActive()) FatalReportListening = GFatalErrorHook.Add(&LogFatalErrorReport);

  GStartTime = appSeconds();
  GIsStarted = TRUE;
  hInstance = _Instance;

  const FString CmdLine(GetCommandLine());
  GInnerExceptionEnabled = ReadInnerExceptionSwitches(*CmdLine, GInnerExceptionEnabled);

  GIsGuarded = TRUE;
  const FGuardedResult Result =
      GuardedCall([&] { RunGuardedMainInner(*CmdLine, _Instance, _PrevInstance, _ShowCmd); }, OuterFrameFilter);
  GIsGuarded = FALSE;
  ForgetFrameCrashRecord();
  // The unwinding to this frame skipped the exit guard and every destructor in between, so the
  // guard's work runs here.
  EndGuardedMain(GetCrashExitCode(Result.Record), true);
}
