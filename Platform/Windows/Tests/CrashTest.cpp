/*
 * Raises exceptions for real and checks who gets to deal with them. The first tests run in the
 * test process: a body passed to GuardedCall raises, its filter answers with execute, search on or
 * resume, and the returned FGuardedResult is checked. The death tests raise where nothing takes
 * the exception over, and check the signal that ends the child process and what it wrote to
 * standard error. The unhandled filter and the invalid-parameter handler hold for the whole
 * process, so tests that replace them in this process put the previous one back.
 */
#include "NoCoreDumps.h"
#include "WinCrash.h"
#include "WinModules.h"
#include "WinSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Accepts whatever was raised, so GuardedCall abandons its body and returns with bHandled set. The
// unhandled-filter tests install the same function where there is no frame to return to.
int32_t HandleAll(FExceptionPointers*) { return EXCEPTION_EXECUTE_HANDLER; }

// Writes "<Prefix> <code in hex>\n" to standard error with nothing but write().
void WriteCode(const char* Prefix, uint32_t Code) {
  // The prefix is cut at 40 characters. With the space, eight digits and the newline that makes at
  // most 50 bytes, so the buffer cannot overflow.
  char Line[64];
  size_t Length = 0;
  while (*Prefix && Length < 40) Line[Length++] = *Prefix++;
  Line[Length++] = ' ';
  // Runs from the top four bits down, so leading zeros stay: 0 comes out as 00000000 and
  // 0xc00000fd as c00000fd. The death tests match that fixed width.
  for (int Shift = 28; Shift >= 0; Shift -= 4) Line[Length++] = "0123456789abcdef"[(Code >> Shift) & 15];
  Line[Length++] = '\n';
  // write() is async-signal-safe and unbuffered, so the line gets out even if the process dies of
  // the signal right after. Length bounds the text; there is no terminating zero.
  ssize_t Ignored = write(2, Line, Length);
  (void)Ignored;
}

