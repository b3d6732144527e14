/*
 * Checks what failed checks, fatal errors and pure virtual calls report, and how they end. Most
 * tests run the failing call under a scoped capture, which turns the fatal error into an exception
 * whose report text can be compared. The death tests leave the capture out, so the same calls end
 * a child process, and a hook prints the report to stderr for the pattern to match. The error
 * history and the title are globals shared by the tests, so a test that depends on their content
 * sets it first.
 */
#include "NoCoreDumps.h"
#include "UnErrors.h"
#include "WinDebugOutput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The report of the fatal error Body raises in capture mode; fails the test when it raises none.
template <class FBody> std::string CaptureReport(FBody&& Body) {
  // Must exist before Body runs: without a capture on this thread the fatal error would end the
  // test process instead of throwing.
  FScopedErrorCapture Capture;
  try {
    Body();
  } catch (const FFatalErrorException& Error) {
    return Error.GetReport().GetStdString();
  }
  // Reached only when Body returns normally. ADD_FAILURE is used because the ASSERT macros return
  // without a value, which a function returning a string cannot do.
  ADD_FAILURE() << "no fatal error";
  return "";
}

// Puts back the title start-up would set.
struct FScopedErrorTitle {
  explicit FScopedErrorTitle(const char* Title) {
    // Cannot overflow, as Saved is declared with the size of GErrorTitle itself.
    strcpy(Saved, GErrorTitle);
    snprintf(GErrorTitle, sizeof(GErrorTitle), "%s", Title);
  }
  ~FScopedErrorTitle() { strcpy(GErrorTitle, Saved); }
  char Saved[sizeof(GErrorTitle)];
};

void WriteHookLine(const TCHAR* Report) {
  // The angle brackets mark where the report starts and ends, so a pattern that includes the
  // closing one also proves nothing follows the message.
  fprintf(stderr, "hook saw <%s>\n", Report);
  fflush(stderr);
}

TEST(ErrorCapture, ObservesChecksWithTheirExpressionFileAndLine) {
  const INT Value = 3;
  INT CheckLine = 0, CheckfLine = 0, VerifyLine = 0;
  const std::string CheckReport = CaptureReport([&] {
    // Names the line directly below, so the two lines must stay next to each other. The same holds
    // for the other two lambdas.
    CheckLine = __LINE__ + 1;
    check(Value == 4);
  });
  const std::string CheckfReport = CaptureReport([&] {
    CheckfLine = __LINE__ + 1;
    checkf(Value < 0, "Value was %d", Value);
  });
  const std::string VerifyReport = CaptureReport([&] {
    VerifyLine = __LINE__ + 1;
    verify(Value == 0);
  });
  // A check without a message still ends in two newlines: the empty second line stands where
  // checkf puts its text.
  EXPECT_EQ(CheckReport, FString::Printf("Assertion failed: Value == 4 [File:%s] [Line: %d]\n\n", __FILE__,
                                         CheckLine).GetStdString());
  EXPECT_EQ(CheckfReport, FString::Printf("Assertion failed: Value < 0 [File:%s] [Line: %d]\nValue was 3\n",
                                          __FILE__, CheckfLine).GetStdString());
  EXPECT_EQ(VerifyReport, FString::Printf("Assertion failed: Value == 0 [File:%s] [Line: %d]\n\n", __FILE__,
                                          VerifyLine).GetStdString());
  // The history keeps the latest report only, and verify failed last.
  EXPECT_EQ(GErrorHist, VerifyReport);
  EXPECT_FALSE(GIsCriticalError);
}

