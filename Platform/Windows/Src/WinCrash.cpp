#include "WinCrash.h"

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

// Big enough for the filters and the dump writer, sanitizers included.
constexpr size_t CrashStackSize = 256 * 1024;

// A fault this close to the stack pointer ran off the end of the stack.
constexpr uint64_t StackOverflowReach = 64 * 1024;

std::atomic<FTopLevelExceptionFilter> GUnhandledFilter{nullptr};
std::atomic<FInvalidParameterHandler> GInvalidParameterHandler{nullptr};
std::once_flag GInstallOnce;

struct FGuardFrame {
  sigjmp_buf Jump;
  FFrameFilter Filter = nullptr;
  void* FilterContext = nullptr;
  FGuardFrame* Previous = nullptr;
  FExceptionRecord Record = {};
};

// Plain thread-locals: the signal handler reads them without any initialisation call.
thread_local FGuardFrame* GTopFrame = nullptr;
thread_local uint32_t GSoftwareCode = 0;

struct FCrashStack {
  void* Memory = nullptr;
  size_t MappedSize = 0;
  stack_t Previous = {};
  bool bReady = false;

  ~FCrashStack() {
    if (!Memory) return;
    stack_t Current;
    if (sigaltstack(nullptr, &Current) != 0 || (Current.ss_flags & SS_ONSTACK)) return;
    if (Current.ss_sp == (char*)Memory + (MappedSize - CrashStackSize)) {
      // Give back whatever stack was there before (a sanitizer's, say), which its owner frees.
      if (Previous.ss_flags & SS_DISABLE) {
        stack_t Off = {};
        Off.ss_flags = SS_DISABLE;
        sigaltstack(&Off, nullptr);
      } else {
        sigaltstack(&Previous, nullptr);
      }
    }
    munmap(Memory, MappedSize);
  }
};
thread_local FCrashStack GCrashStack;

