/*
 * Writes a compact crash dump of the running process and reads such a file back. WriteMiniDump
 * sends the header, exception record, registers, a copy of the stack and the module list through
 * one FDumpWriter, using buffers on its own stack. ReadMiniDump takes the same fields in the same
 * order with FReader, so a change to one side needs the same change on the other. GDumpInProgress
 * lets one dump be written at a time.
 */
#include "WinMiniDump.h"

#include "WinModules.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

const char Magic[8] = {'G', 'L', 'D', 'M', 'P', '1', '\0', '\0'};
// Stored in the file ahead of the registers. The reader accepts this count or 0, which means none
// were captured.
constexpr uint32_t RegisterCount = 18;
constexpr size_t MaxPathBytes = 4096;

// A flag and not a lock: a second dump is refused at once, so a fault raised while dumping doesn't
// wait on itself.
std::atomic<bool> GDumpInProgress{false};

// Buffered writes with no allocation; remembers the first failure.
struct FDumpWriter {
  int File = -1;
  bool bFailed = false;
  size_t Used = 0;
  uint8_t Buffer[4096];

  // Goes on after a partial write or an interrupted call. Any other error, or a write of zero
  // bytes, sets bFailed, and from then on data is dropped.
  void Flush() {
    size_t Done = 0;
    while (!bFailed && Done < Used) {
      const ssize_t Written = write(File, Buffer + Done, Used - Done);
      if (Written < 0 && errno == EINTR) continue;
      if (Written <= 0) bFailed = true;
      else Done += (size_t)Written;
    }
    // Cleared after a failure too. If the buffer stayed full, Put would compute chunks of 0 bytes
    // and never end.
    Used = 0;
  }
  // Flushes only when it needs room, so the last bytes stay in the buffer until the caller's final
  // Flush.
  void Put(const void* Data, size_t Size) {
    const uint8_t* Bytes = static_cast<const uint8_t*>(Data);
    while (Size > 0) {
      if (Used == sizeof(Buffer)) Flush();
      size_t Chunk = sizeof(Buffer) - Used;
      if (Chunk > Size) Chunk = Size;
      memcpy(Buffer + Used, Bytes, Chunk);
      Used += Chunk;
      Bytes += Chunk;
      Size -= Chunk;
    }
  }
  // Low byte first whatever the machine's order: 0x1234 in 2 bytes is 0x34, 0x12. Bytes may be at
  // most 8.
  void PutNumber(uint64_t Value, int Bytes) {
    uint8_t Out[8];
    for (int Index = 0; Index < Bytes; ++Index) Out[Index] = (uint8_t)(Value >> (8 * Index));
    Put(Out, (size_t)Bytes);
  }
  void Put16(uint64_t Value) { PutNumber(Value, 2); }
  void Put32(uint64_t Value) { PutNumber(Value, 4); }
  void Put64(uint64_t Value) { PutNumber(Value, 8); }
};

bool WriteModule(const FLoadedModuleView& Module, void* Context) {
  FDumpWriter& Writer = *static_cast<FDumpWriter*>(Context);
  size_t Length = strlen(Module.Path);
  // The cut also keeps the length within the 16 bits it is stored in.
  if (Length > MaxPathBytes) Length = MaxPathBytes;
  if (Length == 0 && Module.BaseAddress == 0 && Module.Size == 0) return true;  // would read as the end
  Writer.Put64(Module.BaseAddress);
  Writer.Put64(Module.Size);
  Writer.Put16(Length);
  Writer.Put(Module.Path, Length);
  // False ends the walk over the modules, as nothing more could be written.
  return !Writer.bFailed;
}