TEST(ErrorCapture, ObservesAppErrorfThroughTheErrorDeviceWithTheTitle) {
  // The title goes in front of the report and the debugger text, while the log line carries the
  // bare message after its severity.
  FScopedErrorTitle Title("Fatal error!\r\n\r\n");
  FScopedLogCapture Log;
  FDebugOutputCapture Debugger;
  const std::string Report = CaptureReport([] { appErrorf("Cannot load %s (%d)", "Map.umap", 7); });
  EXPECT_EQ(Report, "Fatal error!\r\n\r\nCannot load Map.umap (7)");
  EXPECT_STREQ(GErrorHist, Report.c_str());
  EXPECT_EQ(Log.GetText(), "Critical: Cannot load Map.umap (7)\n");
  EXPECT_EQ(Debugger.GetText(), Report + "\n");
}

TEST(ErrorCapture, BoundsTheReportInCharacters) {
  // Two bytes per character: the bound counts characters, and never cuts one in half.
  std::string Long;
  for (INT i = 0; i < 5000; ++i) Long += "\xC3\xA9";
  const std::string Report = CaptureReport([&] { appErrorf("%s", Long.c_str()); });
  // The input is 5000 characters in 10000 bytes. One character of the bound goes to the
  // terminator, and each one kept takes two bytes, hence the doubling.
  EXPECT_EQ(Report, Long.substr(0, 2 * (ERROR_HIST_CHARS - 1)));
  EXPECT_EQ(strlen(GErrorHist), Report.size());
}

TEST(ErrorCapture, FatalCheckReportsOnlyItsMessageToTheDebugger) {
  FScopedLogCapture Log;
  FDebugOutputCapture Debugger;
  const std::string Report = CaptureReport([] { appFatalCheckFailed("Offset < Size", "Archive.cpp", 12, "Invalid offset: %u", 99u); });
  // The expression, file and line passed in appear nowhere in the report, and nothing reaches the
  // log.
  EXPECT_EQ(Report, "Invalid offset: 99");
  EXPECT_EQ(Debugger.GetText(), "Invalid offset: 99\n");
  EXPECT_EQ(Log.Num(), 0);

  std::string Long(5000, 'x');
  EXPECT_EQ(CaptureReport([&] { appFatalCheckFailed("", "", 0, "%s", Long.c_str()); }).size(), 4095u);
}

TEST(ErrorCapture, IsPerThreadAndNests) {
  FScopedErrorCapture Outer;
  {
    FScopedErrorCapture Inner;
  }
  // Inner has ended by now, so this shows that leaving a nested capture does not switch off the
  // outer one.
  EXPECT_TRUE(FScopedErrorCapture::IsCapturing());
  UBOOL bOtherThread = TRUE;
  // The flag starts as TRUE so that only a real answer from the thread can clear it, and join
  // makes the write visible before it is read.
  std::thread([&] { bOtherThread = FScopedErrorCapture::IsCapturing(); }).join();
  EXPECT_FALSE(bOtherThread);
}

TEST(ErrorCapture, FailureInsideTheReportStillEndsInOneCapturedError) {
  // A device that fails a check on the critical line: the second failure is reported as it
  // stands, without logging again.
  struct FFailingDevice : FOutputDevice {
    void Serialize(const TCHAR*, EName Event) override {
      // Counted before the check, because the failing check leaves this function by an exception.
      Calls += Event == NAME_Critical;
      checkf(Event != NAME_Critical, "device failed");
    }
    INT Calls = 0;
  } Device;
  GLog->AddOutputDevice(&Device);
  const std::string Report = CaptureReport([] { appErrorf("first"); });
  // The device is a local object, so it must leave the log's list before the test returns.
  GLog->RemoveOutputDevice(&Device);
  EXPECT_NE(Report.find("device failed"), std::string::npos) << Report;
  EXPECT_EQ(Device.Calls, 1);
}

TEST(ErrorCrashPathDeathTest, AssertionEndsTheProcessAfterCallingTheHook) {
  // The block runs in a child process, so the hook added permanently there never reaches the other
  // tests. The plus signs and brackets are escaped because the expected text is a regular
  // expression.
  EXPECT_EXIT(
      {
        NoCoreDumps();
        GFatalErrorHook.AddPermanent(WriteHookLine);
        check(1 + 1 == 3);
      },
      testing::KilledBySignal(SIGABRT), "hook saw <Assertion failed: 1 \\+ 1 == 3 \\[File:.*ErrorsTest.cpp\\]");
}