void FillRecord(int Signal, const siginfo_t* Info, const ucontext_t* UserContext, FExceptionRecord& Record,
                FContextRecord& Context) {
  memset(&Record, 0, sizeof(Record));
  memset(&Context, 0, sizeof(Context));
  Record.Signal = Signal;
  Record.SignalCode = Info ? Info->si_code : 0;
  const bool bFromKernel = Info && Info->si_code > 0;
  if (bFromKernel) Record.FaultAddress = (uint64_t)(uintptr_t)Info->si_addr;

  uint64_t ErrorBits = 0;
#if defined(__x86_64__)
  if (UserContext) {
    const greg_t* Regs = UserContext->uc_mcontext.gregs;
    Context.Rax = (uint64_t)Regs[REG_RAX];
    Context.Rbx = (uint64_t)Regs[REG_RBX];
    Context.Rcx = (uint64_t)Regs[REG_RCX];
    Context.Rdx = (uint64_t)Regs[REG_RDX];
    Context.Rsi = (uint64_t)Regs[REG_RSI];
    Context.Rdi = (uint64_t)Regs[REG_RDI];
    Context.Rbp = (uint64_t)Regs[REG_RBP];
    Context.Rsp = (uint64_t)Regs[REG_RSP];
    Context.R8 = (uint64_t)Regs[REG_R8];
    Context.R9 = (uint64_t)Regs[REG_R9];
    Context.R10 = (uint64_t)Regs[REG_R10];
    Context.R11 = (uint64_t)Regs[REG_R11];
    Context.R12 = (uint64_t)Regs[REG_R12];
    Context.R13 = (uint64_t)Regs[REG_R13];
    Context.R14 = (uint64_t)Regs[REG_R14];
    Context.R15 = (uint64_t)Regs[REG_R15];
    Context.Rip = (uint64_t)Regs[REG_RIP];
    Context.EFlags = (uint64_t)Regs[REG_EFL];
    Context.bValid = true;
    ErrorBits = (uint64_t)Regs[REG_ERR];
  }
#else
  (void)UserContext;
#endif
  Record.ExceptionAddress = Context.bValid ? Context.Rip : Record.FaultAddress;

  const int Code = Record.SignalCode;
  const bool bSoftware = GSoftwareCode != 0 && Info && (Code == SI_TKILL || Code == SI_USER) &&
                         Info->si_pid == getpid();
  if (bSoftware) {
    Record.ExceptionCode = GSoftwareCode;
    GSoftwareCode = 0;
    return;
  }
  switch (Signal) {
    case SIGSEGV:
    case SIGBUS: {
      const uint64_t Address = Record.FaultAddress;
      if (Signal == SIGBUS) {
        Record.ExceptionCode = Code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
      } else if (bFromKernel && Context.bValid && Address + StackOverflowReach >= Context.Rsp &&
                 Address <= Context.Rsp + StackOverflowReach) {
        Record.ExceptionCode = EXCEPTION_STACK_OVERFLOW;
        Record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
      } else {
        Record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
      }
      if (Record.ExceptionCode != EXCEPTION_DATATYPE_MISALIGNMENT) {
        // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
        Record.NumberParameters = 2;
        Record.ExceptionInformation[0] = (ErrorBits & 0x10) ? 8 : (ErrorBits & 0x2) ? 1 : 0;
        Record.ExceptionInformation[1] = Address;
      }
      break;
    }
    case SIGFPE:
      switch (Code) {
        case FPE_INTDIV: Record.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO; break;
        case FPE_INTOVF: Record.ExceptionCode = EXCEPTION_INT_OVERFLOW; break;
        case FPE_FLTDIV: Record.ExceptionCode = EXCEPTION_FLT_DIVIDE_BY_ZERO; break;
        case FPE_FLTOVF: Record.ExceptionCode = EXCEPTION_FLT_OVERFLOW; break;
        case FPE_FLTUND: Record.ExceptionCode = EXCEPTION_FLT_UNDERFLOW; break;
        case FPE_FLTRES: Record.ExceptionCode = EXCEPTION_FLT_INEXACT_RESULT; break;
        case FPE_FLTSUB: Record.ExceptionCode = EXCEPTION_ARRAY_BOUNDS_EXCEEDED; break;
        default: Record.ExceptionCode = EXCEPTION_FLT_INVALID_OPERATION; break;
      }
      break;
    case SIGILL:
      Record.ExceptionCode = (Code == ILL_PRVOPC || Code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                         : EXCEPTION_ILLEGAL_INSTRUCTION;
      break;
    case SIGTRAP: Record.ExceptionCode = EXCEPTION_BREAKPOINT; break;
    default:
      Record.ExceptionCode = EXCEPTION_GLOAM_ABORT;
      Record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
      break;
  }
}

void WriteBackContext(const FContextRecord& Context, ucontext_t* UserContext) {
#if defined(__x86_64__)
  if (!UserContext || !Context.bValid) return;
  greg_t* Regs = UserContext->uc_mcontext.gregs;
  Regs[REG_RAX] = (greg_t)Context.Rax;
  Regs[REG_RBX] = (greg_t)Context.Rbx;
  Regs[REG_RCX] = (greg_t)Context.Rcx;
  Regs[REG_RDX] = (greg_t)Context.Rdx;
  Regs[REG_RSI] = (greg_t)Context.Rsi;
  Regs[REG_RDI] = (greg_t)Context.Rdi;
  Regs[REG_RBP] = (greg_t)Context.Rbp;
  Regs[REG_RSP] = (greg_t)Context.Rsp;
  Regs[REG_R8] = (greg_t)Context.R8;
  Regs[REG_R9] = (greg_t)Context.R9;
  Regs[REG_R10] = (greg_t)Context.R10;
  Regs[REG_R11] = (greg_t)Context.R11;
  Regs[REG_R12] = (greg_t)Context.R12;
  Regs[REG_R13] = (greg_t)Context.R13;
  Regs[REG_R14] = (greg_t)Context.R14;
  Regs[REG_R15] = (greg_t)Context.R15;
  Regs[REG_RIP] = (greg_t)Context.Rip;
  Regs[REG_EFL] = (greg_t)Context.EFlags;
#else
  (void)Context;
  (void)UserContext;
#endif
}

[[noreturn]] void DieOfSignal(int Signal) {
  struct sigaction Default;
  memset(&Default, 0, sizeof(Default));
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  sigaction(Signal, &Default, nullptr);
  sigset_t Unblock;
  sigemptyset(&Unblock);
  sigaddset(&Unblock, Signal);
  pthread_sigmask(SIG_UNBLOCK, &Unblock, nullptr);
  raise(Signal);
  _exit(128 + Signal);  // only when the signal could not end the process
}

void CrashSignalHandler(int Signal, siginfo_t* Info, void* RawContext) {
  const int SavedErrno = errno;
  ucontext_t* UserContext = static_cast<ucontext_t*>(RawContext);
  FExceptionRecord Record;
  FContextRecord Context;
  FillRecord(Signal, Info, UserContext, Record, Context);
  FExceptionPointers Pointers = {&Record, &Context};

  for (FGuardFrame* Frame = GTopFrame; Frame; Frame = Frame->Previous) {
    const int32_t Answer = Frame->Filter ? Frame->Filter(&Pointers, Frame->FilterContext) : EXCEPTION_EXECUTE_HANDLER;
    if (Answer == EXCEPTION_EXECUTE_HANDLER) {
      Frame->Record = Record;
      GTopFrame = Frame;  // the frames inside it are gone; GuardedCallRaw pops this one
      siglongjmp(Frame->Jump, 1);
    }
    if (Answer == EXCEPTION_CONTINUE_EXECUTION) {
      WriteBackContext(Context, UserContext);
      errno = SavedErrno;
      return;
    }
  }
  if (FTopLevelExceptionFilter Filter = GUnhandledFilter.load()) {
    if (Filter(&Pointers) == EXCEPTION_CONTINUE_EXECUTION) {
      WriteBackContext(Context, UserContext);
      errno = SavedErrno;
      return;
    }
  }
  DieOfSignal(Signal);
}

void InstallHandlers() {
  for (int Signal : HandledSignals) {
    struct sigaction Action;
    memset(&Action, 0, sizeof(Action));
    Action.sa_sigaction = CrashSignalHandler;
    Action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&Action.sa_mask);
    sigaction(Signal, &Action, nullptr);
  }
}