// Copies up to Size bytes from Address, stopping at the first page that cannot be read.
size_t CopyStack(uint64_t Address, uint8_t* Out, size_t Size) {
  // Refuses a range that would run past the end of the address space.
  if (Address == 0 || Address > UINT64_MAX - Size) return 0;
  // One piece per 4 KiB page, since a partial copy stops only between pieces.
  struct iovec Remote[MINIDUMP_MAX_STACK_BYTES / 4096 + 1];
  int Pieces = 0;
  size_t Left = Size;
  while (Left > 0 && Pieces < (int)(sizeof(Remote) / sizeof(Remote[0]))) {
    // The first piece ends at its page's end: from 0x1F10 it is 4096 - 3856 = 240 bytes. A start
    // inside a page can touch one page more than the size suggests, hence the extra array element.
    size_t Chunk = 4096 - (size_t)(Address & 4095);
    if (Chunk > Left) Chunk = Left;
    Remote[Pieces].iov_base = (void*)(uintptr_t)Address;
    Remote[Pieces].iov_len = Chunk;
    ++Pieces;
    Address += Chunk;
    Left -= Chunk;
  }
  struct iovec Local = {Out, Size - Left};
  // Reading through the kernel turns an unmapped page into a short count or an error, where a
  // plain memcpy would fault.
  const ssize_t Got = process_vm_readv(getpid(), &Local, 1, Remote, (unsigned long)Pieces, 0);
  return Got > 0 ? (size_t)Got : 0;
}

// Keeps a reference to the bytes, so the string must outlive the reader.
struct FReader {
  const std::string& Bytes;
  size_t Pos = 0;
  bool bShort = false;

  uint64_t Number(int Size) {
    // A short read gives 0 and leaves bShort set, so a run of fields can be read first and checked
    // once afterwards.
    if (Pos + (size_t)Size > Bytes.size()) {
      bShort = true;
      Pos = Bytes.size();
      return 0;
    }
    uint64_t Value = 0;
    // The cast to uint8_t comes first, because a signed char above 0x7F would fill the upper bits
    // with ones.
    for (int Index = 0; Index < Size; ++Index) Value |= (uint64_t)(uint8_t)Bytes[Pos + (size_t)Index] << (8 * Index);
    Pos += (size_t)Size;
    return Value;
  }
  uint32_t U32() { return (uint32_t)Number(4); }
  uint64_t U64() { return Number(8); }
  bool Take(size_t Size, std::string& Out) {
    if (Pos + Size > Bytes.size()) {
      bShort = true;
      return false;
    }
    Out.assign(Bytes, Pos, Size);
    Pos += Size;
    return true;
  }
};

bool Fail(std::string* Error, const char* Reason) {
  if (Error) *Error = Reason;
  return false;
}

}  // namespace