// Leaves a trace on standard error and declines, so the process goes on to die of the signal. The
// death tests look for both.
int32_t ReportUnhandled(FExceptionPointers* Pointers) {
  WriteCode("unhandled", Pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Runs each code through an accepting frame and checks that the result carries the same code, that
// the record names the signal behind it, and that the body did not go on after the raise.
TEST(GuardedFrame, CatchesRealFaultsAndReportsTheirCodes) {
  // A code to raise and the signal its record must carry. Several codes may share one signal, as
  // both divisions by zero share SIGFPE, so the signal alone does not identify the exception.
  struct FCase {
    uint32_t Code;
    int Signal;
  } const Cases[] = {
#if defined(__x86_64__)
      {EXCEPTION_ACCESS_VIOLATION, SIGSEGV},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE},
      {EXCEPTION_ILLEGAL_INSTRUCTION, SIGILL},
      {EXCEPTION_BREAKPOINT, SIGTRAP},
      {EXCEPTION_FLT_DIVIDE_BY_ZERO, SIGFPE},
#endif
      {EXCEPTION_STACK_OVERFLOW, SIGSEGV},
      {EXCEPTION_GLOAM_ABORT, SIGABRT},
      {0xE0001234u, SIGABRT},  // a code of our own, raised in software
  };
  for (const FCase& Case : Cases) {
    bool bRanOn = false;
    const FGuardedResult Result = GuardedCall(
        [&] {
          RaiseException(Case.Code);
          // Reached only if the raise returns, which an accepting filter must prevent.
          bRanOn = true;
        },
        HandleAll);
    EXPECT_TRUE(Result.bHandled) << std::hex << Case.Code;
    EXPECT_EQ(Result.ExceptionCode, Case.Code) << std::hex << Case.Code;
    EXPECT_EQ(Result.Record.Signal, Case.Signal) << std::hex << Case.Code;
    EXPECT_FALSE(bRanOn) << std::hex << Case.Code;
  }
  // Floating-point traps are off again once the handler has run.
  volatile double Zero = 0.0;
  // With traps off the division quietly gives infinity. A trap left on by the floating-point case
  // above would raise SIGFPE here instead. The volatile divisor keeps the compiler from working
  // the result out beforehand.
  EXPECT_TRUE(1.0 / Zero > 1e300);
}

#if defined(__x86_64__)
// The access violation comes from a write through a null pointer, so both the record and the
// processor context have known contents to compare.
TEST(GuardedFrame, NullWriteRecordsTheAccessAndTheRegisters) {
  FContextRecord Context = {};
  const FGuardedResult Result =
      GuardedCall([] { RaiseException(EXCEPTION_ACCESS_VIOLATION); },
                  [&Context](FExceptionPointers* Pointers) {
                    // Copied by value inside the filter, so the checks below do not depend on how
                    // long Pointers stays valid.
                    Context = *Pointers->ContextRecord;
                    return EXCEPTION_EXECUTE_HANDLER;
                  });
  ASSERT_TRUE(Result.bHandled);
  EXPECT_EQ(Result.Record.NumberParameters, 2u);
  EXPECT_EQ(Result.Record.ExceptionInformation[0], 1u);  // a write
  EXPECT_EQ(Result.Record.ExceptionInformation[1], 0u);  // to address 0
  EXPECT_EQ(Result.Record.FaultAddress, 0u);
  ASSERT_TRUE(Context.bValid);
  // The context must be that of the faulting instruction, not of the handler that ran afterwards.
  EXPECT_EQ(Context.Rip, Result.Record.ExceptionAddress);
  EXPECT_NE(Context.Rsp, 0u);
  // The faulting instruction lies in this program.
  const std::string Program = GetExecutablePath();
  bool bFound = false;
  for (const FLoadedModule& Module : GetLoadedModules()) {
    // A module covers its base address up to, but not including, base plus size.
    if (Context.Rip >= Module.BaseAddress && Context.Rip < Module.BaseAddress + Module.Size) {
      EXPECT_EQ(Module.Path, Program);
      bFound = true;
    }
  }
  // Without this check the test would also pass if no module contained the address.
  EXPECT_TRUE(bFound);
}
#endif

// An inner filter that declines hands the same exception to the next frame out, and accepting
// there abandons both bodies. The second half shows the opposite: an exception accepted inside
// stays unknown to the outer frame.
TEST(GuardedFrame, ContinueSearchReachesTheOuterFrame) {
  std::vector<std::string> Calls;
  bool bInnerReturned = false;
  const FGuardedResult Outer = GuardedCall(
      [&] {
        GuardedCall([] { RaiseException(0xE0000001u); },
                    [&](FExceptionPointers*) {
                      Calls.push_back("inner");
                      return EXCEPTION_CONTINUE_SEARCH;
                    });
        // Skipped when the outer frame accepts, because control then leaves the inner GuardedCall
        // without returning from it.
        bInnerReturned = true;
      },
      [&](FExceptionPointers* Pointers) {
        Calls.push_back("outer");
        // Accepts just the code raised inside, which shows that the exception arrives unchanged.
        return Pointers->ExceptionRecord->ExceptionCode == 0xE0000001u ? EXCEPTION_EXECUTE_HANDLER
                                                                        : EXCEPTION_CONTINUE_SEARCH;
      });
  EXPECT_TRUE(Outer.bHandled);
  EXPECT_EQ(Outer.ExceptionCode, 0xE0000001u);
  EXPECT_FALSE(bInnerReturned);
  EXPECT_EQ(Calls, (std::vector<std::string>{"inner", "outer"}));

  // An inner frame that handles it keeps the outer one out of it; the outer body carries on.
  Calls.clear();
  bool bOuterCarriedOn = false;
  const FGuardedResult Again = GuardedCall(
      [&] {
        const FGuardedResult Inner = GuardedCall([] { RaiseException(0xE0000002u); }, HandleAll);
        // Runs after the inner frame has dealt with its exception, so the outer body ends normally
        // and its result reports nothing handled.
        bOuterCarriedOn = Inner.bHandled;
      },
      [&](FExceptionPointers*) {
        Calls.push_back("outer");
        return EXCEPTION_EXECUTE_HANDLER;
      });
  EXPECT_FALSE(Again.bHandled);
  EXPECT_TRUE(bOuterCarriedOn);
  EXPECT_TRUE(Calls.empty());
}

// Covers both ways of resuming: a software raise returns to its caller, while a hardware fault
// runs the faulting instruction again.
TEST(GuardedFrame, ContinueExecutionResumesTheFaultingCode) {
  // A software exception returns from the raise.
  bool bResumed = false;
  const FGuardedResult Software = GuardedCall(
      [&] {
        RaiseException(0xE0000042u);
        bResumed = true;
      },
      [](FExceptionPointers* Pointers) {
        // A wrong code is accepted instead of resumed, which would show up as bHandled below.
        return Pointers->ExceptionRecord->ExceptionCode == 0xE0000042u ? EXCEPTION_CONTINUE_EXECUTION
                                                                        : EXCEPTION_EXECUTE_HANDLER;
      });
  EXPECT_FALSE(Software.bHandled);
  EXPECT_TRUE(bResumed);

  // A write to a read-only page succeeds once the filter has made it writable.
  const size_t Page = (size_t)sysconf(_SC_PAGESIZE);
  void* Memory = mmap(nullptr, Page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(Memory, MAP_FAILED);
  // Volatile makes the compiler perform the store in the guarded body and read the page again for
  // the final check.
  volatile int* Target = static_cast<volatile int*>(Memory);
  const FGuardedResult Hardware = GuardedCall([&] { *Target = 42; },
                                              [&](FExceptionPointers* Pointers) {
                                                const FExceptionRecord& Record = *Pointers->ExceptionRecord;
                                                // For an access violation the first parameter is 1
                                                // for a write and the second is the address touched.
                                                // Anything unexpected is accepted, so the test fails
                                                // instead of faulting on the same store for ever.
                                                if (Record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
                                                    Record.ExceptionInformation[0] != 1 ||
                                                    Record.ExceptionInformation[1] != (uint64_t)(uintptr_t)Memory) {
                                                  return EXCEPTION_EXECUTE_HANDLER;
                                                }
                                                // Must come before the resume: the store is run
                                                // again, and on a page still read-only it would
                                                // fault again.
                                                mprotect(Memory, Page, PROT_READ | PROT_WRITE);
                                                return EXCEPTION_CONTINUE_EXECUTION;
                                              });
  EXPECT_FALSE(Hardware.bHandled);
  EXPECT_EQ(*Target, 42);
  munmap(Memory, Page);
}

// A C++ exception passes through GuardedCall without consulting its filter, and must take the
// frame off the thread on its way out.
TEST(GuardedFrame, CppExceptionLeavesTheFrameBehind) {
  // Static, so that the filter lambda can count without capturing anything.
  static int StaleCalls = 0;
  EXPECT_THROW(GuardedCall([] { throw std::runtime_error("out"); },
                           [](FExceptionPointers*) {
                             ++StaleCalls;
                             return EXCEPTION_CONTINUE_SEARCH;
                           }),
               std::runtime_error);
  // No frame is left: the raise goes straight to the unhandled filter, which resumes it.
  const FTopLevelExceptionFilter Previous = SetUnhandledExceptionFilter([](FExceptionPointers* Pointers) -> int32_t {
    // Resumes just the code raised below; any other exception still ends the process.
    return Pointers->ExceptionRecord->ExceptionCode == 0xE0000077u ? EXCEPTION_CONTINUE_EXECUTION
                                                                    : EXCEPTION_CONTINUE_SEARCH;
  });
  // A frame left behind would be asked first and would raise StaleCalls above 0.
  RaiseException(0xE0000077u);
  SetUnhandledExceptionFilter(Previous);
  EXPECT_EQ(StaleCalls, 0);
}

TEST(GuardedFrame, FramesBelongToTheirThread) {
  // A fault on another thread does not reach this thread's frame.
  bool bHandledThere = false;
  const FGuardedResult Here = GuardedCall(
      [&] {
        std::thread Other([&] {
          bHandledThere = GuardedCall([] { RaiseException(0xE0000003u); }, HandleAll).bHandled;
        });
        // Joined inside the guarded body, so this thread's frame is in place the whole time the
        // other thread raises.
        Other.join();
      },
      HandleAll);
  EXPECT_FALSE(Here.bHandled);
  EXPECT_TRUE(bHandledThere);
}

// Each call returns what the one before installed: first the original, then ReportUnhandled, then
// HandleAll. The last call also restores the original.
TEST(UnhandledFilter, SetReturnsThePreviousFilter) {
  const FTopLevelExceptionFilter Original = SetUnhandledExceptionFilter(ReportUnhandled);
  EXPECT_EQ(SetUnhandledExceptionFilter(HandleAll), ReportUnhandled);
  EXPECT_EQ(SetUnhandledExceptionFilter(Original), HandleAll);
}

TEST(InvalidParameter, HandlerGetsTheReport) {
  struct FSeen {
    std::string Expression, Function, File;
    uint32_t Line = 0;
  };
  // Static because the handler is a lambda without captures. The strings are copied into it, so
  // the checks do not depend on the lifetime of the handler's arguments.
  static FSeen Seen;
  const FInvalidParameterHandler Handler = [](const char* Expression, const char* Function, const char* File,
                                              uint32_t Line, uintptr_t) {
    Seen = FSeen{Expression, Function, File, Line};
  };
  const FInvalidParameterHandler Previous = SetInvalidParameterHandler(Handler);
  InvokeInvalidParameter("Buffer != nullptr", "appStrcpy", "UnString.cpp", 120);
  // Restores the previous handler and, by what it returns, confirms that the test's own was
  // installed.
  EXPECT_EQ(SetInvalidParameterHandler(Previous), Handler);
  EXPECT_EQ(Seen.Expression, "Buffer != nullptr");
  EXPECT_EQ(Seen.Function, "appStrcpy");
  EXPECT_EQ(Seen.File, "UnString.cpp");
  EXPECT_EQ(Seen.Line, 120u);
}

// ---- the process's end ----

TEST(CrashDeathTest, UnhandledFilterRunsThenTheProcessDiesOfTheSignal) {
  struct FCase {
    uint32_t Code;
    int Signal;
  } const Cases[] = {
#if defined(__x86_64__)
      {EXCEPTION_ACCESS_VIOLATION, SIGSEGV},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE},
      {EXCEPTION_ILLEGAL_INSTRUCTION, SIGILL},
#endif
      {EXCEPTION_STACK_OVERFLOW, SIGSEGV},
      {EXCEPTION_GLOAM_ABORT, SIGABRT},
  };
  for (const FCase& Case : Cases) {
    // The text takes 10 characters, 8 digits and the terminating zero, 19 bytes of the 32.
    char Expected[32];
    snprintf(Expected, sizeof(Expected), "unhandled %08x", Case.Code);
    // The statement runs in a child process, so the filter set there does not touch this one.
    // KilledBySignal fails for a child that exits normally, even if the text matches.
    EXPECT_EXIT(
        {
          NoCoreDumps();
          SetUnhandledExceptionFilter(ReportUnhandled);
          RaiseException(Case.Code);
        },
        ::testing::KilledBySignal(Case.Signal), Expected);
  }
}

// The pattern spans two adjacent lines, which fixes the order: the frame's filter is asked first,
// and the unhandled filter after it has declined.
TEST(CrashDeathTest, FramesThatDeclinePassTheFaultToTheUnhandledFilter) {
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetUnhandledExceptionFilter(ReportUnhandled);
        GuardedCall([] { RaiseException(EXCEPTION_GLOAM_ABORT); },
                    [](FExceptionPointers*) {
                      WriteCode("frame", 0);
                      return EXCEPTION_CONTINUE_SEARCH;
                    });
      },
      ::testing::KilledBySignal(SIGABRT), "frame 00000000\nunhandled e0474c01");
}