// Keeps the compiler from seeing the fault coming.
volatile uintptr_t GFaultAddress = 0;
volatile int GZero = 0;
volatile bool GStopRecursion = false;

__attribute__((noinline)) int Recurse(int Depth) {
  volatile char Frame[2048];
  Frame[0] = (char)Depth;
  if (GStopRecursion) return Frame[0];
  return Recurse(Depth + 1) + Frame[0];
}

}  // namespace

FTopLevelExceptionFilter SetUnhandledExceptionFilter(FTopLevelExceptionFilter Filter) {
  // Installed again on each call, in case a library replaced them meanwhile.
  InstallHandlers();
  EnsureCrashStackForThread();
  return GUnhandledFilter.exchange(Filter);
}

void EnsureCrashStackForThread() {
  FCrashStack& Stack = GCrashStack;
  if (Stack.bReady) return;
  stack_t Current;
  if (sigaltstack(nullptr, &Current) == 0 && !(Current.ss_flags & SS_DISABLE) && Current.ss_size >= CrashStackSize) {
    Stack.bReady = true;  // someone gave the thread one large enough
    return;
  }
  const long PageSize = sysconf(_SC_PAGESIZE);
  const size_t Guard = PageSize > 0 ? (size_t)PageSize : 4096;
  void* Memory = mmap(nullptr, CrashStackSize + Guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Memory == MAP_FAILED) return;
  mprotect(Memory, Guard, PROT_NONE);  // an overflow of the crash stack faults instead of corrupting memory
  stack_t New = {};
  New.ss_sp = (char*)Memory + Guard;
  New.ss_size = CrashStackSize;
  New.ss_flags = 0;
  if (sigaltstack(&New, &Stack.Previous) != 0) {
    munmap(Memory, CrashStackSize + Guard);
    return;
  }
  Stack.Memory = Memory;
  Stack.MappedSize = CrashStackSize + Guard;
  Stack.bReady = true;
}

