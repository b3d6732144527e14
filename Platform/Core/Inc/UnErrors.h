// Fatal errors: the error device, the crash path that check, checkf, appErrorf and the fatal
// checks end in, the capture mode that lets tests observe it, and the pure-virtual report.
//
// The crash path, after the report is made:
// - while an FScopedErrorCapture lives on the failing thread, it throws FFatalErrorException
//   carrying the report, and nothing else happens (the process goes on);
// - otherwise it writes the report to standard error, lets GError handle the error (flushing the
//   log), broadcasts GFatalErrorHook to what the program registered there, and ends the process with
//   abort(): SIGABRT, which the crash filter sees as EXCEPTION_GLOAM_ABORT. The fatal checks end
//   with an access violation instead (a write to a bad address), as the crash record expects of
//   them. When another thread is already ending the process, a second failing thread waits
//   for it (ten seconds at most, then it aborts).
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnOutputDevice.h"
#include "UnString.h"

#include <exception>
#include <string>

// The error history holds at most ERROR_HIST_CHARS - 1 characters (of up to 4 bytes each).
enum { ERROR_HIST_CHARS = 4096 };
// The last error report: GErrorTitle followed by the message.
extern TCHAR GErrorHist[ERROR_HIST_CHARS * 4];
// What start-up puts before every report ("Fatal error!\r\n\r\n"); empty until it does.
extern TCHAR GErrorTitle[256];
// Set once the crash path has begun to end the process.
extern UBOOL GIsCriticalError;

class FOutputDeviceError : public FOutputDevice {
public:
  // Records the message in GErrorHist and logs it with NAME_Critical, whatever Event says.
  // It does not end the program: appErrorf and the checks do that afterwards.
  void Serialize(const TCHAR* V, EName Event) override;
  // The process is about to end: marks the critical error and flushes the log.
  virtual void HandleError();
};

extern FOutputDeviceError* GError;

// Thrown by the crash path in capture mode.
class FFatalErrorException : public std::exception {
public:
  explicit FFatalErrorException(FString InReport) : Report(std::move(InReport)) {}
  const char* what() const noexcept override { return *Report; }
  const FString& GetReport() const { return Report; }

private:
  FString Report;
};

// Capture mode for the calling thread while it lives (it nests). Failures on other threads
// take the real path.
class FScopedErrorCapture {
public:
  FScopedErrorCapture();
  ~FScopedErrorCapture();
  FScopedErrorCapture(const FScopedErrorCapture&) = delete;
  FScopedErrorCapture& operator=(const FScopedErrorCapture&) = delete;

  static UBOOL IsCapturing();
};

// For tests: runs Body in capture mode and gives the fatal report it raised, or "" when it ended
// normally.
template <class FBody> std::string appCaptureFatalReport(FBody&& Body) {
  FScopedErrorCapture Capture;
  try {
    Body();
  } catch (const FFatalErrorException& Error) {
    return Error.GetReport().GetStdString();
  }
  return std::string();
}

// Broadcast with the report on the real path, just before the process ends: the entry point
// listens to write its crash record. A listener must not return into the failed code's state
// expecting to go on; when they return, the process ends.
extern TMulticastHook<void(const TCHAR* Report)> GFatalErrorHook;

// The archive's consistency checks: the formatted message (at most 4,095 characters, without
// the expression, file and line) goes to the debugger output and the program ends through the
// crash path.
[[noreturn]] void appFatalCheckFailed(const ANSICHAR* Expr, const ANSICHAR* File, INT Line, const TCHAR* Format, ...)
    GLOAM_PRINTF(4, 5);

// "Pure virtual not implemented (Class::Method)", with the severity the caller names: Fatal goes
// through appErrorf; Error through GError without ending; Warning through GWarn; Log through
// GLog. Returns unless it is fatal; the caller then returns its neutral value.
enum EPureVirtualSeverity {
  PVS_Fatal,
  PVS_Error,
  PVS_Warning,
  PVS_Log,
};
void ReportPureVirtual(const TCHAR* ClassMethod, EPureVirtualSeverity Severity = PVS_Fatal);

// The body of a pure virtual with a default: virtual INT Foo() PURE_VIRTUAL(UBar::Foo, return 0;)
#define PURE_VIRTUAL(ClassMethod, ...)  \
  {                                     \
    ReportPureVirtual(#ClassMethod);    \
    __VA_ARGS__                         \
  }
#define PURE_VIRTUAL_SEVERITY(ClassMethod, Severity, ...) \
  {                                                      \
    ReportPureVirtual(#ClassMethod, Severity);           \
    __VA_ARGS__                                          \
  }