TEST(ErrorCrashPathDeathTest, AppErrorfEndsTheProcessWithTheTitledReport) {
  EXPECT_EXIT(
      {
        NoCoreDumps();
        snprintf(GErrorTitle, sizeof(GErrorTitle), "Fatal error!\n");
        GFatalErrorHook.AddPermanent(WriteHookLine);
        appErrorf("Out of %s", "memory");
      },
      testing::KilledBySignal(SIGABRT), "hook saw <Fatal error!\nOut of memory>");
}

// EXPECT_DEATH accepts any abnormal end, whatever the signal or exit code, as long as the hook's
// line was printed.
TEST(ErrorCrashPathDeathTest, FatalCheckEndsTheProcessWithAnAccessFault) {
  // The sanitizers report the fault their own way, so only the death and the hook are certain.
  EXPECT_DEATH(
      {
        NoCoreDumps();
        GFatalErrorHook.AddPermanent(WriteHookLine);
        appFatalCheckFailed("Header", "Chunk.cpp", 3, "Read too much data!");
      },
      "hook saw <Read too much data!>");
}

// The hook itself fails a check. If that called the hook again the failures would nest without
// end, so the second one has to finish the process with SIGABRT.
TEST(ErrorCrashPathDeathTest, FailingAgainInsideTheHookEndsAtOnce) {
  EXPECT_EXIT(
      {
        NoCoreDumps();
        GFatalErrorHook.AddPermanent([](const TCHAR*) {
          fprintf(stderr, "in hook\n");
          checkf(false, "hook failed");
        });
        appErrorf("first");
      },
      testing::KilledBySignal(SIGABRT), "in hook");
}

TEST(PureVirtual, ReportsAtTheSeverityItsCallerNames) {
  FScopedLogCapture Log;
  // Emptied first, so that the check for an empty history below proves that the log and warning
  // severities do not write to it.
  GErrorHist[0] = 0;
  ReportPureVirtual("UThing::Log", PVS_Log);
  // Compared as a difference, since earlier tests may have raised warnings already.
  const INT WarningsBefore = GWarn->GetWarningCount();
  ReportPureVirtual("UThing::Warning", PVS_Warning);
  EXPECT_EQ(GWarn->GetWarningCount(), WarningsBefore + 1);
  EXPECT_STREQ(GErrorHist, "");
  ReportPureVirtual("UThing::Error", PVS_Error);  // goes on
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UThing::Error)");
  EXPECT_EQ(Log.GetText(),
            "Log: Pure virtual not implemented (UThing::Log)\n"
            "Warning: Pure virtual not implemented (UThing::Warning)\n"
            "Critical: Pure virtual not implemented (UThing::Error)\n");
  // With no severity given the call is fatal, so it needs a capture.
  EXPECT_EQ(CaptureReport([] { ReportPureVirtual("UThing::Fatal"); }), "Pure virtual not implemented (UThing::Fatal)");
}

class IThing {
public:
  virtual ~IThing() = default;
  // The macros supply function bodies, so the class can be instantiated. The last argument is the
  // statement that runs after a report that returns, here giving 7; for the void Run it is empty.
  virtual INT Count() PURE_VIRTUAL_SEVERITY(IThing::Count, PVS_Log, return 7;)
  virtual void Run() PURE_VIRTUAL(IThing::Run, )
};

TEST(PureVirtual, MacroReportsTheQualifiedNameAndReturnsTheDefault) {
  IThing Thing;
  FScopedLogCapture Log;
  EXPECT_EQ(Thing.Count(), 7);
  EXPECT_EQ(Log.GetText(), "Log: Pure virtual not implemented (IThing::Count)\n");
  EXPECT_EQ(CaptureReport([&] { Thing.Run(); }), "Pure virtual not implemented (IThing::Run)");
}

}  // namespace