FGuardedResult GuardedCallRaw(FGuardedBody Body, void* BodyContext, FFrameFilter Filter, void* FilterContext) {
  std::call_once(GInstallOnce, InstallHandlers);
  EnsureCrashStackForThread();

  FGuardFrame Frame;
  Frame.Filter = Filter;
  Frame.FilterContext = FilterContext;
  Frame.Previous = GTopFrame;
  // Pops the frame on every way out: return, handled fault, C++ exception.
  struct FPop {
    FGuardFrame* Frame;
    ~FPop() { GTopFrame = Frame->Previous; }
  } Pop{&Frame};

  if (sigsetjmp(Frame.Jump, 1) == 0) {
    GTopFrame = &Frame;
    Body(BodyContext);
    return FGuardedResult{false, 0, {}};
  }
  FGuardedResult Result;
  Result.bHandled = true;
  Result.Record = Frame.Record;
  Result.ExceptionCode = Frame.Record.ExceptionCode;
  return Result;
}

FInvalidParameterHandler SetInvalidParameterHandler(FInvalidParameterHandler Handler) {
  return GInvalidParameterHandler.exchange(Handler);
}

void InvokeInvalidParameter(const char* Expression, const char* Function, const char* File, uint32_t Line) {
  if (FInvalidParameterHandler Handler = GInvalidParameterHandler.load()) {
    Handler(Expression, Function, File, Line, 0);
    return;
  }
  fprintf(stderr, "Invalid parameter: %s in %s (%s:%u)\n", Expression ? Expression : "?", Function ? Function : "?",
          File ? File : "?", (unsigned)Line);
  fflush(stderr);
  abort();
}

void RaiseException(uint32_t Code) {
#if defined(__x86_64__)
  switch (Code) {
    case EXCEPTION_ACCESS_VIOLATION: {
      const uintptr_t Address = GFaultAddress;
      __asm__ volatile("movl $1, (%0)" : : "r"(Address) : "memory");
      return;
    }
    case EXCEPTION_INT_DIVIDE_BY_ZERO: {
      int Dividend = 1;
      const int Divisor = GZero;
      __asm__ volatile("cltd\n\tidivl %1" : "+a"(Dividend) : "r"(Divisor) : "rdx", "cc");
      return;
    }
    case EXCEPTION_ILLEGAL_INSTRUCTION: __asm__ volatile("ud2"); return;
    case EXCEPTION_BREAKPOINT: __asm__ volatile("int3"); return;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: {
      feclearexcept(FE_ALL_EXCEPT);
      feenableexcept(FE_DIVBYZERO);
      volatile double Numerator = 1.0;
      volatile double Denominator = GZero;
      volatile double Quotient = Numerator / Denominator;
      (void)Quotient;
      fedisableexcept(FE_DIVBYZERO);
      feclearexcept(FE_ALL_EXCEPT);
      return;
    }
    default: break;
  }
#endif
  switch (Code) {
    case EXCEPTION_STACK_OVERFLOW:
      GStopRecursion = false;
      Recurse(0);
      return;
    case EXCEPTION_GLOAM_ABORT: abort();
    default: break;
  }
  GSoftwareCode = Code ? Code : EXCEPTION_GLOAM_ABORT;
  raise(SIGABRT);
  GSoftwareCode = 0;
}