// The unhandled filter cannot save the process. With none set, or with one that accepts, there is
// still no frame to continue in, and the signal ends it.
TEST(CrashDeathTest, WithoutFilterOrWithAHandlingOneTheProcessStillDies) {
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetUnhandledExceptionFilter(nullptr);
        RaiseException(EXCEPTION_STACK_OVERFLOW);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetUnhandledExceptionFilter(HandleAll);  // nowhere to unwind to
        RaiseException(EXCEPTION_GLOAM_ABORT);
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

TEST(CrashDeathTest, StackOverflowOnAnotherThreadReachesTheFilter) {
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetUnhandledExceptionFilter(ReportUnhandled);
        std::thread Worker([] {
          // An overflowed stack has no room for a signal handler, and an alternate signal stack
          // belongs to one thread. The worker therefore makes this call itself, before raising.
          // The filter, by contrast, was set on the main thread and serves this one too.
          EnsureCrashStackForThread();
          RaiseException(EXCEPTION_STACK_OVERFLOW);
        });
        Worker.join();
      },
      ::testing::KilledBySignal(SIGSEGV), "unhandled c00000fd");
}

TEST(CrashDeathTest, InvalidParameterWithoutHandlerAborts) {
  // The message names the expression, the function, and the file with its line. The parentheses
  // are escaped because the expected text is a regular expression.
  EXPECT_EXIT(
      {
        NoCoreDumps();
        SetInvalidParameterHandler(nullptr);
        InvokeInvalidParameter("Count >= 0", "appMemmove", "UnMem.cpp", 7);
      },
      ::testing::KilledBySignal(SIGABRT), "Invalid parameter: Count >= 0 in appMemmove \\(UnMem.cpp:7\\)");
}

}  // namespace
