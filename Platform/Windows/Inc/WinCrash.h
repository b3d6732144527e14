// Crash hooks: structured exceptions over POSIX signals.
//
// A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) or an abort (SIGABRT) becomes an exception
// record with a Windows exception code and the registers of the faulting thread. The record goes
// first to the thread's guarded frames, innermost first, then to the process's unhandled-exception
// filter. A frame whose filter answers EXCEPTION_EXECUTE_HANDLER is unwound to; a filter that
// answers EXCEPTION_CONTINUE_EXECUTION resumes the faulting thread with the (possibly changed)
// registers; EXCEPTION_CONTINUE_SEARCH asks the next one. When nobody handles it, the signal's
// default action runs and the process dies of the signal, as it would without these hooks (an
// unhandled filter answering EXECUTE_HANDLER ends the process the same way: there is no frame to
// unwind to).
//
// Unwinding to a guarded frame is a siglongjmp: C++ destructors of the frames between the fault
// and the guarded frame do not run and their locks stay held, as with structured exceptions
// without C++ unwinding. Guard only a program's outermost frames (the main loop, a thread's entry)
// and end or restart that work after a handled exception.
//
// Filters run inside the signal handler, on the thread that faulted: they should do little and
// avoid the heap and locks (WriteMiniDump is written for them). A fault inside a filter ends the
// process. A stack overflow can only be handled on a thread that has the crash stack
// (EnsureCrashStackForThread); SetUnhandledExceptionFilter and GuardedCall give it to the thread
// that calls them.
#pragma once

#include <cstdint>

enum : uint32_t {
  EXCEPTION_ACCESS_VIOLATION = 0xC0000005u,        // SIGSEGV
  EXCEPTION_IN_PAGE_ERROR = 0xC0000006u,           // SIGBUS (a mapped file's page is gone)
  EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002u,   // SIGBUS, misaligned access
  EXCEPTION_BREAKPOINT = 0x80000003u,              // SIGTRAP
  EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du,     // SIGILL
  EXCEPTION_PRIV_INSTRUCTION = 0xC0000096u,        // SIGILL, privileged instruction
  EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu,   // SIGFPE, subscript check
  EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008Du,
  EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu,      // SIGFPE and its floating-point causes
  EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu,
  EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u,
  EXCEPTION_FLT_OVERFLOW = 0xC0000091u,
  EXCEPTION_FLT_STACK_CHECK = 0xC0000092u,
  EXCEPTION_FLT_UNDERFLOW = 0xC0000093u,
  EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u,      // SIGFPE
  EXCEPTION_INT_OVERFLOW = 0xC0000095u,
  EXCEPTION_STACK_OVERFLOW = 0xC00000FDu,          // SIGSEGV next to the stack pointer
  // Ours: abort() (SIGABRT). Bit 29 marks a code that is not the system's; "GL" and 01 in the rest.
  EXCEPTION_GLOAM_ABORT = 0xE0474C01u,
};

// What a filter answers.
enum : int32_t {
  EXCEPTION_CONTINUE_EXECUTION = -1,
  EXCEPTION_CONTINUE_SEARCH = 0,
  EXCEPTION_EXECUTE_HANDLER = 1,
};

enum : uint32_t {
  EXCEPTION_NONCONTINUABLE = 1,  // ExceptionFlags: abort and stack overflow cannot resume
};

struct FExceptionRecord {
  uint32_t ExceptionCode;
  uint32_t ExceptionFlags;
  uint64_t ExceptionAddress;  // the instruction
  int32_t Signal;
  int32_t SignalCode;     // si_code
  uint64_t FaultAddress;  // the address the kernel reports (the data address for SIGSEGV/SIGBUS)
  // For access violations and page errors: [0] 0 read, 1 write, 8 execute; [1] the address.
  uint32_t NumberParameters;
  uint64_t ExceptionInformation[2];
};

// The general registers of the faulting thread (x86-64; elsewhere bValid stays false).
struct FContextRecord {
  uint64_t Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp;
  uint64_t R8, R9, R10, R11, R12, R13, R14, R15;
  uint64_t Rip, EFlags;
  bool bValid;
};

struct FExceptionPointers {
  FExceptionRecord* ExceptionRecord;
  FContextRecord* ContextRecord;
};

typedef int32_t (*FTopLevelExceptionFilter)(FExceptionPointers* Pointers);

// Installs the signal handlers (once) and sets the process's last filter; returns the previous
// one. Null leaves faults that no frame handles to the default action.
FTopLevelExceptionFilter SetUnhandledExceptionFilter(FTopLevelExceptionFilter Filter);

// Gives the calling thread an alternate signal stack, so that its stack overflows reach the
// filters. Threads that may overflow their stack call this when they start.
void EnsureCrashStackForThread();

// Guarded frames.
struct FGuardedResult {
  bool bHandled;  // the frame's handler ran: Body was left at the fault
  uint32_t ExceptionCode;
  FExceptionRecord Record;
};

typedef void (*FGuardedBody)(void* Context);
typedef int32_t (*FFrameFilter)(FExceptionPointers* Pointers, void* Context);

// Runs Body(BodyContext) under a frame; a null Filter handles every exception.
FGuardedResult GuardedCallRaw(FGuardedBody Body, void* BodyContext, FFrameFilter Filter, void* FilterContext);

// The same with callables: Body() and Filter(FExceptionPointers*) -> one of the answers above.
template <typename BodyT, typename FilterT>
FGuardedResult GuardedCall(BodyT&& Body, FilterT&& Filter) {
  struct FCallables {
    BodyT& Body;
    FilterT& Filter;
  } Callables{Body, Filter};
  return GuardedCallRaw([](void* Context) { static_cast<FCallables*>(Context)->Body(); }, &Callables,
                        [](FExceptionPointers* Pointers, void* Context) -> int32_t {
                          return static_cast<FCallables*>(Context)->Filter(Pointers);
                        },
                        &Callables);
}

// The handler that the core's argument checks report to. Without one, the report is written to
// standard error and the process aborts.
typedef void (*FInvalidParameterHandler)(const char* Expression, const char* Function, const char* File,
                                         uint32_t Line, uintptr_t Reserved);
FInvalidParameterHandler SetInvalidParameterHandler(FInvalidParameterHandler Handler);
void InvokeInvalidParameter(const char* Expression, const char* Function, const char* File, uint32_t Line);

// Raises a real fault of the code's kind (a null write, an integer division by zero, an illegal
// instruction, a breakpoint, a stack overflow, a floating-point division by zero on x86, abort);
// any other code is raised as a software exception, through SIGABRT, that carries the code and
// returns when a filter continues execution. For tests and for deliberate crashes.
void RaiseException(uint32_t Code);