// Record may be null and is then written as zeros. Without a valid Context, neither registers nor
// stack are stored. True means that every write and the close succeeded.
bool WriteMiniDump(const char* Path, const FExceptionRecord* Record, const FContextRecord* Context) {
  if (!Path || !*Path) return false;
  // Each return below this must clear the flag, or no later dump could be written.
  if (GDumpInProgress.exchange(true)) return false;

  FDumpWriter Writer;
  Writer.File = open(Path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (Writer.File < 0) {
    GDumpInProgress.store(false);
    return false;
  }
  FExceptionRecord NoRecord;
  memset(&NoRecord, 0, sizeof(NoRecord));
  const FExceptionRecord& R = Record ? *Record : NoRecord;
  const bool bRegisters = Context && Context->bValid;
  struct timespec Now = {};
  clock_gettime(CLOCK_REALTIME, &Now);

  Writer.Put(Magic, sizeof(Magic));
  Writer.Put32(MINIDUMP_FORMAT_VERSION);
  Writer.Put32((uint32_t)getpid());
  Writer.Put32((uint32_t)syscall(SYS_gettid));
  Writer.Put32(R.ExceptionCode);
  Writer.Put32(R.ExceptionFlags);
  Writer.Put32((uint32_t)R.Signal);
  Writer.Put32((uint32_t)R.SignalCode);
  // The file has room for two parameters, so the count never promises more.
  Writer.Put32(R.NumberParameters > 2 ? 2 : R.NumberParameters);
  Writer.Put64(R.ExceptionAddress);
  Writer.Put64(R.FaultAddress);
  Writer.Put64(R.ExceptionInformation[0]);
  Writer.Put64(R.ExceptionInformation[1]);
  Writer.Put64((uint64_t)Now.tv_sec);
  Writer.Put32(bRegisters ? RegisterCount : 0);
  Writer.Put32(0);
  if (bRegisters) {
    // The order is part of the format and must match Fields in ReadMiniDump.
    const uint64_t Registers[RegisterCount] = {
        Context->Rax, Context->Rbx, Context->Rcx, Context->Rdx, Context->Rsi, Context->Rdi,
        Context->Rbp, Context->Rsp, Context->R8,  Context->R9,  Context->R10, Context->R11,
        Context->R12, Context->R13, Context->R14, Context->R15, Context->Rip, Context->EFlags,
    };
    for (uint64_t Register : Registers) Writer.Put64(Register);
  }

  uint8_t Stack[MINIDUMP_MAX_STACK_BYTES];
  // The x86-64 stack grows down, so copying upwards from Rsp takes the innermost frames first.
  const uint64_t StackAddress = bRegisters ? Context->Rsp : 0;
  const size_t StackBytes = StackAddress ? CopyStack(StackAddress, Stack, sizeof(Stack)) : 0;
  Writer.Put64(StackAddress);
  Writer.Put32(StackBytes);
  Writer.Put(Stack, StackBytes);

  ForEachLoadedModule(WriteModule, &Writer);
  // An all-zero entry ends the list, which is why WriteModule skips a module that would look the
  // same.
  Writer.Put64(0);
  Writer.Put64(0);
  Writer.Put16(0);
  Writer.Flush();

  const bool bClosed = close(Writer.File) == 0;
  GDumpInProgress.store(false);
  return bClosed && !Writer.bFailed;
}

bool ReadMiniDump(const std::string& Path, FMiniDump& Out, std::string* Error) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) return Fail(Error, "cannot open the file");
  const std::string Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  if (Bytes.size() < sizeof(Magic) || memcmp(Bytes.data(), Magic, sizeof(Magic)) != 0) {
    return Fail(Error, "not a dump file");
  }
  FReader In{Bytes, sizeof(Magic)};
  // Earlier failures leave Out untouched; later ones leave it partly filled.
  Out = FMiniDump();
  Out.Version = In.U32();
  if (Out.Version != MINIDUMP_FORMAT_VERSION) return Fail(Error, "unknown format version");
  Out.ProcessId = In.U32();
  Out.ThreadId = In.U32();
  Out.Record.ExceptionCode = In.U32();
  Out.Record.ExceptionFlags = In.U32();
  Out.Record.Signal = (int32_t)In.U32();
  Out.Record.SignalCode = (int32_t)In.U32();
  Out.Record.NumberParameters = In.U32();
  Out.Record.ExceptionAddress = In.U64();
  Out.Record.FaultAddress = In.U64();
  Out.Record.ExceptionInformation[0] = In.U64();
  Out.Record.ExceptionInformation[1] = In.U64();
  Out.Time = In.U64();
  const uint32_t Registers = In.U32();
  In.U32();
  if (Registers != 0 && Registers != RegisterCount) return Fail(Error, "unexpected register count");
  if (Registers) {
    uint64_t* Fields[RegisterCount] = {
        &Out.Context.Rax, &Out.Context.Rbx, &Out.Context.Rcx, &Out.Context.Rdx, &Out.Context.Rsi,
        &Out.Context.Rdi, &Out.Context.Rbp, &Out.Context.Rsp, &Out.Context.R8,  &Out.Context.R9,
        &Out.Context.R10, &Out.Context.R11, &Out.Context.R12, &Out.Context.R13, &Out.Context.R14,
        &Out.Context.R15, &Out.Context.Rip, &Out.Context.EFlags,
    };
    for (uint64_t* Field : Fields) *Field = In.U64();
    Out.Context.bValid = true;
  }
  Out.StackAddress = In.U64();
  const uint32_t StackBytes = In.U32();
  if (StackBytes > MINIDUMP_MAX_STACK_BYTES) return Fail(Error, "stack copy too large");
  std::string Stack;
  if (!In.Take(StackBytes, Stack)) return Fail(Error, "truncated in the stack");
  Out.Stack.assign(Stack.begin(), Stack.end());
  for (;;) {
    FMiniDumpModule Module;
    Module.BaseAddress = In.U64();
    Module.Size = In.U64();
    const size_t Length = (size_t)In.Number(2);
    // Must come before the test for the end entry: short reads return zeros and would pass for it.
    if (In.bShort) return Fail(Error, "truncated in the module list");
    if (Module.BaseAddress == 0 && Module.Size == 0 && Length == 0) break;
    if (!In.Take(Length, Module.Path)) return Fail(Error, "truncated in the module list");
    Out.Modules.push_back(std::move(Module));
  }
  if (In.bShort) return Fail(Error, "truncated");
  // The end entry has to be the last thing in the file.
  if (In.Pos != Bytes.size()) return Fail(Error, "bytes after the module list");
  return true;
}
