// Crash dumps: a small file of our own with the exception, the registers, the top of the stack
// and the module list, written from inside a crash filter.
//
// WriteMiniDump is safe in a signal handler: it allocates nothing and uses open, write, close,
// process_vm_readv (so an unreadable stack page ends the copy instead of faulting) and the module
// walk of WinModules.h. One dump is written at a time: a second writer, on another thread, fails
// at once rather than mixing its bytes into the first one's file. The file is readable by its
// owner only (it holds memory of the process).
//
// Format, little-endian, offsets in bytes:
//    0  8   magic "GLDMP1\0\0"
//    8  4   format version, 1
//   12  4   process id
//   16  4   thread id (the kernel's)
//   20  4   exception code                  24  4   exception flags
//   28  4   signal number                   32  4   signal code (si_code)
//   36  4   number of exception parameters (0 to 2)
//   40  8   exception address               48  8   fault address
//   56  16  the two exception parameters
//   72  8   time written, seconds since 1970
//   80  4   register count R (18 with registers, else 0)
//   84  4   reserved, 0
//   88  8R  rax rbx rcx rdx rsi rdi rbp rsp r8-r15 rip eflags
//   then 8 stack address (the stack pointer), 4 stack byte count S (at most 16384), S bytes
//   then the modules, each 8 base address, 8 size, 2 path length L, L bytes of path, ended by a
//   record of zero base, size and length, which is the file's last.
#pragma once

#include "WinCrash.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
  MINIDUMP_FORMAT_VERSION = 1,
  MINIDUMP_MAX_STACK_BYTES = 16384,
};

// Record and Context may be null (no exception, no registers and no stack then).
bool WriteMiniDump(const char* Path, const FExceptionRecord* Record, const FContextRecord* Context);

struct FMiniDumpModule {
  uint64_t BaseAddress = 0;
  uint64_t Size = 0;
  std::string Path;
};

struct FMiniDump {
  uint32_t Version = 0;
  uint32_t ProcessId = 0;
  uint32_t ThreadId = 0;
  uint64_t Time = 0;
  FExceptionRecord Record = {};
  FContextRecord Context = {};
  uint64_t StackAddress = 0;
  std::vector<uint8_t> Stack;
  std::vector<FMiniDumpModule> Modules;
};

// False, with the reason in Error, for a file that is not a complete dump.
bool ReadMiniDump(const std::string& Path, FMiniDump& Out, std::string* Error = nullptr);
