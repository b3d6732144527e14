#include "UnErrors.h"

#include "UnCString.h"
#include "UnThreading.h"
#include "WinCrash.h"
#include "WinDebugOutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

TCHAR GErrorHist[ERROR_HIST_CHARS * 4] = "";
TCHAR GErrorTitle[256] = "";
UBOOL GIsCriticalError = FALSE;
constinit TMulticastHook<void(const TCHAR* Report)> GFatalErrorHook;

namespace {

constexpr INT MaxReportChars = ERROR_HIST_CHARS - 1;

thread_local INT GCaptureDepth = 0;
// Above zero while this thread makes a fatal report: a failure inside the report (a check in a
// log device) must not report again.
thread_local INT GReportDepth = 0;
// The thread that is ending the process, 0 before.
std::atomic<DWORD> GEndingThread{0};
std::mutex GErrorHistMutex;

struct FReportScope {
  FReportScope() { ++GReportDepth; }
  ~FReportScope() { --GReportDepth; }
};

FString Bounded(const FString& Text) {
  return Text.LenChars() > MaxReportChars ? Text.LeftChars(MaxReportChars) : Text;
}

FString Titled(const TCHAR* Message) { return Bounded(FString(GErrorTitle) + Message); }

FString FormatV(const TCHAR* Format, va_list Args) { return Format ? FString::PrintfV(Format, Args) : FString(); }

FOutputDeviceError* MakeGlobalError() {
  static FOutputDeviceError* Error = new FOutputDeviceError;
  return Error;
}

[[noreturn]] void EndProgram(const FString& Report, bool bAccessFault) {
  if (GCaptureDepth > 0) throw FFatalErrorException(Report);

  const DWORD ThisThread = appGetCurrentThreadId();
  DWORD Ending = 0;
  if (!GEndingThread.compare_exchange_strong(Ending, ThisThread)) {
    // Failing again inside the hook or the flush: end now.
    if (Ending == ThisThread) abort();
    // Another thread is ending the process: give it time to finish its report, then end it
    // anyway, since that thread may be waiting for a lock this one holds.
    for (INT Wait = 0; Wait < 200; ++Wait) usleep(50 * 1000);
    abort();
  }

  fprintf(stderr, "%s\n", *Report);
  fflush(stderr);
  if (GError) GError->HandleError();
  GFatalErrorHook.Broadcast(*Report);
  if (bAccessFault) RaiseException(EXCEPTION_ACCESS_VIOLATION);
  // Also when a crash filter let the access fault go on.
  abort();
}

// Reports Message through the error device (unless this is a failure inside a report already)
// and ends the program.
[[noreturn]] void FatalThroughErrorDevice(const FString& Message) {
  const FString Report = Titled(*Message);
  if (GReportDepth == 0) {
    FReportScope Scope;
    OutputDebugString(*(Report + "\n"));
    if (GError) GError->Serialize(*Message, NAME_Critical);
  }
  EndProgram(Report, false);
}

}  // namespace

FOutputDeviceError* GError = MakeGlobalError();

void FOutputDeviceError::Serialize(const TCHAR* V, EName /*Event*/) {
  if (!V) V = "";
  const FString Report = Titled(V);
  {
    std::lock_guard<std::mutex> Lock(GErrorHistMutex);
    appStrncpy(GErrorHist, *Report, (INT)ARRAY_COUNT(GErrorHist));
  }
  if (GLog) GLog->Serialize(V, NAME_Critical);
}

void FOutputDeviceError::HandleError() {
  GIsCriticalError = TRUE;
  if (GLog) GLog->Flush();
}

FScopedErrorCapture::FScopedErrorCapture() { ++GCaptureDepth; }

FScopedErrorCapture::~FScopedErrorCapture() { --GCaptureDepth; }

UBOOL FScopedErrorCapture::IsCapturing() { return GCaptureDepth > 0; }

void appFailAssertFunc(const ANSICHAR* Expr, const ANSICHAR* File, INT Line, const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  const FString Message = FormatV(Format, Args);
  va_end(Args);
  FatalThroughErrorDevice(FString::Printf("Assertion failed: %s [File:%s] [Line: %i]\n%s\n", Expr ? Expr : "",
                                          File ? File : "", Line, *Message));
}

void appErrorf(const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  const FString Message = FormatV(Format, Args);
  va_end(Args);
  FatalThroughErrorDevice(Message);
}

void appFatalCheckFailed(const ANSICHAR* /*Expr*/, const ANSICHAR* /*File*/, INT /*Line*/, const TCHAR* Format, ...) {
  va_list Args;
  va_start(Args, Format);
  const FString Message = Bounded(FormatV(Format, Args));
  va_end(Args);
  if (GReportDepth == 0) {
    FReportScope Scope;
    OutputDebugString(*(Message + "\n"));
  }
  EndProgram(Message, true);
}

void ReportPureVirtual(const TCHAR* ClassMethod, EPureVirtualSeverity Severity) {
  const FString Message = FString::Printf("Pure virtual not implemented (%s)", ClassMethod ? ClassMethod : "");
  switch (Severity) {
    case PVS_Fatal: appErrorf("%s", *Message);
    case PVS_Error:
      if (GError) GError->Serialize(*Message, NAME_Critical);
      break;
    case PVS_Warning:
      if (GWarn) GWarn->Serialize(*Message, NAME_Warning);
      break;
    case PVS_Log:
      if (GLog) GLog->Serialize(*Message, NAME_Log);
      break;
  }
}
